// bench/intervals_bench.cpp - interval sequences, histograms and range statistics on a full
// channel.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "analysis/bin_kernels.h"
#include "analysis/histograms.h"
#include "analysis/intervals.h"
#include "analysis/spike_train.h"
#include "analysis/statistics.h"
#include "model/workspace.h"

namespace qv {
namespace {

constexpr std::int32_t kSpikes = 131071;

// One channel filled to what a reader stores: a Poisson-like train with a
// refractory period, mean interval about 11 ms.
Workspace& FullChannel() {
  static const std::unique_ptr<Workspace> ws = [] {
    auto w = std::make_unique<Workspace>();
    std::mt19937_64 rng(42);
    std::exponential_distribution<double> gap(100.0);
    SpikeTrain& s = w->channel(1).spikes;
    double t = 0.0;
    for (std::int32_t i = 0; i < kSpikes; ++i) {
      s.Append(t);
      t += 0.001 + gap(rng);
    }
    w->channel_count = 1;
    w->data_loaded = true;
    PrepareSpikeData(*w);
    return w;
  }();
  return *ws;
}

// The streaming limit the sequence routines are measured against.
void BM_MemcpySpikeList(benchmark::State& state) {
  Workspace& ws = FullChannel();
  const double* from = ws.channel(1).spikes.view().data();
  double* to = ws.scratch.span(0, kSpikes).data();
  for (auto _ : state) {
    std::memcpy(to, from, kSpikes * sizeof(double));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kSpikes * static_cast<std::int64_t>(sizeof(double)));
}
BENCHMARK(BM_MemcpySpikeList);

// X, Y and the masked copy of 131070 intervals, with the Y range.
void BM_IsiSequence(benchmark::State& state) {
  Workspace& ws = FullChannel();
  for (auto _ : state) {
    IsiSequence(ws, 1);
    benchmark::DoNotOptimize(ws.panel(1).y_max);
  }
}
BENCHMARK(BM_IsiSequence);

void BM_IsiHistogramStandardBins(benchmark::State& state) {
  Workspace& ws = FullChannel();
  IsiSequence(ws, 1);
  const std::int32_t n = ws.panel(1).y_count;
  ws.panel(1).standard_bin = true;
  for (auto _ : state) {
    Histogram(ws, 1, 0, n - 1, 0.0, 0.1, 0.001, 0.001);
    benchmark::DoNotOptimize(ws.panel(1).y_max);
  }
}
BENCHMARK(BM_IsiHistogramStandardBins);

// Bi / Dt = 10 over two widths: 1000 and 100000 bins cost about the same,
// as each value touches only the 11 bins inside its kernel.
void BM_IsiHistogramGaussKernel(benchmark::State& state) {
  Workspace& ws = FullChannel();
  IsiSequence(ws, 1);
  const std::int32_t n = ws.panel(1).y_count;
  ws.panel(1).standard_bin = false;
  ws.panel(1).bin_kernel = bin_kernel::kGauss;
  const double dt = 0.0001;
  const double wd = dt * static_cast<double>(state.range(0));
  for (auto _ : state) {
    Histogram(ws, 1, 0, n - 1, 0.0, wd, 10 * dt, dt);
    benchmark::DoNotOptimize(ws.panel(1).y_max);
  }
  state.counters["bins"] = static_cast<double>(ws.panel(1).y_count);
}
BENCHMARK(BM_IsiHistogramGaussKernel)->Arg(1000)->Arg(100000);

constexpr std::int32_t kStatValues = 40000;

void StatisticsInput(Workspace& ws) {
  IsiSequence(ws, 1);
  ws.selected_panel = 1;
}

void BM_RangeStatistics(benchmark::State& state) {
  Workspace& ws = FullChannel();
  StatisticsInput(ws);
  for (auto _ : state) {
    RangeStatistics(ws, 0, kStatValues - 1);
    benchmark::DoNotOptimize(ws.statistics[stat::kMedian]);
  }
}
BENCHMARK(BM_RangeStatistics);

// std::sort of the same 40000 values, copied back unsorted each time.
void BM_StdSortOfTheSameValues(benchmark::State& state) {
  Workspace& ws = FullChannel();
  StatisticsInput(ws);
  const std::span<const double> source = ws.panel(1).masked_y.span(0, kStatValues);
  std::vector<double> values(source.size());
  for (auto _ : state) {
    std::copy(source.begin(), source.end(), values.begin());
    std::sort(values.begin(), values.end());
    benchmark::DoNotOptimize(values.data());
  }
}
BENCHMARK(BM_StdSortOfTheSameValues);

}  // namespace
}  // namespace qv

BENCHMARK_MAIN();
