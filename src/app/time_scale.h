// app/time_scale.h - the time window: its width by powers of two and its position.
#ifndef QUORVEX_APP_TIME_SCALE_H
#define QUORVEX_APP_TIME_SCALE_H

#include "model/workspace.h"

namespace qv {

class Application;

inline constexpr int kTimeScaleSteps = 20;    // UpDown1 positions 0..20
inline constexpr int kScrollPositions = 100;  // ScrollBar1 positions 0..100
inline constexpr int kScrollLargeChange = 10;

// What the two controls below the panels show.
struct TimeScaleControls {
  int resolution = 0;  // UpDown1: the window is T / 2^resolution wide
  int position = 0;    // ScrollBar1
  bool position_enabled = false;
};

// Loading, preparing the spike data and removing spikes at a marker put the
// window back to the whole recording.
void ResetTimeScale(TimeScaleControls& c);

// UpDown1 (UpDown1Click): the window width T / 2^k with its start kept where it fits, and
// the scroll bar following. Only with data outside post-stimulus mode;
// returns whether the window was set (all panels are then recomputed).
bool StepTimeWindowWidth(Workspace& ws, TimeScaleControls& c, int k);

// ScrollBar1 (ScrollBar1Change): the window starts at position percent of T - W. The same
// conditions and result as StepTimeWindowWidth.
bool MoveTimeWindow(Workspace& ws, TimeScaleControls& c, int position);

// The controls UpDown1 and ScrollBar1 moved: the time window's width T / 2^k and its position;
// all panels follow.
void TimeScaleResolution(Application& app, int k);
void TimeScalePosition(Application& app, int position);

}  // namespace qv

#endif  // QUORVEX_APP_TIME_SCALE_H
