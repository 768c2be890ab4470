// tests/io/ddf_file_test.cpp - DDF voltage traces: lookup, header, sample layout.
#include "io/ddf_file.h"

#include <gtest/gtest.h>

#include <bit>
#include <memory>

#include "io/import_files.h"
#include "support/temp_folder.h"

namespace qv {
namespace {

using test_support::AppendLittleEndian32;
using test_support::TempFolder;
using Status = DdfHeader::Status;

TEST(DdfCandidates, FourPlacesInOrder) {
  EXPECT_EQ(DdfCandidates("/data/exp1/cell.QVF"),
            (std::vector<std::string>{"/data/exp1/cell.DDF", "/DasyLab DDF/exp1/cell.DDF",
                                      "/DasyLab Data/exp1/cell.DDF", "/data/exp1/cell.QVF.DDF"}));
  const auto c = DdfCandidates("/d/exp01_cell1A.qvf");
  EXPECT_EQ(c.front(), "/d/exp01_cell1A.DDF");
  EXPECT_EQ(c.back(), "/d/exp01_cell1.DDF");
  // A file right below the root has no top-level folder to drop.
  EXPECT_EQ(DdfCandidates("/cell.qvf"), (std::vector<std::string>{"/cell.DDF", "/cell.qvf.DDF"}));
  // A dot in a folder is no extension.
  EXPECT_EQ(DdfCandidates("/d/run.1/cell").front(), "/d/run.1/cell.DDF");
}

std::string Header(std::string_view lines, std::size_t padding = 0) {
  return std::string(lines) + std::string(padding, ' ') + "A\x12";
}

TEST(ParseDdfHeader, RateChannelsAndDataOffset) {
  const std::string h = Header("DTDF\r\nSAMPLE RATE = 1000\r\nDATA CHANNELS=2\r\n");
  DdfHeader r = ParseDdfHeader(h + std::string(100, '\0'), true);
  EXPECT_EQ(r.status, Status::kComplete);
  EXPECT_TRUE(r.rate_found);
  EXPECT_DOUBLE_EQ(r.rate, 1000.0);
  EXPECT_EQ(r.channels, 2);
  EXPECT_EQ(r.data_offset, static_cast<std::int64_t>(h.size()) + 33);

  struct Case {
    std::string bytes;
    Status status;
    bool rate_found;
    bool channels_found;
    std::int64_t data_offset;
  };
  const Case cases[] = {
      {"DTDX\nSAMPLE=1\n", Status::kNotDdf, false, false, 0},
      {" DTDF\nSAMPLE=1\n", Status::kNotDdf, false, false, 0},
      // DATA CHANNELS counts only after the SAMPLE line
      {"DTDF\nDATA CHANNELS=3\nSAMPLE=10\n", Status::kComplete, true, false, 31 + 33},
      {"DTDF\nSAMPLE=0\nDATA CHANNELS=0\nAA\x12", Status::kComplete, false, false, 33 + 33},
      {"DTDF\nSAMPLE=5\nxA\x12yA", Status::kComplete, true, false, 17 + 33},
      // an offset beyond 16 bits stays whole
      {Header("DTDF\nSAMPLE=5\n", 70000), Status::kComplete, true, false, 14 + 70000 + 2 + 33},
  };
  for (const Case& c : cases) {
    r = ParseDdfHeader(c.bytes, true);
    EXPECT_EQ(r.status, c.status) << c.bytes;
    if (c.status == Status::kNotDdf) continue;
    EXPECT_EQ(r.rate_found, c.rate_found) << c.bytes;
    EXPECT_EQ(r.channels_found, c.channels_found) << c.bytes;
    EXPECT_EQ(r.data_offset, c.data_offset) << c.bytes;
  }
}

// Reading a long file in growing pieces must give what reading all of it gives.
TEST(ParseDdfHeader, APrefixIsEitherUndecidedOrFinal) {
  const std::string files[] = {
      Header("DTDF\r\nSAMPLE RATE=2000\r\nDATA CHANNELS=3\r\n") + "\x01\x02",
      "DTDF\rSAMPLE=1\rDATA CHANNELS=4\r\n\nA",
      "DTDF\nSAMPLE=12",
      "DTD",
  };
  for (const std::string& file : files) {
    const DdfHeader whole = ParseDdfHeader(file, true);
    for (std::size_t n = 0; n <= file.size(); ++n) {
      const DdfHeader part = ParseDdfHeader(std::string_view(file).substr(0, n), false);
      if (part.status == Status::kIncomplete) continue;
      EXPECT_EQ(part.status, whole.status) << n << " of " << file;
      if (whole.status == Status::kNotDdf) continue;
      EXPECT_EQ(part.rate, whole.rate) << n << " of " << file;
      EXPECT_EQ(part.channels, whole.channels) << n << " of " << file;
      EXPECT_EQ(part.data_offset, whole.data_offset) << n << " of " << file;
    }
  }
}

class DdfFileTest : public ::testing::Test {
 protected:
  // A 2-channel trace at 1000 Hz in 200-byte blocks with 20-byte trailers;
  // sample k of channel c holds 1000 c + k.
  std::string TwoChannelFile(int samples_per_channel) {
    std::string bytes = Header("DTDF\r\nSAMPLE RATE=1000\r\nDATA CHANNELS=2\r\n");
    bytes += std::string(33, '\0');
    const int per_block = 50;
    for (int e = 0; e * per_block < samples_per_channel; ++e) {
      for (int c = 1; c <= 2; ++c) {
        for (int k = 0; k < per_block; ++k)
          AppendLittleEndian32(bytes,
                               std::bit_cast<std::uint32_t>(1000.0f * c + e * per_block + k));
        bytes += std::string(20, '\x7f');
      }
    }
    return bytes;
  }
  TempFolder folder;
  std::unique_ptr<Workspace> ws = std::make_unique<Workspace>();
};

TEST_F(DdfFileTest, FindsTheFileBesideAndReadsSamplesByBlock) {
  const std::string bytes = TwoChannelFile(100);
  test_support::WriteBytes(folder.File("cell.DDF"), bytes);
  ws->data_file_path = folder.File("cell.qvf");
  ASSERT_TRUE(FindDdfFile(*ws));
  EXPECT_TRUE(ws->ddf_open);
  EXPECT_EQ(ws->ddf.path, folder.File("cell.DDF"));
  EXPECT_DOUBLE_EQ(ws->ddf.sample_interval, 0.001);
  EXPECT_EQ(ws->ddf.channels, 2);
  const struct {
    int channel;
    double time;
    float value;
  } cases[] = {{1, 0.0, 1000},  {2, 0.0, 2000},    {1, 0.0105, 1010}, {2, 0.0499, 2049},
               {1, 0.05, 1050}, {2, 0.0995, 2099}, {1, 0.0999, 1099}};
  for (const auto& c : cases) {
    const VoltageSample s = ReadVoltageSample(ws->ddf, c.channel, c.time);
    EXPECT_FALSE(s.end_of_file) << c.channel << " " << c.time;
    EXPECT_EQ(s.value, c.value) << c.channel << " " << c.time;
  }
  // Past the last block the file ends.
  const VoltageSample end = ReadVoltageSample(ws->ddf, 1, 0.1);
  EXPECT_TRUE(end.end_of_file);
  EXPECT_EQ(end.value, 0.0f);
  EXPECT_TRUE(ReadVoltageSample(ws->ddf, 1, -1.0).end_of_file);
  EXPECT_TRUE(ReadVoltageSample(ws->ddf, 1, 1.0e300).end_of_file);

  CloseDdfFile(*ws);
  EXPECT_FALSE(ws->ddf_open);
  EXPECT_THROW(ReadVoltageSample(ws->ddf, 1, 0.0), IoError);
}

// A time on the sample grid reads its sample, or the one before it where the
// division rounds down; never a trailer, also where x / D rounds up to a
// block boundary (0.85 s here).
TEST_F(DdfFileTest, SampleTimesStayInsideTheirBlocks) {
  test_support::WriteBytes(folder.File("cell.DDF"), TwoChannelFile(1000));
  ws->data_file_path = folder.File("cell.qvf");
  ASSERT_TRUE(FindDdfFile(*ws));
  for (int c = 1; c <= 2; ++c) {
    for (int i = 1; i < 1000; ++i) {
      const float v = ReadVoltageSample(ws->ddf, c, i * 0.001).value - 1000.0f * c;
      ASSERT_TRUE(v == i || v == i - 1) << c << " " << i << ": " << v;
    }
  }
  EXPECT_EQ(ReadVoltageSample(ws->ddf, 1, 0.85).value, 1850.0f);
}

TEST_F(DdfFileTest, LooksUnderTheFirstElevenCharactersToo) {
  test_support::WriteBytes(folder.File("exp01_cell1.DDF"), TwoChannelFile(50));
  ws->data_file_path = folder.File("exp01_cell1A.QVF");
  EXPECT_TRUE(FindDdfFile(*ws));
  EXPECT_EQ(ws->ddf.path, folder.File("exp01_cell1.DDF"));
}

TEST_F(DdfFileTest, PassesOverOrRefusesFilesThatAreNoVoltageTrace) {
  ws->data_file_path = folder.File("cell.qvf");
  EXPECT_FALSE(FindDdfFile(*ws));  // none there
  const std::pair<std::string, bool> cases[] = {
      {"DASYLab\r\nSAMPLE=1000\r\n", false},                        // passed over in silence
      {"DTDF\r\nRATE=1000\r\nA\x12", true},                         // no sampling rate
      {"DTDF\r\nSAMPLE=1000\r\nDATA CHANNELS=256\r\nA\x12", true},  // too many channels
  };
  for (const auto& [bytes, told] : cases) {
    test_support::WriteBytes(folder.File("cell.DDF"), bytes);
    std::vector<std::string> messages;
    EXPECT_FALSE(FindDdfFile(*ws, &messages)) << bytes;
    EXPECT_FALSE(ws->ddf_open);
    EXPECT_EQ(messages.size(), told ? 1u : 0u) << bytes;
  }
  // A header without the closing pair puts the data beyond the end of the file.
  test_support::WriteBytes(folder.File("cell.DDF"), "DTDF\nSAMPLE=10\n");
  ASSERT_TRUE(FindDdfFile(*ws));
  EXPECT_EQ(ws->ddf.data_offset, 15 + 33);
  EXPECT_TRUE(ReadVoltageSample(ws->ddf, 1, 0.0).end_of_file);
}

}  // namespace
}  // namespace qv
