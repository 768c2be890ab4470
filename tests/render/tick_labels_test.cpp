// tests/render/tick_labels_test.cpp - tick labels measured with the panel font: whole, apart,
// inside.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "render/axes.h"
#include "render/scale.h"
#include "render_fixture.h"

namespace qv {
namespace {

// Pictures users found misleading, each with the default panel font (6 x 12)
// and with screen font 12 (7 x 14).
struct TickCase {
  const char* name;
  bool vertical;
  double low, high;
  int width, height;
  int advance, line;
};

void PrintTo(const TickCase& c, std::ostream* os) { *os << c.name; }

constexpr TickCase kCases[] = {
    // The last x label at the right edge read "280".
    {"LastTimeLabelAtRightEdge", false, 0.0, 28000.0, 1200, 120, 6, 12},
    {"LastTimeLabelAtRightEdgeFont12", false, 0.0, 28000.0, 1200, 120, 7, 14},
    // The top y label "1.2" lost its upper half.
    {"TopLabelAtTopEdge", true, 0.0, 1.2, 300, 100, 6, 12},
    {"TopLabelAtTopEdgeFont12", true, 0.0, 1.2, 300, 100, 7, 14},
    // Large counts lost their first digit ("00000").
    {"LargeCounts", true, 0.0, 250000.0, 300, 150, 6, 12},
    {"LargeCountsFont12", true, 0.0, 250000.0, 300, 150, 7, 14},
    // ISI deviation: 11 labels 7.6 pixels apart on a 76-pixel axis.
    {"IsiDeviationShortPanel", true, -1.0, 1.0, 300, 96, 6, 12},
    {"IsiDeviationShortPanelFont12", true, -1.0, 1.0, 300, 110, 7, 14},
    // Narrow ranges ran together: "-.08-.06", "31.5931.59".
    {"NegativeHundredths", false, -0.1, 0.02, 150, 100, 6, 12},
    {"NegativeHundredthsFont12", false, -0.1, 0.02, 150, 100, 7, 14},
    {"GifFrameTimes", false, 31.58, 31.6, 160, 100, 6, 12},
    {"GifFrameTimesFont12", false, 31.58, 31.6, 160, 100, 7, 14},
    {"GifFrameTimesFinerThanMilliseconds", false, 31.59, 31.5925, 400, 100, 6, 12},
    {"MicrosecondLatencies", true, 0.0, 0.0006, 200, 140, 6, 12},
};

double ReadLabel(const std::string& label) {
  std::string digits = label;
  double factor = 1.0;
  if (digits.size() > 2 && digits.compare(digits.size() - 2, 2, "^m") == 0) {
    digits.resize(digits.size() - 2);
    factor = 1e-3;
  }
  return std::strtod(digits.c_str(), nullptr) * factor;
}

class TickLabelTest : public ::testing::TestWithParam<TickCase> {
 protected:
  void SetUp() override {
    const TickCase& c = GetParam();
    ws_.options.axis_titles_in_panels = false;
    ws_.panel_text = {c.advance, c.line};
    ws_.panel(1).graph_type = 3;
    ws_.panel(1).width = c.width;
    ws_.panel(1).height = c.height;
    ws_.panel(1).drawing_scale.plot_width = PlotWidth(ws_, 1);
    ws_.panel(1).drawing_scale.plot_height = PlotHeight(ws_, 1);
  }
  void TearDown() override { ws_.panel_text = {}; }

  Workspace& ws_ = test::LoadedWorkspace();
};

TEST_P(TickLabelTest, LabelsAreWholeApartAndInsideThePanel) {
  const TickCase& c = GetParam();
  test::MonospaceTextPainter font(c.advance, c.line);
  RasterCanvas canvas(c.width, c.height, ws_.background_colour);
  canvas.SetTextPainter(&font);
  const std::vector<AxisTick> ticks = LayOutTicks(ws_, 1, canvas, c.vertical, c.low, c.high);
  ASSERT_GE(ticks.size(), 2u);
  std::set<std::string> texts;
  const double step = ticks[1].value - ticks[0].value;
  for (std::size_t i = 0; i < ticks.size(); ++i) {
    const AxisTick& t = ticks[i];
    SCOPED_TRACE(t.label);
    EXPECT_EQ(t.label_width, c.advance * static_cast<int>(t.label.size()));
    EXPECT_GE(t.label_x, 0);
    EXPECT_LE(t.label_x + t.label_width, c.width);
    EXPECT_GE(t.label_y, 0);
    EXPECT_LE(t.label_y + t.label_height, c.height);
    EXPECT_NEAR(ReadLabel(t.label), t.value, 1e-6 * step) << "digits lost";
    EXPECT_TRUE(texts.insert(t.label).second) << "two ticks read the same";
    if (i == 0) continue;
    const AxisTick& before = ticks[i - 1];
    if (c.vertical) {
      EXPECT_LE(t.label_y + t.label_height, before.label_y) << "overlaps " << before.label;
    } else {
      EXPECT_LT(before.label_x + before.label_width, t.label_x) << "runs into " << before.label;
    }
  }

  // Drawn, every label keeps all of its glyphs: none is cut by an edge or
  // covered by a neighbour, a tick mark or an axis.
  if (c.vertical)
    DrawAxes(ws_, 1, canvas, 0.0, 1.0, c.low, c.high);
  else
    DrawAxes(ws_, 1, canvas, c.low, c.high, 0.0, 1.0);
  for (const AxisTick& t : ticks) {
    SCOPED_TRACE(t.label);
    EXPECT_EQ(test::CountColour(canvas, ws_.axis_colour, t.label_x, t.label_y,
                                t.label_x + t.label_width - 1, t.label_y + t.label_height - 1),
              font.GlyphArea() * static_cast<int>(t.label.size()));
  }
}

INSTANTIATE_TEST_SUITE_P(MisleadingPictures, TickLabelTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TickLabelStyleTest, FineStepsGetTheDecimalsTheyNeed) {
  const AxisLabelStyle style = LabelStyleFor(31.59, 31.5925, 0.0005);
  EXPECT_EQ(FormatAxisLabel(31.5905, style), "31.5905");
  EXPECT_EQ(FormatAxisLabel(31.591, style), "31.591");
  EXPECT_EQ(FormatAxisLabel(0.5, LabelStyleFor(0.0, 1.0, 0.2)), ".5");
  EXPECT_EQ(FormatAxisLabel(-0.08, LabelStyleFor(-0.1, 0.02, 0.02)), "-.08");
}

TEST(TickLabelStyleTest, AxesBelowAThousandthUseTheMilliAndMicroForms) {
  EXPECT_EQ(FormatAxisLabel(0.0005, LabelStyleFor(0.0, 0.0006, 0.0001)), ".5^m");
  EXPECT_EQ(FormatAxisLabel(0.0, LabelStyleFor(0.0, 0.0006, 0.0001)), "0");
  EXPECT_EQ(FormatAxisLabel(2.5e-7, LabelStyleFor(0.0, 5e-7, 5e-8)), ".25^\u00b5");
}

TEST(TickLabelStyleTest, StepsCoarsenAlongOneTwoFive) {
  EXPECT_DOUBLE_EQ(NextTickStep(0.2), 0.5);
  EXPECT_DOUBLE_EQ(NextTickStep(0.5), 1.0);
  EXPECT_DOUBLE_EQ(NextTickStep(1.0), 2.0);
  EXPECT_DOUBLE_EQ(NextTickStep(5000.0), 10000.0);
}

// Without text sizes (a canvas that writes no text) the ticks stay those of
// the tick step rule, so the pictures of tests and GIF frames do not change.
TEST(TickLayoutTest, CanvasWithoutTextKeepsTheRuleStep) {
  Workspace& ws = test::LoadedWorkspace();
  ws.panel(1).drawing_scale.plot_width = 100;
  ws.panel(1).drawing_scale.plot_height = 80;
  RasterCanvas canvas(130, 100, kWhite);
  const std::vector<AxisTick> ticks = LayOutTicks(ws, 1, canvas, true, -0.95, 0.95);
  ASSERT_EQ(ticks.size(), 9u);  // -0.8, -0.6, ..., 0.8: 8.9 pixels apart
  EXPECT_NEAR(ticks[0].value, -0.8, 1e-12);
  EXPECT_NEAR(ticks[1].value - ticks[0].value, 0.2, 1e-12);
}

}  // namespace
}  // namespace qv
