// tests/io/unit_formats_test.cpp - the text and .npy pieces of spike-sorted sessions.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "io/npy_file.h"
#include "io/phy_folder.h"
#include "io/unit_table.h"
#include "model/errors.h"

namespace qv {
namespace {

// Checks the parsers for .npy headers and values, params.py text, cluster label tables and spike
// tables, all on bytes and strings held in memory, so no test here touches the disk. Header cases
// pass through NpyBytes, which wraps a dictionary in a valid preamble, and then through
// ParseNpyHeader; the decode test fills in an NpyHeader by hand instead. Refusals are
// table-driven: a case holds a fragment of the expected message, and the IoError must carry both
// that fragment and the file name given to the parser.
std::vector<unsigned char> NpyBytes(int major, const std::string& dictionary) {
  std::vector<unsigned char> b = {0x93, 'N', 'U', 'M', 'P', 'Y', static_cast<unsigned char>(major),
                                  0};
  const std::size_t n = dictionary.size();
  // The length goes out low byte first whatever the host's byte order, as the .npy format
  // requires. A dictionary of 58 bytes gives 0x3A, 0x00.
  b.push_back(static_cast<unsigned char>(n & 0xFF));
  b.push_back(static_cast<unsigned char>((n >> 8) & 0xFF));
  // Version 1 has a two-byte length and later versions a four-byte one, so the dictionary starts
  // at offset 10 or 12.
  if (major >= 2) {
    b.push_back(static_cast<unsigned char>((n >> 16) & 0xFF));
    b.push_back(static_cast<unsigned char>((n >> 24) & 0xFF));
  }
  b.insert(b.end(), dictionary.begin(), dictionary.end());
  return b;
}

// One header and its expected outcome. The last three fields are compared just for accepted
// headers, so refused cases leave them at their defaults.
struct HeaderCase {
  const char* name;
  int major;
  std::string dictionary;
  std::string refusal;  // empty: accepted
  NpyType type = NpyType::kUInt64;
  bool big_endian = false;
  std::uint64_t count = 0;
};

void PrintTo(const HeaderCase& c, std::ostream* os) { *os << c.name; }

class NpyHeaderTest : public testing::TestWithParam<HeaderCase> {};

// An empty refusal selects the accepting branch; otherwise parsing must throw, and ADD_FAILURE
// marks the case when it returns normally.
TEST_P(NpyHeaderTest, AcceptsTheShapesAndTypesOfPhyAndNothingElse) {
  const HeaderCase& c = GetParam();
  const std::vector<unsigned char> bytes = NpyBytes(c.major, c.dictionary);
  if (c.refusal.empty()) {
    const NpyHeader h = ParseNpyHeader("a.npy", bytes);
    EXPECT_EQ(h.type, c.type);
    EXPECT_EQ(h.big_endian, c.big_endian);
    EXPECT_EQ(h.count, c.count);
    // NpyBytes puts nothing after the dictionary, so the data would begin exactly at the end of
    // the buffer, for either width of the length field.
    EXPECT_EQ(h.data_offset, bytes.size());
  } else {
    try {
      ParseNpyHeader("a.npy", bytes);
      ADD_FAILURE() << "accepted";
    } catch (const IoError& e) {
      EXPECT_EQ(e.file(), "a.npy");
      EXPECT_NE(std::string(e.what()).find(c.refusal), std::string::npos) << e.what();
    }
  }
}

// Accepted shapes are one-dimensional or a single column: (7, 1) counts 7 values and (0,) is a
// valid empty array. Fortran order is accepted for (4, 1), since one column has the same layout in
// both orders, but refused for (5, 2). The key order is free, as the case that starts with 'shape'
// shows, and the Python 2 suffix in 4L is read over.
INSTANTIATE_TEST_SUITE_P(
    Headers, NpyHeaderTest,
    testing::Values(
        HeaderCase{"v1_uint64", 1, "{'descr': '<u8', 'fortran_order': False, 'shape': (5,), }\n",
                   "", NpyType::kUInt64, false, 5},
        HeaderCase{"v2_int32_column", 2,
                   "{'descr': '<i4', 'fortran_order': False, 'shape': (7, 1), }", "",
                   NpyType::kInt32, false, 7},
        HeaderCase{"v3_big_endian_double", 3,
                   "{'shape': (3,), 'descr': '>f8', 'fortran_order': False}", "", NpyType::kFloat64,
                   true, 3},
        HeaderCase{"big_endian_uint32", 1,
                   "{'descr': '>u4', 'fortran_order': False, 'shape': (0,), }", "",
                   NpyType::kUInt32, true, 0},
        HeaderCase{"python2_long", 1, "{'descr': '<i8', 'fortran_order': False, 'shape': (4L,), }",
                   "", NpyType::kInt64, false, 4},
        HeaderCase{"fortran_column_is_c_order", 1,
                   "{'descr': '<i8', 'fortran_order': True, 'shape': (4, 1), }", "",
                   NpyType::kInt64, false, 4},
        HeaderCase{"float32", 1, "{'descr': '<f4', 'fortran_order': False, 'shape': (5,), }",
                   "'<f4' is not supported"},
        HeaderCase{"two_columns", 1, "{'descr': '<u8', 'fortran_order': False, 'shape': (5, 2), }",
                   "shape (5, 2)"},
        HeaderCase{"scalar", 1, "{'descr': '<u8', 'fortran_order': False, 'shape': (), }",
                   "shape ()"},
        HeaderCase{"fortran_matrix", 1,
                   "{'descr': '<u8', 'fortran_order': True, 'shape': (5, 2), }", "Fortran order"},
        HeaderCase{"version_4", 4, "{'descr': '<u8', 'fortran_order': False, 'shape': (5,), }",
                   "version 4.0"},
        HeaderCase{"no_shape", 1, "{'descr': '<u8', 'fortran_order': False}", "no shape"},
        HeaderCase{"unclosed_text", 1, "{'descr': '<u8", "does not end"},
        HeaderCase{"not_a_dictionary", 1, "['<u8']", "expected '{'"}),
    [](const testing::TestParamInfo<HeaderCase>& info) { return std::string(info.param.name); });

TEST(NpyHeader, RefusesAHeaderLongerThanTheFile) {
  std::vector<unsigned char> bytes = NpyBytes(1, "{'descr': '<u8', 'shape': (1,)}");
  // Byte 8 is the low byte of the length, so the header now claims 255 bytes while just 31 follow
  // the preamble.
  bytes[8] = 0xFF;
  EXPECT_THROW(ParseNpyHeader("a.npy", bytes), IoError);
  // Five bytes end inside the six-byte magic, before any version or length could be read.
  const std::vector<unsigned char> magic_only = {0x93, 'N', 'U', 'M', 'P'};
  EXPECT_THROW(ParseNpyHeader("a.npy", magic_only), IoError);
}

TEST(NpyDecode, ReadsBothByteOrdersOfEveryType) {
  const unsigned char big_u64[] = {0, 0, 0, 1, 0, 0, 0, 2};  // 2^32 + 2
  // 0xFFFFFFFE, stored low byte first, is -2 in two's complement; the second value is a plain 7.
  const unsigned char little_i32[] = {0xFE, 0xFF, 0xFF, 0xFF, 7, 0, 0, 0};
  double d[2] = {};
  NpyHeader h;
  h.type = NpyType::kUInt64;
  h.big_endian = true;
  // The span of length 1 matches the eight bytes of input, although d has room for two values.
  DecodeNpyDoubles(h, big_u64, std::span<double>(d, 1));
  EXPECT_EQ(d[0], 4294967298.0);
  std::int64_t n[2] = {};
  h.type = NpyType::kInt32;
  h.big_endian = false;
  DecodeNpyIntegers("a.npy", h, little_i32, n);
  EXPECT_EQ(n[0], -2);
  EXPECT_EQ(n[1], 7);
  const double value = 1234.5;
  unsigned char big_f64[8];
  std::uint64_t bits;
  // Copying the bits through memcpy gives the integer image of the double without breaking the
  // aliasing rules.
  std::memcpy(&bits, &value, 8);
  // Shifting by 56 first and by 0 last stores the most significant byte first, so the array is
  // big-endian on any host.
  for (int i = 0; i < 8; ++i) big_f64[i] = static_cast<unsigned char>(bits >> (56 - 8 * i));
  h.type = NpyType::kFloat64;
  h.big_endian = true;
  DecodeNpyDoubles(h, big_f64, std::span<double>(d, 1));
  EXPECT_EQ(d[0], 1234.5);
  // A float64 header is refused by the integer decoder even though its bytes are well formed; the
  // values are not rounded.
  EXPECT_THROW(DecodeNpyIntegers("a.npy", h, big_f64, std::span<std::int64_t>(n, 1)), IoError);
}

// Values come back as raw text, with quotes and doubled backslashes kept. A # inside quotes
// belongs to the value, while one outside starts a comment. The indented sample_rate = 1 must not
// replace 30000.0, a list that runs on gives just its first line, and 1x is no valid name.
TEST(PhyParams, ReadsPlainAssignmentsOnly) {
  const auto p = ParsePhyParams(
      "# written by kilosort\n"
      "dat_path = 'C:\\\\rec # 1.bin'  # the raw data\r\n"
      "n_channels_dat=385\n"
      "sample_rate = 30000.0 # Hz\n"
      "if x == 1:\n"
      "    sample_rate = 1\n"
      "channel_map = [0, 1,\n"
      "  2, 3]\n"
      "1x = 2\n");
  ASSERT_EQ(p.count("sample_rate"), 1u);
  EXPECT_EQ(p.at("sample_rate"), "30000.0");
  EXPECT_EQ(p.at("n_channels_dat"), "385");
  EXPECT_EQ(p.at("dat_path"), "'C:\\\\rec # 1.bin'");
  EXPECT_EQ(p.at("channel_map"), "[0, 1,");
  EXPECT_EQ(p.count("1x"), 0u);
  EXPECT_EQ(p.count("if x"), 0u);
}

// Cluster 0 has both labels and takes noise from group; cluster 3 has an empty group cell and
// falls back to mua. The row with id x and the row that stops after its id are dropped without an
// error, which leaves two entries.
TEST(ClusterLabels, TakesGroupBeforeKsLabelAndSkipsBadRows) {
  const auto info = ParseClusterLabels(
      "id\tamp\tKSLabel\tgroup\n"
      "0\t12.5\tgood\tnoise\n"
      "3\t9.0\tmua\t\n"
      "x\t1\tgood\tgood\n"
      "7\n");
  EXPECT_EQ(info.size(), 2u);
  EXPECT_EQ(info.at(0), "noise");
  EXPECT_EQ(info.at(3), "mua");
  const auto group = ParseClusterLabels("cluster_id\tgroup\r\n5\tgood\r\n");
  EXPECT_EQ(group.at(5), "good");
  // A table with no label column, like an empty text, gives an empty map and does not throw.
  EXPECT_TRUE(ParseClusterLabels("cluster_id\tamplitude\n1\t3\n").empty());
  EXPECT_TRUE(ParseClusterLabels("").empty());
}

// The time and unit columns are found by heading, in any letter case, and depth is ignored. Unit
// 17 appears first in the text, yet 3 leads the result: ids sort as numbers, where text order
// would put "17" before "3". The blank line is skipped.
TEST(UnitTable, LongFormGroupsSpikesByUnitInIdOrder) {
  const ParsedUnitTable t = ParseUnitTable(
      "u.csv", "time,Unit,depth\n0.5,17,10\n0.25,3,12\n0.75,17,10\n\n1.5,3,11\n", false);
  ASSERT_EQ(t.ids, (std::vector<std::string>{"3", "17"}));
  EXPECT_EQ(t.times[0], (std::vector<double>{0.25, 1.5}));
  EXPECT_EQ(t.times[1], (std::vector<double>{0.5, 0.75}));
}

// Without time and unit headings each column is a unit. Empty cells are passed over, so columns
// may hold different numbers of spikes, and the quotes around a heading are removed. The last
// argument is true for tab-separated text.
TEST(UnitTable, WideFormTakesOneUnitAColumn) {
  const ParsedUnitTable t =
      ParseUnitTable("u.tsv", "cell A\t\"cell B\"\n0.1\t0.2\n0.3\t\n\t0.9\n", true);
  ASSERT_EQ(t.ids, (std::vector<std::string>{"cell A", "cell B"}));
  EXPECT_EQ(t.times[0], (std::vector<double>{0.1, 0.3}));
  EXPECT_EQ(t.times[1], (std::vector<double>{0.2, 0.9}));
}

struct TableRefusal {
  const char* name;
  const char* text;
  const char* reason;
};
void PrintTo(const TableRefusal& c, std::ostream* os) { *os << c.name; }
class UnitTableRefusal : public testing::TestWithParam<TableRefusal> {};

TEST_P(UnitTableRefusal, NamesTheFileAndTheLine) {
  try {
    ParseUnitTable("u.csv", GetParam().text, false);
    ADD_FAILURE() << "accepted";
  } catch (const IoError& e) {
    EXPECT_EQ(e.file(), "u.csv");
    EXPECT_NE(std::string(e.what()).find(GetParam().reason), std::string::npos) << e.what();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Tables, UnitTableRefusal,
    testing::Values(TableRefusal{"empty", "", "no header line"},
                    TableRefusal{"time_not_a_number", "unit,time\n1,0.5\n1,abc\n",
                                 "line 3: 'abc' is not a time"},
                    TableRefusal{"nan_time", "unit,time\n1,nan\n", "line 2"},
                    TableRefusal{"short_row", "unit,time\n1\n", "line 2: the row has fewer cells"},
                    TableRefusal{"wide_extra_cell", "a,b\n1,2,3\n",
                                 "line 2: the row has more cells"},
                    TableRefusal{"unnamed_column", "a,,c\n1,2,3\n", "column 2 of the header"},
                    TableRefusal{"same_name_twice", "a,a\n1,2\n", "names unit 'a' twice"}),
    [](const testing::TestParamInfo<TableRefusal>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qv
