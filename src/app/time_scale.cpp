// app/time_scale.cpp - the time window: its width by powers of two and its position.
#include "app/time_scale.h"

#include <algorithm>
#include <cmath>

#include "app/application.h"
#include "app/recompute.h"

namespace qv {
namespace {

// The time window is kept as t0, t1 and window_width in the workspace, with the two controls
// mirroring it. The Step and Move functions change both together and return false, with nothing
// touched, when this test fails; their Application counterparts then skip the view and the
// recomputation.
bool TimeScaleUsable(const Workspace& ws) { return ws.data_loaded && !ws.post_stimulus_mode; }

}  // namespace

void ResetTimeScale(TimeScaleControls& c) { c = TimeScaleControls{}; }

bool StepTimeWindowWidth(Workspace& ws, TimeScaleControls& c, int k) {
  if (!TimeScaleUsable(ws)) return false;
  c.resolution = std::clamp(k, 0, kTimeScaleSteps);
  const double t = ws.recording_duration;
  // With T = 100 and k = 2 the window is 25 wide. For k = 0 the result is exactly T, which the
  // comparison for the scroll position relies on.
  const double w = std::ldexp(t, -c.resolution);
  ws.window_width = w;
  // A start of 90 with width 25 would end at 115, so the window slides back to 75..100.
  if (ws.t0 + w > t) {
    ws.t0 = t - w;
    ws.t1 = t;
  } else {
    ws.t1 = ws.t0 + w;
  }
  // The inverse of MoveTimeWindow: t0 = 30 with T - W = 75 gives position 40. A full-width window
  // has no room to move, and the test avoids dividing by zero.
  c.position = w == t ? 0 : static_cast<int>(std::floor(kScrollPositions * ws.t0 / (t - w)));
  c.position_enabled = c.resolution > 0;
  return true;
}

bool MoveTimeWindow(Workspace& ws, TimeScaleControls& c, int position) {
  if (!TimeScaleUsable(ws)) return false;
  c.position = std::clamp(position, 0, kScrollPositions);
  const double w = ws.window_width;
  ws.t0 = (ws.recording_duration - w) * c.position / kScrollPositions;
  ws.t1 = ws.t0 + w;
  return true;
}

void TimeScaleResolution(Application& app, int k) {
  TimeScaleControls& c = app.interaction().time_scale;
  if (!StepTimeWindowWidth(app.ws(), c, k)) return;
  app.view().SetTimeScale(c);
  RecomputeAll(app);
}

void TimeScalePosition(Application& app, int position) {
  TimeScaleControls& c = app.interaction().time_scale;
  if (!MoveTimeWindow(app.ws(), c, position)) return;
  app.view().SetTimeScale(c);
  RecomputeAll(app);
}

}  // namespace qv
