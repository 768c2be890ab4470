// app/mouse_wiring.cpp - the mouse events of the eight panels, acting on the application.
#include "app/mouse_wiring.h"

#include <string>

#include "app/application.h"
#include "app/dispatch_rows.h"
#include "app/dispatcher.h"
#include "app/panel_select.h"
#include "app/range_readouts.h"
#include "model/code_tables.h"
#include "render/overlays.h"

namespace qv {
namespace {

// Connects the panels' mouse events with the code that interprets them. Each event builds a
// short-lived ApplicationMouse and passes it to a handler chosen by panel number, one set for
// panels up to 4 and another for those above. The handler calls back through MouseActions to
// select, compute or draw. What must last from press to release is kept in the application's
// MouseState, not in this object. Drawing on a panel goes through Over, which also reports the
// changed canvas to the view.
class ApplicationMouse final : public MouseActions {
 public:
  explicit ApplicationMouse(Application& app) : app_(app), ws_(app.ws()) {}

  void SelectPanel(int p) override { PanelSelect(app_, p); }
  void DrawZoomOutline(int k) override {
    Over(k, [&](Canvas& c) { DrawZoomRectangle(ws_, k, c); });
  }
  void ComputeZoomedPanel(int k, bool moving) override {
    // The moving flag is set only for the length of this computation and cleared afterwards, so
    // later computations do not count as part of a drag.
    app_.set_zoom_moving(moving);
    // The qv:: prefix is needed because the member of the same name hides the free function inside
    // this class.
    qv::ComputeZoomedPanel(app_, k);
    app_.set_zoom_moving(false);
  }
  void CloseZoom(int k) override {
    ClearZoom(app_, k);
    SelectAgain(app_);
  }
  void RepaintPanel(int p) override { app_.view().RepaintPanel(p); }
  void RecomputePanel(int p) override {
    qv::ComputePanel(app_, p);
    RefreshPanel(app_, p);
  }
  void DrawNewestMarker(int p) override {
    Over(p, [&](Canvas& c) { qv::DrawNewestMarker(ws_, p, c); });
  }
  void DrawNewestGrayedEdge(int p, bool end_edge) override {
    Over(p, [&](Canvas& c) { qv::DrawNewestGrayedEdge(ws_, p, c, end_edge); });
  }
  void ShowPlacement(const std::string& label, const std::string& time) override {
    // This is the application's own list, so the placement replaces its first row and the other
    // rows are shown again unchanged.
    StatisticsList& list = app_.statistics_list();
    list.labels[0] = label;
    list.values[0] = time;
    app_.view().ShowStatistics(list);
  }
  void DrawCursors(int z, int kind) override {
    Over(z, [&](Canvas& c) { qv::DrawCursors(ws_, z, c, kind); });
  }
  void CursorReadout(int z) override {
    const Panel& pn = ws_.panel(z);
    const int g = pn.graph_type;
    // For these graph types the plot type selects the readout; a plot type not tested below shows
    // none.
    if (IsOneOf(g, {1, 3, 7, 19})) {
      if (pn.plot_type == pt::kReturnMap2D)
        ShowReturnMapRange(app_, z, app_.interaction().ellipse(z), app_.view().PanelCanvas(z));
      else if (pn.plot_type == pt::kHistogram)
        ShowHistogramRange(app_, z);
      else if (pn.plot_type == pt::kColourMap)
        ShowColourMapRange(app_, z);
    } else if (g == gt::kSdfFourier) {
      ShowSpectrumRange(app_, z);
    } else if (g == gt::kVoltageTrace) {
      ShowVoltageRange(app_, z);
    }
  }

 private:
  template <typename Draw>
  void Over(int p, Draw draw) {
    // A panel without a canvas is skipped, and the view is told of a change only after something
    // was drawn.
    if (Canvas* canvas = app_.view().PanelCanvas(p)) {
      draw(*canvas);
      app_.view().PanelCanvasChanged(p);
    }
  }

  Application& app_;
  Workspace& ws_;
};

}  // namespace

void PanelMouseDown(Application& app, int p, MouseButton button, int x, int y) {
  ApplicationMouse actions(app);
  MouseState& m = app.interaction().mouse;
  if (p <= 4)
    MButDown(app.ws(), m, actions, p, button, x, y);
  else
    FrangeMButDown(app.ws(), m, actions, p, button, x, y);
}

void PanelMouseMove(Application& app, int p, int x, int y) {
  ApplicationMouse actions(app);
  MouseState& m = app.interaction().mouse;
  if (p <= 4)
    ZoomMouseMove(app.ws(), m, actions, p, x, y);
  else
    FrangeMouseMove(app.ws(), m, actions, p, x, y);
}

void PanelMouseUp(Application& app, int p, MouseButton button) {
  ApplicationMouse actions(app);
  MouseState& m = app.interaction().mouse;
  if (p <= 4)
    MButUp(app.ws(), m, actions, p, button);
  else
    FMButUp(m);
}

void DragOnPanel(Application& app, int p, int x0, int y0, int x1, int y1) {
  // A whole drag is replayed through the same three handlers that real events use. The move to the
  // start point comes between the press and the move to the end point, and the release must come
  // last to finish the drag.
  PanelMouseDown(app, p, MouseButton::kLeft, x0, y0);
  PanelMouseMove(app, p, x0, y0);
  PanelMouseMove(app, p, x1, y1);
  PanelMouseUp(app, p, MouseButton::kLeft);
}

}  // namespace qv
