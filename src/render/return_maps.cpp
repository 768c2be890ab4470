// render/return_maps.cpp - 2D return maps, phase plots and Y1/Y0 plots.
#include "render/return_maps.h"

#include <algorithm>
#include <cmath>

#include "model/code_tables.h"
#include "render/axes.h"
#include "render/overlays.h"
#include "render/point_run.h"
#include "render/scale.h"

namespace qv {
namespace {

// Marker times as indices of the density samples.
long long SampleIndex(const Workspace& ws, double t) {
  return FloorToInt(static_cast<long double>(t) / ws.params.sample_step);
}

// Marker times as the first spike of the channel at or after them.
long long SpikeIndex(const SpikeTrain& spikes, double t) {
  std::int32_t i = 0;
  while (i < spikes.count && spikes.times[i] < t) ++i;
  return i;
}

// Phase plot and Y1/Y0 plot: x from the Y series (Y1/Y0 lagged by YTau),
// y from the X series.
void PairPlot(Workspace& ws, int p, Canvas& canvas, bool lagged) {
  Panel& pn = ws.panel(p);
  const long long lag = lagged ? ws.params.y1y0_lag : 0;
  double x_low = pn.y_min - 0.02 * pn.y_min, x_high = 1.02 * pn.y_max;
  double y_low = pn.x_min - 0.02 * std::abs(pn.x_min), y_high = 1.02 * pn.x_max;
  long long first = 0;
  long long end = std::min(pn.y_count, pn.x_count);
  if (ZoomActive(ws, p)) {
    const IndexRange ir = ZoomIndexRange(ws, p - 4);
    const ValueRange v = ZoomValueRange(ws, p - 4);
    const Panel& source = ws.panel(p - 4);
    first = ir.first;
    end = std::min<long long>(ir.last, end);
    const int g = source.graph_type;
    const bool as_x = lagged ? source.c0 == pn.c0 : (g == 1 || g == 19 || g == gt::kSdf);
    if (as_x) {
      x_low = v.low;
      x_high = v.high;
    } else {
      y_low = v.low;
      y_high = v.high;
    }
  }
  pn.display_first = x_low;
  pn.display_last = x_high;
  const int left = LeftMargin(ws), h = PlotHeight(ws, p);
  SetDrawingScale(ws, p, PlotWidth(ws, p) / (x_high - x_low), h / (y_high - y_low), y_low, y_high);
  if (pn.line_style == 2) pn.line_style = 0;
  const DrawingScale s = ws.drawing_scale;
  DrawAxes(ws, p, canvas, x_low, x_high, y_low, y_high);

  const long long stop = end - 1 - lag;
  while (first < end && (pn.x[first] == 0.0 || pn.y[first] == 0.0)) ++first;
  const auto xs = Entries(pn.x, first, stop);
  const auto ys = Entries(pn.y, first, stop + lag);
  if (xs.empty()) return;
  const Colour colour = GraphColour(ws, pn);
  EpochColouring epochs(ws, pn, colour);
  epochs.SetMarkerIndices([&](double t) { return SampleIndex(ws, t); });
  PointRun run(canvas, pn.line_style, h, false, colour, false);
  const auto d = static_cast<std::size_t>(lag);
  for (std::size_t k = 0; k < xs.size(); ++k) {
    epochs.Before(first + static_cast<long long>(k), run);
    const int column = ColumnOf(ys[k + d], x_low, s.x_scale, left);
    const int row = RowOf(xs[k], y_low, s.y_scale, h);
    if (k == 0)
      run.First(column, row);
    else
      run.Next(column, row);
  }
}

}  // namespace

void DrawReturnMap(Workspace& ws, int p, int tau, Canvas& canvas) {
  Panel& pn = ws.panel(p);
  const int g = pn.graph_type;
  const int left = LeftMargin(ws), w = PlotWidth(ws, p), h = PlotHeight(ws, p);
  long long first = 0, last = static_cast<long long>(pn.y_count) - 1;
  if (ZoomActive(ws, p) && pn.zoom.top != pn.zoom.bottom && g != gt::kVoltageTrace &&
      g != gt::kPostStimulusScatter) {
    const IndexRange ir = ZoomIndexRange(ws, p - 4);
    const ValueRange v = ZoomValueRange(ws, p - 4);
    first = ir.first;
    last = ir.last;
    SetDrawingScale(ws, p, w / (v.high - v.low), h / (v.high - v.low), v.low, v.high);
  } else {
    ScaleByIndex(ws, p);
    ws.drawing_scale.x_scale = w / (ws.drawing_scale.y_high - ws.drawing_scale.y_low);
  }
  const DrawingScale s = ws.drawing_scale;
  canvas.SetPenMode(PenMode::kCopy);
  if (ws.options.draw_diagonal) DrawDiagonal(ws, p, canvas);
  pn.display_first = s.y_low;
  pn.display_last = s.y_high;

  const Colour colour = GraphColour(ws, pn);
  const bool by_spike = g == 1 || g == 3 || g == 19 || g == 20 || g == 26;
  EpochColouring epochs(ws, pn, colour, by_spike || g == gt::kSdf);
  const SpikeTrain& spikes = ws.channel(pn.c0).spikes;
  epochs.SetMarkerIndices(
      [&](double t) { return by_spike ? SpikeIndex(spikes, t) : SampleIndex(ws, t); });
  while (first < last && pn.y[first] == 0.0) ++first;
  DrawAxes(ws, p, canvas, s.y_low, s.y_high, s.y_low, s.y_high);

  if (pn.line_style == 2) pn.line_style = 0;
  const auto y = Entries(pn.y, first, last);
  const auto d = static_cast<std::size_t>(tau);
  PointRun run(canvas, pn.line_style, h, ws.options.double_pixel, colour);
  for (std::size_t k = 0; k + d < y.size(); ++k) {
    epochs.Before(first + static_cast<long long>(k), run);
    const int column = std::max(ColumnOf(y[k], s.y_low, s.x_scale, left), left);
    const int row = ClampRow(RowOf(y[k + d], s.y_low, s.y_scale, h), h);
    if (k == 0)
      run.MoveFirst(column, row);
    else
      run.Next(column, row);
  }
  if (ws.options.show_cursors && (g == 1 || g == 3 || g == 19)) {
    DrawCursors(ws, p, canvas, cursor::kBothVertical);
    DrawCursors(ws, p, canvas, cursor::kBothHorizontal);
  }
}

void DrawPhasePlot(Workspace& ws, int p, Canvas& canvas) { PairPlot(ws, p, canvas, false); }

void DrawY1Y0(Workspace& ws, int p, Canvas& canvas) { PairPlot(ws, p, canvas, true); }

}  // namespace qv
