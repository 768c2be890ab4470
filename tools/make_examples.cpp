// tools/make_examples.cpp - writes the example data files, the same bytes on every run.
#include "make_examples.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>

#include "io/binary_io.h"
#include "io/native_file.h"
#include "make_examples_import.h"
#include "model/workspace.h"

namespace qv::examples {

std::int64_t Draws::Between(std::int64_t lo, std::int64_t hi) {
  const std::uint64_t span = static_cast<std::uint64_t>(hi - lo) + 1;
  const std::uint64_t range = std::uint64_t{1} << 32;
  const std::uint64_t limit = range - range % span;
  std::uint64_t x;
  do {
    x = engine_();
  } while (x >= limit);
  return lo + static_cast<std::int64_t>(x % span);
}

std::int64_t Draws::Bell(int n, std::int64_t span) {
  std::int64_t sum = 0;
  for (int i = 0; i < n; ++i) sum += Between(0, span);
  return sum;
}

void SortWithRefractory(std::vector<std::int64_t>& ticks, std::int64_t refractory) {
  std::sort(ticks.begin(), ticks.end());
  std::vector<std::int64_t> kept;
  kept.reserve(ticks.size());
  for (std::int64_t t : ticks)
    if (kept.empty() || t - kept.back() >= refractory) kept.push_back(t);
  ticks = std::move(kept);
}

namespace {

constexpr std::int64_t kRefractory = 20;  // 2 ms

// One burst: 3 to 8 spikes whose intervals lengthen as the cell adapts.
void AddBurst(Draws& draws, std::int64_t onset, std::vector<std::int64_t>& ticks,
              std::vector<std::pair<std::int64_t, std::int64_t>>& bursts) {
  const std::int64_t spikes = draws.Between(3, 8);
  std::int64_t t = onset;
  for (std::int64_t k = 0; k < spikes; ++k) {
    ticks.push_back(t);
    t += draws.Between(40, 80) + k * draws.Between(5, 15);
  }
  bursts.emplace_back(onset, ticks.back());
}

// Irregular background firing at about 1.5 Hz, kept out of the bursts.
void AddBackground(Draws& draws, std::int64_t end,
                   const std::vector<std::pair<std::int64_t, std::int64_t>>& bursts,
                   std::vector<std::int64_t>& ticks) {
  std::size_t b = 0;
  for (std::int64_t t = draws.Between(0, 6000); t < end; t += 500 + draws.Bell(3, 4000)) {
    while (b < bursts.size() && bursts[b].second + 300 < t) ++b;
    const bool in_burst = b < bursts.size() && t >= bursts[b].first - 200;
    if (!in_burst) ticks.push_back(t);
  }
}

}  // namespace

// A pair of bursting cells: a cycle of 2 to 4 s, cell B bursting 35 to 45 %
// of a cycle after cell A, each with its own background spikes. Two markers
// on cell A divide the recording into three epochs.
void WriteBurstingExample(const std::string& folder) {
  constexpr int kCycles = 300;
  Draws draws(20240611);
  std::vector<std::int64_t> a, b;
  std::vector<std::pair<std::int64_t, std::int64_t>> bursts_a, bursts_b;
  std::vector<std::int64_t> onsets;
  std::int64_t onset = 5000;
  for (int cycle = 0; cycle < kCycles; ++cycle) {
    const std::int64_t period = draws.Between(20000, 40000);
    onsets.push_back(onset);
    AddBurst(draws, onset + draws.Between(-100, 100), a, bursts_a);
    AddBurst(draws, onset + period * draws.Between(350, 450) / 1000, b, bursts_b);
    onset += period;
  }
  AddBackground(draws, onset, bursts_a, a);
  AddBackground(draws, onset, bursts_b, b);
  SortWithRefractory(a, kRefractory);
  SortWithRefractory(b, kRefractory);

  auto ws = std::make_unique<Workspace>();
  ws->data_file_path = folder + "bursting.qvf";
  ws->channel_count = 2;
  ws->channel(1).name = "Bursting cell A";
  ws->channel(2).name = "Bursting cell B (phase-lagged)";
  for (std::int64_t t : a) ws->channel(1).spikes.Append(Seconds(t));
  for (std::int64_t t : b) ws->channel(2).spikes.Append(Seconds(t));
  // Markers at cycle onsets, on whole hundredths of a second as the file keeps them.
  ws->channel(1).marker_count = 2;
  ws->channel(1).marker(1).time = Seconds(onsets[kCycles / 3] / 100 * 100);
  ws->channel(1).marker(2).time = Seconds(onsets[2 * kCycles / 3] / 100 * 100);
  const std::string path = WriteNativeFile(*ws);
  std::printf("%s: 2 channels, %zu and %zu spikes\n", path.c_str(), a.size(), b.size());
}

// One cell firing tonically at about 20 Hz, in the old single-precision
// layout: 10000 spike times and the end mark.
void WriteTonicExample(const std::string& folder) {
  constexpr int kSpikes = 10000;
  Draws draws(19970301);
  std::string bytes(4 * (kSpikes + 1), '\0');
  auto* p = reinterpret_cast<unsigned char*>(bytes.data());
  std::int64_t t = draws.Between(0, 500);
  for (int i = 0; i < kSpikes; ++i, p += 4) {
    StoreLeFloat(p, static_cast<float>(Seconds(t)));
    t += kRefractory + draws.Bell(2, 480);
  }
  StoreLeFloat(p, -1.0f);
  const std::string path = folder + "tonic.qvd";
  WriteFileAtomically(path, bytes);
  std::printf("%s: 1 channel, %d spikes\n", path.c_str(), kSpikes);
}

}  // namespace qv::examples

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make-examples FOLDER\n");
    return 2;
  }
  std::string folder = argv[1];
  if (folder.empty() || folder.back() != '/') folder += '/';
  try {
    std::filesystem::create_directories(folder);
    qv::examples::WriteBurstingExample(folder);
    qv::examples::WriteTonicExample(folder);
    qv::examples::WriteDatSetExample(folder);
    qv::examples::WriteTrialExample(folder);
    qv::examples::WriteEventListExample(folder);
    qv::examples::WriteVoltageTraceExample(folder);
    qv::examples::WriteNwbExample(folder);
    qv::examples::WritePhyExample(folder);
    qv::examples::WriteUnitTableExamples(folder);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make-examples: %s\n", e.what());
    return 1;
  }
  return 0;
}
