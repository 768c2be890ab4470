// render/draw_panel.h - painting one panel: the renderer its plot and graph type select.
#ifndef QUORVEX_RENDER_DRAW_PANEL_H
#define QUORVEX_RENDER_DRAW_PANEL_H

#include <functional>

#include "model/workspace.h"
#include "render/canvas.h"

namespace qv {

// Uniform numbers in [0, 1); the program seeds its generator from the clock,
// tests pass fixed values.
using UnitRandom = std::function<double()>;

inline constexpr const char* kCannotCalculateText = "Cannot calculate. Check graph resolution.";
inline constexpr const char* kDoNotWantText = "No, you do not want that!";

// The return-map delay of a graph type: ITau for the interval and burst
// families and the ratio graphs, STau for the density graphs.
int ReturnMapDelay(const Workspace& ws, int graph_type);

// What the layout of a panel leaves for its painting beyond the workspace.
struct PanelLayout {
  // A failed computation shows its message once, in place of the graph.
  bool shows_failure = false;
};

// Decides what painting panel p shows, before anything is drawn: after a
// failed computation the message (and the success flag set again);
// otherwise the layout of the renderer its plot and graph type select,
// which works out the panel's drawing scale and whatever panel state the
// drawing decides (display limits, line style, colour scheme).
PanelLayout LayOutPanel(Workspace& ws, int p);

// Paints panel p as laid out on a canvas that already shows the background:
// nothing before a file is loaded; the failure message (in one case of ten
// the other one); nothing for graph type 0 or an empty series (spike rasters
// excepted); otherwise the renderer of the plot type, and over a full panel
// its active zoom window.
void DrawPanel(const Workspace& ws, int p, const PanelLayout& layout, Canvas& canvas,
               const UnitRandom& random);

}  // namespace qv

#endif  // QUORVEX_RENDER_DRAW_PANEL_H
