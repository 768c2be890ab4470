// app/channel_buttons.cpp - the channel buttons C0 and C1 and the keys that choose channels.
#include "app/channel_buttons.h"

#include "app/application.h"
#include "app/availability.h"
#include "app/compute_panel.h"
#include "app/panel_select.h"
#include "app/recompute.h"
#include "model/code_tables.h"
#include "model/one_of.h"

namespace qv {

// A press outside the loaded channels, or on a C1 row the panel can't use, changes nothing.
// Otherwise the choice is stored first and the buttons redrawn, then either a zoom window is
// closed or this one panel is recomputed, refreshed and selected again.
void PressChannelButton(Application& app, int row, int n) {
  Workspace& ws = app.ws();
  const int p = ws.selected_panel;
  Panel& pn = ws.panel(p);
  if (n < 1 || n > ws.channel_count || (row == 1 && !C1RowUsable(pn))) return;
  const int g = pn.graph_type;
  // For y(n) plots of these graphs a C0 press moves C1 along, but a C1 press leaves C0 alone. To
  // compare channels 2 and 5, press C0 button 2 first and then C1 button 5.
  const bool couple_yn =
      IsOneOf(g, {gt::kSdf, gt::kSdd, gt::kVoltageTrace, gt::kFrequencyFromDensity}) &&
      pn.plot_type == pt::kYn;
  const bool couple_maps =
      g == gt::kSdf && IsOneOf(pn.plot_type, {pt::kReturnMap2D, pt::kColourMap, pt::kY1Y0});
  if (row == 0) {
    if (pn.c0 == n) {
      app.view().ApplyControlStates(ShowChannelButtons(ws));
      return;
    }
    pn.c0 = n;
    if (couple_yn || (couple_maps && p <= 4)) pn.c1 = n;
  } else {
    pn.c1 = n;
    if (couple_maps) pn.c0 = n;
  }
  app.view().ApplyControlStates(ShowChannelButtons(ws));
  if (p <= 4 && ws.panel(p + 4).zoom_active) {
    ClearZoom(app, p);
  } else if (p > 4 && pn.zoom_active) {
    ClearZoom(app, p - 4);
    // Zoom panels pair up as 5 with 6 and 7 with 8, so from 7 the neighbour is 8 and ClearZoom
    // gets full panel 4.
    const int neighbour = p % 2 == 1 ? p + 1 : p - 1;
    if (ws.panel(neighbour).zoom_active) ClearZoom(app, neighbour - 4);
    return;
  }
  ComputePanel(app, p);
  RefreshPanel(app, p);
  SelectAgain(app);
}

void DoubleClickChannelButton(Application& app, int n) {
  Workspace& ws = app.ws();
  if (n < 1 || n > ws.channel_count) return;
  for (Panel& pn : ws.panels) pn.c0 = pn.c1 = n;
  app.view().ApplyControlStates(ShowChannelButtons(ws));
  SelectAgain(app);
  RecomputeAll(app);
}

void SelectedPanelChannel(Application& app, int n) {
  Workspace& ws = app.ws();
  if (n < 1 || n > ws.channel_count) return;
  const int p = ws.selected_panel;
  ws.panel(p).c0 = ws.panel(p).c1 = n;
  app.view().ApplyControlStates(ShowChannelButtons(ws));
  ComputePanel(app, p);
  SelectAgain(app);
  RefreshPanel(app, p);
}

}  // namespace qv
