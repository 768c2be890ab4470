// tests/analysis/moving_moments_test.cpp - moments of intervals and deviations in moving windows.
#include "analysis/moving_moments.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "interval_fixture.h"
#include "model/code_tables.h"
#include "model/errors.h"
#include "support/case_printing.h"

namespace qv {
namespace {

using testing::ExpectSeries;
using testing::IntervalTest;

// Spike times whose successive intervals are `intervals`, starting at 0.
std::vector<double> FromIntervals(const std::vector<double>& intervals) {
  // The leading 0 makes n intervals into n + 1 spike times: {1, 1, 2} gives 0, 1, 2, 4.
  std::vector<double> t = {0};
  for (const double i : intervals) t.push_back(t.back() + i);
  return t;
}

// One train, given by its intervals, and the moment expected from each full window. An empty y
// stands for a train too short for one window.
struct MomentCase {
  int graph_type;
  std::vector<double> intervals;
  std::vector<double> y;
};
void PrintTo(const MomentCase& c, std::ostream* os) {
  test_support::PrintFields(os, "graph_type", c.graph_type, "intervals", c.intervals, "y", c.y);
}

class MovingMomentTest : public IntervalTest, public ::testing::WithParamInterface<MomentCase> {};

TEST_P(MovingMomentTest, OneValuePerHalfOverlappingWindow) {
  const MomentCase& c = GetParam();
  // Four intervals per window and half overlap put the window starts two intervals apart, so six
  // intervals give two windows.
  ws().params.isi_sample_size = 4;
  Load({FromIntervals(c.intervals)});
  // Set to a second channel so that the check for 1 below shows that the call resets it.
  panel().c1 = 2;
  MovingMoments(ws(), 1, c.graph_type);
  // Stops the test on a wrong count, before the loop compares values that were not computed.
  ASSERT_EQ(panel().y_count, static_cast<std::int32_t>(c.y.size()));
  for (std::size_t i = 0; i < c.y.size(); ++i)
    EXPECT_NEAR(panel().y[static_cast<std::ptrdiff_t>(i)], c.y[i], 1e-12);
  EXPECT_EQ(panel().graph_type, c.graph_type);
  EXPECT_EQ(panel().c1, 1);
  EXPECT_EQ(panel().display_first, 0.0);
  // The axis counts windows from 0, so two windows end at 1 and a series without windows ends at
  // -1.
  EXPECT_EQ(panel().display_last, static_cast<double>(c.y.size()) - 1);
  // The lower limit is 0 unless a value is negative, as with the skewness case. The empty series
  // is handled apart because its min_element must not be dereferenced.
  EXPECT_EQ(panel().y_min,
            std::min(0.0, c.y.empty() ? 0.0 : *std::min_element(c.y.begin(), c.y.end())));
}

// Windows 1,1,2,2 and 2,2,1,2 (the window from interval 4 lacks intervals).
const std::vector<double> kVarying = {1, 1, 2, 2, 1, 2};

// For 2, 2, 1, 2 the mean is 1.75 and the squared deviations add up to 0.75. The standard
// deviation divides that sum by n - 1 = 3, while skewness and kurtosis use n = 4, and no 3 is
// subtracted from the kurtosis. The last case has three intervals, one fewer than a window needs.
INSTANTIATE_TEST_SUITE_P(
    Windows, MovingMomentTest,
    ::testing::Values(MomentCase{10, {1, 1, 1, 1, 2, 2}, {1.0, 1.5}},
                      MomentCase{10, kVarying, {1.5, 1.75}},
                      MomentCase{11, kVarying, {std::sqrt(1.0 / 3), std::sqrt(0.75 / 3)}},
                      MomentCase{12, kVarying, {0.0, 2.0 * -0.375 / std::pow(0.75, 1.5)}},
                      MomentCase{13, kVarying, {4 * 0.25 / 1.0, 4 * 0.328125 / (0.75 * 0.75)}},
                      // Deviations 0, 1, 0, -1, 1: one window from D_1 (D_3 .. D_6 lack I_6).
                      MomentCase{14, kVarying, {0.0}},
                      MomentCase{15, kVarying, {std::sqrt(2.0 / 3)}},
                      MomentCase{17, kVarying, {4 * 2.0 / 4.0}}, MomentCase{10, {1, 1, 1}, {}}));

// Skewness divides by a power of the spread, which is 0 for four equal intervals. The refusal must
// come as an exception and leave the previous graph in the panel untouched.
TEST_F(IntervalTest, WindowWithoutSpreadRefusesSkewnessAndKeepsTheSeries) {
  ws().params.isi_sample_size = 4;
  Load({FromIntervals({1, 1, 2, 2, 1, 2})});
  MovingMoments(ws(), 1, gt::kIsiMean);
  // Only the window 1, 1, 1, 1 is complete; the next would start at the third interval and find
  // three. The two means from the first train must therefore shrink to one value.
  Load({FromIntervals({1, 1, 1, 1, 2})});
  MovingMoments(ws(), 1, gt::kIsiMean + 1);
  ExpectSeries(Y(), {0.0});
  EXPECT_THROW(MovingMoments(ws(), 1, gt::kIsiMean + 2), ComputationError);
  EXPECT_EQ(panel().graph_type, gt::kIsiMean + 1);
  ExpectSeries(Y(), {0.0});
}

}  // namespace
}  // namespace qv
