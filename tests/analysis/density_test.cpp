// tests/analysis/density_test.cpp - density kernels, adaptive widths, derivative, phase plot.
#include "analysis/density.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "analysis/interval_fixture.h"
#include "analysis/progress_recorder.h"
#include "model/errors.h"
#include "support/case_printing.h"

namespace qv {
namespace {

namespace dk = density_kernel;
using testing::IntervalTest;

// The Gaussian of half width h: exponent u and area A.
double GaussArea(double h) { return std::sqrt(std::numbers::pi * h * h / -std::log(0.005)); }

struct WindowStep {
  double lower, upper;
  std::int32_t count, first;
};

TEST(CountSpikesInWindow, SweepsForwardAndCountsOnlyInsideTheWindow) {
  const std::vector<double> t = {0, 1, 2, 3, 4, 5};
  const WindowStep steps[] = {
      {0.5, 2.5, 2, 1},                     // spikes 1 and 2
      {1.0, 3.0, 3, 1},                     // edges are inside
      {3.5, 3.9, 0, 4},                     // a window between spikes
      {3.5, 4.5, 1, 4},  {3.6, 4.0, 1, 4},  // the upper edge moves back: spike 4 only
      {2.5, 4.0, 2, 3},                     // the lower edge moves back: spikes 3 and 4
      {4.5, 10.0, 1, 5},                    // the last spike
      {6.0, 7.0, 0, 6},                     // past the end of the list
  };
  std::int32_t first = 0, last = -1;
  for (const WindowStep& s : steps) {
    EXPECT_EQ(CountSpikesInWindow(first, last, t, s.upper, s.lower), s.count)
        << s.lower << ".." << s.upper;
    EXPECT_EQ(first, s.first) << s.lower << ".." << s.upper;
  }
}

using DensityTest = IntervalTest;

TEST_F(DensityTest, RectCountsSpikesOverTheWindowWidth) {
  Load({{1.0, 1.02, 1.04, 1.06, 1.08, 5.0}});
  SpikeDensity(ws(), 1, dk::kRect);
  // Sample 42 lies at 1.05 s: all five spikes are within 0.125 s.
  EXPECT_DOUBLE_EQ(panel().y[42], 20.0);
  EXPECT_DOUBLE_EQ(panel().y[30], 0.0);
  EXPECT_EQ(panel().graph_type, 30);
  EXPECT_EQ(panel().kernel, dk::kRect);
}

// A wide window over many spikes polls for Escape as it goes, for the fixed
// and the adaptive sweeps alike; Escape stops it with what it has summed.
TEST_F(DensityTest, WideWindowsPollForEscapeAndStopOnIt) {
  std::vector<double> times;
  for (int i = 0; i < 5000; ++i) times.push_back(0.5 + 0.001 * i);
  for (int kernel : {dk::kGauss, dk::kRect, dk::kAlpha, dk::kGaussAdaptive}) {
    Load({times});
    ws().params.density_window = 2.0;
    ws().params.sample_step = 0.001;
    panel().kernel = kernel;
    testing::ProgressRecorder running;
    ASSERT_TRUE(ComputeDensity(ws(), 1, &running));
    EXPECT_GE(running.polls, 4) << kernel;
    double full = 0.0;
    for (std::int32_t i = 0; i < panel().y_count; ++i) full += panel().y[i];

    testing::ProgressRecorder escape(0);
    Load({times});
    panel().kernel = kernel;
    ComputeDensity(ws(), 1, &escape);
    EXPECT_GE(escape.polls, 1) << kernel;
    double stopped = 0.0;
    for (std::int32_t i = 0; i < panel().y_count; ++i) stopped += panel().y[i];
    EXPECT_LT(stopped, 0.5 * full) << kernel;
  }
}

// The first computed sample lies one lead L after the window start; the
// samples before it are 0 even where a spike is near.
struct LeadCase {
  int kernel;
  double density_window, sample_step, lead;
  std::int32_t first_sample;
};
void PrintTo(const LeadCase& c, std::ostream* os) {
  test_support::PrintFields(os, "kernel", c.kernel, "density_window", c.density_window,
                            "sample_step", c.sample_step, "lead", c.lead, "first_sample",
                            c.first_sample);
}

class DensityLeadTest : public IntervalTest, public ::testing::WithParamInterface<LeadCase> {};

TEST_P(DensityLeadTest, FirstSampleLiesOneLeadAfterTheWindowStart) {
  const LeadCase c = GetParam();
  ws().params.density_window = c.density_window;
  ws().params.sample_step = c.sample_step;
  Load({{0.5 + c.lead, 9.0}});
  ws().t0 = 0.5;
  ws().t1 = 5.0;
  SpikeDensity(ws(), 1, c.kernel);
  const Panel& pn = panel();
  for (std::int32_t i = 0; i < c.first_sample; ++i) EXPECT_EQ(pn.y[i], 0.0) << "sample " << i;
  // The spike lies on the first sample, where each kernel has its peak.
  EXPECT_GT(pn.y[c.first_sample], 0.0);
  EXPECT_GT(pn.y[c.first_sample], pn.y[c.first_sample + 1]);
  EXPECT_EQ(pn.display_first, 0.5);
  EXPECT_EQ(pn.display_last, 5.0);
}

INSTANTIATE_TEST_SUITE_P(Kernels, DensityLeadTest,
                         ::testing::Values(LeadCase{dk::kGauss, 0.25, 0.02, 0.125, 6},
                                           LeadCase{dk::kTriang, 0.25, 0.025, 0.125, 5},
                                           LeadCase{dk::kSinc, 0.25, 0.02, 0.5, 25},
                                           LeadCase{dk::kAlpha, 0.28, 0.02, 0.22, 11}));

TEST_F(DensityTest, GaussSampleAtTheLeadHoldsTheDensityThere) {
  ws().params.sample_step = 0.02;
  Load({{2.125, 9.0}});
  ws().t0 = 2.0;
  ws().t1 = 4.0;
  SpikeDensity(ws(), 1, dk::kGauss);
  // Sample 6 lies at 2.0 + 0.125, on the spike: the peak 1 / A.
  EXPECT_DOUBLE_EQ(panel().y[6], 1.0 / GaussArea(0.125));
  EXPECT_EQ(panel().y[5], 0.0);
}

struct EdgeCase {
  int kernel;
  double edge_weight;  // the kernel's weight at distance h
};
void PrintTo(const EdgeCase& c, std::ostream* os) {
  test_support::PrintFields(os, "kernel", c.kernel, "edge_weight", c.edge_weight);
}

class DensityEdgeTest : public IntervalTest, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(DensityEdgeTest, SpikeAtTheWindowEdgeAddsTheEdgeWeight) {
  const EdgeCase c = GetParam();
  ws().params.sample_step = 0.0625;  // samples at multiples of 1/16 s
  Load({{1.0, 4.0}});
  SpikeDensity(ws(), 1, c.kernel);
  const Panel& pn = panel();
  // Samples 14 and 18 lie exactly h = 0.125 s before and after the spike.
  const double expected = c.kernel == dk::kGauss ? c.edge_weight / GaussArea(0.125) : 0.0;
  EXPECT_NEAR(pn.y[18], expected, 1e-12);
  EXPECT_NEAR(pn.y[14], expected, 1e-12);
  EXPECT_EQ(pn.y[19], 0.0);
  EXPECT_EQ(pn.y[13], 0.0);
}

INSTANTIATE_TEST_SUITE_P(Kernels, DensityEdgeTest,
                         ::testing::Values(EdgeCase{dk::kGauss, 0.005}, EdgeCase{dk::kHanning, 0.0},
                                           EdgeCase{dk::kTriang, 0.0}));

class DensityAreaTest : public IntervalTest, public ::testing::WithParamInterface<int> {};

TEST_P(DensityAreaTest, SingleSpikeIntegratesToOne) {
  ws().params.sample_step = 0.001;
  Load({{5.0, 20.0}});
  SpikeDensity(ws(), 1, GetParam());
  double area = 0.0;
  for (std::int32_t i = 3000; i < 7000; ++i) area += panel().y[i] * ws().params.sample_step;
  // The normalisers are numerical sums; the Hann sum starts half a step
  // late and so comes out about 0.5 % small.
  EXPECT_NEAR(area, 1.0, 0.006);
}

INSTANTIATE_TEST_SUITE_P(Kernels, DensityAreaTest,
                         ::testing::Values(dk::kGauss, dk::kRect, dk::kSinc, dk::kHanning,
                                           dk::kAlpha, dk::kTriang, dk::kExp3));

TEST_F(DensityTest, AlphaPeaksAtTheSpike) {
  ws().params.sample_step = 0.001;
  Load({{5.0, 20.0}});
  SpikeDensity(ws(), 1, dk::kAlpha);
  // Sample i lies at i x SDDt when the lead is a multiple of SDDt; SDWd 0.25
  // gives a lead of 0.19642... s, so the grid is shifted by less than a step.
  std::int32_t peak = 0;
  for (std::int32_t i = 0; i < panel().y_count; ++i)
    if (panel().y[i] > panel().y[peak]) peak = i;
  const double lead = 11.0 * 0.25 / 14.0;
  const double peak_time = lead + (peak - std::floor(lead / 0.001)) * 0.001;
  EXPECT_NEAR(peak_time, 5.0, 0.001);
}

TEST_F(DensityTest, TwoChannelGaussPutsTheSecondChannelIntoXFromTimeZero) {
  Load({{1.0, 2.0, 9.0}, {0.5, 3.0, 9.0}});
  panel().c1 = 2;
  ws().t0 = 2.0;
  ws().t1 = 6.0;
  SpikeDensity(ws(), 1, dk::kGauss);
  const Panel& pn = panel();
  // X sample i lies at i x 0.025 s up to T = 9 s.
  EXPECT_EQ(pn.x_count, 360);
  EXPECT_DOUBLE_EQ(pn.x[120], 1.0 / GaussArea(0.125));
  EXPECT_EQ(pn.x[20], 0.0);  // C1's first spike does not contribute
  // Y sample 5 lies at t0 + 0.125 s, an edge away from C0's spike at 2.0.
  EXPECT_NEAR(pn.y[5], 0.005 / GaussArea(0.125), 1e-12);
  EXPECT_EQ(pn.c1, 2);
}

// Hanning, Sinc and Alpha keep C1 as well, so X must hold C1's density and
// nothing of what the panel showed before.
TEST_F(DensityTest, EveryKernelKeepingTheSecondChannelPutsItIntoX) {
  for (const int code : {dk::kHanning, dk::kSinc, dk::kAlpha, dk::kExp3}) {
    Load({{1.0, 2.0, 9.0}, {0.5, 3.0, 9.0}});
    panel().c1 = 2;
    ws().t0 = 2.0;
    ws().t1 = 6.0;
    for (std::ptrdiff_t i = 0; i < 1000; ++i) panel().x[i] = -7.0;
    SpikeDensity(ws(), 1, code);
    const Panel& pn = panel();
    EXPECT_EQ(pn.c1, 2) << code;
    EXPECT_GT(pn.x_count, 340) << code;  // up to T = 9 s in steps of 0.025 s
    std::int32_t peak = 0;
    for (std::int32_t i = 0; i < pn.x_count; ++i) {
      ASSERT_NE(pn.x[i], -7.0) << code << " sample " << i;
      if (pn.x[i] > pn.x[peak]) peak = i;
    }
    EXPECT_NEAR(peak * 0.025, 3.0, 0.3) << code;  // C1's spike at 3 s; C1's first is left out
    EXPECT_EQ(pn.x[20], 0.0) << code;
  }
}

TEST_F(DensityTest, RectMakesThePanelSingleChannel) {
  Load({{1.0, 2.0, 9.0}, {0.5, 3.0, 9.0}});
  panel().c1 = 2;
  SpikeDensity(ws(), 1, dk::kRect);
  EXPECT_EQ(panel().c1, 1);
  EXPECT_EQ(panel().computed_second, 1);
  EXPECT_EQ(panel().x[40], panel().y[40]);
}

TEST_F(DensityTest, ZeroWindowWidthIsAComputationError) {
  Load({{1.0, 2.0, 9.0}});
  ws().params.density_window = 0.0;
  EXPECT_THROW(SpikeDensity(ws(), 1, dk::kGauss), ComputationError);
}

TEST(AdaptiveWidth, FollowsTheReciprocalOfTheRate) {
  EXPECT_NEAR(AdaptiveWidth(10.0), 0.4122, 5e-5);
  EXPECT_DOUBLE_EQ(AdaptiveWidth(0.0), 20.02);
}

// Spikes every 0.5 s, denser between 40 and 60 s.
std::vector<double> VaryingRate() {
  std::vector<double> t;
  for (double s = 0.0; s < 40.0; s += 0.5) t.push_back(s);
  for (double s = 40.0; s < 60.0; s += 0.05) t.push_back(s);
  for (double s = 60.0; s <= 100.0; s += 0.5) t.push_back(s);
  return t;
}

TEST_F(DensityTest, AdaptivePassWidensTheWindowWhereTheRateIsLow) {
  Load({VaryingRate()});
  SpikeDensity(ws(), 1, dk::kGauss);
  const std::vector<double> plain = Y();
  panel().kernel = dk::kGaussAdaptive;
  ASSERT_TRUE(ComputeDensity(ws(), 1));
  EXPECT_EQ(panel().kernel, dk::kGauss);
  EXPECT_FALSE(ws().adaptive_widths_armed);
  const std::vector<double> adaptive = Y();
  ASSERT_EQ(adaptive.size(), plain.size());
  // Samples up to i0 + 100 lose their widths to the clearing of the lead and
  // keep the plain width.
  for (std::size_t i = 0; i <= 105; ++i) EXPECT_EQ(adaptive[i], plain[i]) << "sample " << i;
  // At the slow rate (2/s) the window is about 2 s wide: the density no
  // longer drops to 0 between spikes, where the plain kernel's does.
  const std::size_t between = 1000 + 10;  // 25.25 s, between the spikes at 25.0 and 25.5
  EXPECT_EQ(plain[between], 0.0);
  EXPECT_NEAR(adaptive[between], 2.0, 0.2);
}

TEST_F(DensityTest, KernelsWithoutAdaptiveFormKeepTheSeries) {
  Load({VaryingRate()});
  SpikeDensity(ws(), 1, dk::kGauss);
  const std::vector<double> before = Y();
  for (int code : {dk::kSincAdaptive, dk::kExp3Adaptive, dk::kNone}) {
    panel().kernel = code;
    EXPECT_FALSE(ComputeDensity(ws(), 1));
    EXPECT_EQ(Y(), before) << "kernel " << code;
  }
  // Triang-ad. computes the widths and no density.
  panel().kernel = dk::kTriangAdaptive;
  EXPECT_FALSE(ComputeDensity(ws(), 1));
  EXPECT_EQ(Y(), before);
  EXPECT_TRUE(ws().adaptive_widths_armed);
  EXPECT_DOUBLE_EQ(panel().x[0], AdaptiveWidth(panel().y_max / 20.0));
}

TEST_F(DensityTest, DerivativeIsZeroBesideASilentStretch) {
  Load({{1.0, 1.05, 3.0, 3.05, 6.0}});
  SpikeDensity(ws(), 1, dk::kGauss);
  const std::vector<double> d = X();
  SdfDerivative(ws(), 1);
  const Panel& pn = panel();
  EXPECT_EQ(pn.graph_type, 40);
  EXPECT_EQ(pn.y_count, static_cast<std::int32_t>(d.size()) - 1);
  // The silence runs from sample a to sample b.
  std::size_t a = 40;  // 1.0 s, on the first spike
  while (d[a] != 0.0) ++a;
  std::size_t b = a;
  while (d[b + 1] == 0.0) ++b;
  ASSERT_LT(b, 130u);
  EXPECT_EQ(pn.y[a - 1], 0.0);
  EXPECT_NE(d[a] - d[a - 2], 0.0);
  EXPECT_EQ(pn.y[b + 1], 0.0);
  EXPECT_NE(d[b + 2] - d[b], 0.0);
  // Away from the edges it is the central difference.
  const std::size_t j = a - 4;
  EXPECT_DOUBLE_EQ(pn.y[j], (d[j + 1] - d[j - 1]) / (2 * ws().params.sample_step));
  EXPECT_EQ(pn.x[j], pn.y[j]);
}

TEST_F(DensityTest, PhasePlotPutsTheDerivativeIntoX) {
  Load({{1.0, 1.05, 3.0, 3.05, 6.0}});
  panel().kernel = dk::kGauss;
  SdfPhasePlot(ws(), 1);
  const Panel& pn = panel();
  EXPECT_EQ(pn.graph_type, 45);
  EXPECT_EQ(pn.plot_type, 8);
  std::int32_t onset = 1;
  while (pn.y[onset] == 0.0) ++onset;
  for (std::int32_t i = 0; i <= onset + 2; ++i) EXPECT_EQ(pn.x[i], 0.0) << "sample " << i;
  const std::int32_t j = onset + 4;
  EXPECT_DOUBLE_EQ(pn.x[j], (pn.y[j + 1] - pn.y[j - 1]) / (2 * ws().params.sample_step));
  EXPECT_GT(pn.x[j], 0.0);
}

}  // namespace
}  // namespace qv
