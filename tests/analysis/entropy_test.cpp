// tests/analysis/entropy_test.cpp - entropy, area and mutual information of histograms and maps.
#include "analysis/entropy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "model/code_tables.h"
#include "support/case_printing.h"

namespace qv {
namespace {

class EntropyTest : public ::testing::Test {
 protected:
  // The value 99 is a marker: a statistic that still holds it was not written by the function
  // under test.
  EntropyTest() : ws_(std::make_unique<Workspace>()) { ws_->statistics.fill(99.0); }

  Panel& pn() { return ws_->panel(3); }
  void Bins(const std::vector<double>& bins, int graph_type = gt::kIsi) {
    for (std::size_t i = 0; i < bins.size(); ++i) pn().y[static_cast<std::ptrdiff_t>(i)] = bins[i];
    pn().y_count = static_cast<std::int32_t>(bins.size());
    // The peak is set by hand because the area level is derived from it; `bins` must not be empty,
    // as the iterator is dereferenced.
    pn().y_max = *std::max_element(bins.begin(), bins.end());
    pn().graph_type = graph_type;
  }
  // An s x s map given row by row.
  void Map(const std::vector<std::vector<float>>& rows, int graph_type = gt::kIsi) {
    FloatMatrixView cells = pn().ColourMap();
    double top = 0.0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      for (std::size_t j = 0; j < rows[i].size(); ++j) {
        cells.set(static_cast<int>(i), static_cast<int>(j), rows[i][j]);
        top = std::max(top, static_cast<double>(rows[i][j]));
      }
    }
    // The count is the number of rows squared, so the rows must be as long as the map is high.
    pn().y_count = static_cast<std::int32_t>(rows.size() * rows.size());
    pn().y_max = top;
    pn().graph_type = graph_type;
  }
  double Entropy() const { return ws_->statistics[stat::kEntropy]; }
  double Area() const { return ws_->statistics[stat::kArea]; }

  std::unique_ptr<Workspace> ws_;
};

// With b equal bins the entropy is log2 b, and normalizing divides by that same log2 b, so the
// result is 1 for each b. The last pass leaves 100 bins in the panel for the check without
// normalizing.
TEST_F(EntropyTest, UniformHistogramHasEntropyOne) {
  for (const int b : {2, 5, 100}) {
    Bins(std::vector<double>(static_cast<std::size_t>(b), 2.5));
    HistogramEntropy(*ws_, 3);
    EXPECT_NEAR(Entropy(), 1.0, 1e-12) << b;
  }
  ws_->options.hist_normalized = false;
  HistogramEntropy(*ws_, 3);
  EXPECT_NEAR(Entropy(), std::log2(100.0), 1e-12);
}

TEST_F(EntropyTest, EmptyBinsAddNothing) {
  ws_->options.hist_normalized = false;
  Bins({0, 1, 0, 1, 2, 0});  // shares 1/4, 1/4, 1/2
  HistogramEntropy(*ws_, 3);
  // The shares add 1/4 x 2 + 1/4 x 2 + 1/2 x 1 = 1.5 bits; empty bins have to be skipped, since
  // log2 0 is not finite.
  EXPECT_DOUBLE_EQ(Entropy(), 1.5);
}

// An entropy of -1 marks "none". A single bin has none either, because the normalizer log2 1 is 0,
// but its area is still computed.
TEST_F(EntropyTest, ZeroSumAndSingleBinHaveNoEntropy) {
  Bins({0, 0, 0});
  HistogramEntropy(*ws_, 3);
  EXPECT_EQ(Entropy(), -1.0);
  EXPECT_EQ(Area(), 0.0);
  pn().standard_bin = true;
  Bins({4});
  HistogramEntropy(*ws_, 3);
  EXPECT_EQ(Entropy(), -1.0);
  EXPECT_DOUBLE_EQ(Area(), ws_->params.isi_histogram_bin);  // the bin lies above the level
}

struct AreaCase {
  int graph_type;
  bool standard;
  double recurrence_level;
  double area;
};
void PrintTo(const AreaCase& c, std::ostream* os) {
  test_support::PrintFields(os, "graph_type", c.graph_type, "standard", c.standard,
                            "recurrence_level", c.recurrence_level, "area", c.area);
}

class HistogramAreaTest : public EntropyTest, public ::testing::WithParamInterface<AreaCase> {};

// Bins 0, 1, 3, 4 with 32 colour levels: the level is 31/32 x 4 x CMLv / 100.
TEST_P(HistogramAreaTest, CountsBinsAboveTheLevel) {
  const AreaCase& c = GetParam();
  pn().standard_bin = c.standard;
  ws_->params.recurrence_level = c.recurrence_level;
  Bins({0, 1, 3, 4}, c.graph_type);
  HistogramEntropy(*ws_, 3);
  EXPECT_DOUBLE_EQ(Area(), c.area);
}

// Bins count only when strictly above the level: at 3.875 just the 4, at 1.9375 the 3 and 4, at
// 0.3875 the 1, 3 and 4. At level 0 the empty bin stays out. The count is multiplied by the bin
// width, which depends on graph type and standard_bin.
INSTANTIATE_TEST_SUITE_P(
    Levels, HistogramAreaTest,
    ::testing::Values(AreaCase{gt::kIsi, true, 100, 0.001},       // above 3.875: one bin of IHBi
                      AreaCase{gt::kIsi, false, 50, 2 * 0.001},   // above 1.9375: IHDt
                      AreaCase{gt::kIsiInst, true, 50, 2 * 0.5},  // SHBi
                      AreaCase{gt::kSdf, false, 10, 3 * 0.01},    // SHDt
                      AreaCase{75, true, 100, 3 * 0.001},  // level 0 for the peristimulus histogram
                      AreaCase{gt::kIsiRatio, true, 10, 0.0}));  // no bin width, no area

TEST_F(EntropyTest, UniformMapHasEntropyOne) {
  Map({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}});
  MapEntropy(*ws_, 3);
  EXPECT_DOUBLE_EQ(Entropy(), 1.0);
  ws_->options.hist_normalized = false;
  MapEntropy(*ws_, 3);
  EXPECT_NEAR(Entropy(), std::log2(9.0), 1e-12);
}

// The level is 4 / 2 = 2 and the cell holding exactly 2 counts, unlike in histograms, so two cells
// remain, each with an area of bin width squared.
TEST_F(EntropyTest, MapAreaCountsCellsAtOrAboveTheLevel) {
  pn().standard_bin = true;
  ws_->params.recurrence_level = 100;
  ws_->colour_level_count = 2;  // level = y max / 2
  Map({{0, 1}, {2, 4}});
  MapEntropy(*ws_, 3);
  EXPECT_DOUBLE_EQ(Area(), 2 * ws_->params.isi_histogram_bin * ws_->params.isi_histogram_bin);
  Map({{0, 0}, {0, 0}});
  // Marked again because the first call has already written the statistics.
  ws_->statistics.fill(99.0);
  MapEntropy(*ws_, 3);
  EXPECT_EQ(Entropy(), -1.0);
  EXPECT_EQ(Area(), 0.0);
}

// The result goes into the area statistic. In the second map each share is the product of its row
// and column shares, such as 6/24 = 12/24 x 12/24, so every logarithm is 0. An all-zero map leaves
// the statistic untouched, where MapEntropy writes 0.
TEST_F(EntropyTest, MutualInformationOfDependentAndIndependentMaps) {
  Map({{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}});
  MapMutualInformation(*ws_, 3);
  EXPECT_NEAR(Area(), 2.0, 1e-12);  // the row tells the column: log2 4 bits
  Map({{1, 2, 1}, {2, 4, 2}, {3, 6, 3}});
  MapMutualInformation(*ws_, 3);
  EXPECT_NEAR(Area(), 0.0, 1e-12);  // rows are scaled copies: nothing to learn
  Map({{0, 0}, {0, 0}});
  ws_->statistics.fill(99.0);
  MapMutualInformation(*ws_, 3);
  EXPECT_EQ(Area(), 99.0);
}

}  // namespace
}  // namespace qv
