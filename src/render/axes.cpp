// render/axes.cpp - axis lines, tick marks, tick labels and the dotted guide lines.
#include "render/axes.h"

#include <algorithm>
#include <cmath>

#include "model/text_format.h"
#include "render/axis_title.h"
#include "render/scale.h"

namespace qv {
namespace {

// A range so far from zero that adding the step no longer moves the value
// would never end the tick loop; no axis needs more ticks than this.
constexpr int kMaxTicks = 1000;

constexpr int kIsiRatio = 26;  // guide line at the ratio 1

// Leaves the pen solid whatever it was before, so solid lines can follow without setting the style
// again.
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

// Decimals that write every multiple of the step exactly.
int StepDecimals(double step) {
  // Multiplies by ten until the value is whole within a small tolerance: 0.25 becomes 2.5 and then
  // 25, so two decimals. Twelve is the limit for steps that never become whole.
  double scaled = step;
  for (int d = 0; d < 12; ++d, scaled *= 10.0)
    if (std::fabs(scaled - std::round(scaled)) <= 1e-6 * std::max(1.0, scaled)) return d;
  return 12;
}

}  // namespace

// Starts at the power of ten at or below the range and refines it to 5, 2 or 1 times the next
// lower power until there are enough intervals. A range of 30 on 800 pixels starts at 10, which
// gives 3 intervals, and ends at 5, which gives 6. The range must be above zero for the logarithm.
double TickStep(double range, int extent) {
  const double intervals = extent <= 1000 ? 5.0 : 10.0;
  double step = std::pow(10.0, std::floor(std::log10(range)));
  if (range / step < intervals) step /= 2.0;
  if (range / step < intervals) step /= 2.5;
  if (range / step < intervals) step /= 2.0;
  return step;
}

// Returns low itself when it lies on a multiple of the step or just above one, otherwise the next
// multiple: with a step of 5, 10 stays 10, 3 gives 5 and -3 gives 0.
double FirstTick(double low, double step) {
  const double g = std::floor(low / step);
  if (std::fabs(g - low / step) < 0.001) return low;
  return std::floor((low + step) / step) * step;
}

std::string FormatAxisLabel(double value) { return FormatAxisLabel(value, AxisLabelStyle{}); }

// The larger bound decides the factor for the whole axis, so that its labels share one unit. The
// limits lie just under a millionth and a thousandth, so a bound of exactly 0.001 is written
// without a suffix.
AxisLabelStyle LabelStyleFor(double low, double high, double step) {
  AxisLabelStyle style;
  const double largest = std::max(std::fabs(low), std::fabs(high));
  if (largest < 9.999e-7) {
    style.factor = 1e6;
    style.suffix = "^\u00b5";
  } else if (largest < 0.0009999) {
    style.factor = 1e3;
    style.suffix = "^m";
  }
  // A step of 0.0005 needs four decimals to keep neighbouring labels apart. Surplus zeros do no
  // harm, as FormatAxisLabel strips them.
  style.decimals = std::max(3, StepDecimals(step * style.factor));
  return style;
}

std::string FormatAxisLabel(double value, const AxisLabelStyle& style) {
  // The zeros are stripped without looking for a decimal point, so the style must ask for
  // decimals; LabelStyleFor gives at least three.
  std::string s = ShortenNumberText(FormatFixed(value * style.factor, style.decimals, 10));
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  // Zero may lose all its digits above, and it is written without a suffix on every axis.
  if (s.empty() || s == "-") return "0";
  return s + style.suffix;
}

// Climbs the ladder 1, 2, 5, 10, so 0.2 gives 0.5 and 5 gives 10. The limits lie between the
// rungs, so rounding in the mantissa cannot pick the wrong one.
double NextTickStep(double step) {
  const double power = std::pow(10.0, std::floor(std::log10(step)));
  const double mantissa = step / power;
  if (mantissa < 1.5) return 2.0 * power;
  if (mantissa < 3.5) return 5.0 * power;
  return 10.0 * power;
}

// Lays out all ticks at the finest step and retries with coarser ones until no two labels overlap.
// `fewer` holds the current attempt and `ticks` the last one that had any tick.
std::vector<AxisTick> LayOutTicks(const Workspace& ws, int p, const Canvas& canvas, bool vertical,
                                  double low, double high) {
  const Panel& pn = ws.panel(p);
  double range = high - low;
  // Written as a negation so that a range that is not a number is caught along with an empty or
  // reversed one.
  if (!(range > 0.0)) {
    range = 1.0;
    high = low + 1.0;
  }
  const int left = LeftMargin(ws);
  const int w = pn.drawing_scale.plot_width;
  const int h = pn.drawing_scale.plot_height;
  const int extent = vertical ? h : w;
  // A range too small to divide by is drawn as if it were 1 wide.
  const double scale = range > 1e-8 ? extent / range : extent;
  const int line = canvas.TextHeight();
  // Labels keep half a digit between them, so that two never read as one.
  const int gap = std::max(2, canvas.TextWidth("0") / 2);

  std::vector<AxisTick> ticks, fewer;
  double step = TickStep(range, vertical ? pn.height : pn.width);
  for (int attempt = 0; attempt < 40; ++attempt) {
    // The decimals depend on the step, so the style is worked out anew for each attempt.
    const AxisLabelStyle style = LabelStyleFor(low, high, step);
    fewer.clear();
    double t = FirstTick(low, step);
    for (int n = 0; t <= high && n < kMaxTicks; ++n) {
      AxisTick tick;
      tick.value = t;
      tick.label = FormatAxisLabel(t, style);
      tick.label_width = canvas.TextWidth(tick.label);
      tick.label_height = line;
      if (vertical) {
        tick.pixel = RowOf(t, low, scale, h);
        // The label ends 7 pixels left of the axis, clear of the 5 pixel tick mark. A long one
        // stops at the room kept for the title and may reach closer to the axis.
        tick.label_x = std::max(AxisTitleRoom(ws), left - 7 - tick.label_width);
        // The lowest label stays above the row of x labels it would run into.
        const int centred = std::min(tick.pixel - line / 2, h + 5 - line);
        // std::clamp needs its upper bound not below its lower one, which the inner max ensures
        // when the panel is lower than a line of text.
        tick.label_y = std::clamp(centred, 0, std::max(0, pn.height - line));
      } else {
        tick.pixel = ColumnOf(t, low, scale, left);
        tick.label_x = std::clamp(tick.pixel - tick.label_width / 2, 0,
                                  std::max(0, pn.width - tick.label_width));
        tick.label_y = h + 5;
      }
      fewer.push_back(std::move(tick));
      const double next = t + step;
      // At 1e17, for instance, adding 1 gives the same double again.
      if (next == t) break;
      t = next;
    }
    // Without text sizes nothing can overlap and the first step stands.
    if (line <= 0) return fewer;
    if (fewer.empty()) {
      // So coarse a step that no tick is left: the last layout with its first label.
      if (ticks.size() > 1) ticks.resize(1);
      return ticks;
    }
    bool overlap = false;
    for (std::size_t i = 1; i < fewer.size() && !overlap; ++i) {
      // Comparing neighbours is enough because ticks are made in rising order. Along x, a label at
      // 40 that is 20 wide with a gap of 4 collides with one at 62, since 64 is beyond it.
      const AxisTick& a = fewer[i - 1];
      const AxisTick& b = fewer[i];
      overlap = vertical ? b.label_y + b.label_height > a.label_y
                         : a.label_x + a.label_width + gap > b.label_x;
    }
    // The swap keeps this layout as the fallback, even if it overlaps, in case the next step
    // leaves no tick.
    ticks.swap(fewer);
    if (!overlap) return ticks;
    step = NextTickStep(step);
  }
  return ticks;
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

  // Tick marks start from this stored plot size, while the axis lines use the panel size less its
  // margins, so the drawing scale must be up to date with the panel or the two come apart.
  const int w = pn.drawing_scale.plot_width;
  const int h = pn.drawing_scale.plot_height;
  const bool ratio_panel = pn.graph_type == kIsiRatio;
  const std::vector<AxisTick> x_ticks = LayOutTicks(ws, p, canvas, false, x_low, x_high);
  const std::vector<AxisTick> y_ticks = LayOutTicks(ws, p, canvas, true, y_low, y_high);
  // Labels first: one moved inside an edge must not hide a tick or an axis.
  for (const AxisTick& t : x_ticks) canvas.TextOut(t.label_x, t.label_y, t.label);
  for (const AxisTick& t : y_ticks) canvas.TextOut(t.label_x, t.label_y, t.label);

  Line(canvas, left, axis_row, pn.width, axis_row);
  Line(canvas, left, axis_row, left, 0);
  for (const AxisTick& t : x_ticks) {
    Line(canvas, t.pixel, h, t.pixel, h + 5);
    // A guide at zero is drawn only if the axis begins below zero. The tolerance is needed because
    // tick values are summed step by step and may miss zero slightly.
    if ((x_low < 0.0 && std::fabs(t.value) < 1e-4) ||
        (ratio_panel && std::fabs(t.value - 1.0) < 0.005))
      DottedLine(canvas, t.pixel, h, t.pixel, 0);
  }
  for (const AxisTick& t : y_ticks) {
    Line(canvas, left, t.pixel, left - 5, t.pixel);
    if ((y_low < 0.0 && std::fabs(t.value) < 1e-4) ||
        (ratio_panel && std::fabs(t.value - 1.0) < 0.005))
      DottedLine(canvas, left, t.pixel, left + w, t.pixel);
  }
  DrawAxisTitles(ws, p, canvas);
}

// Drops one character at a time, and any spaces left at the end, until the rest fits with the
// ellipsis: "abc de" is tried as "abc d…" and then "abc…". The result can be the ellipsis alone,
// or empty if even that is too wide.
std::string ElideText(const Canvas& canvas, std::string_view text, int width) {
  if (canvas.TextWidth(text) <= width) return std::string(text);
  static constexpr std::string_view kEllipsis = "\u2026";
  std::string s(text);
  while (!s.empty()) {
    // Whole characters only: continuation bytes of UTF-8 go with their lead.
    while (!s.empty() && (static_cast<unsigned char>(s.back()) & 0xC0) == 0x80) s.pop_back();
    if (!s.empty()) s.pop_back();
    while (!s.empty() && s.back() == ' ') s.pop_back();
    const std::string candidate = s + std::string(kEllipsis);
    if (canvas.TextWidth(candidate) <= width) return candidate;
  }
  return "";
}

void DrawAxisTitles(const Workspace& ws, int p, Canvas& canvas) {
  if (!ws.options.show_axes || AxisTitleRoom(ws) == 0) return;
  const std::optional<std::string> title = AxisTitle(ws, p);
  if (!title) return;
  const AxisTitles words = SplitAxisTitle(*title);
  const Panel& pn = ws.panel(p);
  const int left = LeftMargin(ws);
  const int plot_height = pn.height - BottomMargin(ws);
  const int plot_width = pn.width - left;
  canvas.SetFontColour(ws.axis_colour);
  canvas.SetBrushColour(ws.background_colour);
  canvas.SetBrushStyle(BrushStyle::kSolid);
  if (!words.y.empty() && plot_height > 0) {
    // The y title runs upward, so its text width is measured against the height of the plot.
    const std::string y = ElideText(canvas, words.y, plot_height);
    const int extent = canvas.TextWidth(y);
    canvas.TextOutUpward(0, std::max(0, (plot_height - extent) / 2), y);
  }
  if (!words.x.empty() && plot_width > 0) {
    const std::string x = ElideText(canvas, words.x, plot_width);
    const int extent = canvas.TextWidth(x);
    // Centres the title under the plot and not the panel: 100 pixels of text in a 300 pixel plot
    // start 100 right of the margin.
    canvas.TextOut(left + std::max(0, (plot_width - extent) / 2),
                   pn.height - canvas.TextHeight() - 1, x);
  }
}

void DrawDiagonal(const Workspace& ws, int p, Canvas& canvas) {
  const Panel& pn = ws.panel(p);
  canvas.SetPenColour(ws.axis_colour);
  // Runs from the lower left corner of the plot to the upper right one, whether or not the axes
  // are shown.
  DottedLine(canvas, LeftMargin(ws), pn.height - BottomMargin(ws), pn.width, 0);
}

}  // namespace qv
