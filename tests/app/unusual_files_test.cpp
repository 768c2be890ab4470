// tests/app/unusual_files_test.cpp - pipes, folders and huge files where the program expects a
// file: refused with a message, never waited on, never read whole.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/paint_panel.h"
#include "app/recompute.h"
#include "app/loader.h"
#include "app/startup.h"
#include "io/settings_files.h"
#include "model/code_tables.h"
#include "support/sample_data.h"
#include "support/temp_folder.h"

namespace qv {
namespace {

using test_support::TempFolder;
using test_support::WriteSampleFile;

// What stands where a file is expected. A pipe blocks a plain open until a
// writer comes, so these tests rely on the test runner's time limit.
enum class Stand { kPipe, kFolder, kHuge };

struct Case {
  const char* name;
  Stand stand;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Forty gigabytes that take no room on the disk.
void MakeHugeFile(const std::string& path) {
  std::ofstream(path, std::ios::binary) << "0.1\n0.2\n";
  std::filesystem::resize_file(path, std::uintmax_t{40} << 30);
}

void MakeStand(Stand stand, const std::string& path) {
  switch (stand) {
    case Stand::kPipe:
      ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
      break;
    case Stand::kFolder:
      std::filesystem::create_directory(path);
      break;
    case Stand::kHuge:
      MakeHugeFile(path);
      break;
  }
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& l : lines) all += l + "\n";
  return all;
}

struct DataCase {
  const char* name;
  const char* file;
  Stand stand;
  const char* said;  // a part of the message
};

void PrintTo(const DataCase& c, std::ostream* os) { *os << c.name; }

class UnusualDataFile : public ::testing::TestWithParam<DataCase> {};

TEST_P(UnusualDataFile, IsRefusedWithAMessage) {
  const DataCase& c = GetParam();
  TempFolder folder;
  const std::string path = folder.File(c.file);
  MakeStand(c.stand, path);
  auto ws = std::make_unique<Workspace>();
  const LoadResult r = LoadDataFile(*ws, path);
  EXPECT_FALSE(r.loaded);
  EXPECT_FALSE(ws->data_loaded);
  EXPECT_NE(r.error.find(path), std::string::npos) << r.error;
  EXPECT_NE(r.error.find(c.said), std::string::npos) << r.error;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnusualDataFile,
    ::testing::Values(DataCase{"PipeAsList", "rec.txt", Stand::kPipe, "not a regular file"},
                      DataCase{"PipeAsEvents", "rec.asc", Stand::kPipe, "not a regular file"},
                      DataCase{"PipeAsDat", "ABCDEI01.DAT", Stand::kPipe, "not a regular file"},
                      DataCase{"PipeAsQvf", "rec.qvf", Stand::kPipe, "not a regular file"},
                      DataCase{"PipeAsQvd", "rec.qvd", Stand::kPipe, "not a regular file"},
                      DataCase{"FolderAsQvf", "rec.qvf", Stand::kFolder, "a folder"},
                      DataCase{"FolderAsList", "rec.txt", Stand::kFolder, "a folder"},
                      DataCase{"HugeList", "rec.txt", Stand::kHuge, "more than a file"},
                      DataCase{"HugeEvents", "rec.asc", Stand::kHuge, "more than a file"}),
    [](const auto& info) { return std::string(info.param.name); });

// A .DAT file holds its times after a fixed header: only the times that can
// be stored are read, whatever the length of the file.
TEST(UnusualDataFiles, HugeDatFileGivesItsFirstTimesOnly) {
  TempFolder folder;
  const std::string path = folder.File("ABCDEI01.DAT");
  MakeHugeFile(path);
  auto ws = std::make_unique<Workspace>();
  const LoadResult r = LoadDataFile(*ws, path);
  ASSERT_TRUE(r.error.empty()) << r.error;
  EXPECT_EQ(static_cast<std::size_t>(ws->channel(1).spikes.count), kSpikesReadLimit);
  EXPECT_NE(Joined(r.warnings).find("only the first 131071 of 10737417984 spike times"),
            std::string::npos)
      << Joined(r.warnings);
}

class UnusualSideFile : public ::testing::TestWithParam<Case> {};

// The epoch labels beside a .qvf file: the data open without them.
TEST_P(UnusualSideFile, LabelFileDoesNotStopTheDataFile) {
  TempFolder folder;
  const std::string path = WriteSampleFile(folder.File("rec1.qvf"));
  MakeStand(GetParam().stand, folder.File("QV4_Mark.txt"));
  auto ws = std::make_unique<Workspace>();
  const LoadResult r = LoadDataFile(*ws, path);
  ASSERT_TRUE(r.error.empty()) << r.error;
  EXPECT_TRUE(ws->data_loaded);
  EXPECT_EQ(ws->channel_count, 2);
  EXPECT_NE(Joined(r.warnings).find("QV4_Mark.txt"), std::string::npos) << Joined(r.warnings);
}

// The input waveform beside a list of trials.
TEST_P(UnusualSideFile, WaveformDoesNotStopTheTrials) {
  TempFolder folder;
  const std::string path = folder.File("trials.txt");
  std::ofstream(path) << "0.1\n0.2\n0.3\n0.05\n0.15\n0.25\n0.35\n";
  MakeStand(GetParam().stand, folder.File("trials.INW"));
  auto ws = std::make_unique<Workspace>();
  const LoadResult r = LoadDataFile(*ws, path);
  ASSERT_TRUE(r.error.empty()) << r.error;
  EXPECT_TRUE(ws->post_stimulus_mode);
  EXPECT_FALSE(ws->inw_loaded);
  EXPECT_NE(Joined(r.warnings).find("trials.INW"), std::string::npos) << Joined(r.warnings);
}

INSTANTIATE_TEST_SUITE_P(Cases, UnusualSideFile,
                         ::testing::Values(Case{"Pipe", Stand::kPipe},
                                           Case{"Folder", Stand::kFolder},
                                           Case{"Huge", Stand::kHuge}),
                         [](const auto& info) { return std::string(info.param.name); });

struct SettingsCase {
  const char* name;
  const char* file;
  Stand stand;
};

void PrintTo(const SettingsCase& c, std::ostream* os) { *os << c.name; }

class UnusualSettingsFile : public ::testing::TestWithParam<SettingsCase> {};

// The program starts with the defaults for that file, reads the others and
// says which one it passed over.
TEST_P(UnusualSettingsFile, IsPassedOverAtStartUp) {
  const SettingsCase& c = GetParam();
  TempFolder folder;
  {
    auto writer = std::make_unique<Workspace>();
    writer->panel_arrangement = 3;
    writer->params.isi_histogram_width = 0.25;
    WriteDesktopFile(*writer, WindowGeometry{5, 6, 900, 700}, folder.path().string());
    WriteSettingsFile(writer->params, folder.path().string());
  }
  std::filesystem::remove(folder.File(c.file));
  MakeStand(c.stand, folder.File(c.file));
  Application app;
  const StartupResult started = StartUp(app, folder.path().string());
  const std::string warnings = Joined(started.warnings);
  EXPECT_NE(warnings.find(c.file), std::string::npos) << warnings;
  EXPECT_NE(warnings.find("the file is ignored"), std::string::npos) << warnings;
  const bool desktop_read = std::string(c.file) != kDesktopFileName;
  EXPECT_EQ(app.ws().panel_arrangement, desktop_read ? 3 : 1);
  EXPECT_EQ(started.window.width, desktop_read ? 900 : 0);
  EXPECT_EQ(app.ws().params.isi_histogram_width == 0.25, std::string(c.file) != kSettingsFileName);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnusualSettingsFile,
    ::testing::Values(SettingsCase{"PipeAsParameters", kSettingsFileName, Stand::kPipe},
                      SettingsCase{"PipeAsDesktop", kDesktopFileName, Stand::kPipe},
                      SettingsCase{"PipeAsRecentFiles", kRecentFilesName, Stand::kPipe},
                      SettingsCase{"FolderAsDesktop", kDesktopFileName, Stand::kFolder},
                      SettingsCase{"HugeParameters", kSettingsFileName, Stand::kHuge},
                      SettingsCase{"HugeDesktop", kDesktopFileName, Stand::kHuge},
                      SettingsCase{"HugeRecentFiles", kRecentFilesName, Stand::kHuge}),
    [](const auto& info) { return std::string(info.param.name); });

// A settings file whose write was killed leaves its temporary file beside it;
// the next start removes it, and keeps the files it does not own.
TEST(StaleTemporaryFiles, AreRemovedAtStartUp) {
  TempFolder folder;
  // Far above any process id the system hands out.
  const std::string stale = folder.File(".quorvex-2147483646-0-0.tmp");
  std::ofstream(stale) << "** QV4.INI **\r\nISIord:     ";
  std::ofstream(folder.File("notes.tmp")) << "the user's";
  Application app;
  StartUp(app, folder.path().string());
  EXPECT_FALSE(std::filesystem::exists(stale));
  EXPECT_TRUE(std::filesystem::exists(folder.File("notes.tmp")));
}

// Six trial spikes, one of them at 1e13 s: the default layout's densities
// would walk that time range sample by sample.
TEST(FarSpikeTimes, RecomputeAllReturnsWithoutTheDensities) {
  TempFolder folder;
  const std::string path = folder.File("far.txt");
  std::ofstream(path) << "0.1\n1e13\n0.2\n0.3\n0.4\n0.5\n";
  Application app;
  LayOutPanels(app, 1280, 960, 16);
  ASSERT_TRUE(LoadDataFile(app.ws(), path).error.empty());
  ASSERT_TRUE(app.ws().post_stimulus_mode);
  app.RunCommand([&] { RecomputeAll(app); });
  EXPECT_EQ(app.ws().panel(2).graph_type, gt::kPostStimulusDensity);
  EXPECT_EQ(app.ws().panel(2).y_count, 0);
  EXPECT_FALSE(app.ws().calculation_succeeded);
}

}  // namespace
}  // namespace qv
