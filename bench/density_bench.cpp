// bench/density_bench.cpp - the spike density pass on a full channel, per kernel contribution.
#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>
#include <random>

#include "analysis/density.h"
#include "analysis/spike_train.h"
#include "model/workspace.h"

namespace qv {
namespace {

constexpr std::int32_t kFullChannel = 131071;
constexpr double kSddt = 0.025;
// 393215 samples of 25 ms: the longest recording whose density fits a series.
constexpr double kFullDuration = 393215 * kSddt;

// A channel of n spikes, jittered around a constant rate of about 13 per
// second, over a recording that grows with n (the full channel fills all
// 393215 samples).
Workspace& Recording(std::int32_t n) {
  static std::map<std::int32_t, std::unique_ptr<Workspace>> made;
  std::unique_ptr<Workspace>& ws = made[n];
  if (!ws) {
    ws = std::make_unique<Workspace>();
    const double duration = kFullDuration * n / kFullChannel;
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> jitter(0.0, 1.0);
    SpikeTrain& s = ws->channel(1).spikes;
    for (std::int32_t i = 0; i < n; ++i) s.Append((i + jitter(rng)) * duration / n);
    ws->channel_count = 1;
    ws->data_loaded = true;
    PrepareSpikeData(*ws);
  }
  return *ws;
}

// The spikes the pass weighs: the sum of the window counts over its samples.
double Contributions(Workspace& ws, double width) {
  const std::span<const double> t = ws.channel(1).spikes.view();
  const double h = width / 2.0;
  const double dt = ws.params.sample_step;
  const std::int32_t i0 = static_cast<std::int32_t>(std::floor(h / dt));
  std::int32_t first = 0, last = -1;
  double total = 0.0;
  for (std::int32_t i = i0; i <= ws.panel(1).y_count; ++i) {
    const double s = ws.t0 + h + (i - i0) * dt;
    total += CountSpikesInWindow(first, last, t, s + h, s - h);
  }
  return total;
}

// Arguments: spikes of the channel, SDWd in milliseconds.
void RunDensity(benchmark::State& state, int kernel) {
  Workspace& ws = Recording(static_cast<std::int32_t>(state.range(0)));
  ws.params.density_window = state.range(1) / 1000.0;
  for (auto _ : state) {
    SpikeDensity(ws, 1, kernel);
    benchmark::DoNotOptimize(ws.panel(1).y_max);
  }
  const double contributions = Contributions(ws, ws.params.density_window);
  state.counters["samples"] = ws.panel(1).y_count;
  state.counters["per_sample"] = contributions / ws.panel(1).y_count;
  state.counters["per_contribution"] = benchmark::Counter(
      contributions, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_GaussDensity(benchmark::State& state) { RunDensity(state, density_kernel::kGauss); }
// Full channel; twice the window; half the recording (half the samples, the
// same contributions per sample).
BENCHMARK(BM_GaussDensity)
    ->Args({kFullChannel, 250})
    ->Args({kFullChannel, 500})
    ->Args({kFullChannel, 1000})
    ->Args({kFullChannel / 2, 250})
    ->Args({kFullChannel / 4, 250})
    ->Unit(benchmark::kMillisecond);

void BM_RectDensity(benchmark::State& state) { RunDensity(state, density_kernel::kRect); }
BENCHMARK(BM_RectDensity)->Args({kFullChannel, 250})->Unit(benchmark::kMillisecond);

void BM_HanningDensity(benchmark::State& state) { RunDensity(state, density_kernel::kHanning); }
BENCHMARK(BM_HanningDensity)->Args({kFullChannel, 250})->Unit(benchmark::kMillisecond);

void BM_Exp3Density(benchmark::State& state) { RunDensity(state, density_kernel::kExp3); }
BENCHMARK(BM_Exp3Density)->Args({kFullChannel, 250})->Unit(benchmark::kMillisecond);

// The adaptive pass: widths from the Gauss density, then the Gauss pass
// with one width per sample.
void BM_AdaptiveGaussDensity(benchmark::State& state) {
  Workspace& ws = Recording(kFullChannel);
  ws.params.density_window = 0.25;
  for (auto _ : state) {
    state.PauseTiming();
    SpikeDensity(ws, 1, density_kernel::kGauss);
    ws.panel(1).kernel = density_kernel::kGaussAdaptive;
    state.ResumeTiming();
    AdaptiveDensity(ws, 1);
    benchmark::DoNotOptimize(ws.panel(1).y_max);
  }
}
BENCHMARK(BM_AdaptiveGaussDensity)->Unit(benchmark::kMillisecond);

void BM_SdfDerivative(benchmark::State& state) {
  Workspace& ws = Recording(kFullChannel);
  ws.params.density_window = 0.25;
  for (auto _ : state) {
    state.PauseTiming();
    SpikeDensity(ws, 1, density_kernel::kGauss);
    state.ResumeTiming();
    SdfDerivative(ws, 1);
    benchmark::DoNotOptimize(ws.panel(1).y_max);
  }
}
BENCHMARK(BM_SdfDerivative)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qv

BENCHMARK_MAIN();
