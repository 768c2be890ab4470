// app/command_support.h - small steps that many command handlers share.
#ifndef QUORVEX_APP_COMMAND_SUPPORT_H
#define QUORVEX_APP_COMMAND_SUPPORT_H

#include <functional>
#include <string>
#include <vector>

#include "model/workspace.h"

namespace qv {

class Application;

using PanelTest = std::function<bool(const Panel&)>;

// Panels 3, 4, 7 and 8 are hidden in panel arrangements 3 and 4.
bool PanelHidden(const Workspace& ws, int p);

// Every visible panel that passes the test is computed and refreshed, or
// only repainted; with clear_zoom the zoom window of a full panel among them
// is closed as well.
struct RecomputeWay {
  bool clear_zoom = false;
};
void RecomputeWhere(Application& app, const PanelTest& test);
void RecomputeWhere(Application& app, RecomputeWay way, const PanelTest& test);
void RepaintWhere(Application& app, const PanelTest& test);

// The check marks of the settings, after one of them was toggled.
void ShowSettingMarks(Application& app);

// UpDown1 at 0 and ScrollBar1 disabled, as after a load.
void ResetTimeScaleControls(Application& app);

// The first status field tells what the last preparation of the spike data
// changed on its own (a doubled SDDt, trial spikes left out), if anything.
void ShowPreparationNote(Application& app);

// The first status field names a file the program has just written.
void ShowFileWritten(Application& app, const std::string& path);
// ... or every file of a command that writes several, in order.
void ShowFilesWritten(Application& app, const std::vector<std::string>& paths);

}  // namespace qv

#endif  // QUORVEX_APP_COMMAND_SUPPORT_H
