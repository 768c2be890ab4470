// render/sequence_renderers.cpp - series drawn along their index or against time.
#include "render/sequence_renderers.h"

#include <string>

#include "model/code_tables.h"
#include "model/ranges.h"
#include "render/axes.h"
#include "render/overlays.h"
#include "render/point_run.h"
#include "render/psth_band_overlay.h"
#include "render/scale.h"

namespace qv {
namespace {

// Overlays of a Y/n panel by graph type: density panels place by time,
// interval panels by spike, burst measures by their X values.
void SequenceOverlays(const Workspace& ws, int p, Canvas& canvas) {
  const Panel& pn = ws.panel(p);
  const int g = pn.graph_type;
  Placement placement = Placement::kByX;
  switch (g) {
    case gt::kSdf:
    case gt::kSdd:
      placement = Placement::kByTime;
      break;
    case gt::kIsi:
    case gt::kIsiDeviation:
    case gt::kMsi:
    case gt::kIsiInst:
    case gt::kIsiInstDeviation:
    case gt::kIsiRatio:
    case gt::kIsiSteepness:
      placement = Placement::kBySpike;
      break;
    default:
      // Burst measures from kBurstCyclePeriod to kPhaseFromDensity keep kByX; a graph type outside
      // that range and not listed above gets neither markers nor grayed sections.
      if (g < gt::kBurstCyclePeriod || g > gt::kPhaseFromDensity) return;
      break;
  }
  DrawMarkers(ws, p, pn.drawing_scale, canvas, placement);
  DrawGrayedSections(ws, p, pn.drawing_scale, canvas, placement);
}

// A zoomed panel of the same graph type as its source shows the part of the
// source's series under the zoom window.
bool ShowsZoomWindow(const Workspace& ws, int p) {
  // ZoomActive is tested first and holds only for p > 4, so p - 4 is a valid source panel by the
  // time it is looked up.
  return ZoomActive(ws, p) && ws.panel(p).graph_type == ws.panel(p - 4).graph_type;
}

}  // namespace

// Has to run before DrawSequence, which takes the scale and the display limits from the panel
// instead of working them out again.
void LayOutSequence(Workspace& ws, int p) {
  Panel& pn = ws.panel(p);
  const int g = pn.graph_type;
  // A y_max of 0 would give the density window below no height, and the y scale divides by that
  // height.
  if (pn.y_max == 0.0) pn.y_max = 1.0;
  AnalysisRange(ws, p);
  if (!ShowsZoomWindow(ws, p)) {
    pn.drawing_scale = ScaleByIndex(ws, p);
    return;
  }
  const IndexRange r = ZoomIndexRange(ws, p - 4);
  // A density panel ignores the vertical extent of the zoom window and runs from 0 to 2 percent
  // above its peak: y_max 50 gives 0 to 51.
  const ValueRange v =
      g == gt::kPostStimulusDensity ? ValueRange{0.0, 1.02 * pn.y_max} : ZoomValueRange(ws, p - 4);
  // The axis limits are the window's indices turned into the unit of the graph type. With a
  // sample_step of 0.01 and t0 = 5, index 200 becomes 7 here; types from 70 up count from 0 in
  // psth_step, and the rest are numbered on from analysis_first.
  if (g >= 30 && g <= 49) {
    pn.display_first = r.first * ws.params.sample_step + ws.t0;
    pn.display_last = r.last * ws.params.sample_step + ws.t0;
  } else if (g >= 70) {
    pn.display_first = r.first * ws.params.psth_step;
    pn.display_last = r.last * ws.params.psth_step;
  } else {
    pn.display_first = ws.analysis_first + r.first;
    pn.display_last = ws.analysis_first + r.last;
  }
  // The x scale divides by last - first, so a window of one index leaves the old scale in place;
  // DrawSequence makes the same test and returns before using it.
  if (r.first == r.last) return;  // nothing to draw
  // The points span last - first intervals, which puts the last one on the right edge: indices 10
  // to 50 over 400 pixels give 10 pixels per point. The cast keeps this from being an integer
  // division.
  pn.drawing_scale =
      MakeDrawingScale(ws, p, static_cast<double>(PlotWidth(ws, p)) / (r.last - r.first),
                       PlotHeight(ws, p) / (v.high - v.low), v.low, v.high);
}

void DrawSequence(const Workspace& ws, int p, Canvas& canvas) {
  const Panel& pn = ws.panel(p);
  const int g = pn.graph_type;
  canvas.SetPenMode(PenMode::kCopy);
  const int left = LeftMargin(ws);
  const int h = PlotHeight(ws, p);

  std::int32_t first = 0, last = pn.y_count - 1;
  if (ShowsZoomWindow(ws, p)) {
    const IndexRange r = ZoomIndexRange(ws, p - 4);
    if (r.first == r.last) return;
    first = r.first;
    last = r.last;
    if (ws.options.show_aps && g == gt::kSdf) DrawSpikeTicks(ws, p, canvas, first, last);
  }
  const DrawingScale& s = pn.drawing_scale;
  const Colour colour = GraphColour(ws, pn);
  DrawAxes(ws, p, canvas, pn.display_first, pn.display_last, s.y_low, s.y_high);

  EpochColouring epochs(ws, pn, colour, g == gt::kVoltageTrace);
  const double dt = ws.ddf.sample_interval;
  const double display_first = pn.display_first;
  // The difference is formed in extended precision before the floor, and a quotient too large for
  // an int is held at the limits of FloorToInt.
  epochs.SetMarkerIndices(
      [&](double t) { return FloorToInt((static_cast<long double>(t) - display_first) / dt); });

  // The band goes down before the curve so that the curve stays visible on top of it; the pen is
  // then set to solid for the curve.
  if (g == gt::kPostStimulusDensity) {
    DrawPsthBand(ws, p, canvas, first, last, s, left, h);
    canvas.SetPenStyle(PenStyle::kSolid);
  }
  // Entry 0 of this view is index first of the series, so columns count from k while the epochs
  // are asked with first + k.
  const auto y = Entries(pn.y, first, last);
  if (!y.empty()) {
    PointRun run(canvas, pn.line_style, h, ws.options.double_pixel, colour);
    epochs.Before(first, run);
    run.First(left, RowOf(y[0], s.y_low, s.y_scale, h));
    for (std::size_t k = 1; k < y.size(); ++k) {
      epochs.Before(first + static_cast<long long>(k), run);
      // With a left margin of 43 and 10 pixels per point, k = 3 falls in column 73.
      run.Next(ColumnOf(static_cast<double>(k), 0.0, s.x_scale, left),
               RowOf(y[k], s.y_low, s.y_scale, h));
    }
  }
  if (g == gt::kPostStimulusDensity) {
    DrawPsthConditions(ws, p, canvas, first, last, s, left, h, left + PlotWidth(ws, p));
    canvas.SetPenStyle(PenStyle::kSolid);
  }
  if (epochs.active() && epochs.epoch() < ws.epoch_label_count) {
    const std::string& label = ws.epoch_labels[static_cast<std::size_t>(epochs.epoch())];
    canvas.SetFontColour(ws.axis_colour);
    // The label ends at the right edge of the panel: 40 pixels of text in a panel 300 wide start
    // at 260. One wider than the panel starts at 0 and loses its end instead of its beginning.
    canvas.TextOut(std::max(0, pn.width - canvas.TextWidth(label)), 0, label);
  }

  if (ws.options.show_cursors) {
    if (g == gt::kSdfFourier && (pn.fourier_mode == 1 || pn.fourier_mode == 2))
      DrawCursors(ws, p, canvas, cursor::kBothVertical);
    if (g == gt::kVoltageTrace) DrawCursors(ws, p, canvas, cursor::kBothHorizontal);
  }
  SequenceOverlays(ws, p, canvas);
}

void LayOutSequenceAgainstTime(Workspace& ws, int p) {
  Panel& pn = ws.panel(p);
  if (ShowsZoomWindow(ws, p)) {
    const SpikeTimeRange r = ZoomTimeRange(ws, p - 4);
    const ValueRange v = ZoomValueRange(ws, p - 4);
    // The x scale is in pixels per second: 400 pixels over a window from 2.0 to 2.5 s give 800.
    pn.drawing_scale = MakeDrawingScale(ws, p, PlotWidth(ws, p) / (r.t_last - r.t_first),
                                        PlotHeight(ws, p) / (v.high - v.low), v.low, v.high);
  } else {
    pn.drawing_scale = ScaleByTime(ws, p);
    AnalysisRange(ws, p);
  }
}

void DrawSequenceAgainstTime(const Workspace& ws, int p, Canvas& canvas) {
  const Panel& pn = ws.panel(p);
  const int left = LeftMargin(ws);
  const int h = PlotHeight(ws, p);
  std::int32_t first = 0, last = -1;
  double x_low = ws.t0, x_high = ws.t1;
  if (ShowsZoomWindow(ws, p)) {
    const SpikeTimeRange r = ZoomTimeRange(ws, p - 4);
    x_low = r.t_first;
    x_high = r.t_last;
    first = r.first;
    last = r.last;
  } else {
    const SpikeIndexRange r = AnalysisRangeOf(ws, p);
    first = r.first;
    last = r.last;
  }
  const DrawingScale& s = pn.drawing_scale;
  const Colour colour = GraphColour(ws, pn);
  DrawAxes(ws, p, canvas, x_low, x_high, s.y_low, s.y_high);
  // Times and values are cut with the same spike indices, so entry k of pn.y must belong to spike
  // k of channel c0; the loop below runs to the size of y and reads t alongside it.
  const auto t = Entries(ws.channel(pn.c0).spikes.times, first, last);
  const auto y = Entries(pn.y, first, last);
  if (!y.empty()) {
    PointRun run(canvas, pn.line_style, h, ws.options.double_pixel, colour);
    run.First(ColumnOf(t[0], x_low, s.x_scale, left), RowOf(y[0], s.y_low, s.y_scale, h));
    for (std::size_t k = 1; k < y.size(); ++k)
      run.Next(ColumnOf(t[k], x_low, s.x_scale, left), RowOf(y[k], s.y_low, s.y_scale, h));
  }
  DrawMarkers(ws, p, s, canvas, Placement::kByTime);
}

// The zoom window plays no part here: the panel covers t0 to t1 whatever its zoom state.
void LayOutBurstMeasuresAgainstTime(Workspace& ws, int p) {
  Panel& pn = ws.panel(p);
  const YRange yr = StandardYRange(pn, PlotHeight(ws, p));
  pn.drawing_scale =
      MakeDrawingScale(ws, p, PlotWidth(ws, p) / (ws.t1 - ws.t0), yr.scale, yr.low, yr.high);
}

void DrawBurstMeasuresAgainstTime(const Workspace& ws, int p, Canvas& canvas) {
  const Panel& pn = ws.panel(p);
  const int left = LeftMargin(ws);
  const int h = PlotHeight(ws, p);
  // The two scans rely on x being in ascending order and select the half-open range a to b. For x
  // = 1, 3, 5, 9 with t0 = 2 and t1 = 9 they give a = 1 and b = 3, so 3 and 5 are drawn and the
  // value at t1 is left out.
  std::int32_t a = 0;
  while (a < pn.x_count && pn.x[a] < ws.t0) ++a;
  std::int32_t b = a;
  while (b < pn.x_count && pn.x[b] < ws.t1) ++b;
  const DrawingScale& s = pn.drawing_scale;
  const Colour colour = GraphColour(ws, pn);
  DrawAxes(ws, p, canvas, ws.t0, ws.t1, s.y_low, s.y_high);
  const auto x = Entries(pn.x, a, b - 1);
  const auto y = Entries(pn.y, a, b - 1);
  if (y.empty()) return;
  PointRun run(canvas, pn.line_style, h, ws.options.double_pixel, colour);
  const int c0 = ColumnOf(x[0], ws.t0, s.x_scale, left);
  const int r0 = RowOf(y[0], s.y_low, s.y_scale, h);
  run.First(c0, r0);
  // With line style 0 the first point also gets a dot, moved up to the x axis if it lies below the
  // plot: row 215 in a plot 200 high becomes 200.
  if (pn.line_style == 0) run.Dot(c0, ClampRow(r0, h));
  for (std::size_t k = 1; k < y.size(); ++k)
    run.Next(ColumnOf(x[k], ws.t0, s.x_scale, left), RowOf(y[k], s.y_low, s.y_scale, h));
}

void LayOutMeanAndSD(Workspace& ws, int p) { ws.panel(p).drawing_scale = ScaleByIndex(ws, p); }

void DrawMeanAndSD(const Workspace& ws, int p, Canvas& canvas) {
  const Panel& pn = ws.panel(p);
  const DrawingScale& s = pn.drawing_scale;
  DrawAxes(ws, p, canvas, pn.display_first, pn.display_last, s.y_low, s.y_high);
  const std::int32_t n = pn.y_count;
  // The series holds n means followed by their n spreads. The product is formed in 64 bits so that
  // doubling a large n cannot overflow.
  const auto y = Entries(pn.y, 0, 2LL * n - 1);
  if (y.empty()) return;
  const int left = LeftMargin(ws);
  const int h = PlotHeight(ws, p);
  const Colour colour = GraphColour(ws, pn);
  // The sign picks the curve: a mean of 4 with a spread of 1.5 gives 2.5 for -1, 5.5 for 1 and the
  // mean itself for 0.
  auto curve = [&](Colour c, int sign) {
    PointRun run(canvas, pn.line_style, h, ws.options.double_pixel, c);
    const auto n_size = static_cast<std::size_t>(n);
    run.First(left, RowOf(y[0] + sign * y[n_size], s.y_low, s.y_scale, h));
    for (std::size_t i = 1; i < n_size; ++i)
      run.Next(ColumnOf(static_cast<double>(i), 0.0, s.x_scale, left),
               RowOf(y[i] + sign * y[n_size + i], s.y_low, s.y_scale, h));
  };
  // The spread is drawn in the complement of the graph colour against mid grey.
  const Colour spread = (0x808080u - colour) & 0xFFFFFFu;
  // The mean is drawn last so that it covers the spread curves where they meet.
  curve(spread, -1);
  curve(spread, 1);
  curve(colour, 0);
}

}  // namespace qv
