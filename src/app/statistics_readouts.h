// app/statistics_readouts.h - what the statistics list shows after a computation.
#ifndef QUORVEX_APP_STATISTICS_READOUTS_H
#define QUORVEX_APP_STATISTICS_READOUTS_H

#include <string>

namespace qv {

class Application;

inline constexpr char kEmptyValue[] = "--";

// Each readout writes the list's texts from ws.statistics and shows them.
// Nothing changes before a data file is loaded.

// The standard labels "N" .. "Area" and "--" in every value cell.
void ClearStatistics(Application& app);
// N, minimum .. kurtosis and the entropy of a range; N not above 0 clears the
// list (and N becomes 0). Clears the cursor-range flag.
void ShowSeriesStatistics(Application& app);
// N and the means and spreads of the burst average's times, areas and shape.
void ShowBurstAverageStatistics(Application& app);
// The post-stimulus spike event statistics.
void ShowEventStatistics(Application& app);
// Row 9, the entropy; "--" when there is none (-1).
void ShowEntropyRow(Application& app);
// Row 10, value 10 as a percentage of IHWd; "--" for -1.
void ShowPercentRow(Application& app);
// Row 10, the area; "--" when it is 0.
void ShowAreaRow(Application& app);

// A number with `decimals` decimals in a field of 10, shortened as the lists
// show numbers ("0.500" -> ".500").
std::string ListNumberText(double x, int decimals);

}  // namespace qv

#endif  // QUORVEX_APP_STATISTICS_READOUTS_H
