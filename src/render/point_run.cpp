// render/point_run.cpp - drawing a run of points as dots, a line or steps, with epoch colours.
#include "render/point_run.h"

#include <algorithm>

namespace qv {

// Draws a series point by point with a pen whose colour can change on the way. First or MoveFirst
// places the pen and remembers the row, and then Next adds each point in the run's style. Lines
// and steps continue from the canvas's own pen position, so nothing else may move that pen between
// calls. EpochColouring copies the marker times it needs to switch colours during the run.
Colour EpochColour(const Workspace& ws, int k, Colour graph_colour) {
  // With separate colours, markers 1, 2 and 3 give MarkerColour(0), the graph colour and
  // MarkerColour(1).
  if (ws.options.separate_coloured_epochs) return k % 2 == 1 ? MarkerColour(k / 2) : graph_colour;
  return MarkerColour(k - 1);
}

PointRun::PointRun(Canvas& canvas, int line_style, int plot_height, bool double_pixel,
                   Colour colour, bool clamp_rows)
    : canvas_(canvas),
      style_(line_style),
      plot_height_(plot_height),
      double_pixel_(double_pixel),
      clamp_(clamp_rows),
      colour_(colour) {
  // SetColour skips a colour equal to the current one, so the canvas must learn the first colour
  // here.
  canvas_.SetPenColour(colour_);
}

void PointRun::SetColour(Colour c) {
  if (c == colour_) return;
  colour_ = c;
  canvas_.SetPenColour(c);
}

void PointRun::First(int column, int row) {
  row = Clamped(row);
  canvas_.SetPixel(column, row, colour_);
  canvas_.MoveTo(column, row);
  previous_row_ = row;
}

void PointRun::MoveFirst(int column, int row) {
  row = Clamped(row);
  canvas_.MoveTo(column, row);
  previous_row_ = row;
}

void PointRun::Dot(int column, int row) {
  canvas_.SetPixel(column, row, colour_);
  if (double_pixel_) {
    canvas_.SetPixel(column + 1, row, colour_);
    canvas_.SetPixel(column, row - 1, colour_);
    canvas_.SetPixel(column + 1, row - 1, colour_);
  }
}

void PointRun::Next(int column, int row) {
  switch (style_) {
    case 0:
      if (!clamp_ || row <= plot_height_) Dot(column, row);
      break;
    case 1:
      canvas_.LineTo(column, Clamped(row));
      break;
    default: {
      const int r = Clamped(row);
      // The old row is held up to the new column before the jump: from (5, 10) to (8, 4) the pen
      // passes through (8, 10).
      canvas_.LineTo(column, previous_row_);
      canvas_.LineTo(column, r);
      previous_row_ = r;
      break;
    }
  }
}

EpochColouring::EpochColouring(const Workspace& ws, const Panel& panel, Colour graph_colour,
                               bool applies)
    : ws_(&ws), graph_colour_(graph_colour) {
  const Channel& ch = ws.channel(panel.c0);
  // The limit keeps the writes below inside times_, whatever count the channel holds.
  count_ = std::clamp(ch.marker_count, 0, kMaxMarkers);
  active_ = applies && count_ > 0 && ws.options.marked_highlighted;
  for (int k = 1; k <= count_; ++k) times_[static_cast<std::size_t>(k - 1)] = ch.marker(k).time;
}

}  // namespace qv
