// bench/render_bench.cpp - repainting a window of long series and a full colour map, side by side.
//
// Window: 1600 x 1000 pixels in panel layout 1, so panels 1..4 are 1496 x 140
// and panels 5..8 are 372 x 316. Every panel shows a sequence of 393215
// points as Y/n, in points (style 0) or as a line (style 1).
//   BM_RendererPanels        DrawPanel on RasterCanvas, all eight panels
//   BM_QPainterPanels        the same points or segments with QPainter drawPoint/drawLine on
//   QImages
// Colour map: 768 x 768 cells on a 800 x 600 panel.
//   BM_RendererColourMap     DrawColourMap on RasterCanvas
//   BM_FillColourMapCells    the same cell rectangles with a plain std::fill loop
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#ifdef QV_BENCH_QT
#include <QImage>
#include <QPainter>
#endif

#include "model/workspace.h"
#include "render/draw_panel.h"
#include "render/map_renderers.h"
#include "render/raster_canvas.h"
#include "render/scale.h"

namespace qv {
namespace {

constexpr std::int32_t kPoints = 393215;
// Width, then height, at index panel number less one. Panels, canvases and QImages all take their
// size from here, so both panel benchmarks draw on equal areas.
constexpr int kSizes[8][2] = {{1496, 140}, {1496, 140}, {1496, 140}, {1496, 140},
                              {372, 316},  {372, 316},  {372, 316},  {372, 316}};

// Built on the first call and kept for the life of the process, so the long fill runs once and
// outside the timed loops. The benchmarks here share this one object and their changes persist:
// ColourMapWorkspace reshapes panel 6 for good, so the panel benchmarks have to run before it, as
// their registration order provides.
Workspace& BenchWorkspace() {
  static Workspace* ws = [] {
    auto* w = new Workspace;
    w->data_loaded = true;
    // The fixed seed repeats the same series in each run, which keeps timings comparable; shape 2
    // and scale 0.05 give values averaging 0.1.
    std::mt19937 rng(11);
    std::gamma_distribution<double> interval(2.0, 0.05);
    for (int p = 1; p <= 8; ++p) {
      Panel& pn = w->panel(p);
      pn.width = kSizes[p - 1][0];
      pn.height = kSizes[p - 1][1];
      pn.graph_type = 1;
      pn.plot_type = 1;
      pn.y_count = kPoints;
      // The limits start inverted so that the first value replaces both.
      pn.y_min = 1e300;
      pn.y_max = -1e300;
      for (std::int32_t i = 0; i < kPoints; ++i) {
        const double v = interval(rng);
        pn.y[i] = v;
        pn.y_min = std::min(pn.y_min, v);
        pn.y_max = std::max(pn.y_max, v);
      }
      pn.display_first = 0;
      pn.display_last = kPoints - 1;
    }
    return w;
  }();
  return *ws;
}

void BM_RendererPanels(benchmark::State& state) {
  Workspace& ws = BenchWorkspace();
  // Set on every run, since the shared panels keep the style of the previous argument.
  for (Panel& pn : ws.panels) pn.line_style = static_cast<int>(state.range(0));
  std::vector<std::unique_ptr<RasterCanvas>> canvases;
  for (const auto& s : kSizes)
    canvases.push_back(std::make_unique<RasterCanvas>(s[0], s[1], kWhite));
  // A constant in place of real random numbers gives every iteration the same input.
  const UnitRandom random = [] { return 0.5; };
  for (auto _ : state) {
    for (int p = 1; p <= 8; ++p)
      DrawPanel(ws, p, LayOutPanel(ws, p), *canvases[static_cast<std::size_t>(p - 1)], random);
    benchmark::DoNotOptimize(canvases[0]->pixels().data());
  }
  // 8 x 393215 = 3145720 points per iteration; the flag multiplies this by the iteration count and
  // divides by the elapsed time, giving points per second.
  state.counters["points"] =
      benchmark::Counter(8.0 * kPoints, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_RendererPanels)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

#ifdef QV_BENCH_QT
// The same mapping from values to pixels as the renderer, in plain doubles,
// so that the comparison measures the drawing itself.
void BM_QPainterPanels(benchmark::State& state) {
  Workspace& ws = BenchWorkspace();
  const int style = static_cast<int>(state.range(0));
  std::vector<QImage> images;
  for (const auto& s : kSizes) {
    images.emplace_back(s[0], s[1], QImage::Format_RGB32);
    images.back().fill(Qt::white);
  }
  for (auto _ : state) {
    for (int p = 1; p <= 8; ++p) {
      const Panel& pn = ws.panel(p);
      const DrawingScale s = ScaleByIndex(ws, p);
      QPainter painter(&images[static_cast<std::size_t>(p - 1)]);
      // Width 0 is Qt's cosmetic pen, one pixel wide whatever the transform.
      painter.setPen(QPen(QColor(0, 0, 255), 0));
      const int left = LeftMargin(ws), h = s.plot_height;
      // Rows grow downwards, so a value's height is subtracted from h; min puts a value below
      // y_low on the baseline h.
      QPoint previous(
          left, std::min(h - static_cast<int>(std::floor((pn.y[0] - s.y_low) * s.y_scale)), h));
      const auto y = pn.y.span(0, pn.y_count);
      for (std::size_t i = 1; i < y.size(); ++i) {
        const int column = static_cast<int>(std::floor(static_cast<double>(i) * s.x_scale)) + left;
        const int row = h - static_cast<int>(std::floor((y[i] - s.y_low) * s.y_scale));
        if (style == 0) {
          // Points below the baseline are dropped, while line ends are clamped to it so that the
          // line stays connected.
          if (row <= h) painter.drawPoint(column, row);
        } else {
          const QPoint next(column, std::min(row, h));
          painter.drawLine(previous, next);
          previous = next;
        }
      }
    }
    benchmark::DoNotOptimize(images[0].constBits());
  }
  state.counters["points"] =
      benchmark::Counter(8.0 * kPoints, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_QPainterPanels)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
#endif

// Turns panel 6 of the shared workspace into the colour map. The static initialiser reshapes and
// fills it on the first call only; the count, maximum and display range are set again on every
// call.
Workspace& ColourMapWorkspace() {
  Workspace& ws = BenchWorkspace();
  static bool filled = [&] {
    Panel& pn = ws.panel(6);
    pn.width = 800;
    pn.height = 600;
    pn.graph_type = 1;
    pn.plot_type = 5;
    pn.line_style = 2;
    FloatMatrixView m = pn.ColourMap();
    // A smooth bump with its peak of 1 at j = 300, i = 400; at a distance of 200 cells the
    // exponent is -40000 / 40000, so the value is about 0.37.
    for (int j = 0; j < kColourMapSize; ++j)
      for (int i = 0; i < kColourMapSize; ++i)
        m.set(j, i,
              static_cast<float>(
                  std::exp(-((j - 300) * (j - 300) + (i - 400) * (i - 400)) / 40000.0)));
    return true;
  }();
  (void)filled;
  Panel& pn = ws.panel(6);
  pn.y_count = kColourMapSize * kColourMapSize;
  pn.y_max = 1.0;
  pn.display_first = 0.0;
  pn.display_last = 1.0;
  return ws;
}

void BM_RendererColourMap(benchmark::State& state) {
  Workspace& ws = ColourMapWorkspace();
  RasterCanvas canvas(800, 600, kWhite);
  for (auto _ : state) {
    LayOutColourMap(ws, 6);
    DrawColourMap(ws, 6, canvas);
    benchmark::DoNotOptimize(canvas.pixels().data());
  }
  state.counters["cells"] = benchmark::Counter(double{kColourMapSize} * kColourMapSize,
                                               benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_RendererColourMap)->Unit(benchmark::kMillisecond);

// The same rectangles, one colour per cell, filled row by row.
void BM_FillColourMapCells(benchmark::State& state) {
  Workspace& ws = ColourMapWorkspace();
  // The palette must exist before the loop reads it; building it here leaves its cost out of the
  // timing.
  BuildColourScheme(ws, 6);
  const int width = 800, height = 600, left = LeftMargin(ws);
  const int w = PlotWidth(ws, 6), h = PlotHeight(ws, 6);
  const double xs = static_cast<double>(w) / kColourMapSize,
               ys = static_cast<double>(h) / kColourMapSize;
  std::vector<std::uint32_t> buffer(static_cast<std::size_t>(width) * height, 0xFFFFFFFFu);
  const FloatMatrixView cells = ws.panel(6).ColourMap();
  for (auto _ : state) {
    for (int i = 0; i < kColourMapSize; ++i) {
      // Cell rows count upwards from the baseline. With h = 500 and ys = 0.65, cell 0 covers row
      // 500 and cell 1 rows 499 and 500. The extra 1 in the exclusive bottom gives a cell lower
      // than one pixel a row of its own; where neighbours overlap, the later cell wins. The clamps
      // keep the rows inside the buffer.
      const int top = std::max(h - static_cast<int>(std::floor((i + 1) * ys)), 0);
      const int bottom = std::min(h - static_cast<int>(std::floor(i * ys)) + 1, height);
      for (int j = 0; j < kColourMapSize; ++j) {
        const int x0 = static_cast<int>(std::floor(j * xs)) + left;
        const int x1 = std::min(static_cast<int>(std::floor((j + 1) * xs)) + left + 1, width);
        // Maps 0..1 to levels 0..35 by truncation: 0.5 gives 17.82, so 17, and 1.0 gives 35. The
        // cap keeps larger values from indexing past level 35.
        const int level = std::min(static_cast<int>(35.64 * cells.get(j, i)), 35);
        const std::uint32_t c = 0xFF000000u | ws.colour_palette[static_cast<std::size_t>(level)];
        for (int y = top; y < bottom; ++y) {
          std::uint32_t* row = buffer.data() + static_cast<std::size_t>(y) * width;
          std::fill(row + x0, row + x1, c);
        }
      }
    }
    benchmark::DoNotOptimize(buffer.data());
  }
  state.counters["cells"] = benchmark::Counter(double{kColourMapSize} * kColourMapSize,
                                               benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_FillColourMapCells)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qv

BENCHMARK_MAIN();
