// app/selection.cpp - what follows the panel selection, the channel buttons and the refresh chain.
#include "app/selection.h"

#include "app/application.h"
#include "app/availability.h"
#include "app/compute_panel.h"
#include "app/panel_select.h"
#include "app/range_readouts.h"
#include "app/recompute.h"
#include "app/time_scale.h"
#include "model/code_tables.h"
#include "model/one_of.h"

namespace qv {

namespace {

// Turns panel selection, channel buttons and time-scale controls into updates of the panels and
// the window. A handler first changes the Workspace or the time-scale controls, then shows the new
// control states, and only then computes and repaints, so that the computation reads the new
// settings. The selected panel number in the Workspace decides which panel a channel button acts
// on.
ControlStates MenuStates(const Workspace& ws) {
  ControlStates s = AnalysisMenus(ws);
  s.Merge(UpdateMenus(ws));
  return s;
}

}  // namespace

void UpdateMenuStates(Application& app) { app.view().ApplyControlStates(MenuStates(app.ws())); }

void ShowSelectionState(Application& app) {
  Workspace& ws = app.ws();
  const int p = ws.selected_panel;
  const Panel& pn = ws.panel(p);
  app.view().ShowSelectedPanel(p);
  ControlStates s = MenuStates(ws);
  s.Merge(ShowChannelButtons(ws));
  s.Merge(SelectionControls(ws));
  app.view().ApplyControlStates(s);
  // Both readouts expect a zoomed panel, and the histogram one reads panel p - 4, so panels 1 to 4
  // must not get past this line.
  if (!ws.options.show_cursors || p < 5 || !ws.data_loaded) return;
  if (pn.graph_type == gt::kSdfFourier && IsOneOf(pn.fourier_mode, {1, 2}))
    ShowSpectrumRange(app, p);
  else if (IsOneOf(pn.graph_type, {1, 3, 19}) && pn.plot_type == pt::kHistogram)
    ShowHistogramRange(app, p);
}

// With arrangement 3 or 4 the cycle is 1, 2, 5, 6 and back to 1. Otherwise it runs through all
// panels, and 8 wraps round to 1 by 8 % 8 + 1.
int NextPanelNumber(int p, int arrangement) {
  const bool four_panels = arrangement == 3 || arrangement == 4;
  if (four_panels && p == 2) return 5;
  if (four_panels && p == 6) return 1;
  return p % kPanelCount + 1;
}

void NextPanel(Application& app) {
  PanelSelect(app, NextPanelNumber(app.ws().selected_panel, app.ws().panel_arrangement));
}

void RefreshChain(Application& app, int p, bool colour_map_flags) {
  ComputePanel(app, p);
  if (p <= 4) ClearZoom(app, p);
  RefreshPanel(app, p);
  SelectAgain(app);
  if (colour_map_flags) UpdateColourMapFlags(app);
}

void TimeScaleResolution(Application& app, int k) {
  TimeScaleControls& c = app.interaction().time_scale;
  // A false result ends the command here, sparing a recomputation of all panels.
  if (!UpDown1Click(app.ws(), c, k)) return;
  app.view().SetTimeScale(c);
  RecomputeAll(app);
}

void TimeScalePosition(Application& app, int position) {
  TimeScaleControls& c = app.interaction().time_scale;
  if (!ScrollBar1Change(app.ws(), c, position)) return;
  app.view().SetTimeScale(c);
  RecomputeAll(app);
}

void CellbutPress(Application& app, int row, int n) {
  Workspace& ws = app.ws();
  const int p = ws.selected_panel;
  Panel& pn = ws.panel(p);
  if (n < 1 || n > ws.channel_count || (row == 1 && !C1RowUsable(pn))) return;
  const int g = pn.graph_type;
  const bool couple_yn = IsOneOf(g, {30, 40, 47, 63}) && pn.plot_type == pt::kYn;
  const bool couple_maps =
      g == gt::kSdf && IsOneOf(pn.plot_type, {pt::kReturnMap2D, pt::kColourMap, pt::kY1Y0});
  if (row == 0) {
    // The channel is already set, so only the buttons are shown again and nothing is computed.
    if (pn.c0 == n) {
      app.view().ApplyControlStates(ShowChannelButtons(ws));
      return;
    }
    pn.c0 = n;
    // For the maps and Y1/Y0 plots of the SDF, row 0 sets both channels only on a full panel,
    // while row 1 sets both on any panel.
    if (couple_yn || (couple_maps && p <= 4)) pn.c1 = n;
  } else {
    pn.c1 = n;
    if (couple_maps) pn.c0 = n;
  }
  app.view().ApplyControlStates(ShowChannelButtons(ws));
  if (p <= 4 && ws.panel(p + 4).zoom_active) {
    ClearZoom(app, p);
  } else if (p > 4 && pn.zoom_active) {
    // ClearZoom computes and repaints panel p itself, with the channel set above, which is why
    // this branch returns early. The neighbour is the other panel of the pair 5 and 6 or 7 and 8:
    // 5 gives 6, 8 gives 7.
    ClearZoom(app, p - 4);
    const int neighbour = p % 2 == 1 ? p + 1 : p - 1;
    if (ws.panel(neighbour).zoom_active) ClearZoom(app, neighbour - 4);
    return;
  }
  ComputePanel(app, p);
  RefreshPanel(app, p);
  SelectAgain(app);
}

void CellbutDblClick(Application& app, int n) {
  Workspace& ws = app.ws();
  if (n < 1 || n > ws.channel_count) return;
  for (Panel& pn : ws.panels) pn.c0 = pn.c1 = n;
  app.view().ApplyControlStates(ShowChannelButtons(ws));
  SelectAgain(app);
  RecomputeAll(app);
}

// Sets both channels of the selected panel whatever its graph, without the coupling rules of
// CellbutPress and without a call to ClearZoom.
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
