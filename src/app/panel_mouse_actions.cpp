// app/panel_mouse_actions.cpp - the mouse handlers' requests carried out by the application.
#include "app/panel_mouse_actions.h"

#include "app/application.h"
#include "app/compute_panel.h"
#include "app/panel_select.h"
#include "app/recompute.h"
#include "app/zoomed_panel.h"
#include "model/code_tables.h"
#include "model/one_of.h"
#include "render/overlays.h"

namespace qv {

// Carries out the requests of the mouse handlers on the application. Selecting, computing and
// readouts are passed to its functions, while figures are drawn on the canvas from PanelCanvas and
// then reported through PanelDrawn; with no canvas both steps are left out. The qv:: prefix
// reaches the free functions, whose names the members of the same name would otherwise hide.
void AppMouseActions::SelectPanel(int p) { PanelSelect(app_, p); }

void AppMouseActions::DrawZoomOutline(int k) {
  if (Canvas* canvas = PanelCanvas(k)) {
    DrawZoomRectangle(app_.ws(), k, *canvas);
    PanelDrawn(k);
  }
}

void AppMouseActions::ComputeZoomedPanel(int k, bool moving) {
  const bool was_moving = app_.zoom_moving();
  app_.set_zoom_moving(moving);
  // The destructor puts the flag back even when the computation throws. It restores the former
  // value instead of false, so a call made inside a moving one does not end that state.
  struct Reset {
    Application& app;
    bool moving;
    ~Reset() { app.set_zoom_moving(moving); }
  } reset{app_, was_moving};
  qv::ComputeZoomedPanel(app_, k);
}

void AppMouseActions::CloseZoom(int k) { ClearZoom(app_, k); }

void AppMouseActions::RepaintPanel(int p) { app_.view().RepaintPanel(p); }

// The panel is computed first, so the refresh shows the new series.
void AppMouseActions::RecomputePanel(int p) {
  ComputePanel(app_, p);
  RefreshPanel(app_, p);
}

void AppMouseActions::DrawNewestMarker(int p) {
  if (Canvas* canvas = PanelCanvas(p)) {
    qv::DrawNewestMarker(app_.ws(), p, *canvas);
    PanelDrawn(p);
  }
}

void AppMouseActions::DrawNewestGrayedEdge(int p, bool end_edge) {
  if (Canvas* canvas = PanelCanvas(p)) {
    qv::DrawNewestGrayedEdge(app_.ws(), p, *canvas, end_edge);
    PanelDrawn(p);
  }
}

void AppMouseActions::ShowPlacement(const std::string& label, const std::string& time) {
  StatisticsList& list = app_.statistics_list();
  // Only the first row is replaced; the other rows keep what they showed before.
  list.labels[0] = label;
  list.values[0] = time;
  app_.view().ShowStatistics(list);
}

void AppMouseActions::DrawCursors(int z, int kind) {
  if (Canvas* canvas = PanelCanvas(z)) {
    qv::DrawCursors(app_.ws(), z, *canvas, kind);
    PanelDrawn(z);
  }
}

// The readout of the panel's kind of graph, as the cursors move over it.
void AppMouseActions::CursorReadout(int z) {
  const Panel& pn = app_.ws().panel(z);
  const int g = pn.graph_type;
  if (HasIntervalCursors(g)) {
    switch (pn.plot_type) {
      case pt::kReturnMap2D:
        // Panels 5..8 use ellipses 0..3, and at() throws for any other number. The ellipse is kept
        // between calls, so each move can work from the one before.
        ShowReturnMapRange(app_, z, ellipses_.at(static_cast<std::size_t>(z - 5)), PanelCanvas(z));
        PanelDrawn(z);
        break;
      case pt::kHistogram:
        ShowHistogramRange(app_, z);
        break;
      case pt::kColourMap:
        ShowColourMapRange(app_, z);
        break;
      default:
        break;
    }
  } else if (g == gt::kSdfFourier) {
    ShowSpectrumRange(app_, z);
  } else if (g == gt::kVoltageTrace) {
    ShowVoltageRange(app_, z);
  }
}

}  // namespace qv
