// tests/app/zoomed_panel_test.cpp - how a zoomed panel follows its source and transforms the range.
#include "app/zoomed_panel.h"

#include <gtest/gtest.h>

#include "app/app_fixture.h"
#include "app/compute_panel.h"
#include "app/recompute.h"
#include "app/zoom_window.h"
#include "model/code_tables.h"
#include "render/scale.h"
#include "support/case_printing.h"

namespace qv {
namespace {

using test_support::AppTest;

struct ZoomCase {
  int gk, pk, kernel_k;  // source panel 1
  int gz, pz, kernel_z;  // zoomed panel 5
  bool source_two_channels;
  int gz_after, pz_after, kernel_after;
  int c1_after;
  bool computes;  // panel 5 was written
};

void PrintTo(const ZoomCase& c, std::ostream* os) {
  *os << "source G" << c.gk << " P" << c.pk << " K" << c.kernel_k
      << (c.source_two_channels ? " two channels" : "") << ", zoomed G" << c.gz << " P" << c.pz
      << " K" << c.kernel_z;
}

class ZoomSteps : public AppTest, public ::testing::WithParamInterface<ZoomCase> {
 protected:
  void SetUp() override {
    LoadTwoCells();
    ws().options.zoom_windows_linked = false;
    ws().params.density_histogram_step = 0.1;  // 500 cells a side for an SDF colour map
  }
};

TEST_P(ZoomSteps, FollowTheSourceAndTransformTheRange) {
  const ZoomCase& c = GetParam();
  Panel& src = panel(1);
  src.graph_type = c.gk;
  src.plot_type = c.pk;
  src.kernel = c.kernel_k;
  src.c1 = c.source_two_channels ? 2 : 1;
  ASSERT_TRUE(app.RunCommand([&] { ComputePanel(app, 1); }));
  Panel& zp = panel(5);
  zp.graph_type = c.gz;
  zp.plot_type = c.pz;
  zp.kernel = c.kernel_z;
  MarkSeries(5);
  zp.zoom = {200, 2, 600, 80, 0, 0};

  ASSERT_TRUE(app.RunCommand([&] { ComputeZoomedPanel(app, 1); })) << view.messages.front();

  EXPECT_TRUE(zp.zoom_active);
  EXPECT_EQ(zp.graph_type, c.gz_after);
  EXPECT_EQ(zp.plot_type, c.pz_after);
  EXPECT_EQ(zp.kernel, c.kernel_after);
  EXPECT_EQ(zp.c1, c.c1_after);
  EXPECT_EQ(!Marked(5), c.computes);
}

INSTANTIATE_TEST_SUITE_P(Cases, ZoomSteps,
                         ::testing::Values(
                             // the zoomed panel takes the source's analysis
                             ZoomCase{1, 1, 1, 3, 2, 1, false, 1, 2, 1, 1, true},
                             // ... and its channels, which turn ISI into MSI
                             ZoomCase{1, 1, 1, 1, 2, 1, true, 7, 2, 1, 2, true},
                             // a return map of the same analysis is only refreshed
                             ZoomCase{1, 1, 1, 1, 2, 1, false, 1, 2, 1, 1, false},
                             // Y/t follows Y/n and back
                             ZoomCase{1, 13, 1, 1, 1, 1, false, 1, 13, 1, 1, true},
                             // histogram of the range
                             ZoomCase{1, 1, 1, 1, 4, 1, false, 1, 4, 1, 1, true},
                             ZoomCase{30, 1, 1, 30, 4, 1, false, 30, 4, 1, 1, true},
                             ZoomCase{50, 1, 1, 50, 4, 1, false, 50, 4, 1, 1, true},
                             // an SDF panel takes the source's kernel
                             ZoomCase{30, 1, 7, 30, 2, 1, false, 30, 2, 7, 1, true},
                             // ... but not as a Y1/Y0 plot, which keeps everything
                             ZoomCase{30, 1, 7, 30, 9, 1, true, 30, 9, 1, 1, false},
                             // analyses that only a zoomed panel has are kept
                             ZoomCase{1, 1, 1, 23, 1, 1, false, 23, 1, 1, 1, true},
                             ZoomCase{30, 1, 1, 35, 1, 1, false, 35, 1, 1, 1, true},
                             ZoomCase{3, 1, 1, 21, 8, 1, false, 21, 8, 1, 1, false},
                             ZoomCase{50, 1, 1, 67, 1, 1, false, 67, 1, 1, 1, true},
                             // ISI-CV of the range
                             ZoomCase{1, 1, 1, 25, 11, 1, false, 25, 11, 1, 1, true},
                             // a spectrogram takes the source's graph and plot type
                             ZoomCase{3, 1, 1, 46, 12, 1, false, 3, 1, 1, 1, true},
                             // spectra, correlations and maps of the range
                             ZoomCase{1, 1, 1, 5, 1, 1, false, 5, 1, 1, 1, true},
                             ZoomCase{30, 1, 1, 33, 1, 1, false, 33, 1, 1, 1, true},
                             ZoomCase{30, 1, 1, 31, 1, 1, false, 31, 1, 1, 1, true},
                             ZoomCase{40, 1, 1, 43, 1, 1, false, 43, 1, 1, 1, true},
                             ZoomCase{1, 1, 1, 1, 5, 1, false, 1, 5, 1, 1, true},
                             ZoomCase{1, 1, 1, 1, 6, 1, false, 1, 6, 1, 1, true},
                             ZoomCase{30, 1, 1, 30, 5, 1, false, 30, 5, 1, 1, true},
                             // a Y/t source has no recurrence map
                             ZoomCase{1, 13, 1, 1, 6, 1, false, 1, 6, 1, 1, false}));

struct MovingCase {
  int gk, gz, pz;
};
void PrintTo(const MovingCase& c, std::ostream* os) {
  test_support::PrintFields(os, "gk", c.gk, "gz", c.gz, "pz", c.pz);
}

class WhileMoving : public AppTest, public ::testing::WithParamInterface<MovingCase> {};

// The costly transforms wait for the release; a spectrum is not even
// refreshed while the window moves.
TEST_P(WhileMoving, CostlyTransformsWaitForTheRelease) {
  const MovingCase& c = GetParam();
  LoadTwoCells();
  ws().options.zoom_windows_linked = false;
  ws().params.density_histogram_step = 0.1;
  ws().selected_panel = 1;
  panel(1).graph_type = c.gk;
  panel(1).plot_type = 1;
  ASSERT_TRUE(app.RunCommand([&] { ComputePanel(app, 1); }));
  panel(5).graph_type = c.gz;
  panel(5).plot_type = c.pz;
  panel(5).zoom = {200, 2, 600, 80, 0, 0};
  ASSERT_TRUE(app.RunCommand([&] { ComputeZoomedPanel(app, 1); }));  // the first window
  MarkSeries(5);
  view.Forget();
  app.set_zoom_moving(true);
  panel(5).zoom = {220, 2, 620, 80, 0, 0};
  ASSERT_TRUE(app.RunCommand([&] { ComputeZoomedPanel(app, 1); }));
  EXPECT_TRUE(Marked(5));
  if (c.pz == 1) {
    EXPECT_EQ(view.RepaintCount(5), 0);
  }
  app.set_zoom_moving(false);
  ASSERT_TRUE(app.RunCommand([&] { ComputeZoomedPanel(app, 1); }));
  EXPECT_FALSE(Marked(5));
  EXPECT_EQ(view.RepaintCount(5), 1);
  EXPECT_EQ(view.statistics.labels[9], "Entr.");
}

INSTANTIATE_TEST_SUITE_P(Cases, WhileMoving,
                         ::testing::Values(MovingCase{1, 5, 1}, MovingCase{30, 33, 1},
                                           MovingCase{40, 43, 1}, MovingCase{1, 1, 5},
                                           MovingCase{1, 1, 6}, MovingCase{30, 30, 5}));

// A source drawn against time: the zoomed sequence and the maps that draw
// the window's range are painted afresh; a recurrence map has no transform
// for it and keeps its picture.
struct TimeSourceCase {
  int pz;
  int repaints;
};

void PrintTo(const TimeSourceCase& c, std::ostream* os) { *os << "zoomed P" << c.pz; }

class TimeSource : public AppTest, public ::testing::WithParamInterface<TimeSourceCase> {};

TEST_P(TimeSource, ZoomedPanelIsPaintedWhenItDrawsTheRange) {
  const TimeSourceCase& c = GetParam();
  LoadTwoCells();
  ws().options.zoom_windows_linked = false;
  panel(1).graph_type = gt::kIsi;
  panel(1).plot_type = pt::kYt;
  ASSERT_TRUE(app.RunCommand([&] { ComputePanel(app, 1); }));
  panel(5).graph_type = gt::kIsi;
  panel(5).plot_type = c.pz;
  ASSERT_TRUE(app.RunCommand([&] { ComputePanel(app, 5); }));
  panel(5).zoom = {200, 2, 600, 80, 0, 0};
  view.Forget();
  ASSERT_TRUE(app.RunCommand([&] { ComputeZoomedPanel(app, 1); }));
  EXPECT_EQ(view.RepaintCount(5), c.repaints);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TimeSource,
    ::testing::Values(TimeSourceCase{pt::kReturnMap2D, 1}, TimeSourceCase{pt::kReturnMap3D, 1},
                      TimeSourceCase{pt::kSymbolicMap, 1}, TimeSourceCase{pt::kPhasePlot, 1},
                      TimeSourceCase{pt::kYt, 1}, TimeSourceCase{pt::kRecurrenceMap, 0}));

// A zoomed recurrence map covers at most 758 points from the window's first.
TEST_F(AppTest, ZoomedRecurrenceMapIsCutAt758Points) {
  Load({test_support::RegularTrain(3000, 0.02)});
  ws().options.zoom_windows_linked = false;
  panel(5).graph_type = 1;
  panel(5).plot_type = 6;
  ASSERT_TRUE(app.RunCommand([&] { RecomputeAll(app); }));
  panel(5).zoom = {40, 2, 1100, 80, 0, 0};
  ASSERT_TRUE(app.RunCommand([&] { ComputeZoomedPanel(app, 1); }));
  EXPECT_GT(panel(5).zoom.last - panel(5).zoom.first, 758);
  EXPECT_EQ(panel(5).y_count, 758 * 758);
  EXPECT_EQ(panel(5).display_first, panel(5).zoom.first);
  EXPECT_EQ(panel(5).display_last, panel(5).zoom.first + 757);
}

// The index range the window converts to, and the statistics of the source
// over it when the source is the selected panel.
TEST_F(AppTest, ZoomRangeAndItsStatistics) {
  LoadTwoCells();
  ws().selected_panel = 1;
  ASSERT_TRUE(app.RunCommand([&] { RecomputeAll(app); }));
  panel(5).zoom = {200, 2, 600, 80, 0, 0};
  ASSERT_TRUE(app.RunCommand([&] { ComputeZoomedPanel(app, 1); }));
  const IndexRange r = ZoomIndexRange(ws(), 1);
  EXPECT_EQ(panel(5).zoom.first, r.first);
  EXPECT_EQ(panel(5).zoom.last, r.last);
  // 239 intervals over 1176 - 30 pixels: (200 - 30) / (1146 / 238) = 35.3
  EXPECT_EQ(r.first, 35);
  EXPECT_EQ(r.last, 118);
  EXPECT_EQ(ws().statistics[stat::kN], 84.0);
  EXPECT_EQ(view.statistics.values[0], "84");
}

TEST_F(AppTest, ZoomedHistogramBinsOnlyTheRange) {
  LoadTwoCells();
  ws().options.zoom_windows_linked = false;
  panel(5).graph_type = 1;
  panel(5).plot_type = 4;
  panel(5).standard_bin = true;
  ASSERT_TRUE(app.RunCommand([&] { RecomputeAll(app); }));
  panel(5).zoom = {200, 2, 600, 80, 0, 0};
  ASSERT_TRUE(app.RunCommand([&] { ComputeZoomedPanel(app, 1); }));
  // intervals 35..118: bursts start every 4th interval, so 21 of the 84
  // are the 0.97 s gaps outside the window and 63 are 10 ms
  double sum = 0.0;
  for (int i = 0; i < panel(5).y_count; ++i) sum += panel(5).y[i];
  EXPECT_NEAR(sum * 0.001 * (118 - 35), 63.0, 1e-9);
}

TEST_F(AppTest, DrawnWindowTakesTheLinkedPartnerAlong) {
  LoadTwoCells();
  ASSERT_TRUE(app.RunCommand([&] { RecomputeAll(app); }));
  // panels 1 (ISI) and 2 (ISI Deviation), both Y/n: linked
  ASSERT_TRUE(ZoomWindowsLinked(ws(), 1));
  bool drawn = false;
  ASSERT_TRUE(app.RunCommand([&] { drawn = DrawZoomWindow(app, 1, 600, 80, 200, 2); }));
  EXPECT_TRUE(drawn);
  EXPECT_EQ(ws().selected_panel, 1);
  for (int z : {5, 6}) {
    EXPECT_TRUE(panel(z).zoom_active) << z;
    EXPECT_EQ(panel(z).zoom.left, 200);  // dragged up and left: normalised
    EXPECT_EQ(panel(z).zoom.bottom, 80);
  }
  // A click without a drag closes both again.
  ASSERT_TRUE(app.RunCommand([&] { DrawZoomWindow(app, 1, 300, 10, 301, 10); }));
  EXPECT_FALSE(panel(5).zoom_active);
  EXPECT_FALSE(panel(6).zoom_active);

  // A press in the margin or on a return map is no zoom window.
  EXPECT_FALSE(DrawZoomWindow(app, 1, 10, 10, 300, 40));
  panel(1).plot_type = pt::kReturnMap2D;
  EXPECT_FALSE(DrawZoomWindow(app, 1, 200, 10, 300, 40));
}

TEST_F(AppTest, LinkingNeedsTheOptionAndMatchingPanels) {
  panel(1).graph_type = 1;
  panel(2).graph_type = 19;
  panel(1).plot_type = panel(2).plot_type = 1;
  EXPECT_TRUE(ZoomWindowsLinked(ws(), 2));
  panel(2).plot_type = 13;
  EXPECT_FALSE(ZoomWindowsLinked(ws(), 1));
  panel(3).graph_type = 71;
  panel(4).graph_type = 70;
  EXPECT_TRUE(ZoomWindowsLinked(ws(), 3));
  panel(4).graph_type = 30;
  EXPECT_FALSE(ZoomWindowsLinked(ws(), 4));
  ws().options.zoom_windows_linked = false;
  EXPECT_FALSE(ZoomWindowsLinked(ws(), 2));
}

// The zoomed panel takes the source's deviation analysis, whose histogram
// of a single value fails: the panel goes back to what it showed, its
// graph type with its series.
TEST_F(AppTest, FailedZoomStepKeepsTheZoomedPanelAsItWas) {
  LoadTwoCells();
  ws().options.zoom_windows_linked = false;
  panel(1).graph_type = 3;
  panel(1).plot_type = 1;
  ASSERT_TRUE(app.RunCommand([&] { ComputePanel(app, 1); }));
  panel(5).graph_type = 1;
  panel(5).plot_type = 4;
  panel(5).standard_bin = true;
  MarkSeries(5);
  panel(5).zoom = {100, 2, 102, 80, 0, 0};
  EXPECT_FALSE(app.RunCommand([&] { ComputeZoomedPanel(app, 1); }));
  EXPECT_EQ(view.messages.size(), 1u);
  EXPECT_EQ(panel(5).graph_type, 1);
  EXPECT_EQ(panel(5).plot_type, 4);
  EXPECT_TRUE(Marked(5));
}

}  // namespace
}  // namespace qv
