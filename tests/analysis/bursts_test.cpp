// tests/analysis/bursts_test.cpp - burst detection, burst measures and the two-channel measures.
#include "analysis/bursts.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "analysis/density.h"
#include "analysis/interval_fixture.h"
#include "analysis/spike_train.h"
#include "support/case_printing.h"

namespace qv {
namespace {

using testing::IntervalTest;

// Two bursts of three spikes; 8 spikes over 9 s give B = 2.25.
const std::vector<double> kTwoBursts = {0, 3.0, 3.01, 3.02, 6.0, 6.01, 6.02, 9.0};

// Bursts of `spikes` spikes 0.01 s apart at each onset, inside 0 .. end.
std::vector<double> Bursts(const std::vector<double>& onsets, int spikes, double end,
                           bool start_at_zero = true) {
  // Onsets must rise and `end` must lie past the last burst, since nothing is sorted here. For
  // example, Bursts({10, 20}, 3, 50) gives 0, 10, 10.01, 10.02, 20, 20.01, 20.02, 50.
  std::vector<double> t;
  // The lone spike at 0 puts a long interval before the first burst, which needs one to be found
  // as an onset.
  if (start_at_zero) t.push_back(0.0);
  for (double o : onsets)
    for (int k = 0; k < spikes; ++k) t.push_back(o + 0.01 * k);
  // The closing spike puts a long interval after the last burst; a burst that runs to the end of
  // the train counts as unfinished and gives no value.
  t.push_back(end);
  return t;
}

// One graph type and the exact series it should leave in Y for kTwoBursts; the length of `values`
// is checked as well as the numbers.
struct MeasureCase {
  int graph_type;
  std::vector<double> values;
};
// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of the
// struct for a failing case to print its fields instead of raw bytes.
void PrintTo(const MeasureCase& c, std::ostream* os) {
  test_support::PrintFields(os, "graph_type", c.graph_type, "values", c.values);
}

class BurstMeasureTest : public IntervalTest, public ::testing::WithParamInterface<MeasureCase> {};

TEST_P(BurstMeasureTest, TwoBurstsGiveTooFewValuesToShow) {
  const MeasureCase c = GetParam();
  Load({kTwoBursts});
  // The values below rest on this threshold: 2.25 s lies between the 0.01 s steps inside a burst
  // and the gaps of 2.98 s and more around it.
  ASSERT_DOUBLE_EQ(ws().channel(1).burst_threshold, 2.25);
  panel().graph_type = c.graph_type;
  BurstMeasures(ws(), 1, 0, 0);
  const std::vector<double> y = Y();
  ASSERT_EQ(y.size(), c.values.size());
  for (std::size_t i = 0; i < y.size(); ++i) EXPECT_NEAR(y[i], c.values[i], 1e-9) << "value " << i;
  EXPECT_DOUBLE_EQ(panel().x[0], 3.0);  // each value stands at its burst's onset
  // Fewer than three values clear the flag, yet the values themselves stay in Y.
  EXPECT_FALSE(ws().calculation_succeeded);
  EXPECT_EQ(panel().graph_type, c.graph_type);
}

// Measures of a single burst give two values, those that need the next onset only one. The numbers
// follow from onsets at 3.0 and 6.0 s and ends at 3.02 and 6.02 s: period 3.0, duration 0.02, and
// 0.02 / 3.0 as their ratio. Types 54, 55 and 64 use 2, the number of intervals in a three-spike
// burst: 2 itself, 2 / 3.0 per cycle and 2 / 0.02 = 100 within the burst. Type 59 is the gap 6.0 -
// 3.02 = 2.98.
INSTANTIATE_TEST_SUITE_P(Measures, BurstMeasureTest,
                         ::testing::Values(MeasureCase{50, {3.0}}, MeasureCase{51, {0.02, 0.02}},
                                           MeasureCase{52, {0.02 / 3.0}},
                                           MeasureCase{53, {1.0 / 3.0}}, MeasureCase{54, {2, 2}},
                                           MeasureCase{55, {2.0 / 3.0}}, MeasureCase{59, {2.98}},
                                           MeasureCase{64, {100, 100}}));

using BurstTest = IntervalTest;

// The result is the number of bursts, while X holds two entries per burst, onset then end. The
// scratch array runs parallel to X with zero-based spike indexes, so the lone spike at 0 s is
// index 0 and the first burst covers 1 to 3.
TEST_F(BurstTest, DetectionListsOnsetsAndEndsWithTheirSpikeIndexes) {
  Load({kTwoBursts});
  ASSERT_EQ(FindBursts(ws(), 1), 2);
  const double times[] = {3.0, 3.02, 6.0, 6.02};
  const std::int32_t indexes[] = {1, 3, 4, 6};
  for (int i = 0; i < 4; ++i) {
    EXPECT_DOUBLE_EQ(panel().x[i], times[i]);
    EXPECT_EQ(static_cast<std::int32_t>(ws().scratch[i]), indexes[i]);
  }
}

TEST_F(BurstTest, MinimumNumberOfSpikesRemovesShortBursts) {
  ws().options.min_spikes_in_burst = 4;
  Load({kTwoBursts});
  EXPECT_EQ(FindBursts(ws(), 1), 0);
  // The limit is inclusive, as bursts of exactly three spikes pass, and it is read on each call,
  // so no new Load is needed.
  ws().options.min_spikes_in_burst = 3;
  EXPECT_EQ(FindBursts(ws(), 1), 2);
}

TEST_F(BurstTest, UnfinishedLastBurstIsDropped) {
  // The group at 9.0 s has a long gap before it but none after it. Type 51 gives one value per
  // burst, so the size of Y counts the bursts that were kept.
  Load({{0, 3.0, 3.01, 3.02, 6.0, 6.01, 6.02, 9.0, 9.01, 9.02}});
  panel().graph_type = 51;
  BurstMeasures(ws(), 1, 0, 0);
  EXPECT_EQ(Y().size(), 2u);
}

TEST_F(BurstTest, ThreeValuesAreEnoughToShow) {
  Load({Bursts({10, 20, 30, 40}, 3, 50)});
  panel().graph_type = 50;
  // Cleared beforehand so that the true checked below can only come from BurstMeasures.
  ws().calculation_succeeded = false;
  BurstMeasures(ws(), 1, 0, 0);
  ASSERT_EQ(Y().size(), 3u);
  EXPECT_NEAR(panel().y[2], 10.0, 1e-9);
  EXPECT_DOUBLE_EQ(panel().x[2], 30.0);
  EXPECT_TRUE(ws().calculation_succeeded);
  // The display range of a burst measure runs over value indexes: 2 is the index of the third
  // value, whose time is 30 s.
  EXPECT_EQ(panel().display_last, 2.0);
}

// C0 bursts at 10, 20, 30, 40 s; C1 bursts of four spikes 7.5 s after the
// first three of them.
class TwoChannelBurstTest : public IntervalTest {
 protected:
  void SetUp() override {
    Load({Bursts({10, 20, 30, 40}, 3, 50), Bursts({17.5, 27.5, 37.5}, 4, 50)});
    panel().c1 = 2;
  }
};

struct PhaseCase {
  bool negative_allowed;
  double phase;
};
void PrintTo(const PhaseCase& c, std::ostream* os) {
  test_support::PrintFields(os, "negative_allowed", c.negative_allowed, "phase", c.phase);
}

class RelativePhaseTest : public TwoChannelBurstTest,
                          public ::testing::WithParamInterface<PhaseCase> {};

// The C1 onset 7.5 s into a 10 s cycle has phase 0.75; above one half, a full cycle is taken off
// when negative phases are allowed, giving 0.75 - 1 = -0.25.
TEST_P(RelativePhaseTest, PhasesAboveOneHalfTurnNegativeWhenAllowed) {
  ws().options.allow_negative_phase = GetParam().negative_allowed;
  RelativePhase(ws(), 1);
  // Exact comparison works because the onsets, their differences and 0.75 have exact binary forms.
  ASSERT_EQ(Y(), (std::vector<double>(3, GetParam().phase)));
  EXPECT_EQ(X(), (std::vector<double>{10, 20, 30}));
  EXPECT_TRUE(ws().calculation_succeeded);
  EXPECT_EQ(panel().graph_type, 57);
}

INSTANTIATE_TEST_SUITE_P(Options, RelativePhaseTest,
                         ::testing::Values(PhaseCase{true, -0.25}, PhaseCase{false, 0.75}));

TEST_F(TwoChannelBurstTest, OnsetDelayMeasuresToTheNextOnsetOfTheOtherChannel) {
  OnsetDelay(ws(), 1);
  // The C0 burst at 40 s has no C1 burst after it.
  ASSERT_EQ(X(), (std::vector<double>{10, 20, 30}));
  for (double y : Y()) EXPECT_NEAR(y, 7.5, 1e-9);
  EXPECT_EQ(panel().graph_type, 56);
  EXPECT_TRUE(ws().calculation_succeeded);
}

// The delay runs from the end of the C0 burst, so 17.5 - 10.02 = 7.48, and X takes the C1 onset
// instead of the C0 onset that OnsetDelay uses.
TEST_F(TwoChannelBurstTest, EndToOnsetDelayStandsAtTheOtherChannelsOnset) {
  EndToOnsetDelay(ws(), 1);
  ASSERT_EQ(X(), (std::vector<double>{17.5, 27.5, 37.5}));
  for (double y : Y()) EXPECT_NEAR(y, 7.48, 1e-9);
  EXPECT_EQ(panel().graph_type, 60);
}

TEST_F(TwoChannelBurstTest, SpikeNumberRatioComparesTheBurstSizes) {
  SpikeNumberRatio(ws(), 1);
  EXPECT_EQ(Y(), (std::vector<double>(3, 0.75)));  // 3 spikes against 4
  EXPECT_EQ(panel().graph_type, 61);
}

// The C0 onset at 20 s still gives a value although its partner at 27.5 s lies past t1: the window
// limits the C0 onsets, not the C1 onsets they are paired with.
TEST_F(TwoChannelBurstTest, FewerThanThreeValuesClearTheSuccessFlag) {
  ws().t1 = 25.0;  // C0 onsets at 10 and 20 only
  ws().window_width = 25.0;
  OnsetDelay(ws(), 1);
  EXPECT_EQ(Y().size(), 2u);
  EXPECT_FALSE(ws().calculation_succeeded);
}

TEST_F(TwoChannelBurstTest, MaskingTakesInTheOtherChannelsGrayedSectionsThroughItsBurstPanel) {
  ws().channel(2).section(1) = {15.0, 25.0};
  // The section counts only together with this number, so both are set.
  ws().channel(2).grayed_count = 1;
  OnsetDelay(ws(), 1);
  EXPECT_NEAR(panel().masked_y[1], 7.5, 1e-9);  // C0 has no sections
  // Panel 2 shows C1's burst cycle period: C1's sections now mask panel 1.
  ws().panel(2).graph_type = 50;
  ws().panel(2).plot_type = 1;
  ws().panel(2).c0 = 2;
  // Checks the link that the masking follows: from panel 1, through its second channel, to the
  // panel showing type 50 for that channel.
  ASSERT_EQ(FindBurstPanel(ws(), 50, 1), 2);
  OnsetDelay(ws(), 1);
  // Masking blanks masked_y and leaves the series its length: the C0 onset at 20 s lies inside 15
  // .. 25 s, the one at 10 s does not.
  EXPECT_EQ(panel().masked_y[1], kBlankValue);  // the value at 20 s
  EXPECT_NEAR(panel().masked_y[0], 7.5, 1e-9);
}

// Full spike lists of two-spike bursts, one burst per second; with a
// threshold of 0.5 s every other spike is an onset, the most a train can have.
TEST_F(BurstTest, FullListsOfShortBurstsPairUp) {
  // Spike i of channel c lies at 0.5 c + i / 2 + 0.01 (i mod 2) with integer division, so spike 5
  // is at 2.01 s in C0 and at 2.51 s in C1.
  std::vector<std::vector<double>> trains(2);
  for (int c = 0; c < 2; ++c)
    for (std::size_t i = 0; i < kSpikeCapacity; ++i)
      trains[static_cast<std::size_t>(c)].push_back(0.5 * c + static_cast<double>(i / 2) +
                                                    0.01 * static_cast<double>(i % 2));
  Load(trains);
  // Set after Load, which gives the channels thresholds of its own; 0.5 s separates the 0.01 s
  // steps from the 0.99 s gaps.
  ws().channel(1).burst_threshold = ws().channel(2).burst_threshold = 0.5;
  panel().c1 = 2;
  OnsetDelay(ws(), 1);
  // C0's onsets are its spikes 2, 4, ..., each followed by C1's 0.5 s later.
  const std::int32_t pairs = static_cast<std::int32_t>(kSpikeCapacity / 2) - 1;
  // Half the capacity is the number of bursts; the one at 0 s has no gap before it and so is no
  // onset, which takes one off.
  ASSERT_EQ(panel().y_count, pairs);
  for (std::int32_t i = 0; i < pairs; ++i) ASSERT_NEAR(panel().y[i], 0.5, 1e-6) << i;
  SpikeNumberRatio(ws(), 1);
  ASSERT_EQ(panel().y_count, pairs);
  for (std::int32_t i = 0; i < pairs; ++i) ASSERT_EQ(panel().y[i], 1.0) << i;
}

// Thousands of bursts of random sizes at uneven onsets, so that detection and
// the pairing of the two channels run through their long-list paths (words of
// many spikes, batches, walks side by side) with bursts starting and ending
// anywhere in them. Every value is known from how the trains were built.
TEST_F(BurstTest, LongTrainsOfRandomBurstsGiveTheBuiltMeasures) {
  std::mt19937 rng(5);
  // Any draw will do, because the expected values are computed from the sizes drawn. With at most
  // 9 spikes a burst lasts no longer than 0.08 s, so the C0 burst is over before C1's starts 0.3 s
  // after the onset, and each pair stays within its cycle.
  std::uniform_int_distribution<int> size(2, 9);
  std::vector<double> onsets, t0{0.0}, t1{0.0};  // a lone spike before the first burst
  std::vector<int> n0, n1;
  double onset = 1.0;
  for (int b = 0; b < 4000; ++b) {
    onsets.push_back(onset);
    n0.push_back(size(rng));
    n1.push_back(size(rng));
    for (int k = 0; k < n0.back(); ++k) t0.push_back(onset + 0.01 * k);
    for (int k = 0; k < n1.back(); ++k) t1.push_back(onset + 0.3 + 0.01 * k);
    // Periods step through 1, 1.125, 1.25, 1.375 and 1.5 s. As multiples of 1/8 they add up
    // without rounding, which the exact comparison of the onsets relies on.
    onset += 1.0 + 0.125 * (b % 5);
  }
  // Lone closing spikes one cycle on end the last burst of each train, which would otherwise be
  // dropped as unfinished.
  t0.push_back(onset);
  t1.push_back(onset + 0.3);
  Load({t0, t1});
  ws().channel(1).burst_threshold = ws().channel(2).burst_threshold = 0.1;
  const auto bursts = static_cast<std::size_t>(FindBursts(ws(), 1));
  ASSERT_EQ(bursts, onsets.size());
  for (std::size_t b = 0; b < bursts; ++b) {
    ASSERT_EQ(panel().x[static_cast<std::ptrdiff_t>(2 * b)], onsets[b]) << b;
    // The end is formed by the same expression that built the spike, so even this rounded value
    // can be compared exactly.
    ASSERT_EQ(panel().x[static_cast<std::ptrdiff_t>(2 * b + 1)], onsets[b] + 0.01 * (n0[b] - 1)) << b;
  }
  panel().graph_type = 50;
  BurstMeasures(ws(), 1, 0, 0);
  ASSERT_EQ(panel().y_count, static_cast<std::int32_t>(bursts) - 1);
  for (std::size_t b = 0; b + 1 < bursts; ++b)
    ASSERT_NEAR(panel().y[static_cast<std::ptrdiff_t>(b)], onsets[b + 1] - onsets[b], 1e-9) << b;

  panel().c1 = 2;
  const auto count = static_cast<std::int32_t>(bursts);  // each C0 burst has its C1 burst after it
  OnsetDelay(ws(), 1);
  ASSERT_EQ(panel().y_count, count);
  for (std::int32_t b = 0; b < count; ++b) ASSERT_NEAR(panel().y[b], 0.3, 1e-9) << b;
  SpikeNumberRatio(ws(), 1);
  ASSERT_EQ(panel().y_count, count);
  for (std::int32_t b = 0; b < count; ++b)
    ASSERT_DOUBLE_EQ(panel().y[b], static_cast<double>(n0[static_cast<std::size_t>(b)]) /
                                       n1[static_cast<std::size_t>(b)])
        << b;
  EndToOnsetDelay(ws(), 1);
  ASSERT_EQ(panel().y_count, count);
  for (std::int32_t b = 0; b < count; ++b)
    ASSERT_NEAR(panel().y[b], 0.3 - 0.01 * (n0[static_cast<std::size_t>(b)] - 1), 1e-9) << b;
  ws().options.allow_negative_phase = false;
  RelativePhase(ws(), 1);
  ASSERT_GE(panel().y_count, count - 1);
  for (std::int32_t b = 0; b < panel().y_count; ++b) {
    const auto i = static_cast<std::size_t>(b);
    ASSERT_NEAR(panel().y[b], 0.3 / (onsets[i + 1] - onsets[i]), 1e-9) << b;
  }
}

// The same bursts are measured in seconds and then as fractions of C0's 10 s cycle, where 0.02,
// 7.5 and 7.53 s become 0.002, 0.75 and 0.753. The spreads are 0 because the cycles are alike.
TEST_F(TwoChannelBurstTest, BarPlotKeepsMeansAndSpreadsOfTheBars) {
  Panel& z = ws().panel(5);
  z.graph_type = 67;
  z.c0 = 1;
  z.c1 = 2;
  ws().options.burst_bar_phase = false;
  BurstMeasures(ws(), 5, 0, 0);
  // All bursts but the last: durations 0.02 s, C1 onsets 7.5 s and ends 7.53 s later.
  EXPECT_NEAR(z.burst_bars.duration_mean, 0.02, 1e-9);
  EXPECT_NEAR(z.burst_bars.duration_sd, 0.0, 1e-9);
  EXPECT_NEAR(z.burst_bars.onset_mean, 7.5, 1e-9);
  EXPECT_NEAR(z.burst_bars.end_mean, 7.53, 1e-9);
  EXPECT_EQ(z.c1, 2);
  EXPECT_EQ(z.plot_type, 1);

  // As phases of C0's cycle, over the zoom window's bursts 1..2.
  ws().options.burst_bar_phase = true;
  z.zoom_active = true;
  BurstMeasures(ws(), 5, 1, 2);
  EXPECT_EQ(z.y_count, 2);
  EXPECT_NEAR(z.burst_bars.duration_mean, 0.002, 1e-9);
  EXPECT_NEAR(z.burst_bars.onset_mean, 0.75, 1e-9);
  EXPECT_NEAR(z.burst_bars.end_mean, 0.753, 1e-9);
  EXPECT_NEAR(z.burst_bars.end_sd, 0.0, 1e-9);
}

// Evenly spaced spikes have no gap that stands out, so no burst is found and the duration mean
// falls back to 1 with a spread of 0.
TEST_F(BurstTest, BarPlotWithoutBurstsHasUnitMeans) {
  Load({{0, 1, 2, 3, 4}});
  Panel& z = ws().panel(5);
  z.graph_type = 67;
  BurstMeasures(ws(), 5, 0, 0);
  EXPECT_EQ(z.burst_bars.duration_mean, 1.0);
  EXPECT_EQ(z.burst_bars.duration_sd, 0.0);
}

struct ResponseCase {
  std::int32_t reference_cycles;
  std::vector<double> values;
};
void PrintTo(const ResponseCase& c, std::ostream* os) {
  test_support::PrintFields(os, "reference_cycles", c.reference_cycles, "values", c.values);
}

class PhaseResponseTest : public IntervalTest,
                          public ::testing::WithParamInterface<ResponseCase> {};

TEST_P(PhaseResponseTest, StimulusShortensOrLengthensTheCycleAgainstTheCyclesBefore) {
  // For this graph type the burst_end parameter carries the number of cycles before the stimulus
  // that are averaged as the reference.
  ws().params.burst_end = GetParam().reference_cycles;
  // Cycles of 10, 10, 8 and 10 s; stimuli at 0, 12, 35 and 45 s.
  Load({Bursts({10, 20, 30, 38, 48}, 3, 60), {0, 12, 35, 45, 60}});
  panel().graph_type = 68;
  panel().c1 = 2;
  BurstMeasures(ws(), 1, 0, 0);
  const std::vector<double> y = Y();
  ASSERT_EQ(y.size(), GetParam().values.size());
  for (std::size_t i = 0; i < y.size(); ++i) EXPECT_NEAR(y[i], GetParam().values[i], 1e-9);
  EXPECT_DOUBLE_EQ(panel().x[1], 10.02);  // X keeps the burst list
  EXPECT_EQ(panel().c1, 2);
}

// A value is the stimulated cycle minus the mean of the reference cycles before it, and a stimulus
// with too few cycles before it gives none. With one reference cycle, 35 s gives 8 - 10 = -2 and
// 45 s gives 10 - 8 = 2, while 12 s falls in the first cycle. With two, 45 s gives 10 - 9 = 1.
// With three, only 45 s is left: 10 - 28 / 3.
INSTANTIATE_TEST_SUITE_P(ReferenceCycles, PhaseResponseTest,
                         ::testing::Values(ResponseCase{1, {-2.0, 2.0}},
                                           ResponseCase{2, {-2.0, 1.0}},
                                           ResponseCase{3, {10.0 - 28.0 / 3.0}}));

// Burst peaks of the density 10 s apart; C1's peaks 7.5 s after C0's.
class DensityPeakTest : public IntervalTest {
 protected:
  void SetUp() override {
    Load({Bursts({10, 20, 30, 40}, 3, 50, false), Bursts({17.5, 27.5, 37.5}, 3, 50)});
    panel().kernel = density_kernel::kGauss;
  }
};

TEST_F(DensityPeakTest, CyclePeriodAndFrequencyFromThePeaks) {
  panel().graph_type = 62;
  DensityPeaks(ws(), 1);
  // Four episodes give three periods, of which the count shows two.
  ASSERT_EQ(Y().size(), 2u);
  for (double y : Y()) EXPECT_NEAR(y, 10.0, 1e-9);
  // The burst is centred on 10.01 s, but peaks are read at density samples 0.025 s apart, and 10.0
  // is the nearest.
  EXPECT_NEAR(panel().x[0], 10.0, 1e-9);
  EXPECT_TRUE(ws().calculation_succeeded);
  EXPECT_EQ(panel().graph_type, 62);

  panel().graph_type = 63;
  DensityPeaks(ws(), 1);
  for (double y : Y()) EXPECT_NEAR(y, 0.1, 1e-9);
  EXPECT_EQ(panel().graph_type, 63);
}

struct PeakCase {
  int graph_type;
  bool negative_allowed;
  double value;
};
void PrintTo(const PeakCase& c, std::ostream* os) {
  test_support::PrintFields(os, "graph_type", c.graph_type, "negative_allowed", c.negative_allowed,
                            "value", c.value);
}

class TwoChannelPeakTest : public DensityPeakTest,
                           public ::testing::WithParamInterface<PeakCase> {};

// Type 66 gives the phase, 7.5 / 10 with the same turn to negative values as for burst onsets.
// Type 62 on entry gives the delay and leaves the panel as type 65.
TEST_P(TwoChannelPeakTest, OtherChannelsPeaksFollowByDelayOrPhase) {
  const PeakCase c = GetParam();
  ws().options.allow_negative_phase = c.negative_allowed;
  panel().c1 = 2;
  panel().graph_type = c.graph_type;
  TwoChannelDensityPeaks(ws(), 1);
  ASSERT_EQ(Y().size(), 3u);
  for (double y : Y()) EXPECT_NEAR(y, c.value, 1e-9);
  EXPECT_NEAR(panel().x[2], 30.0, 1e-9);
  EXPECT_TRUE(ws().calculation_succeeded);
  EXPECT_EQ(panel().graph_type, c.graph_type == 66 ? 66 : 65);
}

INSTANTIATE_TEST_SUITE_P(Measures, TwoChannelPeakTest,
                         ::testing::Values(PeakCase{65, true, 7.5}, PeakCase{62, true, 7.5},
                                           PeakCase{66, true, -0.25}, PeakCase{66, false, 0.75}));

TEST_F(DensityPeakTest, TwoChannelPeaksNeedTheOtherChannelsDensity) {
  panel().c1 = 2;
  // Apart from the kernel this is the setup of the delay case, which gives three values with
  // kGauss; here the series stays empty and the flag is cleared.
  panel().kernel = density_kernel::kHanning;
  panel().graph_type = 65;
  TwoChannelDensityPeaks(ws(), 1);
  EXPECT_EQ(panel().y_count, 0);
  EXPECT_FALSE(ws().calculation_succeeded);
}

// A match needs the graph type, plot type 1 and a first channel equal to the asking panel's second
// channel. The highest matching panel wins, and without a match the asking panel's own number
// comes back, so callers get a valid panel either way.
TEST(FindBurstPanel, LastPanelShowingTheGraphForTheOtherChannel) {
  auto ws = std::make_unique<Workspace>();
  ws->panel(1).c1 = 2;
  EXPECT_EQ(FindBurstPanel(*ws, 50, 1), 1);
  for (int q : {3, 6}) {
    ws->panel(q).graph_type = 50;
    ws->panel(q).plot_type = 1;
    ws->panel(q).c0 = 2;
  }
  EXPECT_EQ(FindBurstPanel(*ws, 50, 1), 6);
  ws->panel(6).plot_type = 4;  // drawn as a histogram
  EXPECT_EQ(FindBurstPanel(*ws, 50, 1), 3);
  EXPECT_EQ(FindBurstPanel(*ws, 51, 1), 1);
}

}  // namespace
}  // namespace qv
