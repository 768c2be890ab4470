// tests/render/map_renderers_test.cpp - colour schemes, cells, spectrograms, symbolic, 3D maps.
#include "render/map_renderers.h"

#include <gtest/gtest.h>

#include "render/return_map_3d.h"
#include "render_fixture.h"

namespace qv {
namespace {

Colour Grey(int v) { return static_cast<Colour>(v) * 0x010101u; }

TEST(ColourSchemeTest, LineStyleChoosesGreyInvertedGreyOrTheColourTable) {
  Workspace& ws = test::LoadedWorkspace();
  Panel& pn = ws.panel(1);
  pn.line_style = 0;
  BuildColourScheme(ws, 1);
  EXPECT_EQ(ws.colour_level_count, 48);
  EXPECT_EQ(ws.colour_palette[0], kBlack);
  EXPECT_EQ(ws.colour_palette[46], Grey(249));  // floor(sqrt(46) x 36.8061)
  EXPECT_EQ(ws.colour_palette[47], kRed);
  pn.line_style = 1;
  BuildColourScheme(ws, 1);
  EXPECT_EQ(ws.colour_palette[0], kWhite);
  EXPECT_EQ(ws.colour_palette[1], Grey(255 - 36));
  EXPECT_EQ(ws.colour_palette[47], kBlue);
  pn.line_style = 2;
  BuildColourScheme(ws, 1);
  EXPECT_EQ(ws.colour_level_count, 36);
  EXPECT_EQ(ws.colour_palette[9], 0xFF7800u);  // RGB(0, 120, 255)
  EXPECT_EQ(ws.colour_palette[35], kRed);
  pn.line_style = 3;
  BuildColourScheme(ws, 1);
  EXPECT_EQ(ws.colour_level_count, 36);
}

TEST(ColourSchemeTest, LevelsSaturateAtTheTopAndNegativeValuesTakeLevelZero) {
  EXPECT_EQ(ColourLevel(47.52, 1.0, 48), 47);
  EXPECT_EQ(ColourLevel(47.52, 0.5, 48), 23);
  EXPECT_EQ(ColourLevel(95.04, 0.9, 48), 47);  // CMLv 50: above half the maximum
  EXPECT_EQ(ColourLevel(47.52, -0.2, 48), 0);
}

// A 3 x 3 colour map in the 36-level table on a panel without axes: the plot
// is 129 x 99 pixels from column 1, cells 43 x 33.
class ColourMapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ws_.options.show_axes = false;
    Panel& pn = ws_.panel(6);
    pn.graph_type = 1;
    pn.plot_type = 5;
    pn.line_style = 2;
    pn.y_count = 9;
    pn.y_max = 8.0;
    FloatMatrixView m = pn.ColourMap();
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) m.set(j, i, static_cast<float>(3 * i + j));
  }
  // Colour of cell (column j, row i) with value 3i + j: level floor(35.64 x v / 8).
  Colour CellColour(int j, int i) const {
    return ws_
        .colour_palette[static_cast<std::size_t>(ColourLevel(36 * 0.99 / 8.0, 3 * i + j, 36))];
  }
  Workspace& ws_ = test::LoadedWorkspace();
};

TEST_F(ColourMapTest, CellsOverlapByOnePixelAndLeaveNoGaps) {
  RasterCanvas canvas = test::PanelCanvas(ws_, 6);
  LayOutColourMap(ws_, 6);
  DrawColourMap(ws_, 6, canvas);
  EXPECT_EQ(test::CountColour(canvas, ws_.background_colour, 1, 0, 129, 99), 0);
  EXPECT_EQ(test::CountColour(canvas, ws_.background_colour, 0, 0, 0, 99), 100);
  // Column 44 is shared by cells 0 and 1 of a row; the later cell owns it.
  EXPECT_EQ(canvas.Pixel(43, 80), CellColour(0, 0));
  EXPECT_EQ(canvas.Pixel(44, 80), CellColour(1, 0));
  EXPECT_EQ(canvas.Pixel(87, 80), CellColour(2, 0));
  // Row 66 is shared by the bottom row and the one above it, drawn later.
  EXPECT_EQ(canvas.Pixel(10, 67), CellColour(0, 0));
  EXPECT_EQ(canvas.Pixel(10, 66), CellColour(0, 1));
  EXPECT_EQ(canvas.Pixel(10, 0), CellColour(0, 2));
  EXPECT_EQ(canvas.Pixel(129, 0), CellColour(2, 2));
  EXPECT_NE(CellColour(0, 0), CellColour(1, 0));
}

TEST_F(ColourMapTest, NegativeCellsDrawAtLevelZero) {
  ws_.panel(6).ColourMap().set(1, 1, -3.0f);
  RasterCanvas canvas = test::PanelCanvas(ws_, 6);
  LayOutColourMap(ws_, 6);
  DrawColourMap(ws_, 6, canvas);
  EXPECT_EQ(canvas.Pixel(60, 50), ws_.colour_palette[0]);
}

TEST(SpectrogramTest, AllZeroCellsShowTheAxesAlone) {
  Workspace& ws = test::LoadedWorkspace();
  ws.axis_colour = kMaroon;
  Panel& pn = ws.panel(8);
  pn.graph_type = 46;
  pn.plot_type = 12;
  pn.y_count = 1;
  ws.t0 = 0.0;
  ws.t1 = 11.0;
  ws.params.spectrogram_window = 1.0;  // 50 windows 0.2 s apart, 2 pixels each
  ws.params.spectrum_min_frequency = 0.0;
  ws.params.spectrum_width = 0.8;
  ws.params.spectrum_step = 0.01;  // 80 bins, one row each
  FloatMatrixView m = pn.Spectrogram();
  for (int i = 0; i < 50; ++i)
    for (int j = 0; j < 80; ++j) m.set(i, j, 0.0f);
  RasterCanvas canvas = test::PanelCanvas(ws, 8);
  LayOutSpectrogram(ws, 8);
  DrawSpectrogram(ws, 8, canvas);
  EXPECT_DOUBLE_EQ(pn.display_last, 10.0);
  EXPECT_GT(test::CountColour(canvas, kMaroon), 0);
  EXPECT_EQ(test::CountColour(canvas, kBlack), 0);  // no level-0 cell

  m.set(20, 40, 2.0f);
  RasterCanvas one = test::PanelCanvas(ws, 8);
  LayOutSpectrogram(ws, 8);
  DrawSpectrogram(ws, 8, one);
  EXPECT_GT(test::CountColour(one, kBlack), 7000);
  // Window 20, bin 40 spans columns 70..72 and rows 39..40; the next window
  // and the next bin, drawn later, take the shared column and row.
  EXPECT_EQ(test::CountColour(one, kRed), 2);
  EXPECT_EQ(test::CountColour(one, kRed, 70, 40, 71, 40), 2);
}

TEST(ReturnMap3DTest, TwelveStepsBringTheFrameBackAndAnEmptyRangeShowsTheFrameAlone) {
  Workspace& ws = test::LoadedWorkspace();
  ws.graph_colours[1][3] = kGreen;
  Panel& pn = ws.panel(3);
  pn.graph_type = 1;
  pn.plot_type = 3;
  test::SetSeries(pn, {5.0, 5.0, 5.0, 5.0, 5.0});  // lo = hi: no scale
  RasterCanvas start = test::PanelCanvas(ws, 3);
  LayOut3DReturnMap(ws, 3);
  Draw3DReturnMap(ws, 3, 1, start);
  EXPECT_GT(test::CountColour(start, kBlack), 100);
  EXPECT_EQ(test::CountDrawn(start, ws.background_colour), test::CountColour(start, kBlack));

  RotateReturnMapRight(pn);
  RotateReturnMapRight(pn);
  RotateReturnMapRight(pn);
  RasterCanvas turned = test::PanelCanvas(ws, 3);
  LayOut3DReturnMap(ws, 3);
  Draw3DReturnMap(ws, 3, 1, turned);
  EXPECT_NE(turned.pixels(), start.pixels());
  for (int i = 3; i < 12; ++i) RotateReturnMapRight(pn);
  EXPECT_EQ(pn.rotation_step, 0);
  RasterCanvas back = test::PanelCanvas(ws, 3);
  LayOut3DReturnMap(ws, 3);
  Draw3DReturnMap(ws, 3, 1, back);
  EXPECT_EQ(back.pixels(), start.pixels());
  RotateReturnMapLeft(pn);
  EXPECT_EQ(pn.rotation_step, 11);

  test::SetSeries(pn, {0.0, 0.0, 1.0, 2.0, 3.0, 2.0, 1.0});
  pn.rotation_step = 0;
  RasterCanvas drawn = test::PanelCanvas(ws, 3);
  LayOut3DReturnMap(ws, 3);
  Draw3DReturnMap(ws, 3, 1, drawn);
  EXPECT_GT(test::CountColour(drawn, kGreen), 0);
}

TEST(SymbolicMapTest, RisingSeriesSitInTheLowerLeftCornerFallingOnesNearTheUpperRight) {
  Workspace& ws = test::LoadedWorkspace();
  ws.graph_colours[1][7] = kGreen;
  Panel& pn = ws.panel(2);
  pn.graph_type = 1;
  pn.plot_type = 7;
  pn.y_count = 40;
  for (int i = 0; i < 40; ++i) pn.y[i] = i;
  RasterCanvas rising = test::PanelCanvas(ws, 2);
  LayOutSymbolicMap(ws, 2);
  DrawSymbolicMap(ws, 2, rising);
  EXPECT_EQ(rising.Pixel(30, 80), kGreen);
  EXPECT_EQ(test::CountColour(rising, kGreen), 1);

  for (int i = 0; i < 40; ++i) pn.y[i] = 40 - i;
  RasterCanvas falling = test::PanelCanvas(ws, 2);
  LayOutSymbolicMap(ws, 2);
  DrawSymbolicMap(ws, 2, falling);
  EXPECT_EQ(falling.Pixel(129, 1), kGreen);  // x and y = 1 - 2^-16
  EXPECT_EQ(falling.Pixel(30, 80), ws.axis_colour);
}

}  // namespace
}  // namespace qv
