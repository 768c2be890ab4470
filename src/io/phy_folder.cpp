// io/phy_folder.cpp - reads the arrays, parameters and cluster labels of a Phy folder.
#include "io/phy_folder.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>
#include <system_error>
#include <vector>

#include "io/binary_io.h"
#include "io/npy_file.h"
#include "io/stored_units.h"
#include "io/text_scan.h"
#include "model/errors.h"

namespace qv {
namespace {

constexpr std::size_t kChunk = 1 << 16;  // elements decoded at a time
// A cluster table of this many numbers is addressed directly by cluster id.
constexpr std::int64_t kDirectIdRange = std::int64_t{1} << 22;

std::string Join(const std::string& folder, const char* name) {
  return (std::filesystem::path(folder) / name).string();
}

bool Exists(const std::string& path) {
  // With an error code the test returns false for a path that cannot be examined instead of
  // throwing.
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

// A .npy file read from disk: its header and its element bytes.
struct NpyArray {
  std::string path;
  NpyHeader header;
  FileBytes bytes;
  // Points into `bytes`, so it is valid only as long as the array lives.
  const unsigned char* data() const { return bytes.data.get() + header.data_offset; }
};

NpyArray ReadNpy(const std::string& path) {
  NpyArray a{path, {}, ReadFileBytes(path)};
  a.header = ParseNpyHeader(path, a.bytes.bytes());
  // Dividing the bytes that are there, rather than multiplying the count, cannot overflow however
  // large a shape the header claims. With 1000 bytes, data from byte 128 and 4-byte items there is
  // room for 218 values; bytes beyond the count are tolerated.
  const std::uint64_t room = (a.bytes.size - a.header.data_offset) / a.header.item_size();
  if (room < a.header.count)
    throw IoError(path, "the array holds " + std::to_string(room) + " values, but its shape says " +
                            std::to_string(a.header.count));
  return a;
}

// A .npy file read element by element from disk, for the one pass over the
// spike times: the file is never held whole in memory.
class NpyStream {
 public:
  explicit NpyStream(const std::string& path) : path_(path), reader_(path) {
    // Twelve bytes are enough to find the length of the header in either layout. A shorter file
    // leaves `head` at what was really read, and the size tests below keep the indexing inside it.
    std::vector<unsigned char> head(12);
    head.resize(reader_.Read(head.data(), head.size()));
    std::size_t length = 0;
    if (head.size() >= 10 && head[6] == 1) {
      // Version 1 has a two-byte length, low byte first, after 8 bytes of preamble. Bytes 118 and
      // 0 give 10 + 118 = 128, so 116 more bytes are read below. Other versions have a four-byte
      // length and thus start at 12.
      length = 10 + (static_cast<std::size_t>(head[8]) | static_cast<std::size_t>(head[9]) << 8);
    } else if (head.size() >= 12) {
      length = 12 + LoadLe32(head.data() + 8);
    }
    // The preamble alone when the version or the size is wrong: the parser
    // then says what is wrong with it.
    if (length > head.size() && length <= (1u << 17)) {
      const std::size_t have = head.size();
      head.resize(length);
      head.resize(have + reader_.Read(head.data() + have, length - have));
    }
    header_ = ParseNpyHeader(path, head);
    // The reader now stands just behind `head`. Next() reads on from there without seeking, so the
    // first element has to begin exactly at this point.
    if (header_.data_offset != head.size()) throw IoError(path, "the .npy header is cut short");
    const std::uint64_t room = (reader_.size() - header_.data_offset) / header_.item_size();
    if (room < header_.count)
      throw IoError(path, "the array holds " + std::to_string(room) +
                              " values, but its shape says " + std::to_string(header_.count));
  }
  const NpyHeader& header() const { return header_; }
  // The next out.size() elements as doubles.
  void Next(std::span<double> out) {
    // Moves forward only, so the caller has to keep the total within header().count. The byte
    // buffer is kept between calls to avoid a new allocation for each chunk.
    bytes_.resize(out.size() * header_.item_size());
    if (reader_.Read(bytes_.data(), bytes_.size()) != bytes_.size())
      throw IoError(path_, "the file ended before its last value");
    DecodeNpyDoubles(header_, bytes_.data(), out);
  }

 private:
  std::string path_;
  FileReader reader_;
  NpyHeader header_;
  std::vector<unsigned char> bytes_;
};

// Turns cluster numbers into unit indexes 0 .. units - 1 by ascending number.
class ClusterIndex {
 public:
  // Decodes the clusters chunk by chunk, first for the range of ids and then to collect the
  // distinct ones. Clusters 7, 3, 7, 10 give lo = 3 and hi = 10, a table of 8 entries with 0, 4
  // and 7 in use, and ids_ {3, 7, 10}; id 7 is then unit 1.
  explicit ClusterIndex(const NpyArray& clusters) : clusters_(clusters) {
    std::int64_t lo = std::numeric_limits<std::int64_t>::max();
    std::int64_t hi = std::numeric_limits<std::int64_t>::min();
    ForEachChunk([&](std::span<const std::int64_t> ids) {
      for (std::int64_t id : ids) {
        lo = std::min(lo, id);
        hi = std::max(hi, id);
      }
    });
    // Without spikes lo and hi still hold their starting extremes, whose difference would
    // overflow.
    if (clusters.header.count == 0) return;
    if (hi - lo < kDirectIdRange && hi - lo >= 0) {
      base_ = lo;
      table_.assign(static_cast<std::size_t>(hi - lo + 1), -1);
      ForEachChunk([&](std::span<const std::int64_t> ids) {
        // 0 only marks the id as used; the walk below replaces it with the unit index.
        for (std::int64_t id : ids) table_[static_cast<std::size_t>(id - base_)] = 0;
      });
      // Walking the table by position visits the ids in ascending order, so ids_ comes out sorted
      // without a sort.
      for (std::size_t i = 0; i < table_.size(); ++i) {
        if (table_[i] < 0) continue;
        table_[i] = static_cast<std::int32_t>(ids_.size());
        ids_.push_back(base_ + static_cast<std::int64_t>(i));
      }
    } else {
      // For widely spread ids. Removing duplicates after every chunk keeps the list at the
      // distinct ids plus at most one chunk. It must end sorted, because UnitOfEachSpike searches
      // it by halving.
      ForEachChunk([&](std::span<const std::int64_t> ids) {
        ids_.insert(ids_.end(), ids.begin(), ids.end());
        std::sort(ids_.begin(), ids_.end());
        ids_.erase(std::unique(ids_.begin(), ids_.end()), ids_.end());
      });
    }
  }

  const std::vector<std::int64_t>& ids() const { return ids_; }

  // The unit index of every spike, in file order.
  std::vector<std::uint32_t> UnitOfEachSpike() const {
    std::vector<std::uint32_t> units;
    units.reserve(static_cast<std::size_t>(clusters_.header.count));
    ForEachChunk([&](std::span<const std::int64_t> ids) {
      for (std::int64_t id : ids) {
        // An empty table means that the constructor took the sorted list. Both lookups are sure to
        // find the id, because the constructor has gone through the same array.
        if (!table_.empty()) {
          units.push_back(static_cast<std::uint32_t>(table_[static_cast<std::size_t>(id - base_)]));
        } else {
          units.push_back(static_cast<std::uint32_t>(
              std::lower_bound(ids_.begin(), ids_.end(), id) - ids_.begin()));
        }
      }
    });
    return units;
  }

 private:
  template <typename F>
  void ForEachChunk(F&& f) const {
    std::vector<std::int64_t> chunk(kChunk);
    const std::uint64_t n = clusters_.header.count;
    const std::size_t size = clusters_.header.item_size();
    for (std::uint64_t i = 0; i < n; i += kChunk) {
      // The last chunk is shorter: 70000 clusters are decoded as 65536 and then 4464. The buffer
      // is reused, so `f` must not keep the span it is given.
      const auto m = static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, n - i));
      DecodeNpyIntegers(clusters_.path, clusters_.header, clusters_.data() + i * size,
                        std::span<std::int64_t>(chunk.data(), m));
      f(std::span<const std::int64_t>(chunk.data(), m));
    }
  }

  // A reference, not a copy: the array has to outlive this object.
  const NpyArray& clusters_;
  std::int64_t base_ = 0;
  std::vector<std::int32_t> table_;  // cluster id - base_ -> unit index, -1 where unused
  std::vector<std::int64_t> ids_;
};

// Empty cells are kept so that positions match the header: "3", tab, tab, "good" gives three cells
// with an empty one in the middle. The cells are views into `line` and last no longer than its
// text.
std::vector<std::string_view> SplitTabs(std::string_view line) {
  std::vector<std::string_view> cells;
  std::size_t start = 0;
  while (true) {
    const std::size_t tab = line.find('\t', start);
    cells.push_back(TrimBlanks(line.substr(start, tab - start)));
    if (tab == std::string_view::npos) break;
    start = tab + 1;
  }
  return cells;
}

int FindCell(const std::vector<std::string_view>& cells, std::string_view name) {
  for (std::size_t i = 0; i < cells.size(); ++i)
    if (cells[i] == name) return static_cast<int>(i);
  return -1;
}

class OpenedPhyFolder : public StoredUnitSource {
 public:
  explicit OpenedPhyFolder(const std::string& folder) : StoredUnitSource(folder, "Phy folder") {
    const double rate = SampleRate(folder);
    // Reads only the header for now; the times themselves are consumed once, in GroupTimes.
    NpyStream times(Join(folder, "spike_times.npy"));
    std::string cluster_path = Join(folder, "spike_clusters.npy");
    if (!Exists(cluster_path)) cluster_path = Join(folder, "spike_templates.npy");
    if (!Exists(cluster_path))
      throw IoError(folder, "the folder holds neither spike_clusters.npy nor spike_templates.npy");
    std::vector<std::uint32_t> unit_of_spike;
    std::vector<std::int64_t> ids;
    {
      // The block frees the cluster file before the grouped times are allocated. What is needed
      // later, the ids and the unit of each spike, is copied out first.
      const NpyArray clusters = ReadNpy(cluster_path);
      // The two files are matched by position, spike i in one being spike i in the other, so
      // unequal counts cannot be paired.
      if (clusters.header.count != times.header().count)
        throw IoError(folder, "spike_times.npy holds " + std::to_string(times.header().count) +
                                  " spikes, but " + FileNameOf(cluster_path) + " holds " +
                                  std::to_string(clusters.header.count));
      const ClusterIndex index(clusters);
      ids = index.ids();
      unit_of_spike = index.UnitOfEachSpike();
    }
    const std::map<std::int64_t, std::string> labels = Labels(folder);
    // Units are added in the order of `ids`, which is the order the indexes in unit_of_spike refer
    // to; sorting or skipping any here would assign spikes to the wrong unit.
    for (std::int64_t id : ids) {
      UnitInfo u;
      u.id = std::to_string(id);
      u.name = UnitNameOfId(u.id);
      if (auto it = labels.find(id); it != labels.end()) u.label = it->second;
      units_.push_back(std::move(u));
    }
    GroupTimes(times, rate, unit_of_spike);
  }

 private:
  static std::string FileNameOf(const std::string& path) {
    return std::filesystem::path(path).filename().string();
  }

  static double SampleRate(const std::string& folder) {
    const std::string path = Join(folder, "params.py");
    const FileBytes bytes = ReadFileBytes(path);
    const auto params = ParsePhyParams(
        std::string_view(reinterpret_cast<const char*>(bytes.data.get()), bytes.size));
    const auto it = params.find("sample_rate");
    double rate = 0.0;
    if (it == params.end()) throw IoError(path, "no sample_rate is given");
    // Written as !(rate > 0.0) so that NaN is refused along with zero and negative rates. Every
    // spike time is divided by this value.
    if (!ParseDecimal(it->second, rate) || !(rate > 0.0) || !std::isfinite(rate))
      throw IoError(path, "sample_rate = " + it->second + " is not a positive number");
    return rate;
  }

  static std::map<std::int64_t, std::string> Labels(const std::string& folder) {
    std::map<std::int64_t, std::string> labels;
    // From the automatic labels to the curated ones: later files win.
    for (const char* name : {"cluster_KSLabel.tsv", "cluster_info.tsv", "cluster_group.tsv"}) {
      const std::optional<FileBytes> bytes = ReadFileBytesIfPresent(Join(folder, name));
      if (!bytes) continue;
      for (auto& [id, label] : ParseClusterLabels(
               std::string_view(reinterpret_cast<const char*>(bytes->data.get()), bytes->size)))
        labels[id] = std::move(label);
    }
    return labels;
  }

  // Sorts the spikes by unit in one pass, counting first. With unit_of {1, 0, 1} the counts give
  // offsets {0, 1, 3}, and the three spikes go to slots 1, 0 and 2. Needs units_ to be filled, and
  // every value of unit_of to be below its size.
  void GroupTimes(NpyStream& times, double rate, const std::vector<std::uint32_t>& unit_of) {
    std::vector<std::int64_t> offsets(units_.size() + 1, 0);
    // Counts are stored one place to the right, so that the running sum turns them into the start
    // of each unit, with the total at the end.
    for (std::uint32_t u : unit_of) ++offsets[u + 1];
    for (std::size_t k = 1; k < offsets.size(); ++k) offsets[k] += offsets[k - 1];
    // The next free slot of each unit; `offsets` itself has to stay unchanged for the order check
    // and for Adopt.
    std::vector<std::int64_t> next(offsets.begin(), offsets.end() - 1);
    std::vector<double> grouped(unit_of.size());
    std::vector<double> chunk(kChunk);
    const std::uint64_t n = times.header().count;
    for (std::uint64_t i = 0; i < n; i += kChunk) {
      const auto m = static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, n - i));
      times.Next(std::span<double>(chunk.data(), m));
      for (std::size_t j = 0; j < m; ++j) {
        const std::uint32_t u = unit_of[i + j];
        // From samples to seconds: sample 45000 at a rate of 30000 is 1.5.
        const double t = chunk[j] / rate;
        const std::int64_t at = next[u]++;
        // Spikes of a unit keep their file order, so its previous spike is in the slot before.
        // Only spikes of the same unit are compared, and equal times pass. The first spike of a
        // unit has no predecessor; its slot before belongs to another unit.
        if (!std::isfinite(t) || (at > offsets[u] && t < grouped[static_cast<std::size_t>(at - 1)]))
          RefuseUnit(u, grouped, offsets[u], at, t);
        grouped[static_cast<std::size_t>(at)] = t;
      }
    }
    Adopt(std::move(grouped), std::move(offsets));
  }

  // Names the unit and the spike that breaks the order, as CheckUnitTimes does.
  [[noreturn]] void RefuseUnit(std::uint32_t u, const std::vector<double>& grouped,
                               std::int64_t first, std::int64_t at, double t) const {
    // Rebuilds the times of the unit up to the refused one. `t` is added by hand because it has
    // not been stored in `grouped` yet.
    std::vector<double> seen(grouped.begin() + first, grouped.begin() + at);
    seen.push_back(t);
    CheckUnitTimes(path_ + "/spike_times.npy", units_[u].name, seen);
    // Keeps the promise of [[noreturn]] should the check above come back without throwing.
    throw IoError(path_, units_[u].name + ": spike times cannot be read");
  }
};

}  // namespace

std::map<std::string, std::string> ParsePhyParams(std::string_view text) {
  std::map<std::string, std::string> params;
  LineCursor lines(text);
  std::string_view line;
  while (lines.Next(line)) {
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    std::string_view key = line.substr(0, eq);
    while (!key.empty() && (key.front() == ' ' || key.front() == '\t')) key.remove_prefix(1);
    while (!key.empty() && (key.back() == ' ' || key.back() == '\t')) key.remove_suffix(1);
    // Restricting the key to a plain name also drops lines such as "x += 1", whose text before the
    // sign is "x +".
    const bool identifier = !key.empty() && std::all_of(key.begin(), key.end(), [](char c) {
      return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    }) && !(key.front() >= '0' && key.front() <= '9');
    // "==" and indented lines belong to expressions and blocks, not assignments.
    if (!identifier || line.front() == ' ' || line.front() == '\t' ||
        (eq + 1 < line.size() && line[eq + 1] == '='))
      continue;
    std::string_view value = line.substr(eq + 1);
    // A comment ends the value unless it sits inside quotes.
    char quote = 0;
    // Tracks the open quote, which only the same character closes. For 'a#b.dat' # raw the first #
    // is inside the quotes and stays, the second cuts the value, and the blank before it is
    // trimmed below.
    for (std::size_t i = 0; i < value.size(); ++i) {
      const char c = value[i];
      if (quote) {
        if (c == quote) quote = 0;
      } else if (c == '\'' || c == '"') {
        quote = c;
      } else if (c == '#') {
        value = value.substr(0, i);
        break;
      }
    }
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
      value.remove_prefix(1);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
    // A key assigned more than once keeps its last value, as it would when Python runs the lines.
    params[std::string(key)] = std::string(value);
  }
  return params;
}

std::map<std::int64_t, std::string> ParseClusterLabels(std::string_view text) {
  std::map<std::int64_t, std::string> labels;
  LineCursor lines(text);
  std::string_view line;
  if (!lines.Next(line)) return labels;
  const std::vector<std::string_view> header = SplitTabs(line);
  int id_column = FindCell(header, "cluster_id");
  if (id_column < 0) id_column = FindCell(header, "id");
  const int group_column = FindCell(header, "group");
  const int ks_column = FindCell(header, "KSLabel");
  // A table without the needed columns yields no labels rather than an error, so Labels goes on
  // with the other files.
  if (id_column < 0 || (group_column < 0 && ks_column < 0)) return labels;
  while (lines.Next(line)) {
    const std::vector<std::string_view> cells = SplitTabs(line);
    // A row may have fewer cells than the header, and a column may be absent (-1); both read as an
    // empty cell.
    auto cell = [&](int column) {
      return column >= 0 && static_cast<std::size_t>(column) < cells.size()
                 ? cells[static_cast<std::size_t>(column)]
                 : std::string_view();
    };
    std::int64_t id = 0;
    if (!ParseWhole(cell(id_column), id)) continue;
    std::string_view label = cell(group_column);
    // Chosen row by row: with the columns cluster_id, group and KSLabel, a row of 4, an empty cell
    // and "good" is labelled "good".
    if (label.empty()) label = cell(ks_column);
    // A row without any label adds no entry, so it cannot blank out a label that Labels took from
    // an earlier file.
    if (!label.empty()) labels[id] = std::string(label);
  }
  return labels;
}

std::unique_ptr<UnitSource> OpenPhyFolder(const std::string& folder) {
  // The folder names the session without a trailing separator, so that the
  // file saved from it lands beside the folder and not inside it.
  std::string name = folder;
  while (name.size() > 1 && (name.back() == '/' || name.back() == '\\')) name.pop_back();
  // "data/" has become "data" here, while "/" keeps its one character and stays the root. An empty
  // name stands for the current folder.
  return std::make_unique<OpenedPhyFolder>(name.empty() ? std::string(".") : name);
}

}  // namespace qv
