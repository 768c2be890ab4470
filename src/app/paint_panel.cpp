// app/paint_panel.cpp - painting one panel of the application on a canvas.
#include "app/paint_panel.h"

#include "app/application.h"
#include "render/draw_panel.h"

namespace qv {

void PaintPanel(Application& app, int p, Canvas& canvas) {
  const PanelLayout layout = LayOutPanel(app.ws(), p);
  DrawPanel(app.ws(), p, layout, canvas, app.random());
}

}  // namespace qv
