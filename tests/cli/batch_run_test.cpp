// tests/cli/batch_run_test.cpp - whole runs of quorvex-batch on the example files.
#include "cli/batch_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "cli/batch_options.h"
#include "io/settings_files.h"
#include "support/case_printing.h"
#include "support/temp_folder.h"

namespace qv {
namespace {

using test_support::TempFolder;

// Drives whole runs, from the argument list through ParseBatchOptions and RunBatch to the status,
// the printed reports and the files written. The BatchRun fixture copies the examples into one
// temporary folder and gives the run another as work folder. JsonArray, JsonNumber and Lines pick
// single values out of the reports without a JSON parser, relying on the exact spacing after a key
// and on one line per report. Expected numbers are worked out from the input files where possible.
// A table of refused values closes the set, each ending with status 2 and one line of error text.
struct BatchResult {
  int status = -1;
  std::string out, err;
};

// The examples are copied, as exports are written beside the data file.
class BatchRun : public ::testing::Test {
 protected:
  BatchRun() {
    for (const char* name : {"events.asc", "tonic.qvd", "stim_trials.txt", "stim_trials.INW",
                             "bursting.qvf", "bursting.DDF", "ABCDEI01.DAT"})
      std::filesystem::copy_file(std::string(QV_SOURCE_DIR) + "/examples/" + name, data.File(name));
  }

  // The work folder goes in front, so that the settings read are those of the test and not of the
  // user. A command line that does not parse fails the test here, which means that refusals tested
  // through this method come from RunBatch.
  BatchResult Run(std::vector<std::string> args) {
    args.insert(args.begin(), {"--workdir", work.path().string()});
    const BatchOptions o = ParseBatchOptions(args);
    EXPECT_EQ(o.error, "");
    std::ostringstream out, err;
    BatchResult r;
    r.status = RunBatch(o, "", out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
  }

  // Reads one time per line with strtod, which takes the number at the start and ignores the rest.
  // An empty line would count as 0.
  std::vector<double> Times(const std::string& name) {
    std::ifstream in(data.File(name));
    std::vector<double> t;
    for (std::string line; std::getline(in, line);) t.push_back(std::strtod(line.c_str(), nullptr));
    return t;
  }

  TempFolder data, work;
};

// The numbers of a JSON array or the number after "key": in one report line.
std::vector<double> JsonArray(const std::string& json, const std::string& key) {
  // The search includes the opening bracket, so a missing key and a key whose value is null both
  // give an empty vector.
  std::vector<double> v;
  std::size_t at = json.find("\"" + key + "\": [");
  if (at == std::string::npos) return v;
  // The numbers of nested arrays (the pairs of a pair series) in order.
  at = json.find('[', at) + 1;
  // The outer bracket is already behind, so the depth starts at 1 and the loop ends when that
  // bracket closes. [[1, 4], [2, 3]] comes out as 1, 4, 2, 3.
  for (int depth = 1; depth > 0;) {
    if (json[at] == '[' || json[at] == ']') {
      depth += json[at++] == '[' ? 1 : -1;
      continue;
    }
    if (json[at] == ',' || json[at] == ' ') {
      ++at;
      continue;
    }
    char* end = nullptr;
    // strtod reports where the number ended, and reading goes on from there. This needs arrays
    // that hold only numbers, since other text would not move the position.
    v.push_back(std::strtod(json.c_str() + at, &end));
    at = static_cast<std::size_t>(end - json.c_str());
  }
  return v;
}
// Takes the first place where the key occurs; a caller that wants a later one passes a substring.
// A missing key gives NaN, which equals nothing and so fails the comparison.
double JsonNumber(const std::string& json, const std::string& key) {
  const std::size_t at = json.find("\"" + key + "\": ");
  if (at == std::string::npos) return std::nan("");
  // The 4 covers the two quotes, the colon and the space round the key, so parsing starts at the
  // value.
  return std::strtod(json.c_str() + at + key.size() + 4, nullptr);
}
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Panel 1 shows the intervals of the event list, the last of its 387 times
// closing the recording.
TEST_F(BatchRun, IntervalSeriesAndStatisticsOfAnEventList) {
  // Of the 387 times, t[386] is the end of the recording. That leaves 386 spikes, t[0] to t[385],
  // and 385 intervals between them.
  const std::vector<double> t = Times("events.asc");
  ASSERT_EQ(t.size(), 387u);
  const BatchResult r = Run({"--series", "1", "--stats", "1", "--json", data.File("events.asc")});
  ASSERT_EQ(r.status, kExitSuccess) << r.err;
  const std::vector<std::string> lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 2u);
  const std::string& stats = lines[0];  // the statistics come first
  const std::string& series = lines[1];
  EXPECT_EQ(JsonNumber(series, "graph_type"), 1.0);
  EXPECT_EQ(JsonNumber(series, "y_count"), 385.0);
  const std::vector<double> y = JsonArray(series, "y");
  ASSERT_EQ(y.size(), 385u);
  // Exact equality is meant: the series must hold the plain difference of two doubles, with no
  // rounding on the way to the report.
  EXPECT_EQ(y[0], t[1] - t[0]);
  EXPECT_EQ(y[384], t[385] - t[384]);
  // An interval is placed at the spike that begins it, so point 2, from t[2] to t[3], has x =
  // t[2].
  EXPECT_EQ(JsonArray(series, "x")[2], t[2]);
  EXPECT_NE(series.find("\"zoom\": null"), std::string::npos);
  // The intervals add up to the span of the spikes they join.
  EXPECT_NE(stats.find("{\"label\": \"N\", \"text\": \"385\", \"value\": 385}"), std::string::npos);
  const std::size_t mean = stats.find("\"Mean\"");
  ASSERT_NE(mean, std::string::npos);
  // Cutting the line at "Mean" makes JsonNumber find the value of that entry and not that of an
  // earlier one.
  EXPECT_NEAR(JsonNumber(stats.substr(mean), "value"), (t[385] - t[0]) / 385.0, 1e-15);
  EXPECT_NE(stats.find("\"text\": \".15477\""), std::string::npos);
}

TEST_F(BatchRun, ExportsGoToTheirFilesAndArePrinted) {
  const std::string hist = data.File("isi-histogram.txt");
  const BatchResult r = Run(
      {"--export", "1", "--export", "6=" + hist, "--param", "IHWd=0.05", data.File("events.asc")});
  ASSERT_EQ(r.status, kExitSuccess) << r.err;
  // The export without a path chooses events.qv00 beside the data file. The names are printed in
  // the order of the options.
  EXPECT_EQ(r.out, data.File("events.qv00") + "\n" + hist + "\n");
  std::ifstream isi(data.File("events.qv00"));
  std::vector<std::string> lines;
  for (std::string line; std::getline(isi, line);) lines.push_back(line);
  ASSERT_GT(lines.size(), 4u);
  // 0.1991 - 0.0844 s after the first spike
  EXPECT_EQ(lines[3], "       0      0.0844      0.1147\r");
  std::ifstream h(hist);
  int bins = 0;
  // rfind with position 0 tests only the start of the line, so this counts the rows whose first
  // column begins with 0.0, which leaves out the header lines.
  for (std::string line; std::getline(h, line);) bins += line.rfind("     0.0", 0) == 0;
  EXPECT_EQ(bins, 50);  // IHWd / IHDt = 0.05 / 0.001 bins
  // An export with its own path must not use up a numbered name as well.
  EXPECT_FALSE(std::filesystem::exists(data.File("events.qv01")));
}

// In the trials the spike scatter goes first, then the density, the spike
// count per trial on panel 6 and the ISI histogram on panel 8.
TEST_F(BatchRun, TrialListGetsThePostStimulusLayout) {
  const BatchResult r =
      Run({"--series", "2", "--series", "6", "--json", data.File("stim_trials.txt")});
  ASSERT_EQ(r.status, kExitSuccess) << r.err;
  const std::vector<std::string> lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(JsonNumber(lines[0], "graph_type"), 71.0);
  EXPECT_EQ(JsonNumber(lines[0], "plot_type"), 1.0);
  EXPECT_EQ(JsonNumber(lines[1], "graph_type"), 74.0);
  EXPECT_EQ(JsonNumber(lines[1], "plot_type"), 14.0);
  // Pairs (trial, spikes): count the spikes of trial 1 in the file.
  std::ifstream in(data.File("stim_trials.txt"));
  // The trial number stands between semicolons, so ";1;" matches trial 1 but not 10 or 21.
  int first_trial = 0;
  for (std::string line; std::getline(in, line);)
    first_trial += line.find(";1;") != std::string::npos;
  const std::vector<double> y = JsonArray(lines[1], "y");
  ASSERT_GE(y.size(), 2u);
  EXPECT_EQ(y[0], 1.0);
  EXPECT_EQ(y[1], first_trial);
  // The whole series: one pair per trial, and every spike of the file counted.
  ASSERT_EQ(y.size(), 2 * static_cast<std::size_t>(JsonNumber(lines[1], "y_count")));
  double spikes = 0.0;
  // Even places hold the trial numbers, counted from 1, and odd places the counts. With 30 trials
  // that makes 60 values, whose counts add up to 301 spikes.
  for (std::size_t k = 0; k < y.size() / 2; ++k) {
    EXPECT_EQ(y[2 * k], static_cast<double>(k + 1));
    spikes += y[2 * k + 1];
  }
  EXPECT_EQ(y.size(), 60u);
  EXPECT_EQ(spikes, 301.0);
}

// The text report of a pair series lists its pairs, as many as it has.
TEST_F(BatchRun, PairSeriesIsReportedWhole) {
  const BatchResult r = Run({"--series", "6", data.File("stim_trials.txt")});
  ASSERT_EQ(r.status, kExitSuccess) << r.err;
  const std::vector<std::string> lines = Lines(r.out);
  const auto pairs = std::find_if(lines.begin(), lines.end(),
                                  [](const std::string& l) { return l.starts_with("pairs:"); });
  ASSERT_NE(pairs, lines.end()) << r.out;
  // Skips the six characters of "pairs:". A pair has a comma but no space inside, so the stream
  // extraction reads it whole.
  std::istringstream in(pairs->substr(6));
  int count = 0;
  for (std::string pair; in >> pair; ++count) EXPECT_NE(pair.find(','), std::string::npos) << pair;
  EXPECT_EQ(count, 30);
  EXPECT_NE(r.out.find("y_count: 30\n"), std::string::npos);
}

// "Save desktop as a GIF file" writes the panel area at the window size into
// the work folder, as the window writes its client area.
TEST_F(BatchRun, SaveDesktopWritesTheWindowAsAGif) {
  const BatchResult r =
      Run({"--size", "900x700", "--command", "m_savedesktop", data.File("tonic.qvd")});
  ASSERT_EQ(r.status, kExitSuccess) << r.err;
  std::vector<std::filesystem::path> gifs;
  for (const auto& entry : std::filesystem::directory_iterator(work.path()))
    if (entry.path().extension() == ".gif" || entry.path().extension() == ".GIF")
      gifs.push_back(entry.path());
  ASSERT_EQ(gifs.size(), 1u);
  std::ifstream in(gifs.front(), std::ios::binary);
  // A GIF begins with six bytes of signature and version, then the width and height as 16-bit
  // numbers, low byte first. 900 is stored as 84 03 in hexadecimal, which gives 0x84 | 0x03 << 8.
  unsigned char head[10] = {};
  in.read(reinterpret_cast<char*>(head), sizeof head);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(head), 3), "GIF");
  EXPECT_EQ(head[6] | (head[7] << 8), 900);
  EXPECT_EQ(head[8] | (head[9] << 8), 700);
}

// A window dragged over full panel 1 zooms panel 5 and, linked, panel 6.
TEST_F(BatchRun, ZoomWindowActsAsTheMouse) {
  // The drag starts at the lower right corner, 600,80, and ends at the upper left, 200,5. The
  // report must still put the smaller column on the left and the smaller row on top.
  const BatchResult r = Run({"--zoom", "1:600,80,200,5", "--series", "5", "--series", "2", "--json",
                             data.File("tonic.qvd")});
  ASSERT_EQ(r.status, kExitSuccess) << r.err;
  const std::vector<std::string> lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 2u);
  const std::size_t zoom =
      lines[0].find("\"zoom\": {\"left\": 200, \"top\": 5, \"right\": 600, \"bottom\": 80");
  EXPECT_NE(zoom, std::string::npos) << lines[0].substr(0, 400);
  EXPECT_NE(lines[1].find("\"zoom\": {\"left\": 200"), std::string::npos);  // drawn on panel 2
  // 9998 intervals of the tonic cell, 9997 steps over 1176 - 30 plot pixels,
  // from column 200 - 30
  const double first = JsonNumber(lines[0].substr(zoom), "first");
  // 1146 / 9997 is about 0.1146 pixels per interval, so 170 pixels reach 1482.98, and the first
  // interval shown is 1482. Rounding to the nearest would give 1483.
  EXPECT_EQ(first, std::floor(170.0 / (1146.0 / 9997.0)));
}

TEST_F(BatchRun, VoltageTraceReplacesTheLastSdfPanelWhenItsFileIsBeside) {
  const BatchResult r = Run({"--series", "8", "--json", data.File("bursting.qvf")});
  ASSERT_EQ(r.status, kExitSuccess) << r.err;
  EXPECT_EQ(JsonNumber(r.out, "graph_type"), 47.0);
  EXPECT_EQ(JsonNumber(r.out, "plot_type"), 1.0);
  // 3 s at 0.2 ms
  EXPECT_NEAR(JsonNumber(r.out, "y_count"), 15000.0, 1.0);
  // The same file with the option off shows that the trace came from the file beside it; the panel
  // falls back to graph type 30.
  const BatchResult off =
      Run({"--option", "m_lookforddf=off", "--series", "8", "--json", data.File("bursting.qvf")});
  ASSERT_EQ(off.status, kExitSuccess) << off.err;
  EXPECT_EQ(JsonNumber(off.out, "graph_type"), 30.0);
}

// A colour map's cells take the place of its Y series: IHWd / IHDt cells a side.
TEST_F(BatchRun, MapsAreReportedAsRowsOfCells) {
  // Doubling IHDt from 0.001 to 0.002 keeps the map small: 0.1 / 0.002 gives 50 cells a side and
  // 2500 in all.
  const BatchResult r = Run({"--param", "IHDt=0.002", "--panel", "6:1:5", "--series", "6", "--json",
                             data.File("tonic.qvd")});
  ASSERT_EQ(r.status, kExitSuccess) << r.err;
  EXPECT_EQ(JsonNumber(r.out, "y_count"), 50.0 * 50.0);
  EXPECT_NE(r.out.find("\"y\": null, \"matrix\": [["), std::string::npos);
  const std::size_t rows = r.out.find("\"matrix\"");
  std::size_t count = 0;
  // Counting starts just after the outer bracket, so each further one opens a row. An array
  // reported after the matrix would be counted too.
  for (std::size_t at = r.out.find('[', rows) + 1; at < r.out.size(); ++at)
    count += r.out[at] == '[';
  EXPECT_EQ(count, 50u);
}

TEST_F(BatchRun, SettingsOfTheWorkFolderComeFirst) {
  // The settings must be on disk before the run, which reads them from the work folder. A width of
  // 0.02 shows up as 20 bins.
  Parameters p;
  p.isi_histogram_width = 0.02;
  WriteSettingsFile(p, work.path().string());
  const BatchResult r = Run({"--series", "6", "--json", data.File("ABCDEI01.DAT")});
  ASSERT_EQ(r.status, kExitSuccess) << r.err;
  EXPECT_EQ(JsonNumber(r.out, "graph_type"), 1.0);
  EXPECT_EQ(JsonNumber(r.out, "plot_type"), 4.0);
  EXPECT_EQ(JsonNumber(r.out, "y_count"), 20.0);  // 0.02 / 0.001 bins
}

TEST_F(BatchRun, PicturesHaveThePanelAndWindowSizes) {
  const std::string panel = data.File("p3.png"), window = data.File("w.png");
  const BatchResult r = Run({"--size", "1000x800", "--png", "3=" + panel, "--png",
                             "window=" + window, data.File("tonic.qvd")});
  ASSERT_EQ(r.status, kExitSuccess) << r.err;
  auto size = [](const std::string& path) {
    // 24 bytes are enough: the PNG signature takes 8, the length and type of the first chunk 8
    // more, then come the width at 16 and the height at 20.
    std::ifstream in(path, std::ios::binary);
    std::string head(24, '\0');
    in.read(head.data(), 24);
    EXPECT_EQ(head.substr(1, 3), "PNG");
    auto be32 = [&](int at) {
      std::uint32_t v = 0;
      // PNG stores the high byte first. The cast matters where char is signed: the E8 of 1000 (00
      // 00 03 E8) would otherwise turn negative and set all the upper bits.
      for (int i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(head[at + i]);
      return v;
    };
    return std::pair<std::uint32_t, std::uint32_t>{be32(16), be32(20)};
  };
  EXPECT_EQ(size(window), (std::pair<std::uint32_t, std::uint32_t>{1000, 800}));
  // 1000 - 102 wide less the frame; (800 - 50) / 6 - 2 high less frame and caption
  EXPECT_EQ(size(panel), (std::pair<std::uint32_t, std::uint32_t>{896, 123 - 16 - 1}));
}

// One refused command line, without its data file, and a piece of text that the error message must
// contain.
struct Refusal {
  std::vector<std::string> args;
  const char* says;
};
void PrintTo(const Refusal& c, std::ostream* os) {
  test_support::PrintFields(os, "args", c.args, "says", c.says);
}

// BatchRun is already a GoogleTest fixture, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class BatchRefusals : public BatchRun, public ::testing::WithParamInterface<Refusal> {};

TEST_P(BatchRefusals, EndTheRunWithOneLineAndStatusTwo) {
  std::vector<std::string> args = GetParam().args;
  args.push_back(data.File("events.asc"));
  const BatchResult r = Run(args);
  EXPECT_EQ(r.status, kExitFileError);
  EXPECT_EQ(Lines(r.err).size(), 1u) << r.err;
  EXPECT_NE(r.err.find(GetParam().says), std::string::npos) << r.err;
  // The report stream stays empty because the run is refused before it prints anything.
  EXPECT_EQ(r.out, "");
}

// These values are well formed and pass the parser; they fail against the parameters, the panels
// or the loaded file. "1:1:1:2" asks for channel 2 of an event list that has one channel. The
// picture path is refused for its folder, which does not exist, so the message must name it.
INSTANTIATE_TEST_SUITE_P(Cases, BatchRefusals,
                         ::testing::Values(Refusal{{"--param", "IHWd=0"}, "refused"},
                                           Refusal{{"--param", "XXXX=1"}, "no parameter"},
                                           Refusal{{"--param", "PkNL=20"}, "by stepping only"},
                                           Refusal{{"--option", "nosuch=on"}, "no setting"},
                                           Refusal{{"--option", "skipzero=maybe"}, "on or off"},
                                           Refusal{{"--option", "psdfth_edit=300"}, "1 .. 99"},
                                           Refusal{{"--panel", "9:1"}, "panel 1..8"},
                                           Refusal{{"--panel", "1:1:1:2"}, "channels 1..1"},
                                           Refusal{{"--bins", "1:7"}, "bin kernel"},
                                           Refusal{{"--size", "640x480"}, "at least 800x692"},
                                           Refusal{{"--arrangement", "5"}, "1..4"},
                                           Refusal{{"--zoom", "1:10,10,300,40"}, "zoom window"},
                                           Refusal{{"--png", "3=/nonexistent/folder/p.png"},
                                                   "/nonexistent"},
                                           Refusal{{"--stats", "9"}, "panel 1..8"}));

TEST_F(BatchRun, UnreadableFileEndsTheRun) {
  const BatchResult r = Run({data.File("missing.qvf")});
  EXPECT_EQ(r.status, kExitFileError);
  EXPECT_EQ(Lines(r.err).size(), 1u);
  EXPECT_NE(r.err.find("missing.qvf"), std::string::npos);
}

// A computation that fails ends the run like a refused value: a single
// interval cannot make a standard-bin histogram.
TEST_F(BatchRun, FailedComputationEndsTheRun) {
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // run opens it. With the last time closing the recording, five spikes are left, and at IOrd=4
  // only 0.9 - 0.1 remains as an interval.
  std::ofstream(data.File("three.txt")) << "0.1\n0.3\n0.6\n0.7\n0.9\n1.2\n";
  const BatchResult r = Run({"--param", "IOrd=4", "--bins", "6:1:std", data.File("three.txt")});
  EXPECT_EQ(r.status, kExitFileError);
  EXPECT_EQ(Lines(r.err).size(), 1u) << r.err;
}

}  // namespace
}  // namespace qv
