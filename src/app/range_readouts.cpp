// app/range_readouts.cpp - statistics of the range between the cursors of a zoomed panel.
#include "app/range_readouts.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "app/application.h"
#include "app/statistics_readouts.h"
#include "model/code_tables.h"
#include "model/one_of.h"
#include "model/text_format.h"
#include "render/canvas.h"
#include "render/draw_panel.h"
#include "render/scale.h"

namespace qv {
namespace {

// Labels of the list for a range readout; rows beyond them are emptied when
// `empty_rest` is set and otherwise keep what they show.
void SetRows(Application& app, std::initializer_list<std::string_view> labels,
             std::initializer_list<std::string> values, bool empty_rest = true) {
  StatisticsList& list = app.statistics_list();
  std::size_t r = 0;
  auto v = values.begin();
  for (std::string_view label : labels) {
    list.labels[r] = std::string(label);
    // Values are taken in step with the labels, so a caller has to pass at least as many values as
    // labels.
    list.values[r] = *v++;
    ++r;
  }
  for (; empty_rest && r < list.labels.size(); ++r) list.labels[r] = list.values[r] = "";
  app.view().ShowStatistics(list);
}

// Writes by list row, so after this call the slots named by stat:: hold whatever the readout shows
// in that row. Slots past the last value read 0; the array must have room for all the values.
void SetValues(Workspace& ws, std::initializer_list<double> values) {
  ws.statistics.fill(0.0);
  std::size_t r = 0;
  for (double v : values) ws.statistics[r++] = v;
}

// Column and row values of the cursors on the panel's drawing scale.
double ColumnValue(const Workspace& ws, const DrawingScale& s, int column) {
  // The origin is y_low for the horizontal axis too, so this holds only on a scale where both axes
  // span the same range of values, as in the return map and the colour map.
  return (column - LeftMargin(ws)) / s.x_scale + s.y_low;
}
// Rows count downwards while values grow upwards, hence the height minus the row. With a plot
// height of 300, a scale of 100 and y_low 2, row 100 gives 200 / 100 + 2 = 4.
double RowValue(const DrawingScale& s, int row) {
  return (s.plot_height - row) / s.y_scale + s.y_low;
}

// Keeps an index within 0 .. count - 1: with count 5, 7 becomes 4 and -2 becomes 0. The inner max
// keeps the bounds of std::clamp in order for count 0, but the 0 returned then is no valid
// element, so the caller must rule out an empty series first.
std::int32_t ClampIndex(std::int64_t i, std::int32_t count) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(i, 0, std::max(count - 1, 0)));
}

// Normalised entropy of the histogram bins b1 .. b2 - 1; -1 when they hold
// nothing or fewer than two bins.
double BinEntropy(const Panel& hist, int b1, int b2) {
  const int lo = std::max(b1, 0), hi = std::min(b2, hist.y_count);
  double total = 0.0;
  for (int b = lo; b < hi; ++b) total += hist.y[b];
  // One bin would make the divisor log2(1) = 0, and an empty range would divide by a total of 0.
  if (total == 0.0 || b2 - b1 <= 1) return -1.0;
  double h = 0.0;
  for (int b = lo; b < hi; ++b) {
    const double q = hist.y[b] / total;
    // Empty bins are left out because log2(0) is infinite and would turn the sum into NaN. Counts
    // 5, 5, 0, 0 give h = 1, and divided by log2(4) = 2 an entropy of 0.5; four equal counts give
    // 1.
    if (q > 0.0) h -= q * std::log2(q);
  }
  return h / std::log2(b2 - b1);
}

// Two passes over the source values with first and last both included: the first finds count and
// mean, the second sums powers of the deviations. The same range test must stand in both, or the
// mean would belong to other values than the spread. A last below first simply counts nothing.
void RangeMoments(Workspace& ws, const Panel& source, std::int32_t first, std::int32_t last,
                  double lo, double hi) {
  double n = 0.0, sum = 0.0;
  for (std::int32_t i = first; i <= last; ++i) {
    const double v = source.y[i];
    if (v >= lo && v < hi) {
      n += 1.0;
      sum += v;
    }
  }
  ws.statistics[stat::kN] = n;
  ws.statistics[stat::kMin] = lo;
  ws.statistics[stat::kMax] = hi;
  // With three values or fewer only count and bounds are written; the other slots keep what the
  // caller put there, which is why ShowHistogramRange fills them with 0 beforehand.
  if (n <= 3.0) return;
  const double mean = sum / n;
  double s2 = 0.0, s3 = 0.0, s4 = 0.0;
  for (std::int32_t i = first; i <= last; ++i) {
    const double v = source.y[i];
    if (!(v >= lo && v < hi)) continue;
    const double d = v - mean;
    s2 += d * d;
    s3 += d * d * d;
    s4 += d * d * d * d;
  }
  // For 1, 2, 3, 4 the mean is 2.5 and s2 is 5, so the S.D. is sqrt(5 / 3) = 1.29 and the S.E.
  // 0.65. Kurtosis is not reduced by 3: here it is 4 * 10.25 / 25 = 1.64. The tests for 0 below
  // avoid 0 / 0 when all values are equal.
  const double sd = std::sqrt(s2 / (n - 1.0));
  ws.statistics[stat::kMean] = mean;
  ws.statistics[stat::kSd] = sd;
  ws.statistics[stat::kSe] = sd / std::sqrt(n);
  ws.statistics[stat::kSkewness] = s3 == 0.0 ? 0.0 : std::sqrt(n) * s3 / std::sqrt(s2 * s2 * s2);
  ws.statistics[stat::kKurtosis] = s2 == 0.0 ? 0.0 : n * s4 / (s2 * s2);
}

}  // namespace

// Adding 0.5 before the floor rounds to the nearest bin: 20 pixels right of the margin at 8 pixels
// per bin is 2.5, which becomes bin 3. The result is not limited to existing bins, so callers that
// index with it must clip it.
int BinAtColumn(const Workspace& ws, int p, int column) {
  return FloorToInt(
      (column - LeftMargin(ws)) / static_cast<long double>(ScaleByIndex(ws, p).x_scale) + 0.5L);
}

// b is not checked: a cursor left of the first bin gives a negative b and a value below the
// minimum.
double HistogramBinValue(const Workspace& ws, const Panel& panel, int b) {
  const Parameters& q = ws.params;
  const bool intervals = IsOneOf(panel.graph_type, {gt::kIsi, gt::kIsiDeviation, gt::kMsi});
  if (panel.standard_bin)
    return intervals ? q.isi_histogram_min + b * q.isi_histogram_bin
                     : q.density_histogram_min + b * q.density_histogram_bin;
  return intervals ? b * q.isi_histogram_step + q.isi_histogram_min
                   : b * q.density_histogram_step + q.density_histogram_min;
}

void ShowHistogramRange(Application& app, int p) {
  Workspace& ws = app.ws();
  if (!ws.data_loaded) return;
  const Panel& hist = ws.panel(p);
  const Panel& source = ws.panel(p - 4);
  if (hist.graph_type != source.graph_type) {
    ClearStatistics(app);
    return;
  }
  // A channel of N spikes has N - k intervals of order k, so 100 spikes at order 1 end at index
  // 98. The count is made signed before the subtraction so that a channel with few spikes gives a
  // negative last, and thus an empty range, instead of wrapping round.
  std::int64_t first = 0;
  std::int64_t last =
      static_cast<std::int64_t>(ws.channel(hist.c0).spikes.count) - ws.params.interval_order - 1;
  if (hist.zoom_active) {
    const IndexRange r = ZoomIndexRange(ws, p - 4);
    first = r.first;
    last = r.last;
  }
  // Both ways of finding the range are cut to the stored series here, since RangeMoments indexes
  // without a check.
  first = std::max<std::int64_t>(first, 0);
  last = std::min<std::int64_t>(last, static_cast<std::int64_t>(source.y_count) - 1);

  const int b1 = BinAtColumn(ws, p, hist.cursors.blue_column);
  const int b2 = BinAtColumn(ws, p, hist.cursors.red_column);
  const double lo = HistogramBinValue(ws, hist, b1);
  const double hi = HistogramBinValue(ws, hist, b2);
  ws.options.oversampling_limit_ms = lo * 1000.0;

  ws.statistics.fill(0.0);
  RangeMoments(ws, source, static_cast<std::int32_t>(first), static_cast<std::int32_t>(last), lo,
               hi);
  // Follows the same limit as the moments, so entropy stays 0 when they do.
  if (ws.statistics[stat::kN] > 3.0) ws.statistics[stat::kEntropy] = BinEntropy(hist, b1, b2);
  ShowSeriesStatistics(app);
  ws.statistics_cursor_range = true;
}

void ShowReturnMapRange(Application& app, int p, ReturnMapEllipse& ellipse, Canvas* canvas) {
  Workspace& ws = app.ws();
  if (!ws.data_loaded) return;
  const Panel& pn = ws.panel(p);
  const int w = PlotWidth(ws, p), h = PlotHeight(ws, p), left = LeftMargin(ws);
  std::int64_t first = 0, last = static_cast<std::int64_t>(pn.y_count) - 1;
  DrawingScale s;
  // Both axes of a return map show the same quantity, so one value range sets both scales: 200
  // pixels over a range of 0.5 give 400 pixels per unit. A window whose top equals its bottom
  // counts as none. ScaleByIndex has a horizontal scale per index, so the other branch replaces it
  // with one per value.
  if (pn.zoom_active && pn.zoom.top != pn.zoom.bottom) {
    const IndexRange r = ZoomIndexRange(ws, p - 4);
    const ValueRange v = ZoomValueRange(ws, p - 4);
    first = r.first;
    last = r.last;
    s = MakeDrawingScale(ws, p, w / (v.high - v.low), h / (v.high - v.low), v.low, v.high);
  } else {
    s = ScaleByIndex(ws, p);
    s.x_scale = w / (s.y_high - s.y_low);
  }

  // Drawing the same outline twice in not-xor mode restores the pixels, so this must run while the
  // ellipse fields still hold the old box. After Forget() the means are 0 and nothing is erased.
  if (canvas) {
    canvas->SetPenColour(kFuchsia);
    canvas->SetPenMode(PenMode::kNotXor);
    canvas->SetBrushStyle(BrushStyle::kClear);
    if (ellipse.mean_x != 0.0 && ellipse.mean_y != 0.0)
      canvas->Ellipse(ellipse.left, ellipse.top, ellipse.right, ellipse.bottom);
  }

  // The blue cursors supply the lower bounds and the red ones the upper. If a pair coincides or is
  // crossed, no point is inside and n stays 0.
  const double x_lower = ColumnValue(ws, s, pn.cursors.blue_column);
  const double x_upper = ColumnValue(ws, s, pn.cursors.red_column);
  const double y_lower = RowValue(s, pn.cursors.blue_row);
  const double y_upper = RowValue(s, pn.cursors.red_row);
  const std::int64_t tau = ReturnMapDelay(ws, pn.graph_type);
  first = std::max<std::int64_t>(first, 0);
  last = std::min<std::int64_t>(last, static_cast<std::int64_t>(pn.y_count) - 1);

  auto inside = [&](std::int64_t i) {
    const double x = pn.y[static_cast<std::int32_t>(i)];
    const double y = pn.y[static_cast<std::int32_t>(i + tau)];
    return x >= x_lower && x < x_upper && y >= y_lower && y < y_upper;
  };
  double n = 0.0, sx = 0.0, sy = 0.0;
  // The loop stops tau short of the end so that the partner i + tau stays in range: with last 9
  // and tau 1 the final pair is 8 and 9.
  for (std::int64_t i = first; i <= last - tau; ++i) {
    if (!inside(i)) continue;
    n += 1.0;
    sx += pn.y[static_cast<std::int32_t>(i)];
    sy += pn.y[static_cast<std::int32_t>(i + tau)];
  }
  const double mx = n > 0.0 ? sx / n : 0.0, my = n > 0.0 ? sy / n : 0.0;
  double dx2 = 0.0, dy2 = 0.0;
  // A spread needs two points, as it is divided by n - 1; with fewer the loop is skipped and both
  // S.D. stay 0.
  for (std::int64_t i = first; n >= 2.0 && i <= last - tau; ++i) {
    if (!inside(i)) continue;
    const double dx = pn.y[static_cast<std::int32_t>(i)] - mx;
    const double dy = pn.y[static_cast<std::int32_t>(i + tau)] - my;
    dx2 += dx * dx;
    dy2 += dy * dy;
  }
  const double sdx = n >= 2.0 ? std::sqrt(dx2 / (n - 1.0)) : 0.0;
  const double sdy = n >= 2.0 ? std::sqrt(dy2 / (n - 1.0)) : 0.0;

  ellipse.mean_x = mx;
  ellipse.mean_y = my;
  ellipse.left = ColumnOf(mx - sdx, s.y_low, s.x_scale, left);
  ellipse.right = ColumnOf(mx + sdx, s.y_low, s.x_scale, left);
  ellipse.top = RowOf(my + sdy, s.y_low, s.y_scale, h);
  ellipse.bottom = RowOf(my - sdy, s.y_low, s.y_scale, h);
  if (canvas) {
    canvas->Ellipse(ellipse.left, ellipse.top, ellipse.right, ellipse.bottom);
    // Back to copy mode, or whatever is drawn next on this canvas would be combined with the
    // picture instead of replacing it.
    canvas->SetPenMode(PenMode::kCopy);
  }

  SetValues(ws, {x_lower, x_upper, mx, sdx, y_lower, y_upper, my, sdy});
  SetRows(
      app, {"Minx", "Maxx", "Meanx", "S.D.x", "Miny", "Maxy", "Meany", "S.D.y"},
      {ShortValueText(x_lower), ShortValueText(x_upper), ShortValueText(mx), ShortValueText(sdx),
       ShortValueText(y_lower), ShortValueText(y_upper), ShortValueText(my), ShortValueText(sdy)});
  ws.statistics_cursor_range = true;
}

void ShowColourMapRange(Application& app, int p) {
  Workspace& ws = app.ws();
  if (!ws.data_loaded) return;
  const Panel& pn = ws.panel(p);
  const double first = pn.display_first, last = pn.display_last;
  // Written as a negated test so that NaN bounds are refused along with an empty range, both of
  // which would spoil the scale below.
  if (!(last > first)) {
    ClearStatistics(app);
    return;
  }
  const DrawingScale s = MakeDrawingScale(ws, p, PlotWidth(ws, p) / (last - first),
                                          PlotHeight(ws, p) / (last - first), first, last);
  const double minx = ColumnValue(ws, s, pn.cursors.blue_column) * 1000.0;
  const double maxx = ColumnValue(ws, s, pn.cursors.red_column) * 1000.0;
  const double miny = RowValue(s, pn.cursors.blue_row) * 1000.0;
  const double maxy = RowValue(s, pn.cursors.red_row) * 1000.0;
  const double area = (maxx - minx) * (maxy - miny);
  SetValues(ws, {minx, maxx, miny, maxy, area});
  SetRows(app, {"Minx", "Maxx", "Miny", "Maxy", "Area"},
          {ListNumberText(minx, 2), ListNumberText(maxx, 2), ListNumberText(miny, 2),
           ListNumberText(maxy, 2), ListNumberText(area, 2)});
  ws.statistics_cursor_range = true;
}

void ShowSpectrumRange(Application& app, int p) {
  Workspace& ws = app.ws();
  if (!ws.data_loaded) return;
  const Panel& pn = ws.panel(p);
  if (pn.graph_type != gt::kSdfFourier || pn.y_count == 0) return;
  // Clamped because the bins index the series directly; a cursor beyond the last bin reads the
  // last one.
  const std::int32_t b = ClampIndex(BinAtColumn(ws, p, pn.cursors.blue_column), pn.y_count);
  const std::int32_t i = ClampIndex(BinAtColumn(ws, p, pn.cursors.red_column), pn.y_count);
  const double df = ws.params.spectrum_step;
  const double f0 = b * df + ws.params.spectrum_min_frequency,
               f1 = i * df + ws.params.spectrum_min_frequency;
  double integral = 0.0;
  // Trapezoid rule, with the cursors in either order. The upper bin is at most y_count - 1, so k +
  // 1 stays inside the series. Amplitudes 2, 4, 6 with a step of 0.5 give 1.5 + 2.5 = 4.
  for (std::int32_t k = std::min(b, i); k < std::max(b, i); ++k)
    integral += (pn.y[k] + pn.y[k + 1]) * df / 2.0;
  // A spectrum whose whole integral is 0 has no share to show.
  const double ratio = ws.spectral_area != 0.0 ? integral / ws.spectral_area : 0.0;
  const double f_ratio = f0 != 0.0 ? f1 / f0 : 0.0;
  SetValues(ws, {f0, f1, std::fabs(f1 - f0), f_ratio, pn.y[b], pn.y[i], integral, ratio});
  SetRows(app, {"f0", "f1", "Df", "f1/f0", "Amp0", "Amp1", "Integ", "Ratio"},
          {ListNumberText(f0, 3), ListNumberText(f1, 3), ListNumberText(std::fabs(f1 - f0), 3),
           ListNumberText(f_ratio, 3), ListNumberText(pn.y[b], 0), ListNumberText(pn.y[i], 0),
           ListNumberText(integral, 1), ListNumberText(ratio, 4)},
          false);
  ws.statistics_cursor_range = false;
}

void ShowVoltageRange(Application& app, int p) {
  Workspace& ws = app.ws();
  if (!ws.data_loaded) return;
  const Panel& pn = ws.panel(p);
  const DrawingScale s = ScaleByIndex(ws, p);
  // The blue cursor gives the minimum and the red one the maximum, whichever stands higher; the
  // list shows the maximum first.
  ws.voltage_min = RowValue(s, pn.cursors.blue_row);
  ws.voltage_max = RowValue(s, pn.cursors.red_row);
  SetValues(ws, {ws.voltage_max, ws.voltage_min});
  SetRows(app, {"Vmax", "Vmin"},
          {ListNumberText(ws.voltage_max, 2), ListNumberText(ws.voltage_min, 2)});
}

}  // namespace qv
