// tests/render/draw_panel_test.cpp - panels before data, after a failure, under zooms.
#include "render/draw_panel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/scale.h"
#include "render_fixture.h"

namespace qv {
namespace {

// Stores each DrawText call as "x,y text", so a test compares position and wording in one string.
// It paints no pixels, so pixel counts on the canvas see only graphs, axes and overlays.
class RecordingTextPainter final : public TextPainter {
 public:
  int TextWidth(std::string_view text) const override { return static_cast<int>(text.size()); }
  int TextHeight(std::string_view) const override { return 1; }
  void DrawText(const PixelBuffer&, int x, int y, std::string_view text, Colour) override {
    texts.push_back(std::to_string(x) + "," + std::to_string(y) + " " + std::string(text));
  }
  std::vector<std::string> texts;
};

class DrawPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Panel& pn = ws_.panel(1);
    pn.graph_type = 1;
    pn.plot_type = 1;
    test::SetSeries(pn, {1.0, 2.0, 3.0});
    canvas_.SetTextPainter(&painter_);
  }
  Workspace& ws_ = test::LoadedWorkspace();
  // Declared before canvas_, which is handed its address in SetUp: members are destroyed in
  // reverse order, so the painter outlives the canvas.
  RecordingTextPainter painter_;
  RasterCanvas canvas_{130, 100, ws_.background_colour};
  // Constant draws replace chance. With 0.5 a failed panel shows the ordinary message, with 0.05
  // the rare one.
  const UnitRandom never_ = [] { return 0.5; };
  const UnitRandom rarely_ = [] { return 0.05; };
};

TEST_F(DrawPanelTest, NothingIsDrawnBeforeAFileIsLoaded) {
  ws_.data_loaded = false;
  DrawPanel(ws_, 1, LayOutPanel(ws_, 1), canvas_, never_);
  EXPECT_EQ(test::CountDrawn(canvas_, ws_.background_colour), 0);
  EXPECT_TRUE(painter_.texts.empty());
}

// The paint that reports a failure also sets calculation_succeeded back to true, so the flag has
// to be lowered again before the second message can be provoked.
TEST_F(DrawPanelTest, FailedComputationShowsTheMessageOnceAndClearsTheFailure) {
  ws_.calculation_succeeded = false;
  DrawPanel(ws_, 1, LayOutPanel(ws_, 1), canvas_, never_);
  ASSERT_EQ(painter_.texts.size(), 1u);
  EXPECT_EQ(painter_.texts[0], "2,2 Cannot calculate. Check graph resolution.");
  EXPECT_TRUE(ws_.calculation_succeeded);
  // Blue is the colour of this graph, as the count after the last paint confirms, so zero here
  // means the graph was skipped.
  EXPECT_EQ(test::CountColour(canvas_, kBlue), 0);  // no graph

  ws_.calculation_succeeded = false;
  DrawPanel(ws_, 1, LayOutPanel(ws_, 1), canvas_, rarely_);
  EXPECT_EQ(painter_.texts.back(), "2,2 No, you do not want that!");

  DrawPanel(ws_, 1, LayOutPanel(ws_, 1), canvas_, rarely_);  // the next paint shows the graph again
  EXPECT_GT(test::CountColour(canvas_, kBlue), 0);
}

// The three empty cases share one canvas and a single count. y_count returns to 3 after the first,
// so the later two stay empty because of their graph and plot types and not for want of data.
TEST_F(DrawPanelTest, EmptyPanelsDrawNothing) {
  ws_.panel(1).y_count = 0;
  DrawPanel(ws_, 1, LayOutPanel(ws_, 1), canvas_, never_);
  ws_.panel(1).y_count = 3;
  ws_.panel(1).graph_type = 0;
  DrawPanel(ws_, 1, LayOutPanel(ws_, 1), canvas_, never_);
  ws_.panel(1).graph_type = 30;
  ws_.panel(1).plot_type = 13;  // no renderer draws density graphs against time
  DrawPanel(ws_, 1, LayOutPanel(ws_, 1), canvas_, never_);
  EXPECT_EQ(test::CountDrawn(canvas_, ws_.background_colour), 0);

  // A spike raster needs no series: its axes appear.
  ws_.panel(1).graph_type = 70;
  ws_.panel(1).plot_type = 10;
  ws_.panel(1).y_count = 0;
  DrawPanel(ws_, 1, LayOutPanel(ws_, 1), canvas_, never_);
  EXPECT_GT(test::CountDrawn(canvas_, ws_.background_colour), 0);
}

TEST_F(DrawPanelTest, FullPanelShowsTheActiveZoomWindowInNotXor) {
  ws_.options.show_axes = false;  // nothing but the points under the window
  // Reference picture, painted before the zoom window is activated, so that it differs from
  // canvas_ by the window alone.
  RasterCanvas plain(130, 100, ws_.background_colour);
  DrawPanel(ws_, 1, LayOutPanel(ws_, 1), plain, never_);
  ws_.panel(5).zoom_active = true;
  ws_.panel(5).zoom = {60, 10, 90, 50, 0, 0};
  DrawPanel(ws_, 1, LayOutPanel(ws_, 1), canvas_, never_);
  // NOT-XOR with a black pen turns a pixel into its complement. The mask clears the top byte,
  // which ~ would otherwise set.
  const Colour inverted = ~ws_.background_colour & 0xFFFFFF;
  // The right and bottom edges are exclusive: 90 - 60 gives 30 columns, 60 to 89, and 50 - 10
  // gives 40 rows, 10 to 49.
  EXPECT_EQ(test::CountColour(canvas_, inverted, 60, 10, 89, 10), 30);
  EXPECT_EQ(test::CountColour(canvas_, inverted, 60, 10, 60, 49), 40);
  EXPECT_EQ(canvas_.Pixel(90, 30), plain.Pixel(90, 30));
  EXPECT_EQ(canvas_.Pixel(75, 30), plain.Pixel(75, 30));  // the inside is left alone
}

TEST_F(DrawPanelTest, ZoomedReturnMapDrawsAfterTheMarginsGrew) {
  // The zoom window was drawn with the 30-pixel margin; a panel font then
  // widened the margin past its left edge.
  test::SetSeries(ws_.panel(1), {0.5, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0, 10.0});
  Panel& zoomed = ws_.panel(5);
  zoomed.graph_type = 1;
  zoomed.plot_type = 2;
  test::SetSeries(zoomed, {0.5, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0, 10.0});
  zoomed.zoom_active = true;
  zoomed.zoom = {31, 10, 96, 50, 0, 0};
  ws_.panel_text = {6, 12};
  EXPECT_NO_THROW(DrawPanel(ws_, 5, LayOutPanel(ws_, 5), canvas_, never_));
  // Points inside the plot, right of the y axis and above the x axis.
  const int left = LeftMargin(ws_) + 1, bottom = PlotHeight(ws_, 5) - 1;
  // The region holds (130 - left) x (bottom + 1) pixels. Fewer background pixels than that means
  // at least one point was drawn in it.
  EXPECT_LT(test::CountColour(canvas_, ws_.background_colour, left, 0, 129, bottom),
            (130 - left) * (bottom + 1));
  // ws_ is a reference, not a copy owned by the fixture, so the font is put back by hand. The
  // EXPECT_ checks above carry on after a failure and reach this line; an ASSERT_ would return
  // before it.
  ws_.panel_text = {};
}

// The two lags get different values, so the result alone tells which parameter was read. The
// streamed g names the graph type that failed.
TEST(ReturnMapDelayTest, IntervalAndBurstGraphsUseITauDensityGraphsSTau) {
  Workspace& ws = test::LoadedWorkspace();
  ws.params.isi_lag = 2;
  ws.params.density_lag = 5;
  for (int g : {1, 18, 26, 27, 50, 71}) EXPECT_EQ(ReturnMapDelay(ws, g), 2) << g;
  for (int g : {19, 25, 30, 47}) EXPECT_EQ(ReturnMapDelay(ws, g), 5) << g;
}

}  // namespace
}  // namespace qv
