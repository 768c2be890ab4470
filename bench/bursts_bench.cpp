// bench/bursts_bench.cpp - burst detection and the burst measures on a full channel.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <random>

#include "analysis/bursts.h"
#include "analysis/density.h"
#include "analysis/intervals.h"
#include "analysis/spike_train.h"
#include "model/workspace.h"

namespace qv {
namespace {

constexpr std::int32_t kFullChannel = 131071;

// Two bursting cells of n spikes each: bursts of 3 to 8 spikes 4 ms apart,
// one about every 0.4 s; the second cell bursts in between the first.
Workspace& Bursting(std::int32_t n) {
  static std::map<std::int32_t, std::unique_ptr<Workspace>> made;
  std::unique_ptr<Workspace>& ws = made[n];
  if (!ws) {
    ws = std::make_unique<Workspace>();
    std::mt19937_64 rng(11);
    std::uniform_int_distribution<int> size(3, 8);
    std::uniform_real_distribution<double> cycle(0.3, 0.5);
    for (int c = 1; c <= 2; ++c) {
      SpikeTrain& s = ws->channel(c).spikes;
      double onset = c == 1 ? 0.1 : 0.3;
      while (s.count < n) {
        for (int k = size(rng); k > 0 && s.count < n; --k)
          s.Append(onset + 0.004 * (size(rng) - k));
        onset += cycle(rng);
      }
    }
    // The spikes of a burst must ascend: redo them in order.
    for (int c = 1; c <= 2; ++c) {
      SpikeTrain& s = ws->channel(c).spikes;
      for (std::int32_t i = 1; i < s.count; ++i)
        if (s.times[i] <= s.times[i - 1]) s.times[i] = s.times[i - 1] + 0.004;
    }
    ws->channel_count = 2;
    ws->data_loaded = true;
    PrepareSpikeData(*ws);
  }
  return *ws;
}

void Prepare(Workspace& ws, int graph_type, int c1) {
  Panel& pn = ws.panel(1);
  pn.graph_type = graph_type;
  pn.plot_type = 1;
  pn.c0 = 1;
  pn.c1 = c1;
}

// The reference: the ISI sequence of the same channel.
void BM_IsiSequence(benchmark::State& state) {
  Workspace& ws = Bursting(static_cast<std::int32_t>(state.range(0)));
  Prepare(ws, 1, 1);
  for (auto _ : state) {
    IsiSequence(ws, 1);
    benchmark::DoNotOptimize(ws.panel(1).y_max);
  }
}
BENCHMARK(BM_IsiSequence)->Arg(kFullChannel / 2)->Arg(kFullChannel)->Unit(benchmark::kMicrosecond);

void BM_FindBursts(benchmark::State& state) {
  Workspace& ws = Bursting(static_cast<std::int32_t>(state.range(0)));
  Prepare(ws, 50, 1);
  for (auto _ : state) benchmark::DoNotOptimize(FindBursts(ws, 1));
  state.counters["bursts"] = FindBursts(ws, 1);
}
BENCHMARK(BM_FindBursts)->Arg(kFullChannel / 2)->Arg(kFullChannel)->Unit(benchmark::kMicrosecond);

// Arguments: graph type, spikes. The bar plot runs on zoomed panel 5.
void BM_BurstMeasures(benchmark::State& state) {
  Workspace& ws = Bursting(static_cast<std::int32_t>(state.range(1)));
  const int g = static_cast<int>(state.range(0));
  const int p = g == 67 ? 5 : 1;
  Prepare(ws, g, g == 68 ? 2 : 1);
  if (p == 5) {
    ws.panel(5).graph_type = g;
    ws.panel(5).c1 = 2;
  }
  for (auto _ : state) {
    BurstMeasures(ws, p, 0, 0);
    benchmark::DoNotOptimize(ws.panel(p).y_max);
  }
  state.counters["values"] = ws.panel(p).y_count;
}
BENCHMARK(BM_BurstMeasures)
    ->ArgsProduct({{50, 51, 52, 53, 54, 55, 59, 64, 67, 68}, {kFullChannel}})
    ->Args({50, kFullChannel / 2})
    ->Unit(benchmark::kMicrosecond);

// Arguments: graph type, spikes.
void BM_TwoChannelMeasures(benchmark::State& state) {
  Workspace& ws = Bursting(static_cast<std::int32_t>(state.range(1)));
  const int g = static_cast<int>(state.range(0));
  Prepare(ws, g, 2);
  for (auto _ : state) {
    switch (g) {
      case 56:
        OnsetDelay(ws, 1);
        break;
      case 57:
        RelativePhase(ws, 1);
        break;
      case 60:
        EndToOnsetDelay(ws, 1);
        break;
      default:
        SpikeNumberRatio(ws, 1);
        break;
    }
    benchmark::DoNotOptimize(ws.panel(1).y_max);
  }
  state.counters["values"] = ws.panel(1).y_count;
}
BENCHMARK(BM_TwoChannelMeasures)
    ->ArgsProduct({{56, 57, 60, 61}, {kFullChannel}})
    ->Args({57, kFullChannel / 2})
    ->Unit(benchmark::kMicrosecond);

// The peak scans alone, over a density computed beforehand (the Exp3 kernel
// is one that the peak routines take as they find it); the scans write their
// values over the density, so it is put back before each run.
void BM_DensityPeakScan(benchmark::State& state) {
  Workspace& ws = Bursting(kFullChannel);
  const int g = static_cast<int>(state.range(0));
  Prepare(ws, 30, g == 62 ? 1 : 2);
  ws.panel(1).kernel = density_kernel::kExp3;
  SpikeDensity(ws, 1, density_kernel::kExp3);
  Panel& pn = ws.panel(1);
  Panel& saved = ws.panel(2);
  saved.x = pn.x;
  saved.y = pn.y;
  const std::int32_t x_count = pn.x_count, y_count = pn.y_count;
  for (auto _ : state) {
    state.PauseTiming();
    pn.x = saved.x;
    pn.y = saved.y;
    pn.x_count = x_count;
    pn.y_count = y_count;
    pn.graph_type = g;
    state.ResumeTiming();
    if (g == 62)
      DensityPeaks(ws, 1);
    else
      TwoChannelDensityPeaks(ws, 1);
    benchmark::DoNotOptimize(pn.y_max);
  }
  state.counters["samples"] = y_count;
  state.counters["values"] = pn.y_count;
}
BENCHMARK(BM_DensityPeakScan)->Arg(62)->Arg(65)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qv

BENCHMARK_MAIN();
