// app/statistics_copy.cpp - copying values of the statistics list to the clipboard.
#include "app/statistics_copy.h"

#include <algorithm>

#include "model/text_format.h"

namespace qv {

// Clipboard copying hangs on two flags: range mode in the options and the selecting flag of the
// copy state. StartRangeSelection sets both, StatisticsListClick toggles rows until a right click
// clears the second, and only then does StatisticsClipboardText return the picked rows.
std::string StatisticsClipboardText(const Workspace& ws, const StatisticsCopyState& s, int row) {
  if (s.selecting) return {};
  if (!ws.options.stat_copy_set_range) {
    if (row < 0 || row >= kStatisticsRows) return {};
    return FixedValueText(ws.statistics[static_cast<std::size_t>(row)]);
  }
  const char separator = ws.options.stat_copy_column ? '\r' : '\t';
  std::string text;
  for (int r = 0; r < kStatisticsRows; ++r)
    if (s.selected[static_cast<std::size_t>(r)]) {
      text += FixedValueText(ws.statistics[static_cast<std::size_t>(r)]);
      text += separator;
    }
  // The loop puts a separator after every value, so rows 0 and 2 give "a", tab, "b", tab, and the
  // last one goes. With no row picked there is nothing to pop.
  if (!text.empty()) text.pop_back();
  return text;
}

void StartRangeSelection(Workspace& ws, StatisticsCopyState& s, StatisticsList& list) {
  ws.options.stat_copy_set_range = true;
  s.selecting = true;
  s.selected.fill(false);
  list.values.fill("?");
}

bool StatisticsListClick(Workspace& ws, StatisticsCopyState& s, StatisticsList& list, int row,
                         bool right_button) {
  if (!s.selecting) return false;
  if (right_button) {
    s.selecting = false;
    if (std::none_of(s.selected.begin(), s.selected.end(), [](bool b) { return b; }))
      ws.options.stat_copy_set_range = false;
    // Only the shown texts become "--"; the numbers in ws.statistics stay and can still be copied.
    list.values.fill("--");
    return true;
  }
  if (row < 0 || row >= kStatisticsRows) return false;
  bool& picked = s.selected[static_cast<std::size_t>(row)];
  picked = !picked;
  list.values[static_cast<std::size_t>(row)] = picked ? "ON" : "?";
  return true;
}

}  // namespace qv
