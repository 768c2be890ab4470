// app/zoomed_panel.h - Compute zoomed panel: following the source, then the transform of the range.
#ifndef QUORVEX_APP_ZOOMED_PANEL_H
#define QUORVEX_APP_ZOOMED_PANEL_H

namespace qv {

class Application;

// Derives zoomed panel k + 4 from the zoom window just drawn or moved in
// full panel k (1..4): the zoomed panel follows the source's analysis,
// channels and plot type where it has no analysis of its own, the statistics
// list shows the zoom range, and the transform of the range is computed.
// While the application's zoom_moving flag is set the costly transforms are
// left for the release. May throw as ComputePanel does.
void ComputeZoomedPanel(Application& app, int k);

}  // namespace qv

#endif  // QUORVEX_APP_ZOOMED_PANEL_H
