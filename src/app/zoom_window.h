// app/zoom_window.h - zoom windows drawn in a full panel: linking and release.
#ifndef QUORVEX_APP_ZOOM_WINDOW_H
#define QUORVEX_APP_ZOOM_WINDOW_H

namespace qv {

class Application;
struct Workspace;

// Panels 1 and 2 are partners, and so are 3 and 4.
int PartnerPanel(int k);

// Whether partners showing graph types a and b can share a zoom window: the
// same graph type, or both a post-stimulus scatter or density, or both one
// of ISI, ISI Deviation and ISIINST.
bool LinkableGraphTypes(int a, int b);

// Whether the window of full panel k takes its partner's along: "Zoom
// windows linked" is on and both show the same graph type, or both a
// post-stimulus scatter or density, or both one of ISI, ISI Deviation and
// ISIINST; an ISI or ISIINST panel is not linked to a partner drawn in
// another plot type.
bool ZoomWindowsLinked(const Workspace& ws, int k);

// A new window drawn with the mouse in full panel k: pressed at (x0, y0),
// dragged to (x1, y1) and released, through the mouse handlers. The press
// must fall inside the plot area of a Y/n, spike scatter or Y/t panel
// (otherwise nothing happens and false is returned); a press inside the
// window on show draws a new one rather than moving it.
bool DrawZoomWindow(Application& app, int k, int x0, int y0, int x1, int y1);

}  // namespace qv

#endif  // QUORVEX_APP_ZOOM_WINDOW_H
