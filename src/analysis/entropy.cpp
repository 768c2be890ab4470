// analysis/entropy.cpp - entropy, area and mutual information of histograms and maps.
#include "analysis/entropy.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string>

#include "model/errors.h"
#include "model/limits.h"

namespace qv {
namespace {

// This graph type alone gets an area level of 0 in HistogramEntropy, so each positive bin counts
// there.
constexpr int kPeristimulusIsiHistogram = 75;

// The level above which a bin or cell counts into the area: where the top
// colour of the colour scheme begins, scaled by CMLv.
double AreaLevel(const Workspace& ws, const Panel& pn) {
  // With 16 levels, a Y max of 40 and a CMLv of 50, the level is 0.9375 x 40 x 0.5 = 18.75.
  return (1.0 - 1.0 / ws.colour_level_count) * pn.y_max * ws.params.recurrence_level / 100.0;
}

// Width of one bin of the panel's histogram; 0 where none is defined.
double BinWidth(const Workspace& ws, const Panel& pn, bool with_peristimulus) {
  const Parameters& q = ws.params;
  switch (pn.graph_type) {
    case 75:
      // MapEntropy passes false, so its width for type 75 is 0 and the area stays 0;
      // HistogramEntropy passes true and shares the interval widths below.
      if (!with_peristimulus) return 0.0;
      [[fallthrough]];
    case 1:
    case 3:
    case 7:
      return pn.standard_bin ? q.isi_histogram_bin : q.isi_histogram_step;
    case 19:
    case 20:
    case 30:
    case 40:
      return pn.standard_bin ? q.density_histogram_bin : q.density_histogram_step;
    default:
      return 0.0;
  }
}

// -p log2 p of one share of a total; shares of 0 (or below) add nothing.
double Surprise(double value, double total) {
  // The total must not be 0, which callers check first. A value of 2 in a total of 8 gives p =
  // 0.25 and adds 0.25 x 2 = 0.5 bits.
  const double p = value / total;
  return p > 0.0 ? -p * std::log2(p) : 0.0;
}

// Cells per side of the panel's square map.
int MapSide(const Panel& pn) {
  const auto side = std::lround(std::sqrt(static_cast<double>(std::max(0, pn.y_count))));
  // MapMutualInformation indexes arrays of kColourMapSize entries by this side, so the limit has
  // to hold before its loops start.
  if (side > kColourMapSize)
    throw CapacityError("Range check error: a map of " + std::to_string(side) +
                        " cells per side is larger than the colour map");
  return static_cast<int>(side);
}

// Callers set the area to 0 beforehand, so an area that is not positive leaves that 0 in place.
void StoreArea(Workspace& ws, double area) {
  if (area > 0.0) ws.statistics[stat::kArea] = area;
}

}  // namespace

void HistogramEntropy(Workspace& ws, int p) {
  StatisticsValues& s = ws.statistics;
  // Both results are set before any early return, so a zero sum leaves -1 and 0 rather than the
  // values of an earlier panel.
  s[stat::kEntropy] = -1.0;
  s[stat::kArea] = 0.0;
  Panel& pn = ws.panel(p);
  const double level = pn.graph_type == kPeristimulusIsiHistogram ? 0.0 : AreaLevel(ws, pn);
  const double width = BinWidth(ws, pn, true);
  const std::int32_t bins = std::max(0, pn.y_count);
  const std::span<const double> y = pn.y.span(0, bins);
  double total = 0.0;
  for (const double v : y) total += v;
  if (total == 0.0) return;
  // A single bin would make the divisor log2(1) = 0; its entropy stays -1, but its area is still
  // computed.
  if (bins >= 2) {
    double h = 0.0;
    for (const double v : y) h += Surprise(v, total);
    // log2(bins) is the entropy of equal bins: four bins of 5 give 2 bits, and 2 / log2(4) = 1.
    if (ws.options.hist_normalized) h /= std::log2(static_cast<double>(bins));
    s[stat::kEntropy] = h;
  }
  std::int32_t above = 0;
  for (const double v : y)
    if (v > level) ++above;
  StoreArea(ws, width * above);
}

void MapEntropy(Workspace& ws, int p) {
  StatisticsValues& s = ws.statistics;
  s[stat::kEntropy] = -1.0;
  s[stat::kArea] = 0.0;
  Panel& pn = ws.panel(p);
  const double level = AreaLevel(ws, pn);
  const double width = BinWidth(ws, pn, false);
  const int side = MapSide(pn);
  const FloatMatrixView cells = pn.ColourMap();
  double total = 0.0;
  for (int i = 0; i < side; ++i)
    for (int j = 0; j < side; ++j) total += cells.get(i, j);
  if (total == 0.0) return;
  double h = 0.0;
  std::int32_t above = 0;
  for (int i = 0; i < side; ++i) {
    for (int j = 0; j < side; ++j) {
      const double v = cells.get(i, j);
      h += Surprise(v, total);
      if (v >= level) ++above;
    }
  }
  if (side >= 2) {
    // The cast comes before the product, so side x side is formed in double and cannot overflow an
    // int.
    if (ws.options.hist_normalized) h /= std::log2(static_cast<double>(side) * side);
    s[stat::kEntropy] = h;
  }
  StoreArea(ws, width * width * above);
}

// Only the area slot is written, replacing what MapEntropy put there; an empty map leaves the
// previous value standing.
void MapMutualInformation(Workspace& ws, int p) {
  Panel& pn = ws.panel(p);
  const int side = MapSide(pn);
  const FloatMatrixView cells = pn.ColourMap();
  std::array<double, kColourMapSize> rows{};
  std::array<double, kColourMapSize> columns{};
  for (int i = 0; i < side; ++i) {
    for (int j = 0; j < side; ++j) {
      const double v = cells.get(i, j);
      rows[static_cast<std::size_t>(i)] += v;
      columns[static_cast<std::size_t>(j)] += v;
    }
  }
  double row_total = 0.0, column_total = 0.0;
  for (int i = 0; i < side; ++i) {
    row_total += rows[static_cast<std::size_t>(i)];
    column_total += columns[static_cast<std::size_t>(i)];
  }
  if (row_total == 0.0 || column_total == 0.0) return;
  double column_entropy = 0.0;
  for (int j = 0; j < side; ++j)
    column_entropy += Surprise(columns[static_cast<std::size_t>(j)], column_total);
  double conditional = 0.0;
  for (int i = 0; i < side; ++i) {
    const double row = rows[static_cast<std::size_t>(i)];
    // An empty row has weight 0 in the conditional entropy, and skipping it avoids dividing by its
    // zero sum.
    if (row == 0.0) continue;
    double h = 0.0;
    // Dividing by the row's own sum turns its cells into column shares given that row.
    for (int j = 0; j < side; ++j) h += Surprise(cells.get(i, j), row);
    conditional += row / row_total * h;
  }
  // A 2 x 2 map with 5 in both diagonal cells gives 1 - 0 = 1 bit; four equal cells give 1 - 1 =
  // 0.
  ws.statistics[stat::kArea] = column_entropy - conditional;
}

}  // namespace qv
