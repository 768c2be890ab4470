// tests/io/settings_files_test.cpp - QV4.INI, QV4.DS, QV4.FIL: layouts, round trips, refusals.
#include "io/settings_files.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "io/import_files.h"
#include "io/text_files.h"
#include "io/text_scan.h"
#include "model/parameter_table.h"
#include "support/temp_folder.h"

namespace qv {
namespace {

using test_support::Col;
using test_support::ReadText;
using test_support::TempFolder;

std::string IniLine(std::string key, std::string_view value) {
  key.resize(13, ' ');
  return key + Col(10, value) + "\r\n";
}

// The settings file of the default parameters, line by line.
const std::pair<const char*, const char*> kDefaultLines[] = {
    {"ISIord:", "1"},           {"MinISIhist:", "0.0000"}, {"WidISIhist:", "0.1000"},
    {"BinISIhist:", "0.0010"},  {"DtISIhist:", "0.00100"}, {"MinIChist:", "0.0000"},
    {"WidIChist:", "0.2000"},   {"BinIChist:", "0.0020"},  {"DtIChist:", "0.00100"},
    {"ISIsmpnum:", "50"},       {"ISITau:", "1"},          {"CMaplevel:", "100.0000"},
    {"ISIembdim:", "5"},        {"Burstpos:", "0"},        {"Burstend:", "1"},
    {"SDFWinwid:", "0.2500"},   {"SDFdt:", "0.0250"},      {"MinSDFhist:", "0.0000"},
    {"WidSDFhist:", "50.0000"}, {"BinSDFhist:", "0.5000"}, {"DtSDFhist:", "0.01000"},
    {"SDFTau:", "1"},           {"Y1Y0tau:", "0"},         {"Minfreq:", "0.0500"},
    {"Widthfreq:", "3.5000"},   {"Dfreq:", "0.0050"},      {"WidthSpec:", "40.0000"},
    {"PSTHWinwid:", "0.0200"},  {"PSTHdt:", "0.0005"},     {"LeakTau:", "0.0100"},
    {"LeakThres:", "1.0000"},   {"CoefNonl:", "1.0000"},
};

std::string DefaultIni() {
  std::string s = "** QV4.INI **\r\n";
  for (const auto& [key, value] : kDefaultLines) s += IniLine(key, value);
  return s;
}

bool SameParameters(const Parameters& a, const Parameters& b) {
  for (const ParameterInfo& info : ParameterTable())
    if (ParameterValue(a, info.id) != ParameterValue(b, info.id)) return false;
  return true;
}

class SettingsFilesTest : public ::testing::Test {
 protected:
  std::string Folder() const { return folder.path().string(); }
  void WriteIni(const std::string& text) const {
    test_support::WriteBytes(folder.File("QV4.INI"), text);
  }
  TempFolder folder;
  std::unique_ptr<Workspace> ws = std::make_unique<Workspace>();
  std::vector<std::string> warnings;
};

TEST_F(SettingsFilesTest, SettingsFileOfTheDefaults) {
  const std::string expected = DefaultIni();
  EXPECT_EQ(SettingsFileText(Parameters{}), expected);
  EXPECT_EQ(expected.substr(15, 25), "ISIord:               1\r\n");
  EXPECT_EQ(expected.substr(40, 25), "MinISIhist:      0.0000\r\n");
  WriteSettingsFile(Parameters{}, Folder());
  EXPECT_EQ(ReadText(folder.File("QV4.INI")), expected);
}

TEST_F(SettingsFilesTest, SettingsRoundTripWithTheirStoredDecimals) {
  Parameters p;
  p.interval_order = 7;
  p.isi_histogram_min = -0.125;
  p.isi_histogram_bin = 0.00025;          // stored with 4 decimals
  p.cumulative_histogram_step = 0.00003;  // a resolution keeps 5
  p.isi_sample_size = 1000;
  p.burst_end = 3;
  p.y1y0_lag = 0;
  p.spectrogram_window = 999.5;
  p.nonlinearity = 0.001;
  p.event_window_spikes = 9;  // not stored
  WriteSettingsFile(p, Folder());
  Parameters read;
  ASSERT_TRUE(ReadSettingsFile(read, Folder(), &warnings));
  EXPECT_TRUE(warnings.empty());
  Parameters expected = p;
  expected.isi_histogram_bin = 0.0003;
  expected.event_window_spikes = Parameters{}.event_window_spikes;
  EXPECT_TRUE(SameParameters(read, expected));
  EXPECT_DOUBLE_EQ(read.cumulative_histogram_step, 0.00003);
}

TEST_F(SettingsFilesTest, ValuesAreTakenByLinePositionNotByKey) {
  std::string text =
      "** QV4.INI **\r\n" + IniLine("MinISIhist:", "7") + IniLine("ISIord:", "0.5000");
  WriteIni(text);
  Parameters p;
  ASSERT_TRUE(ReadSettingsFile(p, Folder()));
  EXPECT_EQ(p.interval_order, 7);
  EXPECT_DOUBLE_EQ(p.isi_histogram_min, 0.5);
}

TEST_F(SettingsFilesTest, AFileWithoutTheExactHeaderIsIgnored) {
  for (const char* header : {"** qv4.ini **", "** QV4.INI ** ", ""}) {
    WriteIni(std::string(header) + "\r\n" + IniLine("ISIord:", "9"));
    Parameters p;
    warnings.clear();
    EXPECT_FALSE(ReadSettingsFile(p, Folder(), &warnings)) << header;
    EXPECT_EQ(p.interval_order, 1);
    EXPECT_EQ(warnings.size(), 1u);
  }
  Parameters p;
  std::filesystem::remove(folder.File("QV4.INI"));
  EXPECT_FALSE(ReadSettingsFile(p, Folder()));
}

TEST_F(SettingsFilesTest, AValueThatDoesNotFitKeepsTheCurrentOne) {
  struct Case {
    std::size_t line;  // 0-based stored parameter
    const char* field;
    bool accepted;
  };
  const Case cases[] = {
      {0, "abc", false},    {0, "300", false},      {0, "1.5", false},     {0, "  250", true},
      {2, "0.0010", false}, {2, "1000.0000", true}, {12, "4", false},      {12, "25", true},
      {22, "0", true},      {22, "251", false},     {1, "-50.0000", true}, {1, "1e1", true},
      {16, "", false},      {16, "0.01 x", false},
  };
  for (const Case& c : cases) {
    std::string text = "** QV4.INI **\r\n";
    for (std::size_t k = 0; k < std::size(kDefaultLines); ++k)
      text += IniLine(kDefaultLines[k].first, k == c.line ? c.field : kDefaultLines[k].second);
    WriteIni(text);
    Parameters p;
    p.interval_order = 2;  // current values that differ from the file's others
    p.isi_histogram_width = 0.5;
    p.embedding_dimension = 7;
    p.y1y0_lag = 3;
    p.isi_histogram_min = 1.0;
    p.sample_step = 0.05;
    const int id = StoredParameterIds()[c.line];
    const double before = ParameterValue(p, id);
    warnings.clear();
    ASSERT_TRUE(ReadSettingsFile(p, Folder(), &warnings)) << c.field;
    double value = 0.0;
    ParseDecimal(c.field, value);
    EXPECT_EQ(ParameterValue(p, id), c.accepted ? value : before) << c.field;
    EXPECT_EQ(warnings.size(), c.accepted ? 0u : 1u) << c.field;
  }
}

TEST_F(SettingsFilesTest, AShortSettingsFileLeavesTheMissingParameters) {
  WriteIni("** QV4.INI **\r\n" + IniLine("ISIord:", "4") + IniLine("MinISIhist:", "0.2500"));
  Parameters p;
  p.isi_histogram_width = 0.5;
  ASSERT_TRUE(ReadSettingsFile(p, Folder(), &warnings));
  EXPECT_EQ(p.interval_order, 4);
  EXPECT_DOUBLE_EQ(p.isi_histogram_min, 0.25);
  EXPECT_DOUBLE_EQ(p.isi_histogram_width, 0.5);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("IHWd"), std::string::npos) << warnings[0];
}

// A desktop file of `count` values: the window, arrangement 2, panels with
// graph type 10 + k, plot type k and line style 1, colours 1000 + i.
std::string DesktopBytes(std::size_t count) {
  std::vector<std::uint32_t> v = {100, 50, 1024, 768, 2};
  for (std::uint32_t k = 1; k <= 8; ++k) v.insert(v.end(), {10 + k, k, 1});
  for (std::uint32_t i = 0; i < 1200; ++i) v.push_back(1000 + i);
  v.push_back(0x00C0C0C0);
  v.push_back(0x00FF0000);
  v.push_back(0);  // no axis titles in the panels
  std::string bytes;
  for (std::size_t i = 0; i < count; ++i) test_support::AppendLittleEndian32(bytes, v.at(i));
  return bytes;
}

void SetValue(std::string& bytes, std::size_t i, std::int32_t v) {
  std::string le;
  test_support::AppendLittleEndian32(le, static_cast<std::uint32_t>(v));
  bytes.replace(4 * i, 4, le);
}

TEST_F(SettingsFilesTest, DesktopFileRoundTrip) {
  const std::string bytes = DesktopBytes(1232);
  ws->options.axis_titles_in_panels = true;
  test_support::WriteBytes(folder.File("QV4.DS"), bytes);
  const WindowGeometry window = ReadDesktopFile(*ws, Folder(), &warnings);
  EXPECT_TRUE(warnings.empty());
  EXPECT_EQ(window.left, 100);
  EXPECT_EQ(window.top, 50);
  EXPECT_EQ(window.width, 1024);
  EXPECT_EQ(window.height, 768);
  EXPECT_EQ(ws->panel_arrangement, 2);
  EXPECT_EQ(ws->panel(8).graph_type, 18);
  EXPECT_EQ(ws->panel(8).plot_type, 8);
  EXPECT_EQ(ws->panel(8).line_style, 1);
  EXPECT_EQ(ws->graph_colours[1][2], 1017u);
  EXPECT_EQ(ws->graph_colours[79][14], 2199u);
  EXPECT_EQ(ws->background_colour, 0x00C0C0C0u);
  EXPECT_EQ(ws->axis_colour, 0x00FF0000u);
  EXPECT_FALSE(ws->options.axis_titles_in_panels);

  std::filesystem::remove(folder.File("QV4.DS"));
  WriteDesktopFile(*ws, window, Folder());
  EXPECT_TRUE(ReadText(folder.File("QV4.DS")) == bytes);
}

TEST_F(SettingsFilesTest, ADesktopFileFromBeforeAxisTitlesKeepsThemOn) {
  ws->options.axis_titles_in_panels = true;
  test_support::WriteBytes(folder.File("QV4.DS"), DesktopBytes(1231));
  EXPECT_EQ(ReadDesktopFile(*ws, Folder(), &warnings).width, 1024);
  EXPECT_TRUE(warnings.empty());
  EXPECT_EQ(ws->axis_colour, 0x00FF0000u);
  EXPECT_TRUE(ws->options.axis_titles_in_panels);
  WriteDesktopFile(*ws, {100, 50, 1024, 768}, Folder());
  EXPECT_EQ(std::filesystem::file_size(folder.File("QV4.DS")), 4u * 1232u);
}

TEST_F(SettingsFilesTest, ADesktopFileCutInTheColourTableKeepsTheRest) {
  const GraphColourTable defaults = ws->graph_colours;
  test_support::WriteBytes(folder.File("QV4.DS"), DesktopBytes(29 + 100));
  EXPECT_EQ(ReadDesktopFile(*ws, Folder(), &warnings).width, 1024);
  EXPECT_TRUE(warnings.empty());
  EXPECT_EQ(ws->graph_colours[6][9], 1099u);  // the 100th entry
  for (std::size_t i = 100; i < 1200; ++i)
    ASSERT_EQ(ws->graph_colours[i / 15][i % 15], defaults[i / 15][i % 15]) << i;
  EXPECT_EQ(ws->background_colour, kButtonFace);
  EXPECT_EQ(ws->axis_colour, kBlack);
}

TEST_F(SettingsFilesTest, ADesktopFileOutsideTheModelIsRefusedAsAWhole) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  std::vector<Case> cases = {{"truncated head", DesktopBytes(28)}};
  for (const auto& [at, value] : std::vector<std::pair<std::size_t, std::int32_t>>{
           {4, 5}, {4, 0}, {5, 256}, {28, 300}, {17, -1}}) {
    std::string bytes = DesktopBytes(1231);
    SetValue(bytes, at, value);
    cases.push_back({"value out of range", bytes});
  }
  for (const Case& c : cases) {
    auto fresh = std::make_unique<Workspace>();
    test_support::WriteBytes(folder.File("QV4.DS"), c.bytes);
    warnings.clear();
    const WindowGeometry window = ReadDesktopFile(*fresh, Folder(), &warnings);
    EXPECT_EQ(window.width, 0) << c.name;
    EXPECT_EQ(window.left, 0) << c.name;
    EXPECT_EQ(fresh->panel_arrangement, 1) << c.name;
    EXPECT_EQ(fresh->panel(1).graph_type, 1) << c.name;
    EXPECT_EQ(fresh->graph_colours, ws->graph_colours) << c.name;
    EXPECT_EQ(warnings.size(), 1u) << c.name;
  }
}

// A window no screen can show keeps its default place and size, and the
// program says so; the panels and colours of the file still apply.
TEST_F(SettingsFilesTest, AWindowThatFitsNoScreenKeepsTheDefault) {
  struct Case {
    const char* name;
    std::size_t at;
    std::int32_t value;
  };
  const Case cases[] = {{"huge width", 2, 16777215},        {"huge height", 3, 16777215},
                        {"width just too large", 2, 16385}, {"negative width", 2, -5},
                        {"far left", 0, -2000000000},       {"far down", 1, 2000000000}};
  for (const Case& c : cases) {
    auto fresh = std::make_unique<Workspace>();
    std::string bytes = DesktopBytes(1231);
    SetValue(bytes, c.at, c.value);
    test_support::WriteBytes(folder.File("QV4.DS"), bytes);
    warnings.clear();
    const WindowGeometry window = ReadDesktopFile(*fresh, Folder(), &warnings);
    EXPECT_EQ(window.width, 0) << c.name;
    EXPECT_EQ(window.height, 0) << c.name;
    EXPECT_EQ(window.left, 0) << c.name;
    EXPECT_EQ(fresh->panel_arrangement, 2) << c.name;
    EXPECT_EQ(fresh->panel(8).graph_type, 18) << c.name;
    EXPECT_EQ(fresh->axis_colour, 0x00FF0000u) << c.name;
    ASSERT_EQ(warnings.size(), 1u) << c.name;
    EXPECT_NE(warnings[0].find("does not fit a screen"), std::string::npos) << warnings[0];
  }
  // The largest screen is still a screen.
  std::string bytes = DesktopBytes(1231);
  SetValue(bytes, 2, 16384);
  SetValue(bytes, 0, -16384);
  test_support::WriteBytes(folder.File("QV4.DS"), bytes);
  warnings.clear();
  const WindowGeometry window = ReadDesktopFile(*ws, Folder(), &warnings);
  EXPECT_EQ(window.width, 16384);
  EXPECT_EQ(window.left, -16384);
  EXPECT_TRUE(warnings.empty());
}

TEST_F(SettingsFilesTest, NoDesktopFileLeavesEverything) {
  const WindowGeometry window = ReadDesktopFile(*ws, Folder(), &warnings);
  EXPECT_EQ(window.width, 0);
  EXPECT_EQ(ws->panel_arrangement, 1);
  EXPECT_TRUE(warnings.empty());
}

TEST_F(SettingsFilesTest, RecentFilesAndTheLastWaveform) {
  test_support::WriteBytes(folder.File("QV4.FIL"),
                           "C:\\d\\a.QVF\r\nC:\\d\\b.QVF\r\nC:\\w\\stim.INW\r\n");
  ReadRecentFiles(*ws, Folder(), &warnings);
  ASSERT_EQ(ws->recent_file_count, 2);
  EXPECT_EQ(RecentFileCaption(1, ws->recent_files[0]), "&1 a.QVF");
  EXPECT_EQ(RecentFileCaption(2, ws->recent_files[1]), "&2 b.QVF");
  EXPECT_EQ(ws->last_waveform_path, "C:\\w\\stim.INW");
  EXPECT_TRUE(warnings.empty());
}

TEST_F(SettingsFilesTest, OnlyAnUpperCaseInwEndingNamesTheWaveform) {
  test_support::WriteBytes(folder.File("QV4.FIL"), "/w/one.INW\n/w/two.inw\n/w/three.INW\n");
  ReadRecentFiles(*ws, Folder());
  ASSERT_EQ(ws->recent_file_count, 1);
  EXPECT_EQ(ws->recent_files[0], "/w/two.inw");
  EXPECT_EQ(ws->last_waveform_path, "/w/three.INW");
}

TEST_F(SettingsFilesTest, MoreThanNineRecentFilesKeepTheFirstNine) {
  std::string text;
  for (int k = 1; k <= 11; ++k) text += "/d/f" + std::to_string(k) + ".QVF\r\n";
  test_support::WriteBytes(folder.File("QV4.FIL"), text);
  ReadRecentFiles(*ws, Folder(), &warnings);
  ASSERT_EQ(ws->recent_file_count, 9);
  EXPECT_EQ(ws->recent_files[8], "/d/f9.QVF");
  EXPECT_EQ(warnings.size(), 1u);
}

TEST_F(SettingsFilesTest, RecentFilesAreWrittenOnlyWhenThereAreAny) {
  ws->last_waveform_path = "/w/stim.INW";
  EXPECT_FALSE(WriteRecentFiles(*ws, Folder()));
  EXPECT_FALSE(std::filesystem::exists(folder.File("QV4.FIL")));

  ws->recent_files[0] = "/d/b.QVF";
  ws->recent_files[1] = "/d/a.QVF";
  ws->recent_file_count = 2;
  ASSERT_TRUE(WriteRecentFiles(*ws, Folder()));
  EXPECT_EQ(ReadText(folder.File("QV4.FIL")), "/d/b.QVF\r\n/d/a.QVF\r\n/w/stim.INW\r\n");
  auto read = std::make_unique<Workspace>();
  ReadRecentFiles(*read, Folder());
  EXPECT_EQ(read->recent_file_count, 2);
  EXPECT_EQ(read->recent_files[0], "/d/b.QVF");
  EXPECT_EQ(read->last_waveform_path, "/w/stim.INW");
}

}  // namespace
}  // namespace qv
