// app/panel_mouse_events.h - the mouse events of the eight panels, acting on the application.
#ifndef QUORVEX_APP_PANEL_MOUSE_EVENTS_H
#define QUORVEX_APP_PANEL_MOUSE_EVENTS_H

#include "app/panel_mouse.h"

namespace qv {

class Application;

// The panels' mouse events as the window forwards them, in pixels of panel
// p (1..8): full panels draw and move zoom windows and place markers and
// sections, zoomed panels drag their cursors. A left click also selects the
// panel it falls on.
void PanelMouseDown(Application& app, int p, MouseButton button, int x, int y);
void PanelMouseMove(Application& app, int p, int x, int y);
void PanelMouseUp(Application& app, int p, MouseButton button);

// A whole left-button drag on panel p: press at (x0, y0), a move there and
// one to (x1, y1), release.
void DragOnPanel(Application& app, int p, int x0, int y0, int x1, int y1);

}  // namespace qv

#endif  // QUORVEX_APP_PANEL_MOUSE_EVENTS_H
