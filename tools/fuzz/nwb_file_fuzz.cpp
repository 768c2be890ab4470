// tools/fuzz/nwb_file_fuzz.cpp - NWB files built from a recipe of bytes: wrong kinds and
// shapes of datasets, indexes out of range, NaN and falling times, odd trial columns.
#include <cmath>
#include <cstring>
#include <vector>

#include "fuzz_support.h"
#include "io/nwb_file.h"
#include "model/errors.h"
#include "session_writer.h"

namespace {

// Reads the recipe byte by byte; past its end every read gives 0.
class Recipe {
 public:
  Recipe(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  double Double() {
    // Small counts and times mostly, the bit patterns of NaN and
    // infinities sometimes.
    const std::uint8_t kind = Byte();
    // An exhausted recipe also lands here, and its zero bits give 0.0.
    if (kind % 16 == 0) {
      std::uint64_t bits = 0;
      // The first byte ends up highest: 7F F0 and six zero bytes make plus infinity.
      for (int i = 0; i < 8; ++i) bits = bits << 8 | Byte();
      double d;
      std::memcpy(&d, &bits, sizeof d);
      return d;
    }
    // Byte 0 gives -2.0, 16 gives 0.0 and 255 gives 29.875, so times can be negative, equal or
    // falling.
    return (static_cast<int>(Byte()) - 16) * 0.125;
  }
  // The signed cast turns 0xFF into -1, so indexes can be negative.
  std::int64_t Integer() { return static_cast<std::int64_t>(static_cast<std::int8_t>(Byte())); }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

}  // namespace

// Builds one file from the recipe, opens it through OpenNwbFile, then checks units, spike times
// and trials. A refusal at opening must name the file and give a reason.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qv;
  Recipe r(data, size);
  const std::uint8_t shape = r.Byte();
  const std::string path = fuzz::InputFile("fuzz.nwb", nullptr, 0);
  try {
    sessions::Hdf5Writer w(path);
    if (shape & 1) w.Attribute("/", "nwb_version", shape & 2 ? "2.7.0" : "1.0.5");
    const std::string table = shape & 4 ? "/processing/m/u" : "/units";
    // HDF5 does not make missing parent groups by default, so they come first.
    if (shape & 4) {
      w.Group("/processing");
      w.Group("/processing/m");
    }
    w.Group(table);
    w.NeurodataType(table, "Units");
    const std::size_t n_times = r.Byte() % 24, n_units = r.Byte() % 8;
    std::vector<double> times;
    for (std::size_t i = 0; i < n_times; ++i) times.push_back(r.Double());
    std::vector<std::int64_t> index;
    for (std::size_t i = 0; i < n_units; ++i) index.push_back(r.Integer());
    const std::uint8_t kinds = r.Byte();
    // The lowest set bit wins, and with none set there is no spike_times. The matrix has half as
    // many rows as times: 5 times are declared as 2 by 2.
    if (kinds & 1)
      w.Doubles(table + "/spike_times", times);
    else if (kinds & 2)
      w.Int64s(table + "/spike_times", index);
    else if (kinds & 4)
      w.DoubleMatrix(table + "/spike_times", times, times.size() / 2, 2);
    if (kinds & 8)
      w.Int64s(table + "/spike_times_index", index);
    else if (kinds & 16)
      w.Doubles(table + "/spike_times_index", times);
    if (kinds & 32) {
      // The length is drawn apart from n_units, so ids may be too few or too many for the units.
      std::vector<std::int64_t> ids(r.Byte() % 9);
      for (auto& id : ids) id = r.Integer();
      w.Int64s(table + "/id", ids);
    }
    if (kinds & 64) {
      std::vector<std::string> labels(r.Byte() % 9, "good");
      w.Strings(table + "/quality", labels, kinds & 128);
    }
    const std::uint8_t trials = r.Byte();
    if (trials & 1) {
      w.Group("/intervals");
      w.Group("/intervals/trials");
      // Separate lengths of 0 to 5 let the trial columns disagree on the number of rows.
      std::vector<double> start(r.Byte() % 6), other(r.Byte() % 6);
      for (double& v : start) v = r.Double();
      for (double& v : other) v = r.Double();
      if (trials & 2) w.Doubles("/intervals/trials/start_time", start);
      if (trials & 4) w.Doubles("/intervals/trials/stim", other);
      if (trials & 8)
        w.Strings("/intervals/trials/odor", std::vector<std::string>(other.size(), "a"), true);
      if (trials & 16)
        w.ListAttribute("/intervals/trials", "colnames", {"start_time", "stim", "odor", "x"});
    }
    // Closed before the reader opens the same path, so that it meets a finished file.
    w.Close();
  } catch (const std::exception&) {
    return 0;  // a recipe HDF5 itself refuses to write
  }
  std::unique_ptr<UnitSource> source;
  try {
    source = OpenNwbFile(path);
  } catch (const IoError& e) {
    fuzz::Require(e.file() == path && !e.reason().empty());
    return 0;
  }
  std::int64_t total = 0;
  for (std::size_t u = 0; u < source->units().size(); ++u) {
    const UnitInfo& info = source->units()[u];
    fuzz::Require(info.spike_count >= 0 && std::isfinite(info.rate));
    total += info.spike_count;
    try {
      const std::vector<double> t = source->SpikeTimes(u);
      fuzz::Require(static_cast<std::int64_t>(t.size()) == info.spike_count);
      for (std::size_t i = 0; i < t.size(); ++i)
        fuzz::Require(std::isfinite(t[i]) && (i == 0 || t[i - 1] <= t[i]));
    } catch (const IoError& e) {
      // A unit refused this late must have a reason that begins with its own name.
      fuzz::Require(e.reason().find(info.name) == 0);
    }
  }
  // At most 23 times are written, so a larger sum would mean spikes counted for more than one
  // unit.
  fuzz::Require(total <= 24);
  const TrialTable& trials = source->trials();
  // Whichever vector the column's kind uses must have one entry per row.
  for (const TrialColumn& c : trials.columns)
    fuzz::Require(c.numeric ? c.numbers.size() == trials.rows : c.texts.size() == trials.rows);
  return 0;
}
