// analysis/statistics.h - descriptive statistics of a stretch of a series.
#ifndef QUORVEX_ANALYSIS_STATISTICS_H
#define QUORVEX_ANALYSIS_STATISTICS_H

#include <cstdint>

#include "model/workspace.h"

namespace qv {

// Most values whose median is computed.
inline constexpr std::int32_t kMedianLimit = 40000;

// Values of ws.statistics for Y[first .. last] of the selected panel (the
// masked series while it is current; grayed points are left out): N, Min.,
// Max, Mean, Median (of up to 40000 values, else 0), S.D. (n - 1), S.E.,
// skewness sqrt(n) sum d^3 / (sum d^2)^(3/2) and kurtosis n sum d^4 /
// (sum d^2)^2 without subtracting 3 (each 0 when its numerator is 0).
// Entropy becomes -1 and area 0, for the histogram and map routines to fill.
// Without data or with last - first <= 2 only N changes, to 0; with fewer
// than 3 valid points the moments stay 0.
void RangeStatistics(Workspace& ws, std::int32_t first, std::int32_t last);

}  // namespace qv

#endif  // QUORVEX_ANALYSIS_STATISTICS_H
