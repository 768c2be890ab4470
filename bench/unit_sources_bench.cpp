// bench/unit_sources_bench.cpp - listing and loading the units of a large NWB and Phy session.
//
// The session is made at start in a temporary folder and removed at exit:
// 500 units of 40000 spikes each (20 million spikes over an hour), as an
// NWB file and as a Phy folder of the same spikes, with a trial table of
// 200 trials. Listing must stay far below a second (NWB reads counts from
// spike_times_index, Phy one pass over its arrays); loading eight chosen
// units far below 0.2 s.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/loader.h"
#include "io/unit_source.h"
#include "model/workspace.h"
#include "session_writer.h"

namespace qv {
namespace {

constexpr int kUnits = 500;
constexpr int kSpikesPerUnit = 40000;
constexpr double kSampleRate = 30000.0;

class LargeSession {
 public:
  LargeSession()
      : folder_(std::filesystem::temp_directory_path() /
                ("quorvex-unit-bench-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(folder_);
    std::mt19937 engine(500);
    std::vector<sessions::Unit> units(kUnits);
    std::vector<std::int64_t> ids;
    std::vector<std::string> labels;
    std::vector<std::vector<std::uint64_t>> samples(kUnits);
    for (int u = 0; u < kUnits; ++u) {
      std::uint64_t s = engine() % 3000;
      samples[u].reserve(kSpikesPerUnit);
      units[u].times.reserve(kSpikesPerUnit);
      for (int k = 0; k < kSpikesPerUnit; ++k) {
        s += 60 + engine() % 5280;  // about 11 Hz over an hour
        samples[u].push_back(s);
        units[u].times.push_back(static_cast<double>(s) / kSampleRate);
      }
      units[u].id = u;
      units[u].label = u % 3 == 0 ? "mua" : "good";
      ids.push_back(u);
      labels.push_back(units[u].label);
    }
    std::vector<sessions::TrialColumnData> trials(2);
    trials[0].name = "start_time";
    trials[1].name = "stop_time";
    for (int k = 0; k < 200; ++k) {
      trials[0].numbers.push_back(10.0 + 15.0 * k);
      trials[1].numbers.push_back(20.0 + 15.0 * k);
    }
    sessions::WriteNwbSession(nwb(), units, trials);
    units.clear();
    sessions::WritePhyFolder(phy(), kSampleRate, ids, labels, samples);
  }
  ~LargeSession() {
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  std::string nwb() const { return (folder_ / "session.nwb").string(); }
  std::string phy() const { return (folder_ / "phy").string(); }

 private:
  std::filesystem::path folder_;
};

const LargeSession& Session() {
  static const LargeSession session;
  return session;
}

void ListUnits(benchmark::State& state, const std::string& path) {
  for (auto _ : state) {
    auto source = OpenUnitSource(path);
    benchmark::DoNotOptimize(source->units().size());
    if (source->units().size() != kUnits) state.SkipWithError("wrong unit count");
  }
}

// Eight units spread over the session, loaded as channels again and again
// from the source kept in memory, as "Choose units..." does.
void LoadEightUnits(benchmark::State& state, const std::string& path, bool trials) {
  const std::shared_ptr<const UnitSource> source = OpenUnitSource(path);
  auto ws = std::make_unique<Workspace>();
  UnitChoice choice;
  for (int k = 0; k < 8; ++k) choice.unit_ids.push_back(std::to_string(k * 61 + 1));
  if (trials) choice.alignment = TrialAlignment{"start_time", 1.0, 9.0};
  for (auto _ : state) {
    const LoadResult r = LoadUnits(*ws, source, choice);
    if (!r.loaded) state.SkipWithError(r.error.c_str());
    benchmark::DoNotOptimize(ws->channel(8).spikes.count);
  }
  state.counters["spikes"] = benchmark::Counter(8.0 * ws->channel(1).spikes.count,
                                                benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ListNwbUnits(benchmark::State& s) { ListUnits(s, Session().nwb()); }
void BM_ListPhyUnits(benchmark::State& s) { ListUnits(s, Session().phy()); }
void BM_LoadEightNwbUnits(benchmark::State& s) { LoadEightUnits(s, Session().nwb(), false); }
void BM_LoadEightPhyUnits(benchmark::State& s) { LoadEightUnits(s, Session().phy(), false); }
void BM_LoadEightNwbUnitsAsTrials(benchmark::State& s) { LoadEightUnits(s, Session().nwb(), true); }

BENCHMARK(BM_ListNwbUnits)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListPhyUnits)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadEightNwbUnits)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadEightPhyUnits)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadEightNwbUnitsAsTrials)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qv

BENCHMARK_MAIN();
