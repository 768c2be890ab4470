// app/startup.h - start-up from the work folder, shut-down, and the layout of the panels.
#ifndef QUORVEX_APP_STARTUP_H
#define QUORVEX_APP_STARTUP_H

#include <string>
#include <vector>

#include "app/window_layout.h"
#include "io/settings_files.h"

namespace qv {

class Application;

struct StartupResult {
  WindowGeometry window;              // from "QV4.DS"; all 0 when there is none
  std::vector<std::string> warnings;  // parts of the settings files that were passed over
};

// The start-up sequence after the workspace has its defaults: the desktop,
// parameter and recent-file files of the work folder (an empty folder reads
// none), panel 1 selected and the statistics list cleared. A file that cannot
// be read is left out and reported among the warnings.
StartupResult StartUp(Application& app, const std::string& work_folder);

// The end of a session, run once when the window closes: the recent-file
// list written to the work folder, the zoom windows closed (a data file
// loaded), the DDF file closed. Returns the reason when the list could not
// be written, which ends nothing else; empty otherwise.
std::string ShutDown(Application& app);

// Lays out the panel area for a window: each panel's drawing size from its
// paint box. With a data file loaded the zoom windows are closed and the
// zoomed Fourier panels go back to their source analyses.
WindowLayout LayOutPanels(Application& app, int form_width, int client_height, int caption_height);

}  // namespace qv

#endif  // QUORVEX_APP_STARTUP_H
