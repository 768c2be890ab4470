// tests/app/time_scale_test.cpp - the width and position of the time window.
#include "app/time_scale.h"

#include <gtest/gtest.h>

#include <memory>

namespace qv {
namespace {

// Narrows, widens and scrolls the time window over a 100 s recording held in a bare workspace.
// Each width step halves the window, and the scroll position is a percentage of the room left
// beside it.
class TimeScale : public ::testing::Test {
 protected:
  TimeScale() : ws_ptr(std::make_unique<Workspace>()), ws(*ws_ptr) {
    ws.data_loaded = true;
    ws.recording_duration = 100.0;
    ws.t0 = 0.0;
    ws.t1 = ws.window_width = 100.0;
  }
  std::unique_ptr<Workspace> ws_ptr;
  Workspace& ws;
  TimeScaleControls c;
};

TEST_F(TimeScale, PositionThreeIsAnEighthAndScrollingHalfWayCentresIt) {
  ASSERT_TRUE(StepTimeWindowWidth(ws, c, 3));
  // 100 / 2^3 = 12.5 s, which leaves 87.5 s to scroll; half of that is the start at 43.75 s.
  EXPECT_DOUBLE_EQ(ws.window_width, 12.5);
  EXPECT_DOUBLE_EQ(ws.t1, 12.5);
  EXPECT_TRUE(c.position_enabled);
  ASSERT_TRUE(MoveTimeWindow(ws, c, 50));
  EXPECT_DOUBLE_EQ(ws.t0, 43.75);
  EXPECT_DOUBLE_EQ(ws.t1, 56.25);
}

TEST_F(TimeScale, WideningAWindowNearTheEndKeepsItInsideTheRecording) {
  StepTimeWindowWidth(ws, c, 3);
  MoveTimeWindow(ws, c, 100);  // 87.5 .. 100
  StepTimeWindowWidth(ws, c, 1);
  // A 50 s window starting at 87.5 would end at 137.5, so its start is pulled back to 50.
  EXPECT_DOUBLE_EQ(ws.t0, 50.0);
  EXPECT_DOUBLE_EQ(ws.t1, 100.0);
  EXPECT_EQ(c.position, 100);
  StepTimeWindowWidth(ws, c, 0);
  EXPECT_DOUBLE_EQ(ws.t0, 0.0);
  EXPECT_EQ(c.position, 0);
  // The full width leaves no room to scroll.
  EXPECT_FALSE(c.position_enabled);
}

TEST_F(TimeScale, NothingHappensWithoutDataOrInPostStimulusMode) {
  ws.post_stimulus_mode = true;
  EXPECT_FALSE(StepTimeWindowWidth(ws, c, 3));
  ws.post_stimulus_mode = false;
  ws.data_loaded = false;
  EXPECT_FALSE(MoveTimeWindow(ws, c, 50));
  EXPECT_DOUBLE_EQ(ws.t1, 100.0);
  EXPECT_EQ(c.resolution, 0);
}

}  // namespace
}  // namespace qv
