// tools/make_examples_import.cpp - the example files in the formats of other acquisition programs.
#include "make_examples_import.h"

#include <array>
#include <cstdio>
#include <memory>
#include <vector>

#include "io/binary_io.h"
#include "io/native_file.h"
#include "make_examples.h"
#include "model/workspace.h"

namespace qv::examples {
namespace {

constexpr std::int64_t kRefractory = 20;  // 2 ms

std::string Fixed4(std::int64_t ten_thousandths) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.4f", Seconds(ten_thousandths));
  return buffer;
}

// A burst of `spikes` spikes from `onset`, intervals drawn from lo..hi ticks.
void AddBurst(Draws& draws, std::int64_t onset, std::int64_t spikes, std::int64_t lo,
              std::int64_t hi, std::vector<std::int64_t>& ticks) {
  std::int64_t t = onset;
  for (std::int64_t k = 0; k < spikes; ++k, t += draws.Between(lo, hi)) ticks.push_back(t);
}

}  // namespace

// A triphasic rhythm of about 1 Hz: the pacemaker bursts first, the two
// follower cells at their own phases of each cycle.
void WriteDatSetExample(const std::string& folder) {
  constexpr int kCycles = 150;
  Draws draws(19880412);
  std::array<std::vector<std::int64_t>, 3> cells;
  std::int64_t onset = 2000;
  for (int cycle = 0; cycle < kCycles; ++cycle) {
    const std::int64_t period = draws.Between(8500, 11500);
    AddBurst(draws, onset, draws.Between(5, 9), 180, 320, cells[0]);
    AddBurst(draws, onset + period * draws.Between(420, 480) / 1000, draws.Between(4, 7), 250, 400,
             cells[1]);
    AddBurst(draws, onset + period * draws.Between(680, 720) / 1000, draws.Between(6, 10), 200, 300,
             cells[2]);
    onset += period;
  }
  const char* names[] = {"ABCDEI01.DAT", "ABCDEJ01.DAT", "ABCDEK01.DAT"};
  for (std::size_t c = 0; c < cells.size(); ++c) {
    SortWithRefractory(cells[c], kRefractory);
    std::string bytes =
        "*Skat* pyloric rhythm, stomatogastric ganglion, 10 kHz\r\n"
        "Cells:  PD pacemaker & LP neuron & PY neuron\r\n";
    bytes.resize(1024, ' ');
    const std::size_t header = bytes.size();
    bytes.resize(header + 4 * cells[c].size());
    auto* p = reinterpret_cast<unsigned char*>(bytes.data()) + header;
    for (std::int64_t t : cells[c]) {
      StoreLe32(p, static_cast<std::uint32_t>(t));
      p += 4;
    }
    WriteFileAtomically(folder + names[c], bytes);
    std::printf("%s%s: %zu spikes\n", folder.c_str(), names[c], cells[c].size());
  }
}

// 30 sweeps of 2 s: a step and a triangle wave of current, answered by spikes
// locked to the step onset and to the triangle peaks, with some jitter, some
// failures and a little spontaneous firing.
void WriteTrialExample(const std::string& folder) {
  constexpr int kTrials = 30;
  constexpr std::int64_t kSweep = 20000;   // ticks of 0.1 ms
  constexpr std::int64_t kSampleStep = 5;  // 0.5 ms
  // Stimulus in units of 0.1 pA (1 nA = 10000), piecewise linear.
  auto stimulus = [](std::int64_t t) -> std::int64_t {
    if (t < 2000 || t >= 18000) return 0;
    if (t < 6000 || t >= 16000) return 5000;
    const std::int64_t phase = (t - 6000) % 2000;  // 0.2 s triangle period
    return 5000 + 10 * (phase < 1000 ? phase : 2000 - phase);
  };
  const std::int64_t events[] = {2080, 2140, 7000, 9000, 11000, 13000, 15000};
  Draws draws(20010917);
  std::string text;
  std::size_t spikes = 0;
  for (int trial = 1; trial <= kTrials; ++trial) {
    std::vector<std::int64_t> ticks;
    for (std::int64_t e : events)
      if (draws.Between(0, 99) < 85) ticks.push_back(e + 50 + draws.Bell(4, 10) - 20);
    for (std::int64_t t = draws.Between(0, 5000); t < kSweep; t += 1000 + draws.Bell(2, 4000))
      ticks.push_back(t);
    SortWithRefractory(ticks, kRefractory);
    for (std::int64_t t : ticks) text += Fixed4(t) + ";" + std::to_string(trial) + ";\r\n";
    spikes += ticks.size();
  }
  WriteFileAtomically(folder + "stim_trials.txt", text);
  std::printf("%sstim_trials.txt: %d trials, %zu spikes\n", folder.c_str(), kTrials, spikes);

  std::string inw =
      "DASYLab - V 8.00.04 ASCII export\r\n"
      "Stimulus current, one sweep\r\n"
      "Delta: 0.0005 s\r\n"
      "nA;\r\n";
  for (std::int64_t t = 0; t < kSweep; t += kSampleStep) inw += Fixed4(stimulus(t)) + ";\r\n";
  WriteFileAtomically(folder + "stim_trials.INW", inw);
  std::printf("%sstim_trials.INW: %lld samples\n", folder.c_str(),
              static_cast<long long>(kSweep / kSampleStep));
}

// One minute of irregular firing at about 6 Hz with occasional doublets.
void WriteEventListExample(const std::string& folder) {
  Draws draws(19990321);
  std::vector<std::int64_t> ticks;
  for (std::int64_t t = draws.Between(0, 1000); t < 600000; t += 200 + draws.Bell(3, 1000)) {
    ticks.push_back(t);
    if (draws.Between(0, 99) < 8) ticks.push_back(t + draws.Between(40, 90));
  }
  SortWithRefractory(ticks, kRefractory);
  std::string text;
  for (std::int64_t t : ticks) text += Fixed4(t) + "\r\n";
  WriteFileAtomically(folder + "events.asc", text);
  std::printf("%sevents.asc: %zu spikes\n", folder.c_str(), ticks.size());
}

// 5 kHz, one channel in blocks of 50 floats (200 bytes) and a 20-byte trailer:
// a resting potential with noise, a depolarised plateau under each burst and
// an action potential at every spike of cell A.
void WriteVoltageTraceExample(const std::string& folder) {
  constexpr std::int64_t kSamples = 300000;  // 60 s
  constexpr std::int64_t kTicksPerSample = 2;
  constexpr int kBlockFloats = 50;
  constexpr int kTrailerBytes = 20;
  auto ws = std::make_unique<Workspace>();
  ws->data_file_path = folder + "bursting.qvf";
  bool loaded = false;
  ReadNativeFile(*ws, loaded);
  std::vector<std::int64_t> spikes;  // sample numbers
  for (double t : ws->channel(1).spikes.view())
    spikes.push_back(static_cast<std::int64_t>(t * kTicksPerSecond + 0.5) / kTicksPerSample);

  Draws draws(20240612);
  std::vector<double> mv(kSamples);
  for (double& v : mv) v = -60.0 + static_cast<double>(draws.Between(-25, 25)) / 100.0;
  for (std::size_t i = 1; i < spikes.size(); ++i) {
    if (spikes[i] - spikes[i - 1] >= 750) continue;  // 150 ms: not in one burst
    for (std::int64_t s = spikes[i - 1] - 50; s < spikes[i] + 100 && s < kSamples; ++s)
      if (s >= 0) mv[static_cast<std::size_t>(s)] += 6.0;
  }
  const double shape[] = {10, 45, 80, 50, 10, -8, -12, -10, -7, -4, -2};
  for (std::int64_t s : spikes)
    for (std::size_t k = 0; k < std::size(shape); ++k)
      if (s + static_cast<std::int64_t>(k) < kSamples)
        mv[static_cast<std::size_t>(s) + k] += shape[k];

  std::string bytes =
      "DTDF\r\n"
      "DASYLab data file, membrane potential of cell A (mV)\r\n"
      "SAMPLE RATE=5000.000000\r\n"
      "DATA CHANNELS=1\r\n"
      "CH1=Vm cell A\r\n"
      "A\x12";
  bytes.resize(bytes.size() + 33, '\0');
  const std::size_t data = bytes.size();
  const std::size_t blocks = kSamples / kBlockFloats;
  bytes.resize(data + blocks * (4 * kBlockFloats + kTrailerBytes), '\0');
  auto* p = reinterpret_cast<unsigned char*>(bytes.data()) + data;
  for (std::size_t b = 0; b < blocks; ++b, p += kTrailerBytes)
    for (int k = 0; k < kBlockFloats; ++k, p += 4)
      StoreLeFloat(p, static_cast<float>(mv[b * kBlockFloats + static_cast<std::size_t>(k)]));
  WriteFileAtomically(folder + "bursting.DDF", bytes);
  std::printf("%sbursting.DDF: %lld samples of cell A\n", folder.c_str(),
              static_cast<long long>(kSamples));
}

}  // namespace qv::examples
