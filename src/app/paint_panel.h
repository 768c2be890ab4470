// app/paint_panel.h - painting one panel of the application on a canvas.
#ifndef QUORVEX_APP_PAINT_PANEL_H
#define QUORVEX_APP_PAINT_PANEL_H

namespace qv {

class Application;
class Canvas;

// Paints panel p on a canvas that shows the panel's background (the panels'
// OnPaint).
void PaintPanel(Application& app, int p, Canvas& canvas);

}  // namespace qv

#endif  // QUORVEX_APP_PAINT_PANEL_H
