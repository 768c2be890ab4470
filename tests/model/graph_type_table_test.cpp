// tests/model/graph_type_table_test.cpp - the facts of the graph types agree with each other.
#include <gtest/gtest.h>

#include "model/code_tables.h"
#include "model/limits.h"

namespace qv {
namespace {

// Walks the table of graph types and checks that its columns agree with each other and with the
// functions that work from a code, such as FamilyOf and SourceGraphType. FactsOf answers an
// unknown code with the row of gt::kNone, so the tests compare the code of the returned row to
// tell a real hit from that fallback.
TEST(GraphTypeTable, RowsAreInCodeOrderAndFoundByTheirCode) {
  // Starts below zero so that code 0 passes; the strict comparison then refuses duplicates as well
  // as wrong order.
  int previous = -1;
  for (const GraphTypeFacts& row : GraphTypeTable()) {
    EXPECT_GT(row.code, previous) << "rows out of order at " << row.code;
    EXPECT_LT(row.code, kGraphTypeCount);
    // Comparing addresses shows that the lookup returns the table's own row, not another with
    // equal contents.
    EXPECT_EQ(&FactsOf(row.code), &row) << row.code;
    previous = row.code;
  }
  // Codes that name nothing fall back to the row of no graph type.
  for (int code : {-1, 9, 49, 69, kGraphTypeCount}) {
    EXPECT_EQ(FactsOf(code).code, gt::kNone) << code;
    EXPECT_EQ(GraphTypeName(code), "") << code;
  }
}

// The family is stored in the row and also derived from the code, so a new row must satisfy both.
TEST(GraphTypeTable, FamiliesAgreeWithTheCodeRanges) {
  for (const GraphTypeFacts& row : GraphTypeTable())
    EXPECT_EQ(row.family, FamilyOf(row.code)) << row.code;
}

TEST(GraphTypeTable, EveryLabelledCodeHasARow) {
  for (int code = 0; code < kGraphTypeCount; ++code)
    if (!GraphTypeName(code).empty()) {
      EXPECT_EQ(FactsOf(code).code, code) << code;
    }
}

// A zoom-only analysis falls back to its source once the window is gone, so
// the source must be a graph a window can be drawn on and followed from.
TEST(GraphTypeTable, ZoomOnlyTypesFallBackToAZoomableSource) {
  // Counted so that the test cannot pass merely because no row names a zoom source.
  int zoom_only = 0;
  for (const GraphTypeFacts& row : GraphTypeTable()) {
    if (row.zoom_source == gt::kNone) continue;
    ++zoom_only;
    const GraphTypeFacts& source = FactsOf(row.zoom_source);
    EXPECT_EQ(source.code, row.zoom_source) << row.code << " falls back to no graph type";
    // Falling back takes one step, so a source may not need a source itself.
    EXPECT_EQ(source.zoom_source, gt::kNone) << row.code << " falls back to a zoom-only type";
    EXPECT_EQ(source.family, row.family) << row.code;
    EXPECT_TRUE(source.Offers(pt::kYn)) << row.code;
    EXPECT_TRUE(source.Refreshes(pt::kYn)) << row.code << ": no window follows its source";
    EXPECT_EQ(SourceGraphType(row.code), row.zoom_source);
  }
  EXPECT_GT(zoom_only, 0);
}

TEST(GraphTypeTable, KeptAnalysesNameSourcesThatAreNoZoomAnalysis) {
  for (const GraphTypeFacts& row : GraphTypeTable())
    for (int source : row.kept_over) {
      // Slots of kept_over that hold gt::kNone are unused.
      if (source == gt::kNone) continue;
      EXPECT_EQ(FactsOf(source).code, source) << row.code;
      EXPECT_FALSE(IsZoomOnlyGraphType(source)) << row.code;
      EXPECT_TRUE(FactsOf(source).Refreshes(pt::kYn)) << row.code << " over " << source;
    }
}

TEST(GraphTypeTable, PlotSetsHoldOnlyPlotTypes) {
  // Sets the lowest kPlotTypeCount bits, as 3 would give binary 111; any bit left outside this
  // mask names no plot type.
  const PlotTypeSet plot_types = (PlotTypeSet{1} << kPlotTypeCount) - 1;
  for (const GraphTypeFacts& row : GraphTypeTable()) {
    EXPECT_EQ(row.menu_plots & ~plot_types, 0u) << row.code;
    EXPECT_EQ(row.zoom_refreshes & ~plot_types, 0u) << row.code;
    EXPECT_TRUE(row.Offers(pt::kYn)) << row.code << ": the Plot menu always offers Y/n";
    // Plot types outside the range must be answered with false. A shift by a negative count is
    // undefined in C++.
    EXPECT_FALSE(row.Offers(-1));
    EXPECT_FALSE(row.Offers(40));
  }
}

// A row has both texts or neither.
TEST(GraphTypeTable, MenuItemsComeWithTheirCaptions) {
  for (const GraphTypeFacts& row : GraphTypeTable())
    EXPECT_EQ(row.menu_item.empty(), row.menu_caption.empty()) << row.code;
}

TEST(GraphTypeTable, TimeSeriesAreIntervalSequences) {
  // Goes one step past both ends of the code range, where the predicates must still be consistent:
  // a time series is an interval sequence, and that belongs to Family::kIsi.
  for (int code = -1; code <= kGraphTypeCount; ++code) {
    if (IsIntervalTimeSeries(code)) {
      EXPECT_TRUE(IsIntervalSequence(code)) << code;
    }
    if (IsIntervalSequence(code)) {
      EXPECT_EQ(FamilyOf(code), Family::kIsi) << code;
    }
  }
}

}  // namespace
}  // namespace qv
