// analysis/statistics.cpp - descriptive statistics of a stretch of a series.
#include "analysis/statistics.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "analysis/spike_train.h"

namespace qv {
namespace {

// Median of values[0 .. n), reordering them. Selection finds the middle in
// linear time; the median is the same as after a full sort.
double Median(std::span<double> values) {
  // The caller passes at least three values, so the range is never empty and the element at n / 2
  // exists.
  const std::size_t n = values.size();
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(n / 2);
  std::nth_element(values.begin(), middle, values.end());
  if (n % 2 == 1) return *middle;
  // With an even count, selection leaves the n / 2 smallest values before the middle in no
  // particular order, so their largest is the lower of the two central values. For 4, 1, 3, 2 the
  // middle is 3, the largest below it is 2 and the median is 2.5.
  const double below = *std::max_element(values.begin(), middle);
  return (below + *middle) / 2.0;
}

}  // namespace

void RangeStatistics(Workspace& ws, std::int32_t first, std::int32_t last) {
  StatisticsValues& s = ws.statistics;
  if (!ws.data_loaded || last - first <= 2) {
    s[stat::kN] = 0.0;
    return;
  }
  const Panel& pn = ws.panel(ws.selected_panel);
  const std::span<const double> values =
      (pn.masked ? pn.masked_y : pn.y).span(first, last - first + 1);
  // When all values are blank, these starting bounds are stored unchanged as minimum and maximum,
  // along with N = 0.
  double lo = 1.0e10, hi = -1.0e10, sum = 0.0;
  std::int32_t n = 0;
  for (const double v : values) {
    if (v == kBlankValue) continue;
    lo = std::min(lo, v);
    hi = std::max(hi, v);
    sum += v;
    ++n;
  }
  s[stat::kN] = n;
  s[stat::kMin] = lo;
  s[stat::kMax] = hi;
  s[stat::kMedian] = s[stat::kSd] = s[stat::kSe] = s[stat::kSkewness] = s[stat::kKurtosis] = 0.0;
  s[stat::kArea] = 0.0;
  s[stat::kEntropy] = -1.0;
  if (n < 3) {
    s[stat::kMean] = 0.0;
    return;
  }
  const double mean = sum / n;
  s[stat::kMean] = mean;
  if (n <= kMedianLimit) {
    // The first pass counted n with the same blank test, so the copy fills this span exactly.
    // Median reorders the copy, never the panel's own series.
    const std::span<double> valid = ws.scratch.span(0, n);
    std::copy_if(values.begin(), values.end(), valid.begin(),
                 [](double v) { return v != kBlankValue; });
    s[stat::kMedian] = Median(valid);
  }
  double d2 = 0.0, d3 = 0.0, d4 = 0.0;
  for (const double v : values) {
    if (v == kBlankValue) continue;
    const double d = v - mean;
    d2 += d * d;
    d3 += d * d * d;
    d4 += d * d * d * d;
  }
  const double sd = std::sqrt(d2 / (n - 1));
  s[stat::kSd] = sd;
  s[stat::kSe] = sd / std::sqrt(static_cast<double>(n));
  // A nonzero d3 needs a nonzero deviation, so d2 is then positive and the division is defined.
  // The values 1, 2, 3, 6 have mean 3, d2 = 14, d3 = 18 and d4 = 98, which gives a skewness of
  // about 0.69 and a kurtosis of 2.
  s[stat::kSkewness] = d3 == 0.0 ? 0.0 : std::sqrt(static_cast<double>(n)) * d3 / std::pow(d2, 1.5);
  s[stat::kKurtosis] = d2 == 0.0 ? 0.0 : n * d4 / (d2 * d2);
  ws.statistics_first = first;
  ws.statistics_last = last;
}

}  // namespace qv
