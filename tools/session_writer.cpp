// tools/session_writer.cpp - the HDF5 and .npy writing behind the example sessions.
#include "session_writer.h"

#include <hdf5.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <stdexcept>

namespace qv::sessions {
namespace {

void Check(herr_t status, const std::string& what) {
  if (status < 0) throw std::runtime_error("HDF5: cannot " + what);
}
hid_t Checked(hid_t id, const std::string& what) {
  if (id < 0) throw std::runtime_error("HDF5: cannot " + what);
  return id;
}

// Binary mode keeps line ends and .npy bytes untranslated on every platform. A failed open also
// leaves the stream in a failed state, so the one test after the write covers both.
void WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + path);
}

// Writes a one-dimensional array: magic, version, header length, header text, then the raw items.
// The items are copied as they lie in memory, so descr must match their width and byte order, and
// item must be the size that descr names.
void WriteNpy(const std::string& path, const char* descr, const void* data, std::size_t count,
              std::size_t item) {
  std::string header = std::string("{'descr': '") + descr +
                       "', 'fortran_order': False, 'shape': (" + std::to_string(count) + ",), }";
  // The data start on a 64-byte boundary, the header ends with a line end.
  const std::size_t total = 10 + header.size() + 1;
  // The 10 counts the magic, version and length field, the 1 the line end added below. For '<u8'
  // and 1234 items the text has 60 characters, so total is 71, 57 spaces follow, and the data
  // start at 10 + 118 = 128. The outer % 64 adds nothing when total is already a multiple of 64.
  header.append((64 - total % 64) % 64, ' ');
  header += '\n';
  // The explicit length 8 keeps the zero byte of the version, where a plain C string would end.
  std::string out("\x93NUMPY\x01\x00", 8);
  // Version 1.0 stores the header length in two bytes, low byte first, and counts the padding and
  // the line end but not the ten bytes before the text.
  out += static_cast<char>(header.size() & 0xFF);
  out += static_cast<char>(header.size() >> 8);
  out += header;
  out.append(static_cast<const char*>(data), count * item);
  WriteText(path, out);
}

}  // namespace

struct Hdf5Writer::State {
  // -1 marks a handle that is not open; Close relies on it.
  hid_t file = -1;
  hid_t create = -1;  // object creation properties: no time stamps
};

// Replaces an existing file at the path. HDF5's own printing of errors is switched off, so
// failures surface through the exceptions thrown here.
Hdf5Writer::Hdf5Writer(const std::string& path) : state_(std::make_unique<State>()) {
  H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
  state_->file =
      Checked(H5Fcreate(path.c_str(), H5F_ACC_TRUNC, H5P_DEFAULT, H5P_DEFAULT), "create " + path);
  state_->create = H5Pcreate(H5P_DATASET_CREATE);
  // Without this HDF5 may store the time of creation in each dataset, and two runs would give
  // different bytes.
  H5Pset_obj_track_times(state_->create, false);
}

Hdf5Writer::~Hdf5Writer() { Close(); }

// May be called more than once: the handles go back to -1, so the destructor does nothing after an
// explicit Close. No other method may be used afterwards, as they all need the open file.
void Hdf5Writer::Close() {
  if (state_->create >= 0) H5Pclose(state_->create);
  if (state_->file >= 0) H5Fclose(state_->file);
  state_->create = state_->file = -1;
}

// Creates one level only, so the parent group must already exist. Groups need a property list of
// their own, because the one in State is for datasets.
void Hdf5Writer::Group(const std::string& path) {
  const hid_t gcpl = H5Pcreate(H5P_GROUP_CREATE);
  H5Pset_obj_track_times(gcpl, false);
  const hid_t g = Checked(H5Gcreate2(state_->file, path.c_str(), H5P_DEFAULT, gcpl, H5P_DEFAULT),
                          "make " + path);
  H5Pclose(gcpl);
  H5Gclose(g);
}

void Hdf5Writer::Attribute(const std::string& object, const std::string& name,
                           const std::string& value) {
  const hid_t type = H5Tcopy(H5T_C_S1);
  H5Tset_size(type, H5T_VARIABLE);
  H5Tset_cset(type, H5T_CSET_UTF8);
  const hid_t space = H5Screate(H5S_SCALAR);
  const hid_t a = Checked(H5Acreate_by_name(state_->file, object.c_str(), name.c_str(), type, space,
                                            H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT),
                          "add " + name + " to " + object);
  // For a variable-length string HDF5 expects the address of a char pointer, not the characters
  // themselves.
  const char* text = value.c_str();
  Check(H5Awrite(a, type, &text), "write " + name);
  H5Aclose(a);
  H5Sclose(space);
  H5Tclose(type);
}

// Stores the strings as a one-dimensional attribute, in the order given. The pointer array only
// borrows from values, which must stay unchanged until the write is done.
void Hdf5Writer::ListAttribute(const std::string& object, const std::string& name,
                               const std::vector<std::string>& values) {
  const hid_t type = H5Tcopy(H5T_C_S1);
  H5Tset_size(type, H5T_VARIABLE);
  H5Tset_cset(type, H5T_CSET_UTF8);
  const hsize_t n = values.size();
  const hid_t space = H5Screate_simple(1, &n, nullptr);
  const hid_t a = Checked(H5Acreate_by_name(state_->file, object.c_str(), name.c_str(), type, space,
                                            H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT),
                          "add " + name + " to " + object);
  std::vector<const char*> texts;
  for (const std::string& v : values) texts.push_back(v.c_str());
  Check(H5Awrite(a, type, texts.data()), "write " + name);
  H5Aclose(a);
  H5Sclose(space);
  H5Tclose(type);
}

namespace {

// columns == 0 means a one-dimensional dataset, and dims[1] is then ignored. HDF5 converts from
// memory_type to file_type, so the file has the same layout whatever the byte order of the host.
void WriteDataset(hid_t file, hid_t create, const std::string& path, hid_t file_type,
                  hid_t memory_type, const void* data, std::uint64_t rows,
                  std::uint64_t columns = 0) {
  const hsize_t dims[2] = {rows, columns};
  const hid_t space = H5Screate_simple(columns ? 2 : 1, dims, nullptr);
  const hid_t d =
      Checked(H5Dcreate2(file, path.c_str(), file_type, space, H5P_DEFAULT, create, H5P_DEFAULT),
              "make " + path);
  // An empty dataset is still created, so its path exists for attributes and readers; only the
  // write is skipped, as data may then be null.
  if (rows > 0)
    Check(H5Dwrite(d, memory_type, H5S_ALL, H5S_ALL, H5P_DEFAULT, data), "write " + path);
  H5Dclose(d);
  H5Sclose(space);
}

}  // namespace

void Hdf5Writer::Doubles(const std::string& path, std::span<const double> values) {
  WriteDataset(state_->file, state_->create, path, H5T_IEEE_F64LE, H5T_NATIVE_DOUBLE, values.data(),
               values.size());
}
void Hdf5Writer::Floats(const std::string& path, std::span<const float> values) {
  WriteDataset(state_->file, state_->create, path, H5T_IEEE_F32LE, H5T_NATIVE_FLOAT, values.data(),
               values.size());
}
void Hdf5Writer::Int64s(const std::string& path, std::span<const std::int64_t> values) {
  WriteDataset(state_->file, state_->create, path, H5T_STD_I64LE, H5T_NATIVE_INT64, values.data(),
               values.size());
}
void Hdf5Writer::Int32s(const std::string& path, std::span<const std::int32_t> values) {
  WriteDataset(state_->file, state_->create, path, H5T_STD_I32LE, H5T_NATIVE_INT32, values.data(),
               values.size());
}
// The values are read row by row, so the span must hold rows * columns of them.
void Hdf5Writer::DoubleMatrix(const std::string& path, std::span<const double> values,
                              std::uint64_t rows, std::uint64_t columns) {
  WriteDataset(state_->file, state_->create, path, H5T_IEEE_F64LE, H5T_NATIVE_DOUBLE, values.data(),
               rows, columns);
}

// Variable-length strings are passed as pointers, fixed-length ones as one packed block. In both
// cases the same type describes memory and file.
void Hdf5Writer::Strings(const std::string& path, const std::vector<std::string>& values,
                         bool variable) {
  const hid_t type = H5Tcopy(H5T_C_S1);
  H5Tset_cset(type, H5T_CSET_UTF8);
  if (variable) {
    H5Tset_size(type, H5T_VARIABLE);
    std::vector<const char*> texts;
    for (const std::string& v : values) texts.push_back(v.c_str());
    WriteDataset(state_->file, state_->create, path, type, type, texts.data(), values.size());
  } else {
    // The width is that of the longest value in bytes, and at least 1 because HDF5 refuses a
    // string type of size 0.
    std::size_t width = 1;
    for (const std::string& v : values) width = std::max(width, v.size());
    H5Tset_size(type, width);
    // With null padding a value that fills the whole width needs no terminator. "good", "mua" and
    // "noise" get width 5 and 15 bytes, with one zero after "good", two after "mua" and none after
    // "noise".
    H5Tset_strpad(type, H5T_STR_NULLPAD);
    std::string packed(width * values.size(), '\0');
    for (std::size_t i = 0; i < values.size(); ++i)
      packed.replace(i * width, values[i].size(), values[i]);
    WriteDataset(state_->file, state_->create, path, type, type, packed.data(), values.size());
  }
  H5Tclose(type);
}

void Hdf5Writer::NeurodataType(const std::string& object, const std::string& type) {
  Attribute(object, "namespace", "core");
  Attribute(object, "neurodata_type", type);
}

void WriteNwbSession(const std::string& path, const std::vector<Unit>& units,
                     const std::vector<TrialColumnData>& trials, const NwbLayout& layout) {
  Hdf5Writer w(path);
  w.NeurodataType("/", "NWBFile");
  w.Attribute("/", "nwb_version", "2.7.0");
  w.Attribute("/", "object_id", "6f1d1a3e-0000-4000-8000-000000000001");
  // Parents stand before their children in this list, since Group does not create missing levels.
  for (const char* g : {"/acquisition", "/analysis", "/general", "/intervals", "/processing",
                        "/stimulus", "/stimulus/presentation", "/stimulus/templates"})
    w.Group(g);
  w.Strings("/identifier", {"quorvex-example-session"}, true);
  w.Strings("/session_description", {"Odour responses of sorted units (generated)"}, true);
  w.Strings("/session_start_time", {"2026-01-12T10:00:00+01:00"}, true);
  w.Strings("/timestamps_reference_time", {"2026-01-12T10:00:00+01:00"}, true);
  w.Strings("/file_create_date", {"2026-01-12T10:00:00+01:00"}, true);

  std::string table = "/units";
  if (layout.in_processing) {
    w.Group("/processing/ecephys");
    w.NeurodataType("/processing/ecephys", "ProcessingModule");
    w.Attribute("/processing/ecephys", "description", "spike sorting");
    table = "/processing/ecephys/sorted_units";
  }
  w.Group(table);
  w.NeurodataType(table, "Units");
  w.Attribute(table, "description", "units sorted offline");
  std::vector<double> times;
  std::vector<std::int64_t> index, ids;
  std::vector<std::string> labels;
  bool any_label = false;
  for (const Unit& u : units) {
    times.insert(times.end(), u.times.begin(), u.times.end());
    // Taken after the insert, so each entry is the end of that unit's times. Units with 3, 0 and 2
    // spikes give 3, 3, 5: a unit starts where the previous one ends, and an empty unit repeats
    // the number.
    index.push_back(static_cast<std::int64_t>(times.size()));
    ids.push_back(u.id);
    labels.push_back(u.label);
    any_label = any_label || !u.label.empty();
  }
  std::vector<std::string> columns = {"spike_times"};
  w.Doubles(table + "/spike_times", times);
  w.NeurodataType(table + "/spike_times", "VectorData");
  w.Attribute(table + "/spike_times", "description", "the spike times of each unit");
  w.Int64s(table + "/spike_times_index", index);
  w.NeurodataType(table + "/spike_times_index", "VectorIndex");
  w.Int64s(table + "/id", ids);
  w.NeurodataType(table + "/id", "ElementIdentifiers");
  // One non-empty label is enough to write the column; units without a label then get an empty
  // string, which keeps the rows aligned with the ids.
  if (any_label) {
    columns.push_back("quality");
    w.Strings(table + "/quality", labels, !layout.fixed_length_labels);
    w.NeurodataType(table + "/quality", "VectorData");
    w.Attribute(table + "/quality", "description", "curated label");
  }
  w.ListAttribute(table, "colnames", columns);

  if (!trials.empty()) {
    w.Group("/intervals/trials");
    w.NeurodataType("/intervals/trials", "TimeIntervals");
    w.Attribute("/intervals/trials", "description", "odour presentations");
    std::vector<std::string> names;
    std::size_t rows = 0;
    for (const TrialColumnData& c : trials) {
      const std::string p = "/intervals/trials/" + c.name;
      // A column counts as text only if it has texts and no numbers. One with neither becomes an
      // empty column of doubles.
      if (c.numbers.empty() && !c.texts.empty()) {
        w.Strings(p, c.texts, true);
        rows = c.texts.size();
      } else {
        w.Doubles(p, c.numbers);
        rows = c.numbers.size();
      }
      w.NeurodataType(p, "VectorData");
      w.Attribute(p, "description", c.name);
      names.push_back(c.name);
    }
    // rows holds the length of the last column, so all columns must be equally long for the ids, 0
    // to rows - 1, to fit them.
    std::vector<std::int64_t> trial_ids(rows);
    std::iota(trial_ids.begin(), trial_ids.end(), 0);
    w.Int64s("/intervals/trials/id", trial_ids);
    w.NeurodataType("/intervals/trials/id", "ElementIdentifiers");
    w.ListAttribute("/intervals/trials", "colnames", names);
  }
  w.Close();
}

void WriteNpyUInt64(const std::string& path, std::span<const std::uint64_t> values) {
  WriteNpy(path, "<u8", values.data(), values.size(), 8);
}
void WriteNpyInt32(const std::string& path, std::span<const std::int32_t> values) {
  WriteNpy(path, "<i4", values.data(), values.size(), 4);
}

// Merges the units' samples into one time-ordered list and splits it into two parallel arrays.
// Unit 101 at 30 and 90 with unit 102 at 60 gives times 30, 60, 90 and clusters 101, 102, 101. ids
// needs an entry for each element of samples, labels one for each id, and the ids must fit in 32
// bits.
void WritePhyFolder(const std::string& folder, double sample_rate,
                    const std::vector<std::int64_t>& ids, const std::vector<std::string>& labels,
                    const std::vector<std::vector<std::uint64_t>>& samples) {
  std::filesystem::create_directories(folder);
  struct Spike {
    std::uint64_t sample;
    std::int32_t cluster;
  };
  std::vector<Spike> spikes;
  for (std::size_t u = 0; u < samples.size(); ++u)
    for (std::uint64_t s : samples[u]) spikes.push_back({s, static_cast<std::int32_t>(ids[u])});
  // Being stable, the sort leaves spikes at the same sample in unit order, so the output is fully
  // determined by the input.
  std::stable_sort(spikes.begin(), spikes.end(),
                   [](const Spike& a, const Spike& b) { return a.sample < b.sample; });
  std::vector<std::uint64_t> times(spikes.size());
  std::vector<std::int32_t> clusters(spikes.size());
  for (std::size_t i = 0; i < spikes.size(); ++i) {
    times[i] = spikes[i].sample;
    clusters[i] = spikes[i].cluster;
  }
  const std::filesystem::path f(folder);
  WriteNpyUInt64((f / "spike_times.npy").string(), times);
  WriteNpyInt32((f / "spike_clusters.npy").string(), clusters);
  char rate[64];
  std::snprintf(rate, sizeof rate, "%.1f", sample_rate);
  WriteText((f / "params.py").string(),
            std::string("dat_path = 'recording.bin'\nn_channels_dat = 64\ndtype = 'int16'\n"
                        "offset = 0\nsample_rate = ") +
                rate + "\nhp_filtered = False\n");
  std::string group = "cluster_id\tgroup\n";
  // Goes over the ids rather than the spikes, so a cluster without spikes is listed too.
  for (std::size_t u = 0; u < ids.size(); ++u)
    group += std::to_string(ids[u]) + "\t" + labels[u] + "\n";
  WriteText((f / "cluster_group.tsv").string(), group);
}

}  // namespace qv::sessions
