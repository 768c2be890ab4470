// app/zoom_window.cpp - zoom windows drawn in a full panel: linking and release.
#include "app/zoom_window.h"

#include <algorithm>
#include <utility>

#include "app/application.h"
#include "app/dispatch_rows.h"
#include "app/dispatcher.h"
#include "app/panel_select.h"
#include "model/code_tables.h"
#include "render/scale.h"

namespace qv {
namespace {

bool TakesZoomWindow(int plot_type) {
  return IsOneOf(plot_type, {pt::kYn, pt::kSpikeScatter, pt::kYt});
}

// The release of one window: computed when it has an area, closed otherwise.
void Release(Application& app, int k) {
  Panel& zp = app.ws().panel(k + 4);
  const ZoomWindow& w = zp.zoom;
  if (w.left + 1 >= w.right || w.top == w.bottom) {
    ClearZoom(app, k);
    zp.zoom = ZoomWindow{};
  } else if (w.left > 0)
    ComputeZoomedPanel(app, k);
}

}  // namespace

int PartnerPanel(int k) { return k % 2 == 1 ? k + 1 : k - 1; }

bool ZoomWindowsLinked(const Workspace& ws, int k) {
  if (!ws.options.zoom_windows_linked) return false;
  const Panel& a = ws.panel(k);
  const Panel& b = ws.panel(PartnerPanel(k));
  const int ga = a.graph_type, gb = b.graph_type;
  if (IsOneOf(ga, {1, 19}) && a.plot_type != b.plot_type) return false;
  return ga == gb || (IsOneOf(ga, {70, 71}) && IsOneOf(gb, {70, 71})) ||
         (IsOneOf(ga, {1, 3, 19}) && IsOneOf(gb, {1, 3, 19}));
}

bool DrawZoomWindow(Application& app, int k, int x0, int y0, int x1, int y1) {
  Workspace& ws = app.ws();
  if (!ws.data_loaded || k < 1 || k > 4) return false;
  const Panel& pn = ws.panel(k);
  const int left = LeftMargin(ws);
  const int bottom = pn.height - BottomMargin(ws);
  if (!TakesZoomWindow(pn.plot_type) || x0 < left || y0 > bottom) return false;
  if (ws.selected_panel != k) PanelSelect(app, k);
  const bool linked = ZoomWindowsLinked(ws, k);

  ZoomWindow w = ws.panel(k + 4).zoom;
  w.left = x0;
  w.top = y0;
  w.right = std::clamp(x1, left, std::max(left, pn.width));
  w.bottom = std::clamp(y1, 0, std::max(0, bottom));
  if (w.left > w.right) std::swap(w.left, w.right);
  if (w.top > w.bottom) std::swap(w.top, w.bottom);
  ws.panel(k + 4).zoom = w;
  const int partner = PartnerPanel(k);
  if (linked) {
    ZoomWindow& pw = ws.panel(partner + 4).zoom;
    pw.left = w.left;
    pw.top = w.top;
    pw.right = w.right;
    pw.bottom = w.bottom;
  }
  Release(app, k);
  if (!ws.panel(k + 4).zoom_active) SelectAgain(app);
  if (linked) Release(app, partner);
  return true;
}

}  // namespace qv
