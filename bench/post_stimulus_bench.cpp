// bench/post_stimulus_bench.cpp - PSTH and spike event statistics of many trials.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>

#include "analysis/density.h"
#include "analysis/post_stimulus.h"
#include "analysis/psth_band.h"
#include "analysis/spike_events.h"
#include "analysis/spike_train.h"
#include "model/workspace.h"

namespace qv {
namespace {

// `trials` sweeps of 2 s with `per_trial` spikes each: half locked to ten
// stimulus moments with 1 ms of jitter, half at random.
std::unique_ptr<Workspace> Trials(int trials, int per_trial) {
  auto ws = std::make_unique<Workspace>();
  // The fixed seed gives every run the same trials, so timings can be compared.
  std::mt19937 random(20240607);
  std::normal_distribution<double> jitter(0.0, 0.001);
  std::uniform_real_distribution<double> anywhere(0.0, 1.99);
  Channel& ch = ws->channel(1);
  for (int k = 1; k <= trials; ++k) {
    std::vector<double> t;
    // Even i are the locked spikes, and i / 2 % 10 picks the moment: i = 0 gives 0.1, i = 2 gives
    // 0.28, i = 18 gives 1.72, and i = 20 returns to 0.1. With 40 spikes per trial each moment
    // gets 2 of them, with 400 it gets 20.
    for (int i = 0; i < per_trial; ++i)
      t.push_back(i % 2 == 0 ? 0.1 + 0.18 * (i / 2 % 10) + jitter(random) : anywhere(random));
    // Locked and random spikes were added in turn, so they are put in time order here. The order
    // holds within a trial only; times start again with the next one.
    std::sort(t.begin(), t.end());
    for (const double v : t) {
      // The trial number goes to index count before Append raises it; the other way round each
      // number would belong to the following spike.
      ch.trials[ch.spikes.count] = static_cast<std::uint16_t>(k);
      ch.spikes.Append(v);
    }
  }
  ws->channel_count = 1;
  ws->data_loaded = true;
  PrepareSpikeData(*ws);
  SpikeScatter(*ws, 1);
  ws->params.psth_step = 0.0005;
  return ws;
}

void BM_Psth(benchmark::State& state) {
  auto ws = Trials(100, static_cast<int>(state.range(1)));
  // range(0) is the kernel and range(1) the spikes per trial, in the order of ArgNames below.
  ws->panel(2).kernel = static_cast<int>(state.range(0));
  const StimulusRange r = FullStimulusRange(*ws, 2);
  for (auto _ : state) {
    Psth(*ws, 2, r);
    benchmark::DoNotOptimize(ws->panel(2).y[100]);
  }
  state.counters["samples"] = ws->panel(2).y_count;
}
BENCHMARK(BM_Psth)
    ->ArgNames({"kernel", "spikes_per_trial"})
    ->Args({density_kernel::kRect, 40})
    ->Args({density_kernel::kGauss, 40})
    ->Args({density_kernel::kHanning, 40})
    ->Args({density_kernel::kRect, 400})
    ->Args({density_kernel::kGauss, 400})
    ->Unit(benchmark::kMillisecond);

// The PSTH with its jitter band of 200 shuffles (+-50 ms) over 100 trials of
// 2 s at the default PSDt and PSWd, on one thread and on every core.
void BM_PsthJitterBand(benchmark::State& state) {
  auto ws = Trials(100, 40);
  ws->panel(2).kernel = density_kernel::kGauss;
  ws->options.psth_band = true;
  const StimulusRange r = FullStimulusRange(*ws, 2);
  const CountedTrials trials(ws->channel(1));
  std::vector<std::vector<double>> spikes;
  // Trials are numbered from 1, while the vector of copies starts at 0.
  for (int k = 1; k <= trials.count(); ++k)
    spikes.emplace_back(trials.times(k).begin(), trials.times(k).end());
  // Must run before the grid is made: it sets y_count, which gives the grid its length, and fills
  // the y values that the band is handed below.
  Psth(*ws, 2, r);
  const SampleGrid grid(r.first_time, ws->params.psth_step, ws->panel(2).y_count);
  // BinKernel takes its constant from bin_kernel, while the panel's kernel comes from
  // density_kernel; the two sets aren't interchangeable.
  const BinKernel kernel = BinKernel::Make(bin_kernel::kGauss, ws->params.psth_window);
  JitterBandSettings settings;
  settings.threads = static_cast<unsigned>(state.range(0));
  PsthBand band;
  for (auto _ : state) {
    JitterBand(spikes, grid, kernel, 100.0 * kernel.Normaliser(), settings,
               {&ws->panel(2).y[0], static_cast<std::size_t>(grid.n())}, band);
    benchmark::DoNotOptimize(band.high[100]);
  }
  state.counters["samples"] = grid.n();
  state.counters["above"] = band.samples_above;
}
// The wall clock is needed to compare the two thread settings, since CPU time by default covers
// the main thread only and would miss the work of others.
BENCHMARK(BM_PsthJitterBand)->ArgName("threads")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EventStatistics(benchmark::State& state) {
  auto ws = Trials(100, static_cast<int>(state.range(0)));
  ws->panel(2).kernel = density_kernel::kGauss;
  const StimulusRange r = FullStimulusRange(*ws, 2);
  // Run once outside the loop, so that only the event statistics are timed. The sample range
  // passed below is inclusive, hence y_count - 1.
  Psth(*ws, 2, r);
  for (auto _ : state) {
    EventStatistics(*ws, 2, 0, ws->panel(2).y_count - 1, r);
    benchmark::DoNotOptimize(ws->statistics[event_stat::kPrec]);
  }
  // Read after the loop, so it reports the last pass; the input is the same in each.
  state.counters["events"] = ws->statistics[event_stat::kNmPk];
}
BENCHMARK(BM_EventStatistics)
    ->ArgName("spikes_per_trial")
    ->Arg(40)
    ->Arg(400)
    ->Unit(benchmark::kMicrosecond);

void BM_SpikeEventFileTable(benchmark::State& state) {
  auto ws = Trials(100, 40);
  ws->panel(2).kernel = density_kernel::kGauss;
  Psth(*ws, 2, FullStimulusRange(*ws, 2));
  // The table is a temporary, so its destruction is timed along with its making.
  for (auto _ : state) benchmark::DoNotOptimize(SpikeEventFileTable(*ws, 2));
}
BENCHMARK(BM_SpikeEventFileTable)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qv

BENCHMARK_MAIN();
