// io/unit_source.cpp - what every spike-sorted session shares, and the choice of reader by path.
#include "io/unit_source.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "io/nwb_file.h"
#include "io/phy_folder.h"
#include "io/stored_units.h"
#include "io/unit_table.h"
#include "model/errors.h"
#include "model/paths.h"

namespace qv {
namespace {

// Extensions are compared in lower case and without a dot, so "a.NWB" and "a.nwb" pick the same
// reader.
std::string LowerExtension(const std::string& path) {
  std::string ext = UpperExtensionOfPath(path);
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext;
}

// The error_code overloads turn a path that cannot be examined into a plain false instead of an
// exception.
bool IsPhyFolder(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_directory(path, ec) &&
         std::filesystem::exists(std::filesystem::path(path) / "spike_times.npy", ec);
}

// A Phy folder chosen by one of its files.
bool NamesPhyFile(const std::string& path) {
  // Unlike extensions, these names must match in case: "Params.py" is not taken for a Phy file.
  const std::string name = FileNameOfPath(path);
  return name == "params.py" || name == "spike_times.npy";
}

std::string TimeText(double t) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.9g", t);
  return buffer;
}

}  // namespace

const TrialColumn* TrialTable::Find(std::string_view name) const {
  for (const TrialColumn& c : columns)
    if (c.name == name) return &c;
  return nullptr;
}

// The pointer leads into units_ and holds only until that vector is changed or the source is
// destroyed.
const UnitInfo* UnitSource::FindUnit(std::string_view id) const {
  const int i = UnitIndex(id);
  return i < 0 ? nullptr : &units_[static_cast<std::size_t>(i)];
}

int UnitSource::UnitIndex(std::string_view id) const {
  for (std::size_t i = 0; i < units_.size(); ++i)
    if (units_[i].id == id) return static_cast<int>(i);
  return -1;
}

// First stretches session_end to the latest spike of all units, then divides: 3 spikes in a
// session ending at 6 s give 0.5 per second.
void UnitSource::FinishRates(double session_end) {
  for (const UnitInfo& u : units_)
    if (u.last_spike) session_end = std::max(session_end, *u.last_spike);
  // A session that ends a hair after 0 s would give rates past any double.
  for (UnitInfo& u : units_) {
    const double rate = session_end > 0.0 ? static_cast<double>(u.spike_count) / session_end : 0.0;
    u.rate = std::isfinite(rate) ? rate : 0.0;
  }
}

std::vector<double> StoredUnitSource::SpikeTimes(std::size_t index) const {
  // Three units have four offsets, so index 2 passes and index 3 gets an empty list; so does any
  // small index before Adopt has run.
  if (index + 1 >= offsets_.size()) return {};
  return std::vector<double>(times_.begin() + offsets_[index],
                             times_.begin() + offsets_[index + 1]);
}

// units_ must already be filled and offsets must hold one more entry than units_, since the loop
// reads offsets_[k + 1] unchecked.
void StoredUnitSource::Adopt(std::vector<double> times, std::vector<std::int64_t> offsets) {
  times_ = std::move(times);
  offsets_ = std::move(offsets);
  double end = 0.0;
  for (std::size_t k = 0; k < units_.size(); ++k) {
    UnitInfo& u = units_[k];
    const std::int64_t a = offsets_[k], b = offsets_[k + 1];
    u.spike_count = b - a;
    if (b > a) {
      // The two ends of the range are the earliest and latest spike only because the times were
      // checked to be ascending.
      u.first_spike = times_[static_cast<std::size_t>(a)];
      u.last_spike = times_[static_cast<std::size_t>(b - 1)];
    }
  }
  FinishRates(end);
}

// The tests on the path's text come first; the disk is asked only when none of them matches.
bool IsUnitSourcePath(const std::string& path) {
  const std::string ext = LowerExtension(path);
  return ext == "nwb" || ext == "csv" || ext == "tsv" || NamesPhyFile(path) || IsPhyFolder(path);
}

std::unique_ptr<UnitSource> OpenUnitSource(const std::string& path) {
  const std::string ext = LowerExtension(path);
  if (ext == "nwb") return OpenNwbFile(path);
  if (ext == "csv" || ext == "tsv") return OpenUnitTable(path);
  if (NamesPhyFile(path)) return OpenPhyFolder(FolderOfPath(path));
  std::error_code ec;
  // Any folder goes to the Phy reader here, even one for which IsPhyFolder is false.
  if (std::filesystem::is_directory(path, ec)) return OpenPhyFolder(path);
  throw IoError(path, "not an NWB file, a Phy folder or a unit table");
}

void CheckUnitTimes(const std::string& file, const std::string& unit,
                    std::span<const double> times) {
  for (std::size_t i = 0; i < times.size(); ++i) {
    // This test has to come before the order test, because a comparison with NaN is false and
    // would let it through. Equal neighbouring times are accepted.
    if (!std::isfinite(times[i]))
      throw IoError(file, unit + ": spike " + std::to_string(i + 1) + " has no valid time (" +
                              (std::isnan(times[i]) ? "NaN" : "infinite") + ")");
    if (i > 0 && times[i] < times[i - 1])
      throw IoError(file, unit + ": spike times decrease at spike " + std::to_string(i + 1) + " (" +
                              TimeText(times[i - 1]) + " s, then " + TimeText(times[i]) + " s)");
  }
}

std::string UnitNameOfId(std::string_view id) { return "unit " + std::string(id); }

}  // namespace qv
