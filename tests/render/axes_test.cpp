// tests/render/axes_test.cpp - tick steps, first ticks, tick labels and where axes are drawn.
#include "render/axes.h"

#include <gtest/gtest.h>

#include <string>

#include "render/scale.h"
#include "render_fixture.h"
#include "support/case_printing.h"

namespace qv {
namespace {

struct LabelCase {
  double value;
  const char* text;
};
void PrintTo(const LabelCase& c, std::ostream* os) {
  test_support::PrintFields(os, "value", c.value, "text", c.text);
}

class AxisLabelTest : public ::testing::TestWithParam<LabelCase> {};

TEST_P(AxisLabelTest, HasNoLeadingOrTrailingZeros) {
  EXPECT_EQ(FormatAxisLabel(GetParam().value), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Values, AxisLabelTest,
                         ::testing::Values(LabelCase{2.0, "2"}, LabelCase{10.0, "10"},
                                           LabelCase{0.25, ".25"}, LabelCase{-0.5, "-.5"},
                                           LabelCase{1.125, "1.125"}, LabelCase{0.0, "0"},
                                           LabelCase{0.0004, "0"}, LabelCase{-0.0001, "0"},
                                           LabelCase{-0.25, "-.25"}, LabelCase{100.0, "100"}));

TEST(AxesTest, TickStepGivesAtLeastFiveOrTenIntervals) {
  EXPECT_DOUBLE_EQ(TickStep(0.35, 100), 0.05);
  EXPECT_DOUBLE_EQ(TickStep(1.0, 100), 0.2);
  EXPECT_DOUBLE_EQ(TickStep(10.0, 100), 2.0);
  EXPECT_DOUBLE_EQ(TickStep(10.0, 1001), 1.0);
  EXPECT_DOUBLE_EQ(TickStep(1000.0, 1000), 200.0);
  EXPECT_DOUBLE_EQ(TickStep(73.0, 400), 10.0);
}

TEST(AxesTest, FirstTickIsTheLowEndOnlyWhenItLiesOnTheStep) {
  EXPECT_EQ(FirstTick(0.2, 0.05), 0.2);
  EXPECT_DOUBLE_EQ(FirstTick(0.23, 0.05), 0.25);
  EXPECT_DOUBLE_EQ(FirstTick(-0.37, 0.1), -0.3);
  EXPECT_EQ(FirstTick(4.001, 2.0), 4.001);  // 0.0005 steps past a multiple
}

class DrawAxesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ws_.panel(1).graph_type = 1;
    ws_.panel(1).drawing_scale.plot_width = 100;
    ws_.panel(1).drawing_scale.plot_height = 80;
    canvas_.SetTextPainter(&painter_);
  }
  Workspace& ws_ = test::LoadedWorkspace();
  test::BlockTextPainter painter_;
  RasterCanvas canvas_{130, 100, kWhite};
};

TEST_F(DrawAxesTest, DrawsNothingWhileAxesAreHidden) {
  ws_.options.show_axes = false;
  DrawAxes(ws_, 1, canvas_, 0.0, 10.0, -1.0, 1.0);
  EXPECT_EQ(test::CountDrawn(canvas_, kWhite), 0);
}

TEST_F(DrawAxesTest, PlacesAxesTicksLabelsAndTheDottedZeroLine) {
  DrawAxes(ws_, 1, canvas_, 0.0, 10.0, -2.0, 2.0);
  EXPECT_EQ(test::CountColour(canvas_, kBlack, 30, 80, 129, 80), 100);  // x axis
  EXPECT_EQ(test::CountColour(canvas_, kBlack, 30, 0, 30, 80), 81);     // y axis, top tick
  // x ticks every 2 units (20 px), 5 px long below the axis.
  EXPECT_EQ(test::CountColour(canvas_, kBlack, 50, 81, 50, 84), 4);
  // Label "2" centred under column 50 (4 columns wide): its glyph's top row.
  EXPECT_EQ(test::CountColour(canvas_, kBlack, 48, 85, 50, 85), 3);
  // y ticks every 0.5 (10 px); label "-2" of the tick at row 80 ends 7 columns
  // left of the axis and is centred on the row: (30 - 8 - 7, 80 - 6 / 2), on the background.
  EXPECT_EQ(test::CountColour(canvas_, kBlack, 15, 79, 17, 79), 3);
  EXPECT_EQ(test::CountColour(canvas_, kButtonFace, 15, 77, 22, 82), 48 - 3 - 11);
  EXPECT_EQ(test::CountColour(canvas_, kBlack, 26, 70, 30, 70), 5);  // tick at -1.5
  // Zero lies on row 40: dotted, three on, three off.
  EXPECT_EQ(canvas_.Pixel(31, 40), kBlack);
  EXPECT_EQ(canvas_.Pixel(33, 40), kWhite);
  EXPECT_EQ(canvas_.Pixel(36, 40), kBlack);
}

TEST_F(DrawAxesTest, RatioPanelsMarkTheValueOne) {
  ws_.panel(1).graph_type = 26;
  DrawAxes(ws_, 1, canvas_, 0.0, 10.0, 0.0, 2.0);
  EXPECT_EQ(canvas_.Pixel(31, 40), kBlack);
  EXPECT_EQ(canvas_.Pixel(33, 40), kWhite);
  EXPECT_EQ(canvas_.Pixel(128, 40), kBlack);
  // No zero line without negative values.
  EXPECT_EQ(canvas_.Pixel(31, 80 - 1), kWhite);
}

class AxisTitlesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ws_.panel_text = {6, 12};
    ws_.panel(1).graph_type = 1;  // ISI
    ws_.panel(1).plot_type = 1;   // Y/n: "ISI [s] vs. Spike number [-]"
    canvas_.SetTextPainter(&font_);
  }
  void TearDown() override { ws_.panel_text = {}; }
  void Draw(int width, int height) {
    ws_.panel(1).width = width;
    ws_.panel(1).height = height;
    canvas_ = RasterCanvas(width, height, ws_.background_colour);
    canvas_.SetTextPainter(&font_);
    ws_.panel(1).drawing_scale.plot_width = PlotWidth(ws_, 1);
    ws_.panel(1).drawing_scale.plot_height = PlotHeight(ws_, 1);
    DrawAxes(ws_, 1, canvas_, 0.0, 100.0, 0.0, 1.0);
  }
  Workspace& ws_ = test::LoadedWorkspace();
  test::MonospaceTextPainter font_{6, 12};
  RasterCanvas canvas_{1, 1};
};

TEST_F(AxisTitlesTest, TitlesAndUnitsStandBesideAndUnderTheAxes) {
  ws_.options.axis_titles_in_panels = true;
  Draw(300, 150);
  // The margins hold a six-digit label and one line of title.
  EXPECT_EQ(LeftMargin(ws_), 7 + 36 + 14);
  EXPECT_EQ(BottomMargin(ws_), 20 + 14);
  const int area = font_.GlyphArea();
  // "ISI [s]" turned up in the first 12 columns, centred on the plot's height.
  EXPECT_EQ(test::CountColour(canvas_, kBlack, 0, 0, 11, 149), 7 * area);
  const int plot_height = 150 - 34;
  EXPECT_EQ(test::CountColour(canvas_, kBlack, 0, 0, 11, (plot_height - 42) / 2 - 1), 0);
  // "Spike number [-]" in the bottom line, centred under the plot.
  EXPECT_EQ(test::CountColour(canvas_, kBlack, 0, 150 - 13, 299, 149), 16 * area);
  const int first = 57 + (243 - 96) / 2;
  EXPECT_EQ(canvas_.Pixel(first, 150 - 13), kBlack);
  EXPECT_NE(canvas_.Pixel(first - 1, 150 - 13), kBlack);
}

TEST_F(AxisTitlesTest, ALongTitleIsShortenedWithAnEllipsis) {
  ws_.options.axis_titles_in_panels = true;
  Draw(120, 150);  // a plot 63 pixels wide: "Spike number [-]" takes 96
  const std::string shortened = ElideText(canvas_, "Spike number [-]", 63);
  EXPECT_EQ(shortened, "Spike n\u2026");
  EXPECT_LE(canvas_.TextWidth(shortened), 63);
  // Nothing of it reaches outside the plot's columns.
  EXPECT_EQ(test::CountColour(canvas_, kBlack, 0, 150 - 13, 56, 149), 0);
}

TEST_F(AxisTitlesTest, OffNoTitleIsWrittenAndNoRoomKept) {
  ws_.options.axis_titles_in_panels = false;
  Draw(300, 150);
  EXPECT_EQ(LeftMargin(ws_), 7 + 36);
  EXPECT_EQ(BottomMargin(ws_), 20);
  EXPECT_EQ(test::CountColour(canvas_, kBlack, 0, 0, 11, 149), 0);
}

}  // namespace
}  // namespace qv
