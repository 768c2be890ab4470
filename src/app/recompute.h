// app/recompute.h - Recompute all, Clear zoom, Refresh panel and the colour-map flags.
#ifndef QUORVEX_APP_RECOMPUTE_H
#define QUORVEX_APP_RECOMPUTE_H

namespace qv {

class Application;

// Rebuilds the caption bar of panel p and repaints it.
void RefreshPanel(Application& app, int p);

// Removes the zoom window of full panel k and brings panel k + 4 back to its
// full-range analysis. Nothing happens while no window is active.
void ClearZoom(Application& app, int k);

// Recomputes every visible panel, in pairs of a full panel and its zoomed
// panel; all zoom windows are removed first. Nothing happens before a data
// file is loaded.
void RecomputeAll(Application& app);

// Notes whether some panel shows a colour map of a graph type below 30, and
// whether one of 30 or above; the histogram resolutions are capped by them.
void UpdateColourMapFlags(Application& app);

}  // namespace qv

#endif  // QUORVEX_APP_RECOMPUTE_H
