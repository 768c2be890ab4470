// tests/app/loader_test.cpp - reading data files by extension, and what a load leaves behind.
#include "app/loader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "app/program.h"
#include "app/view.h"
#include "support/case_printing.h"
#include "support/sample_data.h"
#include "support/temp_folder.h"

namespace qv {
namespace {

using test_support::PrintTo;

using test_support::TempFolder;
using test_support::WriteSampleFile;

// Takes the place of the window: captions and messages are kept for the tests to inspect, while
// repaints and status texts are dropped. Keeping every message lets a test check that the user is
// told once and not several times.
class RecordingView : public View {
 public:
  void RepaintPanel(int) override {}
  void SetStatusText(int, const std::string&) override {}
  void ShowMessage(const std::string&, const std::string& text) override {
    messages.push_back(text);
  }
  void SetCaption(const std::string& text) override { caption = text; }
  std::vector<std::string> messages;
  std::string caption;
};

// Binary mode matters because the contents mix "\r\n" with raw numbers; a text stream could
// translate line ends and shift everything behind them.
void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Appends the bytes of the value as they lie in memory, so float gives the 4-byte records of a
// .qvd and double the 8-byte ones of a .qvf, both in the byte order of the machine.
template <typename T>
void AppendValue(std::string& bytes, T v) {
  char b[sizeof v];
  std::memcpy(b, &v, sizeof v);
  bytes.append(b, sizeof v);
}

TEST(LoadDataFile, ReadsNativeFileAndBringsPanelChannelsIntoRange) {
  TempFolder folder;
  const std::string path = WriteSampleFile(folder.File("rec1.qvf"));
  auto ws = std::make_unique<Workspace>();
  // The sample has two channels. The values 5, 8 and 3 set here are beyond them and must fall back
  // to 1, whereas 2 is valid and must not be reset along with the others.
  ws->panel(3).c0 = 5;
  ws->panel(3).c1 = 2;
  ws->panel(3).computed_first = 8;
  ws->panel(4).computed_second = 3;

  const LoadResult r = LoadDataFile(*ws, path);

  EXPECT_TRUE(r.loaded);
  EXPECT_EQ(r.error, "");
  EXPECT_TRUE(r.warnings.empty());
  EXPECT_TRUE(ws->data_loaded);
  EXPECT_EQ(ws->data_file_path, path);
  ASSERT_EQ(ws->channel_count, 2);
  EXPECT_EQ(ws->channel(1).name, "Cell A");
  EXPECT_EQ(ws->channel(1).spikes.count, 4);
  EXPECT_EQ(ws->channel(1).marker_count, 2);
  // The sum 0.1 + 0.2 is not the same double as 0.3. An exact comparison thus shows that the time
  // came through the file without being rounded or passed through text.
  EXPECT_EQ(ws->channel(2).spikes.times[0], 0.1 + 0.2);
  EXPECT_EQ(ws->panel(3).c0, 1);
  EXPECT_EQ(ws->panel(3).c1, 2);  // channel 2 exists and stays
  EXPECT_EQ(ws->panel(3).computed_first, 1);
  EXPECT_EQ(ws->panel(4).computed_second, 1);
}

// The extension picks the reader whatever its case, and a path with blanks
// (as it arrives from an unquoted command line) is an ordinary path.
class NativeNames : public ::testing::TestWithParam<const char*> {};

TEST_P(NativeNames, AreReadWithTheNativeReader) {
  TempFolder folder;
  // The sample is written under a plain name and then renamed, so the cases differ in nothing but
  // the path given to the loader.
  const std::string written = WriteSampleFile(folder.File("rec1.qvf"));
  const std::string path = folder.File(GetParam());
  std::filesystem::rename(written, path);
  auto ws = std::make_unique<Workspace>();
  const LoadResult r = LoadDataFile(*ws, path);
  EXPECT_TRUE(r.loaded) << r.error;
  EXPECT_EQ(ws->channel_count, 2);
  EXPECT_EQ(ws->data_file_path, path);
}

INSTANTIATE_TEST_SUITE_P(Cases, NativeNames,
                         ::testing::Values("rec1.QVF", "rec1.Qvf", "my cell  2.qvf"));

TEST(LoadDataFile, ReadsSinglePrecisionQvd) {
  TempFolder folder;
  std::string bytes;
  // The value -1 closes the channel and is not a spike, which is why three numbers give a count of
  // 2. The times are exact in binary, so they can be compared with == after widening to double.
  for (float v : {0.5f, 1.25f, -1.0f}) AppendValue(bytes, v);
  const std::string path = folder.File("old.qvd");
  WriteBytes(path, bytes);
  auto ws = std::make_unique<Workspace>();
  const LoadResult r = LoadDataFile(*ws, path);
  ASSERT_TRUE(r.loaded) << r.error;
  ASSERT_EQ(ws->channel_count, 1);
  EXPECT_EQ(ws->channel(1).spikes.count, 2);
  EXPECT_EQ(ws->channel(1).spikes.times[1], 1.25);
  EXPECT_EQ(ws->channel(1).name, "");
}

TEST(LoadDataFile, FailedReadKeepsPreviousDataAndPath) {
  TempFolder folder;
  const std::string good = WriteSampleFile(folder.File("good.qvf"));
  // This file is never created, so the read fails after the extension has already been accepted.
  const std::string gone = folder.File("gone.qvf");
  auto ws = std::make_unique<Workspace>();
  ASSERT_TRUE(LoadDataFile(*ws, good).loaded);

  const LoadResult r = LoadDataFile(*ws, gone);

  EXPECT_FALSE(r.loaded);
  EXPECT_NE(r.error.find(gone), std::string::npos) << r.error;
  // The path alone would not help the user. Requiring more than its length plus two characters
  // makes sure that something follows the path and a separator.
  EXPECT_GT(r.error.size(), gone.size() + 2) << "the reason is missing: " << r.error;
  // Path and data have to stay a pair: after a failed read both still belong to the file loaded
  // before.
  EXPECT_EQ(ws->data_file_path, good);
  EXPECT_TRUE(ws->data_loaded);
  EXPECT_EQ(ws->channel_count, 2);
  EXPECT_EQ(ws->channel(1).name, "Cell A");
}

// The name under which the file is created, and the piece of the error text that tells the two
// grounds for refusal apart.
struct UnreadCase {
  const char* name;
  const char* says;
};

class UnreadNames : public ::testing::TestWithParam<UnreadCase> {};

TEST_P(UnreadNames, AreRefusedWithoutTouchingTheWorkspace) {
  TempFolder folder;
  const std::string path = folder.File(GetParam().name);
  // The file exists and holds readable numbers, so the refusal can only come from its name and not
  // from a failed read.
  WriteBytes(path, "0.5\r\n1.5\r\n");
  auto ws = std::make_unique<Workspace>();
  // There is no channel 4 in an empty workspace, yet the value must stay: panel channels are
  // brought into range only after a successful load.
  ws->panel(2).c0 = 4;

  const LoadResult r = LoadDataFile(*ws, path);

  EXPECT_FALSE(r.loaded);
  EXPECT_NE(r.error.find(path), std::string::npos) << r.error;
  EXPECT_NE(r.error.find(GetParam().says), std::string::npos) << r.error;
  EXPECT_FALSE(ws->data_loaded);
  EXPECT_EQ(ws->data_file_path, "");
  EXPECT_EQ(ws->panel(2).c0, 4);
}

// In rec1.qvf.bak only the last extension counts, so the native one in the middle does not select
// the native reader.
INSTANTIATE_TEST_SUITE_P(Cases, UnreadNames,
                         ::testing::Values(UnreadCase{"cells.xls", "not supported yet"},
                                           UnreadCase{"trace.DDF", "not supported yet"},
                                           UnreadCase{"rec1.qvf.bak", "not supported yet"},
                                           UnreadCase{"rec1", "without an extension"}));

TEST(OpenDataFile, SetsCaptionAndStaysQuietOnSuccess) {
  TempFolder folder;
  const std::string path = WriteSampleFile(folder.File("rec1.qvf"));
  auto ws = std::make_unique<Workspace>();
  RecordingView view;
  // Opening through the view does the load and then reports it: the caption changes on success
  // too, but a message appears only when there is something to tell.
  EXPECT_TRUE(OpenDataFile(*ws, view, path).loaded);
  EXPECT_EQ(view.caption, "Quorvex 4.3 * rec1.qvf");
  EXPECT_TRUE(view.messages.empty());
}

TEST(OpenDataFile, NamesTheFileInCaptionAndOneMessageWhenItCannotBeRead) {
  TempFolder folder;
  const std::string path = folder.File("gone.qvf");
  auto ws = std::make_unique<Workspace>();
  RecordingView view;
  EXPECT_FALSE(OpenDataFile(*ws, view, path).loaded);
  // The caption takes the name of the file asked for even though the load failed.
  EXPECT_EQ(view.caption, "Quorvex 4.3 * gone.qvf");
  ASSERT_EQ(view.messages.size(), 1u);
  EXPECT_NE(view.messages[0].find(path), std::string::npos);
}

// A marker line naming channel 9 cannot be stored; the file still loads and
// the user hears about the skipped line once.
TEST(OpenDataFile, ReportsSkippedPartsInOneMessage) {
  TempFolder folder;
  // Two channel names, the number of markers and one marker line make up the text part, with the
  // bracket naming channel 9.
  std::string bytes = "A\r\nB\r\nMarkers: 1\r\n[ 9, 1]    1.00\r\n";
  // Zero bytes fill the header up to 2048, where the spike times begin. Without the padding the
  // numbers below would be taken for header text.
  bytes.resize(2048, '\0');
  for (double v : {0.25, 0.75, -1.0}) AppendValue(bytes, v);
  const std::string path = folder.File("odd.qvf");
  WriteBytes(path, bytes);
  auto ws = std::make_unique<Workspace>();
  RecordingView view;

  const LoadResult r = OpenDataFile(*ws, view, path);

  ASSERT_TRUE(r.loaded) << r.error;
  EXPECT_FALSE(r.warnings.empty());
  // The marker is dropped, not moved to a channel that exists.
  EXPECT_EQ(ws->channel(1).marker_count, 0);
  ASSERT_EQ(view.messages.size(), 1u);
  EXPECT_NE(view.messages[0].find(path), std::string::npos);
  // The one message carries the path together with the first warning, so the user learns both
  // which file and what was left out.
  EXPECT_NE(view.messages[0].find(r.warnings[0]), std::string::npos);
}

TEST(WindowCaption, ShowsTheFileNameWithoutItsFolder) {
  // With no file there is no separator either. Otherwise the name starts behind the last slash or
  // backslash, whichever the path uses, and blanks within it are kept.
  EXPECT_EQ(WindowCaption(""), "Quorvex 4.3");
  EXPECT_EQ(WindowCaption("/data/cells/rec 1.qvf"), "Quorvex 4.3 * rec 1.qvf");
  EXPECT_EQ(WindowCaption("C:\\data\\REC2.QVD"), "Quorvex 4.3 * REC2.QVD");
  EXPECT_EQ(WindowCaption("rec3.qvf"), "Quorvex 4.3 * rec3.qvf");
}

}  // namespace
}  // namespace qv
