// render/scale.h - plot margins, the mapping from data to pixels and the zoom conversions.
#ifndef QUORVEX_RENDER_SCALE_H
#define QUORVEX_RENDER_SCALE_H

#include <cmath>
#include <cstdint>

#include "model/workspace.h"

namespace qv {

// Room for an axis title beside the y axis or under the x axis: one line of
// the panel font, none while titles are off or no text is written.
inline int AxisTitleRoom(const Workspace& ws) {
  if (!ws.options.axis_titles_in_panels || ws.panel_text.line_height <= 0) return 0;
  return ws.panel_text.line_height + 2;
}
// Margins of every panel: room for tick labels while axes are shown. The
// left margin holds a six-character label ("250000", "-1.125") right-aligned
// 7 pixels off the axis, the bottom one a line of labels under the 5-pixel
// ticks; never less than 30 and 20 pixels.
inline int LeftMargin(const Workspace& ws) {
  if (!ws.options.show_axes) return 1;
  const int labels = 7 + 6 * ws.panel_text.digit_width;
  return (labels > 30 ? labels : 30) + AxisTitleRoom(ws);
}
inline int BottomMargin(const Workspace& ws) {
  if (!ws.options.show_axes) return 1;
  const int labels = 6 + ws.panel_text.line_height;
  return (labels > 20 ? labels : 20) + AxisTitleRoom(ws);
}
inline int PlotWidth(const Workspace& ws, int p) { return ws.panel(p).width - LeftMargin(ws); }
inline int PlotHeight(const Workspace& ws, int p) { return ws.panel(p).height - BottomMargin(ws); }

// floor(v) as a pixel or index. Values beyond any canvas are held at
// +-2^29 (NaN at the negative end), so that a degenerate scale draws off the
// panel instead of overflowing.
inline int FloorToInt(long double v) {
  constexpr long double kLimit = 536870912.0L;
  if (!(v > -kLimit)) return -536870912;
  if (v > kLimit) return 536870912;
  return static_cast<int>(std::floor(v));
}

// floor((a - b) x c) with the difference and the product formed in extended
// precision. Below 2^20 the double form is off by less than 1e-9, so where it
// lies farther than that from an integer both floor alike and the double
// form is taken; near an integer, and for larger values, the extended form
// decides.
inline int FloorOfProduct(double a, double b, double c) {
  const double v = (a - b) * c;
  if (std::fabs(v) < 1048576.0) {
    int t = static_cast<int>(v);
    t -= v < t ? 1 : 0;
    if (std::fabs(v - t - 0.5) < 0.5 - 1e-9) return t;
  }
  return FloorToInt((static_cast<long double>(a) - b) * c);
}

// The column of x and the row of y with a scale and their low ends.
inline int ColumnOf(double x, double x_low, double x_scale, int left) {
  return FloorOfProduct(x, x_low, x_scale) + left;
}
inline int RowOf(double y, double y_low, double y_scale, int plot_height) {
  return plot_height - FloorOfProduct(y, y_low, y_scale);
}
// Connected drawing puts values below the plot on the x axis.
inline int ClampRow(int row, int plot_height) { return row > plot_height ? plot_height : row; }

struct YRange {
  double low = 0.0;
  double high = 1.0;
  double scale = 1.0;  // pixels per unit over plot_height
};

// The y range of a panel's series with 2 percent room at both ends; an empty
// range becomes low .. low + 1.
YRange StandardYRange(const Panel& panel, int plot_height);

// Plot size of panel p, the standard y range, and an x scale that puts point
// 0 on the y axis and point N - 1 on the right edge (W itself below 3 points).
DrawingScale ScaleByIndex(const Workspace& ws, int p);
// The same with x in pixels per second over the time window t0..t1.
DrawingScale ScaleByTime(const Workspace& ws, int p);
// Plot width and height of p with the given scales.
DrawingScale MakeDrawingScale(const Workspace& ws, int p, double x_scale, double y_scale,
                              double y_low, double y_high);

// The zoom window drawn in full panel k (1..4) is kept with its zoomed panel.
inline const ZoomWindow& ZoomWindowOf(const Workspace& ws, int full_panel) {
  return ws.panel(full_panel + 4).zoom;
}
// Panel p is a zoomed panel whose zoom window is drawn.
inline bool ZoomActive(const Workspace& ws, int p) { return p > 4 && ws.panel(p).zoom_active; }

struct IndexRange {
  std::int32_t first = 0;
  std::int32_t last = 0;
};
struct TimeRange {
  double first = 0.0;
  double last = 0.0;
};
struct SpikeTimeRange {
  double t_first = 0.0;
  double t_last = 0.0;
  std::int32_t first = 0;  // first spike at or after t_first
  std::int32_t last = 0;   // last spike at or before t_last
};
struct ValueRange {
  double low = 0.0;
  double high = 1.0;
};
struct TrialRange {
  int first = 1;
  int last = 1;
};

// Series index range under the zoom window of full panel k, on panel k's
// index scale.
IndexRange ZoomIndexRange(const Workspace& ws, int full_panel);
// Time range under the zoom window of full panel k drawn against time, and
// the spikes of its channel inside it.
SpikeTimeRange ZoomTimeRange(const Workspace& ws, int full_panel);
// Values of the bottom and top row of the zoom window on panel k's y range.
ValueRange ZoomValueRange(const Workspace& ws, int full_panel);
// Raster plots: the time and trial ranges the zoom window of zoomed panel z's
// source panel selects.
TimeRange ZoomRasterRange(const Workspace& ws, int zoomed_panel);
// (The trials are those that exist: at least one, and none beyond the last.)
TrialRange ZoomTrialRange(const Workspace& ws, int zoomed_panel);

// Rows of a raster of `trials` trials over a plot `height` pixels high: whole
// pixels per trial while each trial gets two or more, otherwise the share of
// the height that fits all of them, so that no trial lies above the plot.
double TrialPitch(int height, int trials);

// Graph colour of a graph type drawn as a plot type; black outside the table.
Colour GraphColour(const Workspace& ws, int graph_type, int plot_type);
inline Colour GraphColour(const Workspace& ws, const Panel& panel) {
  return GraphColour(ws, panel.graph_type, panel.plot_type);
}

}  // namespace qv

#endif  // QUORVEX_RENDER_SCALE_H
