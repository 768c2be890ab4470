// tools/make_examples_sessions.cpp - the spike-sorted example sessions: NWB, Phy and unit tables.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "make_examples.h"
#include "session_writer.h"

namespace qv::examples {
namespace {

constexpr int kUnits = 20;
constexpr int kTrials = 30;
constexpr std::int64_t kTrialPeriod = 4 * kTicksPerSecond;
constexpr std::int64_t kFirstTrial = 2 * kTicksPerSecond;
constexpr std::int64_t kStimulusDelay = kTicksPerSecond;          // stim_on_time after start_time
constexpr std::int64_t kTrialLength = 35 * kTicksPerSecond / 10;  // stop_time after start_time
constexpr std::int64_t kSessionEnd = kFirstTrial + kTrials * kTrialPeriod;
const char* const kOdours[] = {"lemon", "mint", "air"};

// Irregular firing at about `rate` Hz over the whole session, and for a
// responsive unit a volley 40 to 250 ms after the odour that drives it.
std::vector<std::int64_t> UnitTicks(Draws& draws, int rate, int preferred_odour) {
  std::vector<std::int64_t> ticks;
  const std::int64_t mean = kTicksPerSecond / rate;
  for (std::int64_t t = draws.Between(0, mean); t < kSessionEnd; t += 20 + draws.Bell(2, mean))
    ticks.push_back(t);
  if (preferred_odour >= 0) {
    for (int k = 0; k < kTrials; ++k) {
      if (k % 3 != preferred_odour) continue;
      const std::int64_t on = kFirstTrial + k * kTrialPeriod + kStimulusDelay;
      const std::int64_t spikes = draws.Between(8, 14);
      for (std::int64_t s = 0; s < spikes; ++s) ticks.push_back(on + draws.Between(400, 2500));
    }
  }
  SortWithRefractory(ticks, 20);
  return ticks;
}

std::string Label(int k) {
  // Sorted units as a curator leaves them: most good, some multi-unit, a few noise.
  static const char* const kLabels[] = {"mua",  "good", "good", "noise", "good",  "good",  "mua",
                                        "good", "good", "good", "mua",   "good",  "noise", "good",
                                        "good", "mua",  "good", "good",  "noise", "mua"};
  return kLabels[k];
}

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace

// The units of the example session, as ticks of 0.1 ms: the NWB file holds
// all of them, the Phy folder the first ten and the tables the first four
// over the first 30 s, so that the three readers can be held to the same
// times bit for bit (3 x ticks / 30000 and ticks / 10000 are one rounding of
// the same quotient).
struct ExampleUnit {
  std::int64_t id;
  std::string label;
  std::vector<std::int64_t> ticks;
};

std::vector<ExampleUnit> ExampleUnits() {
  Draws draws(2026);
  std::vector<ExampleUnit> units;
  for (int k = 0; k < kUnits; ++k) {
    const int rate = 3 + static_cast<int>(draws.Between(0, 12));
    const int odour = k % 4 == 3 ? -1 : k % 3;
    units.push_back({101 + k, Label(k), UnitTicks(draws, rate, odour)});
  }
  return units;
}

constexpr std::size_t kPhyUnits = 10;
constexpr std::size_t kTableUnits = 4;
constexpr std::int64_t kTableEnd = 30 * kTicksPerSecond;

void WriteNwbExample(const std::string& folder) {
  std::vector<sessions::Unit> units;
  std::size_t spikes = 0;
  for (const ExampleUnit& e : ExampleUnits()) {
    sessions::Unit u;
    u.id = e.id;
    u.label = e.label;
    for (std::int64_t t : e.ticks) u.times.push_back(Seconds(t));
    spikes += u.times.size();
    units.push_back(std::move(u));
  }
  std::vector<sessions::TrialColumnData> trials(4);
  trials[0].name = "start_time";
  trials[1].name = "stop_time";
  trials[2].name = "stim_on_time";
  trials[3].name = "odor";
  for (int k = 0; k < kTrials; ++k) {
    const std::int64_t start = kFirstTrial + k * kTrialPeriod;
    trials[0].numbers.push_back(Seconds(start));
    trials[1].numbers.push_back(Seconds(start + kTrialLength));
    trials[2].numbers.push_back(Seconds(start + kStimulusDelay));
    trials[3].texts.push_back(kOdours[k % 3]);
  }
  const std::string path = folder + "odour_session.nwb";
  sessions::WriteNwbSession(path, units, trials);
  std::printf("%s: %d units, %zu spikes, %d trials\n", path.c_str(), kUnits, spikes, kTrials);
}

void WritePhyExample(const std::string& folder) {
  std::vector<std::int64_t> ids;
  std::vector<std::string> labels;
  std::vector<std::vector<std::uint64_t>> samples;
  std::size_t spikes = 0;
  const std::vector<ExampleUnit> units = ExampleUnits();
  for (std::size_t u = 0; u < kPhyUnits; ++u) {
    ids.push_back(units[u].id);
    labels.push_back(units[u].label);
    std::vector<std::uint64_t> s;
    for (std::int64_t t : units[u].ticks) s.push_back(static_cast<std::uint64_t>(3 * t));
    spikes += s.size();
    samples.push_back(std::move(s));
  }
  const std::string path = folder + "phy_session";
  sessions::WritePhyFolder(path, 30000.0, ids, labels, samples);
  std::printf("%s/: %zu clusters, %zu spikes\n", path.c_str(), ids.size(), spikes);
}

// The same units as a long table (unit, time) and as a wide one.
void WriteUnitTableExamples(const std::string& folder) {
  const std::vector<ExampleUnit> all_units = ExampleUnits();
  std::vector<std::vector<std::int64_t>> units;
  for (std::size_t u = 0; u < kTableUnits; ++u) {
    std::vector<std::int64_t> ticks;
    for (std::int64_t t : all_units[u].ticks)
      if (t < kTableEnd) ticks.push_back(t);
    units.push_back(std::move(ticks));
  }
  std::string long_table = "unit,time\r\n";
  std::vector<std::pair<std::int64_t, std::int64_t>> all;
  for (std::size_t u = 0; u < kTableUnits; ++u)
    for (std::int64_t t : units[u]) all.emplace_back(t, all_units[u].id);
  std::sort(all.begin(), all.end());
  char line[64];
  for (const auto& [t, id] : all) {
    std::snprintf(line, sizeof line, "%lld,%.4f\r\n", static_cast<long long>(id), Seconds(t));
    long_table += line;
  }
  WriteText(folder + "units_long.csv", long_table);
  std::string wide;
  for (std::size_t u = 0; u < kTableUnits; ++u)
    wide += (u ? "\t" : "") + std::string("cell_") + std::to_string(all_units[u].id);
  wide += "\r\n";
  std::size_t rows = 0;
  for (const auto& u : units) rows = std::max(rows, u.size());
  for (std::size_t r = 0; r < rows; ++r) {
    for (std::size_t u = 0; u < kTableUnits; ++u) {
      if (u) wide += '\t';
      if (r < units[u].size()) {
        std::snprintf(line, sizeof line, "%.4f", Seconds(units[u][r]));
        wide += line;
      }
    }
    wide += "\r\n";
  }
  WriteText(folder + "units_wide.tsv", wide);
  std::printf("%sunits_long.csv, units_wide.tsv: %zu units, %zu spikes\n", folder.c_str(),
              kTableUnits, all.size());
}

}  // namespace qv::examples
