// tests/analysis/measure_histograms_test.cpp - density, derivative and burst histograms.
#include "analysis/measure_histograms.h"

#include <gtest/gtest.h>

#include <vector>

#include "analysis/bursts.h"
#include "analysis/density.h"
#include "analysis/interval_fixture.h"
#include "support/case_printing.h"

namespace qv {
namespace {

using MeasureHistogramTest = testing::IntervalTest;

// The histogram must depend on channel c0 alone. The same spikes are binned once from a
// one-channel density and once from a two-channel one, and both results have to match exactly.
TEST_F(MeasureHistogramTest, DensityHistogramBinsTheChannelsOwnDensity) {
  Load({{1.0, 1.1, 1.15, 2.0, 4.0, 4.02, 9.0}, {0.5, 3.0, 3.1, 9.0}});
  panel().kernel = density_kernel::kGauss;
  SpikeDensity(ws(), 1, density_kernel::kGauss);
  SdfHistogram(ws(), 1, 0, panel().y_count - 1);
  // Kept as a copy, because the calls below write a new density and a new histogram into the same
  // panel.
  const std::vector<double> single = Y();

  // A two-channel density carries C1's density in X; the histogram still
  // shows C0's.
  panel().c1 = 2;
  SpikeDensity(ws(), 1, density_kernel::kGauss);
  SdfHistogram(ws(), 1, 0, panel().y_count - 1);
  EXPECT_EQ(panel().c1, 1);
  EXPECT_EQ(panel().plot_type, 4);
  EXPECT_EQ(panel().display_last, 50.0);
  EXPECT_EQ(Y(), single);
  EXPECT_EQ(single.size(), 5000u);
}

TEST_F(MeasureHistogramTest, DensityHistogramComputesTheDensityWhenThePanelShowsAnother) {
  Load({{1.0, 1.1, 1.15, 2.0, 4.0, 4.02, 9.0}});
  SpikeDensity(ws(), 1, density_kernel::kGauss);
  // Taken before the histogram replaces the density, since y_count then counts bins and no longer
  // density samples.
  const std::int32_t n = panel().y_count;
  SdfHistogram(ws(), 1, 0, n - 1);
  const std::vector<double> expected = Y();
  // The panel no longer claims to show a density and has no samples, so the second histogram has
  // to compute the density for itself over the same sample range.
  panel().graph_type = 1;
  panel().y_count = 0;
  SdfHistogram(ws(), 1, 0, n - 1);
  EXPECT_EQ(Y(), expected);
}

// Each step reads what the one before left in the panel: spikes, density, derivative, histogram. A
// derivative takes both signs, so its axis must reach equally far below and above 0.
TEST_F(MeasureHistogramTest, DerivativeHistogramIsCentredOnZero) {
  Load({{1.0, 1.1, 1.15, 2.0, 4.0, 4.02, 9.0}});
  SpikeDensity(ws(), 1, density_kernel::kGauss);
  SdfDerivative(ws(), 1);
  SddHistogram(ws(), 1, 0, panel().y_count - 1);
  EXPECT_EQ(panel().display_first, -50.0);
  EXPECT_EQ(panel().display_last, 50.0);
  EXPECT_EQ(panel().y_count, 5000);  // 100 1/s wide, bins 0.02 apart
}

struct BurstRangeCase {
  int graph_type;
  bool negative_allowed;
  double first, last;
};
void PrintTo(const BurstRangeCase& c, std::ostream* os) {
  test_support::PrintFields(os, "graph_type", c.graph_type, "negative_allowed", c.negative_allowed,
                            "first", c.first, "last", c.last);
}

class BurstHistogramTest : public testing::IntervalTest,
                           public ::testing::WithParamInterface<BurstRangeCase> {};

TEST_P(BurstHistogramTest, RelativePhasesThatMayBeNegativeAreCentredOnZero) {
  const BurstRangeCase c = GetParam();
  ws().options.allow_negative_phase = c.negative_allowed;
  // Two groups of three spikes 10 ms apart, with single spikes 3 s before and about 3 s after
  // them.
  Load({{0, 3.0, 3.01, 3.02, 6.0, 6.01, 6.02, 9.0}});
  panel().graph_type = c.graph_type;
  BurstMeasureHistogram(ws(), 1, 0, 1);
  EXPECT_EQ(panel().display_first, c.first);
  EXPECT_EQ(panel().display_last, c.last);
}

// Graph type 57 gets a symmetric axis if negative phases are allowed and starts at 0 otherwise.
// Graph type 51 starts at 0 even with the option on.
INSTANTIATE_TEST_SUITE_P(GraphTypes, BurstHistogramTest,
                         ::testing::Values(BurstRangeCase{57, true, -0.1, 0.1},
                                           BurstRangeCase{57, false, 0.0, 0.1},
                                           BurstRangeCase{51, true, 0.0, 0.1}));

}  // namespace
}  // namespace qv
