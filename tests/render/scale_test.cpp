// tests/render/scale_test.cpp - the standard y range, index and time scales, zoom conversions.
#include "render/scale.h"

#include <gtest/gtest.h>

#include <cmath>

#include "render_fixture.h"

namespace qv {
namespace {

TEST(ScaleTest, StandardRangeWidensByTwoPercentAndNeverCollapses) {
  Workspace& ws = test::LoadedWorkspace();
  Panel& pn = ws.panel(1);
  test::SetSeries(pn, {0.0, 0.0, 0.0});
  YRange r = StandardYRange(pn, 80);
  EXPECT_EQ(r.low, 0.0);
  EXPECT_EQ(r.high, 1.0);
  EXPECT_EQ(r.scale, 80.0);
  test::SetSeries(pn, {-2.0, 5.0});
  r = StandardYRange(pn, 80);
  EXPECT_DOUBLE_EQ(r.low, -2.04);
  EXPECT_DOUBLE_EQ(r.high, 5.1);
  test::SetSeries(pn, {-4.0, -4.0});
  r = StandardYRange(pn, 80);
  EXPECT_DOUBLE_EQ(r.low, -4.08);
  EXPECT_DOUBLE_EQ(r.high, -3.92);
}

TEST(ScaleTest, IndexScalePutsTheLastPointOnTheRightEdge) {
  Workspace& ws = test::LoadedWorkspace();
  Panel& pn = ws.panel(2);
  test::SetSeries(pn, {1.0, 2.0});
  DrawingScale s = ScaleByIndex(ws, 2);
  EXPECT_EQ(s.x_scale, 100.0);  // fewer than 3 points: W itself
  EXPECT_EQ(s.plot_width, 100);
  EXPECT_EQ(s.plot_height, 80);
  test::SetSeries(pn, {1.0, 2.0, 3.0, 4.0, 5.0});
  s = ScaleByIndex(ws, 2);
  EXPECT_EQ(ColumnOf(4.0, 0.0, s.x_scale, LeftMargin(ws)), 130);
  ws.options.show_axes = false;
  s = ScaleByIndex(ws, 2);
  EXPECT_EQ(s.plot_width, 129);
  EXPECT_EQ(s.plot_height, 99);
}

TEST(ScaleTest, PixelsAreFlooredTowardsMinusInfinity) {
  EXPECT_EQ(ColumnOf(-0.25, 0.0, 2.0, 30), 29);
  EXPECT_EQ(RowOf(0.49, 0.0, 2.0, 80), 80);
  EXPECT_EQ(RowOf(-0.1, 0.0, 2.0, 80), 81);
  EXPECT_EQ(ClampRow(81, 80), 80);
  EXPECT_EQ(FloorToInt(1e300), 536870912);
  EXPECT_EQ(FloorToInt(std::nan("")), -536870912);
}

TEST(ScaleTest, ZoomWindowLeftOfGrownMarginStartsAtTheFirstPoint) {
  Workspace& ws = test::LoadedWorkspace();
  test::SetSeries(ws.panel(1), {0.0, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0, 10.0});
  ws.panel(5).zoom = {31, 20, 96, 60, 0, 0};  // drawn while the margin was 30
  ws.options.axis_titles_in_panels = false;
  ws.panel_text = {6, 12};  // a panel font: the margin is 43 now
  ASSERT_GT(LeftMargin(ws), 31);
  const IndexRange r = ZoomIndexRange(ws, 1);
  EXPECT_EQ(r.first, 0);
  EXPECT_EQ(r.last, 6);  // (96 - 43) px at 8.7 px per point
  ws.t0 = 0.0;
  ws.t1 = 10.0;
  EXPECT_EQ(ZoomTimeRange(ws, 1).t_first, 0.0);
  ws.channel(ws.panel(1).c0).end_time = 10.0;
  EXPECT_EQ(ZoomRasterRange(ws, 5).first, 0.0);
  ws.panel_text = {};
}

TEST(ScaleTest, ZoomWindowBecomesIndexValueAndTimeRanges) {
  Workspace& ws = test::LoadedWorkspace();
  Panel& full = ws.panel(1);
  test::SetSeries(full,
                  {0.0, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0, 10.0});  // 10 px per point
  ZoomWindow& z = ws.panel(5).zoom;
  z = {55, 20, 96, 60, 0, 0};
  const IndexRange r = ZoomIndexRange(ws, 1);
  EXPECT_EQ(r.first, 2);
  EXPECT_EQ(r.last, 6);
  EXPECT_EQ(ScaleByIndex(ws, 1).x_scale, 10.0);  // on the full panel's scale

  // y range 0 .. 10.2 over 80 rows: row r has the value (80 - r) * 10.2 / 80.
  const ValueRange v = ZoomValueRange(ws, 1);
  EXPECT_DOUBLE_EQ(v.low, 20 * 10.2 / 80);
  EXPECT_DOUBLE_EQ(v.high, 60 * 10.2 / 80);

  Channel& ch = ws.channel(1);
  ch.spikes.Clear();
  for (double t : {0.5, 2.5, 3.0, 4.0, 5.5, 7.0, 9.0}) ch.spikes.Append(t);
  ws.t0 = 0.0;
  ws.t1 = 10.0;  // 10 pixels per second
  const SpikeTimeRange t = ZoomTimeRange(ws, 1);
  EXPECT_DOUBLE_EQ(t.t_first, 2.5);
  EXPECT_DOUBLE_EQ(t.t_last, 6.6);
  EXPECT_EQ(t.first, 1);
  EXPECT_EQ(t.last, 4);
  z = {125, 20, 129, 60, 0, 0};  // after the last spike
  const SpikeTimeRange none = ZoomTimeRange(ws, 1);
  EXPECT_EQ(none.first, 7);
  EXPECT_EQ(none.last, 6);
}

TEST(ScaleTest, RasterZoomGivesTimesAndTrials) {
  Workspace& ws = test::LoadedWorkspace();
  Channel& ch = ws.channel(1);
  ch.end_time = 2.0;
  ch.trial_count = 10;  // 8 rows per trial over H = 80
  ws.panel(5).zoom = {40, 20, 80, 57, 0, 0};
  const TimeRange t = ZoomRasterRange(ws, 5);
  EXPECT_DOUBLE_EQ(t.first, 10 * 1.02 * 2.0 / 100);
  EXPECT_DOUBLE_EQ(t.last, 50 * 1.02 * 2.0 / 100);
  TrialRange tr = ZoomTrialRange(ws, 5);
  EXPECT_EQ(tr.first, 3);  // floor((80 - 57) / 8) + 1
  EXPECT_EQ(tr.last, 8);   // floor((80 - 20) / 8) + 1
  ch.trial_count = 200;    // 0.4 rows per trial: all of them fit the plot
  ws.panel(5).zoom = {40, 0, 80, 70, 0, 0};
  tr = ZoomTrialRange(ws, 5);
  EXPECT_EQ(tr.first, 26);  // floor((80 - 70) / 0.4) + 1
  EXPECT_EQ(tr.last, 200);  // floor(80 / 0.4) + 1, at most n
}

}  // namespace
}  // namespace qv
