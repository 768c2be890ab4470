// app/recompute.cpp - Recompute all, Clear zoom, Refresh panel, painting and the colour-map flags.
#include "analysis/entropy.h"
#include "app/application.h"
#include "app/dispatch_rows.h"
#include "app/dispatcher.h"
#include "app/panel_select.h"
#include "app/statistics_readouts.h"
#include "model/code_tables.h"
#include "model/parameter_rules.h"
#include "render/draw_panel.h"

namespace qv {
namespace {

constexpr int kSpikeNumberPerTrial = 74;
constexpr int kPeristimulusIsiHistogram = 75;
constexpr int kSpikeTriggeredAverage = 72;
constexpr int kPrecisionVsInput = 73;

void ComputeAndRefresh(Application& app, int p) {
  ComputePanel(app, p);
  RefreshPanel(app, p);
}

// Recompute all leaves the interval burst averages in place, unlike Clear
// zoom: they go on averaging the whole source series.
int AfterRemovedZoom(int g) {
  return g == gt::kIsiBurstAverage || g == gt::kIsiInstBurstAverage ? g : SourceGraphType(g);
}

void RemoveZoomWindows(Workspace& ws, bool map_back) {
  for (int z = 5; z <= 8; ++z) {
    Panel& zp = ws.panel(z);
    if (!zp.zoom_active) continue;
    zp.zoom_active = false;
    zp.zoom = ZoomWindow{};
    if (map_back) zp.graph_type = AfterRemovedZoom(zp.graph_type);
  }
}

void RecomputeAllPostStimulus(Application& app) {
  Workspace& ws = app.ws();
  RemoveZoomWindows(ws, false);
  for (int p = 1; p <= kPanelCount; ++p) {
    Panel& pn = ws.panel(p);
    if (IsOneOf(pn.graph_type, {kSpikeTriggeredAverage, kPrecisionVsInput}) && !ws.inw_loaded)
      pn.graph_type = gt::kPostStimulusScatter;
    if (pn.graph_type < gt::kPostStimulusScatter) {
      switch (p) {
        case 2:
          pn.graph_type = gt::kPostStimulusDensity;
          pn.plot_type = pt::kYn;
          break;
        case 6:
          pn.graph_type = kSpikeNumberPerTrial;
          pn.plot_type = pt::kScatter;
          break;
        case 8:
          pn.graph_type = kPeristimulusIsiHistogram;
          pn.plot_type = pt::kSpikeScatter;
          break;
        default:
          pn.graph_type = gt::kPostStimulusScatter;
          pn.plot_type = pt::kSpikeScatter;
          break;
      }
    }
    ComputeAndRefresh(app, p);
  }
  if (ws.panel(1).graph_type == gt::kPostStimulusScatter) RefreshPanel(app, 1);
  SelectAgain(app);
}

}  // namespace

void RefreshPanel(Application& app, int p) {
  const Workspace& ws = app.ws();
  const Panel& pn = ws.panel(p);
  std::string channels = ws.channel(pn.c0).name;
  if (pn.c1 != pn.c0) channels += "/ " + ws.channel(pn.c1).name;
  app.view().SetPanelLabel(p, PanelLabel(ws, p), channels);
  app.view().RepaintPanel(p);
}

void ClearZoom(Application& app, int k) {
  Workspace& ws = app.ws();
  const int z = k + 4;
  Panel& zp = ws.panel(z);
  if (!zp.zoom_active) return;
  zp.zoom = ZoomWindow{};
  zp.zoom_active = false;
  app.view().RepaintPanel(k);  // without its zoom window
  zp.graph_type = SourceGraphType(zp.graph_type);
  ComputeAndRefresh(app, z);
  if (zp.graph_type == kPeristimulusIsiHistogram) {
    HistogramEntropy(ws, z);
    ShowEntropyRow(app);
    ShowPercentRow(app);
  }
}

void RecomputeAll(Application& app) {
  Workspace& ws = app.ws();
  if (!ws.data_loaded) return;
  if (ws.post_stimulus_mode) {
    RecomputeAllPostStimulus(app);
    return;
  }
  for (Panel& pn : ws.panels)
    if (pn.graph_type == gt::kVoltageTrace && !ws.ddf_open) pn.graph_type = gt::kSdf;
  RemoveZoomWindows(ws, true);
  for (int p : {1, 5, 2, 6}) ComputeAndRefresh(app, p);
  Panel& p8 = ws.panel(8);
  if (ws.ddf_open && ws.panel(4).graph_type == gt::kSdf && p8.graph_type == gt::kSdf) {
    p8.graph_type = gt::kVoltageTrace;
    p8.plot_type = pt::kYn;
  }
  if (ws.panel_arrangement == 1 || ws.panel_arrangement == 2)
    for (int p : {3, 7, 4, 8}) ComputeAndRefresh(app, p);
  SelectAgain(app);
  UpdateColourMapFlags(app);
}

void UpdateColourMapFlags(Application& app) {
  app.set_colour_map_flags(ColourMapFlagsOf(app.ws()));
}

void PanelOnpaint(Application& app, int p, Canvas& canvas) {
  DrawPanel(app.ws(), p, canvas, app.random());
}

}  // namespace qv
