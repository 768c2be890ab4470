// tests/io/unit_sources_test.cpp - NWB files and Phy folders read back, and the faults they refuse.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "io/nwb_file.h"
#include "io/phy_folder.h"
#include "io/unit_source.h"
#include "model/errors.h"
#include "session_writer.h"
#include "support/temp_folder.h"

namespace qv {
namespace {

using sessions::Hdf5Writer;
using sessions::Unit;

// Writes small NWB files and Phy folders into a temporary folder, opens them through
// OpenUnitSource and compares the units, spike times, labels and trials with what was written.
// ThreeUnits supplies both the data and the expectation for the NWB layouts. For refusals, Message
// turns an IoError into its text, which must contain the expected reason. Faulty NWB files are
// built from parts by NwbWith, while the Phy cases start from a good folder and break one thing in
// it.
std::vector<Unit> ThreeUnits() {
  // The values 2.0 / 3.0 + 1.0 and 0.30000000000000004 need the full precision of a double, so the
  // exact comparisons would catch a detour through float or rounded text. Unit 9 has no spikes,
  // which covers an empty range between two filled ones.
  return {{7, "good", {0.5, 1.25, 2.0 / 3.0 + 1.0}},
          {9, "mua", {}},
          {12, "noise", {0.1, 0.2, 0.30000000000000004, 9.75}}};
}

// Runs f and returns the text of its IoError. Other exception types pass through and fail the test
// by themselves.
std::string Message(const std::function<void()>& f) {
  try {
    f();
  } catch (const IoError& e) {
    return e.what();
  }
  // Reached when nothing was thrown; the word then fails the caller's search for a reason and
  // shows up in the failure output.
  return "accepted";
}

// The message must name the path as well as the reason, so that a user can tell which file was
// refused.
void ExpectRefusal(const std::string& path, const std::string& reason) {
  const std::string m = Message([&] { OpenUnitSource(path); });
  EXPECT_NE(m.find(path), std::string::npos) << m;
  EXPECT_NE(m.find(reason), std::string::npos) << m;
}

struct LayoutCase {
  const char* name;
  sessions::NwbLayout layout;
};
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }
class NwbLayouts : public testing::TestWithParam<LayoutCase> {};

// Runs once per layout with the same expectations: where the table lies and how its labels are
// stored must not change what is read.
TEST_P(NwbLayouts, ListsUnitsAndReadsTheirTimesExactly) {
  test_support::TempFolder folder;
  const std::string path = folder.File("s.nwb");
  // A column fills either its numbers or its texts and leaves the other list empty; odor is the
  // text column.
  std::vector<sessions::TrialColumnData> trials = {{"start_time", {0.0, 4.0}, {}},
                                                   {"stop_time", {3.5, 7.5}, {}},
                                                   {"odor", {}, {"mint", "lemon"}}};
  sessions::WriteNwbSession(path, ThreeUnits(), trials, GetParam().layout);
  const auto source = OpenUnitSource(path);
  EXPECT_EQ(source->kind(), "NWB file");
  ASSERT_EQ(source->units().size(), 3u);
  const std::vector<Unit> expected = ThreeUnits();
  for (std::size_t u = 0; u < 3; ++u) {
    const UnitInfo& info = source->units()[u];
    EXPECT_EQ(info.id, std::to_string(expected[u].id));
    EXPECT_EQ(info.name, "unit " + std::to_string(expected[u].id));
    EXPECT_EQ(info.label, expected[u].label);
    EXPECT_EQ(info.spike_count, static_cast<std::int64_t>(expected[u].times.size()));
    // Vector equality compares the doubles exactly, with no tolerance.
    EXPECT_EQ(source->SpikeTimes(u), expected[u].times);
    // Calling front or back on an empty vector is undefined, so unit 9 takes the other branch,
    // where a first spike must be absent.
    if (!expected[u].times.empty()) {
      EXPECT_EQ(info.first_spike, expected[u].times.front());
      EXPECT_EQ(info.last_spike, expected[u].times.back());
    } else {
      EXPECT_FALSE(info.first_spike);
    }
  }
  // The session runs to the last spike (9.75 s), past the last trial's end.
  EXPECT_DOUBLE_EQ(source->units()[2].rate, 4 / 9.75);
  const TrialTable& t = source->trials();
  EXPECT_EQ(t.rows, 2u);
  ASSERT_EQ(t.columns.size(), 3u);
  EXPECT_EQ(t.columns[0].name, "start_time");
  EXPECT_EQ(t.columns[1].numbers, (std::vector<double>{3.5, 7.5}));
  EXPECT_FALSE(t.columns[2].numeric);
  EXPECT_EQ(t.columns[2].texts, (std::vector<std::string>{"mint", "lemon"}));
}

INSTANTIATE_TEST_SUITE_P(Layouts, NwbLayouts,
                         testing::Values(LayoutCase{"units_at_root", {}},
                                         LayoutCase{"units_in_processing", {true, false}},
                                         LayoutCase{"fixed_length_labels", {false, true}}),
                         [](const testing::TestParamInfo<LayoutCase>& i) {
                           return std::string(i.param.name);
                         });

// A file with the NWB root and a Units table built by `fill` from parts.
std::string NwbWith(const test_support::TempFolder& folder,
                    const std::function<void(Hdf5Writer&)>& fill, bool nwb_root = true) {
  // The name is fixed, so a second call with the same folder uses the same path again.
  const std::string path = folder.File("bad.nwb");
  Hdf5Writer w(path);
  // Passing false leaves the root without its type and version, so fill can produce a plain HDF5
  // file or state another version.
  if (nwb_root) {
    w.NeurodataType("/", "NWBFile");
    w.Attribute("/", "nwb_version", "2.6.0");
  }
  fill(w);
  // The writer must be closed before the path is returned, because the caller opens the file for
  // reading straight away.
  w.Close();
  return path;
}

// Creates the table with no datasets in it. The fill functions call it before they write anything
// below /units.
void UnitsGroup(Hdf5Writer& w) {
  w.Group("/units");
  w.NeurodataType("/units", "Units");
}

TEST(NwbRefusal, NotHdf5) {
  test_support::TempFolder folder;
  const std::string path = folder.File("text.nwb");
  // The temporary stream is destroyed at the end of this statement, so the text is on disk before
  // the file is opened.
  std::ofstream(path) << "unit,time\n1,0.5\n";
  ExpectRefusal(path, "not an HDF5 file");
  ExpectRefusal(folder.File("missing.nwb"), "No such file");
}

TEST(NwbRefusal, Hdf5ThatIsNotNwb) {
  test_support::TempFolder folder;
  ExpectRefusal(NwbWith(
                    folder, [](Hdf5Writer& w) { w.Group("/data"); }, false),
                "not an NWB file");
}

// The root type is left out here, yet the version attribute alone must lead to the message about
// NWB 2 and not to the general one for a foreign file.
TEST(NwbRefusal, NwbVersionOne) {
  test_support::TempFolder folder;
  ExpectRefusal(NwbWith(
                    folder, [](Hdf5Writer& w) { w.Attribute("/", "nwb_version", "1.0.6"); }, false),
                "only NWB 2 files");
}

// The root is valid and a processing group exists, but it is empty, so the search for a Units
// table finds nothing in either place.
TEST(NwbRefusal, NoUnitsTable) {
  test_support::TempFolder folder;
  ExpectRefusal(NwbWith(folder, [](Hdf5Writer& w) { w.Group("/processing"); }),
                "holds no Units table");
}

// An index entry is the end offset of its unit in spike_times. Unit 1 takes values 0 and 1; unit 2
// would take 2 and 3, but there are just three values. The message counts units from 1.
TEST(NwbRefusal, IndexRunsPastSpikeTimes) {
  test_support::TempFolder folder;
  ExpectRefusal(NwbWith(folder,
                        [](Hdf5Writer& w) {
                          UnitsGroup(w);
                          const std::vector<double> t = {0.1, 0.2, 0.3};
                          const std::vector<std::int64_t> index = {2, 4};
                          w.Doubles("/units/spike_times", t);
                          w.Int64s("/units/spike_times_index", index);
                        }),
                "spike_times_index runs past spike_times: unit 2 ends at 4, but spike_times "
                "holds 3 values");
}

// Unit 2 would start at 2 and end at 1. The last entry equals the number of spike times, so a
// check of the final offset alone would let this index through.
TEST(NwbRefusal, IndexDecreases) {
  test_support::TempFolder folder;
  ExpectRefusal(NwbWith(folder,
                        [](Hdf5Writer& w) {
                          UnitsGroup(w);
                          const std::vector<double> t = {0.1, 0.2, 0.3};
                          const std::vector<std::int64_t> index = {2, 1, 3};
                          w.Doubles("/units/spike_times", t);
                          w.Int64s("/units/spike_times_index", index);
                        }),
                "spike_times_index decreases at unit 2");
}

// Four tables, each with one thing wrong: integers as spike times, a 2 by 2 matrix as the index,
// one id for two units, and no datasets at all.
TEST(NwbRefusal, WrongKindsOfDatasets) {
  test_support::TempFolder folder;
  ExpectRefusal(NwbWith(folder,
                        [](Hdf5Writer& w) {
                          UnitsGroup(w);
                          const std::vector<std::int64_t> t = {1, 2};
                          w.Int64s("/units/spike_times", t);
                          w.Int64s("/units/spike_times_index", t);
                        }),
                "/units/spike_times does not hold floating-point numbers");
  ExpectRefusal(NwbWith(folder,
                        [](Hdf5Writer& w) {
                          UnitsGroup(w);
                          const std::vector<double> t = {1, 2, 3, 4};
                          w.Doubles("/units/spike_times", t);
                          w.DoubleMatrix("/units/spike_times_index", t, 2, 2);
                        }),
                "spike_times_index is not a one-dimensional dataset");
  ExpectRefusal(NwbWith(folder,
                        [](Hdf5Writer& w) {
                          UnitsGroup(w);
                          const std::vector<double> t = {1, 2};
                          // The index fits the two spike times, so the count of ids is the one
                          // mismatch left to report.
                          const std::vector<std::int64_t> index = {1, 2}, id = {5};
                          w.Doubles("/units/spike_times", t);
                          w.Int64s("/units/spike_times_index", index);
                          w.Int64s("/units/id", id);
                        }),
                "/units/id holds 1 ids for 2 units");
  ExpectRefusal(NwbWith(folder, [](Hdf5Writer& w) { UnitsGroup(w); }),
                "the Units table has no spike_times_index dataset");
}

// Opening succeeds, because these faults are found when the times of a unit are read. A damaged
// unit therefore does not block the others: unit 4 still gives its three spikes.
TEST(NwbRefusal, DecreasingOrNanTimesNameTheUnit) {
  test_support::TempFolder folder;
  const std::string path = NwbWith(folder, [](Hdf5Writer& w) {
    UnitsGroup(w);
    const std::vector<double> t = {
        0.1, 0.2, 0.3, 0.5, 0.4, 0.45, std::numeric_limits<double>::quiet_NaN(), 1.0};
    // The ends 3, 6 and 8 split the values into {0.1, 0.2, 0.3}, {0.5, 0.4, 0.45} and {NaN, 1.0}.
    const std::vector<std::int64_t> index = {3, 6, 8}, id = {4, 5, 6};
    w.Doubles("/units/spike_times", t);
    w.Int64s("/units/spike_times_index", index);
    w.Int64s("/units/id", id);
  });
  const auto source = OpenUnitSource(path);
  EXPECT_EQ(source->SpikeTimes(0), (std::vector<double>{0.1, 0.2, 0.3}));
  // Position 1 is the unit with id 5, and the message uses the id. Its second spike, 0.4, comes
  // after 0.5.
  const std::string decreasing = Message([&] { source->SpikeTimes(1); });
  EXPECT_NE(decreasing.find("unit 5: spike times decrease at spike 2"), std::string::npos)
      << decreasing;
  // A NaN compares false with every number, so a test for decreasing times cannot find it and it
  // has its own message.
  const std::string nan = Message([&] { source->SpikeTimes(2); });
  EXPECT_NE(nan.find("unit 6: spike 1 has no valid time (NaN)"), std::string::npos) << nan;
}

// The table has three rows. The column short has two values and is left out; so is events,
// together with its index. What remains keeps start_time in front.
TEST(NwbTrials, LeavesOutColumnsOfOtherLengthsAndRaggedOnes) {
  test_support::TempFolder folder;
  const std::string path = NwbWith(folder, [](Hdf5Writer& w) {
    UnitsGroup(w);
    const std::vector<double> t = {0.1};
    const std::vector<std::int64_t> index = {1};
    w.Doubles("/units/spike_times", t);
    w.Int64s("/units/spike_times_index", index);
    w.Group("/intervals");
    w.Group("/intervals/trials");
    const std::vector<double> start = {1, 2, 3}, short_column = {1, 2};
    const std::vector<std::int32_t> condition = {4, 5, 6};
    // Both events and events_index have three entries, so their lengths look right; the companion
    // index is what marks the column as ragged.
    const std::vector<std::int64_t> ragged_index = {1, 2, 2};
    w.Doubles("/intervals/trials/start_time", start);
    w.Doubles("/intervals/trials/short", short_column);
    w.Int32s("/intervals/trials/contrast", condition);
    w.Doubles("/intervals/trials/events", start);
    w.Int64s("/intervals/trials/events_index", ragged_index);
  });
  const auto source = OpenUnitSource(path);
  const TrialTable& t = source->trials();
  EXPECT_EQ(t.rows, 3u);
  ASSERT_EQ(t.columns.size(), 2u);
  EXPECT_EQ(t.columns[0].name, "start_time");
  EXPECT_EQ(t.columns[1].name, "contrast");
  // The 32-bit integers of the file are delivered as doubles.
  EXPECT_EQ(t.columns[1].numbers, (std::vector<double>{4, 5, 6}));
}

// Phy folders.
struct PhyFiles {
  std::vector<std::uint64_t> times;
  std::vector<std::int32_t> clusters;
};

// Opening the stream truncates an existing params.py, so a fault case can replace the text written
// before it.
void WriteParams(const test_support::TempFolder& f, const std::string& text) {
  std::ofstream(f.File("params.py")) << text;
}

// The clusters are written in the order 3, 40, 1 and must come back as 1, 3, 40, which is also the
// order of the indices used below.
TEST(PhyFolder, ReadsUnitsLabelsAndTimesExactly) {
  test_support::TempFolder folder;
  const std::vector<std::int64_t> ids = {3, 40, 1};
  const std::vector<std::string> labels = {"good", "mua", "noise"};
  // Two equal samples in a row are allowed, since the times just may not decrease. The sample
  // 99999999999 does not fit in 32 bits, so a narrower type on the way would change it.
  const std::vector<std::vector<std::uint64_t>> samples = {
      {10, 30001, 30002}, {7, 7, 99999999999ull}, {0}};
  sessions::WritePhyFolder(folder.path().string(), 30000.0, ids, labels, samples);
  // These labels disagree with the group labels for clusters 1 and 3, so the result shows which
  // file wins.
  std::ofstream(folder.File("cluster_KSLabel.tsv")) << "cluster_id\tKSLabel\n1\tgood\n3\tmua\n";
  // The folder, its params.py and its spike_times.npy must all open the same source, whose path is
  // the folder.
  for (const std::string& path :
       {folder.path().string(), folder.File("params.py"), folder.File("spike_times.npy")}) {
    const auto source = OpenUnitSource(path);
    EXPECT_EQ(source->kind(), "Phy folder");
    EXPECT_EQ(source->path(), folder.path().string());
    ASSERT_EQ(source->units().size(), 3u);
    // Ascending cluster numbers; cluster_group.tsv wins over the KS labels.
    EXPECT_EQ(source->units()[0].id, "1");
    EXPECT_EQ(source->units()[0].label, "noise");
    EXPECT_EQ(source->units()[1].label, "good");
    EXPECT_EQ(source->units()[2].name, "unit 40");
    // Seconds are the sample number divided by the rate. The expectation uses the same single
    // division, so exact equality holds.
    EXPECT_EQ(source->SpikeTimes(1),
              (std::vector<double>{10 / 30000.0, 30001 / 30000.0, 30002 / 30000.0}));
    EXPECT_EQ(source->SpikeTimes(2),
              (std::vector<double>{7 / 30000.0, 7 / 30000.0, 99999999999.0 / 30000.0}));
    EXPECT_EQ(source->units()[2].last_spike, 99999999999.0 / 30000.0);
  }
}

// With no spike_clusters.npy the template numbers serve as units: 5 gets two spikes and 6 gets
// sample 3, which is 0.003 s at 1000 Hz. The rate is written as 1000. with nothing after the
// point.
TEST(PhyFolder, FallsBackToTemplates) {
  test_support::TempFolder folder;
  const std::vector<std::uint64_t> t = {1, 2, 3};
  const std::vector<std::int32_t> templates = {5, 5, 6};
  sessions::WriteNpyUInt64(folder.File("spike_times.npy"), t);
  sessions::WriteNpyInt32(folder.File("spike_templates.npy"), templates);
  WriteParams(folder, "sample_rate = 1000.\n");
  const auto source = OpenUnitSource(folder.path().string());
  ASSERT_EQ(source->units().size(), 2u);
  EXPECT_EQ(source->units()[0].spike_count, 2);
  EXPECT_EQ(source->SpikeTimes(1), (std::vector<double>{0.003}));
}

// One way to break a good folder; make changes the files in place, and reason is the text the
// refusal must contain.
struct PhyFault {
  const char* name;
  std::function<void(const test_support::TempFolder&)> make;
  const char* reason;
};
void PrintTo(const PhyFault& c, std::ostream* os) { *os << c.name; }
class PhyRefusal : public testing::TestWithParam<PhyFault> {};

// The folder is complete and consistent until make runs, so the expected reason can come from that
// one change alone.
TEST_P(PhyRefusal, NamesTheFileAndTheFault) {
  test_support::TempFolder folder;
  const std::vector<std::uint64_t> t = {1, 2, 3};
  const std::vector<std::int32_t> c = {0, 0, 1};
  sessions::WriteNpyUInt64(folder.File("spike_times.npy"), t);
  sessions::WriteNpyInt32(folder.File("spike_clusters.npy"), c);
  WriteParams(folder, "sample_rate = 30000.0\n");
  GetParam().make(folder);
  const std::string m = Message([&] { OpenUnitSource(folder.path().string()); });
  EXPECT_NE(m.find(GetParam().reason), std::string::npos) << m;
}

// Each refusal here must come from opening the folder, before any spike times are asked for. A
// zero rate has to be caught there because samples are divided by it.
INSTANTIATE_TEST_SUITE_P(
    Faults, PhyRefusal,
    testing::Values(
        PhyFault{"mismatched_lengths",
                 [](const test_support::TempFolder& f) {
                   const std::vector<std::int32_t> c = {0, 1};
                   sessions::WriteNpyInt32(f.File("spike_clusters.npy"), c);
                 },
                 "spike_times.npy holds 3 spikes, but spike_clusters.npy holds 2"},
        PhyFault{"unsupported_dtype",
                 [](const test_support::TempFolder& f) {
                   // The explicit length 8 is needed because the literal contains a zero byte,
                   // where a plain C string would end.
                   std::string bytes("\x93NUMPY\x01\x00", 8);
                   const std::string h =
                       "{'descr': '<f4', 'fortran_order': False, 'shape': (3,), }\n";
                   // The header text is 58 bytes long, so its length fits in the low byte and the
                   // high byte that follows is zero.
                   bytes += static_cast<char>(h.size());
                   bytes += '\0';
                   // Twelve zero bytes are three 4-byte values, as the shape says, which leaves
                   // the element type as the sole fault.
                   bytes += h + std::string(12, '\0');
                   // Binary mode keeps the newline in the header as one byte; a text stream on
                   // Windows would write two and upset the stated length.
                   std::ofstream(f.File("spike_clusters.npy"), std::ios::binary) << bytes;
                 },
                 "spike_clusters.npy: the element type '<f4' is not supported"},
        PhyFault{"cut_short",
                 [](const test_support::TempFolder& f) {
                   // Three 8-byte values take 24 bytes. Cutting 9 leaves 15, which is one whole
                   // value and part of a second, hence the count of 1 in the message.
                   std::filesystem::resize_file(
                       f.File("spike_times.npy"),
                       std::filesystem::file_size(f.File("spike_times.npy")) - 9);
                 },
                 "spike_times.npy: the array holds 1 values, but its shape says 3"},
        PhyFault{"decreasing",
                 [](const test_support::TempFolder& f) {
                   // Clusters are 0, 0, 1, so cluster 0 gets samples 5 and 2 and decreases at its
                   // second spike.
                   const std::vector<std::uint64_t> t = {5, 2, 3};
                   sessions::WriteNpyUInt64(f.File("spike_times.npy"), t);
                 },
                 "unit 0: spike times decrease at spike 2"},
        PhyFault{"no_clusters",
                 [](const test_support::TempFolder& f) {
                   // No templates file was written either, so the fallback has nothing to use.
                   std::filesystem::remove(f.File("spike_clusters.npy"));
                 },
                 "neither spike_clusters.npy nor spike_templates.npy"},
        PhyFault{"no_sample_rate",
                 [](const test_support::TempFolder& f) { WriteParams(f, "n_channels_dat = 4\n"); },
                 "params.py: no sample_rate is given"},
        PhyFault{"zero_sample_rate",
                 [](const test_support::TempFolder& f) { WriteParams(f, "sample_rate = 0\n"); },
                 "sample_rate = 0 is not a positive number"},
        PhyFault{
            "no_params",
            [](const test_support::TempFolder& f) { std::filesystem::remove(f.File("params.py")); },
            "params.py"}),
    [](const testing::TestParamInfo<PhyFault>& i) { return std::string(i.param.name); });

// Paths are judged by name, in any letter case, without opening the file; a folder counts when it
// holds spike_times.npy. A .txt file is not claimed, although it may hold a table.
TEST(UnitSourcePaths, KnowsTheThreeShapes) {
  test_support::TempFolder folder;
  // An empty file is enough, since the check looks for its presence and not its content.
  std::ofstream(folder.File("spike_times.npy")) << "";
  EXPECT_TRUE(IsUnitSourcePath(folder.path().string()));
  EXPECT_TRUE(IsUnitSourcePath("/x/rec.NWB"));
  EXPECT_TRUE(IsUnitSourcePath("/x/units.tsv"));
  EXPECT_TRUE(IsUnitSourcePath("/x/y/params.py"));
  EXPECT_FALSE(IsUnitSourcePath("/x/rec.qvf"));
  EXPECT_FALSE(IsUnitSourcePath("/x/stim.txt"));
  EXPECT_FALSE(IsUnitSourcePath(folder.File("nothing")));
}

}  // namespace
}  // namespace qv
