// tests/render/overlays_test.cpp - markers, grayed sections, cursors and action-potential ticks.
#include "render/overlays.h"

#include <gtest/gtest.h>

#include <vector>

#include "render/point_run.h"
#include "render/scale.h"
#include "render_fixture.h"

namespace qv {
namespace {

// Expected colour after a NOT-XOR stroke, kept to 24 bits. Applying the same pen twice gives the
// old pixel back: black over 0x123456 gives 0xEDCBA9, and black over that gives 0x123456 again.
// Over white the result is the pen's own colour.
Colour NotXor(Colour pen, Colour under) { return ~(pen ^ under) & 0xFFFFFF; }

// Panel 3 shows 101 density samples over t0 = 0 .. t1 = 10 s: one pixel per
// sample, 10 pixels per second.
class OverlayTest : public ::testing::Test {
 protected:
  // Time t falls on column 30 + 10t, so the markers at 2.5, 5 and 7.5 s belong on columns 55, 80
  // and 105. The scale is computed only after the times, the sample count and the range are in
  // place.
  void SetUp() override {
    ws_.t0 = 0.0;
    ws_.t1 = 10.0;
    Panel& pn = ws_.panel(3);
    pn.graph_type = 30;
    pn.plot_type = 1;
    pn.y_count = 101;
    pn.y_min = 0.0;
    pn.y_max = 1.0;
    scale_ = ScaleByIndex(ws_, 3);
    Channel& ch = ws_.channel(1);
    ch.marker_count = 3;
    ch.marker(1).time = 2.5;
    ch.marker(2).time = 5.0;
    ch.marker(3).time = 7.5;
  }
  Workspace& ws_ = test::LoadedWorkspace();
  // Initialised from ws_, so it has to stay below it in the declaration order.
  const Colour bg_ = ws_.background_colour;
  DrawingScale scale_;  // panel 3's, by index
};

TEST_F(OverlayTest, MarkerDrawnTwiceLeavesThePanelAsItWas) {
  RasterCanvas canvas = test::PanelCanvas(ws_, 3);
  // One green pixel per column on rows 40 to 46 gives the marker something other than background
  // to cross. Column 55 has its pixel on row 40 + 55 % 7 = 46, which is the one row missing from
  // the count of 80.
  for (int x = 30; x < 130; ++x) canvas.SetPixel(x, 40 + x % 7, kGreen);
  const std::vector<std::uint32_t> before = canvas.pixels();
  DrawMarkerAtTime(ws_, 3, scale_, canvas, 1);
  EXPECT_EQ(canvas.Pixel(55, 20), NotXor(kRed, bg_));
  EXPECT_EQ(test::CountColour(canvas, NotXor(kRed, bg_), 55, 0, 55, 99),
            80 - 1);  // rows 1..80, less data
  DrawMarkerAtTime(ws_, 3, scale_, canvas, 1);
  EXPECT_EQ(canvas.pixels(), before);
}

// With separation on, odd epochs take the next marker colour and even ones the graph's own, so
// epoch 3 gets the second colour, green. With it off each epoch moves one colour on: epoch 2 is
// green and epoch 3 fuchsia.
TEST_F(OverlayTest, EpochColoursAlternateWithTheGraphColourWhenSeparated) {
  EXPECT_EQ(EpochColour(ws_, 1, kNavy), kRed);
  EXPECT_EQ(EpochColour(ws_, 2, kNavy), kNavy);
  EXPECT_EQ(EpochColour(ws_, 3, kNavy), kGreen);
  ws_.options.separate_coloured_epochs = false;
  EXPECT_EQ(EpochColour(ws_, 2, kNavy), kGreen);
  EXPECT_EQ(EpochColour(ws_, 3, kNavy), kFuchsia);
}

TEST_F(OverlayTest, NarrowSectionIsOneLineAndWideOneARectangle) {
  Channel& ch = ws_.channel(1);
  ch.grayed_count = 2;
  // 0.01 s is a tenth of a pixel here, so both ends fall on column 55 and the section shrinks to a
  // line.
  ch.section(1) = {2.5, 2.51};
  ch.section(2) = {6.0, 8.0};
  RasterCanvas canvas = test::PanelCanvas(ws_, 3);
  DrawGrayedSections(ws_, 3, scale_, canvas, Placement::kByTime);
  const Colour outline = NotXor(0x808080, bg_);
  EXPECT_EQ(test::CountColour(canvas, outline, 55, 0, 55, 99), 80);
  // Widening the count by a column on each side still gives 80, so the neighbouring columns hold
  // no outline.
  EXPECT_EQ(test::CountColour(canvas, outline, 54, 0, 56, 99), 80);
  // Columns 90..109, rows 0..79: grey outline around a lighter interior.
  EXPECT_EQ(test::CountColour(canvas, outline, 90, 0, 109, 79), 2 * 20 + 2 * 78);
  EXPECT_EQ(test::CountColour(canvas, NotXor(0xC0C0C0, bg_), 91, 1, 108, 78), 18 * 78);
  EXPECT_EQ(canvas.Pixel(110, 40), bg_);
  // Repeating the identical call erases the sections, which also leaves a blank canvas for the
  // hide_grayed check below.
  DrawGrayedSections(ws_, 3, scale_, canvas, Placement::kByTime);
  EXPECT_EQ(test::CountDrawn(canvas, bg_), 0);

  ws_.options.hide_grayed = true;
  DrawGrayedSections(ws_, 3, scale_, canvas, Placement::kByTime);
  EXPECT_EQ(test::CountDrawn(canvas, bg_), 0);
}

TEST_F(OverlayTest, SectionReachingPastThePlotIsCutAtItsEdges) {
  Channel& ch = ws_.channel(1);
  ch.grayed_count = 3;
  ch.section(1) = {-1.0, 3.0};   // begins before the recording: columns 30..59
  ch.section(2) = {8.0, 50.0};   // ends after it: columns 110..129
  // Unclipped, this section would span columns -20 to 10 and show up in the left margin. The count
  // over columns 0 to 29 below catches that.
  ch.section(3) = {-5.0, -2.0};  // lies wholly before it
  RasterCanvas canvas = test::PanelCanvas(ws_, 3);
  DrawGrayedSections(ws_, 3, scale_, canvas, Placement::kByTime);
  const Colour outline = NotXor(0x808080, bg_);
  const Colour interior = NotXor(0xC0C0C0, bg_);
  EXPECT_EQ(test::CountColour(canvas, outline, 30, 0, 30, 79), 80);
  // The end at 3 s maps to column 60 and is exclusive, so the outline closes on 59 and leaves 28
  // interior columns, 31 to 58.
  EXPECT_EQ(test::CountColour(canvas, outline, 59, 0, 59, 79), 80);
  EXPECT_EQ(test::CountColour(canvas, interior, 31, 1, 58, 78), 28 * 78);
  EXPECT_EQ(test::CountColour(canvas, outline, 110, 0, 110, 79), 80);
  // The cut edge gets an outline too, on the last plot column, although the section itself runs on
  // to 50 s.
  EXPECT_EQ(test::CountColour(canvas, outline, 129, 0, 129, 79), 80);
  EXPECT_EQ(test::CountColour(canvas, bg_, 0, 0, 29, 99), 30 * 100);
  DrawGrayedSections(ws_, 3, scale_, canvas, Placement::kByTime);
  EXPECT_EQ(test::CountDrawn(canvas, bg_), 0);
}

TEST_F(OverlayTest, MarkerAtTheWindowStartOfATimePanelSitsOnTheYAxis) {
  // Has to change before ScaleByTime is called, because the scale starts at t0 and spreads the
  // remaining 7.5 s over 100 pixels.
  ws_.t0 = 2.5;
  Panel& pn = ws_.panel(1);
  pn.graph_type = 1;
  pn.plot_type = 13;
  const DrawingScale s = ScaleByTime(ws_, 1);
  RasterCanvas canvas = test::PanelCanvas(ws_, 1);
  DrawMarkerAtTime(ws_, 1, s, canvas, 1);
  EXPECT_EQ(test::CountColour(canvas, NotXor(kRed, bg_), 30, 1, 30, 80), 80);
  DrawMarkerAtTime(ws_, 1, s, canvas, 2);  // 2.5 s later: 100 / 7.5 pixels per second
  // 2.5 x 100 / 7.5 = 33.3 pixels right of column 30 is column 63. The second marker takes the
  // graph's own colour, like epoch 2 with separation on.
  EXPECT_EQ(canvas.Pixel(63, 40), NotXor(ws_.graph_colours[1][13], bg_));
}

TEST_F(OverlayTest, MarkersBySpikeUseTheSpikeIndexOrTheRunningIntervalSum) {
  Channel& ch = ws_.channel(1);
  ch.spikes.Clear();
  for (int i = 0; i < 11; ++i) ch.spikes.Append(i);  // one spike per second
  Panel& pn = ws_.panel(2);
  pn.graph_type = 1;
  pn.plot_type = 1;
  pn.y_count = 11;
  // Half the spacing of the spikes above, so the two ways of placing a marker end on different
  // columns: index 3 on 30 + 3 x 10 = 60, index 4 on 70.
  for (int i = 0; i < 11; ++i) pn.y[i] = 0.5;  // intervals of 0.5 s for the sum
  const DrawingScale s = ScaleByIndex(ws_, 2);  // 10 pixels per index
  RasterCanvas canvas = test::PanelCanvas(ws_, 2);
  DrawMarkerAtSpike(ws_, 2, s, canvas, 1);  // 2.5 s: spike 3
  EXPECT_EQ(canvas.Pixel(60, 40), NotXor(kRed, bg_));
  ws_.params.burst_position = 1;
  DrawMarkerAtSpike(ws_, 2, s, canvas, 1);  // 0.5 x (b + 1) reaches 2.5 at b = 4
  EXPECT_EQ(canvas.Pixel(70, 40), NotXor(kRed, bg_));
  // The first marker is still there, because the second was drawn on another column and did not
  // cancel it.
  EXPECT_EQ(canvas.Pixel(60, 40), NotXor(kRed, bg_));
}

TEST_F(OverlayTest, CursorsExistOnZoomedPanelsOnly) {
  RasterCanvas full = test::PanelCanvas(ws_, 1);
  DrawCursors(ws_, 1, full, cursor::kBothVertical);
  EXPECT_EQ(test::CountDrawn(full, bg_), 0);
  RasterCanvas zoomed = test::PanelCanvas(ws_, 5);
  DrawCursors(ws_, 5, zoomed, cursor::kBothVertical);
  DrawCursors(ws_, 5, zoomed, cursor::kBlueHorizontal);
  // Where the blue lines cross, at row 50, the second NOT-XOR restores the background, so 79 of
  // the 80 rows remain.
  EXPECT_EQ(test::CountColour(zoomed, NotXor(kBlue, bg_), 40, 0, 40, 79), 79);  // row 50 crosses it
  EXPECT_EQ(test::CountColour(zoomed, NotXor(kRed, bg_), 50, 0, 50, 79), 79);
  EXPECT_EQ(zoomed.Pixel(40, 80), bg_);
  // Of the 100 plot columns two are lost to crossings: column 40 returns to background and column
  // 50 mixes red with blue.
  EXPECT_EQ(test::CountColour(zoomed, NotXor(kBlue, bg_), 30, 50, 129, 50), 98);
}

TEST_F(OverlayTest, ActionPotentialTicksAreEightPixelsAtTheTop) {
  ws_.axis_colour = kMaroon;
  ws_.params.sample_step = 0.025;
  Channel& ch = ws_.channel(1);
  ch.spikes.Clear();
  for (double t : {0.5, 1.0, 3.0}) ch.spikes.Append(t);
  RasterCanvas canvas = test::PanelCanvas(ws_, 7);
  // Samples 20 to 100 at a step of 0.025 are 0.5 to 2.5 s. The spike at 1.0 s lies a quarter of
  // the way along, on column 30 + 25 = 55.
  DrawSpikeTicks(ws_, 7, canvas, 20, 100);  // 0.5 .. 2.5 s over 100 pixels
  EXPECT_EQ(test::CountColour(canvas, kMaroon, 30, 0, 30, 7), 8);
  EXPECT_EQ(test::CountColour(canvas, kMaroon, 55, 0, 55, 7), 8);
  // Two ticks of eight pixels make up all the maroon, so the spike at 3.0 s, past the end of the
  // window, left no tick.
  EXPECT_EQ(test::CountColour(canvas, kMaroon), 16);
}

}  // namespace
}  // namespace qv
