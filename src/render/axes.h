// render/axes.h - axis lines, tick marks, tick labels and the dotted guide lines.
#ifndef QUORVEX_RENDER_AXES_H
#define QUORVEX_RENDER_AXES_H

#include <string>
#include <string_view>
#include <vector>

#include "model/workspace.h"
#include "render/canvas.h"

namespace qv {

// Tick distance for a range R drawn over `extent` pixels: 1, 0.5, 0.2 or 0.1
// times the power of ten below R, giving at least 5 intervals (10 on axes
// longer than 1000 pixels).
double TickStep(double range, int extent);
// The low end itself when it lies on a multiple of the step (within 0.001
// step), otherwise the next multiple above it.
double FirstTick(double low, double step);

// Tick label: three decimals, without leading zero, trailing zeros and a
// trailing point: 2 -> "2", 0.25 -> ".25", -0.5 -> "-.5", 0.0004 -> "0".
std::string FormatAxisLabel(double value);

// How the labels of one axis are written so that none loses a digit: at
// least three decimals, more where the step needs them, and an axis whose
// values all lie below a thousandth (a millionth) in thousandths
// (millionths) with the "^m" ("^µ") suffix.
struct AxisLabelStyle {
  int decimals = 3;
  double factor = 1.0;
  const char* suffix = "";
};
AxisLabelStyle LabelStyleFor(double low, double high, double step);
std::string FormatAxisLabel(double value, const AxisLabelStyle& style);

// The next coarser tick step of the 1, 2, 5 series: 0.2 -> 0.5 -> 1 -> 2.
double NextTickStep(double step);

// One tick of an axis as DrawAxes lays it out: the pixel of the tick mark
// along the axis and the box of its label, moved inside the panel where it
// would cross an edge.
struct AxisTick {
  double value = 0.0;
  int pixel = 0;
  std::string label;
  int label_x = 0, label_y = 0, label_width = 0, label_height = 0;
};
// The ticks DrawAxes draws on the x axis (vertical = false) or the y axis of
// panel p, measured with the canvas's text sizes: the step starts at
// TickStep and is made coarser until no two labels overlap.
std::vector<AxisTick> LayOutTicks(const Workspace& ws, int p, const Canvas& canvas, bool vertical,
                                  double low, double high);

// Axes of panel p with x from x_low to x_high and y from y_low to y_high,
// placed with the plot size of the panel's drawing scale. Leaves pen and
// font in the axis colour and the brush in the background colour; draws
// nothing while axes are hidden.
void DrawAxes(const Workspace& ws, int p, Canvas& canvas, double x_low, double x_high, double y_low,
              double y_high);

// The panel's axis titles and units, the same words the status bar shows:
// the y title turned up beside the labels of the y axis, the x title under
// the labels of the x axis, each centred on its axis and shortened with "…"
// where it is longer. Drawn by DrawAxes while "Axis titles in panels" is on.
void DrawAxisTitles(const Workspace& ws, int p, Canvas& canvas);

// The text shortened at its end with "…" until it fits `width` pixels.
std::string ElideText(const Canvas& canvas, std::string_view text, int width);

// The dotted diagonal of return maps and colour maps, in the axis colour, from
// the lower left corner of the plot to the upper right corner of the panel.
void DrawDiagonal(const Workspace& ws, int p, Canvas& canvas);

}  // namespace qv

#endif  // QUORVEX_RENDER_AXES_H
