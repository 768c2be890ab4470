// render/bar_renderers.cpp - histograms, burst bars, and pair series drawn as points or symbols.
#include "render/bar_renderers.h"

#include "render/axes.h"
#include "render/overlays.h"
#include "render/point_run.h"
#include "render/scale.h"

namespace qv {
namespace {

// The level indicator: the row above which the colour map shows its top colour.
void LevelIndicator(const Workspace& ws, int p, Canvas& canvas) {
  const int h = PlotHeight(ws, p);
  const double levels = ws.colour_level_count;
  // A recurrence level of exactly 0 counts as the full 100 percent.
  const double percent = ws.params.recurrence_level == 0.0 ? 100.0 : ws.params.recurrence_level;
  // With h = 200, 10 levels and 100 percent, 0.9 * 0.98 * 200 = 176.4 is floored to 176, which
  // puts the line at row 24; at 50 percent it moves down to row 112.
  const int row = h - FloorToInt((1.0L - 1.0L / levels) * 0.98L * h * percent / 100.0L);
  canvas.SetPenColour(ws.axis_colour);
  canvas.SetPenStyle(PenStyle::kDotted);
  canvas.MoveTo(LeftMargin(ws), row);
  canvas.LineTo(ws.panel(p).width, row);
  // DrawHistogram sets a new pen colour after this call but no style, so its bars would come out
  // dotted without the reset.
  canvas.SetPenStyle(PenStyle::kSolid);
}

// Pair plots share the y range of the index scale and an x range over the
// display limits.
void LayOutPairs(Workspace& ws, int p) {
  Panel& pn = ws.panel(p);
  // The whole scale is assigned first and its x part replaced afterwards; in the other order the
  // index scale would overwrite the pair scale. A width of 400 over limits 2 to 10 gives 50 pixels
  // per unit, and the limits must differ for the division.
  pn.drawing_scale = ScaleByIndex(ws, p);
  pn.drawing_scale.x_scale = PlotWidth(ws, p) / (pn.display_last - pn.display_first);
}

// Draws the axes before the data, so that points and symbols lie on top, and returns a reference
// into the panel that the caller uses to place its pairs.
const DrawingScale& PairAxes(const Workspace& ws, int p, Canvas& canvas) {
  const Panel& pn = ws.panel(p);
  const DrawingScale& s = pn.drawing_scale;
  DrawAxes(ws, p, canvas, pn.display_first, pn.display_last, s.y_low, s.y_high);
  return s;
}

}  // namespace

void LayOutHistogram(Workspace& ws, int p) { ws.panel(p).drawing_scale = ScaleByIndex(ws, p); }

void DrawHistogram(const Workspace& ws, int p, Canvas& canvas) {
  const Panel& pn = ws.panel(p);
  canvas.SetPenMode(PenMode::kCopy);
  const DrawingScale& s = pn.drawing_scale;
  // The axis is labelled with the display limits, while the bars below are placed by bin index. An
  // upper end of 0 is drawn as 1 so that the axis keeps a range when the low end is 0 too.
  DrawAxes(ws, p, canvas, pn.display_first, pn.display_last, s.y_low,
           s.y_high == 0.0 ? 1.0 : s.y_high);
  if (ws.options.show_cmap_level) LevelIndicator(ws, p, canvas);

  const int left = LeftMargin(ws), h = s.plot_height;
  const Colour colour = GraphColour(ws, pn);
  canvas.SetPenColour(colour);
  canvas.SetBrushColour(colour);
  canvas.SetBrushStyle(BrushStyle::kSolid);
  // Starting on the baseline lets the first LineTo of style 0 draw the rising left side of bin 0.
  canvas.MoveTo(left, h);
  const auto y = Entries(pn.y, 0, static_cast<long long>(pn.y_count) - 1);
  int x0 = left;  // column of bin i; bin i + 1 starts where bin i ends
  for (std::size_t i = 0; i < y.size(); ++i) {
    // Each edge is computed from the bin index instead of adding up a rounded width, so rounding
    // errors do not pile up across many bins and neighbours share their edge.
    const int x1 = ColumnOf(static_cast<double>(i + 1), 0.0, s.x_scale, left);
    const int top = RowOf(y[i], s.y_low, s.y_scale, h);
    switch (pn.line_style) {
      case 0:
        // The line goes on from the end of the previous bin: first up or down to the new level,
        // then across. After the last bin it stays open, without a side back to the baseline.
        canvas.LineTo(x0, top);
        canvas.LineTo(x1, top);
        break;
      case 1:
        canvas.MoveTo(x0, h);
        canvas.LineTo(x0, top);
        canvas.LineTo(x1, top);
        canvas.LineTo(x1, h);
        break;
      default:
        // Rectangle leaves out its right and bottom edges, hence the + 1: a bar from 50 to 60
        // fills columns 50 to 60 and reaches the baseline row h.
        canvas.Rectangle(x0, top, x1 + 1, h + 1);
        break;
    }
    x0 = x1;
  }
  // Text is written opaque on the brush colour, so the graph colour must not stay in the brush.
  canvas.SetBrushColour(ws.background_colour);
  const int g = pn.graph_type;
  if (ws.options.show_cursors && (g == 1 || g == 3 || g == 7 || g == 19))
    DrawCursors(ws, p, canvas, cursor::kBothVertical);
}

namespace {

// The bars reach to the mean plus SD of the duration (one channel) or of the
// end delay (two), at least to 1.
double BurstBarsEnd(const Panel& pn) {
  const BurstBarStatistics& v = pn.burst_bars;
  const double x_end = pn.c0 == pn.c1 ? v.duration_mean + v.duration_sd : v.end_mean + v.end_sd;
  // The result is at least 1, also when the sum is not a number, since the comparison is then
  // false; both callers divide the plot width by it.
  return x_end > 1.0 ? x_end : 1.0;
}

}  // namespace

void LayOutBurstBars(Workspace& ws, int p) {
  if (p < 5) return;
  Panel& pn = ws.panel(p);
  const double x_end = BurstBarsEnd(pn);
  pn.display_first = 0.0;
  pn.display_last = x_end;
  // The y range of 0 to 1 carries no data: the bars are placed by fractions of the plot height.
  pn.drawing_scale = MakeDrawingScale(ws, p, PlotWidth(ws, p) / x_end, PlotHeight(ws, p), 0.0, 1.0);
}

void DrawBurstBars(const Workspace& ws, int p, Canvas& canvas) {
  if (p < 5) return;
  const Panel& pn = ws.panel(p);
  const BurstBarStatistics& v = pn.burst_bars;
  const bool single = pn.c0 == pn.c1;
  // Worked out by the same function as in LayOutBurstBars, so bars and stored scale agree although
  // the scale is not read here.
  const double x_end = BurstBarsEnd(pn);
  const int h = PlotHeight(ws, p);
  const double xs = PlotWidth(ws, p) / x_end;
  DrawAxes(ws, p, canvas, 0.0, x_end, 0.0, 1.0);

  const int left = LeftMargin(ws);
  auto column = [&](double x) { return FloorToInt(static_cast<long double>(x) * xs) + left; };
  const BrushStyle style = pn.line_style == 0   ? BrushStyle::kDiagonal
                           : pn.line_style == 1 ? BrushStyle::kSolid
                                                : BrushStyle::kCrossDiagonal;
  // Sets the pen colour that the whisker after it uses, so each whisker has to be drawn directly
  // after the bar of its channel.
  auto bar = [&](int channel, int x0, int x1, int top, int bottom) {
    const Colour c = ChannelColour(channel);
    canvas.SetPenColour(c);
    canvas.SetBrushColour(c);
    canvas.SetBrushStyle(style);
    canvas.Rectangle(x0, top, x1, bottom);
  };
  // The end may lie left of the start. LineTo leaves out its last pixel, so the cap covers rows
  // row - 5 to row + 5, centred on the line.
  auto whisker = [&](int from, int to, int row) {
    canvas.MoveTo(from, row);
    canvas.LineTo(to, row);
    canvas.MoveTo(to, row - 5);
    canvas.LineTo(to, row + 6);
  };
  if (single) {
    // At h = 300 the bar spans rows 100 to 200 and the whisker lies at 150.
    const int third = h / 3;
    bar(pn.c0, left, column(v.duration_mean), third, 2 * third);
    whisker(column(v.duration_mean), column(v.duration_mean + v.duration_sd),
            (third + 2 * third) / 2);
  } else {
    // At h = 320 the unit is 20: C0's bar spans rows 60 to 140 with its whisker at 100, C1's 180
    // to 260 with its whiskers at 220.
    const int s = h / 16;
    bar(pn.c0, left, column(v.duration_mean), 3 * s, 7 * s);
    whisker(column(v.duration_mean), column(v.duration_mean + v.duration_sd), 5 * s);
    bar(pn.c1, column(v.onset_mean), column(v.end_mean), 9 * s, 13 * s);
    // The onset spread points left to earlier times, the end spread right, so neither crosses the
    // bar.
    whisker(column(v.onset_mean), column(v.onset_mean - v.onset_sd), 11 * s);
    whisker(column(v.end_mean), column(v.end_mean + v.end_sd), 11 * s);
  }
  canvas.SetBrushStyle(BrushStyle::kSolid);
  canvas.SetBrushColour(ws.background_colour);
}

void LayOutYX(Workspace& ws, int p) { LayOutPairs(ws, p); }

void DrawYX(const Workspace& ws, int p, Canvas& canvas) {
  const Panel& pn = ws.panel(p);
  const DrawingScale& s = PairAxes(ws, p, canvas);
  const int left = LeftMargin(ws), h = s.plot_height;
  // The count is in pairs, so 3 pairs take entries 0 to 5.
  const auto pairs = Entries(pn.y, 0, 2LL * pn.y_count - 1);
  // Leaves before pairs[0] is read for the line; the axes are already drawn.
  if (pairs.empty()) return;
  auto column = [&](double x) { return ColumnOf(x, pn.display_first, s.x_scale, left); };
  auto row = [&](double y) { return RowOf(y, s.y_low, s.y_scale, h); };
  PointRun run(canvas, pn.line_style, h, ws.options.double_pixel, GraphColour(ws, pn));
  if (pn.line_style == 0) {
    for (std::size_t i = 0; i + 1 < pairs.size(); i += 2)
      run.Dot(column(pairs[i]), row(pairs[i + 1]));
    return;
  }
  // The first pair starts the line even at x = 0; the test for 0 applies from the second pair on,
  // and not to the dots above.
  run.MoveFirst(column(pairs[0]), row(pairs[1]));
  for (std::size_t i = 2; i + 1 < pairs.size(); i += 2) {
    if (pairs[i] == 0.0) continue;
    run.Next(column(pairs[i]), row(pairs[i + 1]));
  }
}

void LayOutScatter(Workspace& ws, int p) { LayOutPairs(ws, p); }

void DrawScatter(const Workspace& ws, int p, Canvas& canvas) {
  const Panel& pn = ws.panel(p);
  const DrawingScale& s = PairAxes(ws, p, canvas);
  const int left = LeftMargin(ws), h = s.plot_height;
  const Colour colour = GraphColour(ws, pn);
  canvas.SetPenMode(PenMode::kCopy);
  canvas.SetPenColour(colour);
  canvas.SetBrushColour(pn.line_style == 0 ? kWhite : colour);
  canvas.SetBrushStyle(BrushStyle::kSolid);
  const auto pairs = Entries(pn.y, 0, 2LL * pn.y_count - 1);
  for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) {
    const int c = ColumnOf(pairs[i], pn.display_first, s.x_scale, left);
    const int r = RowOf(pairs[i + 1], s.y_low, s.y_scale, h);
    // With the right and bottom edges left out, a symbol covers c - 2 to c + 1, which is 4 pixels
    // each way.
    if (pn.line_style == 2)
      canvas.Rectangle(c - 2, r - 2, c + 2, r + 2);
    else
      canvas.Ellipse(c - 2, r - 2, c + 2, r + 2);
  }
  canvas.SetBrushColour(ws.background_colour);
}

}  // namespace qv
