// app/zoom_window.cpp - zoom windows drawn in a full panel: linking and release.
#include "app/zoom_window.h"

#include "app/application.h"
#include "app/panel_mouse_events.h"
#include "model/code_tables.h"
#include "model/one_of.h"
#include "render/scale.h"

namespace qv {

// Decides which full panels share a zoom window and replays a mouse drag that draws a new one.
// ZoomWindowsLinked combines the option, PartnerPanel and LinkableGraphTypes; DrawZoomWindow
// checks the press, then hands the drag to the mouse handlers.
int PartnerPanel(int k) { return k % 2 == 1 ? k + 1 : k - 1; }

bool LinkableGraphTypes(int a, int b) {
  auto trials = [](int g) {
    return g == gt::kPostStimulusScatter || g == gt::kPostStimulusDensity;
  };
  return a == b || (trials(a) && trials(b)) || (IsIntervalTimeSeries(a) && IsIntervalTimeSeries(b));
}

bool ZoomWindowsLinked(const Workspace& ws, int k) {
  if (!ws.options.zoom_windows_linked) return false;
  const Panel& a = ws.panel(k);
  const Panel& b = ws.panel(PartnerPanel(k));
  const int ga = a.graph_type, gb = b.graph_type;
  // Tests panel k's type alone, so the answer can depend on the side asked: with differing plot
  // types, ISI is not linked to ISI Deviation, yet ISI Deviation is linked to ISI.
  if (IsOneOf(ga, {gt::kIsi, gt::kIsiInst}) && a.plot_type != b.plot_type) return false;
  return LinkableGraphTypes(ga, gb);
}

bool DrawZoomWindow(Application& app, int k, int x0, int y0, int x1, int y1) {
  Workspace& ws = app.ws();
  if (k < 1 || k > 4 || !ws.data_loaded) return false;
  const Panel& pn = ws.panel(k);
  if (x0 < LeftMargin(ws) || y0 > pn.height - BottomMargin(ws) ||
      !IsOneOf(pn.plot_type, {pt::kYn, pt::kSpikeScatter, pt::kYt}))
    return false;
  // A press inside the window on show would move it; this one draws anew.
  ZoomWindow& w = ws.panel(k + 4).zoom;
  // Zeroing left and right takes the old window out from under the press, so this must come before
  // DragOnPanel.
  if (w.left > 0 && w.left <= x0 && x0 <= w.right && w.top <= y0 && y0 <= w.bottom)
    w.left = w.right = 0;
  DragOnPanel(app, k, x0, y0, x1, y1);
  return true;
}

}  // namespace qv
