// tests/app/statistics_copy_test.cpp - statistics values put on the clipboard.
#include "app/statistics_copy.h"

#include <gtest/gtest.h>

#include <memory>

namespace qv {
namespace {

// Checks the text that statistics rows give for the clipboard, for one row or for a picked range.
// StartRangeSelection begins the picking, each click toggles a row, and a click with the last
// argument true ends it. The text is made from the workspace's numbers, while the list only shows
// the state of the picking.
class StatisticsCopy : public ::testing::Test {
 protected:
  StatisticsCopy() : ws_ptr(std::make_unique<Workspace>()), ws(*ws_ptr) {
    ws.statistics = {12, 0.1, 0.9, 0.000123456, 0, 0.25, 0, 0, 0, -1, 0};
  }
  std::unique_ptr<Workspace> ws_ptr;
  Workspace& ws;
  StatisticsCopyState s;
  StatisticsList list;
};

// The list shows the mean as ".123^m"; the clipboard gets the number.
TEST_F(StatisticsCopy, OneByOneCopiesTheUnroundedValueOfTheRow) {
  // Five significant digits, padded on the left to 12 characters.
  EXPECT_EQ(StatisticsClipboardText(ws, s, 3), "  0.00012346");
}

TEST_F(StatisticsCopy, RangeCopyJoinsThePickedRowsWithTabsOrCarriageReturns) {
  StartRangeSelection(ws, s, list);
  EXPECT_EQ(list.values[4], "?");
  for (int row : {5, 0, 3}) StatisticsListClick(ws, s, list, row, false);
  EXPECT_EQ(list.values[5], "ON");
  EXPECT_EQ(StatisticsClipboardText(ws, s, 0), "");  // still picking
  StatisticsListClick(ws, s, list, 0, true);
  EXPECT_EQ(list.values[5], "--");
  EXPECT_TRUE(ws.options.stat_copy_set_range);
  // The rows come out in list order, 0, 3, 5, although they were picked as 5, 0, 3. The row
  // argument 7 plays no part once a range is set.
  EXPECT_EQ(StatisticsClipboardText(ws, s, 7), "      12.000\t  0.00012346\t     0.25000");
  ws.options.stat_copy_column = true;
  EXPECT_EQ(StatisticsClipboardText(ws, s, 7), "      12.000\r  0.00012346\r     0.25000");
}

TEST_F(StatisticsCopy, EndingWithNoRowPickedReturnsToOneByOne) {
  StartRangeSelection(ws, s, list);
  StatisticsListClick(ws, s, list, 2, false);
  StatisticsListClick(ws, s, list, 2, false);  // picked and dropped again
  EXPECT_EQ(list.values[2], "?");
  StatisticsListClick(ws, s, list, 0, true);
  EXPECT_FALSE(ws.options.stat_copy_set_range);
  EXPECT_EQ(StatisticsClipboardText(ws, s, 1), "     0.10000");
}

}  // namespace
}  // namespace qv
