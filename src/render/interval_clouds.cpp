// render/interval_clouds.cpp - clouds and return maps of the intervals inside the CHMn window.
#include "render/interval_clouds.h"

#include "model/ranges.h"
#include "render/axes.h"
#include "render/overlays.h"
#include "render/point_run.h"
#include "render/scale.h"

namespace qv {
namespace {

// Turns spike times into pixels: each pair of spikes whose interval passes the window test becomes
// a dot in a cloud, and two such intervals in a row become a dot in a return map. A layout step
// stores the display limits and the drawing scale on the panel and has to run before the matching
// draw step, which reads them. Clouds take their spike range and x scale from CloudRange in both
// steps, so that dots and markers share one scale. The scans need ascending spike times, because
// they stop at the first interval outside the window.
struct Window {
  double low;
  double width;
  // The upper bound is excluded: with low 0 and width 0.05, an interval of exactly 0.05 is
  // outside.
  bool Holds(double d) const { return d >= low && d < low + width; }
};

Window IntervalWindow(const Workspace& ws) {
  return {ws.params.cumulative_histogram_min, ws.params.cumulative_histogram_width};
}

// Index range of a panel's spikes: the zoom window's, or the analysis range.
IndexRange SpikeRange(const Workspace& ws, int p) {
  // Zoom windows are looked up by their source panel, whose number is four below that of the
  // zoomed panel.
  if (ZoomActive(ws, p)) return ZoomIndexRange(ws, p - 4);
  const SpikeIndexRange r = AnalysisRangeOf(ws, p);
  return {r.first, r.last};
}

// Both axes over the window; the display limits and the y range follow it.
void LayOutWindowAxes(Workspace& ws, int p) {
  Panel& pn = ws.panel(p);
  const Window win = IntervalWindow(ws);
  pn.display_first = win.low;
  pn.display_last = win.low + win.width;
  // Both axes span the same window, so each scale is pixels over window width: 500 pixels over a
  // width of 0.1 give 5000 pixels per unit.
  pn.drawing_scale = MakeDrawingScale(ws, p, PlotWidth(ws, p) / win.width,
                                      PlotHeight(ws, p) / win.width, win.low, win.low + win.width);
}

void WindowAxes(const Workspace& ws, int p, Canvas& canvas, const Window& win) {
  DrawAxes(ws, p, canvas, win.low, win.low + win.width, win.low, win.low + win.width);
}

// The spikes a cloud covers and the pixels per spike over them: on a zoomed
// panel those under the zoom window; otherwise the analysis range of ISI
// clouds, every reference spike of MSI clouds.
IndexRange CloudRange(const Workspace& ws, int p, bool cross, double& x_scale) {
  const int w = PlotWidth(ws, p);
  if (ZoomActive(ws, p)) {
    const IndexRange r = ZoomIndexRange(ws, p - 4);
    // The zoom window spans last - first steps: spikes 100 to 200 on 500 pixels give 5 pixels per
    // spike. The analysis range below counts both of its ends instead, so spikes 0 to 99 also give
    // 5.
    x_scale = static_cast<double>(w) / (r.last - r.first);
    return r;
  }
  if (cross) {
    const std::int32_t n = ws.channel(ws.panel(p).c0).spikes.count;
    x_scale = static_cast<double>(w) / n;
    // Here last is one past the final spike, unlike the analysis range, whose last is a spike of
    // its own. DrawCrossIntervalCloud subtracts 1 to make up for it.
    return {0, n};
  }
  const SpikeIndexRange a = AnalysisRangeOf(ws, p);
  x_scale = static_cast<double>(w) / (a.last - a.first + 1);
  return {a.first, a.last};
}

// The clouds' y range is the window.
void LayOutCloud(Workspace& ws, int p, double x_scale) {
  const Window win = IntervalWindow(ws);
  ws.panel(p).drawing_scale =
      MakeDrawingScale(ws, p, x_scale, PlotHeight(ws, p) / win.width, win.low, win.low + win.width);
}

}  // namespace

void LayOutIntervalCloud(Workspace& ws, int p) {
  Panel& pn = ws.panel(p);
  // Has to come before CloudRange, which takes the unzoomed range from AnalysisRangeOf.
  if (!ZoomActive(ws, p)) AnalysisRange(ws, p);
  double xs = 0.0;
  const IndexRange r = CloudRange(ws, p, false, xs);
  pn.display_first = r.first;
  pn.display_last = r.last;
  LayOutCloud(ws, p, xs);
  // The markers find their spikes in the analysis range.
  if (ws.channel(pn.c0).marker_count >= 1) AnalysisRange(ws, p);
}

void LayOutCrossIntervalCloud(Workspace& ws, int p) {
  Panel& pn = ws.panel(p);
  double xs = 0.0;
  const IndexRange r = CloudRange(ws, p, true, xs);
  if (ZoomActive(ws, p)) {
    pn.display_first = r.first;
    pn.display_last = r.last;
  } else {
    pn.display_first = 0;
    // The axis ends at the last index, not at the one-past-the-end value that CloudRange returns
    // for an unzoomed panel.
    pn.display_last = pn.y_count - 1;
  }
  LayOutCloud(ws, p, xs);
  // The cloud itself does not use the analysis range, but DrawMarkerAtSpike counts its columns
  // from the first spike of it.
  if (ws.channel(pn.c0).marker_count >= 1) AnalysisRange(ws, p);
}

void LayOutIntervalReturnMap(Workspace& ws, int p) {
  if (!ZoomActive(ws, p)) AnalysisRange(ws, p);
  LayOutWindowAxes(ws, p);
}

// No analysis range is needed: the drawing uses the zoom window or the whole reference train, and
// it places no markers.
void LayOutCrossIntervalReturnMap(Workspace& ws, int p) { LayOutWindowAxes(ws, p); }

void DrawIntervalCloud(const Workspace& ws, int p, Canvas& canvas) {
  const Panel& pn = ws.panel(p);
  const int h = PlotHeight(ws, p);
  double xs = 0.0;
  const IndexRange r = CloudRange(ws, p, false, xs);
  const Window win = IntervalWindow(ws);
  // Has to equal the y scale that LayOutCloud passes to MakeDrawingScale, or the dots would not
  // fit the axis.
  const double ys = h / win.width;
  DrawAxes(ws, p, canvas, r.first, r.last, win.low, win.low + win.width);

  const Colour colour = GraphColour(ws, pn);
  const int left = LeftMargin(ws);
  // Spikes first .. last - 2 are read: references below last - 2, targets below last - 1.
  const auto t =
      Entries(ws.channel(pn.c0).spikes.times, r.first, static_cast<long long>(r.last) - 2);
  // Signed, so that n - 1 is -1 for an empty range and the loop is skipped; an unsigned size would
  // wrap to a huge count.
  const long long n = static_cast<long long>(t.size());
  for (long long i = 0; i < n - 1; ++i) {
    const int column = ColumnOf(static_cast<double>(i), 0.0, xs, left);
    for (long long j = i + 1; j < n; ++j) {
      const double d = t[static_cast<std::size_t>(j)] - t[static_cast<std::size_t>(i)];
      // Intervals grow with j, so nothing after one past the top can fit. With spikes at 1.00,
      // 1.02, 1.04 and 1.06 and a window from 0 to 0.05, the first spike draws 0.02 and 0.04 and
      // stops at 0.06.
      if (!win.Holds(d)) break;
      canvas.SetPixel(column, RowOf(d, win.low, ys, h), colour);
    }
  }
  DrawMarkers(ws, p, pn.drawing_scale, canvas, Placement::kBySpike);
}

void DrawCrossIntervalCloud(const Workspace& ws, int p, Canvas& canvas) {
  const Panel& pn = ws.panel(p);
  const SpikeTrain& ref = ws.channel(pn.c0).spikes;
  const SpikeTrain& target = ws.channel(pn.c1).spikes;
  const int h = PlotHeight(ws, p);
  double xs = 0.0;
  const IndexRange r = CloudRange(ws, p, true, xs);
  const Window win = IntervalWindow(ws);
  const double ys = h / win.width;
  DrawAxes(ws, p, canvas, pn.display_first, pn.display_last, win.low, win.low + win.width);

  const Colour colour = GraphColour(ws, pn);
  const int left = LeftMargin(ws);
  const auto t0 = Entries(ref.times, r.first, static_cast<long long>(r.last) - 1);
  const auto t1 = Entries(target.times, 0, static_cast<long long>(target.count) - 1);
  // j1 is the first target strictly after the reference. It only moves forward, as both trains
  // ascend. With targets 1.0, 1.2, 1.5 and references 1.0, 1.3 it goes to 1 and then to 2; the
  // target at 1.0 coincides with its reference and is skipped.
  std::size_t j1 = 0;
  for (std::size_t u = 0; u < t0.size(); ++u) {
    while (j1 < t1.size() && t1[j1] <= t0[u]) ++j1;
    // Without a target after this reference there is none after the later ones either, so the
    // whole scan ends.
    if (j1 >= t1.size()) break;
    const int column = ColumnOf(static_cast<double>(u), 0.0, xs, left);
    for (std::size_t j = j1; j < t1.size(); ++j) {
      const double d = t1[j] - t0[u];
      if (!win.Holds(d)) break;
      canvas.SetPixel(column, RowOf(d, win.low, ys, h), colour);
    }
  }
  DrawMarkers(ws, p, pn.drawing_scale, canvas, Placement::kBySpike);
}

void DrawIntervalReturnMap(const Workspace& ws, int p, Canvas& canvas) {
  const Panel& pn = ws.panel(p);
  const IndexRange r = SpikeRange(ws, p);
  const Window win = IntervalWindow(ws);
  WindowAxes(ws, p, canvas, win);
  const DrawingScale& s = pn.drawing_scale;
  const Colour colour = GraphColour(ws, pn);
  const int left = LeftMargin(ws), h = s.plot_height;
  // a below last - 3, b below last - 2, c below last - 1.
  const auto t =
      Entries(ws.channel(pn.c0).spikes.times, r.first, static_cast<long long>(r.last) - 2);
  const std::size_t n = t.size();
  // Written as a + 2 < n, since n - 2 would wrap for fewer than two spikes. Spikes at 0, 2 and 5
  // with a window from 0 to 4 give one dot, at (2, 3).
  for (std::size_t a = 0; a + 2 < n; ++a) {
    for (std::size_t b = a + 1; b + 1 < n; ++b) {
      const double d1 = t[b] - t[a];
      if (!win.Holds(d1)) break;
      const int column = ColumnOf(d1, win.low, s.x_scale, left);
      for (std::size_t c = b + 1; c < n; ++c) {
        const double d2 = t[c] - t[b];
        if (!win.Holds(d2)) break;
        canvas.SetPixel(column, RowOf(d2, win.low, s.y_scale, h), colour);
      }
    }
  }
}

void DrawCrossIntervalReturnMap(const Workspace& ws, int p, Canvas& canvas) {
  const Panel& pn = ws.panel(p);
  const SpikeTrain& ref = ws.channel(pn.c0).spikes;
  const SpikeTrain& target = ws.channel(pn.c1).spikes;
  const IndexRange r = ZoomActive(ws, p) ? ZoomIndexRange(ws, p - 4) : IndexRange{0, ref.count};
  const Window win = IntervalWindow(ws);
  WindowAxes(ws, p, canvas, win);
  const DrawingScale& s = pn.drawing_scale;
  const Colour colour = GraphColour(ws, pn);
  const int left = LeftMargin(ws), h = s.plot_height;
  // References r = first .. last - 2 and their successors.
  const auto t0 = Entries(ref.times, r.first, static_cast<long long>(r.last) - 1);
  const auto t1 = Entries(target.times, 0, static_cast<long long>(target.count) - 1);
  const std::size_t n1 = t1.size();
  // j1 follows reference u and j2 its successor. References 1.0 and 2.0 with targets 1.2, 2.3 and
  // 2.5 and a window from 0 to 0.4 give x = 0.2 from the first and y = 0.3 from the second, so one
  // dot.
  std::size_t j1 = 0, j2 = 0;
  for (std::size_t u = 0; u + 1 < t0.size(); ++u) {
    while (j1 + 1 < n1 && t1[j1] <= t0[u]) ++j1;
    if (j1 + 1 >= n1) break;
    while (j2 < n1 && t1[j2] <= t0[u + 1]) ++j2;
    if (j2 >= n1) break;
    for (std::size_t a = j1; a < n1; ++a) {
      const double x = t1[a] - t0[u];
      if (!win.Holds(x)) break;
      const int column = ColumnOf(x, win.low, s.x_scale, left);
      for (std::size_t b = j2; b < n1; ++b) {
        const double y = t1[b] - t0[u + 1];
        if (!win.Holds(y)) break;
        canvas.SetPixel(column, RowOf(y, win.low, s.y_scale, h), colour);
      }
    }
  }
}

}  // namespace qv
