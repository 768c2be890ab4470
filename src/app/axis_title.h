// app/axis_title.h - the axis title of a panel for the status bar.
#ifndef QUORVEX_APP_AXIS_TITLE_H
#define QUORVEX_APP_AXIS_TITLE_H

#include <optional>
#include <string>

#include "model/workspace.h"

namespace qv {

class Application;

// "ISI [s] vs. Spike number [-]" and the like, for the graph and plot type
// of panel p; nullopt for the combinations that have no title.
std::optional<std::string> AxisTitle(const Workspace& ws, int p);

// Writes the selected panel's axis title into the second status bar field;
// without a title the field is left alone. Returns whether there was one.
bool ShowAxisTitle(Application& app);

}  // namespace qv

#endif  // QUORVEX_APP_AXIS_TITLE_H
