// render/overlays.cpp - markers, grayed sections, cursors, action-potential ticks and zoom windows.
#include "render/overlays.h"

#include <algorithm>

#include "model/code_tables.h"
#include "model/ranges.h"
#include "render/point_run.h"
#include "render/scale.h"

namespace qv {
namespace {

// Draws markers, grayed sections, cursors, spike ticks and zoom outlines over finished plots.
// DrawMarkers and DrawGrayedSections go through a channel's entries from number 1 and pick a
// placement; it turns a time into a pixel column directly, through a spike index or through an X
// index, and MarkerLine or SectionShape then draws there. Apart from the ticks, the shapes use
// not-xor mode, in which drawing the same shape again restores the pixels below. Each of these
// routines goes back to copy mode at its end, so later drawing is not combined by accident.
constexpr Colour kGrey = 0x808080;
// The section's interior is combined with this brush in not-xor mode: light
// grey over the background, dark grey over black data.
constexpr Colour kSectionBrush = 0xC0C0C0;

// Not-xor line over the plot height at a column.
void PlotHeightLine(Canvas& c, int column, int plot_height) {
  c.MoveTo(column, plot_height);
  c.LineTo(column, 0);
}

bool InsidePlotColumns(const Workspace& ws, int p, int column) {
  // The panel width includes the left margin: with a margin of 50 and a width of 600, columns 50
  // to 599 pass.
  return column >= LeftMargin(ws) && column < ws.panel(p).width;
}

// Index range of the zoom window over panel p's source, and the x scale of
// panel p over it: W / (last - first).
IndexRange ZoomRangeWithScale(const Workspace& ws, int p, double& x_scale) {
  // The zoom window belongs to the source panel, four below p.
  const IndexRange r = ZoomIndexRange(ws, p - 4);
  x_scale = static_cast<double>(PlotWidth(ws, p)) / (r.last - r.first);
  return r;
}

// Column of a time on a panel drawn against its index (density samples) or,
// for Y/t panels, against time.
int TimeColumn(const Workspace& ws, int p, const DrawingScale& s, double t, bool against_time) {
  const Panel& pn = ws.panel(p);
  const double w = PlotWidth(ws, p);
  long double x = 0.0;
  if (ZoomActive(ws, p)) {
    if (against_time) {
      // A zoomed panel scales by its own window, so the drawing scale passed in is left unused in
      // both zoom cases.
      const SpikeTimeRange r = ZoomTimeRange(ws, p - 4);
      x = (static_cast<long double>(t) - r.t_first) * w / (r.t_last - r.t_first);
    } else {
      double x_scale = 0.0;
      const IndexRange r = ZoomRangeWithScale(ws, p, x_scale);
      // The time becomes a sample index first. With t0 = 0 and a step of 0.001, a time of 1.5 is
      // sample 1500; in a window from 1000 to 2000 on 500 pixels it lies 250 pixels in.
      x = ((static_cast<long double>(t) - ws.t0) / ws.params.sample_step - r.first) * x_scale;
    }
  } else if (against_time) {
    x = (static_cast<long double>(t) - ws.t0) * s.x_scale;
  } else {
    // The scale is in pixels per sample here, so the factor before the fraction is the width of
    // the whole series: 1001 samples at 0.5 pixels make 500, and a time halfway through the
    // recording lands at 250.
    x = static_cast<long double>(pn.y_count - 1) * s.x_scale * (t - ws.t0) / (ws.t1 - ws.t0);
  }
  // The column may lie outside the plot, so callers test or clip it.
  return FloorToInt(x) + LeftMargin(ws);
}

// Spike indices of times, searched forwards only: by spike time, or with
// BPos set by the running sum of the panel's intervals.
class SpikeIndexSearch {
 public:
  SpikeIndexSearch(const Workspace& ws, const Panel& pn)
      : pn_(pn), spikes_(ws.channel(pn.c0).spikes), by_sum_(ws.params.burst_position != 0) {}
  // Successive calls must pass ascending times, because the position is kept and not reset.
  // Returns the spike count when no spike reaches t.
  std::int32_t Find(double t) {
    const std::int32_t n = spikes_.count;
    // The sum runs from 0 over the intervals. With intervals 0.2, 0.3 and 0.4 and t = 0.6, it
    // passes 0.2 and 0.5 and stops at index 2, whose end at 0.9 reaches t.
    if (by_sum_) {
      while (b_ < n && sum_ + pn_.y[b_] < t) sum_ += pn_.y[b_++];
    } else {
      while (b_ < n && spikes_.times[b_] < t) ++b_;
    }
    return b_;
  }

 private:
  const Panel& pn_;
  const SpikeTrain& spikes_;
  bool by_sum_;
  std::int32_t b_ = 0;
  double sum_ = 0.0;
};

// First index from `from` whose X value reaches t, at most the X count.
std::int32_t FirstXAtOrAfter(const Panel& pn, double t, std::int32_t from) {
  // Needs ascending X values. Passing an earlier result as the start saves searching the same
  // stretch twice.
  std::int32_t b = from;
  while (b < pn.x_count && pn.x[b] < t) ++b;
  return b;
}

// Spike-index and X placements share this: x scale and the index offset of a
// zoomed panel, the drawing scale's x scale otherwise.
double IndexScale(const Workspace& ws, int p, const DrawingScale& s, std::int32_t& offset) {
  offset = 0;
  if (!ZoomActive(ws, p)) return s.x_scale;
  double x_scale = 0.0;
  // The caller has to subtract this offset from its index, as the scale counts pixels from the
  // start of the zoom window.
  offset = ZoomRangeWithScale(ws, p, x_scale).first;
  return x_scale;
}

void MarkerLine(const Workspace& ws, int p, Canvas& c, int k, int column) {
  // A marker outside the plot is dropped, not moved to the edge.
  if (!InsidePlotColumns(ws, p, column)) return;
  const Panel& pn = ws.panel(p);
  c.SetPenColour(EpochColour(ws, k, GraphColour(ws, pn)));
  // Not-xor keeps the line visible over both light and dark pixels.
  c.SetPenMode(PenMode::kNotXor);
  PlotHeightLine(c, column, PlotHeight(ws, p));
  c.SetPenMode(PenMode::kCopy);
}

void SectionShape(const Workspace& ws, int p, Canvas& c, int x1, int x2) {
  const int h = PlotHeight(ws, p);
  c.SetPenColour(kGrey);
  c.SetPenMode(PenMode::kNotXor);
  // A section of at most one pixel becomes a single line, so that a short one still shows.
  if (x2 - x1 > 1) {
    // Not-xor inverts the exclusive or of brush and pixel: over white, 0xC0C0C0 gives 0xC0C0C0,
    // and over black it gives 0x3F3F3F.
    c.SetBrushColour(kSectionBrush);
    c.SetBrushStyle(BrushStyle::kSolid);
    c.Rectangle(x1, h, x2, 0);
    // The brush goes back to the background colour, so that later fills do not pick up the
    // section's grey.
    c.SetBrushColour(ws.background_colour);
  } else {
    PlotHeightLine(c, x1, h);
  }
  c.SetPenMode(PenMode::kCopy);
}

}  // namespace

void DrawMarkerAtTime(const Workspace& ws, int p, const DrawingScale& s, Canvas& canvas, int k) {
  const Panel& pn = ws.panel(p);
  const double t = ws.channel(pn.c0).marker(k).time;
  MarkerLine(ws, p, canvas, k, TimeColumn(ws, p, s, t, pn.plot_type == pt::kYt));
}

void DrawMarkerAtSpike(const Workspace& ws, int p, const DrawingScale& s, Canvas& canvas, int k) {
  const Panel& pn = ws.panel(p);
  const std::int32_t r = AnalysisRangeOf(ws, p).first;
  // A new search for each marker, so markers need not be in order of time.
  std::int32_t b = SpikeIndexSearch(ws, pn).Find(ws.channel(pn.c0).marker(k).time);
  std::int32_t offset = 0;
  const double xs = IndexScale(ws, p, s, offset);
  b -= offset;
  // On an unzoomed panel, spike 30 with an analysis range from 10 and 5 pixels per spike lies 100
  // pixels from the margin.
  MarkerLine(ws, p, canvas, k, FloorToInt(static_cast<long double>(b - r) * xs) + LeftMargin(ws));
}

void DrawMarkerAtX(const Workspace& ws, int p, const DrawingScale& s, Canvas& canvas, int k) {
  const Panel& pn = ws.panel(p);
  std::int32_t b = FirstXAtOrAfter(pn, ws.channel(pn.c0).marker(k).time, 0);
  std::int32_t offset = 0;
  const double xs = IndexScale(ws, p, s, offset);
  b -= offset;
  MarkerLine(ws, p, canvas, k, FloorToInt(static_cast<long double>(b) * xs) + LeftMargin(ws));
}

// A section that reaches past an edge of the plot is cut at it: one that
// starts before the recording, as the search for anomalies in bursts makes
// them, or that overlaps a zoom window, still shows where it lies.
void DrawGrayedAtTime(const Workspace& ws, int p, const DrawingScale& s, Canvas& canvas, int k) {
  const GrayedSection& g = ws.channel(ws.panel(p).c0).section(k);
  const int left = LeftMargin(ws), width = ws.panel(p).width;
  const int x1 = TimeColumn(ws, p, s, g.start, false);
  const int x2 = TimeColumn(ws, p, s, g.end, false);
  // Has to come before the clipping, which would otherwise pull a section lying wholly to the left
  // onto the margin and draw a line there.
  if (x2 < left || x1 >= width) return;
  SectionShape(ws, p, canvas, std::max(x1, left), std::min(x2, width));
}

void DrawGrayedAtSpike(const Workspace& ws, int p, const DrawingScale& s, Canvas& canvas, int k) {
  const Panel& pn = ws.panel(p);
  const GrayedSection& g = ws.channel(pn.c0).section(k);
  const std::int32_t r = AnalysisRangeOf(ws, p).first;
  // One search serves both edges: the end is looked for from where the start was found, so its
  // index cannot be smaller.
  SpikeIndexSearch search(ws, pn);
  std::int32_t i = search.Find(g.start);
  std::int32_t d = search.Find(g.end);
  std::int32_t offset = 0;
  const double xs = IndexScale(ws, p, s, offset);
  i -= offset;
  d -= offset;
  const int left = LeftMargin(ws);
  const int x1 = std::max(FloorToInt(static_cast<long double>(i - r) * xs) + left, left);
  const int x2 = std::min(FloorToInt(static_cast<long double>(d - r) * xs) + left, pn.width);
  if (x2 >= left) SectionShape(ws, p, canvas, x1, x2);
}

void DrawGrayedAtX(const Workspace& ws, int p, const DrawingScale& s, Canvas& canvas, int k) {
  const Panel& pn = ws.panel(p);
  const GrayedSection& g = ws.channel(pn.c0).section(k);
  std::int32_t i = FirstXAtOrAfter(pn, g.start, 0);
  // The search for the end continues from the start's index.
  std::int32_t d = FirstXAtOrAfter(pn, g.end, i);
  std::int32_t offset = 0;
  const double xs = IndexScale(ws, p, s, offset);
  i -= offset;
  d -= offset;
  const int left = LeftMargin(ws);
  const int x1 = std::max(FloorToInt(static_cast<long double>(i) * xs) + left, left);
  const int x2 = std::min(FloorToInt(static_cast<long double>(d) * xs) + left, pn.width);
  if (x2 > left) SectionShape(ws, p, canvas, x1, x2);
}

void DrawMarkers(const Workspace& ws, int p, const DrawingScale& s, Canvas& canvas,
                 Placement placement) {
  // The clamp keeps k within the marker table and turns a negative count into no markers.
  const int n = std::clamp(ws.channel(ws.panel(p).c0).marker_count, 0, kMaxMarkers);
  for (int k = 1; k <= n; ++k) {
    switch (placement) {
      case Placement::kByTime:
        DrawMarkerAtTime(ws, p, s, canvas, k);
        break;
      case Placement::kBySpike:
        DrawMarkerAtSpike(ws, p, s, canvas, k);
        break;
      case Placement::kByX:
        DrawMarkerAtX(ws, p, s, canvas, k);
        break;
    }
  }
}

void DrawGrayedSections(const Workspace& ws, int p, const DrawingScale& s, Canvas& canvas,
                        Placement placement) {
  // The option is tested here and not in the functions for single sections or edges.
  if (ws.options.hide_grayed) return;
  const int n = std::clamp(ws.channel(ws.panel(p).c0).grayed_count, 0, kMaxGrayedSections);
  for (int k = 1; k <= n; ++k) {
    switch (placement) {
      case Placement::kByTime:
        DrawGrayedAtTime(ws, p, s, canvas, k);
        break;
      case Placement::kBySpike:
        DrawGrayedAtSpike(ws, p, s, canvas, k);
        break;
      case Placement::kByX:
        DrawGrayedAtX(ws, p, s, canvas, k);
        break;
    }
  }
}

void DrawGrayedEdge(const Workspace& ws, int p, const DrawingScale& s, Canvas& canvas, int k,
                    bool end_edge) {
  const Panel& pn = ws.panel(p);
  const GrayedSection& g = ws.channel(pn.c0).section(k);
  const double t = end_edge ? g.end : g.start;
  // The same formula as the unzoomed index case of TimeColumn: the fraction of the recording times
  // the width of the series.
  const int column = FloorToInt(static_cast<long double>(pn.y_count - 1) * s.x_scale * (t - ws.t0) /
                                (ws.t1 - ws.t0)) +
                     LeftMargin(ws);
  if (!InsidePlotColumns(ws, p, column)) return;
  canvas.SetPenColour(kBlack);
  canvas.SetPenMode(PenMode::kNotXor);
  PlotHeightLine(canvas, column, PlotHeight(ws, p));
  canvas.SetPenMode(PenMode::kCopy);
}

void DrawNewestMarker(const Workspace& ws, int p, Canvas& canvas) {
  // Panels 1 to 4 are the ones drawn by index at full range; other numbers are ignored.
  if (p < 1 || p > 4) return;
  const int n = ws.channel(ws.panel(p).c0).marker_count;
  if (n < 1) return;
  // Just the last marker is drawn. Repeating the earlier ones in not-xor mode would erase those
  // already on the canvas.
  DrawMarkerAtTime(ws, p, ScaleByIndex(ws, p), canvas, n);
}

void DrawNewestGrayedEdge(const Workspace& ws, int p, Canvas& canvas, bool end_edge) {
  if (p < 1 || p > 4) return;
  const int n = ws.channel(ws.panel(p).c0).grayed_count;
  if (n < 1) return;
  // Adds one edge at a time, so a section's start can be shown separately from its end.
  DrawGrayedEdge(ws, p, ScaleByIndex(ws, p), canvas, n, end_edge);
}

void DrawCursors(const Workspace& ws, int p, Canvas& canvas, int kind) {
  // Of the panels, 5 to 8 show cursors; calls for others do nothing, so callers need not check.
  if (p < 5 || p > 8) return;
  const Panel& pn = ws.panel(p);
  const int bottom = pn.height - BottomMargin(ws);
  const int left = LeftMargin(ws);
  auto vertical = [&](int column, Colour c) {
    canvas.SetPenColour(c);
    canvas.MoveTo(column, 0);
    canvas.LineTo(column, bottom);
  };
  auto horizontal = [&](int row, Colour c) {
    canvas.SetPenColour(c);
    canvas.MoveTo(left, row);
    canvas.LineTo(pn.width + left, row);
  };
  // Calling twice with the same kind and positions removes the lines again. To move a cursor, draw
  // it at the old position, change the position and draw once more.
  canvas.SetPenMode(PenMode::kNotXor);
  switch (kind) {
    case cursor::kBlueVertical:
      // Cursor positions are stored as pixel columns and rows, so no scale is applied.
      vertical(pn.cursors.blue_column, kBlue);
      break;
    case cursor::kRedVertical:
      vertical(pn.cursors.red_column, kRed);
      break;
    case cursor::kBothVertical:
      vertical(pn.cursors.blue_column, kBlue);
      vertical(pn.cursors.red_column, kRed);
      break;
    case cursor::kBlueHorizontal:
      horizontal(pn.cursors.blue_row, kBlue);
      break;
    case cursor::kRedHorizontal:
      horizontal(pn.cursors.red_row, kRed);
      break;
    case cursor::kBothHorizontal:
      horizontal(pn.cursors.blue_row, kBlue);
      horizontal(pn.cursors.red_row, kRed);
      break;
    default:
      break;
  }
  canvas.SetPenMode(PenMode::kCopy);
}

void DrawSpikeTicks(const Workspace& ws, int p, Canvas& canvas, int first, int last) {
  const Panel& pn = ws.panel(p);
  const SpikeTrain& spikes = ws.channel(pn.c0).spikes;
  // first and last are sample indices and must differ, because their times divide the plot width
  // below.
  const double ta = first * ws.params.sample_step + ws.t0;
  const double tb = last * ws.params.sample_step + ws.t0;
  const long double per_second = static_cast<long double>(PlotWidth(ws, p)) / (tb - ta);
  const int left = LeftMargin(ws);
  canvas.SetPenColour(ws.axis_colour);
  canvas.SetPenMode(PenMode::kCopy);
  std::int32_t i = 0;
  while (i < spikes.count && spikes.times[i] < ta) ++i;
  // Spikes ascend, so the loop can end at the first one after tb. With times from 1.0 to 2.0 on
  // 500 pixels, a spike at 1.25 gets its tick 125 pixels from the margin.
  for (; i < spikes.count && spikes.times[i] <= tb; ++i) {
    const int column = FloorToInt((spikes.times[i] - ta) * per_second) + left;
    canvas.MoveTo(column, 0);
    // Ticks hang from the top edge and reach 8 pixels down.
    canvas.LineTo(column, 8);
  }
}

void DrawZoomRectangle(const Workspace& ws, int full_panel, Canvas& canvas) {
  const ZoomWindow& z = ZoomWindowOf(ws, full_panel);
  canvas.SetPenColour(kBlack);
  canvas.SetPenMode(PenMode::kNotXor);
  // With a clear brush the rectangle is an outline and the plot inside stays as it is. A second
  // call with the same window removes the outline.
  canvas.SetBrushStyle(BrushStyle::kClear);
  canvas.Rectangle(z.left, z.top, z.right, z.bottom);
  // Later fills count on a solid brush, so it is put back along with copy mode.
  canvas.SetBrushStyle(BrushStyle::kSolid);
  canvas.SetPenMode(PenMode::kCopy);
}

}  // namespace qv
