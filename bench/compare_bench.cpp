// bench/compare_bench.cpp - the tasks of the side-by-side comparison, on data files opened as
// the program opens them.
//
// QV_COMPARE_DATA names the folder with the generated files a.qvf (bursting), b.qvf (tonic),
// c.txt (trials) and max8.qvf (eight bursting channels, for Recompute all of the default
// layout and the share of each panel in it); QV_COMPARE_OUT, when set, is the
// folder where each benchmark leaves the numbers it computed (<task>.f64, raw doubles, and
// <task>.json with what is needed to compute them again), so that bench/compare/compare.py
// can check them against its own.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "analysis/density.h"
#include "analysis/histograms.h"
#include "analysis/intervals.h"
#include "analysis/maps.h"
#include "analysis/post_stimulus.h"
#include "analysis/progress.h"
#include "analysis/spectra.h"
#include "app/application.h"
#include "app/compute_panel.h"
#include "app/loader.h"
#include "app/recompute.h"
#include "app/startup.h"
#include "model/workspace.h"

namespace qv {
namespace {

// The workspace of one data file, loaded once; null (with the reason in
// `error`) when the file cannot be read.
Workspace* Loaded(const std::string& file, std::string& error) {
  static std::map<std::string, std::unique_ptr<Workspace>> loaded;
  auto found = loaded.find(file);
  if (found != loaded.end()) return found->second.get();
  const char* dir = std::getenv("QV_COMPARE_DATA");
  if (dir == nullptr) {
    error = "QV_COMPARE_DATA is not set";
    return nullptr;
  }
  auto ws = std::make_unique<Workspace>();
  const LoadResult result = LoadDataFile(*ws, std::string(dir) + "/" + file);
  if (!result.loaded) {
    error = result.error.empty() ? file + ": not loaded" : result.error;
    return nullptr;
  }
  return loaded.emplace(file, std::move(ws)).first->second.get();
}

Workspace* LoadedOrSkip(benchmark::State& state, const std::string& file) {
  std::string error;
  Workspace* ws = Loaded(file, error);
  if (ws == nullptr) state.SkipWithError(error.c_str());
  return ws;
}

// Leaves `values` and the named numbers for the comparison script.
void Leave(const std::string& task, std::span<const double> values,
           const std::vector<std::pair<std::string, double>>& numbers) {
  const char* dir = std::getenv("QV_COMPARE_OUT");
  if (dir == nullptr) return;
  const std::string base = std::string(dir) + "/" + task;
  std::ofstream raw(base + ".f64", std::ios::binary | std::ios::trunc);
  raw.write(reinterpret_cast<const char*>(values.data()),
            static_cast<std::streamsize>(values.size_bytes()));
  std::ofstream meta(base + ".json", std::ios::trunc);
  meta << "{\"count\": " << values.size();
  char text[64];
  for (const auto& [name, value] : numbers) {
    std::snprintf(text, sizeof text, "%.17g", value);
    meta << ", \"" << name << "\": " << text;
  }
  meta << "}\n";
}

std::span<const double> YSeries(const Panel& pn) { return pn.y.span(0, pn.y_count); }

// The density of panel 1 of a one-channel file over the whole recording.
void RunDensity(benchmark::State& state, const char* file, int kernel, const char* task) {
  Workspace* ws = LoadedOrSkip(state, file);
  if (ws == nullptr) return;
  ws->params.density_window = 0.25;
  for (auto _ : state) {
    SpikeDensity(*ws, 1, kernel);
    benchmark::DoNotOptimize(ws->panel(1).y_max);
  }
  const Panel& pn = ws->panel(1);
  Leave(task, YSeries(pn),
        {{"t0", ws->t0},
         {"t1", ws->t1},
         {"sddt", ws->params.sample_step},
         {"sdwd", ws->params.density_window}});
  state.counters["samples"] = pn.y_count;
  state.counters["sddt"] = ws->params.sample_step;
}

void BM_GaussSdfA(benchmark::State& state) {
  RunDensity(state, "a.qvf", density_kernel::kGauss, "gauss_sdf_a");
}
BENCHMARK(BM_GaussSdfA)->Unit(benchmark::kMillisecond);

void BM_GaussSdfB(benchmark::State& state) {
  RunDensity(state, "b.qvf", density_kernel::kGauss, "gauss_sdf_b");
}
BENCHMARK(BM_GaussSdfB)->Unit(benchmark::kMillisecond);

void BM_RectSdfA(benchmark::State& state) {
  RunDensity(state, "a.qvf", density_kernel::kRect, "rect_sdf_a");
}
BENCHMARK(BM_RectSdfA)->Unit(benchmark::kMillisecond);

// The amplitude spectrum of B's whole Gauss density, as zoomed panel 5 shows
// it for panel 1.
void BM_DensitySpectrumB(benchmark::State& state) {
  Workspace* ws = LoadedOrSkip(state, "b.qvf");
  if (ws == nullptr) return;
  ws->params.density_window = 0.25;
  ws->params.spectrum_min_frequency = 0.05;
  ws->params.spectrum_width = 3.5;
  ws->params.spectrum_step = 0.005;
  SpikeDensity(*ws, 1, density_kernel::kGauss);
  const std::int32_t samples = ws->panel(1).y_count;
  Leave("spectrum_b_density", YSeries(ws->panel(1)), {{"sddt", ws->params.sample_step}});
  ws->panel(5).fourier_mode = fourier_mode::kAmplitude;
  NoProgress quiet;
  for (auto _ : state) {
    DensitySpectrum(*ws, 5, 0, samples, quiet);
    benchmark::DoNotOptimize(ws->panel(5).y[0]);
  }
  const Parameters& q = ws->params;
  Leave("spectrum_b", YSeries(ws->panel(5)),
        {{"frmn", q.spectrum_min_frequency},
         {"frwd", q.spectrum_width},
         {"dfrq", q.spectrum_step},
         {"sddt", q.sample_step},
         {"samples", samples}});
  state.counters["frequencies"] = ws->panel(5).y_count;
  state.counters["samples"] = samples;
}
BENCHMARK(BM_DensitySpectrumB)->Unit(benchmark::kMillisecond);

// The auto-correlation of B's whole Gauss density, as zoomed panel 5 shows it
// for a window over all of panel 1 (plain, without "Normalized correlation").
void BM_CorrelationB(benchmark::State& state) {
  Workspace* ws = LoadedOrSkip(state, "b.qvf");
  if (ws == nullptr) return;
  ws->params.density_window = 0.25;
  SpikeDensity(*ws, 1, density_kernel::kGauss);
  const std::int32_t samples = ws->panel(1).y_count;
  ws->options.normalized_correlation = false;
  NoProgress quiet;
  for (auto _ : state) {
    Correlation(*ws, 5, 0, samples, quiet);
    benchmark::DoNotOptimize(ws->panel(5).y[0]);
  }
  const Panel& pn = ws->panel(5);
  Leave("correlation_b", pn.y.span(0, 2 * (samples / 4) + 1), {{"samples", samples}});
  Leave("correlation_b_x", ws->panel(1).x.span(0, samples), {});
  Leave("correlation_b_y", ws->panel(1).y.span(0, samples), {});
  state.counters["lags"] = 2 * (samples / 4) + 1;
}
BENCHMARK(BM_CorrelationB)->Unit(benchmark::kMillisecond);

// X, Y and the masked copy of the intervals, with the Y range.
void BM_IsiSequenceA(benchmark::State& state) {
  Workspace* ws = LoadedOrSkip(state, "a.qvf");
  if (ws == nullptr) return;
  for (auto _ : state) {
    IsiSequence(*ws, 1);
    benchmark::DoNotOptimize(ws->panel(1).y_max);
  }
  Leave("isi_a", YSeries(ws->panel(1)), {});
}
BENCHMARK(BM_IsiSequenceA)->Unit(benchmark::kMicrosecond);

// The streaming limit of the sequence routines: one copy of the spike list.
void BM_MemcpySpikeListA(benchmark::State& state) {
  Workspace* ws = LoadedOrSkip(state, "a.qvf");
  if (ws == nullptr) return;
  const std::span<const double> from = ws->channel(1).spikes.view();
  double* to = ws->scratch.span(0, static_cast<std::ptrdiff_t>(from.size())).data();
  for (auto _ : state) {
    std::memcpy(to, from.data(), from.size_bytes());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MemcpySpikeListA)->Unit(benchmark::kMicrosecond);

// 100 standard bins of 1 ms over the freshly computed intervals.
void BM_IsiHistogramA(benchmark::State& state) {
  Workspace* ws = LoadedOrSkip(state, "a.qvf");
  if (ws == nullptr) return;
  IsiSequence(*ws, 1);
  Panel& pn = ws->panel(1);
  const std::int32_t n = pn.y_count;
  pn.standard_bin = true;
  for (auto _ : state) {
    Histogram(*ws, 1, 0, n - 1, 0.0, 0.1, 0.001, 0.001);
    benchmark::DoNotOptimize(pn.y_max);
  }
  Leave("isi_histogram_a", YSeries(pn), {{"mn", 0.0}, {"wd", 0.1}, {"bi", 0.001}, {"values", n}});
  pn.standard_bin = false;
}
BENCHMARK(BM_IsiHistogramA)->Unit(benchmark::kMicrosecond);

// The Gauss PSTH of all trials, as panel 2 of the post-stimulus layout shows it.
void BM_GaussPsthC(benchmark::State& state) {
  Workspace* ws = LoadedOrSkip(state, "c.txt");
  if (ws == nullptr) return;
  SpikeScatter(*ws, 1);
  ws->params.psth_step = 0.0005;
  ws->params.psth_window = 0.04;
  Panel& pn = ws->panel(2);
  pn.kernel = density_kernel::kGauss;
  const StimulusRange r = FullStimulusRange(*ws, 2);
  for (auto _ : state) {
    Psth(*ws, 2, r);
    benchmark::DoNotOptimize(pn.y_max);
  }
  Leave("psth_c", YSeries(pn),
        {{"first_time", r.first_time},
         {"last_time", r.last_time},
         {"first_trial", r.first_trial},
         {"last_trial", r.last_trial},
         {"psdt", ws->params.psth_step},
         {"pswd", ws->params.psth_window}});
  state.counters["samples"] = pn.y_count;
  state.counters["trials"] = r.trials();
}
BENCHMARK(BM_GaussPsthC)->Unit(benchmark::kMicrosecond);

// The recurrence map of the first 768 intervals (the matrix overwrites the
// sequence, which is put back between iterations).
void BM_RecurrenceMapA(benchmark::State& state) {
  constexpr std::int32_t kPoints = 768;
  Workspace* ws = LoadedOrSkip(state, "a.qvf");
  if (ws == nullptr) return;
  Panel& pn = ws->panel(1);
  IsiSequence(*ws, 1);
  const std::int32_t count = pn.y_count;
  const std::span<const double> y = pn.y.span(0, count + 1);
  const std::vector<double> sequence(y.begin(), y.end());
  for (auto _ : state) {
    state.PauseTiming();
    std::copy(sequence.begin(), sequence.end(), pn.y.span(0, count + 1).begin());
    pn.y_count = count;
    state.ResumeTiming();
    RecurrenceMap(*ws, 1, 0, kPoints - 1);
    benchmark::DoNotOptimize(pn.y_max);
  }
  // Row by row, the kPoints cells of each 768-cell row, widened to doubles.
  const FloatMatrixView cells = pn.ColourMap();
  std::vector<double> out;
  out.reserve(static_cast<std::size_t>(kPoints) * kPoints);
  for (int i = 0; i < kPoints; ++i)
    for (int j = 0; j < kPoints; ++j) out.push_back(cells.get(i, j));
  Leave("recurrence_a", out, {{"points", kPoints}, {"lag", ws->params.isi_lag}});
}
BENCHMARK(BM_RecurrenceMapA)->Unit(benchmark::kMicrosecond);

// The application with the eight-channel file opened, laid out as a
// 1280 x 960 window with the default panels, and computed once.
Application* FullFileApplication(benchmark::State& state) {
  static std::unique_ptr<Application> app;
  static std::string error;
  if (!app && error.empty()) {
    const char* dir = std::getenv("QV_COMPARE_DATA");
    if (dir == nullptr) {
      error = "QV_COMPARE_DATA is not set";
    } else {
      auto made = std::make_unique<Application>(nullptr, [] { return 0.5; });
      const LoadResult result = LoadDataFile(made->ws(), std::string(dir) + "/max8.qvf");
      LayOutPanels(*made, 1280, 960, 16);
      if (!result.loaded)
        error = result.error;
      else if (!made->RunCommand([&] { RecomputeAll(*made); }))
        error = "Recompute all failed";
      else
        app = std::move(made);
    }
  }
  if (!app) state.SkipWithError(error.c_str());
  return app.get();
}

void BM_RecomputeAllMax8(benchmark::State& state) {
  Application* app = FullFileApplication(state);
  if (app == nullptr) return;
  for (auto _ : state) app->RunCommand([&] { RecomputeAll(*app); });
  state.counters["channels"] = app->ws().channel_count;
}
BENCHMARK(BM_RecomputeAllMax8)->Unit(benchmark::kMillisecond);

// The share of each panel: the same computation of one panel at a time.
void BM_ComputePanelMax8(benchmark::State& state) {
  Application* app = FullFileApplication(state);
  if (app == nullptr) return;
  const auto p = static_cast<int>(state.range(0));
  for (auto _ : state) app->RunCommand([&] { ComputePanel(*app, p); });
  state.counters["graph_type"] = app->ws().panel(p).graph_type;
  state.counters["plot_type"] = app->ws().panel(p).plot_type;
}
BENCHMARK(BM_ComputePanelMax8)->DenseRange(1, 8)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qv

BENCHMARK_MAIN();
