// tests/analysis/burst_averages_test.cpp - mean interval, frequency and density course of bursts.
#include "analysis/burst_averages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "support/case_printing.h"

namespace qv {
namespace {

// Checks the burst averages on small series whose results can be worked out by hand. Each test
// loads panel 1 through Source, calls an average for panel 5 over a window of sample indexes, and
// reads the result from panel 5's Y series and, for the density, from the workspace statistics.
// Means come first in Y and the spreads follow directly after them, while y_count covers the means
// alone. Where fewer than two complete bursts lie in the window the call returns false and the
// series stays as it was, which the tests see by the mark from MarkZoomedPanel.
class BurstAverageTest : public ::testing::Test {
 protected:
  BurstAverageTest() : ws_(std::make_unique<Workspace>()) {
    ws_->channel(1).burst_threshold = 1.0;
    ws_->panel(5).c0 = 1;
  }

  // Puts the values into the Y series of panel 1, the source of panel 5.
  void Source(const std::vector<double>& values) {
    Panel& src = ws_->panel(1);
    for (std::size_t i = 0; i < values.size(); ++i) src.y[static_cast<std::int32_t>(i)] = values[i];
    src.y_count = static_cast<std::int32_t>(values.size());
  }
  // Marks panel 5's series, so that a kept series can be told apart.
  void MarkZoomedPanel() {
    // The sources hold no negative values, so an average could not produce -1 by itself.
    ws_->panel(5).y[0] = -1.0;
    ws_->panel(5).y_count = 1;
  }
  std::vector<double> Y(std::int32_t count) const {
    std::vector<double> v;
    for (std::int32_t i = 0; i < count; ++i) v.push_back(ws_->panel(5).y[i]);
    return v;
  }
  Workspace& ws() { return *ws_; }

 private:
  std::unique_ptr<Workspace> ws_;
};

void ExpectNear(const std::vector<double>& actual, const std::vector<double>& expected) {
  // The assertion leaves only this helper, not the calling test, but it keeps the loop from
  // reading past the shorter vector.
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-12) << i;
}

// One window of panel 1 values with the mean and spread expected at each position within a burst;
// frequency selects which of the two averages is called.
struct AverageCase {
  bool frequency;
  std::vector<double> window;
  std::vector<double> means, spreads;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// AverageCase.
void PrintTo(const AverageCase& c, std::ostream* os) {
  test_support::PrintFields(os, "frequency", c.frequency, "window", c.window, "means", c.means,
                            "spreads", c.spreads);
}

// WithParamInterface adds only the parameter; TestWithParam would bring in a second Test base
// beside the one from BurstAverageTest.
class SequenceAverageTest : public BurstAverageTest,
                            public ::testing::WithParamInterface<AverageCase> {};

TEST_P(SequenceAverageTest, PositionMeansDivideByAllBursts) {
  const AverageCase c = GetParam();
  Source(c.window);
  const std::int32_t last = static_cast<std::int32_t>(c.window.size()) - 1;
  ASSERT_TRUE(c.frequency ? FrequencyBurstAverage(ws(), 5, 0, last)
                          : IntervalBurstAverage(ws(), 5, 0, last));
  const Panel& z = ws().panel(5);
  // The longest burst has three positions, so three means are counted although six values are
  // written.
  ASSERT_EQ(z.y_count, 3);
  ExpectNear(Y(3), c.means);
  std::vector<double> spreads;
  // Spreads divide by N - 1 and a burst that does not reach a position adds no term: in the first
  // case the third one is sqrt((0.01 - 0.005)^2 / 1) = 0.005.
  for (std::int32_t i = 3; i < 6; ++i) spreads.push_back(z.y[i]);
  ExpectNear(spreads, c.spreads);
  EXPECT_EQ(z.display_last, 3.0);
}

// Two bursts (2.0, 0.01, 0.01) and (3.0, 0.02) with B = 1: the third position
// is reached by one burst only and still divided by 2.
INSTANTIATE_TEST_SUITE_P(Sequences, SequenceAverageTest,
                         ::testing::Values(AverageCase{false,
                                                       {2.0, 0.01, 0.01, 3.0, 0.02, 2.5},
                                                       {2.5, 0.015, 0.005},
                                                       {std::sqrt(0.5), std::sqrt(0.00005), 0.005}},
                                           AverageCase{
                                               true,
                                               {0.5, 100, 100, 0.25, 50, 0.4},
                                               {0.375, 75, 50},
                                               {std::sqrt(0.03125), std::sqrt(1250.0), 50}}));

TEST_F(BurstAverageTest, BurstStillRunningAtTheWindowEndDoesNotCount) {
  Source({2.0, 0.01, 0.01, 3.0, 0.02});
  MarkZoomedPanel();
  // Index 4 is the 0.02 of the second burst. No interval above the threshold of 1 follows it in
  // the window, so only the first burst is complete, and one burst gives no average.
  EXPECT_FALSE(IntervalBurstAverage(ws(), 5, 0, 4));
  EXPECT_EQ(Y(1), std::vector<double>{-1.0});
  // The closing interval beyond the window does not help either.
  Source({2.0, 0.01, 0.01, 3.0, 0.02, 2.5});
  EXPECT_FALSE(IntervalBurstAverage(ws(), 5, 0, 4));
}

// Two episodes of constant height 10 over 50 and 30 samples.
std::vector<double> TwoEpisodes() {
  // Silence surrounds both episodes: they take samples 5 to 54 and 62 to 91 of 95.
  std::vector<double> d(5, 0.0);
  d.insert(d.end(), 50, 10.0);
  d.insert(d.end(), 7, 0.0);
  d.insert(d.end(), 30, 10.0);
  d.insert(d.end(), 3, 0.0);
  return d;
}

TEST_F(BurstAverageTest, DensityAverageDescribesTheEpisodeShape) {
  const std::vector<double> d = TwoEpisodes();
  Source(d);
  ASSERT_TRUE(DensityBurstAverage(ws(), 5, 0, static_cast<std::int32_t>(d.size()) - 1));
  const double dt = ws().params.sample_step;
  const StatisticsValues& s = ws().statistics;
  // The first sample is the peak; its area is the trapezoid from the silence.
  const double a1 = 10.0 * dt / 2.0;
  // After the first sample each further one adds a full 10 * dt, which gives 495 * dt for the long
  // episode and 295 * dt for the short one.
  const double long_area = a1 + 49 * 10.0 * dt, short_area = a1 + 29 * 10.0 * dt;
  // The shape is the area after the peak less the area before it, over the whole area: (490 - 5) /
  // 495 for the long episode.
  const double long_shape = (long_area - 2 * a1) / long_area;
  const double short_shape = (short_area - 2 * a1) / short_area;
  // The count comes first, then pairs of mean and spread for the time to the peak, the time from
  // it, the two areas and the shape. The times from the peak are 49 and 29 steps, so their mean is
  // 39 and their spread sqrt(10^2 + 10^2) = sqrt(200) steps.
  const double expected[] = {2,
                             dt,
                             0.0,
                             39 * dt,
                             std::sqrt(200.0) * dt,
                             a1,
                             0.0,
                             (long_area + short_area) / 2 - a1,
                             std::sqrt(2.0) * 100 * dt,
                             (long_shape + short_shape) / 2,
                             std::abs(long_shape - short_shape) / std::sqrt(2.0)};
  for (int i = 0; i < 11; ++i) EXPECT_NEAR(s[static_cast<std::size_t>(i)], expected[i], 1e-9) << i;
  // The step cancels out, leaving 485 / 495, about 0.98.
  EXPECT_GT(long_shape, 0.97);

  const Panel& z = ws().panel(5);
  ASSERT_EQ(z.y_count, 50);
  EXPECT_DOUBLE_EQ(z.y[0], 10.0);
  EXPECT_DOUBLE_EQ(z.y[40], 5.0);  // only the long episode reaches it
  // The spreads start at index 50, right after the 50 means; both episodes have height 10 at their
  // first sample, so the first spread is zero.
  EXPECT_DOUBLE_EQ(z.y[50], 0.0);
  EXPECT_NEAR(z.y[50 + 40], 5.0, 1e-12);  // 10 against its mean 5, over N - 1
  EXPECT_DOUBLE_EQ(z.display_last, 50 * dt);
}

TEST_F(BurstAverageTest, SingleEpisodeKeepsTheSeriesButCountsIt) {
  std::vector<double> d = TwoEpisodes();
  // Samples 62 to 69 of the second episode remain, with no silence after them to close it.
  d.resize(70);  // the second episode runs past the window end
  Source(d);
  MarkZoomedPanel();
  EXPECT_FALSE(DensityBurstAverage(ws(), 5, 0, 69));
  // The count is written even though the call fails, so statistics can change while the series
  // does not.
  EXPECT_EQ(ws().statistics[stat::kN], 1.0);
  EXPECT_EQ(Y(1), std::vector<double>{-1.0});
}

TEST_F(BurstAverageTest, LongEpisodesAreCutAt2048Samples) {
  // The leading zero gives the first episode a silence to rise from, as the zero after each
  // episode does for the next.
  std::vector<double> d(1, 0.0);
  for (int e = 0; e < 2; ++e) {
    d.insert(d.end(), 3000, 1.0);
    d.push_back(0.0);
  }
  Source(d);
  ASSERT_TRUE(DensityBurstAverage(ws(), 5, 0, static_cast<std::int32_t>(d.size()) - 1));
  EXPECT_EQ(ws().panel(5).y_count, 2048);
  // The peak is the first sample and the last one kept is number 2047 counted from zero, so the
  // time from the peak is cut as well, not just the series.
  EXPECT_NEAR(ws().statistics[3], 2047 * ws().params.sample_step, 1e-9);  // time from peak
}

}  // namespace
}  // namespace qv
