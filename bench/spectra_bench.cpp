// bench/spectra_bench.cpp - density spectra against the direct sums, correlations, colour maps, spectrogram.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

#include "analysis/bin_kernels.h"
#include "analysis/density.h"
#include "analysis/maps.h"
#include "analysis/parallel.h"
#include "analysis/spectra.h"
#include "analysis/spike_train.h"
#include "model/workspace.h"

namespace qv {
namespace {

constexpr std::int32_t kFullDensity = 393215;
constexpr double kPi = std::numbers::pi;

// Panel 1 holds a full-length density: two rhythms and noise around 10 1/s.
Workspace& FullDensity() {
  static std::unique_ptr<Workspace> ws;
  if (!ws) {
    ws = std::make_unique<Workspace>();
    std::mt19937_64 rng(17);
    std::normal_distribution<double> noise(0.0, 1.5);
    const double dt = ws->params.sample_step;
    Panel& src = ws->panel(1);
    for (std::int32_t i = 0; i < kFullDensity; ++i) {
      const double t = i * dt;
      src.y[i] = std::max(0.0, 10.0 + 4.0 * std::sin(2 * kPi * 1.1 * t) +
                                   2.0 * std::sin(2 * kPi * 2.7 * t + 0.3) + noise(rng));
    }
    src.y_count = kFullDensity;
    // The autocorrelation's second series: the density's unmasked copy.
    for (std::int32_t i = 0; i < kFullDensity; ++i) src.x[i] = src.y[i];
    src.x_count = kFullDensity;
    ws->panel(5).fourier_mode = 1;
  }
  return *ws;
}

// The amplitude spectrum as written down: for every frequency and every
// sample a cosine and a sine of omega i SDDt, over the samples less their
// mean (the "Subtract mean" default, no Hanning window).
std::vector<double> DirectAmplitudes(const Workspace& ws, std::int32_t first, std::int32_t last) {
  const FixedArray<double>& d = ws.panel(1).y;
  const Parameters& q = ws.params;
  const auto count = static_cast<std::int32_t>(std::floor(q.spectrum_width / q.spectrum_step));
  double sum = 0.0;
  for (std::int32_t i = first; i < last; ++i) sum += d[i];
  const double m = sum / (last - first);
  std::vector<double> out(static_cast<std::size_t>(count));
  for (std::int32_t k = 0; k < count; ++k) {
    const double omega = 2 * kPi * (q.spectrum_min_frequency + k * q.spectrum_step);
    double re = 0.0, im = 0.0;
    for (std::int32_t i = first; i < last; ++i) {
      re += std::cos(omega * i * q.sample_step) * (d[i] - m);
      im -= std::sin(omega * i * q.sample_step) * (d[i] - m);
    }
    out[static_cast<std::size_t>(k)] = std::sqrt(re * re + im * im);
  }
  return out;
}

void BM_DensitySpectrum(benchmark::State& state) {
  Workspace& ws = FullDensity();
  NoProgress quiet;
  for (auto _ : state) {
    DensitySpectrum(ws, 5, 0, kFullDensity, quiet);
    benchmark::DoNotOptimize(ws.panel(5).y[0]);
  }
  state.counters["frequencies"] = ws.panel(5).y_count;
  state.counters["samples"] = kFullDensity;
}
BENCHMARK(BM_DensitySpectrum)->Unit(benchmark::kMillisecond)->Iterations(3);

// The reference; its counters give the largest deviation of the fast sums
// from it relative to the largest amplitude.
void BM_DirectDensitySpectrum(benchmark::State& state) {
  Workspace& ws = FullDensity();
  std::vector<double> direct;
  for (auto _ : state) {
    direct = DirectAmplitudes(ws, 0, kFullDensity);
    benchmark::DoNotOptimize(direct.data());
  }
  NoProgress quiet;
  DensitySpectrum(ws, 5, 0, kFullDensity, quiet);
  double largest = 0.0, deviation = 0.0;
  for (std::size_t k = 0; k < direct.size(); ++k) {
    largest = std::max(largest, direct[k]);
    deviation = std::max(deviation, std::abs(direct[k] - ws.panel(5).y[static_cast<std::ptrdiff_t>(k)]));
  }
  state.counters["largest_amplitude"] = largest;
  state.counters["deviation_over_largest"] = deviation / largest;
}
BENCHMARK(BM_DirectDensitySpectrum)->Unit(benchmark::kMillisecond)->Iterations(1);

// The auto-correlation of the whole longest density, plain (argument 0) and
// normalised (1): 98303 lags over a window of 196607 samples.
void BM_WholeDensityCorrelation(benchmark::State& state) {
  Workspace& ws = FullDensity();
  ws.options.normalized_correlation = state.range(0) != 0;
  NoProgress quiet;
  for (auto _ : state) {
    Correlation(ws, 5, 0, kFullDensity, quiet);
    benchmark::DoNotOptimize(ws.panel(5).y[0]);
  }
  ws.options.normalized_correlation = false;
  state.counters["lags"] = 2 * (kFullDensity / 4) + 1;
}
BENCHMARK(BM_WholeDensityCorrelation)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// 131070 intervals of a bursting cell inside the ISI window, binned into a
// 300 x 300 Gauss map (argument: IHBi in microseconds; the kernel reaches
// IHBi / 2 / IHDt cells to each side).
void BM_GaussColourMap(benchmark::State& state) {
  static std::unique_ptr<Workspace> ws;
  constexpr std::int32_t kIntervals = 131070;
  if (!ws) {
    ws = std::make_unique<Workspace>();
    std::mt19937_64 rng(23);
    std::exponential_distribution<double> isi(60.0);
    Panel& pn = ws->panel(1);
    for (std::int32_t i = 0; i < kIntervals; ++i) pn.x[i] = std::min(isi(rng) + 0.002, 0.099);
    pn.x_count = kIntervals;
    pn.masked = false;
    pn.standard_bin = false;
    pn.bin_kernel = bin_kernel::kGauss;
  }
  const HistogramRange r{0.0, 0.1, state.range(0) * 1e-6, 0.1 / 300.0};
  NoProgress quiet;
  for (auto _ : state) {
    ColourMap(*ws, 1, 1, 0, kIntervals - 1, r, quiet);
    benchmark::DoNotOptimize(ws->panel(1).y_max);
  }
  state.counters["cells_per_side"] = std::sqrt(ws->panel(1).y_count);
  state.counters["pairs"] = kIntervals - 2;
}
BENCHMARK(BM_GaussColourMap)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

// A cell firing about 8 times per second for 400 s, loaded and prepared.
Workspace& FourHundredSeconds() {
  static std::unique_ptr<Workspace> ws;
  if (!ws) {
    ws = std::make_unique<Workspace>();
    std::mt19937_64 rng(29);
    std::uniform_real_distribution<double> jitter(0.0, 0.08);
    SpikeTrain& s = ws->channel(1).spikes;
    for (double t = 0.05; t < 399.8; t += 0.125 + 0.02 * std::sin(t)) s.Append(t + jitter(rng));
    s.Append(400.0);
    ws->channel_count = 1;
    ws->data_loaded = true;
    PrepareSpikeData(*ws);
  }
  return *ws;
}

void BM_Spectrogram400s(benchmark::State& state) {
  Workspace& ws = FourHundredSeconds();
  NoProgress quiet;
  for (auto _ : state) {
    SdfSpectrogram(ws, 1, quiet);
    benchmark::DoNotOptimize(ws.panel(1).y[0]);
  }
}
BENCHMARK(BM_Spectrogram400s)->Unit(benchmark::kMillisecond);

// The spectrogram of 6000 s in windows of 120 s (245 of them, 700
// frequencies), on one thread (argument 1) or on all the process's cores
// (0); wall time, as the user waits for it.
void BM_SpectrogramLongThreads(benchmark::State& state) {
  static std::unique_ptr<Workspace> ws;
  if (!ws) {
    ws = std::make_unique<Workspace>();
    std::mt19937_64 rng(31);
    std::exponential_distribution<double> gap(20.0);
    SpikeTrain& s = ws->channel(1).spikes;
    for (double t = 0.05; t < 5999.0 && s.count < 131070; t += gap(rng) + 0.001) s.Append(t);
    s.Append(6000.0);
    ws->channel_count = 1;
    ws->data_loaded = true;
    PrepareSpikeData(*ws);
    ws->params.spectrogram_window = 120.0;
  }
  const int saved = ComputeThreads();
  if (state.range(0) > 0) SetComputeThreads(static_cast<int>(state.range(0)));
  NoProgress quiet;
  for (auto _ : state) {
    SdfSpectrogram(*ws, 1, quiet);
    benchmark::DoNotOptimize(ws->panel(1).y[0]);
  }
  state.counters["threads"] = ComputeThreads();
  SetComputeThreads(saved);
}
BENCHMARK(BM_SpectrogramLongThreads)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// The density spectrum of the same recording in one window.
void BM_WholeRecordingSpectrum400s(benchmark::State& state) {
  Workspace& ws = FourHundredSeconds();
  SpikeDensity(ws, 2, density_kernel::kGauss);
  ws.panel(6).fourier_mode = 1;
  NoProgress quiet;
  for (auto _ : state) {
    DensitySpectrum(ws, 6, 0, ws.panel(2).y_count, quiet);
    benchmark::DoNotOptimize(ws.panel(6).y[0]);
  }
  state.counters["samples"] = ws.panel(2).y_count;
}
BENCHMARK(BM_WholeRecordingSpectrum400s)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qv

BENCHMARK_MAIN();
