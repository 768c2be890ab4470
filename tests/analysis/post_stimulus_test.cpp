// tests/analysis/post_stimulus_test.cpp - trials, PSTH, input forms, latency and spike-triggered
// average.
#include "analysis/post_stimulus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "analysis/density.h"
#include "analysis/spike_events.h"
#include "analysis/trial_fixture.h"
#include "model/code_tables.h"
#include "model/errors.h"

namespace qv {
namespace {

using testing::kThreeTrials;
using testing::TrialTest;

struct CollectCase {
  int first_trial, last_trial;
  double lower, upper;
  std::vector<std::int32_t> indexes;
};

TEST_F(TrialTest, CollectSpikesCountsTrialsFromTheFallsInTime) {
  Load(kThreeTrials);
  // The stored trial numbers play no part: each fall in time starts a trial.
  for (std::int32_t i = 0; i < 5; ++i) ws().channel(1).trials[i] = 0;
  const CollectCase cases[] = {
      {1, 3, 0.0, 1.0, {0, 1, 2, 3, 4}}, {2, 2, 0.0, 1.0, {2}},        {3, 3, 0.0, 1.0, {3, 4}},
      {1, 3, 0.009, 0.013, {0, 2, 3}},   {1, 3, 0.011, 0.012, {2, 3}},  // both edges belong to the
                                                                        // window
      {2, 3, 0.013, 0.025, {}},          {4, 9, 0.0, 1.0, {}},          // trials that do not exist
  };
  for (const CollectCase& c : cases) {
    const std::int32_t n = CollectSpikes(ws(), c.first_trial, c.last_trial, 1, c.upper, c.lower);
    std::vector<std::int32_t> got;
    for (std::int32_t i = 0; i < n; ++i) got.push_back(ws().index_list[i]);
    EXPECT_EQ(got, c.indexes) << "trials " << c.first_trial << ".." << c.last_trial << ", "
                              << c.lower;
    EXPECT_EQ(ws().index_list[n], -1);
  }
}

TEST_F(TrialTest, SpikeScatterRefreshesTrialsAndEndTime) {
  Load(kThreeTrials);
  Channel& ch = ws().channel(1);
  EXPECT_EQ(ch.trial_count, 3);
  EXPECT_DOUBLE_EQ(ch.end_time, 0.030);
  EXPECT_EQ(panel().graph_type, gt::kPostStimulusScatter);
  EXPECT_EQ(panel().plot_type, pt::kSpikeScatter);
  EXPECT_DOUBLE_EQ(panel().display_last, 0.030);

  // Trial numbers are 16-bit: 256 trials and more are analysed.
  ch.trials[4] = 256;
  panel().graph_type = 0;
  EXPECT_TRUE(SpikeScatter(ws(), 1));
  EXPECT_EQ(ch.trial_count, 256);
  EXPECT_EQ(panel().graph_type, gt::kPostStimulusScatter);
}

TEST_F(TrialTest, RectangularPsthCountsSpikesPerTrialAndWindow) {
  Load(kThreeTrials);
  ws().params.psth_window = 0.004;
  ws().params.psth_step = 0.0005;
  panel(2).kernel = density_kernel::kRect;
  const StimulusRange r = FullStimulusRange(ws(), 2);
  Psth(ws(), 2, r);
  // At 0.011 the window 0.009 .. 0.013 holds 0.010, 0.012 and 0.011.
  EXPECT_NEAR(panel(2).y[22], 250.0, 1e-9);
  EXPECT_EQ(panel(2).graph_type, gt::kPostStimulusDensity);
  EXPECT_EQ(panel(2).c1, panel(2).c0);
  EXPECT_DOUBLE_EQ(ws().statistics[event_stat::kMinT], 0.0);
  EXPECT_DOUBLE_EQ(ws().statistics[event_stat::kMaxT], 1.02 * 0.030);
  // Samples 0 .. floor(0.0306 / 0.0005) = 61 are computed; the last is not counted.
  EXPECT_EQ(panel(2).y_count, 61);
  EXPECT_DOUBLE_EQ(panel(2).display_last, 1.02 * 0.030);
}

TEST_F(TrialTest, SmoothPsthHoldsTheSpikesPerTrialInItsArea) {
  // Spikes well inside the range, so that no kernel is cut at an edge.
  Load({{0.10, 0.20}, {0.15}, {0.12, 0.30}, {0.25, 0.28}});
  ws().params.psth_window = 0.02;
  ws().params.psth_step = 0.0005;
  const StimulusRange r{0.0, 1.0, 1, 4};
  for (const int kernel : {density_kernel::kGauss, density_kernel::kHanning}) {
    panel(2).kernel = kernel;
    Psth(ws(), 2, r);
    const std::vector<double> y = Y(2);
    const double area = std::accumulate(y.begin(), y.end(), 0.0) * ws().params.psth_step;
    EXPECT_NEAR(area, 7.0 / 4.0, 0.01 * 7.0 / 4.0) << "kernel " << kernel;
    EXPECT_EQ(panel(2).kernel, kernel);
  }
  // Kernels a PSTH does not have give the Gaussian one.
  panel(2).kernel = density_kernel::kSinc;
  Psth(ws(), 2, r);
  EXPECT_EQ(panel(2).kernel, density_kernel::kGauss);
}

TEST_F(TrialTest, PsthOfAZoomRectangleCoversItsTimesAndTrialsOnly) {
  Load(kThreeTrials);
  ws().params.psth_window = 0.004;
  ws().params.psth_step = 0.0005;
  panel(6).kernel = density_kernel::kRect;
  panel(6).y[9] = 5.0;
  // Trials 2..3 from 0.00525 s (sample 10): the samples before it are 0.
  Psth(ws(), 6, {0.00525, 0.015, 2, 3});
  EXPECT_EQ(panel(6).y_count, 29);
  EXPECT_DOUBLE_EQ(panel(6).y[9], 0.0);
  // At 0.00525 + 11 x 0.0005 = 0.01075: 0.012 and 0.011 of two trials.
  EXPECT_NEAR(panel(6).y[10 + 11], 2.0 / (2 * 0.004), 1e-9);
  EXPECT_DOUBLE_EQ(ws().statistics[event_stat::kMinT], 0.00525);
}

TEST_F(TrialTest, PsthThatDoesNotFitASeriesIsNotComputed) {
  Load(kThreeTrials);
  ws().params.psth_step = 0.0001;
  panel(2).y_count = 7;
  Psth(ws(), 2, {0.0, 100.0, 1, 3});
  EXPECT_FALSE(ws().calculation_succeeded);
  EXPECT_EQ(panel(2).y_count, 7);
}

// A spike time far out (a damaged list) asks for more samples than a series
// holds, and more than a double can count one by one: refused at once.
TEST_F(TrialTest, PsthOfATimeRangeFarBeyondAnySeriesIsRefusedAtOnce) {
  Load(kThreeTrials);
  ws().params.psth_step = 0.001;
  panel(2).y_count = 7;
  for (double last : {1e13, 1e17, 1e300}) {
    ws().calculation_succeeded = true;
    Psth(ws(), 2, {0.0, last, 1, 3});
    EXPECT_FALSE(ws().calculation_succeeded) << last;
    EXPECT_EQ(panel(2).y_count, 7) << last;
  }
}

TEST_F(TrialTest, WithinTrialIntervalsSkipTheStepToTheNextTrial) {
  Load(kThreeTrials);
  TrialReturnMap(ws(), 5, FullStimulusRange(ws(), 5));
  ASSERT_EQ(panel(5).y_count, 2);
  EXPECT_NEAR(panel(5).y[0], 0.010, 1e-15);
  EXPECT_NEAR(panel(5).y[1], 0.019, 1e-15);
  EXPECT_NEAR(panel(5).y_max, 0.019, 1e-15);
  EXPECT_EQ(panel(5).plot_type, pt::kReturnMap2D);

  panel(8).standard_bin = true;
  PeristimulusIsiHistogram(ws(), 8, FullStimulusRange(ws(), 8));
  EXPECT_NEAR(panel(8).masked_y[0], 0.010, 1e-15);
  EXPECT_NEAR(panel(8).masked_y[1], 0.019, 1e-15);
  // Two intervals (normaliser 1) in bins of 1 ms: 1000 in each of their bins.
  EXPECT_EQ(panel(8).y_count, 100);
  const std::vector<double> bins = Y(8);
  EXPECT_EQ(std::count(bins.begin(), bins.end(), 1000.0), 2);
  EXPECT_DOUBLE_EQ(std::accumulate(bins.begin(), bins.end(), 0.0), 2000.0);
  EXPECT_EQ(panel(8).plot_type, pt::kHistogram);

  // Only trial 3 in range: its interval alone (one value has no standard-bin
  // normaliser, so kernel bins).
  panel(8).standard_bin = false;
  PeristimulusIsiHistogram(ws(), 8, {0.0, 1.0, 3, 3});
  EXPECT_NEAR(panel(8).masked_y[0], 0.019, 1e-15);
}

TEST_F(TrialTest, SpikeNumberVsTrialPairsTrialsWithTheirCounts) {
  Load({{0.1, 0.2, 0.3}, {0.1}, {0.05, 0.1}});
  SpikeNumberVsTrial(ws(), 6);
  EXPECT_EQ(panel(6).y_count, 3);
  EXPECT_EQ(Values(panel(6).y, 0, 6), (std::vector<double>{1, 3, 2, 1, 3, 2}));
  EXPECT_DOUBLE_EQ(panel(6).y_min, 1.0);
  EXPECT_DOUBLE_EQ(panel(6).y_max, 3.0);
  EXPECT_DOUBLE_EQ(panel(6).display_last, 4.0);
  EXPECT_EQ(panel(6).plot_type, pt::kScatter);
}

struct IntegrationCase {
  double input, nonlinearity;
  bool fires;
  double settles_to;  // LTau x input as the potential approaches it
};

TEST_F(TrialTest, LeakyIntegrationFiresOnlyAboveItsThreshold) {
  Load(kThreeTrials);
  ws().params.leak_time_constant = 0.01;
  ws().params.leak_threshold = 1.0;
  const IntegrationCase cases[] = {
      {50.0, 1.0, false, 0.5},     // settles at 0.5, below the threshold 1
      {-50.0, 0.5, false, -0.25},  // negative input counts at CoNl times its size
      {150.0, 1.0, true, 0.0},
  };
  for (const IntegrationCase& c : cases) {
    LoadWaveform(std::vector<double>(2000, c.input), 0.0001);
    ws().params.nonlinearity = c.nonlinearity;
    ws().scratch[0] = 99.0;
    InputLeakyIntegration(ws(), 3);
    ASSERT_EQ(panel(3).y_count, 2001);
    EXPECT_DOUBLE_EQ(panel(3).y[0], 0.0);
    if (c.fires) {
      // 1.5 x (1 - exp(-t / tau)) reaches 1 after about 11 ms, then again.
      EXPECT_NEAR(ws().scratch[0], 0.011, 0.0005);
      EXPECT_GT(ws().scratch[1], ws().scratch[0]);
    } else {
      EXPECT_DOUBLE_EQ(ws().scratch[0], 0.0) << c.input;
      EXPECT_NEAR(panel(3).y[2000], c.settles_to, 1e-3 * std::fabs(c.settles_to)) << c.input;
    }
  }
}

TEST_F(TrialTest, TimeDerivativeIsZeroAtTheEdgesAndBesideSilentStretches) {
  Load(kThreeTrials);
  // 0 0 0 1 2 3 4 5: the first samples lie beside silence.
  LoadWaveform({0, 0, 0, 1, 2, 3, 4, 5}, 0.5);
  panel(3).y[6] = 42.0;  // left over from an earlier series
  InputDerivative(ws(), 3);
  EXPECT_EQ(Y(3), (std::vector<double>{0, 0, 0, 0, 2, 2, 0}));
  InputSignal(ws(), 4);
  EXPECT_EQ(Y(4), (std::vector<double>{0, 0, 0, 1, 2, 3, 4, 5}));
  EXPECT_DOUBLE_EQ(panel(4).y_max, 5.0);
}

TEST_F(TrialTest, ScatterShowsTheStimulusInThePanelsForm) {
  Load(kThreeTrials);
  LoadWaveform({0, 1, 2, 3, 4, 5}, 0.5);
  panel(1).stimulus_display = 1;
  ASSERT_TRUE(SpikeScatter(ws(), 1));
  EXPECT_EQ(Y(1), (std::vector<double>{0, 1, 2, 3, 4, 5}));
  panel(1).stimulus_display = 0;
  ASSERT_TRUE(SpikeScatter(ws(), 1));
  EXPECT_EQ(panel(1).y_count, 5);  // the spikes
}

TEST_F(TrialTest, LatencyRunsFromTheLastSpikeOfTheSameTrial) {
  Load({{0.010, 0.050}, {0.020}, {0.030, 0.060}});
  Load({{0.015, 0.055}, {0.010, 0.025}, {0.001, 0.040}}, 2);
  LoadWaveform(std::vector<double>(100, 0.0), 0.001);
  ws().panel(1).x[35] = 7.0;  // between 0.030 and 0.040
  ws().panel(1).x[45] = 9.0;  // between no spike pair
  panel(7).c0 = 1;
  panel(7).c1 = 2;
  panel(7).stimulus_display = 1;
  PeristimulusLatency(ws(), 7, {0.0, 1.0, 1, 3});
  // 0.010 in trial 2 and 0.001 in trial 3 have no earlier spike of channel 1.
  ASSERT_EQ(panel(7).y_count, 4);
  const std::vector<double> expected = {5.0, 5.0, 5.0, 10.0};
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(panel(7).y[k], expected[k], 1e-9) << k;
  EXPECT_EQ(Values(panel(7).x, kLatencyOffset, 4),
            (std::vector<double>{0.010, 0.050, 0.020, 0.030}));
  EXPECT_EQ(Values(ws().scratch, 0, 4), (std::vector<double>{1, 1, 2, 3}));
  EXPECT_EQ(Values(panel(7).y, kLatencyOffset, 4), (std::vector<double>{0, 0, 0, 7}));
  EXPECT_DOUBLE_EQ(panel(7).y_max, panel(7).y[3]);
  EXPECT_EQ(panel(7).graph_type, gt::kPeristimulusLatency);

  // Trial 2 alone.
  PeristimulusLatency(ws(), 7, {0.0, 1.0, 2, 2});
  ASSERT_EQ(panel(7).y_count, 1);
  EXPECT_DOUBLE_EQ(panel(7).x[kLatencyOffset], 0.020);
}

TEST_F(TrialTest, LatencyOfPanelOneMustNotOverwriteALongWaveform) {
  Load({{0.010, 0.050}, {0.020, 0.060}});
  LoadWaveform(std::vector<double>(kLatencyOffset + 10, 1.0), 0.00001);
  EXPECT_THROW(PeristimulusLatency(ws(), 1, {0.0, 1.0, 1, 2}), CapacityError);
  EXPECT_DOUBLE_EQ(ws().panel(1).x[kLatencyOffset], 1.0);
}

TEST_F(TrialTest, SpikeTriggeredAverageHoldsMeanAndSpreadPerLag) {
  // Times and sample interval are powers of two, so every index is exact.
  Load({{1.0}, {2.0}, {3.0, 3.5}});
  std::vector<double> ramp(1000);
  std::iota(ramp.begin(), ramp.end(), 0.0);
  LoadWaveform(ramp, 0.0078125);
  ws().params.psth_window = 0.00390625;  // 20 PSWd = 10 samples
  SpikeTriggeredAverage(ws(), 4, {0.0, 2.5, 1, 3});
  // Windows start at samples 128 - 5 and 256 - 5: their mean is 187 + k.
  ASSERT_EQ(panel(4).y_count, 10);
  for (int k = 0; k < 10; ++k) {
    EXPECT_DOUBLE_EQ(panel(4).y[k], 187.0 + k) << k;
    EXPECT_NEAR(panel(4).y[10 + k], std::sqrt(2.0 * 64.0 * 64.0), 1e-9) << k;
  }
  EXPECT_DOUBLE_EQ(panel(4).display_first, -0.0390625);
  EXPECT_EQ(panel(4).plot_type, pt::kYn);

  // One spike in range: the panel keeps its series.
  SpikeTriggeredAverage(ws(), 4, {0.0, 1.5, 1, 3});
  EXPECT_EQ(panel(4).y_count, 10);
  EXPECT_DOUBLE_EQ(panel(4).y[0], 187.0);
}

TEST_F(TrialTest, InputFormsWithoutAWaveformChangeNothing) {
  Load(kThreeTrials);
  panel(3).y_count = 4;
  InputSignal(ws(), 3);
  InputDerivative(ws(), 3);
  InputLeakyIntegration(ws(), 3);
  SpikeTriggeredAverage(ws(), 3, FullStimulusRange(ws(), 3));
  EXPECT_EQ(panel(3).y_count, 4);
}

}  // namespace
}  // namespace qv
