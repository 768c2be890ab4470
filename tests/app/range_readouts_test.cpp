// tests/app/range_readouts_test.cpp - statistics between the cursors of a zoomed panel.
#include "app/range_readouts.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app/app_fixture.h"
#include "app/paint_panel.h"
#include "render/raster_canvas.h"
#include "render/scale.h"

namespace qv {
namespace {

// Places cursors by hand on panel 5 and checks the statistics worked out from what lies between
// them. The base fixture loads one regular spike train and takes the left margin and plot size of
// panel 5, so a test can turn data values into pixel columns and rows. Tests then fill the panel's
// series directly, call one of the Show functions, and compare both the numbers in the workspace
// and the text in the displayed list. The histogram tests also need panel 1, whose interval
// sequence supplies the values that are counted.
class RangeReadouts : public test_support::AppTest {
 protected:
  RangeReadouts() {
    Load({test_support::RegularTrain(7, 1.0)});
    left = LeftMargin(ws());
    w = PlotWidth(ws(), 5);
    h = PlotHeight(ws(), 5);
  }
  void Series(int p, std::initializer_list<double> y, double y_min, double y_max) {
    Panel& pn = panel(p);
    pn.y_count = 0;
    for (double v : y) pn.y[pn.y_count++] = v;
    pn.y_min = y_min;
    pn.y_max = y_max;
  }
  int left = 0, w = 0, h = 0;
};

// An ISI histogram of 101 bins 1 ms wide under the ISI sequence of panel 1.
class HistogramRange : public RangeReadouts {
 protected:
  HistogramRange() {
    panel(1).graph_type = 1;
    panel(1).plot_type = 1;
    Series(1, {0.012, 0.015, 0.018, 0.019, 0.025, 0.005}, 0.005, 0.025);
    Panel& z = panel(5);
    z.graph_type = 1;
    z.plot_type = 4;
    z.y_count = 101;
    // Only bins 10 to 19 are filled, and equally. Their normalised entropy is therefore exactly 1
    // when the cursors enclose just these ten bins.
    for (int b = 0; b < 101; ++b) z.y[b] = b >= 10 && b < 20 ? 1.0 : 0.0;
    z.y_min = 0.0;
    z.y_max = 1.0;
    z.cursors.blue_column = Column(10);
    z.cursors.red_column = Column(20);
  }
  // 101 bins leave 100 steps between the first and the last, so bin 0 falls on the left margin and
  // bin 100 on left + w.
  int Column(int bin) const { return left + static_cast<int>(std::lround(bin * w / 100.0)); }
};

TEST_F(HistogramRange, CountsTheValuesFromTheBlueToTheRedBin) {
  ShowHistogramRange(app, 5);
  EXPECT_EQ(ws().statistics[stat::kN], 4.0);
  EXPECT_DOUBLE_EQ(ws().statistics[stat::kMin], 0.010);
  EXPECT_DOUBLE_EQ(ws().statistics[stat::kMax], 0.020);
  // The statistics come from panel 1's intervals, not from the bin heights: 12, 15, 18 and 19 ms
  // lie between 10 and 20 ms. Their mean is 64 / 4 = 16 ms, and the squared deviations 16 + 1 + 4
  // + 9 = 30 divided by n - 1 = 3 give a variance of 10 ms squared.
  EXPECT_NEAR(ws().statistics[stat::kMean], 0.016, 1e-12);
  EXPECT_NEAR(ws().statistics[stat::kSd], std::sqrt(1e-5), 1e-12);
  EXPECT_NEAR(ws().statistics[stat::kEntropy], 1.0, 1e-12);
  EXPECT_DOUBLE_EQ(ws().options.oversampling_limit_ms, 10.0);
  EXPECT_TRUE(ws().statistics_cursor_range);
  EXPECT_EQ(view.statistics.values[0], "4");
  EXPECT_EQ(view.statistics.values[4], "--");  // no median of a cursor range
}

TEST_F(HistogramRange, MovingTheRedCursorWidensTheRange) {
  panel(5).cursors.red_column = Column(30);
  ShowHistogramRange(app, 5);
  EXPECT_EQ(ws().statistics[stat::kN], 5.0);
  EXPECT_DOUBLE_EQ(ws().statistics[stat::kMax], 0.030);
  // The 25 ms interval now counts too, making five. Ten equal bins are filled among the twenty
  // from 10 up to 30, so the entropy log2(10) is divided by log2(20) and drops below 1.
  EXPECT_NEAR(ws().statistics[stat::kEntropy], std::log2(10.0) / std::log2(20.0), 1e-12);
  EXPECT_DOUBLE_EQ(ws().options.oversampling_limit_ms, 10.0);
}

TEST_F(HistogramRange, OtherGraphTypeThanTheFullPanelClearsTheList) {
  // Panel 1 still has graph type 1, so its values no longer belong to this histogram. The labels
  // are written all the same, but the values become dashes.
  panel(5).graph_type = 3;
  ShowHistogramRange(app, 5);
  EXPECT_EQ(view.statistics.labels[3], "Mean");
  EXPECT_EQ(view.statistics.values[0], "--");
}

// Panels keep their own drawing scales: painting another panel after the
// histogram must not move the histogram's bins under its cursors.
TEST_F(HistogramRange, ReadoutKeepsItsPanelsScaleAfterAnotherPanelPainted) {
  Panel& other = panel(6);
  other.graph_type = 1;
  other.plot_type = 4;
  other.y_count = 11;  // ten times as wide bins as panel 5's
  for (int b = 0; b < 11; ++b) other.y[b] = 1.0;
  other.y_min = 0.0;
  other.y_max = 1.0;
  RasterCanvas histogram(panel(5).width, panel(5).height, kWhite);
  PaintPanel(app, 5, histogram);
  RasterCanvas painted_last(other.width, other.height, kWhite);
  PaintPanel(app, 6, painted_last);

  // Column 20 lies a fifth of the way across the plot: bin 20 of panel 5's 100 steps, but bin 2 of
  // panel 6's 10 steps. Panel 6 was painted last, so a scale shared by the panels would give 2 for
  // both.
  EXPECT_EQ(BinAtColumn(ws(), 5, Column(20)), 20);
  EXPECT_EQ(BinAtColumn(ws(), 6, Column(20)), 2);
  EXPECT_DOUBLE_EQ(panel(5).drawing_scale.x_scale, w / 100.0);
  EXPECT_DOUBLE_EQ(panel(6).drawing_scale.x_scale, w / 10.0);
  ShowHistogramRange(app, 5);
  EXPECT_EQ(ws().statistics[stat::kN], 4.0);
  EXPECT_DOUBLE_EQ(ws().statistics[stat::kMax], 0.020);
}

TEST_F(RangeReadouts, ReturnMapCountsThePointsInsideTheCursorRectangle) {
  Panel& z = panel(5);
  z.graph_type = 1;
  z.plot_type = 2;
  Series(5, {1, 2, 3, 4, 8, 3}, 0.0, 10.0);
  const double xs = w / 10.2, ys = h / 10.2;  // the standard range 0 .. 10.2
  // The cast cuts off the fraction, which could put the cursor just left of 1.5; the added pixel
  // keeps it inside. Rows count downwards from the top, so the blue row subtracts a pixel for the
  // same reason.
  z.cursors.blue_column = left + static_cast<int>(1.5 * xs) + 1;
  z.cursors.red_column = left + static_cast<int>(6.0 * xs);
  z.cursors.blue_row = h - static_cast<int>(1.5 * ys) - 1;
  z.cursors.red_row = h - static_cast<int>(6.0 * ys);
  ReturnMapEllipse ellipse;
  ShowReturnMapRange(app, 5, ellipse, nullptr);
  // Inside: (2, 3) and (3, 4).
  EXPECT_DOUBLE_EQ(ws().statistics[2], 2.5);
  // Each point pairs a value with its successor: (1, 2), (2, 3), (3, 4), (4, 8), (8, 3). The first
  // and last fail on x and (4, 8) on y, leaving x values 2 and 3 with a variance of 0.5 / 1.
  EXPECT_DOUBLE_EQ(ws().statistics[3], std::sqrt(0.5));
  EXPECT_DOUBLE_EQ(ws().statistics[6], 3.5);
  EXPECT_DOUBLE_EQ(ellipse.mean_y, 3.5);
  EXPECT_LT(ellipse.left, ellipse.right);
  EXPECT_LT(ellipse.top, ellipse.bottom);
  EXPECT_EQ(view.statistics.labels[2], "Meanx");
  EXPECT_EQ(view.statistics.values[2], "2.5000");
  EXPECT_EQ(view.statistics.labels[9], "");
  EXPECT_TRUE(ws().statistics_cursor_range);
}

TEST_F(RangeReadouts, ColourMapShowsTheCursorsInMilliseconds) {
  Panel& z = panel(5);
  z.graph_type = 1;
  z.plot_type = 5;
  z.display_first = 0.0;
  z.display_last = 0.1;
  z.cursors = {left, left + w, h, 0};
  ShowColourMapRange(app, 5);
  EXPECT_DOUBLE_EQ(ws().statistics[1], 100.0);
  // The cursors span the whole plot, 0 to 0.1 s or 100 ms along each side, hence an area of 100 *
  // 100.
  EXPECT_DOUBLE_EQ(ws().statistics[4], 10000.0);
  EXPECT_EQ(view.statistics.values[1], "100.00");
  EXPECT_EQ(view.statistics.values[4], "10000.00");
  EXPECT_EQ(view.statistics.labels[4], "Area");
}

TEST_F(RangeReadouts, SpectrumIntegratesBetweenTheCursors) {
  Panel& z = panel(5);
  z.graph_type = 33;
  z.plot_type = 1;
  Series(5, {10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10}, 0.0, 10.0);
  const double xs = w / 10.0;
  z.cursors.blue_column = left + static_cast<int>(std::lround(2 * xs));
  z.cursors.red_column = left + static_cast<int>(std::lround(6 * xs));
  ws().spectral_area = 0.5;
  app.statistics_list().labels[9] = "kept";
  ShowSpectrumRange(app, 5);
  EXPECT_DOUBLE_EQ(ws().statistics[0], 0.06);
  EXPECT_DOUBLE_EQ(ws().statistics[1], 0.08);
  EXPECT_NEAR(ws().statistics[6], 0.2, 1e-12);
  // The area between the cursors relative to spectral_area: 0.2 / 0.5 = 0.4.
  EXPECT_NEAR(ws().statistics[7], 0.4, 1e-12);
  EXPECT_EQ(view.statistics.values[0], ".060");
  EXPECT_EQ(view.statistics.values[3], "1.333");
  EXPECT_EQ(view.statistics.values[4], "10");
  EXPECT_EQ(view.statistics.values[7], ".4000");
  // This readout leaves row 9 of the list as it found it.
  EXPECT_EQ(view.statistics.labels[9], "kept");
  EXPECT_FALSE(ws().statistics_cursor_range);
}

TEST_F(RangeReadouts, VoltageLevelsBecomeTheAnimationThresholds) {
  Panel& z = panel(5);
  z.graph_type = 47;
  z.plot_type = 1;
  Series(5, {-60, -30, 0}, -60.0, 0.0);
  z.cursors.blue_row = h;
  z.cursors.red_row = 0;
  ShowVoltageRange(app, 5);
  // The bottom row lies 2% of the 60 mV span below y_min: -60 - 1.2 = -61.2. The top row is y_max
  // itself.
  EXPECT_DOUBLE_EQ(ws().voltage_min, -61.2);
  EXPECT_DOUBLE_EQ(ws().voltage_max, 0.0);
  EXPECT_EQ(view.statistics.labels[0], "Vmax");
  EXPECT_EQ(view.statistics.values[1], "-61.20");
}

}  // namespace
}  // namespace qv
