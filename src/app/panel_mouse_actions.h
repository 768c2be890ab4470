// app/panel_mouse_actions.h - the mouse handlers' requests carried out by the application.
#ifndef QUORVEX_APP_PANEL_MOUSE_ACTIONS_H
#define QUORVEX_APP_PANEL_MOUSE_ACTIONS_H

#include <array>

#include "app/panel_mouse.h"
#include "app/range_readouts.h"

namespace qv {

class Application;
class Canvas;

// Selection, zoomed-panel computations, closing of zoom windows, recomputing
// and the cursor readouts go to the dispatcher and the readouts. Outlines,
// markers, section edges and cursors are drawn on the canvas a front end
// hands out for a panel; without one (a batch run) they are left out.
class AppMouseActions : public MouseActions {
 public:
  explicit AppMouseActions(Application& app) : app_(app) {}

  void SelectPanel(int p) override;
  void DrawZoomOutline(int k) override;
  void ComputeZoomedPanel(int k, bool moving) override;
  void CloseZoom(int k) override;
  void RepaintPanel(int p) override;
  void RecomputePanel(int p) override;
  void DrawNewestMarker(int p) override;
  void DrawNewestGrayedEdge(int p, bool end_edge) override;
  void ShowPlacement(const std::string& label, const std::string& time) override;
  void DrawCursors(int z, int kind) override;
  void CursorReadout(int z) override;

 protected:
  // The picture of panel p that figures are drawn over, or nullptr.
  virtual Canvas* PanelCanvas(int /*p*/) { return nullptr; }
  // Panel p's picture changed outside a repaint.
  virtual void PanelDrawn(int /*p*/) {}

 private:
  Application& app_;
  std::array<ReturnMapEllipse, 4> ellipses_{};  // of zoomed panels 5..8
};

}  // namespace qv

#endif  // QUORVEX_APP_PANEL_MOUSE_ACTIONS_H
