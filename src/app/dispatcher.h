// app/dispatcher.h - which analysis fills a panel, zoomed panels, recomputing all, painting.
#ifndef QUORVEX_APP_DISPATCHER_H
#define QUORVEX_APP_DISPATCHER_H

#include <cstdint>

#include "render/canvas.h"

namespace qv {

class Application;
struct Workspace;

// The routines below may throw CapacityError, ComputationError or IoError;
// a panel they were computing is put back as it was when the exception
// leaves them. User commands run them inside Application::RunCommand.

// The index range one computation works on. On a zoomed panel with an active
// zoom window it is the range the window selects in the source panel;
// otherwise 0..300, and the analysis range of the panel's C0 is set from the
// time window.
struct LocalRange {
  std::int32_t first = 0;
  std::int32_t last = 300;
  bool zoomed = false;
};
LocalRange LocalRangeOf(Workspace& ws, int p);

// Recomputes panel p (1..8) from its graph type, plot type and channels. The
// graph type follows the channel choice (ISI and MSI, the one- and
// two-channel burst measures); codes without a computation leave the panel
// as it is. Does not repaint.
void ComputePanel(Application& app, int p);

// Rebuilds the caption bar of panel p and repaints it.
void RefreshPanel(Application& app, int p);

// Derives zoomed panel k + 4 from the zoom window just drawn or moved in
// full panel k (1..4): the zoomed panel follows the source's analysis,
// channels and plot type where it has no analysis of its own, the statistics
// list shows the zoom range, and the transform of the range is computed.
// While the application's zoom_moving flag is set the costly transforms are
// left for the release.
void ComputeZoomedPanel(Application& app, int k);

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

// Paints panel p on a canvas that shows the panel's background.
void PanelOnpaint(Application& app, int p, Canvas& canvas);

}  // namespace qv

#endif  // QUORVEX_APP_DISPATCHER_H
