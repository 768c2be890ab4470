// io/unit_source.h - spike-sorted sessions: the units of an NWB file, a Phy folder or a unit table.
#ifndef QUORVEX_IO_UNIT_SOURCE_H
#define QUORVEX_IO_UNIT_SOURCE_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// One sorted unit as a chooser lists it. Times are in seconds.
struct UnitInfo {
  std::string id;     // what --units and scripts name it by: the NWB id, the
                      // cluster number, or the unit's text in a table
  std::string name;   // "unit 17", or the name a table gives it
  std::string label;  // "good", "mua", "noise" or what the file says; may be empty
  std::int64_t spike_count = 0;
  std::optional<double> first_spike;  // none for a unit without spikes
  std::optional<double> last_spike;
  double rate = 0.0;  // spikes per second of the session
};

// A column of a trial table: numbers (times, trial parameters) or texts
// (conditions). Only numeric columns can align trials.
struct TrialColumn {
  std::string name;
  bool numeric = false;
  std::vector<double> numbers;     // one per row when numeric
  std::vector<std::string> texts;  // one per row otherwise
};

struct TrialTable {
  std::size_t rows = 0;
  std::vector<TrialColumn> columns;

  const TrialColumn* Find(std::string_view name) const;
};

// A session read far enough to list its units; the times of a unit are read
// when asked for. Sources are not copied: the window and a batch run keep one
// while its units can still be chosen.
class UnitSource {
 public:
  virtual ~UnitSource() = default;

  const std::string& path() const { return path_; }
  // "NWB file", "Phy folder" or "unit table", for messages.
  const std::string& kind() const { return kind_; }
  const std::vector<UnitInfo>& units() const { return units_; }
  // Empty (no rows, no columns) when the session has no trials.
  const TrialTable& trials() const { return trials_; }
  // The unit with this id, or nullptr.
  const UnitInfo* FindUnit(std::string_view id) const;
  // Index into units() of the unit with this id, or -1.
  int UnitIndex(std::string_view id) const;

  // The spike times of units()[index], ascending. Throws IoError naming the
  // file and the unit when they cannot be read, are not numbers or decrease.
  virtual std::vector<double> SpikeTimes(std::size_t index) const = 0;

 protected:
  UnitSource(std::string path, std::string kind) : path_(std::move(path)), kind_(std::move(kind)) {}
  // Sets every unit's rate from its count and the session's span: the
  // latest spike (or trial end) over all units, from 0.
  void FinishRates(double session_end);

  std::string path_;
  std::string kind_;
  std::vector<UnitInfo> units_;
  TrialTable trials_;
};

// Whether `path` names a session of one of these shapes: a .nwb file, a
// .csv or .tsv table, a folder holding spike_times.npy, or the params.py or
// spike_times.npy of such a folder.
bool IsUnitSourcePath(const std::string& path);

// Reads the session at `path` as far as listing its units needs. Throws
// IoError naming the file and what is wrong with it.
std::unique_ptr<UnitSource> OpenUnitSource(const std::string& path);

// Throws IoError(file, "<unit>: ...") unless `times` are finite and never
// decrease: the readers check every unit this way before a channel takes it.
void CheckUnitTimes(const std::string& file, const std::string& unit,
                    std::span<const double> times);

// "unit 17" for an id, the name of a unit the file names otherwise.
std::string UnitNameOfId(std::string_view id);

}  // namespace qv

#endif  // QUORVEX_IO_UNIT_SOURCE_H
