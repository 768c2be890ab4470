// tests/analysis/spread_test.cpp - spreading spikes over sample grids gives the values of the
// sample-by-sample sums.
#include "analysis/spread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include "analysis/bin_kernels.h"
#include "analysis/density.h"
#include "analysis/interval_fixture.h"
#include "analysis/post_stimulus.h"
#include "analysis/trial_fixture.h"
#include "support/case_printing.h"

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
void PrintTo(const GridCase& c, std::ostream* os) {
  test_support::PrintFields(os, "start", c.start, "step", c.step, "n", c.n, "before", c.before,
                            "after", c.after);
}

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
      ws().params.sample_step = dt;
      ws().t0 = t0;
      SpikeDensity(ws(), 1, code);
      const std::vector<double> spread = Y();
      for (std::int32_t i = 0; i < static_cast<std::int32_t>(panel().x.capacity()); ++i)
        panel().x[i] = ws().params.density_window;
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
  double tolerance;  // relative; 0: the same bits
};
void PrintTo(const PsthCase& c, std::ostream* os) {
  test_support::PrintFields(os, "kernel", c.kernel, "bin_code", c.bin_code, "full", c.full,
                            "tolerance", c.tolerance);
}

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
// computed here sample by sample, it must give the same bits, or for the
// Gauss kernel, whose long runs are stepped along, agree to 1e-13.
TEST_P(SpreadPsthTest, EverySampleIsTheSumOverItsWindowTrialByTrial) {
  const PsthCase c = GetParam();
  const testing::Trials trials = LockedTrials();
  Load(trials);
  ws().params.psth_step = 0.0005;
  ws().params.psth_window = 0.04;
  panel(2).kernel = c.kernel;
  StimulusRange r = c.range;
  if (c.full) r = FullStimulusRange(ws(), 2);
  Psth(ws(), 2, r);

  const BinKernel kernel = BinKernel::Make(c.bin_code, ws().params.psth_window);
  const double h = kernel.half;
  const double normaliser = r.trials() * kernel.Normaliser();
  const auto i0 = static_cast<std::int32_t>(std::floor(r.first_time / ws().params.psth_step));
  ASSERT_GT(panel(2).y_count, i0 + 100);
  for (std::int32_t j = 0; i0 + j < panel(2).y_count; ++j) {
    const double s = r.first_time + j * ws().params.psth_step;
    double sum = 0.0;
    for (int k = r.first_trial; k <= r.last_trial; ++k)
      for (const double t : trials[static_cast<std::size_t>(k - 1)])
        if (s - h <= t && t <= s + h) sum += kernel.Weight(s - t);
    const double expected = sum / normaliser;
    if (c.tolerance == 0.0)
      ASSERT_EQ(panel(2).y[i0 + j], expected) << "sample " << i0 + j;
    else
      ASSERT_NEAR(panel(2).y[i0 + j], expected, c.tolerance * expected) << "sample " << i0 + j;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kernels, SpreadPsthTest,
    ::testing::Values(PsthCase{dk::kGauss, bin_kernel::kGauss, true, {}, 1e-13},
                      PsthCase{dk::kRect, bin_kernel::kRect, true, {}, 0.0},
                      PsthCase{dk::kHanning, bin_kernel::kHann, true, {}, 0.0},
                      PsthCase{
                          dk::kGauss, bin_kernel::kGauss, false, {0.30025, 1.7777, 4, 21}, 1e-13},
                      PsthCase{dk::kRect, bin_kernel::kRect, false, {0.2, 1.3, 10, 10}, 0.0}));

struct SteppedCase {
  double start, step;
};
void PrintTo(const SteppedCase& c, std::ostream* os) {
  test_support::PrintFields(os, "start", c.start, "step", c.step);
}

class SteppedGaussTest : public ::testing::TestWithParam<SteppedCase> {};

// Runs of every length around a stride and around a restart, spikes on,
// beside and between samples and runs cut by the grid's ends: the stepped
// sums agree with one exponential per sample, also far from time 0, where
// the rounding of the grid's times moves the weights by far more than that.
TEST_P(SteppedGaussTest, AgreesWithOneExponentialPerSample) {
  const SteppedCase c = GetParam();
  constexpr std::int32_t kSamples = 3000;
  const SampleGrid grid(c.start, c.step, kSamples);
  std::mt19937_64 random(5);
  for (const std::int32_t length : {16, 17, 18, 19, 20, 127, 128, 129, 130, 131, 1000}) {
    const double half = (length - 0.5) * c.step / 2.0;
    const double u = -std::log(0.005) / (half * half);
    const GaussSteps steps(grid, u);
    ASSERT_TRUE(steps.usable()) << "run of " << length;
    std::uniform_real_distribution<double> anywhere(c.start - half,
                                                    c.start + kSamples * c.step + half);
    std::vector<double> spikes = {grid.time(0), grid.time(1500), grid.time(kSamples - 1),
                                  std::nextafter(grid.time(700), 1e9),
                                  grid.time(900) + c.step / 2.0};
    for (int i = 0; i < 60; ++i) spikes.push_back(anywhere(random));

    std::vector<double> stepped(kSamples, 0.0), direct(kSamples, 0.0);
    SpreadBatch batch(stepped);
    for (const double t : spikes) {
      std::int32_t a = 0, b = -1;
      grid.Reached(t, half, half, a, b);
      AddSteppedGaussWeights(grid, steps, batch, stepped, t, a, b);
      for (std::int32_t k = a; k <= b; ++k) {
        const double d = grid.time(k) - t;
        direct[static_cast<std::size_t>(k)] += KernelExp(-u * d * d);
      }
    }
    batch.Finish();
    for (std::int32_t k = 0; k < kSamples; ++k) {
      const double e = direct[static_cast<std::size_t>(k)];
      ASSERT_NEAR(stepped[static_cast<std::size_t>(k)], e, 1e-13 * e)
          << "run of " << length << ", sample " << k;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Grids, SteppedGaussTest,
                         ::testing::Values(SteppedCase{0.0, 0.0005}, SteppedCase{1000.125, 0.0005},
                                           SteppedCase{0.3, 0.0001}, SteppedCase{-2.0, 0.01}));

// Constants that cannot be stepped with leave every weight to one
// exponential each: the same bits as AddGaussWeights.
TEST(SteppedGauss, UnusableConstantsTakeOneExponentialPerSample) {
  const SampleGrid grid(0.0, 1.0, 200);
  const double inf = std::numeric_limits<double>::infinity();
  // 100 gives shrink factors beyond the domain; the others are no kernel.
  for (const double u : {0.0, -1.0, inf, std::numeric_limits<double>::quiet_NaN(), 100.0}) {
    const GaussSteps steps(grid, u);
    EXPECT_FALSE(steps.usable()) << "u = " << u;
    std::vector<double> stepped(200, 0.0), direct(200, 0.0);
    SpreadBatch stepped_batch(stepped), direct_batch(direct);
    for (const double t : {50.25, 120.0}) {
      AddSteppedGaussWeights(grid, steps, stepped_batch, stepped, t, 20, 180);
      AddGaussWeights(grid, direct_batch, direct, t, u, 20, 180);
    }
    stepped_batch.Finish();
    direct_batch.Finish();
    EXPECT_EQ(std::memcmp(stepped.data(), direct.data(), stepped.size() * sizeof(double)), 0)
        << "u = " << u;
  }
  EXPECT_TRUE(GaussSteps(grid, 0.001).usable());
}

// Both forms of the loop do the same operations on each lane.
TEST(SteppedGauss, BothFormsGiveTheSameBits) {
#if QV_KERNEL_EXP_AVX2
  if (!kernel_exp::HasAvx2()) GTEST_SKIP() << "this processor has no AVX2";
  const SampleGrid grid(7.3, 0.0005, 1000);
  std::vector<double> plain(1000, 0.0), avx2(1000, 0.0);
  for (const auto& [t, half] : {std::pair{7.41, 0.02}, std::pair{7.5, 0.0051}, std::pair{7.55, 0.2},
                                std::pair{7.5201, 0.0043}}) {
    const GaussSteps steps(grid, -std::log(0.005) / (half * half));
    std::int32_t a = 0, b = -1;
    grid.Reached(t, half, half, a, b);
    gauss_steps::AddPlain(steps, grid.start(), t, a, b, plain.data());
    gauss_steps::AddAvx2(steps, grid.start(), t, a, b, avx2.data());
  }
  EXPECT_EQ(std::memcmp(plain.data(), avx2.data(), plain.size() * sizeof(double)), 0);
  EXPECT_GT(plain[200], 0.0);
#else
  GTEST_SKIP() << "built without the AVX2 form";
#endif
}

}  // namespace
}  // namespace qv
