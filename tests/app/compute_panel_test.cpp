// tests/app/compute_panel_test.cpp - which analysis a panel's graph type, plot type and channels
// choose.
#include <gtest/gtest.h>

#include "app/app_fixture.h"
#include "app/compute_panel.h"
#include "app/recompute.h"
#include "model/errors.h"

namespace qv {
namespace {

using test_support::AppTest;
using test_support::RegularTrain;
using test_support::TrialTrain;

struct Row {
  int graph_type;
  int plot_type;
  bool two_channels;
  int kernel;
  // What the panel shows afterwards; computes = false means it kept its series.
  int graph_after;
  int plot_after;
  bool computes;
};

void PrintTo(const Row& r, std::ostream* os) {
  *os << "G" << r.graph_type << " P" << r.plot_type << (r.two_channels ? " two" : " single") << " K"
      << r.kernel;
}

class ComputePanelRows : public AppTest, public ::testing::WithParamInterface<Row> {};

TEST_P(ComputePanelRows, ChooseTheAnalysisAndKeepTypesConsistent) {
  const Row& r = GetParam();
  LoadTwoCells();
  Panel& pn = panel(1);
  pn.graph_type = r.graph_type;
  pn.plot_type = r.plot_type;
  pn.kernel = r.kernel;
  pn.c0 = 1;
  pn.c1 = r.two_channels ? 2 : 1;
  MarkSeries(1);

  ASSERT_TRUE(app.RunCommand([&] { ComputePanel(app, 1); })) << view.messages.front();

  EXPECT_EQ(pn.graph_type, r.graph_after);
  EXPECT_EQ(pn.plot_type, r.plot_after);
  EXPECT_EQ(!Marked(1), r.computes);
  if (r.computes) {
    EXPECT_GT(pn.y_count, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Intervals, ComputePanelRows,
    ::testing::Values(
        Row{1, 1, false, 1, 1, 1, true}, Row{1, 1, true, 1, 7, 1, true},  // ISI <-> MSI
        Row{7, 1, false, 1, 1, 1, true}, Row{7, 2, true, 1, 7, 2, true},
        Row{1, 4, false, 1, 1, 4, true}, Row{1, 4, true, 1, 7, 4, true},  // ISI / MSI histogram
        Row{2, 1, true, 1, 18, 1, true}, Row{18, 13, false, 1, 2, 13, true},
        Row{2, 4, false, 1, 2, 4, true}, Row{18, 4, true, 1, 18, 4, true},  // all-order / cross
        Row{18, 3, true, 1, 18, 3, false},                                  // no 3D map of MSI-cum.
        Row{3, 7, false, 1, 3, 7, true}, Row{3, 4, false, 1, 3, 4, true},
        Row{19, 13, false, 1, 19, 13, true}, Row{19, 3, false, 1, 19, 3, false},
        Row{20, 3, false, 1, 20, 3, true}, Row{20, 7, false, 1, 20, 7, false},
        Row{26, 4, false, 1, 26, 4, true}, Row{27, 2, false, 1, 27, 2, true},
        Row{21, 8, false, 1, 21, 8, true}, Row{21, 1, false, 1, 1, 1, true},
        Row{22, 8, false, 1, 22, 8, true}, Row{22, 1, false, 1, 19, 1, true},
        Row{12, 1, false, 1, 12, 1, true}, Row{25, 11, false, 1, 25, 11, true},
        Row{4, 1, false, 1, 4, 1, false}, Row{0, 1, false, 1, 0, 1, false},
        Row{58, 1, false, 1, 58, 1, false}, Row{9, 1, false, 1, 9, 1, false},
        // zoom-only analyses compute nothing on a full panel
        Row{23, 1, false, 1, 23, 1, false}, Row{35, 1, false, 1, 35, 1, false},
        Row{5, 1, false, 1, 5, 1, false}, Row{33, 1, false, 1, 33, 1, false},
        Row{31, 1, false, 1, 31, 1, false}));

INSTANTIATE_TEST_SUITE_P(
    Maps, ComputePanelRows,
    ::testing::Values(Row{1, 5, false, 1, 1, 5, true}, Row{1, 5, true, 1, 7, 5, true},
                      Row{1, 6, false, 1, 1, 6, true}, Row{3, 6, false, 1, 3, 6, true},
                      Row{2, 5, true, 1, 2, 5,
                          true},  // the joint interval map whatever the channels
                      Row{18, 5, true, 1, 18, 5, false}, Row{20, 6, false, 1, 20, 6, false},
                      Row{19, 5, false, 1, 19, 5, true}, Row{30, 5, false, 1, 30, 5, true},
                      Row{30, 6, false, 1, 30, 6, true}, Row{40, 5, false, 1, 40, 5, true},
                      Row{40, 6, false, 1, 40, 6, true}, Row{51, 5, false, 1, 51, 5, true},
                      Row{46, 12, false, 1, 46, 12, true}));

INSTANTIATE_TEST_SUITE_P(
    Density, ComputePanelRows,
    ::testing::Values(Row{30, 1, false, 1, 30, 1, true},
                      Row{30, 1, false, 2, 30, 1, true},  // adaptive
                      Row{30, 1, false, 6, 30, 1, false}, Row{30, 1, false, 14, 30, 1, false},
                      Row{30, 2, true, 1, 30, 9, true},
                      Row{30, 9, false, 1, 30, 2, true},  // Y1/Y0 <-> 2D
                      Row{30, 4, false, 7, 30, 4, true}, Row{40, 1, false, 3, 40, 1, true},
                      Row{40, 1, false, 9, 40, 1, false}, Row{40, 4, false, 1, 40, 4, true},
                      Row{45, 8, false, 1, 45, 8, true}, Row{45, 1, false, 1, 30, 1, true},
                      Row{47, 1, false, 1, 47, 1, false}));  // no voltage trace without its file

INSTANTIATE_TEST_SUITE_P(
    Bursts, ComputePanelRows,
    ::testing::Values(Row{50, 1, false, 1, 50, 1, true}, Row{50, 1, true, 1, 56, 1, true},
                      Row{56, 1, false, 1, 50, 1, true}, Row{54, 1, true, 1, 61, 1, true},
                      Row{61, 1, false, 1, 54, 1, true}, Row{59, 1, true, 1, 60, 1, true},
                      Row{60, 13, false, 1, 59, 13, true}, Row{57, 1, true, 1, 57, 1, true},
                      Row{68, 1, false, 1, 1, 1, true}, Row{51, 4, false, 1, 51, 4, true},
                      Row{62, 1, false, 1, 62, 1, true}, Row{65, 1, false, 1, 62, 1, true},
                      Row{62, 1, true, 1, 65, 1, true}));

// The ISI histogram of a full panel bins the whole sequence: 60 bursts of 4
// spikes 10 ms apart make 180 intervals of 0.01 s and 59 of 0.97 s; with
// IHWd = 0.1 only the short ones fall in the window.
TEST_F(AppTest, FullPanelHistogramBinsTheWholeSequence) {
  LoadTwoCells();
  Panel& pn = panel(1);
  pn.graph_type = 1;
  pn.plot_type = 4;
  pn.standard_bin = true;
  ASSERT_TRUE(app.RunCommand([&] { ComputePanel(app, 1); }));
  EXPECT_EQ(pn.y_count, 100);  // 0.1 / 0.001 bins
  double sum = 0.0;
  for (int i = 0; i < pn.y_count; ++i) sum += pn.y[i];
  // Each value in the window adds 1 / (Bi N) with N = 239 - 1 values.
  EXPECT_NEAR(sum, 180.0 / (0.001 * 238.0), 1e-6);
}

TEST_F(AppTest, SeriesStatisticsFollowASelectedYnPanel) {
  LoadTwoCells();
  ws().selected_panel = 1;
  panel(1).graph_type = 1;
  panel(1).plot_type = 1;
  ASSERT_TRUE(app.RunCommand([&] { ComputePanel(app, 1); }));
  EXPECT_EQ(ws().statistics[stat::kN], 239.0);
  EXPECT_EQ(view.statistics.labels[0], "N");
  EXPECT_EQ(view.statistics.values[0], "239");
  EXPECT_EQ(view.status[3], "Points: 239");
}

// The recurrence map of a full panel covers the points 0..300 of its sequence.
TEST_F(AppTest, FullPanelRecurrenceMapCoversThreeHundredAndOnePoints) {
  LoadTwoCells();
  panel(1).graph_type = 1;
  panel(1).plot_type = 6;
  ASSERT_TRUE(app.RunCommand([&] { ComputePanel(app, 1); }));
  // 60 bursts give 239 intervals; the lag of 1 leaves 238 points
  EXPECT_EQ(panel(1).y_count, 238 * 238);
  Load({RegularTrain(1000, 0.05)});
  ASSERT_TRUE(app.RunCommand([&] { ComputePanel(app, 1); }));
  EXPECT_EQ(panel(1).y_count, 301 * 301);
  EXPECT_EQ(panel(1).display_last, 300.0);
  EXPECT_EQ(view.status[0], "Idle");  // busy while it ran
}

// A computation that fails halfway keeps what the panel showed before: the
// interval sequence is written, then its histogram of one value divides by
// zero.
TEST_F(AppTest, FailedComputationKeepsThePreviousSeries) {
  Load({{0.1, 0.3, 0.6}});
  Panel& pn = panel(1);
  pn.graph_type = 1;
  pn.plot_type = 4;
  pn.standard_bin = true;
  MarkSeries(1);
  EXPECT_FALSE(app.RunCommand([&] { ComputePanel(app, 1); }));
  EXPECT_TRUE(Marked(1));
  EXPECT_EQ(pn.graph_type, 1);
  EXPECT_EQ(pn.plot_type, 4);
  EXPECT_EQ(view.messages.size(), 1u);
  // The program goes on: the next command computes.
  pn.plot_type = 1;
  EXPECT_TRUE(app.RunCommand([&] { ComputePanel(app, 1); }));
  EXPECT_EQ(pn.y_count, 1);
}

struct TrialRow {
  int graph_type, plot_type;
  bool two_channels;
  int graph_after, plot_after;
  bool computes;
};

void PrintTo(const TrialRow& r, std::ostream* os) {
  *os << "G" << r.graph_type << " P" << r.plot_type << (r.two_channels ? " two" : " single");
}

class PostStimulusRows : public AppTest, public ::testing::WithParamInterface<TrialRow> {};

TEST_P(PostStimulusRows, ChooseTheTrialAnalysis) {
  const TrialRow& r = GetParam();
  Load({TrialTrain(20), TrialTrain(20, 4)});
  ASSERT_TRUE(ws().post_stimulus_mode);
  ASSERT_TRUE(app.RunCommand([&] { RecomputeAll(app); }));  // the scatter counts the trials
  Panel& pn = panel(3);
  pn.graph_type = r.graph_type;
  pn.plot_type = r.plot_type;
  pn.c1 = r.two_channels ? 2 : 1;
  MarkSeries(3);
  ASSERT_TRUE(app.RunCommand([&] { ComputePanel(app, 3); })) << view.messages.front();
  EXPECT_EQ(pn.graph_type, r.graph_after);
  EXPECT_EQ(pn.plot_type, r.plot_after);
  EXPECT_EQ(!Marked(3), r.computes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PostStimulusRows,
    ::testing::Values(TrialRow{70, 10, false, 70, 10, true}, TrialRow{70, 10, true, 76, 15, true},
                      TrialRow{76, 1, false, 70, 10, true}, TrialRow{70, 2, false, 70, 2, true},
                      TrialRow{70, 1, false, 70, 1, false}, TrialRow{71, 1, false, 71, 1, true},
                      TrialRow{74, 14, false, 74, 14, true}, TrialRow{75, 4, false, 75, 4, true},
                      // without an input waveform
                      TrialRow{72, 1, false, 72, 1, false}, TrialRow{73, 14, false, 73, 14, true}));

// The density of 20 trials with spikes 10 ms apart: a rectangular window of
// 20 ms holds 2 or 3 spikes of each trial around the spike times.
TEST_F(AppTest, PostStimulusDensityShowsItsEventStatistics) {
  Load({TrialTrain(20)});
  ASSERT_TRUE(app.RunCommand([&] { RecomputeAll(app); }));
  EXPECT_EQ(panel(2).graph_type, 71);
  EXPECT_EQ(ws().channel(1).trial_count, 20);
  ws().selected_panel = 2;
  ASSERT_TRUE(app.RunCommand([&] { ComputePanel(app, 2); }));
  EXPECT_EQ(view.statistics.labels[0], "Min.t");
  EXPECT_EQ(view.statistics.labels[2], "NmEv.");
  EXPECT_EQ(ws().statistics[0], 0.0);  // the range starts at 0
}

}  // namespace
}  // namespace qv
