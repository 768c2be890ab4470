// tests/render/series_renderers_test.cpp - Y/n panels, zoomed views, double pixels, histograms.
#include <gtest/gtest.h>

#include "render/bar_renderers.h"
#include "render/sequence_renderers.h"
#include "render_fixture.h"

namespace qv {
namespace {

// Panel 1 shows ISI 0, 1, ..., 10 as Y/n in points: 10 pixels per index and
// the y range 0 .. 10.2 over 80 rows. Its zoomed panel 5 holds the same
// sequence, as a zoomed computation keeps the indices of the full one.
class SequenceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ws_.channel(1).spikes.Clear();
    Panel& full = ws_.panel(1);
    full.graph_type = 1;
    full.plot_type = 1;
    test::SetSeries(full, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    test::SetSeries(ws_.panel(5), {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  }
  Workspace& ws_ = test::LoadedWorkspace();
};

TEST_F(SequenceTest, DoublePixelsAreBlocksExtendingRightAndUp) {
  Panel& pn = ws_.panel(1);
  test::SetSeries(pn, {0.0, 5.0, 10.0});
  RasterCanvas single = test::PanelCanvas(ws_, 1);
  LayOutSequence(ws_, 1);
  DrawSequence(ws_, 1, single);
  ws_.options.double_pixel = true;
  RasterCanvas doubled = test::PanelCanvas(ws_, 1);
  LayOutSequence(ws_, 1);
  DrawSequence(ws_, 1, doubled);
  // Point 1 at column 30 + 50, row 80 - floor(5 x 80 / 10.2) = 41; point 2
  // lies on the right edge (column 130), outside the canvas.
  EXPECT_EQ(single.Pixel(80, 41), kBlue);
  EXPECT_EQ(test::CountColour(single, kBlue), 2);
  EXPECT_EQ(test::CountColour(doubled, kBlue, 80, 40, 81, 41), 4);
  EXPECT_EQ(test::CountColour(doubled, kBlue), 5);  // the first point stays single
}

TEST_F(SequenceTest, ZoomedPanelDrawsTheIndexAndValueRangeOfItsWindow) {
  Panel& z = ws_.panel(5);
  z.graph_type = 1;
  z.plot_type = 1;
  z.zoom_active = true;
  z.zoom = {55, 20, 96, 60, 0, 0};  // indices 2..6, values 2.55 .. 7.65
  RasterCanvas canvas = test::PanelCanvas(ws_, 5);
  LayOutSequence(ws_, 5);
  DrawSequence(ws_, 5, canvas);
  EXPECT_EQ(z.display_first, 2.0);
  EXPECT_EQ(z.display_last, 6.0);
  EXPECT_EQ(z.drawing_scale.x_scale, 25.0);
  // Index 2 lies below the value range: its first pixel sits on the x axis.
  EXPECT_EQ(canvas.Pixel(30, 80), kBlue);
  EXPECT_EQ(canvas.Pixel(55, 73), kBlue);
  EXPECT_EQ(canvas.Pixel(80, 58), kBlue);
  EXPECT_EQ(canvas.Pixel(105, 42), kBlue);
  EXPECT_EQ(test::CountColour(canvas, kBlue), 4);
}

TEST_F(SequenceTest, ZoomedPanelWithASingleIndexDrawsNothing) {
  Panel& z = ws_.panel(5);
  z.graph_type = 1;
  z.plot_type = 1;
  z.zoom_active = true;
  z.zoom = {55, 20, 58, 60, 0, 0};  // first = last = 2
  RasterCanvas canvas = test::PanelCanvas(ws_, 5);
  LayOutSequence(ws_, 5);
  DrawSequence(ws_, 5, canvas);
  EXPECT_EQ(test::CountDrawn(canvas, ws_.background_colour), 0);
  EXPECT_EQ(z.display_first, 2.0);
  EXPECT_EQ(z.display_last, 2.0);
}

TEST_F(SequenceTest, ConnectedLinesPutValuesBelowTheRangeOnTheAxis) {
  Panel& z = ws_.panel(5);
  z.graph_type = 1;
  z.plot_type = 1;
  z.line_style = 1;
  z.zoom_active = true;
  z.zoom = {55, 40, 96, 60, 0, 0};  // indices 2..6, values 2.55 .. 5.1: index 2 lies below
  RasterCanvas canvas = test::PanelCanvas(ws_, 5);
  LayOutSequence(ws_, 5);
  DrawSequence(ws_, 5, canvas);
  EXPECT_EQ(canvas.Pixel(30, 80), kBlue);
  EXPECT_EQ(canvas.Pixel(55, 66), kBlue);
  EXPECT_EQ(canvas.Pixel(80, 35), kBlue);
  EXPECT_EQ(canvas.Pixel(105, 4), kBlue);
  EXPECT_EQ(test::CountColour(canvas, kBlue, 0, 81, 129, 99), 0);
}

TEST(HistogramTest, LastBarLiesPastTheEdgeAndIsCut) {
  Workspace& ws = test::LoadedWorkspace();
  Panel& pn = ws.panel(2);
  pn.graph_type = 1;
  pn.plot_type = 4;
  pn.line_style = 2;
  ws.graph_colours[1][4] = kPurple;
  test::SetSeries(pn, {1.0, 1.0, 1.0, 5.0});
  pn.y_min = 0.0;  // histogram ranges include zero
  RasterCanvas canvas = test::PanelCanvas(ws, 2);
  LayOutHistogram(ws, 2);
  DrawHistogram(ws, 2, canvas);
  // Bins are 100 / 3 pixels wide; bin 2 reaches the edge, bin 3 starts
  // beyond it, so its tall bar does not show at all.
  const int top = 80 - 15;  // 1 x 80 / 5.1 = 15.7
  EXPECT_EQ(test::CountColour(canvas, kPurple, 129, 0, 129, 99), 80 - top + 1);
  EXPECT_EQ(test::CountColour(canvas, kPurple, 30, 0, 129, top - 1), 0);
  // The filled bars overlap their neighbours by one column and leave no gap.
  for (int x = 30; x < 130; ++x) EXPECT_EQ(canvas.Pixel(x, 70), kPurple) << x;
}

}  // namespace
}  // namespace qv
