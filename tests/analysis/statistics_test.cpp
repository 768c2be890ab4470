// tests/analysis/statistics_test.cpp - statistics of a stretch of the selected panel's series.
#include "analysis/statistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "analysis/spike_train.h"

namespace qv {
namespace {

// Feeds short series with hand-computed results to RangeStatistics and compares them with the rows
// it leaves in the workspace. The fixture selects panel 2 and fills the rows with 99.0, so a row
// that still reads 99.0 was left alone by the call. Each test writes the panel through Series
// first, then calls RangeStatistics with a first and last index, both inclusive, and reads the
// rows through Value.
class StatisticsTest : public ::testing::Test {
 protected:
  StatisticsTest() : ws_(std::make_unique<Workspace>()) {
    ws_->data_loaded = true;
    ws_->selected_panel = 2;
    ws_->statistics.fill(99.0);
  }
  // With masked set, y gets 8.0 everywhere and the real values go only to masked_y, so reading the
  // wrong array gives wrong results.
  void Series(const std::vector<double>& y, bool masked = false) {
    Panel& pn = ws_->panel(2);
    for (std::size_t i = 0; i < y.size(); ++i) {
      pn.y[static_cast<std::ptrdiff_t>(i)] = masked ? 8.0 : y[i];
      pn.masked_y[static_cast<std::ptrdiff_t>(i)] = y[i];
    }
    pn.y_count = static_cast<std::int32_t>(y.size());
    pn.masked = masked;
  }
  double Value(int row) const { return ws_->statistics[static_cast<std::size_t>(row)]; }

  std::unique_ptr<Workspace> ws_;
};

TEST_F(StatisticsTest, FourValues) {
  Series({3, 1, 4, 2});
  RangeStatistics(*ws_, 0, 3);
  EXPECT_EQ(Value(stat::kN), 4.0);
  EXPECT_EQ(Value(stat::kMin), 1.0);
  EXPECT_EQ(Value(stat::kMax), 4.0);
  EXPECT_DOUBLE_EQ(Value(stat::kMean), 2.5);
  EXPECT_DOUBLE_EQ(Value(stat::kMedian), 2.5);
  // The deviations are 0.5, -1.5, 1.5 and -0.5; their squares sum to 5, divided by n - 1 = 3.
  EXPECT_DOUBLE_EQ(Value(stat::kSd), std::sqrt(5.0 / 3));
  EXPECT_DOUBLE_EQ(Value(stat::kSe), std::sqrt(5.0 / 3) / 2);
  EXPECT_EQ(Value(stat::kSkewness), 0.0);
  // The fourth-moment ratio without subtracting 3: 4 * 10.25 / 5^2 = 1.64.
  EXPECT_DOUBLE_EQ(Value(stat::kKurtosis), 1.64);
  EXPECT_EQ(Value(stat::kEntropy), -1.0);
  EXPECT_EQ(Value(stat::kArea), 0.0);
  EXPECT_EQ(ws_->statistics_first, 0);
  EXPECT_EQ(ws_->statistics_last, 3);
}

TEST_F(StatisticsTest, SkewedValuesAndOddMedian) {
  Series({0, 5, 1, 0, 0, 9, 0});
  RangeStatistics(*ws_, 1, 5);  // 5, 1, 0, 0, 9: mean 3, d = 2, -2, -3, -3, 6
  EXPECT_EQ(Value(stat::kN), 5.0);
  EXPECT_DOUBLE_EQ(Value(stat::kMedian), 1.0);
  EXPECT_DOUBLE_EQ(Value(stat::kSd), std::sqrt(62.0 / 4));
  // The cubes sum to 8 - 8 - 27 - 27 + 216 = 162.
  EXPECT_DOUBLE_EQ(Value(stat::kSkewness), std::sqrt(5.0) * 162.0 / std::pow(62.0, 1.5));
  EXPECT_DOUBLE_EQ(Value(stat::kKurtosis), 5.0 * 1490.0 / (62.0 * 62.0));
  EXPECT_EQ(ws_->statistics_first, 1);
}

TEST_F(StatisticsTest, TooShortRangesOnlyClearN) {
  Series({1, 2, 3, 4});
  // Three points, one fewer than the range FourValues accepts.
  RangeStatistics(*ws_, 0, 2);
  EXPECT_EQ(Value(stat::kN), 0.0);
  EXPECT_EQ(Value(stat::kMean), 99.0);
  EXPECT_EQ(Value(stat::kEntropy), 99.0);
  ws_->data_loaded = false;
  ws_->statistics.fill(99.0);
  // This range is long enough, so only the cleared data_loaded stops it.
  RangeStatistics(*ws_, 0, 3);
  EXPECT_EQ(Value(stat::kN), 0.0);
  EXPECT_EQ(Value(stat::kMean), 99.0);
}

TEST_F(StatisticsTest, GrayedPointsAreLeftOut) {
  Series({1, kBlankValue, 2, kBlankValue, 6}, true);
  RangeStatistics(*ws_, 0, 4);
  EXPECT_EQ(Value(stat::kN), 3.0);
  EXPECT_EQ(Value(stat::kMin), 1.0);
  EXPECT_EQ(Value(stat::kMax), 6.0);
  EXPECT_DOUBLE_EQ(Value(stat::kMean), 3.0);
  EXPECT_DOUBLE_EQ(Value(stat::kMedian), 2.0);
  EXPECT_DOUBLE_EQ(Value(stat::kSd), std::sqrt(14.0 / 2));
}

TEST_F(StatisticsTest, FewerThanThreeValidPointsHaveNoMoments) {
  Series({1, kBlankValue, kBlankValue, kBlankValue, 6}, true);
  RangeStatistics(*ws_, 0, 4);
  EXPECT_EQ(Value(stat::kN), 2.0);
  // Unlike a range that is too short, this one overwrites the moments with 0.
  EXPECT_EQ(Value(stat::kMean), 0.0);
  EXPECT_EQ(Value(stat::kSd), 0.0);
  EXPECT_EQ(Value(stat::kEntropy), -1.0);
  Series({kBlankValue, kBlankValue, kBlankValue, kBlankValue}, true);
  RangeStatistics(*ws_, 0, 3);
  EXPECT_EQ(Value(stat::kN), 0.0);
  // Without a valid point min lies above max, so N has to be checked before using them.
  EXPECT_EQ(Value(stat::kMin), 1.0e10);
  EXPECT_EQ(Value(stat::kMax), -1.0e10);
}

TEST_F(StatisticsTest, ConstantValuesHaveNoShape) {
  Series({2, 2, 2, 2});
  RangeStatistics(*ws_, 0, 3);
  // The squared deviations sum to 0, which the shape ratios would divide by.
  EXPECT_EQ(Value(stat::kSd), 0.0);
  EXPECT_EQ(Value(stat::kSkewness), 0.0);
  EXPECT_EQ(Value(stat::kKurtosis), 0.0);
}

TEST_F(StatisticsTest, MedianOnlyUpToItsLimit) {
  for (const std::int32_t n : {kMedianLimit, kMedianLimit + 1}) {
    std::vector<double> y;
    // 7919 is prime, so unless n is a multiple of it this yields 0 .. n - 1 once each, out of
    // order, with median (n - 1) / 2.
    for (std::int32_t i = 0; i < n; ++i) y.push_back(static_cast<double>((i * 7919) % n));
    Series(y);
    RangeStatistics(*ws_, 0, n - 1);
    EXPECT_EQ(Value(stat::kN), n);
    EXPECT_DOUBLE_EQ(Value(stat::kMedian), n == kMedianLimit ? (n - 1) / 2.0 : 0.0);
  }
}

}  // namespace
}  // namespace qv
