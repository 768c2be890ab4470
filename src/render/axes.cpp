// render/axes.cpp - axis lines, tick marks, tick labels and the dotted guide lines.
#include "render/axes.h"

#include <cmath>

#include "model/text_format.h"
#include "render/scale.h"

namespace qv {
namespace {

// A range so far from zero that adding the step no longer moves the value
// would never end the tick loop; no axis needs more ticks than this.
constexpr int kMaxTicks = 1000;

constexpr int kIsiRatio = 26;  // guide line at the ratio 1

void DottedLine(Canvas& c, int x0, int y0, int x1, int y1) {
  c.SetPenStyle(PenStyle::kDotted);
  c.MoveTo(x0, y0);
  c.LineTo(x1, y1);
  c.SetPenStyle(PenStyle::kSolid);
}

void Line(Canvas& c, int x0, int y0, int x1, int y1) {
  c.MoveTo(x0, y0);
  c.LineTo(x1, y1);
}

}  // namespace

double TickStep(double range, int extent) {
  const double intervals = extent <= 1000 ? 5.0 : 10.0;
  double step = std::pow(10.0, std::floor(std::log10(range)));
  if (range / step < intervals) step /= 2.0;
  if (range / step < intervals) step /= 2.5;
  if (range / step < intervals) step /= 2.0;
  return step;
}

double FirstTick(double low, double step) {
  const double g = std::floor(low / step);
  if (std::fabs(g - low / step) < 0.001) return low;
  return std::floor((low + step) / step) * step;
}

std::string FormatAxisLabel(double value) {
  std::string s = ShortenNumberText(FormatFixed(value, 3, 10));
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  if (s.empty() || s == "-") return "0";
  return s;
}

void DrawAxes(const Workspace& ws, int p, Canvas& canvas, double x_low, double x_high, double y_low,
              double y_high) {
  if (!ws.options.show_axes) return;
  const Panel& pn = ws.panel(p);
  const int left = LeftMargin(ws);
  const int axis_row = pn.height - BottomMargin(ws);
  canvas.SetPenColour(ws.axis_colour);
  canvas.SetFontColour(ws.axis_colour);
  canvas.SetBrushColour(ws.background_colour);
  canvas.SetBrushStyle(BrushStyle::kSolid);
  canvas.SetPenStyle(PenStyle::kSolid);
  Line(canvas, left, axis_row, pn.width, axis_row);
  Line(canvas, left, axis_row, left, 0);

  double rx = x_high - x_low;
  if (!(rx > 0.0)) {
    rx = 1.0;
    x_high = x_low + 1.0;
  }
  double ry = y_high - y_low;
  if (!(ry > 0.0)) {
    ry = 1.0;
    y_high = y_low + 1.0;
  }
  const int w = ws.drawing_scale.plot_width;
  const int h = ws.drawing_scale.plot_height;
  // A range too small to divide by is drawn as if it were 1 wide.
  const double sx = rx > 1e-8 ? w / rx : w;
  const double sy = ry > 1e-8 ? h / ry : h;
  const bool ratio_panel = pn.graph_type == kIsiRatio;

  const double x_step = TickStep(rx, pn.width);
  double t = FirstTick(x_low, x_step);
  for (int n = 0; t <= x_high && n < kMaxTicks; ++n) {
    const int c = ColumnOf(t, x_low, sx, left);
    Line(canvas, c, h, c, h + 5);
    const std::string label = FormatAxisLabel(t);
    canvas.TextOut(c - 3 * static_cast<int>(label.size()), h + 5, label);
    if ((x_low < 0.0 && std::fabs(t) < 1e-4) || (ratio_panel && std::fabs(t - 1.0) < 0.005))
      DottedLine(canvas, c, h, c, 0);
    const double next = t + x_step;
    if (next == t) break;
    t = next;
  }

  const double y_step = TickStep(ry, pn.height);
  t = FirstTick(y_low, y_step);
  for (int n = 0; t <= y_high && n < kMaxTicks; ++n) {
    const int r = RowOf(t, y_low, sy, h);
    Line(canvas, left, r, left - 5, r);
    const std::string label = FormatAxisLabel(t);
    canvas.TextOut(left - 5 * static_cast<int>(label.size()) - 7, r - 6, label);
    if ((y_low < 0.0 && std::fabs(t) < 1e-4) || (ratio_panel && std::fabs(t - 1.0) < 0.005))
      DottedLine(canvas, left, r, left + w, r);
    const double next = t + y_step;
    if (next == t) break;
    t = next;
  }
}

void DrawDiagonal(const Workspace& ws, int p, Canvas& canvas) {
  const Panel& pn = ws.panel(p);
  canvas.SetPenColour(ws.axis_colour);
  DottedLine(canvas, LeftMargin(ws), pn.height - BottomMargin(ws), pn.width, 0);
}

}  // namespace qv
