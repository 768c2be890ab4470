// tests/analysis/maps_test.cpp - colour maps with standard and kernel cells, recurrence maps.
#include "analysis/maps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "analysis/bin_kernels.h"
#include "interval_fixture.h"
#include "model/code_tables.h"
#include "model/errors.h"
#include "progress_recorder.h"
#include "support/case_printing.h"

namespace qv {
namespace {

using testing::IntervalTest;
using testing::ProgressRecorder;

// Shared by the map tests: makes repeatable input and reads the finished cells back through the
// panel's ColourMap.
class MapTest : public IntervalTest {
 protected:
  static std::vector<double> Uniform(std::size_t n, double lo, double hi) {
    // The seed is fixed and the generator is made anew in each call, so equal arguments give equal
    // values from run to run.
    std::mt19937_64 rng(5);
    std::uniform_real_distribution<double> u(lo, hi);
    std::vector<double> v(n);
    for (double& x : v) x = u(rng);
    return v;
  }
  float Cell(int a, int b, int p = 1) { return panel(p).ColourMap().get(a, b); }
  // Adds up side x side cells in double, so the total does not pick up float rounding over many
  // cells. Multiplied by the cell area, it gives the integral of a density map.
  double Sum(int side, int p = 1) {
    double s = 0.0;
    for (int a = 0; a < side; ++a)
      for (int b = 0; b < side; ++b) s += Cell(a, b, p);
    return s;
  }
  NoProgress quiet_;
};

// A histogram range with the cells per side it must produce. The step is bi for standard cells and
// dt for kernel cells.
struct SideCase {
  bool standard;
  double wd, bi, dt;
  std::int32_t side;
};
void PrintTo(const SideCase& c, std::ostream* os) {
  test_support::PrintFields(os, "standard", c.standard, "wd", c.wd, "bi", c.bi, "dt", c.dt, "side",
                            c.side);
}

class MapSideTest : public MapTest, public ::testing::WithParamInterface<SideCase> {};

TEST_P(MapSideTest, CellsPerSideFloorWidthOverStep) {
  const SideCase& c = GetParam();
  Source({0.01, 0.02, 0.03, 0.04}, c.standard, bin_kernel::kTriang);
  ColourMap(ws(), 1, 1, 0, 3, HistogramRange{0.0, c.wd, c.bi, c.dt}, quiet_);
  EXPECT_TRUE(ws().calculation_succeeded);
  // y_count holds all cells of the square, not the cells of one side.
  EXPECT_EQ(panel().y_count, c.side * c.side);
  EXPECT_EQ(panel().plot_type, pt::kColourMap);
  EXPECT_DOUBLE_EQ(panel().display_last, c.wd);
}

// The step that is not used is set to a value that would give another side: dt = 1.0 in the
// standard rows, bi = 0.004 in the kernel rows, which would give 25 instead of 100. A width of
// 0.0005 holds only half a step of 0.001, and the side is then 2.
INSTANTIATE_TEST_SUITE_P(Widths, MapSideTest,
                         ::testing::Values(SideCase{true, 0.1, 0.001, 1.0, 100},
                                           SideCase{false, 0.1, 0.004, 0.001, 100},
                                           SideCase{true, 0.0005, 0.001, 1.0, 2},
                                           SideCase{false, 0.0005, 0.004, 0.001, 2},
                                           SideCase{true, 0.767, 0.001, 1.0, 767}));

TEST_F(MapTest, IsiMapOfTenthSecondInMillisecondBinsHasAHundredCellsPerSide) {
  Load({{0.0, 0.0115, 0.031, 0.0525, 0.061, 0.0825, 0.1, 0.2}});
  panel().standard_bin = true;
  IsiColourMap(ws(), 1, 0, 4, quiet_);
  EXPECT_EQ(panel().y_count, 10000);
  // Intervals 0.0115 and 0.0195 form the first pair.
  EXPECT_GT(Cell(11, 19), 0.0f);
}

TEST_F(MapTest, EightHundredCellsPerSideAreRefused) {
  for (const bool standard : {true, false}) {
    Source({0.01, 0.02, 0.03}, standard);
    // Marks to show that a refusal leaves the panel as it was: no exception is thrown,
    // calculation_succeeded turns false, and the earlier value and count survive. Both steps are
    // 0.001, so both cell forms ask for 800 cells.
    panel().y[0] = 7.0;
    panel().y_count = 5;
    ws().calculation_succeeded = true;
    ColourMap(ws(), 1, 1, 0, 2, HistogramRange{0.0, 0.8, 0.001, 0.001}, quiet_);
    EXPECT_FALSE(ws().calculation_succeeded);
    EXPECT_EQ(panel().y_count, 5);
    EXPECT_EQ(panel().y[0], 7.0);
  }
}

TEST_F(MapTest, StandardCellsSumToAboutOneOverBinWidthSquared) {
  const double bi = 0.002;
  Source(Uniform(2000, 0.0, 0.1), true);
  ColourMap(ws(), 1, 1, 0, 1999, HistogramRange{0.0, 0.1, bi, 0.001}, quiet_);
  // 2000 values form 1999 neighbouring pairs, but each adds 1 / (Bi^2 x 1998), so the integral is
  // 1999 / 1998, about 1.0005; the tolerance has to cover that excess.
  EXPECT_NEAR(Sum(50) * bi * bi, 1.0, 0.002);
  float largest = 0.0f;
  for (int a = 0; a < 50; ++a)
    for (int b = 0; b < 50; ++b) largest = std::max(largest, Cell(a, b));
  EXPECT_EQ(panel().y_max, largest);
  EXPECT_EQ(panel().y_min, 0.0);
}

// Indexes 0 to 1 give the divisor 1 - 0 - 1 = 0, so the map throws instead of dividing.
TEST_F(MapTest, ASinglePairHasNoNormaliser) {
  Source({0.01, 0.02}, true);
  EXPECT_THROW(ColourMap(ws(), 1, 1, 0, 1, HistogramRange{0.0, 0.1, 0.001, 0.001}, quiet_),
               ComputationError);
}

class KernelMapTest : public MapTest, public ::testing::WithParamInterface<int> {};

TEST_P(KernelMapTest, KernelCellsIntegrateToAboutOne) {
  const double dt = 0.0001;
  // The values keep 0.015 away from both ends of the range 0 to 0.05, which leaves room for a
  // kernel reaching half of Bi, 0.005, to each side; weight falling outside the map would lower
  // the integral.
  Source(Uniform(200, 0.015, 0.035), false, GetParam());
  ColourMap(ws(), 1, 1, 0, 199, HistogramRange{0.0, 0.05, 0.01, dt}, quiet_);
  EXPECT_EQ(panel().y_count, 500 * 500);
  EXPECT_NEAR(Sum(500) * dt * dt, 1.0, 0.03);
}

INSTANTIATE_TEST_SUITE_P(Kernels, KernelMapTest,
                         ::testing::Values(bin_kernel::kRect, bin_kernel::kTriang,
                                           bin_kernel::kGauss, bin_kernel::kHann,
                                           bin_kernel::kAlpha));

TEST_F(MapTest, GaussPairAtACellSpreadsItsPeakAndHalfPercentAtTheHalfWidth) {
  // Bi = 1: half width 0.5, two cells of 0.25.
  Source({2.5, 2.5, 2.5}, false, bin_kernel::kGauss);
  ColourMap(ws(), 1, 1, 0, 2, HistogramRange{0.0, 10.0, 1.0, 0.25}, quiet_);
  // Chosen so that exp(-u d^2) is 0.005 at the half width d = 0.5, where d^2 = 0.25.
  const double u = -std::log(0.005) / 0.25;
  const double peak = u / std::numbers::pi;  // one pair over pi / u
  // The value 2.5 sits on cell 2.5 / 0.25 = 10. Two cells away on one axis is the half width, so
  // the factor is 0.005; two cells away on both axes multiplies the factors. Cell 13 is 0.75 away,
  // beyond the half width, and must be exactly 0.
  EXPECT_FLOAT_EQ(Cell(10, 10), static_cast<float>(peak));
  EXPECT_FLOAT_EQ(Cell(12, 10), static_cast<float>(0.005 * peak));
  EXPECT_FLOAT_EQ(Cell(8, 12), static_cast<float>(0.005 * 0.005 * peak));
  EXPECT_EQ(Cell(13, 10), 0.0f);
  EXPECT_FLOAT_EQ(static_cast<float>(panel().y_max), static_cast<float>(peak));
}

// A sinc has negative side lobes, yet the cells of the map must not go below zero. The positive
// maximum also rules out a map that passes because it is empty.
TEST_F(MapTest, SincCellsAreNeverNegative) {
  Source(Uniform(300, 0.0, 0.1), false, bin_kernel::kSinc);
  ColourMap(ws(), 1, 1, 0, 299, HistogramRange{0.0, 0.1, 0.004, 0.0005}, quiet_);
  int negative = 0;
  for (int a = 0; a < 200; ++a)
    for (int b = 0; b < 200; ++b) negative += Cell(a, b) < 0.0f;
  EXPECT_EQ(negative, 0);
  EXPECT_GT(panel().y_max, 0.0);
}

TEST_F(MapTest, StoppingKeepsTheCellsFilledSoFar) {
  Source(Uniform(1000, 0.0, 0.1), true);
  // The recorder asks for a stop at 50, and the map must then return false. The cells already
  // filled keep the divisor of the full range, 998, so the sum below turns back into a number of
  // pairs.
  ProgressRecorder progress(50);
  EXPECT_FALSE(ColourMap(ws(), 1, 1, 0, 999, HistogramRange{0.0, 0.1, 0.002, 0.001}, progress));
  EXPECT_EQ(progress.polls, 51);
  // Half of the 999 pairs, each 1 / (Bi^2 x 998).
  EXPECT_NEAR(Sum(50) * 0.002 * 0.002 * 998, 500.0, 2.0);
  ASSERT_FALSE(progress.percents.empty());
  EXPECT_EQ(progress.percents.back(), 50);
}

TEST_F(MapTest, CrossDensityCellsCountPairsWithoutDividing) {
  Panel& pn = panel();
  pn.c1 = 2;
  pn.standard_bin = true;
  // With lag 1 the pairs are (10.2, 20.2) twice and (30.2, 40.2) once. Cells are 0.5 wide, so they
  // fall on (20, 40) and (60, 80), Y first. A pair at i = 3 would be (0, 0) and add 4 to the total
  // of 12.
  ws().params.y1y0_lag = 1;
  // Pairs (Y[i + 1], X[i]) for i = 0, 1, 2 (i < 5 - 1 - 1).
  const std::vector<double> y = {0.0, 10.2, 10.2, 30.2, 0.0, 0.0};
  const std::vector<double> x = {20.2, 20.2, 40.2, 0.0, 0.0, 0.0};
  for (std::ptrdiff_t i = 0; i < 6; ++i) {
    pn.y[i] = y[static_cast<std::size_t>(i)];
    pn.x[i] = x[static_cast<std::size_t>(i)];
  }
  CrossDensityColourMap(ws(), 1, 0, 5, quiet_);
  EXPECT_EQ(pn.y_count, 100 * 100);
  EXPECT_FLOAT_EQ(Cell(20, 40), 8.0f);  // two pairs of 1 / 0.5^2
  EXPECT_FLOAT_EQ(Cell(60, 80), 4.0f);
  EXPECT_FLOAT_EQ(static_cast<float>(Sum(101)), 12.0f);
  EXPECT_EQ(pn.y_max, 8.0);
  EXPECT_EQ(pn.plot_type, pt::kColourMap);
}

// The lower limit for both intervals and the number of spike triples that should remain in the
// map.
struct JointCase {
  double cumulative_histogram_min;
  double triples;
};
void PrintTo(const JointCase& c, std::ostream* os) {
  test_support::PrintFields(os, "cumulative_histogram_min", c.cumulative_histogram_min, "triples",
                            c.triples);
}

class JointMapTest : public MapTest, public ::testing::WithParamInterface<JointCase> {};

TEST_P(JointMapTest, CountsEveryPairOfFollowingIntervals) {
  Load({{0.0, 0.01, 0.02, 0.03, 0.04, 0.05, 10.0}});
  ws().params.cumulative_histogram_min = GetParam().cumulative_histogram_min;
  // The kind of map is not an argument of ComputeColourMap, so the panel's graph type has to be
  // set before the call.
  panel().graph_type = gt::kIsiCumulative;
  ComputeColourMap(ws(), 1, 0, 6, quiet_);
  const double bi = ws().params.cumulative_histogram_bin;
  const int side = 100;  // 0.2 / 0.002
  EXPECT_EQ(panel().y_count, side * side);
  // Each pair adds 1 / (CHBi^2 x (6 - 0 - 1)).
  EXPECT_NEAR(Sum(side + 1) * bi * bi * 5.0, GetParam().triples, 1e-3);
}

// With the minimum 0.015 both intervals must be at least 0.02, two steps of the train. Among
// spikes 0 to 5 that leaves the triples 0-2-4, 0-2-5, 0-3-5 and 1-3-5. Intervals to the spike at
// 10 lie far beyond the width 0.2.
INSTANTIATE_TEST_SUITE_P(Minimum, JointMapTest,
                         ::testing::Values(JointCase{0.0, 19.0}, JointCase{0.015, 4.0}));

TEST_F(MapTest, SdfMapOfOneChannelIsADensityOverItsRates) {
  std::vector<double> t;
  // The step swings between 0.04 and 0.14 s, so the rate varies smoothly and the density spreads
  // over many cells of the map.
  for (double s = 0.05; s < 60.0; s += 0.09 + 0.05 * std::sin(s)) t.push_back(s);
  t.push_back(60.0);
  Load({t});
  panel(3).standard_bin = true;
  panel(3).graph_type = gt::kIsi;
  SdfColourMap(ws(), 3, 0, 2000, quiet_);
  EXPECT_EQ(panel(3).y_count, 100 * 100);
  // The cells are 0.5 wide on both axes, so the sum times 0.5 x 0.5 is the integral. Reading 101
  // cells per side also takes in the row and column at index 100.
  EXPECT_NEAR(Sum(101, 3) * 0.5 * 0.5, 1.0, 0.01);
}

class RecurrenceTest : public MapTest {
 protected:
  // Writes a series straight into the panel's Y, so a test controls the values without a spike
  // train. The graph type matters because it decides the lag and the unit of the display limits.
  void Sequence(const std::vector<double>& v, int graph_type = gt::kIsi) {
    for (std::size_t i = 0; i < v.size(); ++i) panel().y[static_cast<std::ptrdiff_t>(i)] = v[i];
    panel().y_count = static_cast<std::int32_t>(v.size());
    panel().graph_type = graph_type;
  }
};

TEST_F(RecurrenceTest, PeriodicSequenceHasZerosOnEverySecondDiagonal) {
  std::vector<double> v(40);
  for (std::size_t i = 0; i < v.size(); ++i) v[i] = i % 2 == 0 ? 1.0 : 2.0;
  Sequence(v);
  RecurrenceMap(ws(), 1, 3, 23);
  EXPECT_EQ(panel().y_count, 21 * 21);
  EXPECT_EQ(panel().plot_type, pt::kRecurrenceMap);
  // Points are (Y[i], Y[i + 1]), so they alternate between (1, 2) and (2, 1). Equal parity gives
  // distance 0, unequal gives sqrt(1 + 1). The range 3 to 23 includes both ends, hence 21 points.
  for (int i = 0; i < 21; ++i)
    for (int j = 0; j < 21; ++j)
      EXPECT_FLOAT_EQ(Cell(i, j), (i - j) % 2 == 0 ? 0.0f : std::sqrt(2.0f)) << i << "," << j;
  EXPECT_DOUBLE_EQ(panel().y_max, std::sqrt(2.0));
  EXPECT_EQ(panel().x[3], 2.0);  // the sequence moved to X
  EXPECT_DOUBLE_EQ(panel().display_first, 3.0);
  EXPECT_DOUBLE_EQ(panel().display_last, 23.0);
}

TEST_F(RecurrenceTest, DensityMapsUseTheLagSTauAndShowTimes) {
  ws().params.density_lag = 2;
  Sequence({1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0}, gt::kSdf);
  RecurrenceMap(ws(), 1, 0, 3);
  // Points (Y[i], Y[i + 2]): neighbours lie sqrt(2) apart.
  EXPECT_FLOAT_EQ(Cell(0, 1), std::sqrt(2.0f));
  // For a density the limit is a time, the index 3 times the sample step, whereas an interval
  // sequence shows the plain index.
  EXPECT_DOUBLE_EQ(panel().display_last, 3 * ws().params.sample_step);
}

TEST_F(RecurrenceTest, RangeEndsWhereTheLaggedPartnerLeavesTheSeries) {
  Sequence(std::vector<double>(10, 1.0));
  RecurrenceMap(ws(), 1, 0, 300);
  EXPECT_EQ(panel().y_count, 9 * 9);  // points 0 .. 8, partners up to 9
}

TEST_F(RecurrenceTest, MoreThan768PointsAreRefusedBeforeAnythingChanges) {
  // The series is longer than the request, so its end does not shorten the range: 0 to 768 really
  // is 769 points, one too many.
  Sequence(std::vector<double>(1000, 1.0));
  EXPECT_THROW(RecurrenceMap(ws(), 1, 0, 768), CapacityError);
  EXPECT_EQ(panel().y_count, 1000);
  EXPECT_EQ(panel().y[0], 1.0);
}

}  // namespace
}  // namespace qv
