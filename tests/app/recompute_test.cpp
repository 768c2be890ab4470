// tests/app/recompute_test.cpp - Recompute all, Clear zoom and the panel layout around them.
#include "app/recompute.h"

#include <gtest/gtest.h>

#include "app/app_fixture.h"
#include "model/code_tables.h"
#include "support/case_printing.h"

namespace qv {
namespace {

using test_support::AppTest;

// Runs the recompute, clear-zoom and layout commands on loaded data and checks which panels were
// computed, repainted or given another graph type. MarkSeries puts a mark in a panel's series that
// a new computation overwrites, so Marked tells whether the panel was left alone. The view records
// repaints, labels and messages in the order they arrive. Commands go through RunCommand, whose
// result shows whether they succeeded. A parameterized group covers the layout chosen for trial
// data.
TEST_F(AppTest, RecomputeAllWaitsForData) {
  MarkSeries(1);
  ASSERT_TRUE(app.RunCommand([&] { RecomputeAll(app); }));
  EXPECT_TRUE(Marked(1));
  EXPECT_TRUE(view.repaints.empty());
}

TEST_F(AppTest, RecomputeAllComputesVisiblePanelsInPairs) {
  LoadTwoCells();
  ASSERT_TRUE(app.RunCommand([&] { RecomputeAll(app); }));
  // Each upper panel is followed directly by the one below it, p and then p + 4.
  EXPECT_EQ(view.repaints, (std::vector<int>{1, 5, 2, 6, 3, 7, 4, 8}));
  for (int p = 1; p <= 8; ++p) EXPECT_GT(panel(p).y_count, 0) << p;
  EXPECT_EQ(view.labels[0].first, " ISI * Y/n");
  EXPECT_EQ(view.labels[0].second, "A");
  EXPECT_EQ(view.labels[3].first, " SDF Gauss * Y/n");
}

TEST_F(AppTest, ArrangementThreeLeavesTheHiddenPanelsAlone) {
  LoadTwoCells();
  ws().panel_arrangement = 3;
  for (int p : {3, 4, 7, 8}) MarkSeries(p);
  ASSERT_TRUE(app.RunCommand([&] { RecomputeAll(app); }));
  // The marks survive because hidden panels are not computed at all, rather than computed without
  // being painted.
  for (int p : {3, 4, 7, 8}) EXPECT_TRUE(Marked(p)) << p;
  EXPECT_EQ(view.repaints, (std::vector<int>{1, 5, 2, 6}));
}

TEST_F(AppTest, RecomputeAllRemovesZoomWindowsAndMapsZoomAnalysesBack) {
  LoadTwoCells();
  // The three Fourier types are zoom analyses that go back to the density or interval graph they
  // were made from. The burst average has no such way back and keeps its type.
  const int zoomed[4] = {gt::kIsiFourier, gt::kSdfFourier, gt::kSddFourier, gt::kIsiBurstAverage};
  for (int z = 5; z <= 8; ++z) {
    panel(z).zoom_active = true;
    panel(z).zoom = {40, 5, 200, 60, 10, 40};
    panel(z).graph_type = zoomed[z - 5];
    panel(z).plot_type = 1;
  }
  ASSERT_TRUE(app.RunCommand([&] { RecomputeAll(app); }));
  EXPECT_EQ(panel(5).graph_type, gt::kIsi);
  EXPECT_EQ(panel(6).graph_type, gt::kSdf);
  EXPECT_EQ(panel(7).graph_type, gt::kSdd);
  EXPECT_EQ(panel(8).graph_type, gt::kIsiBurstAverage);  // stays, as the window goes
  for (int z = 5; z <= 8; ++z) {
    EXPECT_FALSE(panel(z).zoom_active);
    EXPECT_EQ(panel(z).zoom.left, 0);
  }
}

TEST_F(AppTest, VoltageTraceWithoutItsFileBecomesSdf) {
  LoadTwoCells();
  panel(3).graph_type = gt::kVoltageTrace;
  ASSERT_TRUE(app.RunCommand([&] { RecomputeAll(app); }));
  // No voltage file was loaded with the cells, so the panel falls back to a graph that the spikes
  // alone can supply.
  EXPECT_EQ(panel(3).graph_type, gt::kSdf);
  EXPECT_GT(panel(3).y_count, 0);
}

TEST_F(AppTest, ClearingTheZoomOfPanelOneBringsTheSpectrumBackToSdf) {
  LoadTwoCells();
  panel(1).graph_type = gt::kSdf;
  panel(1).plot_type = 1;
  panel(5).graph_type = gt::kSdfFourier;
  panel(5).plot_type = 1;
  panel(5).zoom_active = true;
  panel(5).zoom = {40, 5, 200, 60, 10, 40};
  MarkSeries(5);
  // The argument is the upper panel, while the zoom state and the spectrum belong to panel 5 below
  // it.
  ASSERT_TRUE(app.RunCommand([&] { ClearZoom(app, 1); }));
  EXPECT_EQ(panel(5).graph_type, gt::kSdf);
  EXPECT_FALSE(panel(5).zoom_active);
  EXPECT_FALSE(Marked(5));
  // 60.8 s of recording (channel B ends last) on the 25 ms grid
  EXPECT_NEAR(panel(5).y_count, 60.8 / 0.025, 2.0);
  EXPECT_EQ(view.labels[4].first, " SDF Gauss * Y/n");
  // The zoom window was drawn on panel 1, so that panel has to be repainted to remove it.
  EXPECT_GE(view.RepaintCount(1), 1);  // without its zoom window

  view.Forget();
  // The first call has already closed the window, so the second finds nothing to clear and must
  // not cause a repaint.
  ASSERT_TRUE(app.RunCommand([&] { ClearZoom(app, 1); }));  // no window: nothing
  EXPECT_TRUE(view.repaints.empty());
}

struct PostStimulusCase {
  int panel;
  int graph_before;
  int graph_after;
  int plot_after;
};
// GoogleTest finds this by argument-dependent lookup and uses it to print a failing case by its
// fields, so it has to stay in the namespace of the struct.
void PrintTo(const PostStimulusCase& c, std::ostream* os) {
  test_support::PrintFields(os, "panel", c.panel, "graph_before", c.graph_before, "graph_after",
                            c.graph_after, "plot_after", c.plot_after);
}

class PostStimulusLayout : public AppTest,
                           public ::testing::WithParamInterface<PostStimulusCase> {};

// The layout of the panels is decided before each is computed; graph types
// of trials stay (74 stays on panel 5).
TEST_P(PostStimulusLayout, GivesEachPanelItsTrialAnalysis) {
  const PostStimulusCase& c = GetParam();
  Load({test_support::TrialTrain(20)});
  // The trial layout applies only in post-stimulus mode, which loading the trial train must have
  // switched on.
  ASSERT_TRUE(ws().post_stimulus_mode);
  panel(c.panel).graph_type = c.graph_before;
  panel(c.panel).plot_type = 1;
  // Only the lower panels, 5 to 8, get an active zoom, which the recompute then has to close.
  panel(c.panel).zoom_active = c.panel > 4;
  ASSERT_TRUE(app.RunCommand([&] { RecomputeAll(app); })) << view.messages.front();
  EXPECT_EQ(panel(c.panel).graph_type, c.graph_after);
  EXPECT_EQ(panel(c.panel).plot_type, c.plot_after);
  EXPECT_FALSE(panel(c.panel).zoom_active);
}

// Each row gives the panel, its graph type before, and its graph and plot types after; the plot
// type before is always 1. For example, {6, 1, 74, 14} starts panel 6 with graph 1 and expects
// graph 74 drawn as plot 14.
INSTANTIATE_TEST_SUITE_P(
    Cases, PostStimulusLayout,
    ::testing::Values(PostStimulusCase{2, 1, 71, 1}, PostStimulusCase{6, 1, 74, 14},
                      // laid out as a spike scatter, drawn as the histogram it computes
                      PostStimulusCase{8, 30, 75, 4}, PostStimulusCase{1, 3, 70, 10},
                      PostStimulusCase{7, 50, 70, 10},
                      PostStimulusCase{3, 72, 70, 1},  // no input waveform
                      PostStimulusCase{4, 73, 70, 1}, PostStimulusCase{5, 74, 74, 14}));

TEST_F(AppTest, ResizingClosesZoomWindows) {
  LoadTwoCells();
  panel(6).zoom_active = true;
  panel(6).zoom = {40, 5, 200, 60, 10, 40};
  panel(7).graph_type = gt::kSddFourier;  // no window, still back to its source
  ASSERT_TRUE(app.RunCommand([&] { LayOutPanels(app, 1024, 768, 16); }));
  EXPECT_FALSE(panel(6).zoom_active);
  EXPECT_EQ(panel(7).graph_type, gt::kSdd);
  // The new width follows from the window width: 1024 - 102 - 2 = 920.
  EXPECT_EQ(panel(1).width, 1024 - 102 - 2);
}

}  // namespace
}  // namespace qv
