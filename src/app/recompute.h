// app/recompute.h - Recompute all, Clear zoom, Refresh panel, the refresh chain, colour-map flags.
#ifndef QUORVEX_APP_RECOMPUTE_H
#define QUORVEX_APP_RECOMPUTE_H

#include <string>

namespace qv {

class Application;

// Rebuilds the caption bar of panel p and repaints it.
void RefreshPanel(Application& app, int p);
// A computation of panel p failed where no message box may interrupt: the
// message goes to the status bar and to the panel's caption bar, and the
// panel shows what it showed before.
void ShowPanelFailure(Application& app, int p, const std::string& message);

// Removes the zoom window of full panel k and brings panel k + 4 back to its
// full-range analysis. Nothing happens while no window is active.
void ClearZoom(Application& app, int k);

// Recomputes every visible panel, in pairs of a full panel and its zoomed
// panel; all zoom windows are removed first. Nothing happens before a data
// file is loaded.
void RecomputeAll(Application& app);

// What a command that changed panel p ends with: the panel computed, its
// zoom window closed when it is a full panel with an active one, the panel
// refreshed and selected again; with `colour_map_flags` also the colour-map
// flags brought up to date.
void RefreshChain(Application& app, int p, bool colour_map_flags);

// Notes whether some panel shows a colour map of a graph type below 30, and
// whether one of 30 or above; the histogram resolutions are capped by them.
void UpdateColourMapFlags(Application& app);

}  // namespace qv

#endif  // QUORVEX_APP_RECOMPUTE_H
