// tools/session_writer.h - writes NWB files and Phy folders for examples, tests and benchmarks.
#ifndef QUORVEX_TOOLS_SESSION_WRITER_H
#define QUORVEX_TOOLS_SESSION_WRITER_H

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace qv::sessions {

// An HDF5 file built object by object, with no time stamps in it, so that
// the same calls give the same bytes. Paths are absolute ("/units/id");
// the groups on a path must have been made first. Failures throw
// std::runtime_error.
class Hdf5Writer {
 public:
  explicit Hdf5Writer(const std::string& path);
  ~Hdf5Writer();
  Hdf5Writer(const Hdf5Writer&) = delete;
  Hdf5Writer& operator=(const Hdf5Writer&) = delete;

  void Group(const std::string& path);
  // A scalar string attribute on a group or dataset.
  void Attribute(const std::string& object, const std::string& name, const std::string& value);
  // An attribute holding a list of variable-length strings.
  void ListAttribute(const std::string& object, const std::string& name,
                     const std::vector<std::string>& values);
  void Doubles(const std::string& path, std::span<const double> values);
  void Floats(const std::string& path, std::span<const float> values);
  void Int64s(const std::string& path, std::span<const std::int64_t> values);
  void Int32s(const std::string& path, std::span<const std::int32_t> values);
  // Strings of variable length, or of the length of the longest one.
  void Strings(const std::string& path, const std::vector<std::string>& values, bool variable);
  // A two-dimensional dataset of doubles, rows x columns.
  void DoubleMatrix(const std::string& path, std::span<const double> values, std::uint64_t rows,
                    std::uint64_t columns);
  // Adds neurodata_type and namespace ("core") to an object, as NWB does.
  void NeurodataType(const std::string& object, const std::string& type);
  void Close();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

struct Unit {
  std::int64_t id = 0;
  std::string label;          // "good", "mua", "noise"
  std::vector<double> times;  // seconds, ascending
};

struct TrialColumnData {
  std::string name;
  std::vector<double> numbers;     // a numeric column
  std::vector<std::string> texts;  // a text column when numbers is empty
};

struct NwbLayout {
  bool in_processing = false;  // the Units table under /processing/ecephys/ instead of /units
  bool fixed_length_labels = false;
};

// An NWB 2 file with the units (spike_times, spike_times_index, id, quality
// and, when labels are given, KSLabel) and, with columns, /intervals/trials.
void WriteNwbSession(const std::string& path, const std::vector<Unit>& units,
                     const std::vector<TrialColumnData>& trials, const NwbLayout& layout = {});

// A one-dimensional .npy file (format 1.0) of little-endian values.
void WriteNpyUInt64(const std::string& path, std::span<const std::uint64_t> values);
void WriteNpyInt32(const std::string& path, std::span<const std::int32_t> values);

// A Phy folder: spike_times.npy (sample indexes, uint64) and
// spike_clusters.npy (int32) in time order, params.py, and the labels in
// cluster_group.tsv. `samples` holds each unit's spikes as sample indexes.
void WritePhyFolder(const std::string& folder, double sample_rate,
                    const std::vector<std::int64_t>& ids, const std::vector<std::string>& labels,
                    const std::vector<std::vector<std::uint64_t>>& samples);

}  // namespace qv::sessions

#endif  // QUORVEX_TOOLS_SESSION_WRITER_H
