// tests/app/panel_mouse_events_test.cpp - clicks on the panels as the window hands them on.
#include "app/panel_mouse_events.h"

#include <gtest/gtest.h>

#include "app/app_fixture.h"
#include "app/panel_mouse.h"

namespace qv {
namespace {

using test_support::AppTest;

// Runs every click test twice, with cursors shown and hidden, because the cursor handling must not
// swallow a selection.
class PanelClick : public AppTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    LoadTwoCells();
    ws().options.show_cursors = GetParam();
  }
  // Press and release at one point, so nothing is dragged.
  void Click(int p, MouseButton button) {
    PanelMouseDown(app, p, button, 200, 20);
    PanelMouseUp(app, p, button);
  }
};

TEST_P(PanelClick, LeftClickSelectsEveryPanelWhetherCursorsShowOrNot) {
  // The order starts away from panel 1, which is selected initially, and mixes full panels with
  // zoomed ones.
  for (int p : {5, 2, 8, 6, 1}) {
    Click(p, MouseButton::kLeft);
    EXPECT_EQ(ws().selected_panel, p) << "panel " << p;
  }
}

TEST_P(PanelClick, MiddleClickLeavesTheSelection) {
  Click(7, MouseButton::kMiddle);
  EXPECT_EQ(ws().selected_panel, 1);
}

INSTANTIATE_TEST_SUITE_P(Cursors, PanelClick, ::testing::Bool());

}  // namespace
}  // namespace qv
