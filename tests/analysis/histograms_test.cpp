// tests/analysis/histograms_test.cpp - standard and kernel histograms, interval histograms.
#include "analysis/histograms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "analysis/bin_kernels.h"
#include "interval_fixture.h"
#include "model/code_tables.h"
#include "model/errors.h"
#include "support/case_printing.h"

namespace qv {
namespace {

using test_support::PrintTo;

using testing::ExpectSeries;
using testing::IntervalTest;

// Histograms of values placed in a panel's X series.
class HistogramTest : public IntervalTest {
 protected:
  double Bin(std::ptrdiff_t i) { return panel().y[i]; }
};

struct CountCase {
  double wd, step;
  bool standard;
  std::int32_t bins;
};
void PrintTo(const CountCase& c, std::ostream* os) {
  test_support::PrintFields(os, "wd", c.wd, "step", c.step, "standard", c.standard, "bins", c.bins);
}

class BinCountTest : public HistogramTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(BinCountTest, FloorsWidthOverStepPlusATenth) {
  const CountCase& c = GetParam();
  Source({0.01, 0.02, 0.03}, c.standard, bin_kernel::kTriang);
  if (c.standard)
    Histogram(ws(), 1, 0, 2, 0.0, c.wd, c.step, 1.0);
  else
    Histogram(ws(), 1, 0, 2, 0.0, c.wd, 0.004, c.step);
  EXPECT_EQ(panel().y_count, c.bins);
  EXPECT_TRUE(ws().calculation_succeeded);
}

INSTANTIATE_TEST_SUITE_P(
    Widths, BinCountTest,
    ::testing::Values(CountCase{0.1, 0.001, true, 100}, CountCase{0.0999999, 0.001, true, 100},
                      CountCase{0.1, 0.001, false, 100}, CountCase{0.0999999, 0.001, false, 100},
                      CountCase{0.001, 0.001, true, 2}, CountCase{0.001, 0.001, false, 2},
                      CountCase{0.39321, 0.000001, true, 393210}));

TEST_F(HistogramTest, TooManyBinsClearTheSucceededFlagAndWriteNothing) {
  for (const bool standard : {true, false}) {
    Source({0.01, 0.02, 0.03}, standard);
    panel().y[0] = 7.0;
    panel().y_count = 5;
    ws().calculation_succeeded = true;
    Histogram(ws(), 1, 0, 2, 0.0, 0.4, 0.000001, 0.000001);
    EXPECT_FALSE(ws().calculation_succeeded);
    EXPECT_EQ(panel().y_count, 5);
    EXPECT_EQ(Bin(0), 7.0);
  }
}

TEST_F(HistogramTest, StandardBinsAddOneOverBinWidthTimesN) {
  // Three values, N = 2: 1 / (0.001 x 2) = 500 per value.
  Source({0.0105, 0.0115, 0.5}, true);
  Histogram(ws(), 1, 0, 2, 0.0, 0.1, 0.001, 0.001);
  ASSERT_EQ(panel().y_count, 100);
  EXPECT_DOUBLE_EQ(Bin(10), 500.0);
  EXPECT_DOUBLE_EQ(Bin(11), 500.0);
  const std::vector<double> bins = Y();
  EXPECT_DOUBLE_EQ(std::accumulate(bins.begin(), bins.end(), 0.0), 1000.0);
  EXPECT_EQ(panel().plot_type, pt::kHistogram);
  EXPECT_EQ(panel().display_first, 0.0);
  EXPECT_EQ(panel().display_last, 0.1);
  EXPECT_EQ(panel().y_min, 0.0);
  EXPECT_DOUBLE_EQ(panel().y_max, 500.0);
}

TEST_F(HistogramTest, ValuesOnBinEdges) {
  // Bins of 1/4 from -1: -1 opens bin 0, 0.5 opens bin 6, the upper end 1
  // falls into the uncounted bin 8, values outside count nowhere.
  Source({-1.0, 0.5, 1.0, -1.25, 1.25}, true);
  Histogram(ws(), 1, 0, 4, -1.0, 2.0, 0.25, 0.25);
  ASSERT_EQ(panel().y_count, 8);
  ExpectSeries(Y(), {1, 0, 0, 0, 0, 0, 1, 0});
  EXPECT_EQ(Bin(8), 1.0);
}

// 0.043 / 0.001 rounds to just below 43 (while 0.043 x 1000 is 43): the
// value belongs to bin 42, as the quotient says.
TEST_F(HistogramTest, BinsFollowTheRoundedQuotient) {
  Source({0.043, 0.051, 0.5}, true);
  Histogram(ws(), 1, 0, 2, 0.0, 0.1, 0.001, 0.001);
  EXPECT_DOUBLE_EQ(Bin(42), 500.0);
  EXPECT_DOUBLE_EQ(Bin(50), 500.0);
  EXPECT_EQ(Bin(43) + Bin(51), 0.0);
}

// Many values, a third of them on or next to bin edges, some outside and
// some not a number, with bins crowded enough that rounding in the sums
// shows: every bin must hold exactly what adding the weight value by value
// into the quotient's bin gives.
TEST_F(HistogramTest, StandardBinsEqualAddingValueByValue) {
  std::mt19937_64 rng(11);
  std::uniform_real_distribution<double> spread(-0.02, 0.13);
  std::uniform_int_distribution<int> edge(-3, 103);
  std::vector<double> values;
  for (int i = 0; i < 30001; ++i) {
    double v = spread(rng);
    if (i % 3 == 0) v = edge(rng) * 0.001;
    if (i % 3 == 1 && i % 5 == 0) v = std::nextafter(edge(rng) * 0.001, -1.0);
    if (i % 7 == 0) v = edge(rng) * 0.00005;
    if (i % 997 == 0) v = std::nan("");
    values.push_back(v);
  }
  // 100 bins, and 2000, which count differently.
  for (const double bi : {0.001, 0.00005}) {
    const double mn = 0.0, wd = 0.1;
    Source(values, true);
    Histogram(ws(), 1, 0, static_cast<std::int32_t>(values.size()) - 1, mn, wd, bi, bi);
    const auto count = static_cast<std::size_t>(std::floor(wd / bi + 0.1));
    ASSERT_EQ(panel().y_count, static_cast<std::int32_t>(count));
    std::vector<double> expected(count + 1, 0.0);
    const double w = 1.0 / (bi * static_cast<double>(values.size() - 1));
    for (const double v : values)
      if (mn <= v && v <= mn + wd)
        expected[std::min(static_cast<std::size_t>((v - mn) / bi), count)] += w;
    for (std::size_t b = 0; b <= count; ++b)
      ASSERT_EQ(Bin(static_cast<std::ptrdiff_t>(b)), expected[b]) << bi << " bin " << b;
  }
}

TEST_F(HistogramTest, OneValueWithStandardBinsHasNoNormaliser) {
  Source({0.05}, true);
  panel().y[0] = 3.0;
  panel().y_count = 4;
  EXPECT_THROW(Histogram(ws(), 1, 0, 0, 0.0, 0.1, 0.001, 0.001), ComputationError);
  EXPECT_EQ(panel().y_count, 4);
  EXPECT_EQ(Bin(0), 3.0);
}

TEST_F(HistogramTest, EmptyRanges) {
  // Standard bins: cleared bins; kernel bins: the new count over the old values.
  Source({0.05, 0.06}, true);
  panel().y[3] = 9.0;
  Histogram(ws(), 1, 1, 0, 0.0, 0.1, 0.01, 0.01);
  ExpectSeries(Y(), std::vector<double>(10, 0.0));
  Source({0.05, 0.06}, false);
  panel().y[3] = 9.0;
  for (const std::int32_t last : {0, -1}) {
    Histogram(ws(), 1, 0, last, 0.0, 0.1, 0.01, 0.02);
    EXPECT_EQ(panel().y_count, 5);
    EXPECT_EQ(Bin(3), 9.0);
  }
}

TEST_F(HistogramTest, GaussKernelFallsToHalfAPercentAtTheHalfWidth) {
  // Bi = 1 (half width 1/2), bins 1/8 apart; the second value lies far
  // outside and only makes N = 1.
  Source({2.0, 100.0}, false, bin_kernel::kGauss);
  Histogram(ws(), 1, 0, 1, 0.0, 4.0, 1.0, 0.125);
  ASSERT_EQ(panel().y_count, 32);
  const double u = -std::log(0.005) / 0.25;
  const double peak = 1.0 / std::sqrt(std::numbers::pi / u);
  EXPECT_DOUBLE_EQ(Bin(16), peak);
  EXPECT_DOUBLE_EQ(Bin(12), 0.005 * peak);
  EXPECT_DOUBLE_EQ(Bin(20), 0.005 * peak);
  EXPECT_EQ(Bin(11), 0.0);
  EXPECT_EQ(Bin(21), 0.0);
}

struct KernelCase {
  std::string name;
  int kernel;
  double area;  // sum of bins x Dt for one value; 1 up to the sampling of the kernel
};

class KernelAreaTest : public HistogramTest, public ::testing::WithParamInterface<KernelCase> {};

TEST_P(KernelAreaTest, EachValueContributesAUnitArea) {
  Source({2.0, 100.0}, false, GetParam().kernel);
  Histogram(ws(), 1, 0, 1, 0.0, 4.0, 1.0, 0.125);
  const std::vector<double> bins = Y();
  EXPECT_NEAR(std::accumulate(bins.begin(), bins.end(), 0.0) * 0.125, GetParam().area, 0.01);
}

INSTANTIATE_TEST_SUITE_P(Kernels, KernelAreaTest,
                         ::testing::Values(KernelCase{"Rect", bin_kernel::kRect, 9 * 0.125},
                                           KernelCase{"Triang", bin_kernel::kTriang, 1.0},
                                           KernelCase{"Gauss", bin_kernel::kGauss, 0.9998},
                                           KernelCase{"Hann", bin_kernel::kHann, 1.005},
                                           // The negative lobes are clipped.
                                           KernelCase{"Sinc", bin_kernel::kSinc, 1.3334},
                                           KernelCase{"Alpha", bin_kernel::kAlpha, 9 * 0.125}),
                         [](const auto& info) { return info.param.name; });

// The sums start a fraction of a step from 0 and so leave out a strip of
// height 1 there: s / 2 per side for Hann (s = t / 200), s / 10 for Sinc
// (s = t / 400).
TEST(BinKernels, TrapezoidIntegralsLeaveOutTheirFirstStrip) {
  for (const double t : {0.0005, 0.5, 2.0}) {
    EXPECT_NEAR(HannIntegral(t), t - t / 200, 1e-6 * t);
    // The whole integral is 2 Si(4 pi) / v, Si(4 pi) = 1.4921612.
    const double v = 4.0 * std::numbers::pi / t;
    EXPECT_NEAR(SincIntegral(t, v), 2.0 * 1.4921612 / v - t / 2000, 2e-5 * t);
  }
}

TEST_F(HistogramTest, SincBinsNeverGoNegative) {
  std::vector<double> values;
  for (int i = 0; i < 40; ++i) values.push_back(0.3 + 0.011 * (i % 7) + 0.05 * (i % 3));
  Source(values, false, bin_kernel::kSinc);
  Histogram(ws(), 1, 0, 39, 0.0, 1.0, 0.05, 0.005);
  const std::vector<double> bins = Y();
  EXPECT_GT(*std::max_element(bins.begin(), bins.end()), 0.0);
  for (std::size_t i = 0; i < bins.size(); ++i) EXPECT_GE(bins[i], 0.0) << i;
  EXPECT_GE(panel().y_min, 0.0);
}

TEST_F(HistogramTest, KernelBinsReachValuesJustOutsideTheRange) {
  // Half width 1/2: a value at -0.25 still feeds bins 0 and 1 (positions 0 and 1/8).
  Source({-0.25, 100.0}, false, bin_kernel::kRect);
  Histogram(ws(), 1, 0, 1, 0.0, 4.0, 1.0, 0.125);
  EXPECT_DOUBLE_EQ(Bin(0), 1.0);
  EXPECT_DOUBLE_EQ(Bin(2), 1.0);
  EXPECT_EQ(Bin(3), 0.0);
}

// The interval histograms bin the freshly computed sequence of the panel.
TEST_F(HistogramTest, IsiHistogramSkipsGrayedIntervals) {
  Load({{0, 0.01, 0.03, 0.06, 0.07, 0.2}});  // intervals 0.01, 0.02, 0.03, 0.01
  Channel& ch = ws().channel(1);
  ch.section(1) = {0.02, 0.04};  // the interval starting at 0.03
  ch.grayed_count = 1;
  panel().standard_bin = true;
  ws().params.isi_histogram_bin = 0.003;
  IsiHistogram(ws(), 1, 0, 3);
  ASSERT_EQ(panel().y_count, 33);
  const double w = 1.0 / (0.003 * 3);
  EXPECT_DOUBLE_EQ(Bin(3), 2 * w);   // 0.01 twice
  EXPECT_DOUBLE_EQ(Bin(6), w);       // 0.02
  EXPECT_EQ(Bin(9) + Bin(10), 0.0);  // 0.03 is grayed
  EXPECT_EQ(panel().graph_type, gt::kIsi);
  EXPECT_EQ(panel().plot_type, pt::kHistogram);
}

struct WrapperCase {
  std::string name;
  void (*wrapper)(Workspace&, int, std::int32_t, std::int32_t);
  int graph_type;
  double display_first, display_last;
  std::int32_t bins;  // standard bins with the default parameters
};

class WrapperTest : public HistogramTest, public ::testing::WithParamInterface<WrapperCase> {};

TEST_P(WrapperTest, UsesTheParameterSetOfItsSequence) {
  const WrapperCase& c = GetParam();
  Load({{0, 0.01, 0.03, 0.06, 0.07, 0.2, 0.23}, {0.005, 0.02, 0.05, 0.3}});
  panel().standard_bin = true;
  panel().graph_type = 0;
  if (c.graph_type == gt::kMsi) panel().c1 = 2;
  c.wrapper(ws(), 1, 0, 2);
  EXPECT_EQ(panel().graph_type, c.graph_type);
  EXPECT_EQ(panel().plot_type, pt::kHistogram);
  EXPECT_DOUBLE_EQ(panel().display_first, c.display_first);
  EXPECT_DOUBLE_EQ(panel().display_last, c.display_last);
  EXPECT_EQ(panel().y_count, c.bins);
}

INSTANTIATE_TEST_SUITE_P(
    GraphTypes, WrapperTest,
    ::testing::Values(
        WrapperCase{"Isi", IsiHistogram, gt::kIsi, 0, 0.1, 100},
        WrapperCase{"Deviation", IsiDeviationHistogram, gt::kIsiDeviation, -0.1, 0.1, 100},
        WrapperCase{"Msi", MsiHistogram, gt::kMsi, 0, 0.1, 100},
        WrapperCase{"Inst", IsiInstHistogram, gt::kIsiInst, 0, 50, 100},
        WrapperCase{"InstDeviation", IsiInstDeviationHistogram, gt::kIsiInstDeviation, -50, 50,
                    100},
        WrapperCase{"Ratio", IsiRatioHistogram, gt::kIsiRatio, 0, 0.1, 100},
        WrapperCase{"Steepness", IsiSteepnessHistogram, gt::kIsiSteepness, -0.1, 0.1, 100}),
    [](const auto& info) { return info.param.name; });

TEST_F(HistogramTest, FrequencyDeviationHistogramBinsFrequencies) {
  // Intervals 0.5, 0.25, 0.5: frequency steps +2 and -2 (1/s).
  Load({{0, 0.5, 0.75, 1.25, 3}});
  panel().standard_bin = true;
  IsiInstDeviationHistogram(ws(), 1, 0, 1);
  const double w = 1.0 / (2 * 0.5 * 1);
  EXPECT_DOUBLE_EQ(Bin(48), w);  // -2 from -50 in bins of 1
  EXPECT_DOUBLE_EQ(Bin(52), w);
}

// 0, 1, 3, 6 and the closing spike 10: intervals of all orders below index 4
// are 1, 3, 6 (from 0), 2, 5 (from 1), 3 (from 3).
TEST_F(HistogramTest, AllOrderIntervals) {
  Load({{0, 1, 3, 6, 10}});
  panel().standard_bin = true;
  ws().params.cumulative_histogram_width = 8;
  ws().params.cumulative_histogram_bin = 1;
  AllOrderIntervalHistogram(ws(), 1, 0, 4);
  ExpectSeries(Y(), {0, 0.25, 0.25, 0.5, 0, 0.25, 0.25, 0});
  EXPECT_EQ(panel().plot_type, pt::kHistogram);
  EXPECT_EQ(panel().display_last, 8.0);

  // Intervals below a raised minimum are passed over, not taken as the end.
  ws().params.cumulative_histogram_min = 2.5;
  AllOrderIntervalHistogram(ws(), 1, 0, 4);
  ExpectSeries(Y(), {0.5, 0, 0.25, 0.25, 0, 0, 0, 0});

  // Intervals reaching CHMn + CHWd end the scan.
  ws().params.cumulative_histogram_min = 0;
  ws().params.cumulative_histogram_width = 4;
  AllOrderIntervalHistogram(ws(), 1, 0, 4);
  ExpectSeries(Y(), {0, 0.25, 0.25, 0.5});
}

TEST_F(HistogramTest, AllOrderIntervalsPassOverDuplicateSpikes) {
  Load({{0, 0, 1, 3, 10}});
  panel().standard_bin = true;
  ws().params.cumulative_histogram_width = 4;
  ws().params.cumulative_histogram_bin = 1;
  AllOrderIntervalHistogram(ws(), 1, 0, 4);
  // 0 (not above CHMn), 1, 3 from each of the first two spikes, 2 from the third.
  ExpectSeries(Y(), {0, 0.5, 0.25, 0.5});
}

TEST_F(HistogramTest, AllOrderKernelHistogram) {
  Load({{0, 1, 3, 6, 10}});
  panel().bin_kernel = bin_kernel::kRect;
  ws().params.cumulative_histogram_width = 8;
  ws().params.cumulative_histogram_bin = 1;
  ws().params.cumulative_histogram_step = 0.5;
  AllOrderIntervalHistogram(ws(), 1, 0, 4);
  ASSERT_EQ(panel().y_count, 16);
  // The interval 1 feeds the bins at 0.5, 1 and 1.5 with 1 / (N b) = 1/4.
  EXPECT_DOUBLE_EQ(Bin(1), 0.25);
  EXPECT_DOUBLE_EQ(Bin(2), 0.25 + 0.0);
  EXPECT_DOUBLE_EQ(Bin(3), 0.25 + 0.25);  // 1.5 is also within 1/2 of the interval 2
  EXPECT_EQ(Bin(0), 0.0);
}

TEST_F(HistogramTest, CrossIntervals) {
  // C0 spikes 0, 1 (3 closes); C1 0.5, 1.5, 2 (4 closes).
  Load({{0, 1, 3}, {0.5, 1.5, 2, 4}});
  panel().c1 = 2;
  panel().standard_bin = true;
  ws().params.cumulative_histogram_width = 4;
  ws().params.cumulative_histogram_bin = 0.5;
  CrossIntervalHistogram(ws(), 1, 0, 2);
  // Delays 0.5, 1.5, 2 from 0 and 0.5, 1 from 1; weight 1 / (0.5 x 2).
  ExpectSeries(Y(), {0, 2, 1, 1, 1, 0, 0, 0});

  ws().params.cumulative_histogram_min = 1.0;
  ws().params.cumulative_histogram_width = 1.0;
  CrossIntervalHistogram(ws(), 1, 0, 2);
  ExpectSeries(Y(), {1, 1});  // 1 from 1 and 1.5 from 0; 2 reaches the end of the window
}

TEST_F(HistogramTest, CrossIntervalsEndWithTheSecondTrain) {
  Load({{0, 1, 2, 3, 4}, {0.5, 0.7}});
  panel().c1 = 2;
  panel().standard_bin = true;
  ws().params.cumulative_histogram_width = 4;
  ws().params.cumulative_histogram_bin = 0.5;
  CrossIntervalHistogram(ws(), 1, 0, 4);
  // Only 0.5 (from 0) counts: 0.7 closes C1's list.
  ExpectSeries(Y(), {0, 0.5, 0, 0, 0, 0, 0, 0});
}

}  // namespace
}  // namespace qv
