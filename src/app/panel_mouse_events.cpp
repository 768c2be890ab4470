// app/panel_mouse_events.cpp - the mouse events of the eight panels, acting on the application.
#include "app/panel_mouse_events.h"

#include <memory>
#include <string>

#include "app/application.h"
#include "app/edit_commands.h"
#include "app/panel_mouse_actions.h"
#include "app/panel_select.h"
#include "app/recompute.h"

namespace qv {
namespace {

// The window's mouse: figures go over the pictures the view keeps, and a
// closed zoom window leaves the selection shown afresh.
class WindowMouse final : public AppMouseActions {
 public:
  explicit WindowMouse(Application& app) : AppMouseActions(app), app_(app) {}
  void CloseZoom(int k) override {
    AppMouseActions::CloseZoom(k);
    SelectAgain(app_);
  }

 protected:
  Canvas* PanelCanvas(int p) override { return app_.view().PanelCanvas(p); }
  void PanelDrawn(int p) override { app_.view().PanelCanvasChanged(p); }

 private:
  Application& app_;
};

// One for the run: it keeps the return-map ellipses between moves.
MouseActions& Actions(Application& app) {
  std::unique_ptr<MouseActions>& actions = app.interaction().mouse_actions;
  if (!actions) actions = std::make_unique<WindowMouse>(app);
  return *actions;
}

}  // namespace

void PanelMouseDown(Application& app, int p, MouseButton button, int x, int y) {
  MouseActions& actions = Actions(app);
  MouseState& m = app.interaction().mouse;
  if (p <= 4)
    PressOnFullPanel(app.ws(), m, actions, p, button, x, y);
  else
    PressOnZoomedPanel(app.ws(), m, actions, p, button, x, y);
  // The click that fixes an inserted marker or section ends its edit.
  SettleEdit(app);
}

void PanelMouseMove(Application& app, int p, int x, int y) {
  MouseActions& actions = Actions(app);
  MouseState& m = app.interaction().mouse;
  if (p > 4) {
    MoveOnZoomedPanel(app.ws(), m, actions, p, x, y);
    return;
  }
  // A zoomed panel that cannot be computed for the window as it is now says
  // so without a message box, which would end the drag; the next move may
  // well give a window that computes. The release that ends the drag does
  // the same, so that a drag never ends in a box.
  app.RunCommand([&] { MoveOnFullPanel(app.ws(), m, actions, p, x, y); },
                 [&](const std::string& message) { ShowPanelFailure(app, p + 4, message); });
}

void PanelMouseUp(Application& app, int p, MouseButton button) {
  MouseActions& actions = Actions(app);
  MouseState& m = app.interaction().mouse;
  if (p <= 4)
    app.RunCommand([&] { ReleaseOnFullPanel(app.ws(), m, actions, p, button); },
                   [&](const std::string& message) { ShowPanelFailure(app, p + 4, message); });
  else
    ReleaseOnZoomedPanel(m);
  // A click selects its panel whatever the press did with it: a zoomed panel
  // takes the selection on its press only while its cursors are shown.
  if (button == MouseButton::kLeft && app.ws().selected_panel != p) actions.SelectPanel(p);
}

void DragOnPanel(Application& app, int p, int x0, int y0, int x1, int y1) {
  PanelMouseDown(app, p, MouseButton::kLeft, x0, y0);
  PanelMouseMove(app, p, x0, y0);
  PanelMouseMove(app, p, x1, y1);
  PanelMouseUp(app, p, MouseButton::kLeft);
}

}  // namespace qv
