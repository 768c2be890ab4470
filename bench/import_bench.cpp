// bench/import_bench.cpp - the ASCII import against a bare number-parsing loop, and the
// linear cost of preparing full channels and of removing many oversampled spikes.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "analysis/progress.h"
#include "analysis/spike_train.h"
#include "io/ascii_import.h"
#include "model/workspace.h"

namespace qv {
namespace {

constexpr int kLines = 131071;

// 131071 spikes of 100 trials, "time;trial;" per line.
const std::string& TrialListText() {
  static const std::string text = [] {
    std::string s;
    // The longest line, such as "1.965600;100;" plus "\r\n", takes 15 characters. snprintf returns
    // the length it wanted to write, so the append below is right only while each line fits this
    // buffer.
    char line[64];
    // A trial takes 1311 lines: i = 1310 still gives trial 1, i = 1311 starts trial 2 at time 0,
    // and trial 100 ends early with 1282 lines. Within a trial times keep rising: the step is
    // 0.0015, and when i % 7 falls from 6 to 0 it shrinks to 0.0009 but stays positive.
    for (int i = 0; i < kLines; ++i) {
      const int n = std::snprintf(line, sizeof line, "%.6f;%d;\r\n",
                                  (i % 1311) * 0.0015 + 0.0001 * (i % 7), i / 1311 + 1);
      s.append(line, static_cast<std::size_t>(n));
    }
    return s;
  }();
  return text;
}

const std::string& TrialListFile() {
  static const std::string path = [] {
    const std::string p =
        (std::filesystem::temp_directory_path() / "quorvex-import-bench.txt").string();
    // Binary mode keeps each "\r\n" as written on every platform. The stream is a temporary, so
    // the file is flushed and closed at the end of this statement, before an import can open it.
    std::ofstream(p, std::ios::binary) << TrialListText();
    return p;
  }();
  return path;
}

void BM_ImportAsciiFile(benchmark::State& state) {
  auto ws = std::make_unique<Workspace>();
  ws->ascii_import_path = TrialListFile();
  for (auto _ : state) {
    // Reset for each import, so a success in one iteration can't hide a failure in the next.
    bool loaded = false;
    ImportAsciiFile(*ws, loaded);
    if (!loaded) state.SkipWithError("import failed");
    benchmark::DoNotOptimize(ws->channel(1).spikes.times[kLines - 1]);
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_ImportAsciiFile)->Unit(benchmark::kMillisecond);

// The floor: the same numbers parsed from memory, nothing checked or stored
// but a running sum.
void BM_FromCharsLoop(benchmark::State& state) {
  const std::string& text = TrialListText();
  for (auto _ : state) {
    const char* p = text.data();
    const char* end = p + text.size();
    double sum = 0.0;
    long trials = 0;
    while (p < end) {
      double t = 0.0;
      // from_chars stops at the first character it can't use, here the ";", and the + 1 steps over
      // it. For "0.000000;1;\r\n" p goes from 0 to 9, then from 9 to 13, the start of the next
      // line. After the last line p equals end, so the fixed steps hold only for the exact format
      // of TrialListText.
      p = std::from_chars(p, end, t).ptr + 1;
      int trial = 0;
      p = std::from_chars(p, end, trial).ptr + 3;  // ";\r\n"
      sum += t;
      trials += trial;
    }
    // Both sums are handed over so that the compiler can't drop either parse as unused.
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(trials);
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_FromCharsLoop)->Unit(benchmark::kMillisecond);

// Eight channels of n spikes; n is the complexity argument.
void BM_PrepareSpikeData(benchmark::State& state) {
  const auto n = static_cast<std::int32_t>(state.range(0));
  auto ws = std::make_unique<Workspace>();
  ws->channel_count = 8;
  for (int c = 1; c <= 8; ++c) {
    SpikeTrain& s = ws->channel(c).spikes;
    // Times are written straight into the array, so count has to be set by hand afterwards.
    // Channel c runs c milliseconds late, which keeps the trains distinct.
    for (std::int32_t i = 0; i < n; ++i) s.times[i] = i * 0.01 + c * 0.001;
    s.count = n;
  }
  for (auto _ : state) {
    PrepareSpikeData(*ws);
    benchmark::DoNotOptimize(ws->channel(8).burst_threshold);
  }
  state.SetComplexityN(n);
}
// The sizes are both ends and the powers of 4 between them: 512, 1024, 4096, 16384, 65536 and
// 131071.
BENCHMARK(BM_PrepareSpikeData)
    ->RangeMultiplier(4)
    ->Range(1 << 9, 131071)
    ->Complexity(benchmark::oN);

// Every second spike lies 1 ms after its predecessor and goes: n / 2 removals.
void BM_RemoveOversampledSpikes(benchmark::State& state) {
  const auto n = static_cast<std::int32_t>(state.range(0));
  auto ws = std::make_unique<Workspace>();
  ws->channel_count = 1;
  std::vector<double> train(static_cast<std::size_t>(n));
  // The pairs start every 20 ms: 0, 0.001, 0.020, 0.021 and so on.
  for (std::int32_t i = 0; i < n; ++i)
    train[static_cast<std::size_t>(i)] = (i / 2) * 0.02 + (i % 2) * 0.001;
  NoProgress progress;
  SpikeTrain& s = ws->channel(1).spikes;
  for (auto _ : state) {
    // The removal changes the train in place, so times and count are both restored before each
    // pass. The copy is timed too, but it is linear in n and leaves the fitted order unchanged.
    std::copy(train.begin(), train.end(), s.times.span(0, n).begin());
    s.count = n;
    benchmark::DoNotOptimize(RemoveOversampledSpikes(*ws, 1, progress));
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_RemoveOversampledSpikes)
    ->RangeMultiplier(4)
    ->Range(1 << 9, 131072)
    ->Complexity(benchmark::oN);

}  // namespace
}  // namespace qv

BENCHMARK_MAIN();
