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
  // Rounds down to the sample at or before the time: with a step of 0.5, t = 3.2 gives 6.
  return FloorToInt(static_cast<long double>(t) / ws.params.sample_step);
}

// Marker times as the first spike of the channel at or after them.
long long SpikeIndex(const SpikeTrain& spikes, double t) {
  // The scan stops at the first time that is not below t, so it needs the spike times in ascending
  // order.
  std::int32_t i = 0;
  while (i < spikes.count && spikes.times[i] < t) ++i;
  // When every spike lies before t this is spikes.count, one past the last valid index.
  return i;
}

// The x and y ranges of a phase plot or Y1/Y0 plot and its index range: the
// panel's own, or the zoom window's on the axis its source panel draws.
struct PairRanges {
  double x_low, x_high, y_low, y_high;
  // `end` is exclusive, unlike the inclusive `last` of an IndexRange.
  long long first, end;
};

// The Y series runs along x, so the x range comes from the panel's y limits and the other way
// round. A zoom replaces the range of one axis only: in the lagged plot x is chosen if the source
// panel shows the same channel as this one, otherwise the source's graph type decides. The other
// axis keeps the panel's own range.
PairRanges PairPlotRanges(const Workspace& ws, int p, bool lagged) {
  const Panel& pn = ws.panel(p);
  PairRanges r;
  r.x_low = pn.y_min - 0.02 * pn.y_min;
  r.x_high = 1.02 * pn.y_max;
  r.y_low = pn.x_min - 0.02 * std::abs(pn.x_min);
  r.y_high = 1.02 * pn.x_max;
  r.first = 0;
  r.end = std::min(pn.y_count, pn.x_count);
  if (ZoomActive(ws, p)) {
    const IndexRange ir = ZoomIndexRange(ws, p - 4);
    const ValueRange v = ZoomValueRange(ws, p - 4);
    const Panel& source = ws.panel(p - 4);
    r.first = ir.first;
    r.end = std::min<long long>(ir.last, r.end);
    const int g = source.graph_type;
    const bool as_x = lagged ? source.c0 == pn.c0 : (g == 1 || g == 19 || g == gt::kSdf);
    if (as_x) {
      r.x_low = v.low;
      r.x_high = v.high;
    } else {
      r.y_low = v.low;
      r.y_high = v.high;
    }
  }
  return r;
}

// Dots and lines only: steps have no meaning in these plots.
void DropSteps(Panel& pn) {
  if (pn.line_style == 2) pn.line_style = 0;
}

// Must run before PairPlot, which takes its pixel scales from the panel's drawing_scale.
void LayOutPairPlot(Workspace& ws, int p, bool lagged) {
  Panel& pn = ws.panel(p);
  const PairRanges r = PairPlotRanges(ws, p, lagged);
  pn.display_first = r.x_low;
  pn.display_last = r.x_high;
  pn.drawing_scale = MakeDrawingScale(ws, p, PlotWidth(ws, p) / (r.x_high - r.x_low),
                                      PlotHeight(ws, p) / (r.y_high - r.y_low), r.y_low, r.y_high);
  DropSteps(pn);
}

// Phase plot and Y1/Y0 plot: x from the Y series (Y1/Y0 lagged by YTau),
// y from the X series.
void PairPlot(const Workspace& ws, int p, Canvas& canvas, bool lagged) {
  const Panel& pn = ws.panel(p);
  const long long lag = lagged ? ws.params.y1y0_lag : 0;
  const PairRanges r = PairPlotRanges(ws, p, lagged);
  const double x_low = r.x_low, x_high = r.x_high, y_low = r.y_low, y_high = r.y_high;
  long long first = r.first;
  const long long end = r.end;
  const int left = LeftMargin(ws), h = PlotHeight(ws, p);
  // Only the scales are read from here; the low ends are computed again by PairPlotRanges. Layout
  // and drawing must therefore see the same zoom and limits, or the points no longer match the
  // axes.
  const DrawingScale& s = pn.drawing_scale;
  DrawAxes(ws, p, canvas, x_low, x_high, y_low, y_high);

  // Leaves room for the lagged partner: with end = 100 and a lag of 3, X is read up to 96 and Y up
  // to 99.
  const long long stop = end - 1 - lag;
  while (first < end && (pn.x[first] == 0.0 || pn.y[first] == 0.0)) ++first;
  // Only leading zeros are skipped; a zero further on is plotted like any other value.
  const auto xs = Entries(pn.x, first, stop);
  const auto ys = Entries(pn.y, first, stop + lag);
  // The axes are already drawn, so a plot without usable pairs still shows its frame.
  if (xs.empty()) return;
  const Colour colour = GraphColour(ws, pn);
  EpochColouring epochs(ws, pn, colour);
  epochs.SetMarkerIndices([&](double t) { return SampleIndex(ws, t); });
  PointRun run(canvas, pn.line_style, h, false, colour, false);
  const auto d = static_cast<std::size_t>(lag);
  for (std::size_t k = 0; k < xs.size(); ++k) {
    // The slices start at `first`, but marker indices count from the start of the series, so the
    // offset is added back.
    epochs.Before(first + static_cast<long long>(k), run);
    const int column = ColumnOf(ys[k + d], x_low, s.x_scale, left);
    const int row = RowOf(xs[k], y_low, s.y_scale, h);
    if (k == 0)
      run.First(column, row);
    else
      run.Next(column, row);
  }
}

// A zoomed return map shows the zoom window's index and value range, where
// the window has a height and the graph is not drawn along time.
bool ReturnMapZoomed(const Workspace& ws, int p) {
  // The height test matters because LayOutReturnMap divides by the zoom's value range, which is
  // zero for a window without height. Layout and drawing both ask this function, so they agree on
  // whether the map is zoomed.
  const Panel& pn = ws.panel(p);
  const int g = pn.graph_type;
  return ZoomActive(ws, p) && pn.zoom.top != pn.zoom.bottom && g != gt::kVoltageTrace &&
         g != gt::kPostStimulusScatter;
}

}  // namespace

// Both axes show the same series and so share one value range, each with its own pixels per unit.
void LayOutReturnMap(Workspace& ws, int p) {
  Panel& pn = ws.panel(p);
  const int w = PlotWidth(ws, p), h = PlotHeight(ws, p);
  if (ReturnMapZoomed(ws, p)) {
    const ValueRange v = ZoomValueRange(ws, p - 4);
    pn.drawing_scale =
        MakeDrawingScale(ws, p, w / (v.high - v.low), h / (v.high - v.low), v.low, v.high);
  } else {
    pn.drawing_scale = ScaleByIndex(ws, p);
    // ScaleByIndex gives pixels per index, but x carries values here. With limits 0 and 50 the
    // range is 0..51, so a width of 510 gives 10 pixels per unit.
    pn.drawing_scale.x_scale = w / (pn.drawing_scale.y_high - pn.drawing_scale.y_low);
  }
  pn.display_first = pn.drawing_scale.y_low;
  pn.display_last = pn.drawing_scale.y_high;
  DropSteps(pn);
}

// Takes its value range and scales from the stored drawing_scale, so LayOutReturnMap must have run
// for the current zoom state.
void DrawReturnMap(const Workspace& ws, int p, int tau, Canvas& canvas) {
  const Panel& pn = ws.panel(p);
  const int g = pn.graph_type;
  const int left = LeftMargin(ws), h = PlotHeight(ws, p);
  long long first = 0, last = static_cast<long long>(pn.y_count) - 1;
  if (ReturnMapZoomed(ws, p)) {
    const IndexRange ir = ZoomIndexRange(ws, p - 4);
    first = ir.first;
    last = ir.last;
  }
  const DrawingScale& s = pn.drawing_scale;
  canvas.SetPenMode(PenMode::kCopy);
  if (ws.options.draw_diagonal) DrawDiagonal(ws, p, canvas);

  const Colour colour = GraphColour(ws, pn);
  // For these graph types marker times are turned into spike numbers; for the others they become
  // sample numbers.
  const bool by_spike = g == 1 || g == 3 || g == 19 || g == 20 || g == 26;
  EpochColouring epochs(ws, pn, colour, by_spike || g == gt::kSdf);
  const SpikeTrain& spikes = ws.channel(pn.c0).spikes;
  epochs.SetMarkerIndices(
      [&](double t) { return by_spike ? SpikeIndex(spikes, t) : SampleIndex(ws, t); });
  while (first < last && pn.y[first] == 0.0) ++first;
  DrawAxes(ws, p, canvas, s.y_low, s.y_high, s.y_low, s.y_high);

  const auto y = Entries(pn.y, first, last);
  const auto d = static_cast<std::size_t>(tau);
  PointRun run(canvas, pn.line_style, h, ws.options.double_pixel, colour);
  // Both values of a pair must lie inside the slice, so 10 values with a tau of 3 give 7 points.
  // Adding d to k, rather than taking it from the unsigned size, keeps a series shorter than tau
  // from wrapping round.
  for (std::size_t k = 0; k + d < y.size(); ++k) {
    epochs.Before(first + static_cast<long long>(k), run);
    // A zoom's index range can contain values below its value range; they are held at the left
    // edge instead of running into the margin.
    const int column = std::max(ColumnOf(y[k], s.y_low, s.x_scale, left), left);
    const int row = ClampRow(RowOf(y[k + d], s.y_low, s.y_scale, h), h);
    if (k == 0)
      run.MoveFirst(column, row);
    else
      run.Next(column, row);
  }
  // With the same quantity on both axes, the cursors are drawn in both directions.
  if (ws.options.show_cursors && (g == 1 || g == 3 || g == 19)) {
    DrawCursors(ws, p, canvas, cursor::kBothVertical);
    DrawCursors(ws, p, canvas, cursor::kBothHorizontal);
  }
}

// The flag must be the same in layout and drawing, since it also picks the axis that takes a
// zoom's range.
void LayOutPhasePlot(Workspace& ws, int p) { LayOutPairPlot(ws, p, false); }
void DrawPhasePlot(const Workspace& ws, int p, Canvas& canvas) { PairPlot(ws, p, canvas, false); }

void LayOutY1Y0(Workspace& ws, int p) { LayOutPairPlot(ws, p, true); }
void DrawY1Y0(const Workspace& ws, int p, Canvas& canvas) { PairPlot(ws, p, canvas, true); }

}  // namespace qv
