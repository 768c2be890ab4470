// render/point_run.h - drawing a run of points as dots, a line or steps, with epoch colours.
#ifndef QUORVEX_RENDER_POINT_RUN_H
#define QUORVEX_RENDER_POINT_RUN_H

#include <array>
#include <span>

#include "model/fixed_array.h"
#include "model/workspace.h"
#include "render/canvas.h"

namespace qv {

// Entries first..last of a list, checked once against its capacity (an
// empty view when last < first), for loops that touch every point.
template <typename T>
std::span<const T> Entries(const FixedArray<T>& list, long long first, long long last) {
  if (last < first) return {};
  return list.span(first, last - first + 1);
}

// The colour of marker k (1..10) and of the data after it. With separate
// epoch colours the stretches after odd markers stand out and those after
// even markers return to the graph colour.
Colour EpochColour(const Workspace& ws, int k, Colour graph_colour);

// Draws consecutive points of one series in a panel's line style: 0 dots,
// 1 a connected line, 2 steps. With row clamping, connected drawing puts
// rows below the plot on the x axis and dots there are left out.
class PointRun {
 public:
  PointRun(Canvas& canvas, int line_style, int plot_height, bool double_pixel, Colour colour,
           bool clamp_rows = true);

  // Pen and dot colour; the canvas is told only when the colour changes.
  void SetColour(Colour c);
  Colour colour() const { return colour_; }
  // The first point: its pixel is set and the pen moved there.
  void First(int column, int row);
  // A first point that only moves the pen.
  void MoveFirst(int column, int row);
  void Next(int column, int row);
  // One dot, and with the double pixel option the 2 x 2 block extending
  // right and up from it.
  void Dot(int column, int row);

 private:
  int Clamped(int row) const { return clamp_ && row > plot_height_ ? plot_height_ : row; }

  Canvas& canvas_;
  int style_;
  int plot_height_;
  bool double_pixel_;
  bool clamp_;
  Colour colour_;
  int previous_row_ = 0;
};

// Switches a run's colour at the markers of the panel's channel: before the
// first point whose index exceeds the index of marker e, the colour becomes
// the epoch colour of e. Active only while the channel has markers and
// marked data are highlighted, and only for renderers that colour epochs of
// the panel's graph type (`applies`).
class EpochColouring {
 public:
  EpochColouring(const Workspace& ws, const Panel& panel, Colour graph_colour, bool applies = true);
  bool active() const { return active_; }
  // index_of(time) gives the point index of a marker time.
  template <typename IndexOf>
  void SetMarkerIndices(IndexOf index_of) {
    for (int k = 1; k <= count_; ++k)
      index_[static_cast<std::size_t>(k - 1)] = index_of(times_[static_cast<std::size_t>(k - 1)]);
  }
  void Before(long long i, PointRun& run) {
    if (active_ && next_ <= count_ && index_[static_cast<std::size_t>(next_ - 1)] < i) {
      run.SetColour(EpochColour(*ws_, next_, graph_colour_));
      ++next_;
    }
  }
  // Markers passed so far: the number of the epoch reached (0 before marker 1).
  int epoch() const { return next_ - 1; }

 private:
  const Workspace* ws_;
  Colour graph_colour_;
  bool active_ = false;
  int count_ = 0;
  int next_ = 1;
  std::array<double, kMaxMarkers> times_{};
  std::array<long long, kMaxMarkers> index_{};
};

}  // namespace qv

#endif  // QUORVEX_RENDER_POINT_RUN_H
