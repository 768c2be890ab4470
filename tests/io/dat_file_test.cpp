// tests/io/dat_file_test.cpp - .DAT recordings: header names, times, sets of four cells.
#include "io/dat_file.h"

#include <gtest/gtest.h>

#include <memory>

#include "io/import_files.h"
#include "support/temp_folder.h"

namespace qv {
namespace {

using test_support::AppendLittleEndian32;
using test_support::TempFolder;

std::string DatBytes(std::string_view header_text, const std::vector<std::int32_t>& ticks) {
  std::string bytes(header_text);
  // Pads the header with NULs to its fixed size; the spike times start right behind it.
  bytes.resize(kDatHeaderBytes, '\0');
  // The cast keeps the bits of a negative value: -7 is stored as F9 FF FF FF.
  for (std::int32_t v : ticks) AppendLittleEndian32(bytes, static_cast<std::uint32_t>(v));
  return bytes;
}

// The first eight characters of the second line, here "Cells:  ", are not part of the names.
constexpr std::string_view kSkat = "*Skat* recording\r\nCells:  alpha & beta & gamma & delta\r\n";

class DatFileTest : public ::testing::Test {
 protected:
  // Opens `name` the way the file command does and returns the channel filled.
  int Open(const std::string& name, std::string_view header = kSkat,
           const std::vector<std::int32_t>& ticks = {100, 12345, 20000}) {
    test_support::WriteBytes(folder.File(name), DatBytes(header, ticks));
    ws->data_file_path = folder.File(name);
    bool loaded = false;
    ReadDatFile(*ws, loaded);
    EXPECT_TRUE(loaded);
    // Set after reading, as the reader compares the new file with the previous name to tell
    // whether it continues the set.
    ws->last_native_name = name;
    // The channel filled last is also the number of channels in use.
    return ws->channel_count;
  }
  TempFolder folder;
  std::unique_ptr<Workspace> ws = std::make_unique<Workspace>();
};

TEST_F(DatFileTest, ReadsTimesInTenthsOfMillisecondsAndDropsATrailingPiece) {
  std::string bytes = DatBytes(kSkat, {0, 12345, -7, 2147483647});
  // Three bytes are less than one 4-byte time, so the count stays at 4.
  bytes += "\x01\x02\x03";
  test_support::WriteBytes(folder.File("ABCDEI01.DAT"), bytes);
  ws->data_file_path = folder.File("ABCDEI01.DAT");
  // Traces of an earlier recording in a channel and a panel this file does not fill. Loading must
  // clear the marks and point the panel back to channel 1.
  ws->channel(3).marker_count = 2;
  ws->channel(3).grayed_count = 1;
  ws->panel(6).c0 = 3;
  bool loaded = false;
  ReadDatFile(*ws, loaded);
  ASSERT_TRUE(loaded);
  const SpikeTrain& s = ws->channel(1).spikes;
  ASSERT_EQ(s.count, 4);
  EXPECT_DOUBLE_EQ(s.times[1], 1.2345);
  EXPECT_DOUBLE_EQ(s.times[2], -0.0007);
  EXPECT_DOUBLE_EQ(s.times[3], 214748.3647);
  EXPECT_EQ(ws->channel(3).marker_count, 0);
  EXPECT_EQ(ws->channel(3).grayed_count, 0);
  EXPECT_EQ(ws->panel(6).c0, 1);
  EXPECT_EQ(ws->panel(6).c1, 1);
}

TEST_F(DatFileTest, MembersOfASetFillChannelsOneToFour) {
  struct Step {
    const char* name;
    int channel;
    const char* cell_name;
  };
  const Step steps[] = {
      {"ABCDEI01.DAT", 1, "alpha"},
      {"ABCDEJ01.DAT", 2, "beta"},
      {"abcdeK01.dat", 1, "gamma"},  // characters 1-5 are compared case-sensitively
      {"abcdeL01.dat", 2, "delta"},
      {"abcdei01.dat", 3, "alpha"},  // the 6th letter in any case
      {"abcdej01.dat", 4, "beta"},
      {"abcdek01.dat", 4, "gamma"},  // a fifth member: channel 4 again
      {"ABCDEJ02.DAT", 1, "beta"},
      {"ABCDEI01.DAT", 1, "alpha"},  // 7th and 8th differ
  };
  for (const Step& step : steps) {
    EXPECT_EQ(Open(step.name), step.channel) << step.name;
    EXPECT_EQ(ws->channel(step.channel).name, step.cell_name) << step.name;
    // The panels follow to the channel just filled.
    EXPECT_EQ(ws->panel(3).c0, step.channel) << step.name;
  }
  // Earlier members keep their names when a set grows.
  Open("ABCDEJ01.DAT");
  EXPECT_EQ(ws->channel(1).name, "alpha");
  EXPECT_EQ(ws->channel(2).name, "beta");
}

TEST_F(DatFileTest, NamesFromTheHeader) {
  struct Case {
    std::string header;
    const char* file;
    const char* expected;
  };
  // The J file takes the second name, with the blanks around "two" trimmed. The K file wants a
  // third name where the header has two, so its name becomes empty.
  const Case cases[] = {
      {"*Skat*\r\n12345678one, two ,three\r\n", "xxxxxJ01.DAT", "two"},  // "," without "&"
      {"*Skat*\r\n12345678 a&b\r\n", "xxxxxK01.DAT", ""},                // no third name
      {"Recording\r\n12345678alpha&beta\r\n", "xxxxxI01.DAT", ""},       // no "*Skat*"
      {"*Skat*\r\n12345678" + std::string(70, 'n') + "\r\n", "xxxxxI01.DAT",
       "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn"},  // cut to 48
  };
  for (const Case& c : cases) {
    ws->channel(1).name = "old";
    // Makes each case start a new set, so the name under test is that of channel 1.
    ws->last_native_name.clear();
    Open(c.file, c.header);
    EXPECT_EQ(ws->channel(1).name, c.expected) << c.header;
  }
  ws->channel(1).name = "kept";
  Open("record.DAT");  // 6th letter 'd': no cell, the name stays
  EXPECT_EQ(ws->channel(1).name, "kept");
}

TEST_F(DatFileTest, RefusedFilesLeaveTheWorkspaceAsItWas) {
  Open("ABCDEI01.DAT");
  // 1000 bytes cannot hold the header of 1024. By its name the file would have joined the set as
  // channel 2.
  test_support::WriteBytes(folder.File("ABCDEJ01.DAT"), std::string(1000, ' '));
  ws->data_file_path = folder.File("ABCDEJ01.DAT");
  ws->channel(1).marker_count = 3;
  bool loaded = true;
  try {
    ReadDatFile(*ws, loaded);
    // Reached only when nothing was thrown.
    FAIL() << "a file shorter than its header was read";
  } catch (const IoError& e) {
    EXPECT_EQ(e.file(), folder.File("ABCDEJ01.DAT"));
    EXPECT_NE(e.reason().find("1024"), std::string::npos);
  }
  EXPECT_FALSE(loaded);
  EXPECT_EQ(ws->channel_count, 1);
  EXPECT_EQ(ws->channel(1).marker_count, 3);
  // The three default times of Open are still there.
  EXPECT_EQ(ws->channel(1).spikes.count, 3);
  ws->data_file_path = folder.File("missing.DAT");
  EXPECT_THROW(ReadDatFile(*ws, loaded), IoError);
}

TEST_F(DatFileTest, ALongFileIsCutAtTheChannelCapacity) {
  // Ten times more than a channel keeps.
  std::vector<std::int32_t> ticks(kSpikesReadLimit + 10);
  for (std::size_t i = 0; i < ticks.size(); ++i) ticks[i] = static_cast<std::int32_t>(i);
  test_support::WriteBytes(folder.File("long.DAT"), DatBytes("", ticks));
  ws->data_file_path = folder.File("long.DAT");
  bool loaded = false;
  std::vector<std::string> messages;
  ReadDatFile(*ws, loaded, &messages);
  EXPECT_EQ(ws->channel(1).spikes.count, static_cast<std::int32_t>(kSpikesReadLimit));
  // One notice for the whole cut, not one for each time dropped.
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("long.DAT"), std::string::npos);
}

}  // namespace
}  // namespace qv
