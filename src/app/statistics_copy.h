// app/statistics_copy.h - copying values of the statistics list to the clipboard.
#ifndef QUORVEX_APP_STATISTICS_COPY_H
#define QUORVEX_APP_STATISTICS_COPY_H

#include <array>
#include <string>

#include "app/view.h"
#include "model/workspace.h"

namespace qv {

// The rows picked for a range copy, and whether the user is picking them.
struct StatisticsCopyState {
  bool selecting = false;
  std::array<bool, kStatisticsRows> selected{};
};

// The clipboard text of a double click on row `row`: one by one, that row's
// value; in range mode, the picked rows' values in row order, separated by
// tabs (by carriage returns with "Values into column"). Values are the
// stored numbers, not the rounded texts of the list. Empty while rows are
// being picked.
std::string StatisticsClipboardText(const Workspace& ws, const StatisticsCopyState& s, int row);

// "Set range": range mode, every value cell shows "?" and no row is picked.
void StartRangeSelection(Workspace& ws, StatisticsCopyState& s, StatisticsList& list);

// A click on the list while rows are being picked. The left button picks or
// drops the row ("ON" or "?"); the right button ends the picking, and with
// no row picked the copy returns to one by one. Returns whether the list's
// texts changed.
bool StatisticsListClick(Workspace& ws, StatisticsCopyState& s, StatisticsList& list, int row,
                         bool right_button);

}  // namespace qv

#endif  // QUORVEX_APP_STATISTICS_COPY_H
