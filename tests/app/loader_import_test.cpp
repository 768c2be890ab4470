// tests/app/loader_import_test.cpp - loading .DAT sets, ASCII lists with trials and the files
// that come along (voltage trace, input waveform), as the file commands do.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "app/loader.h"
#include "support/temp_folder.h"

namespace qv {
namespace {

using test_support::TempFolder;

// Built from the QV_SOURCE_DIR macro rather than from the working directory, so the sample
// recordings come from the source tree.
const std::string kExamples = std::string(QV_SOURCE_DIR) + "/examples/";

// The temporary stream is destroyed at the end of the statement, which flushes and closes it; the
// text is therefore on disk before a test hands the path to the loader.
void WriteText(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

TEST(LoadImport, DatSetFillsChannelsAndIsPrepared) {
  auto ws = std::make_unique<Workspace>();
  // Channel 8 is out of reach for a set of three. The first load has to bring it down to 1, and
  // each later member then moves the panel on to the channel just added.
  ws->panel(7).c1 = 8;
  int c = 0;
  for (const char* name : {"ABCDEI01.DAT", "ABCDEJ01.DAT", "ABCDEK01.DAT"}) {
    const LoadResult r = LoadDataFile(*ws, kExamples + name);
    ASSERT_TRUE(r.loaded) << r.error;
    EXPECT_EQ(ws->channel_count, ++c);
    EXPECT_EQ(ws->last_native_name, name);
    EXPECT_EQ(ws->panel(7).c1, c);
  }
  double duration = 0.0;
  // The recording lasts as long as its longest channel, so the expected value is the maximum of
  // the three end times and not the end of the file loaded last.
  for (int k = 1; k <= 3; ++k) duration = std::max(duration, ws->channel(k).end_time);
  EXPECT_GT(duration, 100.0);
  EXPECT_EQ(ws->recording_duration, duration);
  EXPECT_EQ(ws->t1, duration);
  EXPECT_FALSE(ws->post_stimulus_mode);
}

TEST(LoadImport, OversampledSpikesOfADatFileGoWhenTheCheckIsOn) {
  TempFolder folder;
  std::string bytes(1024, ' ');
  // At 10000 ticks a second, 10 and 40 lie 1 and 4 ms after the spike at 0, and 1020 lies 2 ms
  // after the one at 1000. These three are dropped when the check is on.
  for (std::int32_t ticks : {0, 10, 40, 1000, 1020, 5000}) {
    // Each time is written as four bytes, lowest first, behind a header of 1024 blanks: 1000 is
    // 0x3E8 and becomes E8 03 00 00.
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((ticks >> (8 * i)) & 0xFF));
  }
  const std::string path = folder.File("cell.DAT");
  WriteText(path, bytes);
  for (bool check : {false, true}) {
    // A new workspace for each pass keeps the second load from meeting the channels and panel
    // settings of the first.
    auto ws = std::make_unique<Workspace>();
    ws->options.check_oversampling = check;
    ASSERT_TRUE(LoadDataFile(*ws, path).loaded);
    EXPECT_EQ(ws->channel(1).spikes.count, check ? 3 : 6) << check;  // 0, 0.1 and 0.5 s stay
  }
}

TEST(LoadImport, TrialFileSwitchesToPostStimulusAndBringsItsWaveform) {
  auto ws = std::make_unique<Workspace>();
  // The panel points at channel 3 beforehand, so that finding it on 1 afterwards shows that the
  // import put it back into range.
  ws->panel(4).c0 = 3;
  const LoadResult r = LoadDataFile(*ws, kExamples + "stim_trials.txt");
  ASSERT_TRUE(r.loaded) << r.error;
  EXPECT_TRUE(r.warnings.empty());
  EXPECT_TRUE(ws->post_stimulus_mode);
  EXPECT_EQ(ws->panel(4).c0, 1);
  EXPECT_EQ(ws->ascii_import_path, kExamples + "stim_trials.txt");
  EXPECT_EQ(ws->last_ascii_name, "stim_trials.txt");
  // The waveform is found beside the list under the same base name with the extension INW, and its
  // points go into panel 1.
  EXPECT_EQ(r.inw_path, kExamples + "stim_trials.INW");
  EXPECT_TRUE(ws->inw_loaded);
  EXPECT_EQ(ws->panel(1).x_count, 4000);
  EXPECT_EQ(ws->panel(1).x_min, 0.0);  // the range of the waveform, without forcing 0 in
  EXPECT_EQ(ws->panel(1).x_max, 1.5);
}

TEST(LoadImport, SetsOfListsAddChannelsAndAllPanelsShowTheNewOne) {
  TempFolder folder;
  WriteText(folder.File("rec_A.txt"), "1\n2\n3\n4\n5\n6\n");
  WriteText(folder.File("rec_B.txt"), "1\n2\n3\n4\n5\n7\n");
  auto ws = std::make_unique<Workspace>();
  // The native file fills two channels first. The count of 2 at the end therefore proves that the
  // first list replaced them and only the second list was added.
  ASSERT_TRUE(LoadDataFile(*ws, kExamples + "bursting.qvf").loaded);
  ASSERT_TRUE(LoadDataFile(*ws, folder.File("rec_A.txt")).loaded);
  // The lists carry no names, and an empty one here shows that the name of the native file's first
  // channel went with its data.
  EXPECT_EQ(ws->channel(1).name, "");
  ASSERT_TRUE(LoadDataFile(*ws, folder.File("rec_B.txt")).loaded);
  EXPECT_EQ(ws->channel_count, 2);
  for (int p = 1; p <= 8; ++p) {
    EXPECT_EQ(ws->panel(p).c0, 2);
    EXPECT_EQ(ws->panel(p).computed_second, 2);
  }
  // The lists end at 6 and 7 s, and the longer channel sets the duration.
  EXPECT_EQ(ws->recording_duration, 7.0);
  EXPECT_FALSE(ws->inw_loaded);
}

// A set is broken by a load of the other kind in between: its data are gone,
// and the next member must not land beside another recording's channels.
TEST(LoadImport, ALoadOfTheOtherKindEndsASet) {
  TempFolder folder;
  WriteText(folder.File("rec_A.txt"), "1\n2\n3\n4\n5\n6\n");
  WriteText(folder.File("rec_B.txt"), "1\n2\n3\n4\n5\n7\n");
  auto ws = std::make_unique<Workspace>();
  ASSERT_TRUE(LoadDataFile(*ws, folder.File("rec_A.txt")).loaded);
  // The list in channel 1 is replaced here, so rec_B has no partner left when it arrives, although
  // its name still continues that of rec_A.
  ASSERT_TRUE(LoadDataFile(*ws, kExamples + "ABCDEI01.DAT").loaded);
  ASSERT_TRUE(LoadDataFile(*ws, folder.File("rec_B.txt")).loaded);
  EXPECT_EQ(ws->channel_count, 1);
  EXPECT_EQ(ws->recording_duration, 7.0);
  // The same in the other direction: ABCDEI01 was loaded two steps earlier, but the list in
  // between replaced it, so this member starts again at channel 1.
  ASSERT_TRUE(LoadDataFile(*ws, kExamples + "ABCDEJ01.DAT").loaded);
  EXPECT_EQ(ws->channel_count, 1);
  EXPECT_EQ(ws->panel(1).c0, 1);
}

TEST(LoadImport, RefusedImportKeepsWhatWasLoaded) {
  TempFolder folder;
  // Three times are too few for the import, while the lists of six used by the other tests are
  // taken.
  WriteText(folder.File("short.asc"), "1\n2\n3\n");
  auto ws = std::make_unique<Workspace>();
  ASSERT_TRUE(LoadDataFile(*ws, kExamples + "bursting.qvf").loaded);
  const LoadResult r = LoadDataFile(*ws, folder.File("short.asc"));
  EXPECT_FALSE(r.loaded);
  EXPECT_EQ(r.error, "Could not import data");
  EXPECT_EQ(r.error_title, "Error");
  // The error text is general; the warning is what tells the user which file was refused.
  ASSERT_EQ(r.warnings.size(), 1u);
  EXPECT_NE(r.warnings[0].find("short.asc"), std::string::npos);
  // The paths must still describe the data that are in the workspace, so a refused import changes
  // neither the native path nor the ASCII path.
  EXPECT_EQ(ws->data_file_path, kExamples + "bursting.qvf");
  EXPECT_EQ(ws->ascii_import_path, "");
  EXPECT_EQ(ws->channel_count, 2);
  EXPECT_EQ(ws->channel(1).name, "Bursting cell A");
}

TEST(LoadImport, VoltageTraceBesideANativeFileWhenWanted) {
  auto ws = std::make_unique<Workspace>();
  ASSERT_TRUE(LoadDataFile(*ws, kExamples + "bursting.qvf").loaded);
  EXPECT_TRUE(ws->ddf_open);
  EXPECT_EQ(ws->ddf.path, kExamples + "bursting.DDF");
  ASSERT_TRUE(LoadDataFile(*ws, kExamples + "tonic.qvd").loaded);  // the next load closes it
  EXPECT_FALSE(ws->ddf_open);
  // The option is consulted when a file is loaded. The trace was already closed by the load
  // before, so a closed trace at the end means that it was not opened again.
  ws->options.use_ddf = false;
  ASSERT_TRUE(LoadDataFile(*ws, kExamples + "bursting.qvf").loaded);
  EXPECT_FALSE(ws->ddf_open);
}

}  // namespace
}  // namespace qv
