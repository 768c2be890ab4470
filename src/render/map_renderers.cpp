// render/map_renderers.cpp - colour maps, recurrence maps, spectrograms and symbolic maps.
#include "render/map_renderers.h"

#include <algorithm>
#include <cstdint>
#include <array>
#include <cmath>
#include <cstring>

#include "render/axes.h"
#include "render/overlays.h"
#include "render/point_run.h"
#include "render/scale.h"

namespace qv {
namespace {

// Draws value matrices as coloured cells and a series as a symbolic dot map. For the matrices,
// layout fills the palette from the panel's line style and sets the cell size; drawing then scales
// each value to a level, and CellPainter fills a rectangle in that level's colour. Palette and
// level count live in the workspace and are shared by the panels, so a panel has to be laid out
// before it is drawn, with no panel of another style laid out in between. The symbolic map needs
// no palette and turns rises and falls into two binary fractions. Colours are packed with red in
// the lowest byte.
constexpr Colour Rgb(int r, int g, int b) {
  return static_cast<Colour>(r) | (static_cast<Colour>(g) << 8) | (static_cast<Colour>(b) << 16);
}

// Dark blue through cyan, green and yellow to red, for line style 2.
// clang-format off
constexpr std::array<Colour, 36> kColourTable = {
    Rgb(0, 0, 0),       Rgb(0, 0, 50),      Rgb(0, 10, 100),    Rgb(0, 20, 140),
    Rgb(0, 30, 180),    Rgb(0, 40, 200),    Rgb(0, 55, 220),    Rgb(0, 70, 235),
    Rgb(0, 90, 245),    Rgb(0, 120, 255),   Rgb(0, 140, 255),   Rgb(0, 170, 245),
    Rgb(0, 200, 230),   Rgb(0, 220, 215),   Rgb(0, 230, 200),   Rgb(0, 240, 185),
    Rgb(0, 248, 170),   Rgb(0, 255, 155),   Rgb(0, 255, 135),   Rgb(0, 255, 100),
    Rgb(0, 255, 60),    Rgb(0, 255, 0),     Rgb(20, 255, 0),    Rgb(40, 255, 0),
    Rgb(60, 255, 0),    Rgb(90, 255, 0),    Rgb(120, 255, 0),   Rgb(150, 255, 0),
    Rgb(200, 255, 0),   Rgb(230, 240, 0),   Rgb(245, 220, 0),   Rgb(255, 190, 0),
    Rgb(255, 150, 255), Rgb(255, 100, 255), Rgb(255, 50, 0),    Rgb(255, 0, 0),
};
// clang-format on

// Scale factor that puts CMLv percent of the largest value at 0.99 of the
// levels (all of it when CMLv is 0).
double LevelFactor(const Workspace& ws, double largest) {
  // With 48 levels and a largest value of 200 the factor is 47.52 / 200 = 0.2376, so 200 lands on
  // level 47, the top one. At 50 percent it is 47.52 / 100, so 100 is already there and larger
  // values are capped by ColourLevel. The largest value must not be 0, which both callers see to.
  const int levels = ws.colour_level_count;
  if (ws.params.recurrence_level != 0.0)
    return levels * 0.99 / (ws.params.recurrence_level * largest / 100.0);
  return levels * 0.99 / largest;
}

// Cells are filled rectangles whose pen and brush change only with the level.
class CellPainter {
 public:
  CellPainter(const Workspace& ws, Canvas& canvas) : ws_(ws), canvas_(canvas) {
    canvas_.SetPenMode(PenMode::kCopy);
    canvas_.SetPenStyle(PenStyle::kSolid);
    canvas_.SetBrushStyle(BrushStyle::kSolid);
  }
  // The level indexes the palette directly and must lie inside it, as results of ColourLevel do.
  // Pen and brush get the same colour, so a cell shows no outline. Nothing else may change the
  // canvas colours while a painter is in use, because it skips setting them when the level
  // repeats.
  void Cell(int level, int left, int top, int right, int bottom) {
    if (level != level_) {
      const Colour c = ws_.colour_palette[static_cast<std::size_t>(level)];
      canvas_.SetPenColour(c);
      canvas_.SetBrushColour(c);
      level_ = level;
    }
    canvas_.Rectangle(left, top, right, bottom);
  }

 private:
  const Workspace& ws_;
  Canvas& canvas_;
  // Matches no real level, so the first cell sets the colours.
  int level_ = -1;
};

}  // namespace

void BuildColourScheme(Workspace& ws, int p) {
  const int style = ws.panel(p).line_style;
  auto& palette = ws.colour_palette;
  if (style == 0 || style == 1) {
    for (int i = 0; i < 47; ++i) {
      // The square root spreads the dark end: levels 0, 1, 2 and 4 give 0, 36, 52 and 73. Level 46
      // gives 249, so the value stays within a byte.
      const int e = static_cast<int>(std::floor(std::sqrt(static_cast<double>(i)) * 36.8061));
      const int v = style == 0 ? e : 255 - e;
      palette[static_cast<std::size_t>(i)] = Rgb(v, v, v);
    }
    // Index 47 is the level where ColourLevel puts everything at or above the top, so such cells
    // stand out from the greys.
    palette[47] = style == 0 ? Rgb(255, 0, 0) : Rgb(0, 0, 255);
    ws.colour_level_count = 48;
  } else if (style == 2) {
    std::copy(kColourTable.begin(), kColourTable.end(), palette.begin());
    // Palette entries from 36 on keep their old colours; the lower count keeps levels from
    // reaching them.
    ws.colour_level_count = 36;
  }
}

int ColourLevel(double f, double value, int levels) {
  // With a factor of 0.2376, a value of 100 gives 23.76 and so level 23.
  const int level = FloorOfProduct(value, 0.0, f);
  if (level < 0) return 0;
  return level >= levels ? levels - 1 : level;
}

namespace {

// Cells per side of the square matrix: floor(sqrt(N)), within the matrix.
int ColourMapSide(const Panel& pn) {
  // 100000 points give 316 cells per side, and 1000000 points are cut from 1000 to the matrix
  // size. The lower bound of 1 keeps the layout from dividing by zero for an empty panel.
  return std::clamp(static_cast<int>(std::floor(std::sqrt(static_cast<double>(pn.y_count)))), 1,
                    kColourMapSize);
}

// Time windows and frequency bins the computation that filled the
// spectrogram counted, in its precision, and the seconds between windows.
struct SpectrogramExtent {
  double step;
  int bins;
  int windows;
};

SpectrogramExtent SpectrogramExtentOf(const Workspace& ws) {
  const Parameters& prm = ws.params;
  // A window of 1 s and a step option of 0.5 put windows 0.5 s apart, so a 10 s recording holds
  // (10 - 1) / 0.5 = 18 of them. A recording shorter than one window gives a negative count, which
  // is clamped to 0.
  const double step = prm.spectrogram_window * ws.options.spectrogram_step;
  const int bins = std::clamp(FloorToInt(std::floor(prm.spectrum_width / prm.spectrum_step)), 0,
                              kSpectrogramColumns);
  const int windows = std::clamp(
      FloorToInt(std::floor((ws.t1 - ws.t0 - prm.spectrogram_window) / step)), 0, kSpectrogramRows);
  return {step, bins, windows};
}

}  // namespace

void LayOutColourMap(Workspace& ws, int p) {
  BuildColourScheme(ws, p);
  Panel& pn = ws.panel(p);
  const int side = ColourMapSide(pn);
  pn.drawing_scale = MakeDrawingScale(ws, p, static_cast<double>(PlotWidth(ws, p)) / side,
                                      static_cast<double>(PlotHeight(ws, p)) / side,
                                      pn.display_first, pn.display_last);
  // A maximum of 0 would make LevelFactor divide by zero. With 1 in its place, zero cells get
  // level 0.
  if (pn.y_max == 0.0) pn.y_max = 1.0;
}

void DrawColourMap(const Workspace& ws, int p, Canvas& canvas) {
  const Panel& pn = ws.panel(p);
  const int h = PlotHeight(ws, p), left = LeftMargin(ws);
  const int side = ColourMapSide(pn);
  const double xs = pn.drawing_scale.x_scale, ys = pn.drawing_scale.y_scale;
  DrawAxes(ws, p, canvas, pn.display_first, pn.display_last, pn.display_first, pn.display_last);
  const double f = LevelFactor(ws, pn.y_max);
  const int levels = ws.colour_level_count;

  // Cell columns are the same in every row.
  std::array<int, kColourMapSize + 1> column{};
  // One more edge than there are cells, because cell j runs from edge j to edge j + 1. Neighbours
  // share an edge, so rounding leaves no gaps between them.
  for (int j = 0; j <= side; ++j)
    column[static_cast<std::size_t>(j)] = FloorOfProduct(j, 0.0, xs) + left;
  const ConstFloatMatrixView cells = pn.ColourMap();  // side <= its 768 x 768 cells
  const std::byte* bytes = cells.data();
  CellPainter painter(ws, canvas);
  for (int i = 0; i < side; ++i) {
    // Pixel rows grow downwards, so matrix row 0 is drawn at the bottom of the plot.
    const int top = h - FloorOfProduct(i + 1, 0.0, ys);
    const int bottom = h - FloorOfProduct(i, 0.0, ys) + 1;
    for (std::size_t j = 0; j < static_cast<std::size_t>(side); ++j) {
      float v;
      // Column j = 2 and row i = 5 are element 2 x 768 + 5 = 1541, at byte 6164. Copying the bytes
      // avoids reading a float through a byte pointer, which would break alignment and aliasing
      // rules.
      std::memcpy(&v, bytes + (j * kColourMapSize + static_cast<std::size_t>(i)) * sizeof v,
                  sizeof v);
      painter.Cell(ColourLevel(f, v, levels), column[j], top, column[j + 1] + 1, bottom);
    }
  }

  DrawAxes(ws, p, canvas, pn.display_first, pn.display_last, pn.display_first, pn.display_last);
  if (ws.options.draw_diagonal) DrawDiagonal(ws, p, canvas);
  // Cursors are combined with the pixels below them, so they have to come after the cells.
  if (ws.options.show_cursors && pn.graph_type == 1) {
    DrawCursors(ws, p, canvas, cursor::kBothVertical);
    DrawCursors(ws, p, canvas, cursor::kBothHorizontal);
  }
}

void LayOutSpectrogram(Workspace& ws, int p) {
  BuildColourScheme(ws, p);
  Panel& pn = ws.panel(p);
  const Parameters& prm = ws.params;
  const SpectrogramExtent e = SpectrogramExtentOf(ws);
  pn.display_last = e.step * e.windows;
  const int w = PlotWidth(ws, p), h = PlotHeight(ws, p);
  // With no windows or no bins, one cell takes the full plot size instead of dividing by zero.
  const double xs = e.windows > 0 ? static_cast<double>(w) / e.windows : w;
  const double ys = e.bins > 0 ? static_cast<double>(h) / e.bins : h;
  pn.drawing_scale = MakeDrawingScale(ws, p, xs, ys, prm.spectrum_min_frequency,
                                      prm.spectrum_min_frequency + prm.spectrum_width);
}

void DrawSpectrogram(const Workspace& ws, int p, Canvas& canvas) {
  const Panel& pn = ws.panel(p);
  const Parameters& prm = ws.params;
  const SpectrogramExtent e = SpectrogramExtentOf(ws);
  const double step = e.step;
  const int bins = e.bins, windows = e.windows;
  const ConstFloatMatrixView cells = pn.Spectrogram();
  // Only the counted windows and bins are searched, as these are the cells drawn below.
  double largest = 0.0;
  for (int i = 0; i < windows; ++i)
    for (int j = 0; j < bins; ++j)
      largest = std::max(largest, static_cast<double>(cells.get(i, j)));

  const int h = PlotHeight(ws, p), left = LeftMargin(ws);
  const double xs = pn.drawing_scale.x_scale, ys = pn.drawing_scale.y_scale;
  DrawAxes(ws, p, canvas, 0.0, step * windows, prm.spectrum_min_frequency,
           prm.spectrum_min_frequency + prm.spectrum_width);
  // Returns before LevelFactor would divide by this value.
  if (!(largest > 0.0)) return;
  const double f = LevelFactor(ws, largest);
  const int levels = ws.colour_level_count;

  CellPainter painter(ws, canvas);
  // x0 carries the right edge of one column over as the left edge of the next, and bottom does the
  // same upwards with one pixel of overlap.
  int x0 = left;
  for (int i = 0; i < windows; ++i) {
    const int x1 = FloorOfProduct(i + 1, 0.0, xs) + left;
    int bottom = h + 1;
    for (int j = 0; j < bins; ++j) {
      const int top = h - FloorOfProduct(j + 1, 0.0, ys);
      painter.Cell(ColourLevel(f, cells.get(i, j), levels), x0, top, x1 + 1, bottom);
      bottom = top + 1;
    }
    x0 = x1;
  }
  DrawAxes(ws, p, canvas, 0.0, step * windows, prm.spectrum_min_frequency,
           prm.spectrum_min_frequency + prm.spectrum_width);
}

void LayOutSymbolicMap(Workspace& ws, int p) {
  Panel& pn = ws.panel(p);
  pn.display_first = 0.0;
  pn.display_last = 1.0;
  pn.drawing_scale = MakeDrawingScale(ws, p, PlotWidth(ws, p), PlotHeight(ws, p), 0.0, 1.0);
}

void DrawSymbolicMap(const Workspace& ws, int p, Canvas& canvas) {
  const Panel& pn = ws.panel(p);
  const int tau = pn.graph_type > 29 ? ws.params.density_lag : ws.params.isi_lag;
  IndexRange r{0, pn.y_count - 1};
  if (ZoomActive(ws, p)) r = ZoomIndexRange(ws, p - 4);
  const int w = PlotWidth(ws, p), h = PlotHeight(ws, p), left = LeftMargin(ws);
  DrawAxes(ws, p, canvas, 0.0, 1.0, 0.0, 1.0);
  canvas.SetPenMode(PenMode::kCopy);

  // A symbol compares a point with the one tau later, so 100 points and a delay of 5 end at index
  // 94, which reads index 99. For an empty series this is negative and nothing is drawn.
  const long long last = static_cast<long long>(r.last) - tau;  // last point with a symbol
  if (last < r.first) return;
  // Starts at 0 rather than at the zoom window, because the past of the first dots reaches up to
  // 15 points before it.
  const auto y = Entries(pn.y, 0, r.last);
  const bool mu = ws.options.symbolic_mu_rule;
  // A fall over the delay is 1; otherwise 0, or -1 under the mu-rule, which
  // then counts the falls by the sign of the running product.
  auto symbol = [&](long long j) {
    const auto k = static_cast<std::size_t>(j);
    return y[k] > y[k + static_cast<std::size_t>(tau)] ? 1 : (mu ? -1 : 0);
  };
  PointRun run(canvas, 0, h, ws.options.double_pixel, GraphColour(ws, pn));
  const long long start = std::max(r.first, 0);
  if (!mu) {
    // Without the mu-rule both sums are 16-bit binary fractions, the symbols
    // their bits (the newest the highest): they slide along as two bit
    // windows, and the exact fractions times the plot's size floor as the
    // integer products shifted by 16 bits.
    const auto fall = [&](long long j) -> std::uint32_t { return symbol(j) == 1 ? 1u : 0u; };
    std::uint32_t past = 0;
    // Fills in the falls before the first dot, the newest in bit 15. Falls at hh and hh - 2 alone
    // give 0xA000, which is 40960 / 65536 = 0.625, or 0.5 + 0.125.
    for (long long j = std::max(start - 15, 0LL); j < start; ++j) past = (past >> 1) | (fall(j) << 15);
    std::uint32_t future = 0;
    for (long long j = start + 1; j <= start + 16; ++j)
      future |= (j <= last ? fall(j) : 0u) << static_cast<unsigned>(16 - (j - start));
    // 64 bits hold the product of a 16-bit fraction and the plot size. The largest fraction,
    // 65535, on 500 pixels gives 499, so a dot stays inside the plot.
    const auto uw = static_cast<std::uint64_t>(w), uh = static_cast<std::uint64_t>(h);
    for (long long hh = start; hh <= last; ++hh) {
      // The past takes in the current point before the dot is drawn; the future moves on after it,
      // dropping hh + 1 from the top and taking hh + 17 at the bottom. Swapping these steps would
      // shift a dot by one point.
      past = (past >> 1) | (fall(hh) << 15);
      run.Dot(static_cast<int>((future * uw) >> 16) + left, h - static_cast<int>((past * uh) >> 16));
      future = (future << 1) & 0xFFFFu;
      if (hh + 17 <= last) future |= fall(hh + 17);
    }
    return;
  }
  // Under the mu-rule the running product starts afresh at each point, so the bits cannot slide
  // along and both sums are rebuilt from up to 16 symbols.
  for (long long hh = start; hh <= last; ++hh) {
    double past = 0.0, future = 0.0, weight = 0.5;
    int product = 1;
    for (long long j = hh; j >= std::max(hh - 15, 0LL); --j, weight /= 2.0) {
      const int s = symbol(j);
      product *= s;
      // Going back from hh, the symbols 1, -1, -1, 1 give products 1, -1, 1, 1, so only the second
      // step counts and adds 0.25.
      past += (mu ? (product == -1 ? 1 : 0) : s) * weight;
    }
    weight = 0.5;
    product = 1;
    // Steps beyond the last symbol add nothing, as if they were zeros.
    for (long long j = hh + 1; j <= std::min(hh + 16, last); ++j, weight /= 2.0) {
      const int s = symbol(j);
      product *= s;
      future += (mu ? (product == -1 ? 1 : 0) : s) * weight;
    }
    run.Dot(FloorToInt(static_cast<long double>(future) * w) + left,
            h - FloorToInt(static_cast<long double>(past) * h));
  }
}

}  // namespace qv
