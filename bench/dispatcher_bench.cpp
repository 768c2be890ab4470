// bench/dispatcher_bench.cpp - Recompute all of the default layout on a full file, and the zoom
// steps that must follow the mouse.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "analysis/spike_train.h"
#include "app/application.h"
#include "app/paint_panel.h"
#include "app/recompute.h"
#include "app/startup.h"
#include "app/zoomed_panel.h"
#include "model/errors.h"
#include "render/raster_canvas.h"

namespace qv {
namespace {

constexpr std::int32_t kSpikes = 131071;

// The plot area of a panel with axes shown: 30 pixels of margin left, 20 below.
int PlotWidthOf(const Workspace& ws, int p) { return ws.panel(p).width - 30; }
int PlotHeightOf(const Workspace& ws, int p) { return ws.panel(p).height - 20; }

// Eight bursting cells filled to what a reader stores: bursts of 8 spikes
// about 10 ms apart every 0.3 to 0.44 s, some 100 minutes of recording.
std::unique_ptr<Application> FullFile() {
  auto app = std::make_unique<Application>(nullptr, [] { return 0.5; });
  Workspace& ws = app->ws();
  ws.channel_count = kMaxChannels;
  for (int c = 1; c <= kMaxChannels; ++c) {
    std::mt19937_64 rng(1000 + c);
    std::uniform_real_distribution<double> period(0.30, 0.44), intra(0.008, 0.012);
    SpikeTrain& s = ws.channel(c).spikes;
    double onset = 0.1 * c;
    while (s.count < kSpikes) {
      double t = onset;
      for (int k = 0; k < 8 && s.count < kSpikes; ++k, t += intra(rng)) s.Append(t);
      onset += period(rng);
    }
  }
  ws.data_loaded = true;
  PrepareSpikeData(ws);
  LayOutPanels(*app, 1280, 960, 16);
  if (!app->RunCommand([&] { RecomputeAll(*app); })) throw ComputationError("Recompute all failed");
  return app;
}

Application& Shared() {
  static const std::unique_ptr<Application> app = FullFile();
  return *app;
}

void BM_RecomputeAll(benchmark::State& state) {
  Application& app = Shared();
  for (auto _ : state) app.RunCommand([&] { RecomputeAll(app); });
  state.counters["minutes"] = app.ws().recording_duration / 60.0;
}
BENCHMARK(BM_RecomputeAll)->Unit(benchmark::kMillisecond);

// A window of 5 percent of full panel k's plot width, moved one pixel to
// and fro at each step as a drag moves it, with k selected. `moving` as while the mouse is
// down; with `paint` the zoomed panel is drawn as well.
void ZoomSteps(benchmark::State& state, int k, bool moving, bool paint) {
  Application& app = Shared();
  app.RunCommand([&] { RecomputeAll(app); });
  Workspace& ws = app.ws();
  ws.selected_panel = k;  // the press selected it: the statistics follow the window
  const int z = k + 4;
  const int width = PlotWidthOf(ws, k) / 20;
  ZoomWindow& w = ws.panel(z).zoom;
  w = {600, 4, 600 + width, PlotHeightOf(ws, k) - 4, 0, 0};
  app.RunCommand([&] { ComputeZoomedPanel(app, k); });  // the first step follows the source
  RasterCanvas canvas(ws.panel(z).width, ws.panel(z).height, ws.background_colour);
  app.set_zoom_moving(moving);
  int shift = 1;
  for (auto _ : state) {
    w.left += shift;
    w.right += shift;
    shift = -shift;
    app.RunCommand([&] { ComputeZoomedPanel(app, k); });
    if (paint) PaintPanel(app, z, canvas);
  }
  app.set_zoom_moving(false);
  ws.selected_panel = 1;
  state.counters["points"] = ws.panel(z).zoom.last - ws.panel(z).zoom.first + 1;
}

// Panel 1 shows ISI, panel 5 its 2D return map.
void BM_ZoomIsiReturnMap(benchmark::State& state) { ZoomSteps(state, 1, true, false); }
void BM_ZoomIsiReturnMapReleased(benchmark::State& state) { ZoomSteps(state, 1, false, false); }
void BM_ZoomIsiReturnMapPainted(benchmark::State& state) { ZoomSteps(state, 1, true, true); }
// Panel 3 shows the SDF; panel 7 takes it over from its ISI Deviation map.
void BM_ZoomSdf(benchmark::State& state) { ZoomSteps(state, 3, true, false); }
void BM_ZoomSdfPainted(benchmark::State& state) { ZoomSteps(state, 3, true, true); }
BENCHMARK(BM_ZoomIsiReturnMap)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ZoomIsiReturnMapReleased)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ZoomIsiReturnMapPainted)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ZoomSdf)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ZoomSdfPainted)->Unit(benchmark::kMicrosecond);

// The first step of a window over the SDF: the zoomed panel becomes an SDF
// panel and computes its density.
void BM_ZoomSdfFirstStep(benchmark::State& state) {
  Application& app = Shared();
  Workspace& ws = app.ws();
  for (auto _ : state) {
    state.PauseTiming();
    ws.panel(7).graph_type = 3;
    ws.panel(7).plot_type = 2;
    ws.panel(7).zoom = {600, 4, 600 + PlotWidthOf(ws, 3) / 20, PlotHeightOf(ws, 3) - 4, 0, 0};
    state.ResumeTiming();
    app.RunCommand([&] { ComputeZoomedPanel(app, 3); });
  }
}
BENCHMARK(BM_ZoomSdfFirstStep)->Unit(benchmark::kMillisecond);

// A zoomed SDF histogram of the window, computed at every step.
void BM_ZoomSdfHistogram(benchmark::State& state) {
  Application& app = Shared();
  app.ws().panel(7).graph_type = 30;
  app.ws().panel(7).plot_type = 4;
  ZoomSteps(state, 3, true, false);
  app.ws().panel(7).graph_type = 3;
  app.ws().panel(7).plot_type = 2;
}
BENCHMARK(BM_ZoomSdfHistogram)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qv

BENCHMARK_MAIN();
