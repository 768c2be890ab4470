// tests/app/stimulus_zoom_drag_test.cpp - zoom drags on a trial raster: trials that exist, and
// failures that do not end the drag.
#include <gtest/gtest.h>

#include <string>

#include "app/app_fixture.h"
#include "app/panel_mouse_events.h"
#include "app/panel_select.h"
#include "app/recompute.h"
#include "model/code_tables.h"
#include "render/scale.h"

namespace qv {
namespace {

using test_support::AppTest;
using test_support::TrialTrain;

class StimulusZoomDrag : public AppTest {
 protected:
  // Ten trials in panel 1's raster, the precision of the zoom window's
  // trials in panel 5 (a PSTH over them first).
  void SetUp() override {
    Load({TrialTrain(10)});
    ASSERT_TRUE(app.RunCommand([&] { RecomputeAll(app); }));
    ASSERT_EQ(panel(1).plot_type, pt::kSpikeScatter);
    panel(5).graph_type = gt::kPrecisionVsInput;
    panel(5).plot_type = pt::kScatter;
    ASSERT_TRUE(app.RunCommand([&] { PanelSelect(app, 1); }));
    view.messages.clear();
  }
  int Height() { return PlotHeight(ws(), 1); }
  // Rows above the last trial's row, if the rows do not divide evenly.
  int RowsAboveTheTrials() { return Height() - static_cast<int>(10 * TrialPitch(Height(), 10)); }
};

TEST_F(StimulusZoomDrag, AWindowAboveTheLastTrialTakesTheLastTrial) {
  ASSERT_GE(RowsAboveTheTrials(), 2) << "plot height " << Height();
  const int x0 = LeftMargin(ws()) + 10, x1 = x0 + 100;
  DragOnPanel(app, 1, x0, 0, x1, RowsAboveTheTrials() - 1);
  EXPECT_TRUE(view.messages.empty()) << view.messages.front();
  ASSERT_TRUE(panel(5).zoom_active);
  const TrialRange trials = ZoomTrialRange(ws(), 5);
  EXPECT_EQ(trials.first, 10);
  EXPECT_EQ(trials.last, 10);
}

TEST_F(StimulusZoomDrag, AFailureDuringTheDragIsShownWithoutAMessageBox) {
  ws().params.psth_window = 0.0;  // no PSTH can be computed now
  const int x0 = LeftMargin(ws()) + 10;
  PanelMouseDown(app, 1, MouseButton::kLeft, x0, 5);
  PanelMouseMove(app, 1, x0, 5);
  PanelMouseMove(app, 1, x0 + 80, Height() / 2);
  EXPECT_TRUE(view.messages.empty()) << view.messages.front();
  EXPECT_EQ(view.status[0].rfind("Division by zero", 0), 0u) << view.status[0];
  EXPECT_EQ(view.labels[4].first, view.status[0]);
  // The drag goes on: the window follows the mouse.
  EXPECT_TRUE(app.interaction().mouse.dragging);
  PanelMouseMove(app, 1, x0 + 120, Height() / 2 + 10);
  EXPECT_EQ(panel(5).zoom.right, x0 + 120);
  PanelMouseUp(app, 1, MouseButton::kLeft);
  EXPECT_TRUE(view.messages.empty());
  EXPECT_FALSE(app.interaction().mouse.dragging);
}

}  // namespace
}  // namespace qv
