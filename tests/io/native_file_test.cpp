// tests/io/native_file_test.cpp - reading and writing the .qvf and .qvd spike data files.
#include "io/native_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "model/errors.h"
#include "support/temp_folder.h"

namespace qv {
namespace {

using test_support::TempFolder;

std::string FileContents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteContents(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Little-endian encodings written out byte by byte, independent of the reader.
template <typename Bits, typename T>
std::string LittleEndian(std::initializer_list<T> values) {
  std::string s;
  for (T v : values) {
    auto bits = std::bit_cast<Bits>(v);
    for (std::size_t i = 0; i < sizeof bits; ++i) s += static_cast<char>((bits >> (8 * i)) & 0xFF);
  }
  return s;
}
std::string Doubles(std::initializer_list<double> v) { return LittleEndian<std::uint64_t>(v); }
std::string Singles(std::initializer_list<float> v) { return LittleEndian<std::uint32_t>(v); }

std::string Header(const std::string& text) {
  std::string h = text;
  h.resize(2048, '\0');
  return h;
}

std::string EightNames(const std::string& first = "") {
  return first + "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n";
}

// What a reading may change, to compare a workspace before and after.
struct Snapshot {
  int channel_count;
  std::vector<std::string> names;
  std::vector<std::vector<double>> spikes;
  std::vector<int> marker_counts;
  std::vector<double> marker_times;
  std::vector<int> grayed_counts;
  std::vector<std::string> labels;
  int label_count;
  bool operator==(const Snapshot&) const = default;
};

Snapshot Take(const Workspace& ws) {
  Snapshot s{ws.channel_count, {}, {}, {}, {}, {}, {}, ws.epoch_label_count};
  for (int c = 1; c <= kMaxChannels; ++c) {
    const Channel& ch = ws.channel(c);
    s.names.push_back(ch.name);
    s.spikes.emplace_back(ch.spikes.view().begin(), ch.spikes.view().end());
    s.marker_counts.push_back(ch.marker_count);
    for (const Marker& m : ch.markers) s.marker_times.push_back(m.time);
    s.grayed_counts.push_back(ch.grayed_count);
  }
  s.labels.assign(ws.epoch_labels.begin(), ws.epoch_labels.end());
  return s;
}

class NativeFileTest : public ::testing::Test {
 protected:
  // Reads `path` into the workspace; returns `loaded`.
  bool Read(const std::string& path, std::vector<std::string>* warnings = nullptr) {
    ws->data_file_path = path;
    bool loaded = true;
    ReadNativeFile(*ws, loaded, warnings);
    return loaded;
  }

  // Three channels; channel 1 with markers at 1.5 s and 20 s, channel 3 with
  // one at 7.25 s.
  void FillThreeChannels() {
    ws->channel_count = 3;
    ws->channel(1).name = "Cell A";
    ws->channel(3).name = "Cell C";
    for (double t : {0.125, 0.1 + 0.2, 2.75}) ws->channel(1).spikes.Append(t);
    for (double t : {1.0 / 3.0}) ws->channel(2).spikes.Append(t);
    for (double t : {5.0, 6.5}) ws->channel(3).spikes.Append(t);
    ws->channel(1).marker_count = 2;
    ws->channel(1).marker(1).time = 1.5;
    ws->channel(1).marker(2).time = 20.0;
    ws->channel(3).marker_count = 1;
    ws->channel(3).marker(1).time = 7.25;
  }

  TempFolder folder;
  std::unique_ptr<Workspace> ws = std::make_unique<Workspace>();
};

TEST_F(NativeFileTest, SavesNamesMarkersAndTimesInTheFixedLayout) {
  FillThreeChannels();
  ws->data_file_path = folder.File("rec1.QVF");
  EXPECT_EQ(WriteNativeFile(*ws), folder.File("rec1.qvf"));

  const std::string text =
      "Cell A\r\n\r\nCell C\r\n\r\n\r\n\r\n\r\n\r\n"
      "Markers: 3\r\n"
      "[ 1, 1]    1.50\r\n"
      "[ 1, 2]   20.00\r\n"
      "[ 3, 1]    7.25\r\n";
  const std::string expected = Header(text) + Doubles({0.125, 0.1 + 0.2, 2.75, -1.0}) +
                               Doubles({1.0 / 3.0, -1.0}) + Doubles({5.0, 6.5, -1.0});
  EXPECT_EQ(FileContents(folder.File("rec1.qvf")), expected);
}

TEST_F(NativeFileTest, ReadsBackWhatItSaved) {
  FillThreeChannels();
  ws->channel(3).marker(1).time = 12.345678;
  ws->data_file_path = folder.File("rec1.qvf");
  WriteNativeFile(*ws);
  const Snapshot saved = Take(*ws);

  auto other = std::make_unique<Workspace>();
  std::swap(ws, other);
  ws->channel(2).grayed_count = 4;
  std::vector<std::string> warnings;
  ASSERT_TRUE(Read(folder.File("rec1.qvf"), &warnings));
  EXPECT_TRUE(warnings.empty());
  Snapshot read = Take(*ws);
  EXPECT_EQ(read.channel_count, 3);
  EXPECT_EQ(read.names, saved.names);
  EXPECT_EQ(read.spikes, saved.spikes);  // every bit of every time
  EXPECT_EQ(read.marker_counts, saved.marker_counts);
  EXPECT_EQ(ws->channel(1).marker(2).time, 20.0);
  EXPECT_DOUBLE_EQ(ws->channel(3).marker(1).time, 12.35);  // two decimals of a second
  EXPECT_EQ(read.grayed_counts, std::vector<int>(8, 0));
}

TEST_F(NativeFileTest, MarkerOfAHundredThousandSecondsIsWrittenInFullAndReadFromEightColumns) {
  ws->channel_count = 1;
  ws->channel(1).spikes.Append(1.0);
  ws->channel(1).marker_count = 1;
  ws->channel(1).marker(1).time = 123456.78;
  ws->data_file_path = folder.File("long.qvf");
  WriteNativeFile(*ws);
  EXPECT_NE(FileContents(folder.File("long.qvf")).find("Markers: 1\r\n[ 1, 1]123456.78\r\n"),
            std::string::npos);

  ws->channel(1).marker(1).time = 0.0;
  ASSERT_TRUE(Read(folder.File("long.qvf")));
  EXPECT_DOUBLE_EQ(ws->channel(1).marker(1).time, 123456.7);
}

struct DataBlockCase {
  const char* what;
  const char* file_name;
  std::string data;
  int channels;
  std::vector<std::vector<double>> stored;  // channels 1, 2, ... as held afterwards
};

TEST_F(NativeFileTest, DataBlockIsSplitAtEndMarks) {
  const DataBlockCase cases[] = {
      {"no end mark: nothing counted", "a.qvf", Doubles({1, 2, 3}), 0, {{1, 2, 3}}},
      {"-1.0 is always an end mark", "b.qvf", Doubles({1, -1, 2, -1}), 2, {{1}, {2}}},
      {"trailing bytes ignored",
       "c.qvf",
       Doubles({1, 2, -1}) + "\x01\x02\x03\x04\x05",
       1,
       {{1, 2}, {}}},
      {"empty data block", "d.qvf", "", 0, {{}}},
      {"single precision, last channel lacks its end mark",
       "e.qvd",
       Singles({0.5f, 1.25f, -1.0f, 2.0f, 3.0f}),
       1,
       {{0.5, 1.25}, {2.0, 3.0}, {}}},
      {"single precision widened, partial value ignored",
       "f.QVD",
       Singles({0.1f, -1.0f}) + "\x7f",
       1,
       {{static_cast<double>(0.1f)}, {}}},
  };
  for (const DataBlockCase& k : cases) {
    SCOPED_TRACE(k.what);
    const bool qvf = std::string(k.file_name).find(".qvf") != std::string::npos;
    WriteContents(folder.File(k.file_name), (qvf ? Header(EightNames()) : "") + k.data);
    ws->channel(2).spikes.Append(99.0);  // left over from an earlier file
    ASSERT_TRUE(Read(folder.File(k.file_name)));
    EXPECT_EQ(ws->channel_count, k.channels);
    for (std::size_t c = 0; c < k.stored.size(); ++c) {
      auto held = ws->channel(static_cast<int>(c) + 1).spikes.view();
      EXPECT_EQ(std::vector<double>(held.begin(), held.end()), k.stored[c]) << "channel " << c + 1;
    }
  }
}

TEST_F(NativeFileTest, SingleFileClearsNamesMarkersAndGrayedSectionsButKeepsLabels) {
  FillThreeChannels();
  ws->channel(1).grayed_count = 2;
  ws->epoch_labels[0] = "baseline";
  ws->epoch_label_count = 1;
  WriteContents(folder.File("old.qvd"), Singles({1.0f, 2.0f, -1.0f}));
  ASSERT_TRUE(Read(folder.File("old.qvd")));
  EXPECT_EQ(ws->channel_count, 1);
  for (int c = 1; c <= kMaxChannels; ++c) {
    EXPECT_EQ(ws->channel(c).name, "");
    EXPECT_EQ(ws->channel(c).marker_count, 0);
    EXPECT_EQ(ws->channel(c).grayed_count, 0);
  }
  EXPECT_EQ(ws->epoch_label_count, 1);
  EXPECT_EQ(ws->epoch_labels[0], "baseline");
}

TEST_F(NativeFileTest, EpochLabelsComeFromTheDataFilesFolder) {
  const std::string with_markers = Header(EightNames("A") + "Markers: 0\r\n") + Doubles({1, -1});
  std::filesystem::create_directory(folder.path() / "labelled");
  std::filesystem::create_directory(folder.path() / "plain");
  WriteContents(folder.File("labelled/r.qvf"), with_markers);
  WriteContents(folder.File("plain/r.qvf"), with_markers);
  std::string labels;
  for (int i = 1; i <= 13; ++i) labels += "epoch " + std::to_string(i) + "\r\n";
  labels.replace(0, 7, std::string(200, 'x'));  // first line longer than a label holds
  WriteContents(folder.File("labelled/QV4_Mark.txt"), labels);

  std::vector<std::string> warnings;
  ASSERT_TRUE(Read(folder.File("labelled/r.qvf"), &warnings));
  EXPECT_EQ(ws->epoch_label_count, 11);
  EXPECT_EQ(ws->epoch_labels[0], std::string(128, 'x'));
  EXPECT_EQ(ws->epoch_labels[10], "epoch 11");
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("13 label lines"), std::string::npos) << warnings[0];

  // No label file beside the next file: the labels stay in force.
  ASSERT_TRUE(Read(folder.File("plain/r.qvf")));
  EXPECT_EQ(ws->epoch_label_count, 11);
  EXPECT_EQ(ws->epoch_labels[10], "epoch 11");

  // Without a count line the label file is not read at all.
  WriteContents(folder.File("plain/QV4_Mark.txt"), "other\r\n");
  WriteContents(folder.File("plain/n.qvf"),
                Header(EightNames("A") + "no count\r\n") + Doubles({-1}));
  ASSERT_TRUE(Read(folder.File("plain/n.qvf")));
  EXPECT_EQ(ws->epoch_label_count, 11);
  ASSERT_TRUE(Read(folder.File("plain/r.qvf")));
  EXPECT_EQ(ws->epoch_label_count, 1);
  EXPECT_EQ(ws->epoch_labels[0], "other");
  EXPECT_EQ(ws->epoch_labels[1], "");
}

TEST_F(NativeFileTest, HeaderLinesAreReadTolerantly) {
  const std::string long_line(200, 'n');
  // A name cut to 48 with the rest of its line skipped, a line ended by a bare
  // LF, and the count line in place of name 3.
  const std::string text =
      long_line + "\r\nsecond\nMarkers: 9\r\n" +
      "[ 1, 1]    1.50\r\n"
      "[ 9, 1]    2.00\r\n"  // channel out of range
      "[ 0, 1]    2.00\r\n"  // channel out of range
      "[ 2,11]    2.00\r\n"  // marker number out of range
      "[ 2, 1]    abcd\r\n"  // time not a number
      "[ 2, 2]     nan\r\n"  // time not finite
      "[ x, 1]    2.00\r\n"  // channel not a number
      "[ 2, 3]   -4.5\r\n";  // a short line: time up to its end; marker 3 without 1 and 2
  WriteContents(folder.File("h.qvf"), Header(text) + Doubles({1, -1, 2, -1}));
  ws->channel(2).marker(1).time = 77.0;
  std::vector<std::string> warnings;
  ASSERT_TRUE(Read(folder.File("h.qvf"), &warnings));
  EXPECT_EQ(ws->channel(1).name, std::string(48, 'n'));
  EXPECT_EQ(ws->channel(2).name, "second");
  EXPECT_EQ(ws->channel(3).name, "");
  EXPECT_EQ(ws->channel(1).marker_count, 1);
  EXPECT_EQ(ws->channel(1).marker(1).time, 1.5);
  EXPECT_EQ(ws->channel(2).marker_count, 3);
  EXPECT_EQ(ws->channel(2).marker(3).time, -4.5);
  EXPECT_EQ(ws->channel(2).marker(1).time, 77.0);  // slots the file does not name keep their times
  for (int c = 3; c <= kMaxChannels; ++c) EXPECT_EQ(ws->channel(c).marker_count, 0);
  EXPECT_EQ(ws->channel_count, 2);
  // Six skipped lines, the count line promising 9, markers 1 and 2 of channel 2 missing.
  ASSERT_EQ(warnings.size(), 9u);
  EXPECT_NE(warnings[0].find("h.qvf, line 5: marker line \"[ 9, 1]    2.00\" skipped"),
            std::string::npos)
      << warnings[0];
}

TEST_F(NativeFileTest, CountLineAfterEightNamesOrNone) {
  WriteContents(folder.File("m.qvf"),
                Header(EightNames("x") + "Markers: 1\r\n[ 1, 1]    3.00\r\n") + Doubles({-1}));
  ASSERT_TRUE(Read(folder.File("m.qvf")));
  EXPECT_EQ(ws->channel(1).marker_count, 1);

  // A ninth line that is not the count line: names and times, no markers.
  WriteContents(folder.File("n.qvf"),
                Header(EightNames("x") + "Marks: 1\r\n[ 1, 1]    3.00\r\n") + Doubles({4, -1}));
  ASSERT_TRUE(Read(folder.File("n.qvf")));
  EXPECT_EQ(ws->channel(1).name, "x");
  EXPECT_EQ(ws->channel(1).marker_count, 0);
  EXPECT_EQ(ws->channel_count, 1);
}

TEST_F(NativeFileTest, OutputPathReplacesTheExtensionOfTheFileNameOnly) {
  const std::pair<const char*, const char*> cases[] = {
      {"/data/rec1.QVF", "/data/rec1.qvf"},
      {"/data/cells.txt", "/data/cells.qvf"},
      {"/data/cells", "/data/cells.qvf"},
      {"/data/run.1/cells", "/data/run.1/cells.qvf"},
      {"C:\\data\\run.1\\cells", "C:\\data\\run.1\\cells.qvf"},
      {"/data/a.b.asc", "/data/a.b.qvf"},
  };
  for (auto [in, out] : cases) EXPECT_EQ(NativeOutputPath(in), out) << in;

  ws->data_file_path = folder.File("cells");
  ws->channel_count = 1;
  EXPECT_EQ(WriteNativeFile(*ws), folder.File("cells.qvf"));
  EXPECT_EQ(FileContents(folder.File("cells.qvf")).size(), 2048u + 8u);
}

TEST_F(NativeFileTest, LongPathsAreNotCut) {
  std::filesystem::path deep = folder.path();
  for (int i = 0; i < 6; ++i) deep /= std::string(40, static_cast<char>('a' + i));
  std::filesystem::create_directories(deep);
  ws->data_file_path = (deep / "recording.txt").string();
  ws->channel_count = 1;
  ws->channel(1).spikes.Append(0.5);
  const std::string written = WriteNativeFile(*ws);
  EXPECT_EQ(written, (deep / "recording.qvf").string());
  WriteContents((deep / "QV4_Mark.txt").string(), "deep label\r\n");
  ASSERT_TRUE(Read(written));
  EXPECT_EQ(ws->epoch_labels[0], "deep label");
}

TEST_F(NativeFileTest, FailedWriteKeepsTheExistingFile) {
  const std::string target = folder.File("keep.qvf");
  WriteContents(target, "previous contents");
  ::chmod(target.c_str(), 0640);
  ws->data_file_path = target;
  ws->channel_count = 1;
  ws->channel(1).marker_count = 10;
  for (int n = 1; n <= 10; ++n) ws->channel(1).marker(n).time = 1e300;  // cannot fit the header
  for (int c = 2; c <= kMaxChannels; ++c) {
    ws->channel(c).marker_count = 10;
    for (int n = 1; n <= 10; ++n) ws->channel(c).marker(n).time = 1e300;
  }
  EXPECT_THROW(WriteNativeFile(*ws), IoError);
  EXPECT_EQ(FileContents(target), "previous contents");

  // A target that cannot be replaced: the temporary file goes away again.
  std::filesystem::create_directory(folder.path() / "dir.qvf");
  ws->data_file_path = folder.File("dir.qvf");
  for (int c = 1; c <= kMaxChannels; ++c) ws->channel(c).marker_count = 0;
  try {
    WriteNativeFile(*ws);
    ADD_FAILURE() << "writing over a folder succeeded";
  } catch (const IoError& e) {
    EXPECT_EQ(e.file(), folder.File("dir.qvf"));
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                          std::filesystem::directory_iterator()),
            2);

  // A successful write replaces the file and keeps its permissions.
  ws->data_file_path = target;
  WriteNativeFile(*ws);
  EXPECT_EQ(FileContents(target).size(), 2048u + 8u);
  struct stat info {};
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}

// --- Bad input: the workspace keeps what it had, nothing passes a capacity.

class BadNativeInputTest : public NativeFileTest {
 protected:
  void SetUp() override {
    FillThreeChannels();
    ws->data_file_path = folder.File("good.qvf");
    WriteNativeFile(*ws);
    WriteContents(folder.File("QV4_Mark.txt"), "first\r\nsecond\r\n");
    ASSERT_TRUE(Read(folder.File("good.qvf")));
    before = Take(*ws);
  }
  Snapshot before;
};

TEST_F(BadNativeInputTest, FailedReadLeavesTheWorkspaceAsItWas) {
  struct Case {
    const char* file_name;
    std::string bytes;
    const char* reason_part;
  };
  const std::string nan_data = Doubles({1, 2, std::nan(""), -1});
  // Times from 1 to 2 s share exponent bits with the end mark: a long run of
  // them with an infinity deep inside.
  std::string deep_doubles, deep_singles;
  for (int i = 0; i < 300; ++i) {
    const double t = i == 250 ? INFINITY : 1.0 + i / 1000.0;
    deep_doubles += Doubles({t});
    deep_singles += Singles({static_cast<float>(t)});
  }
  const Case cases[] = {
      {"deep.qvf", Header(EightNames()) + deep_doubles, "value at byte 4048 is not a finite"},
      {"deep.qvd", deep_singles, "value at byte 1000 is not a finite"},
      {"empty.qvf", "", "0 bytes long, shorter than its 2048-byte header"},
      {"short.qvf", std::string(2047, 'a'), "2047 bytes long"},
      {"nan.qvf", Header(EightNames()) + nan_data, "value at byte 2064 is not a finite number"},
      {"inf.qvd", Singles({1.0f, -1.0f, 2.0f, INFINITY}), "value at byte 12 is not a finite"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.file_name);
    WriteContents(folder.File(k.file_name), k.bytes);
    ws->data_file_path = folder.File(k.file_name);
    bool loaded = true;
    try {
      ReadNativeFile(*ws, loaded);
      ADD_FAILURE() << "read succeeded";
    } catch (const IoError& e) {
      EXPECT_EQ(e.file(), folder.File(k.file_name));
      EXPECT_NE(e.reason().find(k.reason_part), std::string::npos) << e.reason();
    }
    EXPECT_FALSE(loaded);
    EXPECT_EQ(Take(*ws), before);
  }

  for (const char* name : {"missing.qvf", "."}) {
    ws->data_file_path = folder.File(name);
    bool loaded = true;
    EXPECT_THROW(ReadNativeFile(*ws, loaded), IoError) << name;
    EXPECT_FALSE(loaded);
    EXPECT_EQ(Take(*ws), before);
  }
}

TEST_F(BadNativeInputTest, ChannelsBeyondTheCapacitiesAreNotStored) {
  const int limit = static_cast<int>(kSpikesReadLimit);
  std::string ramp;
  for (int i = 0; i < limit; ++i) ramp += Doubles({i * 0.001});

  // Exactly at the limit: complete, counted, and the next channel is read.
  WriteContents(folder.File("full.qvf"), Header(EightNames()) + ramp + Doubles({-1, 5, -1}));
  std::vector<std::string> warnings;
  ASSERT_TRUE(Read(folder.File("full.qvf"), &warnings));
  EXPECT_TRUE(warnings.empty());
  EXPECT_EQ(ws->channel_count, 2);
  EXPECT_EQ(ws->channel(1).spikes.count, limit);
  EXPECT_EQ(ws->channel(2).spikes.count, 1);

  // One time more than a channel takes: reading stops there.
  WriteContents(folder.File("over.qvf"), Header(EightNames()) + ramp + Doubles({999, -1, 5, -1}));
  ASSERT_TRUE(Read(folder.File("over.qvf"), &warnings));
  EXPECT_EQ(ws->channel_count, 0);
  EXPECT_EQ(ws->channel(1).spikes.count, limit);
  EXPECT_EQ(ws->channel(1).spikes.times[limit - 1], (limit - 1) * 0.001);
  EXPECT_EQ(ws->channel(2).spikes.count, 0);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("channel 1 holds more than 131071"), std::string::npos) << warnings[0];

  // Ten channels: the first eight are kept, the rest reported.
  std::string singles, doubles;
  for (int c = 1; c <= 10; ++c) {
    singles += Singles({static_cast<float>(c), -1.0f});
    doubles += Doubles({static_cast<double>(c), -1.0});
  }
  WriteContents(folder.File("ten.qvd"), singles);
  WriteContents(folder.File("ten.qvf"), Header(EightNames()) + doubles);
  for (const char* name : {"ten.qvd", "ten.qvf"}) {
    SCOPED_TRACE(name);
    warnings.clear();
    ASSERT_TRUE(Read(folder.File(name), &warnings));
    EXPECT_EQ(ws->channel_count, 8);
    for (int c = 1; c <= 8; ++c) {
      ASSERT_EQ(ws->channel(c).spikes.count, 1);
      EXPECT_EQ(ws->channel(c).spikes.times[0], c);
    }
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("4 values ignored"), std::string::npos) << warnings[0];
  }
}

// Random bytes under both extensions: either a clean refusal that changes
// nothing, or a load that stays inside every capacity and holds finite times.
TEST_F(BadNativeInputTest, GarbageIsRefusedOrLoadedWithinTheCapacities) {
  std::mt19937 random(20240611);
  for (int round = 0; round < 40; ++round) {
    const std::size_t length = random() % 6000;
    std::string bytes(length, '\0');
    for (char& b : bytes) b = static_cast<char>(random() & 0xFF);
    if (round % 4 == 0) {  // a header of text lines with junk marker lines
      std::string text = EightNames("g") + "Markers: 40\r\n";
      for (int k = 0; k < 40; ++k)
        text += "[" + std::to_string(random() % 20) + "," + std::to_string(random() % 20) + "]" +
                bytes.substr(std::min<std::size_t>(k, length), 8) + "\r\n";
      bytes = Header(text) + bytes;
    }
    const std::string name = "garbage" + std::to_string(round) + (round % 2 ? ".qvd" : ".qvf");
    WriteContents(folder.File(name), bytes);
    SCOPED_TRACE(name);
    ws->data_file_path = folder.File(name);
    const Snapshot prior = Take(*ws);
    bool loaded = false;
    try {
      ReadNativeFile(*ws, loaded);
    } catch (const IoError&) {
      EXPECT_FALSE(loaded);
      EXPECT_EQ(Take(*ws), prior);
      continue;
    }
    ASSERT_TRUE(loaded);
    ASSERT_GE(ws->channel_count, 0);
    ASSERT_LE(ws->channel_count, kMaxChannels);
    for (int c = 1; c <= kMaxChannels; ++c) {
      const Channel& ch = ws->channel(c);
      ASSERT_LE(ch.marker_count, kMaxMarkers);
      ASSERT_LE(ch.spikes.count, static_cast<int>(kSpikesReadLimit));
      ASSERT_LE(ch.name.size(), kChannelNameLength);
      for (double t : ch.spikes.view()) ASSERT_TRUE(std::isfinite(t));
      for (const Marker& m : ch.markers) ASSERT_TRUE(std::isfinite(m.time));
    }
  }
}

}  // namespace
}  // namespace qv
