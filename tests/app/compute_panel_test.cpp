// tests/app/compute_panel_test.cpp - which analysis a panel's graph type, plot type and channels
// choose.
#include <gtest/gtest.h>

#include "app/app_fixture.h"
#include "app/dispatcher.h"
#include "model/errors.h"

namespace qv {
namespace {

using test_support::AppTest;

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
        Row{23, 1, false, 1, 23, 1, false}, Row{35, 1, false, 1, 35, 1, false}));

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

}  // namespace
}  // namespace qv
