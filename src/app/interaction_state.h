// app/interaction_state.h - what the window's controls and the mouse keep between events.
#ifndef QUORVEX_APP_INTERACTION_STATE_H
#define QUORVEX_APP_INTERACTION_STATE_H

#include <memory>

#include "app/directory_scan.h"
#include "app/panel_mouse.h"
#include "app/statistics_copy.h"
#include "app/time_scale.h"
#include "app/unit_choice.h"
#include "io/statistics_file.h"

namespace qv {

class UnitSource;

struct InteractionState {
  MouseState mouse;
  TimeScaleControls time_scale;
  DirectoryScan scan;  // behind "Open next file"
  StatisticsCopyState statistics_copy;
  // What the panels' mouse events ask of the program (app/panel_mouse_events.h).
  std::unique_ptr<MouseActions> mouse_actions;
  // Opened by the first statistics line of the run.
  std::unique_ptr<StatisticsFile> statistics_file;
  // The spike-sorted session whose units are loaded, and the choice that
  // loaded them: "Choose units..." starts from both without reading the
  // file again. None while the data came from any other file.
  std::shared_ptr<const UnitSource> unit_source;
  UnitChoice unit_choice;
};

}  // namespace qv

#endif  // QUORVEX_APP_INTERACTION_STATE_H
