// app/interaction_state.h - what the window's controls and the mouse keep between events.
#ifndef QUORVEX_APP_INTERACTION_STATE_H
#define QUORVEX_APP_INTERACTION_STATE_H

#include <array>
#include <memory>

#include "app/directory_scan.h"
#include "app/mouse.h"
#include "app/range_readouts.h"
#include "app/statistics_copy.h"
#include "app/time_scale.h"
#include "io/statistics_file.h"

namespace qv {

struct InteractionState {
  MouseState mouse;
  TimeScaleControls time_scale;
  DirectoryScan scan;  // behind "Open next file"
  StatisticsCopyState statistics_copy;
  std::array<ReturnMapEllipse, 4> ellipses{};  // of zoomed panels 5..8
  // Opened by the first statistics line of the run.
  std::unique_ptr<StatisticsFile> statistics_file;
  ReturnMapEllipse& ellipse(int z) { return ellipses.at(static_cast<std::size_t>(z - 5)); }
};

}  // namespace qv

#endif  // QUORVEX_APP_INTERACTION_STATE_H
