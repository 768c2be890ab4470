// tests/analysis/psth_band_test.cpp - the jitter band of the PSTH and the peaks above it.
#include "analysis/psth_band.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "analysis/trial_fixture.h"
#include "model/errors.h"

namespace qv {
namespace {

using testing::TrialTest;
using testing::Trials;

// 100 trials of 2 s: background spikes at 5 Hz and one spike locked to 0.5 s
// in every trial.
Trials LockedTrials(unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> at(0.0, 2.0);
  Trials trials(100);
  for (std::vector<double>& trial : trials) {
    for (int k = 0; k < 10; ++k) trial.push_back(at(rng));
    trial.push_back(0.5);
    // The background draws come in random order and 0.5 is appended last; sorting puts the times
    // of each trial in ascending order.
    std::sort(trial.begin(), trial.end());
  }
  return trials;
}

class PsthBandTest : public TrialTest {
 protected:
  // The settings go in before Psth runs, since that one call computes both the curve of panel 2
  // and its band. A test that changes an option afterwards has to call Psth again.
  void Compute(int shuffles = 200, double jitter = 0.05) {
    ws().options.psth_band = true;
    ws().options.psth_band_shuffles = shuffles;
    ws().options.psth_band_jitter = jitter;
    ws().params.psth_step = 0.005;
    ws().params.psth_window = 0.02;
    panel(2).kernel = 1;  // Gauss
    Psth(ws(), 2, FullStimulusRange(ws(), 2));
  }
  // Panels count from 1 and bands from 0, so panel 2 owns entry 1.
  const PsthBand& band() { return ws().psth_bands[1]; }
  // The band begins at panel sample band().first, so band index k is panel sample first + k.
  // SampleAt goes the other way: 0.5 s / 0.005 s is sample 100, less first.
  double psth(std::int32_t k) { return panel(2).y[band().first + k]; }
  std::int32_t SampleAt(double t) { return static_cast<std::int32_t>(std::lround(t / 0.005)) - band().first; }
};

TEST_F(PsthBandTest, LockedPeakStandsAboveTheBandAndTheBackgroundInsideIt) {
  Load(LockedTrials(3));
  Compute();
  ASSERT_TRUE(band().valid);
  const std::int32_t peak = SampleAt(0.5);
  EXPECT_TRUE(band().above[peak]);
  EXPECT_GT(psth(peak), band().high[peak]);
  // Away from the peak about 1 % of the samples lie above by chance.
  int above_elsewhere = 0, elsewhere = 0;
  for (std::size_t k = 0; k < band().above.size(); ++k) {
    // 20 samples of 5 ms leave out about 100 ms on either side of the peak, more than the 0.05 s
    // jitter and the 0.02 s window together.
    if (std::abs(static_cast<std::int32_t>(k) - peak) < 20) continue;
    ++elsewhere;
    above_elsewhere += band().above[k];
  }
  // The limit is 5 % in whole numbers: 360 counted samples would allow at most 17 above the band.
  EXPECT_LT(above_elsewhere, elsewhere / 20);
  for (std::size_t k = 0; k < band().mean.size(); ++k) {
    EXPECT_LE(band().low[k], band().mean[k]);
    EXPECT_LE(band().mean[k], band().high[k]);
  }
  // The plot's range holds the band.
  EXPECT_GE(panel(2).y_max, *std::max_element(band().high.begin(), band().high.end()));
}

TEST_F(PsthBandTest, WithoutJitterEveryShuffleIsThePsth) {
  Load(LockedTrials(4));
  Compute(20, 0.0);
  ASSERT_TRUE(band().valid);
  for (std::size_t k = 0; k < band().low.size(); ++k) {
    const double v = psth(static_cast<std::int32_t>(k));
    // Zero jitter moves no spike, so both limits must equal the PSTH bit for bit. Only the mean
    // gets a tolerance, because averaging 20 equal values can round.
    EXPECT_EQ(band().low[k], v);
    EXPECT_EQ(band().high[k], v);
    EXPECT_NEAR(band().mean[k], v, 1e-12 * std::max(1.0, v));
    EXPECT_FALSE(band().above[k]);
  }
}

TEST_F(PsthBandTest, SeededShufflesRepeatOnAnyNumberOfThreads) {
  const Trials trials = LockedTrials(5);
  const SampleGrid grid(0.0, 0.005, 400);
  const BinKernel kernel = BinKernel::Make(bin_kernel::kGauss, 0.02);
  // Zeros will do for the PSTH here, because only mean, low and high are compared.
  const std::vector<double> psth(400, 0.0);
  PsthBand one, many, again;
  JitterBandSettings s;
  s.shuffles = 50;
  s.threads = 1;
  JitterBand(trials, grid, kernel, 100.0, s, psth, one);
  // With the same seed, 7 threads must give the identical vectors, so the draws may not depend on
  // how the shuffles are shared out.
  s.threads = 7;
  JitterBand(trials, grid, kernel, 100.0, s, psth, many);
  EXPECT_EQ(one.mean, many.mean);
  EXPECT_EQ(one.low, many.low);
  EXPECT_EQ(one.high, many.high);
  s.seed = 2;
  JitterBand(trials, grid, kernel, 100.0, s, psth, again);
  EXPECT_NE(one.high, again.high);
}

TEST_F(PsthBandTest, BandTooLargeIsRefused) {
  // 200000 samples times 200 shuffles make 40 million values.
  const SampleGrid grid(0.0, 0.0001, 200000);
  const BinKernel kernel = BinKernel::Make(bin_kernel::kRect, 0.02);
  PsthBand band;
  JitterBandSettings s;
  s.shuffles = 200;
  EXPECT_THROW(JitterBand(Trials{{0.5}}, grid, kernel, 1.0, s, {}, band), ComputationError);
  EXPECT_FALSE(band.valid);
}

TEST_F(PsthBandTest, OptionOffLeavesNoBand) {
  Load(LockedTrials(6));
  Compute();
  ASSERT_TRUE(band().valid);
  // The first run left a valid band, so this checks that Psth withdraws an old band and does not
  // merely skip computing a new one.
  ws().options.psth_band = false;
  Psth(ws(), 2, FullStimulusRange(ws(), 2));
  EXPECT_FALSE(band().valid);
}

// Trials 1..20 alternate between "odour" (a locked spike at 0.5 s) and
// "air" (none); every trial has background spikes.
class PsthConditionTest : public TrialTest {
 protected:
  void SetUp() override {
    Trials trials = LockedTrials(8);
    trials.resize(20);
    // Index k is trial k + 1: the even indices are the odd trials and keep their locked spike, the
    // odd indices lose it.
    for (std::size_t k = 0; k < trials.size(); k += 2)
      std::erase(trials[k + 1], 0.5);
    Load(trials);
    ws().channel(1).condition_column = "condition";
    // Trials are numbered from 1, so 20 trials need 21 entries and entry 0 stays empty.
    ws().channel(1).trial_conditions.assign(21, "");
    for (int t = 1; t <= 20; ++t) ws().channel(1).trial_conditions[t] = t % 2 ? "odour" : "air";
    ws().params.psth_step = 0.005;
    ws().params.psth_window = 0.02;
    panel(2).kernel = 1;
  }
  // Returns a copy, because the next call overwrites panel 2. The condition stays set in the
  // options; an empty one averages all trials.
  std::vector<double> PsthOf(const std::string& condition) {
    ws().options.psth_condition = condition;
    Psth(ws(), 2, FullStimulusRange(ws(), 2));
    return std::vector<double>(&panel(2).y[0], &panel(2).y[0] + panel(2).y_count);
  }
};

TEST_F(PsthConditionTest, OneConditionAveragesItsOwnTrialsOnly) {
  const std::vector<double> all = PsthOf("");
  const std::vector<double> odour = PsthOf("odour");
  const std::vector<double> air = PsthOf("air");
  ASSERT_EQ(all.size(), odour.size());
  // Ten trials each: the mean of the two halves is the PSTH of all twenty.
  for (std::size_t k = 0; k < all.size(); ++k)
    EXPECT_NEAR((odour[k] + air[k]) / 2.0, all[k], 1e-9 * std::max(1.0, all[k])) << k;
  const std::size_t peak = 100;  // 0.5 s
  EXPECT_GT(odour[peak], 4.0 * air[peak]);
  EXPECT_THROW(PsthOf("water"), ComputationError);
}

TEST_F(PsthConditionTest, OverlayHoldsEachConditionsPsth) {
  const std::vector<double> odour = PsthOf("odour");
  const std::vector<double> air = PsthOf("air");
  // Switched on only after the two single curves are taken, which serve as the reference for the
  // overlay.
  ws().options.psth_overlay_conditions = true;
  PsthOf("");
  const PsthConditionCurves& c = ws().psth_conditions[1];
  ASSERT_TRUE(c.valid);
  ASSERT_EQ(c.names, (std::vector<std::string>{"air", "odour"}));
  EXPECT_EQ(c.trials, (std::vector<int>{10, 10}));
  // The panel counts one sample less than it computes.
  ASSERT_EQ(c.curves[0].size(), air.size() + 1 - c.first);
  // The curves start at panel sample c.first, and the names are sorted, so curve 0 is "air" and
  // curve 1 is "odour".
  for (std::size_t k = 0; k + c.first < air.size(); ++k) {
    EXPECT_DOUBLE_EQ(c.curves[0][k], air[c.first + k]);
    EXPECT_DOUBLE_EQ(c.curves[1][k], odour[c.first + k]);
  }
}

}  // namespace
}  // namespace qv
