// tests/io/stimulus_export_test.cpp - post-stimulus scatters, latencies, overlapped bursts.
#include "io/stimulus_export.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "io/graph_export.h"
#include "io/import_files.h"
#include "io/text_files.h"
#include "support/temp_folder.h"

namespace qv {
namespace {

using test_support::Col;
using test_support::Line;
using test_support::ReadText;
using test_support::TempFolder;

// Offsets of further lists kept in the same arrays as the main ones. From kLatency on, a panel's x
// holds the stimulus times and its y the input amplitudes; from kAux on, the spike times array
// holds one extra value per spike.
constexpr int kLatency = 120000;
constexpr int kAux = 65536;

// The third field ends up at kAux. A scatter turns it into the small number in its last column,
// and the precision export writes it times 1000.
struct Spike {
  double time;
  int trial;
  double aux = 0.0;
};

// The helpers fill the workspace directly, in place of an analysis, and SaveGraphDataAscii then
// picks the export from the graph type and the request flags. Exports are named after the data
// file, so its path must lie in the temporary folder.
class StimulusExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ws->data_file_path = folder.File("trials.asc");
    ws->channel_count = 2;
  }
  std::string Head() const { return "Data file: " + ws->data_file_path; }
  // Spikes must be given with rising trial numbers, because the trial count is taken from the last
  // one.
  void SetTrials(const std::vector<Spike>& spikes) {
    // As the preparation leaves trials: the trial count and the end time
    // (their largest time) are known before any analysis runs.
    Channel& ch = ws->channel(1);
    ch.spikes.Clear();
    ch.end_time = 0.0;
    for (const Spike& s : spikes) {
      // The count serves as the index of the new spike here and in the next line, so both values
      // must be stored before Append raises it.
      ch.trials[ch.spikes.count] = static_cast<std::uint16_t>(s.trial);
      ch.spikes.times[kAux + ch.spikes.count] = s.aux;
      ch.spikes.Append(s.time);
      ch.trial_count = s.trial;
      // Times start again in each trial, so the last spike need not be the latest: in kThreeTrials
      // a spike at 0.012 follows one at 0.020.
      ch.end_time = std::max(ch.end_time, s.time);
    }
  }
  // Latency points: stimulus time and latency each, trial numbers 1, 2, ...
  void SetLatencies(const std::vector<std::pair<double, double>>& points) {
    Panel& pn = ws->panel(1);
    pn.graph_type = 76;
    pn.plot_type = 15;
    pn.c1 = 2;
    int k = 0;
    for (const auto& [stimulus, latency] : points) {
      pn.x[kLatency + k] = stimulus;
      pn.y[k] = latency;
      // The export takes the trial column from the scratch array, so it has to be filled along
      // with the points.
      ws->scratch[k] = k + 1;
      ++k;
    }
    pn.y_count = k;
  }
  // The samples go to the start of panel 1's x, whichever panel is exported. Latency points can be
  // set as well, since their stimulus times start only at kLatency.
  void LoadWaveform(double dt, std::initializer_list<double> samples) {
    ws->inw_loaded = true;
    ws->inw_dt = dt;
    int k = 0;
    for (double v : samples) ws->panel(1).x[k++] = v;
    ws->panel(1).x_count = k;
  }
  // For exports that must produce exactly one file. If none is returned, at() throws and ends the
  // test instead of reading a path that does not exist.
  std::string ExportOne(int p, const RasterZoomRange* zoom = nullptr) {
    const std::vector<std::string> files = SaveGraphDataAscii(*ws, p, zoom);
    EXPECT_EQ(files.size(), 1u);
    return ReadText(files.at(0));
  }

  TempFolder folder;
  std::unique_ptr<Workspace> ws = std::make_unique<Workspace>();
};

TEST_F(StimulusExportTest, LatencyListsStimulusTimeLatencyAndTrial) {
  SetLatencies({{0.5, 12.5}, {1.25, 3.25}});
  EXPECT_EQ(ExportOne(1), Head() + "    Peristimulus spike latency \r\nCh0: 1  Ch1: 2\r\n" +
                              Line({Col(10, "0.50000"), Col(8, "12.500"), Col(5, "1")}) +
                              Line({Col(10, "1.25000"), Col(8, "3.250"), Col(5, "2")}));
}

// An empty text for the lines means that only the headings are expected.
struct JitterCase {
  const char* name;
  std::vector<std::pair<double, double>> points;  // stimulus time, latency
  std::string lines;                              // after the "Columns:" line
};

void PrintTo(const JitterCase& c, std::ostream* os) { *os << c.name; }

class JitterTest : public StimulusExportTest, public ::testing::WithParamInterface<JitterCase> {};

TEST_P(JitterTest, GroupsPointsByStimulusTime) {
  SetLatencies(GetParam().points);
  // The flag asks for one export only, and the export clears it again.
  ws->jitter_export_request = true;
  EXPECT_EQ(ExportOne(1), Head() +
                              "    Peristimulus latency vs. spike jitter \r\nCh0: 1  Ch1: 2\r\n" +
                              "Columns: Time [s] | Mean latency [ms] | S.D. of latency [ms]\r\n" +
                              GetParam().lines);
  EXPECT_FALSE(ws->jitter_export_request);
}

// A group takes the time of its first point: the first case gives 0.10000, although its times
// average 0.10015. The deviation divides by n - 1: 10, 12, 14 and 16 have mean 13 and squares
// summing to 20, and the root of 20 / 3 is 2.58199. The second case alternates its two times, so
// points need not be neighbours to be grouped. Four points are enough for a line, and a deviation
// of 0 is still written.
INSTANTIATE_TEST_SUITE_P(
    Groups, JitterTest,
    ::testing::Values(
        JitterCase{"half a millisecond apart is one group",
                   {{0.1, 10.0}, {0.1005, 12.0}, {0.0999, 14.0}, {0.1002, 16.0}},
                   Line({Col(10, "0.10000"), Col(10, "13.00000"), Col(10, "2.58199")})},
        JitterCase{"two milliseconds apart are two groups",
                   {{0.1, 10.0},
                    {0.102, 20.0},
                    {0.1, 12.0},
                    {0.102, 22.0},
                    {0.1, 14.0},
                    {0.102, 24.0},
                    {0.1, 16.0},
                    {0.102, 26.0}},
                   Line({Col(10, "0.10000"), Col(10, "13.00000"), Col(10, "2.58199")}) +
                       Line({Col(10, "0.10200"), Col(10, "23.00000"), Col(10, "2.58199")})},
        JitterCase{
            "groups of three points are left out",
            {{0.1, 10.0}, {0.1, 12.0}, {0.1, 14.0}, {0.3, 1.0}, {0.3, 1.0}, {0.3, 1.0}, {0.3, 1.0}},
            Line({Col(10, "0.30000"), Col(10, "1.00000"), Col(10, "0.00000")})},
        JitterCase{"a group whose mean is not above 0 is left out",
                   {{0.1, -1.0}, {0.1, 1.0}, {0.1, -1.0}, {0.1, 1.0}},
                   ""}),
    [](const ::testing::TestParamInfo<JitterCase>& info) {
      // The case names contain blanks, which test names may not, so the index is used.
      return "case" + std::to_string(info.index);
    });

TEST_F(StimulusExportTest, JitterAddsTheInputColumnAndAPlainExportFollows) {
  // The single point at 0.2 is too few for a line, but it moves the start of the 0.1 group to
  // index 1.
  SetLatencies({{0.2, 5.0}, {0.1, 10.0}, {0.1, 12.0}, {0.1, 14.0}, {0.1, 16.0}});
  // The group's amplitudes are 0.5, 1, 1.5 and 2. Their mean would be 1.25, so the expected 0.5
  // can only come from the first point.
  for (int k = 0; k < 5; ++k) ws->panel(1).y[kLatency + k] = 0.5 * k;
  LoadWaveform(0.001, {1.0});
  ws->panel(1).stimulus_display = 1;
  ws->jitter_export_request = true;
  // The 0.1 s group was opened by point 1, whose input amplitude is 0.5.
  EXPECT_EQ(ExportOne(1), Head() +
                              "    Peristimulus latency vs. spike jitter \r\nCh0: 1  Ch1: 2\r\n"
                              "Columns: Time [s] | Mean latency [ms] | S.D. of latency [ms]"
                              " | Delta-INW [nA]\r\n" +
                              Line({Col(10, "0.10000"), Col(10, "13.00000"), Col(10, "2.58199"),
                                    Col(10, "0.50000")}));
  // The request was used up by the export above, so the same panel now gives the plain list, with
  // its title right after the file name.
  EXPECT_EQ(ExportOne(1).find("    Peristimulus spike latency \r\n"), Head().size());
}

const std::vector<Spike> kThreeTrials = {
    {0.010, 1, 0.0}, {0.020, 1, 0.0002}, {0.012, 2, 0.003}, {0.011, 3, 0.0015}, {0.030, 3, 0.01}};

TEST_F(StimulusExportTest, ScatterOfAFullPanelCoversAllTrialsAndTimes) {
  SetTrials(kThreeTrials);
  ws->panel(1).graph_type = 70;
  ws->panel(1).plot_type = 10;
  EXPECT_EQ(ExportOne(1), Head() + "    Post-stimulus scatter \r\n" +
                              Line({Col(10, "0.01000"), Col(4, "1"), Col(4, "1")}) +
                              Line({Col(10, "0.02000"), Col(4, "1"), Col(4, "4")}) +
                              Line({Col(10, "0.01200"), Col(4, "2"), Col(4, "1")}) +
                              Line({Col(10, "0.01100"), Col(4, "3"), Col(4, "2")}) +
                              Line({Col(10, "0.03000"), Col(4, "3"), Col(4, "0")}));
}

TEST_F(StimulusExportTest, ScatterOfAnActiveZoomCoversItsTimesAndTrials) {
  SetTrials(kThreeTrials);
  Panel& pn = ws->panel(5);
  pn.graph_type = 70;
  pn.zoom_active = true;
  // First and last time, then first and last trial, with the limits included. The spike at 0.020
  // sits on the upper time limit and stays; 0.010 is too early, and 0.011 fails only because it
  // belongs to trial 3.
  const RasterZoomRange zoom{0.011, 0.020, 1, 2};
  EXPECT_EQ(ExportOne(5, &zoom), Head() + "    Post-stimulus scatter \r\n" +
                                     Line({Col(10, "0.02000"), Col(4, "1"), Col(4, "4")}) +
                                     Line({Col(10, "0.01200"), Col(4, "2"), Col(4, "1")}));
}

// The export returns the scatter first and the waveform second. Sample times are the index times
// the interval of 0.001.
TEST_F(StimulusExportTest, ScatterWithAWaveformWritesTheInputFileBeside) {
  SetTrials({{0.01, 1}});
  // These samples lie in panel 1, while panel 3 holds different ones in y, so the file shows which
  // of the two was written.
  LoadWaveform(0.001, {7.0, 8.0, 9.0});
  Panel& pn = ws->panel(3);
  pn.graph_type = 70;
  pn.stimulus_display = 1;
  pn.y[0] = 0.5;
  pn.y[1] = -0.25;
  pn.y_count = 2;
  const std::vector<std::string> files = SaveGraphDataAscii(*ws, 3);
  ASSERT_EQ(files,
            (std::vector<std::string>{folder.File("trials.qv00"), folder.File("trials.qvin")}));
  const std::string input_head = Head() + "     Input waveform\r\n";
  EXPECT_EQ(ReadText(files[1]), input_head + Line({Col(10, "0.00000"), Col(10, "0.50000")}) +
                                    Line({Col(10, "0.00100"), Col(10, "-0.25000")}));
  // With the stimulus hidden the panel holds no samples: the waveform as loaded goes out.
  pn.stimulus_display = 0;
  // The input file keeps its name on a repeated export, and its earlier content is replaced, not
  // added to.
  SaveGraphDataAscii(*ws, 3);
  EXPECT_EQ(ReadText(folder.File("trials.qvin")),
            input_head + Line({Col(10, "0.00000"), Col(10, "7.00000")}) +
                Line({Col(10, "0.00100"), Col(10, "8.00000")}) +
                Line({Col(10, "0.00200"), Col(10, "9.00000")}));
}

// Only the first spike yields a line. It lies 8 intervals in, where the sample is 9, but the
// expected amplitude is 10, one interval later, which is half the window. The second spike has an
// extra value of 0 and lies 12 intervals in, beyond the ten samples; the third belongs to trial 2.
// The times are multiples of 1/128 s, which binary numbers hold exactly, so no rounding can shift
// the index.
TEST_F(StimulusExportTest, PrecisionPairsTheFirstTrialsSpikesWithTheInputAmplitude) {
  SetTrials({{0.0625, 1, 0.00125}, {0.09375, 1, 0.0}, {0.1, 2, 0.001}});
  LoadWaveform(0.0078125, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  ws->params.psth_window = 0.015625;
  ws->panel(1).graph_type = 70;
  ws->precision_export_request = true;
  EXPECT_EQ(ExportOne(1), Head() + "    Stimulus amplitude vs. precision \r\n" +
                              Line({Col(10, "0.0625"), Col(10, "10.0000"), Col(10, "1.2500")}));
  EXPECT_FALSE(ws->precision_export_request);
  // The precision export already carries the amplitudes and writes no separate input file, even
  // though a waveform is loaded.
  EXPECT_FALSE(std::filesystem::exists(folder.File("trials.qvin")));
}

// The only spike misses both the zoomed times and the zoomed trial. The file is still written,
// with just its title.
TEST_F(StimulusExportTest, PrecisionWithoutAQualifyingSpikeHasNoLines) {
  SetTrials({{0.5, 2, 0.001}});
  LoadWaveform(0.001, {1.0});
  ws->panel(5).graph_type = 70;
  ws->panel(5).zoom_active = true;
  const RasterZoomRange zoom{0.0, 0.1, 1, 1};
  ws->precision_export_request = true;
  EXPECT_EQ(ExportOne(5, &zoom), Head() + "    Stimulus amplitude vs. precision \r\n");
}

// Bursts start at points 0, 7 and 13, and each runs to the point before the next start or to the
// end of the trace, giving 7, 6 and 5 lines. The start of a burst is written as time -2, so the
// bursts line up at their third point.
TEST_F(StimulusExportTest, OverlappedBurstsGoIntoOneFileEach) {
  // Three bursts rising through Vmax = 0 after falling below Vmin = -50.
  const std::vector<double> trace = {10,  10,  -60, -60, -60, -60, -60, 10,  -60,
                                     -60, -60, -60, -60, 10,  -60, -60, -60, -60};
  Panel& pn = ws->panel(8);
  for (std::size_t k = 0; k < trace.size(); ++k) pn.y[static_cast<std::ptrdiff_t>(k)] = trace[k];
  pn.y_count = static_cast<int>(trace.size());
  pn.graph_type = 48;
  ws->voltage_max = 0.0;
  ws->voltage_min = -50.0;
  ws->ddf.sample_interval = 1.0;
  // Occupies the second name, so the numbering has to skip it; the check further down confirms
  // that the old content survives.
  test_support::WriteBytes(folder.File("trials.qv01"), "earlier export");

  const std::vector<std::string> files = SaveGraphDataAscii(*ws, 8);
  ASSERT_EQ(files, (std::vector<std::string>{folder.File("trials.qv00"), folder.File("trials.qv02"),
                                             folder.File("trials.qv03")}));
  auto lines = [&](std::initializer_list<std::pair<const char*, const char*>> rows) {
    std::string s;
    for (const auto& [t, v] : rows) s += Line({Col(12, t), Col(12, v)});
    return s;
  };
  const std::string title = "     Overlapped bursts \r\n";
  EXPECT_EQ(ReadText(files[0]), Head() + title +
                                    lines({{"-2.0000", "10.0000"},
                                           {"-1.0000", "10.0000"},
                                           {"0.0000", "-60.0000"},
                                           {"1.0000", "-60.0000"},
                                           {"2.0000", "-60.0000"},
                                           {"3.0000", "-60.0000"},
                                           {"4.0000", "-60.0000"}}));
  // Only the first file names the data file; the later ones begin with the title.
  EXPECT_EQ(ReadText(files[1]), title + lines({{"-2.0000", "10.0000"},
                                               {"-1.0000", "-60.0000"},
                                               {"0.0000", "-60.0000"},
                                               {"1.0000", "-60.0000"},
                                               {"2.0000", "-60.0000"},
                                               {"3.0000", "-60.0000"}}));
  EXPECT_EQ(ReadText(files[2]), title + lines({{"-2.0000", "10.0000"},
                                               {"-1.0000", "-60.0000"},
                                               {"0.0000", "-60.0000"},
                                               {"1.0000", "-60.0000"},
                                               {"2.0000", "-60.0000"}}));
  EXPECT_EQ(ReadText(folder.File("trials.qv01")), "earlier export");
  // The export leaves the panel on type 47 instead of 48, and it has replaced the start of the
  // panel's x with the points it found.
  EXPECT_EQ(pn.graph_type, 47);
  // Onsets, then the pre-onset points in the order found.
  EXPECT_EQ(std::vector<double>(pn.x.all().begin(), pn.x.all().begin() + 5),
            (std::vector<double>{0, 7, 13, 12, 6}));
}

TEST_F(StimulusExportTest, OverlappedBurstsLeaveTheTraceShownWhenAFileFails) {
  // The folder does not exist, so opening the first file fails.
  ws->data_file_path = folder.File("missing/trials.asc");
  Panel& pn = ws->panel(8);
  pn.graph_type = 48;
  pn.y_count = 3;
  EXPECT_THROW(SaveGraphDataAscii(*ws, 8), IoError);
  // The graph type must change even when the export throws, so that a failure leaves the panel in
  // the same state as a success.
  EXPECT_EQ(pn.graph_type, 47);
}

}  // namespace
}  // namespace qv
