// io/nwb_file.cpp - reads NWB units and trials through the HDF5 C library.
#include "io/nwb_file.h"

#include <hdf5.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "io/binary_io.h"
#include "model/errors.h"

namespace qv {
namespace {

// An HDF5 identifier closed with the function that belongs to its kind.
class Handle {
 public:
  Handle() = default;
  // HDF5 calls that return an identifier give a negative one on failure, so the result of an open
  // can be wrapped at once and tested with valid() afterwards; the destructor then closes nothing.
  Handle(hid_t id, herr_t (*close)(hid_t)) : id_(id), close_(close) {}
  // The source gives up its id, so that two handles never close the same identifier.
  Handle(Handle&& o) noexcept : id_(o.id_), close_(o.close_) { o.id_ = -1; }
  Handle& operator=(Handle&& o) noexcept {
    // The swap passes the identifier held so far to `o`, whose destructor closes it. It is
    // therefore released when `o` dies, not at the assignment itself.
    std::swap(id_, o.id_);
    std::swap(close_, o.close_);
    return *this;
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() {
    if (id_ >= 0 && close_) close_(id_);
  }
  hid_t get() const { return id_; }
  bool valid() const { return id_ >= 0; }

 private:
  hid_t id_ = -1;
  herr_t (*close_)(hid_t) = nullptr;
};

Handle Type(hid_t id) { return Handle(id, H5Tclose); }
Handle Space(hid_t id) { return Handle(id, H5Sclose); }

// Whether `name` (a path of plain names below `loc`) exists, link by link.
bool Exists(hid_t loc, const std::string& name) {
  std::size_t start = 0;
  while (true) {
    const std::size_t slash = name.find('/', start);
    // Each round tests a longer prefix of the path: "intervals/trials" is looked up as "intervals"
    // and then as "intervals/trials". H5Lexists reports an error rather than "no" when a middle
    // group is absent, which is why the whole path is not asked for in one call.
    const std::string part = name.substr(0, slash);
    if (H5Lexists(loc, part.c_str(), H5P_DEFAULT) <= 0) return false;
    if (slash == std::string::npos) return true;
    start = slash + 1;
  }
}

// The object at `name` when it is of kind `kind`, otherwise an invalid handle.
Handle OpenObject(hid_t loc, const std::string& name, H5I_type_t kind) {
  // Asking first keeps a missing name, which is normal for optional tables and columns, apart from
  // a failing open. A link can exist and still lead nowhere, so the open is checked as well.
  if (!Exists(loc, name)) return {};
  const hid_t id = H5Oopen(loc, name.c_str(), H5P_DEFAULT);
  if (id < 0) return {};
  // Wrapped before the kind is tested, so that an object of the wrong kind is closed on the early
  // return.
  Handle h(id, H5Oclose);
  if (H5Iget_type(id) != kind) return {};
  return h;
}

// Lists the links in ascending order of name, which fixes what "first" means in FindUnitsTable. A
// group that cannot be queried gives an empty list, and a link whose name cannot be read is left
// out.
std::vector<std::string> ChildNames(hid_t group) {
  std::vector<std::string> names;
  H5G_info_t info;
  if (H5Gget_info(group, &info) < 0) return names;
  for (hsize_t i = 0; i < info.nlinks; ++i) {
    // With no buffer the call returns the length of the name without its terminator.
    const ssize_t n =
        H5Lget_name_by_idx(group, ".", H5_INDEX_NAME, H5_ITER_INC, i, nullptr, 0, H5P_DEFAULT);
    if (n <= 0) continue;
    std::string name(static_cast<std::size_t>(n), '\0');
    // The size passed counts the terminator, which lands on the null that std::string keeps after
    // its last character.
    H5Lget_name_by_idx(group, ".", H5_INDEX_NAME, H5_ITER_INC, i, name.data(), name.size() + 1,
                       H5P_DEFAULT);
    names.push_back(std::move(name));
  }
  return names;
}

// The strings of an attribute or dataset of string type, fixed or variable
// length; nullopt when the type is not a string.
template <typename ReadFn>
std::optional<std::vector<std::string>> ReadStrings(hid_t file_type, hid_t space, ReadFn read) {
  if (H5Tget_class(file_type) != H5T_STRING) return std::nullopt;
  const hssize_t points = H5Sget_simple_extent_npoints(space);
  if (points < 0) return std::nullopt;
  const auto n = static_cast<std::size_t>(points);
  std::vector<std::string> out(n);
  Handle mem = Type(H5Tcopy(H5T_C_S1));
  // HDF5 does not convert between ASCII and UTF-8 strings, so the memory type has to carry the
  // character set of the file or the read fails.
  H5Tset_cset(mem.get(), H5Tget_cset(file_type));
  if (H5Tis_variable_str(file_type) > 0) {
    H5Tset_size(mem.get(), H5T_VARIABLE);
    std::vector<char*> pointers(n, nullptr);
    if (n > 0 && read(mem.get(), pointers.data()) < 0) return std::nullopt;
    // The library allocated each string during the read. They are copied here, before the reclaim
    // below frees them; a null pointer leaves an empty string.
    for (std::size_t i = 0; i < n; ++i)
      if (pointers[i]) out[i] = pointers[i];
    if (n > 0) {
#if H5_VERSION_GE(1, 12, 0)
      H5Treclaim(mem.get(), space, H5P_DEFAULT, pointers.data());
#else
      H5Dvlen_reclaim(mem.get(), space, H5P_DEFAULT, pointers.data());
#endif
    }
  } else {
    const std::size_t size = H5Tget_size(file_type);
    if (size == 0) return std::nullopt;
    H5Tset_size(mem.get(), size);
    // The default for a C string type keeps the last byte for a terminator, which would turn a
    // 4-byte "good" into "goo". Null padding lets all `size` bytes hold characters.
    H5Tset_strpad(mem.get(), H5T_STR_NULLPAD);
    std::vector<char> buffer(n * size);
    if (n > 0 && read(mem.get(), buffer.data()) < 0) return std::nullopt;
    for (std::size_t i = 0; i < n; ++i) {
      // The strings lie end to end without separators, string i at byte i * size. The text stops
      // at the first null or, if there is none, after `size` bytes; blanks that pad the end are
      // then dropped.
      std::string_view s(buffer.data() + i * size, size);
      s = s.substr(0, s.find('\0'));
      while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
      out[i] = std::string(s);
    }
  }
  return out;
}

std::optional<std::string> StringAttribute(hid_t object, const char* name) {
  if (H5Aexists(object, name) <= 0) return std::nullopt;
  Handle attribute(H5Aopen(object, name, H5P_DEFAULT), H5Aclose);
  if (!attribute.valid()) return std::nullopt;
  Handle type = Type(H5Aget_type(attribute.get()));
  Handle space = Space(H5Aget_space(attribute.get()));
  // ReadStrings is given the read as a function because attributes and datasets need different
  // HDF5 calls, while the decoding is the same for both.
  auto strings = ReadStrings(type.get(), space.get(), [&](hid_t mem, void* buffer) {
    return H5Aread(attribute.get(), mem, buffer);
  });
  // An attribute without elements counts as absent, and of several strings only the first is
  // returned.
  if (!strings || strings->empty()) return std::nullopt;
  return strings->front();
}

// Unlike StringAttribute this returns every element. A missing attribute, an unreadable one and
// one that is not text all give an empty list, which ReadTrials takes as the sign to look at the
// group's children instead.
std::vector<std::string> StringListAttribute(hid_t object, const char* name) {
  if (H5Aexists(object, name) <= 0) return {};
  Handle attribute(H5Aopen(object, name, H5P_DEFAULT), H5Aclose);
  if (!attribute.valid()) return {};
  Handle type = Type(H5Aget_type(attribute.get()));
  Handle space = Space(H5Aget_space(attribute.get()));
  auto strings = ReadStrings(type.get(), space.get(), [&](hid_t mem, void* buffer) {
    return H5Aread(attribute.get(), mem, buffer);
  });
  return strings ? *strings : std::vector<std::string>{};
}

// A one-dimensional dataset of a table, with the facts its readers check.
struct Column {
  Handle dataset;
  H5T_class_t type_class = H5T_NO_CLASS;
  int rank = 0;
  hsize_t length = 0;
  bool valid() const { return dataset.valid(); }
};

Column OpenColumn(hid_t table, const std::string& name) {
  Column c;
  c.dataset = OpenObject(table, name, H5I_DATASET);
  if (!c.valid()) return c;
  Handle type = Type(H5Dget_type(c.dataset.get()));
  c.type_class = H5Tget_class(type.get());
  Handle space = Space(H5Dget_space(c.dataset.get()));
  c.rank = H5Sget_simple_extent_ndims(space.get());
  // The call writes one extent for each dimension and there is room for one, so other ranks are
  // not asked. Their length stays 0, which means that callers have to look at rank before they
  // trust length.
  if (c.rank == 1) H5Sget_simple_extent_dims(space.get(), &c.length, nullptr);
  return c;
}

template <typename T>
bool ReadAll(const Column& c, hid_t mem_type, std::vector<T>& out) {
  out.resize(static_cast<std::size_t>(c.length));
  // An empty vector may have no storage to hand to the read, so an empty column succeeds without
  // one.
  if (c.length == 0) return true;
  return H5Dread(c.dataset.get(), mem_type, H5S_ALL, H5S_ALL, H5P_DEFAULT, out.data()) >= 0;
}

std::optional<std::vector<std::string>> ReadStringColumn(const Column& c) {
  Handle type = Type(H5Dget_type(c.dataset.get()));
  Handle space = Space(H5Dget_space(c.dataset.get()));
  return ReadStrings(type.get(), space.get(), [&](hid_t mem, void* buffer) {
    return H5Dread(c.dataset.get(), mem, H5S_ALL, H5S_ALL, H5P_DEFAULT, buffer);
  });
}

// The kinds of values a reader may take from a dataset.
bool IsNumber(H5T_class_t k) { return k == H5T_INTEGER || k == H5T_FLOAT; }

class NwbFile : public UnitSource {
 public:
  explicit NwbFile(const std::string& path) : UnitSource(path, "NWB file") {
    // Errors are reported by what the calls return; the library's own
    // printing would only repeat them on stderr.
    H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
    FileReader probe(path);  // the system's message for a file that cannot be opened
    if (H5Fis_hdf5(path.c_str()) <= 0) Fail("not an HDF5 file, so not an NWB file");
    file_ = Handle(H5Fopen(path.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT), H5Fclose);
    if (!file_.valid()) Fail("the HDF5 file cannot be opened");
    // The order matters from here on: the NWB check comes before any table is looked for, and the
    // trials must be loaded before their latest time can be taken.
    CheckNwb();
    ReadUnits();
    ReadTrials();
    // The latest finite start or stop of a trial, or 0 when there are no trials. An infinite value
    // would otherwise become the end.
    double end = 0.0;
    for (const char* column : {"start_time", "stop_time"})
      if (const TrialColumn* c = trials_.Find(column))
        for (double v : c->numbers)
          if (std::isfinite(v)) end = std::max(end, v);
    FinishRates(end);
  }

  std::vector<double> SpikeTimes(std::size_t index) const override {
    if (index >= units_.size()) return {};
    // With offsets_ {0, 3, 3, 5}, index 2 gives first = 3 and count = 2, while index 1 gives count
    // 0 and needs no read.
    const hsize_t first = offsets_[index];
    const hsize_t count = offsets_[index + 1] - first;
    std::vector<double> times(static_cast<std::size_t>(count));
    if (count > 0) {
      // The dataset is opened anew for each request. If that fails, the calls that follow get
      // invalid identifiers and fail too, so the one test below covers them all.
      Handle dataset = OpenObject(units_group_.get(), "spike_times", H5I_DATASET);
      Handle space = Space(H5Dget_space(dataset.get()));
      Handle memory = Space(H5Screate_simple(1, &count, nullptr));
      if (!dataset.valid() ||
          H5Sselect_hyperslab(space.get(), H5S_SELECT_SET, &first, nullptr, &count, nullptr) < 0 ||
          H5Dread(dataset.get(), H5T_NATIVE_DOUBLE, memory.get(), space.get(), H5P_DEFAULT,
                  times.data()) < 0)
        Fail(units_[index].name + ": its spike times cannot be read");
    }
    // This is the first look at all the values of the unit; opening the file read only its two end
    // points.
    CheckUnitTimes(path_, units_[index].name, times);
    return times;
  }

 private:
  [[noreturn]] void Fail(const std::string& what) const { throw IoError(path_, what); }

  void CheckNwb() {
    const hid_t root = file_.get();
    const std::optional<std::string> version = StringAttribute(root, "nwb_version");
    const std::optional<std::string> type = StringAttribute(root, "neurodata_type");
    if (version && !version->empty() && (*version)[0] != '2')
      Fail("an NWB " + *version + " file; only NWB 2 files can be read");
    // A file without a version is still accepted when its root is typed NWBFile. A missing type
    // compares unequal to the text, so a file with neither attribute is refused.
    if (!version && type != "NWBFile")
      Fail("an HDF5 file, but not an NWB file (its root names no nwb_version)");
  }

  // /units, or the first table of type Units in a processing module.
  void FindUnitsTable() {
    // Sets units_group_ and table_name_ together; the column readers use the first and the error
    // messages the second, so this has to run before any of them.
    units_group_ = OpenObject(file_.get(), "units", H5I_GROUP);
    if (units_group_.valid()) {
      table_name_ = "/units";
      return;
    }
    Handle processing = OpenObject(file_.get(), "processing", H5I_GROUP);
    if (processing.valid()) {
      for (const std::string& module : ChildNames(processing.get())) {
        Handle m = OpenObject(processing.get(), module, H5I_GROUP);
        if (!m.valid()) continue;
        for (const std::string& child : ChildNames(m.get())) {
          Handle g = OpenObject(m.get(), child, H5I_GROUP);
          if (g.valid() && StringAttribute(g.get(), "neurodata_type") == "Units") {
            units_group_ = std::move(g);
            table_name_ = "/processing/" + module + "/" + child;
            return;
          }
        }
      }
    }
    Fail("holds no Units table (neither /units nor one under /processing)");
  }

  Column RequireColumn(const std::string& name, bool numeric_kind_float) {
    // The checks go from existence to rank to kind, so that the message names the first thing
    // wrong. The flag chooses between floating-point numbers (true) and whole numbers (false).
    Column c = OpenColumn(units_group_.get(), name);
    const std::string where = table_name_ + "/" + name;
    if (!c.valid()) Fail("the Units table has no " + name + " dataset");
    if (c.rank != 1) Fail(where + " is not a one-dimensional dataset");
    if (numeric_kind_float ? c.type_class != H5T_FLOAT : c.type_class != H5T_INTEGER)
      Fail(where + (numeric_kind_float ? " does not hold floating-point numbers"
                                       : " does not hold whole numbers"));
    return c;
  }

  void ReadUnits() {
    FindUnitsTable();
    const Column index = RequireColumn("spike_times_index", false);
    const Column times = RequireColumn("spike_times", true);
    std::vector<std::int64_t> ends;
    if (!ReadAll(index, H5T_NATIVE_INT64, ends))
      Fail(table_name_ + "/spike_times_index cannot be read");
    if (ends.empty()) Fail("the Units table holds no units");
    // The column stores only where each unit ends. A leading 0 makes unit u the range from
    // offsets_[u] to offsets_[u + 1]: ends {3, 3, 5} become {0, 3, 3, 5}, with 3, 0 and 2 spikes.
    offsets_.assign(1, 0);
    for (std::size_t u = 0; u < ends.size(); ++u) {
      // Equal ends are allowed and mean a unit without spikes. Because the first comparison is
      // with 0, a negative end is refused here too, before the cast to an unsigned type below.
      if (ends[u] < static_cast<std::int64_t>(offsets_.back()))
        Fail(table_name_ + "/spike_times_index decreases at unit " + std::to_string(u + 1));
      if (static_cast<hsize_t>(ends[u]) > times.length)
        Fail(table_name_ + "/spike_times_index runs past spike_times: unit " +
             std::to_string(u + 1) + " ends at " + std::to_string(ends[u]) +
             ", but spike_times holds " + std::to_string(times.length) + " values");
      offsets_.push_back(static_cast<hsize_t>(ends[u]));
    }
    const std::size_t n = ends.size();
    std::vector<std::int64_t> ids(n);
    const Column id = OpenColumn(units_group_.get(), "id");
    if (id.valid()) {
      if (id.rank != 1 || id.type_class != H5T_INTEGER)
        Fail(table_name_ + "/id does not hold whole numbers");
      if (id.length != n)
        Fail(table_name_ + "/id holds " + std::to_string(id.length) + " ids for " +
             std::to_string(n) + " units");
      if (!ReadAll(id, H5T_NATIVE_INT64, ids)) Fail(table_name_ + "/id cannot be read");
    } else {
      // Without an id column the units are numbered from 0 by their row.
      for (std::size_t u = 0; u < n; ++u) ids[u] = static_cast<std::int64_t>(u);
    }
    // n is at least 1 here, so an empty result can only mean that no label column was usable.
    const std::vector<std::string> labels = Labels(n);
    units_.resize(n);
    for (std::size_t u = 0; u < n; ++u) {
      UnitInfo& info = units_[u];
      info.id = std::to_string(ids[u]);
      info.name = UnitNameOfId(info.id);
      info.label = labels.empty() ? std::string() : labels[u];
      info.spike_count = static_cast<std::int64_t>(offsets_[u + 1] - offsets_[u]);
    }
    // Has to come last, as it relies on both offsets_ and units_ being filled.
    ReadFirstAndLast(times);
  }

  // The first string column of a known label name with one entry a unit.
  std::vector<std::string> Labels(std::size_t n) const {
    for (const char* name : {"quality", "KSLabel", "label", "group"}) {
      if (Exists(units_group_.get(), std::string(name) + "_index")) continue;  // ragged
      const Column c = OpenColumn(units_group_.get(), name);
      if (!c.valid() || c.rank != 1 || c.length != n || c.type_class != H5T_STRING) continue;
      // A column that cannot be read does not end the search; the next name is tried.
      if (auto strings = ReadStringColumn(c)) return *strings;
    }
    return {};
  }

  // Two points of spike_times a unit, in one read.
  void ReadFirstAndLast(const Column& times) {
    std::vector<hsize_t> points;
    for (std::size_t u = 0; u < units_.size(); ++u) {
      // A unit without spikes adds no points, and the loop that hands out the values must skip the
      // same units or the pairs would shift. Offsets {0, 3, 3, 5} give the points 0, 2, 3, 4; a
      // unit with one spike adds the same point twice.
      if (offsets_[u + 1] == offsets_[u]) continue;
      points.push_back(offsets_[u]);
      points.push_back(offsets_[u + 1] - 1);
    }
    if (points.empty()) return;
    std::vector<double> values(points.size());
    const hsize_t count = points.size();
    Handle space = Space(H5Dget_space(times.dataset.get()));
    Handle memory = Space(H5Screate_simple(1, &count, nullptr));
    // The values arrive in the order of the points, not sorted by position, so each pair stays
    // first then last.
    if (H5Sselect_elements(space.get(), H5S_SELECT_SET, points.size(), points.data()) < 0 ||
        H5Dread(times.dataset.get(), H5T_NATIVE_DOUBLE, memory.get(), space.get(), H5P_DEFAULT,
                values.data()) < 0)
      Fail(table_name_ + "/spike_times cannot be read");
    std::size_t k = 0;
    for (std::size_t u = 0; u < units_.size(); ++u) {
      if (offsets_[u + 1] == offsets_[u]) continue;
      // A unit whose times are broken is refused when it is chosen, not
      // here: the other units of the file stay usable.
      const double first = values[k++], last = values[k++];
      if (std::isfinite(first)) units_[u].first_spike = first;
      if (std::isfinite(last)) units_[u].last_spike = last;
    }
  }

  void ReadTrials() {
    Handle group = OpenObject(file_.get(), "intervals/trials", H5I_GROUP);
    // Trials are optional: without the group, or without a usable start_time below, the source
    // simply has none.
    if (!group.valid()) return;
    std::vector<std::string> names = StringListAttribute(group.get(), "colnames");
    if (names.empty()) {
      for (const std::string& child : ChildNames(group.get()))
        if (child != "id" && child != "start_time" && child != "stop_time") names.push_back(child);
      // The two were skipped in the loop so that they can lead the list, whatever the order of the
      // names.
      names.insert(names.begin(), {"start_time", "stop_time"});
    }
    const Column start = OpenColumn(group.get(), "start_time");
    if (!start.valid() || start.rank != 1 || !IsNumber(start.type_class)) return;
    // start_time sets the number of trials, and columns of another length are dropped below.
    trials_.rows = static_cast<std::size_t>(start.length);
    for (const std::string& name : names) {
      // A ragged column comes as a pair, such as "tags" and "tags_index"; the first test drops the
      // index and the second the values it points into.
      if (name.ends_with("_index") || Exists(group.get(), name + "_index")) continue;
      const Column c = OpenColumn(group.get(), name);
      if (!c.valid() || c.rank != 1 || c.length != start.length) continue;
      TrialColumn column;
      column.name = name;
      if (IsNumber(c.type_class)) {
        column.numeric = true;
        if (!ReadAll(c, H5T_NATIVE_DOUBLE, column.numbers)) continue;
      } else if (c.type_class == H5T_STRING) {
        auto strings = ReadStringColumn(c);
        if (!strings) continue;
        column.texts = std::move(*strings);
      } else {
        continue;
      }
      trials_.columns.push_back(std::move(column));
    }
  }

  // Members are destroyed in reverse order, so the group declared next is closed before the file.
  Handle file_;
  Handle units_group_;
  std::string table_name_;
  std::vector<hsize_t> offsets_;  // unit u owns spike_times[offsets_[u] .. offsets_[u + 1])
};

}  // namespace

std::unique_ptr<UnitSource> OpenNwbFile(const std::string& path) {
  return std::make_unique<NwbFile>(path);
}

}  // namespace qv
