// tests/analysis/spread_test.cpp - spreading spikes over sample grids gives the values of the
// sample-by-sample sums.
#include "analysis/spread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "analysis/bin_kernels.h"
#include "analysis/density.h"
#include "analysis/interval_fixture.h"
#include "analysis/post_stimulus.h"
#include "analysis/trial_fixture.h"

namespace qv {
namespace {

namespace dk = density_kernel;
using testing::IntervalTest;
using testing::TrialTest;

struct GridCase {
  double start, step;
  std::int32_t n;
  double before, after;
};

class ReachedTest : public ::testing::TestWithParam<GridCase> {};

// The run of samples found for a spike is exactly the set the window test
// accepts, sample by sample, also for spikes on a window edge, outside the
// grid, and grids whose times are not exact in binary.
TEST_P(ReachedTest, FindsExactlyTheSamplesWhoseWindowHoldsTheSpike) {
  const GridCase c = GetParam();
  const SampleGrid grid(c.start, c.step, c.n);
  std::vector<double> spikes = {c.start - 100.0, c.start + c.n * c.step + 100.0,
                                std::numeric_limits<double>::quiet_NaN(),
                                std::numeric_limits<double>::infinity()};
  for (std::int32_t k = -3; k <= c.n + 3; ++k) {
    // On the edges of sample k's window, and just beside them.
    for (const double t : {grid.time(k) - c.before, grid.time(k) + c.after, grid.time(k)}) {
      spikes.push_back(t);
      spikes.push_back(std::nextafter(t, -1e9));
      spikes.push_back(std::nextafter(t, 1e9));
    }
  }
  std::mt19937_64 random(3);
  std::uniform_real_distribution<double> anywhere(c.start - 1.0, c.start + c.n * c.step + 1.0);
  for (int i = 0; i < 500; ++i) spikes.push_back(anywhere(random));

  for (const double t : spikes) {
    std::int32_t a = 0, b = 0;
    grid.Reached(t, c.before, c.after, a, b);
    for (std::int32_t k = 0; k < c.n; ++k) {
      const double s = grid.time(k);
      const bool holds = s - c.before <= t && t <= s + c.after;
      ASSERT_EQ(holds, k >= a && k <= b) << "t = " << t << ", sample " << k;
    }
    ASSERT_GE(a, 0);
    ASSERT_LE(b, c.n - 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Grids, ReachedTest,
                         ::testing::Values(GridCase{0.125, 0.0625, 64, 0.125, 0.125},
                                           GridCase{1000.125, 0.1, 200, 0.125, 0.125},
                                           GridCase{0.0, 0.025, 300, 0.22, 0.06},  // alpha-like
                                           GridCase{3.0, 0.5, 1, 0.125, 0.125},
                                           GridCase{3.0, 0.5, 0, 0.125, 0.125}));

// Bursts, duplicate times and spikes exactly on sample times of a 1/16 s grid.
std::vector<double> Awkward() {
  std::vector<double> t = {0.0, 0.125, 0.125, 0.25, 0.5, 0.5, 1.0, 1.0625};
  std::mt19937_64 random(9);
  std::uniform_real_distribution<double> gap(0.001, 0.3);
  double s = 1.1;
  while (s < 60.0) {
    t.push_back(s);
    s += gap(random);
  }
  t.push_back(60.0);
  return t;
}

class SpreadDensityTest : public IntervalTest, public ::testing::WithParamInterface<int> {};

// A fixed window is spread spike by spike; widths armed for every sample are
// used sample by sample. With every width equal to SDWd both must give the
// same bits.
TEST_P(SpreadDensityTest, FixedWindowGivesTheBitsOfTheSampleBySampleSums) {
  const int code = GetParam();
  for (const double dt : {0.0625, 0.01}) {
    for (const double t0 : {0.0, 7.3}) {
      Load({Awkward()});
      ws().params.sddt = dt;
      ws().t0 = t0;
      SpikeDensity(ws(), 1, code);
      const std::vector<double> spread = Y();
      for (std::int32_t i = 0; i < static_cast<std::int32_t>(panel().x.capacity()); ++i)
        panel().x[i] = ws().params.sdwd;
      ws().adaptive_widths_armed = true;
      SpikeDensity(ws(), 1, code);
      EXPECT_EQ(Y(), spread) << "SDDt " << dt << ", t0 " << t0;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Kernels, SpreadDensityTest,
                         ::testing::Values(dk::kGauss, dk::kRect, dk::kHanning, dk::kAlpha,
                                           dk::kTriang, dk::kExp3));

struct PsthCase {
  int kernel;    // density kernel code of the panel
  int bin_code;  // its binning kernel
  bool full;     // the range of a full-range panel, else `range`
  StimulusRange range;
};

class SpreadPsthTest : public TrialTest, public ::testing::WithParamInterface<PsthCase> {};

// Thirty trials of 2 s with spikes locked to 0.5 s and 1.25 s (some on the
// sample grid), background and repeated times.
testing::Trials LockedTrials() {
  std::mt19937_64 random(21);
  std::normal_distribution<double> jitter(0.0, 0.003);
  std::uniform_real_distribution<double> anywhere(0.0, 2.0);
  testing::Trials trials;
  for (int k = 0; k < 30; ++k) {
    std::vector<double> t = {0.5 + jitter(random), 1.25, 1.25, 0.25 + 0.0005 * k};
    for (int i = 0; i < 12; ++i) t.push_back(anywhere(random));
    std::sort(t.begin(), t.end());
    trials.push_back(t);
  }
  return trials;
}

// Each sample is the sum, trial by trial and in time order, of the kernel
// weights of the spikes in its window, over the trials and the kernel's area:
// computed here sample by sample, it must give the same bits.
TEST_P(SpreadPsthTest, EverySampleIsTheSumOverItsWindowTrialByTrial) {
  const PsthCase c = GetParam();
  const testing::Trials trials = LockedTrials();
  Load(trials);
  ws().params.psdt = 0.0005;
  ws().params.pswd = 0.04;
  panel(2).kernel = c.kernel;
  StimulusRange r = c.range;
  if (c.full) r = FullStimulusRange(ws(), 2);
  Psth(ws(), 2, r);

  const BinKernel kernel = BinKernel::Make(c.bin_code, ws().params.pswd);
  const double h = kernel.half;
  const double normaliser = r.trials() * kernel.Normaliser();
  const auto i0 = static_cast<std::int32_t>(std::floor(r.first_time / ws().params.psdt));
  ASSERT_GT(panel(2).y_count, i0 + 100);
  for (std::int32_t j = 0; i0 + j < panel(2).y_count; ++j) {
    const double s = r.first_time + j * ws().params.psdt;
    double sum = 0.0;
    for (int k = r.first_trial; k <= r.last_trial; ++k)
      for (const double t : trials[static_cast<std::size_t>(k - 1)])
        if (s - h <= t && t <= s + h) sum += kernel.Weight(s - t);
    ASSERT_EQ(panel(2).y[i0 + j], sum / normaliser) << "sample " << i0 + j;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kernels, SpreadPsthTest,
    ::testing::Values(PsthCase{dk::kGauss, bin_kernel::kGauss, true, {}},
                      PsthCase{dk::kRect, bin_kernel::kRect, true, {}},
                      PsthCase{dk::kHanning, bin_kernel::kHann, true, {}},
                      PsthCase{dk::kGauss, bin_kernel::kGauss, false, {0.30025, 1.7777, 4, 21}},
                      PsthCase{dk::kRect, bin_kernel::kRect, false, {0.2, 1.3, 10, 10}}));

}  // namespace
}  // namespace qv
