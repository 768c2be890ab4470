// render/scale.cpp - plot margins, the mapping from data to pixels and the zoom conversions.
#include "render/scale.h"

#include <algorithm>
#include <cmath>

namespace qv {

YRange StandardYRange(const Panel& panel, int plot_height) {
  YRange r;
  r.low = panel.y_min - 0.02 * std::fabs(panel.y_min);
  r.high = panel.y_max + 0.02 * std::fabs(panel.y_max);
  if (r.high == r.low) r.high = r.low + 1.0;
  r.scale = plot_height / (r.high - r.low);
  return r;
}

DrawingScale MakeDrawingScale(const Workspace& ws, int p, double x_scale, double y_scale,
                              double y_low, double y_high) {
  DrawingScale s;
  s.plot_width = PlotWidth(ws, p);
  s.plot_height = PlotHeight(ws, p);
  s.x_scale = x_scale;
  s.y_scale = y_scale;
  s.y_low = y_low;
  s.y_high = y_high;
  return s;
}

DrawingScale ScaleByIndex(const Workspace& ws, int p) {
  const Panel& pn = ws.panel(p);
  const int w = PlotWidth(ws, p);
  const YRange y = StandardYRange(pn, PlotHeight(ws, p));
  const double x_scale = pn.y_count < 3 ? w : static_cast<double>(w) / (pn.y_count - 1);
  return MakeDrawingScale(ws, p, x_scale, y.scale, y.low, y.high);
}

DrawingScale ScaleByTime(const Workspace& ws, int p) {
  const YRange y = StandardYRange(ws.panel(p), PlotHeight(ws, p));
  return MakeDrawingScale(ws, p, PlotWidth(ws, p) / (ws.t1 - ws.t0), y.scale, y.low, y.high);
}

namespace {

// Pixels from the left edge of the plot to that of the zoom window. A window
// drawn before the margins grew (a larger panel font, axis titles switched
// on, pictures written in their own font) may start left of the plot now; it
// starts at the plot's edge then, never before the first point.
int ZoomStartInPlot(const ZoomWindow& z, int left) { return std::max(z.left - left, 0); }

}  // namespace

IndexRange ZoomIndexRange(const Workspace& ws, int full_panel) {
  const double s = ScaleByIndex(ws, full_panel).x_scale;
  const ZoomWindow& z = ZoomWindowOf(ws, full_panel);
  const int left = LeftMargin(ws);
  return {FloorToInt(ZoomStartInPlot(z, left) / static_cast<long double>(s)),
          FloorToInt((z.right - left) / static_cast<long double>(s))};
}

SpikeTimeRange ZoomTimeRange(const Workspace& ws, int full_panel) {
  const ZoomWindow& z = ZoomWindowOf(ws, full_panel);
  const double w = PlotWidth(ws, full_panel);
  const int left = LeftMargin(ws);
  const double span = ws.t1 - ws.t0;
  SpikeTimeRange r;
  r.t_first = span * ZoomStartInPlot(z, left) / w + ws.t0;
  r.t_last = span * (z.right - left) / w + ws.t0;
  const SpikeTrain& spikes = ws.channel(ws.panel(full_panel).c0).spikes;
  const std::int32_t n = spikes.count;
  std::int32_t i = 0;
  while (i < n && spikes.times[i] < r.t_first) ++i;
  r.first = i;
  while (i < n && spikes.times[i] <= r.t_last) ++i;
  r.last = i - 1;
  return r;
}

ValueRange ZoomValueRange(const Workspace& ws, int full_panel) {
  const ZoomWindow& z = ZoomWindowOf(ws, full_panel);
  const int h = PlotHeight(ws, full_panel);
  const YRange y = StandardYRange(ws.panel(full_panel), h);
  return {(h - z.bottom) / y.scale + y.low, (h - z.top) / y.scale + y.low};
}

TimeRange ZoomRasterRange(const Workspace& ws, int zoomed_panel) {
  const int k = zoomed_panel - 4;
  const ZoomWindow& z = ZoomWindowOf(ws, k);
  const double e = ws.channel(ws.panel(k).c0).end_time;
  const double w = PlotWidth(ws, k);
  const int left = LeftMargin(ws);
  return {ZoomStartInPlot(z, left) * 1.02 * e / w, (z.right - left) * 1.02 * e / w};
}

TrialRange ZoomTrialRange(const Workspace& ws, int zoomed_panel) {
  const int k = zoomed_panel - 4;
  const ZoomWindow& z = ZoomWindowOf(ws, k);
  const int n = ws.channel(ws.panel(k).c0).trial_count;
  const int h = PlotHeight(ws, k);
  // Without trials there are no rows to divide; a pitch of 2 keeps the
  // conversion defined.
  const double pitch = n > 0 ? TrialPitch(h, n) : 2.0;
  TrialRange r;
  r.first = static_cast<int>(std::floor(static_cast<double>(h - z.bottom) / pitch)) + 1;
  r.last = std::min(static_cast<int>(std::floor(static_cast<double>(h - z.top) / pitch)) + 1, n);
  // A window above the last trial keeps the last one: a range of trials that
  // do not exist has nothing to average over.
  r.first = std::max(1, std::min(r.first, n));
  r.last = std::max(r.first, r.last);
  return r;
}

double TrialPitch(int height, int trials) {
  if (trials < 1 || height < 1) return 2.0;
  const int whole = height / trials;
  return whole >= 2 ? whole : static_cast<double>(height) / trials;
}

Colour GraphColour(const Workspace& ws, int graph_type, int plot_type) {
  if (graph_type < 0 || graph_type >= kGraphColourRows || plot_type < 0 ||
      plot_type >= kGraphColourColumns)
    return kBlack;
  return ws
      .graph_colours[static_cast<std::size_t>(graph_type)][static_cast<std::size_t>(plot_type)];
}

}  // namespace qv
