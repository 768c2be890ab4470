// tests/analysis/intervals_test.cpp - the interval sequences of one and two spike trains.
#include "analysis/intervals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "interval_fixture.h"
#include "model/code_tables.h"
#include "model/errors.h"
#include "support/case_printing.h"

namespace qv {
namespace {

using test_support::PrintTo;

using testing::ExpectSeries;
using testing::IntervalTest;

// 0, 1, 3, 6 and the closing spike 10: intervals 1, 2, 3 (and 4, never counted).
const std::vector<double> kTrain = {0, 1, 3, 6, 10};

// One row of the sequence table: the routine runs on kTrain with the given interval order, and the
// remaining fields hold what it must leave in the panel.
struct SequenceCase {
  // Becomes the suffix of the test's name, so it must be unique in the table and made of letters,
  // digits or underscores.
  std::string name;
  std::function<void(Workspace&, int)> routine;
  int interval_order;
  std::vector<double> y;
  std::vector<double> x;  // the first x_count values
  int graph_type;
  int plot_type;  // 0: not set by the routine
};

class SequenceTest : public IntervalTest, public ::testing::WithParamInterface<SequenceCase> {};

TEST_P(SequenceTest, ComputesTheWorkedExample) {
  const SequenceCase& c = GetParam();
  Load({kTrain});
  ws().params.interval_order = static_cast<std::uint8_t>(c.interval_order);
  // Both fields start from values the routine has to deal with: c1 = 2 must come back as 1, and
  // plot_type = 0 stays 0 in rows whose routine does not set it.
  panel().c1 = 2;
  panel().plot_type = 0;
  c.routine(ws(), 1);
  ExpectSeries(Y(), c.y);
  ExpectSeries(X(), c.x);
  EXPECT_EQ(panel().graph_type, c.graph_type);
  EXPECT_EQ(panel().plot_type, c.plot_type);
  EXPECT_EQ(panel().c1, 1) << "single-channel measures analyse C0 only";
  EXPECT_EQ(panel().computed_second, 1);
}

// Worked from intervals 1, 2, 3. Order 2 spans two gaps: 3 - 0 = 3 and 6 - 1 = 5. Ratios are next
// over current, 2 / 1 and 3 / 2. Steepness is difference over sum, (2 - 1) / (2 + 1) and (3 - 2) /
// (3 + 2). Both phase plots put the change on X, but the interval plot pairs it with the later
// interval (2, 3) and the frequency plot with the earlier frequency (1, 0.5).
INSTANTIATE_TEST_SUITE_P(
    Sequences, SequenceTest,
    ::testing::Values(
        SequenceCase{"Isi", IsiSequence, 1, {1, 2, 3}, {0, 1, 3}, gt::kIsi, 0},
        SequenceCase{"IsiOrder2", IsiSequence, 2, {3, 5}, {0, 1}, gt::kIsi, 0},
        SequenceCase{"Deviation", IsiDeviation, 1, {1, 1}, {0, 1}, gt::kIsiDeviation, 0},
        SequenceCase{"InstFrequency",
                     InstantaneousFrequency,
                     1,
                     {1, 0.5, 1.0 / 3},
                     {0, 1, 3},
                     gt::kIsiInst,
                     0},
        SequenceCase{"InstFrequencyDeviation",
                     InstantaneousFrequencyDeviation,
                     1,
                     {0.5 - 1, 1.0 / 3 - 0.5},
                     {0, 1},
                     gt::kIsiInstDeviation,
                     0},
        // The ratio keeps the X count of the intervals.
        SequenceCase{"Ratio", IsiRatio, 1, {2.0, 1.5}, {0, 1, 3}, gt::kIsiRatio, 0},
        SequenceCase{"Steepness", IsiSteepness, 1, {1.0 / 3, 0.2}, {0, 1, 3}, gt::kIsiSteepness, 0},
        SequenceCase{"PhasePlot", IsiPhasePlot, 1, {2, 3}, {1, 1}, gt::kIsiPhase, pt::kPhasePlot},
        SequenceCase{"InstPhasePlot",
                     InstantaneousFrequencyPhasePlot,
                     1,
                     {1, 0.5},
                     {0.5 - 1, 1.0 / 3 - 0.5},
                     gt::kIsiInstPhase,
                     pt::kPhasePlot}),
    [](const auto& info) { return info.param.name; });

TEST_F(IntervalTest, IsiRangesAndLimits) {
  Load({kTrain});
  IsiSequence(ws(), 1);
  EXPECT_EQ(panel().y_min, 0.0);
  EXPECT_EQ(panel().y_max, 3.0);
  EXPECT_EQ(panel().display_first, 0.0);
  EXPECT_EQ(panel().display_last, 3.0);
  EXPECT_TRUE(panel().masked);

  // With this option the Y range no longer follows the data (0 to 3) but runs from the histogram
  // minimum to minimum plus width: 0.5 to 0.5 + 2.0 = 2.5.
  ws().options.isi_max_to_ihwd = true;
  ws().params.isi_histogram_min = 0.5;
  ws().params.isi_histogram_width = 2.0;
  IsiSequence(ws(), 1);
  EXPECT_EQ(panel().y_min, 0.5);
  EXPECT_EQ(panel().y_max, 2.5);
}

TEST_F(IntervalTest, DeviationRangeLeavesZeroOutUnlessFixedToIhwd) {
  // The intervals are 1, 2, 1, 4; the last one, 12, ends at the closing spike and takes no part,
  // otherwise a deviation of 8 would follow.
  Load({{0, 1, 3, 4, 8, 20}});  // deviations 1, -1, 3
  IsiDeviation(ws(), 1);
  ExpectSeries(Y(), {1, -1, 3});
  EXPECT_EQ(panel().y_min, -1.0);
  EXPECT_EQ(panel().y_max, 3.0);
  EXPECT_EQ(panel().display_last, 5.0);

  Load({{0, 1, 2, 3, 10}});  // deviations 0, 0: the maximum 0 becomes 1
  IsiDeviation(ws(), 1);
  EXPECT_EQ(panel().y_min, 0.0);
  EXPECT_EQ(panel().y_max, 1.0);

  // The same all-zero deviations now get a range symmetric about zero, because deviations can have
  // either sign.
  ws().options.isi_max_to_ihwd = true;
  IsiDeviation(ws(), 1);
  EXPECT_EQ(panel().y_min, -0.1);
  EXPECT_EQ(panel().y_max, 0.1);
}

// In a phase plot X holds changes, not spike times, so the display limits come from the smallest
// and largest X, here -1 and 3, and no masked copy is reported.
TEST_F(IntervalTest, PhasePlotLimitsFollowTheXRange) {
  Load({{0, 1, 3, 4, 8, 20}});  // intervals 1, 2, 1, 4: X = 1, -1, 3
  IsiPhasePlot(ws(), 1);
  ExpectSeries(X(), {1, -1, 3});
  EXPECT_EQ(panel().x_min, -1.0);
  EXPECT_EQ(panel().display_first, -1.0);
  EXPECT_EQ(panel().display_last, 3.0);
  EXPECT_FALSE(panel().masked);
}

TEST_F(IntervalTest, TimeWindowRestrictsTheRange) {
  Load({{0, 1, 3, 6, 10, 15, 21}});
  ws().t0 = 1.0;
  ws().t1 = 12.0;  // spikes 1 .. 10, indexes 1 .. 4
  // The width is stored apart from the two ends, so the test sets it to match them: 12 - 1 = 11.
  // Of the spikes 1, 3, 6, 10 inside the window, 10 is the closing one, which leaves intervals 2
  // and 3.
  ws().window_width = 11.0;
  IsiSequence(ws(), 1);
  ExpectSeries(Y(), {2, 3});
  ExpectSeries(X(), {1, 3});
  EXPECT_EQ(panel().display_first, 1.0);
  EXPECT_EQ(panel().display_last, 3.0);
}

// A train too short to give any counted interval.
struct ShortCase {
  std::vector<double> train;
};
// GoogleTest finds this overload through the namespace of ShortCase, so it must stay beside the
// type; it makes a failing case print its train.
void PrintTo(const ShortCase& c, std::ostream* os) {
  test_support::PrintFields(os, "train", c.train);
}

class ShortRangeTest : public IntervalTest, public ::testing::WithParamInterface<ShortCase> {};

TEST_P(ShortRangeTest, GiveEmptySequences) {
  Load({GetParam().train, {0.5, 9}});
  for (auto routine :
       {IsiSequence, IsiDeviation, InstantaneousFrequency, InstantaneousFrequencyDeviation,
        IsiRatio, IsiSteepness, IsiPhasePlot, InstantaneousFrequencyPhasePlot}) {
    // A stale count is planted before each call, so the zero has to be written by the routine
    // itself and cannot be left from the one before.
    panel().y_count = 7;
    routine(ws(), 1);
    EXPECT_EQ(panel().y_count, 0);
  }
}

// Trains of zero, one and two spikes. With two, the only interval ends at the closing spike and is
// not counted. The inner braces list spike times, so {4} is one spike at time 4, not four spikes.
INSTANTIATE_TEST_SUITE_P(Trains, ShortRangeTest,
                         ::testing::Values(ShortCase{{}}, ShortCase{{4}}, ShortCase{{1, 4}}));

// A deviation needs two counted intervals, and the closing one does not count: 0, 1, 3 leaves only
// the interval 1, while 0, 1, 3, 6 leaves 1 and 2, whose difference is 1.
TEST_F(IntervalTest, DeviationNeedsFourSpikes) {
  Load({{0, 1, 3}});
  IsiDeviation(ws(), 1);
  EXPECT_EQ(panel().y_count, 0);
  Load({{0, 1, 3, 6}});
  IsiDeviation(ws(), 1);
  ExpectSeries(Y(), {1});
}

TEST_F(IntervalTest, GrayedSectionsAreBlankedInTheMaskedCopy) {
  Load({kTrain});
  Channel& ch = ws().channel(1);
  // Sections are numbered from 1. This one covers the spike at 1, where the second interval
  // starts, so only that entry is blanked in masked_y, while Y keeps all three values.
  ch.section(1) = {0.5, 1.5};
  ch.grayed_count = 1;
  IsiSequence(ws(), 1);
  ExpectSeries(Y(), {1, 2, 3});
  EXPECT_EQ(panel().masked_y[0], 1.0);
  EXPECT_EQ(panel().masked_y[1], kBlankValue);
  EXPECT_EQ(panel().masked_y[2], 3.0);
}

TEST_F(IntervalTest, DuplicateSpikeTimesRefuseReciprocalsAndKeepTheSeries) {
  Load({{0, 1, 1, 3, 6, 10}});
  IsiSequence(ws(), 1);
  ExpectSeries(Y(), {1, 0, 2, 3});
  IsiRatio(ws(), 1);
  ExpectSeries(Y(), {0, 0, 1.5});  // 0 / 1, then the guarded division by 0
  // The ratio series is kept as the reference: a refused routine must throw before it touches Y or
  // graph_type, so both still show the ratio after each of the three calls.
  const std::vector<double> before = Y();
  for (auto routine :
       {InstantaneousFrequency, InstantaneousFrequencyDeviation, InstantaneousFrequencyPhasePlot}) {
    EXPECT_THROW(routine(ws(), 1), ComputationError);
    EXPECT_EQ(panel().graph_type, gt::kIsiRatio);
    EXPECT_EQ(Y(), before);
  }
  // One zero interval has a nonzero neighbour: the steepness is defined.
  IsiSteepness(ws(), 1);
  // Difference over sum for 1, 0, 2, 3: (0 - 1) / 1 = -1, (2 - 0) / 2 = 1 and (3 - 2) / 5 = 0.2.
  ExpectSeries(Y(), {-1, 1, 0.2});
  // Two zero intervals in a row make the sum in the steepness 0, so there is no value to give and
  // the routine throws.
  Load({{0, 1, 1, 1, 3}});
  EXPECT_THROW(IsiSteepness(ws(), 1), ComputationError);
}

TEST_F(IntervalTest, MsiTakesTheNextSpikeOfTheSecondChannel) {
  Load({{0, 1, 2}, {0.5, 2.4}});
  panel().c1 = 2;
  MsiSequence(ws(), 1);
  // The spike at 1 gives no interval, because the spike at 2 comes before the next one of the
  // second channel at 2.4. Only 0 to 0.5 and 2 to 2.4 remain, and X holds their starting spikes.
  ExpectSeries(Y(), {0.5, 2.4 - 2});
  ExpectSeries(X(), {0, 2});
  EXPECT_EQ(panel().graph_type, gt::kMsi);
  EXPECT_EQ(panel().c1, 2);
  EXPECT_EQ(panel().display_first, 0.0);
  EXPECT_EQ(panel().display_last, 1.0);

  // The optional last argument is the graph type recorded in the panel.
  MsiSequence(ws(), 1, gt::kMsiCumulative);
  EXPECT_EQ(panel().graph_type, gt::kMsiCumulative);
}

TEST_F(IntervalTest, MsiEndsWhenTheSecondChannelRunsOut) {
  Load({{0, 1, 2, 3}, {0.5, 1.5}});
  panel().c1 = 2;
  MsiSequence(ws(), 1);
  // Spikes 2 and 3 have no later partner in the second channel, so the series stops after 0 to 0.5
  // and 1 to 1.5.
  ExpectSeries(Y(), {0.5, 0.5});
  // Here the whole second channel lies before the first, so no interval exists and the count must
  // be 0.
  Load({{5, 6}, {1, 2}});
  panel().c1 = 2;
  MsiSequence(ws(), 1);
  EXPECT_EQ(panel().y_count, 0);
}

// A lead-in spike, three bursts of four spikes 1/8 s apart, the closing spike.
const std::vector<double> kBursts = {0,     16,     16.125, 16.25,  16.375, 32,     32.125,
                                     32.25, 32.375, 48,     48.125, 48.25,  48.375, 64};

struct BurstCase {
  std::string name;
  // Positions count from 0: 1 is the second spike of a burst. Spikes from burst_position to
  // burst_end inclusive are picked, and intervals are formed between the picked ones.
  int burst_position, burst_end;
  std::vector<double> train;
  std::vector<double> y, x;
};

class BurstPositionTest : public IntervalTest, public ::testing::WithParamInterface<BurstCase> {};

TEST_P(BurstPositionTest, PicksSpikesByPositionInTheBurst) {
  const BurstCase& c = GetParam();
  Load({c.train});
  ws().params.burst_position = c.burst_position;
  ws().params.burst_end = c.burst_end;
  IsiSequence(ws(), 1);
  ExpectSeries(Y(), c.y);
  ExpectSeries(X(), c.x);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, BurstPositionTest,
    ::testing::Values(BurstCase{"SecondSpikes", 1, 1, kBursts, {16, 16}, {16.125, 32.125}},
                      BurstCase{"SecondSpikesAndTheirIntervals",
                                1,
                                2,
                                kBursts,
                                {0.125, 15.875, 0.125, 15.875, 0.125},
                                {16.125, 16.25, 32.125, 32.25, 48.125}},
                      BurstCase{"ThirdSpikes", 2, 2, kBursts, {16, 16}, {16.25, 32.25}},
                      // Bursts of exactly BPos + 1 spikes are skipped; the count stays 2.
                      BurstCase{"TooShortBursts", 3, 3, kBursts, {0, 0}, {0, 0}}),
    [](const auto& info) { return info.param.name; });

TEST_F(IntervalTest, CoefficientOfVariationOfSortedGroups) {
  ws().params.isi_sample_size = 4;
  // Intervals (unsorted) 0.04, 0.01, 0.02, 0.01, 0.04, 0.01, 0.02, 0.01, 0.06.
  Load({{0, 0.04, 0.05, 0.07, 0.08, 0.12, 0.13, 0.15, 0.16, 0.22, 0.3}});
  IsiCoefficientOfVariation(ws(), 1, 0, 8);
  // Sorted: 0.01 x 4 | 0.02, 0.02, 0.04, 0.04 | 0.06 (incomplete): two pairs.
  ASSERT_EQ(panel().y_count, 2);
  // y holds pairs laid end to end: the mean of a group, then its coefficient of variation. Four
  // equal values of 0.01 give a coefficient of 0.
  EXPECT_NEAR(panel().y[0], 0.01, 1e-12);
  EXPECT_NEAR(panel().y[1], 0.0, 1e-9);
  EXPECT_NEAR(panel().y[2], 0.03, 1e-12);
  // Two values lie 0.01 below the mean 0.03 and two lie 0.01 above, so the squares add up to 4e-4;
  // dividing by 4 - 1 makes it the sample standard deviation.
  const double cv = std::sqrt(4e-4 / 3) / 0.03;
  EXPECT_NEAR(panel().y[3], cv, 1e-9);
  EXPECT_EQ(panel().y[4], 0.0);
  EXPECT_EQ(panel().y[5], 0.0);
  EXPECT_EQ(panel().graph_type, gt::kIsiCv);
  EXPECT_EQ(panel().plot_type, pt::kYX);
  EXPECT_EQ(panel().y_min, 0.0);
  EXPECT_NEAR(panel().y_max, cv, 1e-9);
  EXPECT_EQ(panel().display_first, 0.0);
  EXPECT_EQ(panel().display_last, 0.1);

  // A group reaching IHMn + IHWd gives (0, 0).
  ws().params.isi_histogram_width = 0.04;
  IsiCoefficientOfVariation(ws(), 1, 0, 8);
  // The first group stays below the limit and keeps its mean, while the second contains 0.04 and
  // is zeroed, so the largest coefficient falls to about 0 too.
  EXPECT_NEAR(panel().y[0], 0.01, 1e-12);
  EXPECT_EQ(panel().y[2], 0.0);
  EXPECT_EQ(panel().y[3], 0.0);
  EXPECT_NEAR(panel().y_max, 0.0, 1e-9);
}

TEST_F(IntervalTest, CoefficientOfVariationCountsGroups) {
  ws().params.isi_sample_size = 4;
  std::vector<double> train;
  // The i % 3 term makes the intervals uneven, 0.011, 0.011, 0.008 and so on. Fifteen spikes give
  // 14 intervals, enough for the index range 0 to 12.
  for (int i = 0; i <= 14; ++i) train.push_back(0.01 * i + 0.001 * (i % 3));
  Load({train});
  IsiCoefficientOfVariation(ws(), 1, 0, 12);  // 13 values: 3 groups
  EXPECT_EQ(panel().y_count, 3);
  IsiCoefficientOfVariation(ws(), 1, 0, 4);  // one group and the incomplete one after it
  EXPECT_EQ(panel().y_count, 2);
  IsiCoefficientOfVariation(ws(), 1, 0, 2);  // only an incomplete group
  EXPECT_EQ(panel().y_count, 0);
}

}  // namespace
}  // namespace qv
