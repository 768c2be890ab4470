// render/axis_title.h - the axis titles of a panel: in the status bar and beside its axes.
#ifndef QUORVEX_RENDER_AXIS_TITLE_H
#define QUORVEX_RENDER_AXIS_TITLE_H

#include <optional>
#include <string>

#include "model/workspace.h"

namespace qv {

// "ISI [s] vs. Spike number [-]" and the like, for the graph and plot type
// of panel p; nullopt for the combinations that have no title.
std::optional<std::string> AxisTitle(const Workspace& ws, int p);

// The words of a title for each axis: "ISI [s]" for y and "Spike number [-]"
// for x; a title without " vs. " names the y axis only.
struct AxisTitles {
  std::string y;
  std::string x;
};
AxisTitles SplitAxisTitle(const std::string& title);

}  // namespace qv

#endif  // QUORVEX_RENDER_AXIS_TITLE_H
