// app/recompute.cpp - Recompute all, Clear zoom, Refresh panel, the refresh chain, colour-map
// flags.
#include "app/recompute.h"

#include <array>

#include "analysis/entropy.h"
#include "app/application.h"
#include "app/compute_panel.h"
#include "app/panel_backup.h"
#include "app/panel_select.h"
#include "app/statistics_readouts.h"
#include "model/code_tables.h"
#include "model/one_of.h"
#include "model/parameter_rules.h"

namespace qv {
namespace {

// The panel's types are changed for the computation that follows inside its
// guard, so that a failed computation leaves the panel as the user saw it,
// types and series together.
template <typename Change>
void ChangeAndCompute(Application& app, int p, Change change) {
  PanelGuard guard(app.panel_backup(), app.ws(), p);
  guard.Arm();
  change(app.ws().panel(p));
  ComputePanel(app, p);
  RefreshPanel(app, p);
}

// Recompute all leaves the interval burst averages in place, unlike Clear
// zoom: they go on averaging the whole source series.
int AfterRemovedZoom(int g) {
  return g == gt::kIsiBurstAverage || g == gt::kIsiInstBurstAverage ? g : SourceGraphType(g);
}

// The windows go before any panel is drawn again. Returns, by panel, which
// zoomed panels had one.
std::array<bool, kPanelCount + 1> RemoveZoomWindows(Workspace& ws) {
  std::array<bool, kPanelCount + 1> removed{};
  for (int z = 5; z <= 8; ++z) {
    Panel& zp = ws.panel(z);
    if (!zp.zoom_active) continue;
    removed[static_cast<std::size_t>(z)] = true;
    zp.zoom_active = false;
    zp.zoom = ZoomWindow{};
  }
  return removed;
}

// What panel p shows in post-stimulus mode when it showed no trial analysis.
void PostStimulusLayout(const Workspace& ws, int p, Panel& pn) {
  if (IsOneOf(pn.graph_type, {gt::kSpikeTriggeredAverage, gt::kPrecisionVsInput}) && !ws.inw_loaded)
    pn.graph_type = gt::kPostStimulusScatter;
  if (pn.graph_type >= gt::kPostStimulusScatter) return;
  switch (p) {
    case 2:
      pn.graph_type = gt::kPostStimulusDensity;
      pn.plot_type = pt::kYn;
      break;
    case 6:
      pn.graph_type = gt::kSpikeNumberPerTrial;
      pn.plot_type = pt::kScatter;
      break;
    case 8:
      pn.graph_type = gt::kPeristimulusIsiHistogram;
      pn.plot_type = pt::kSpikeScatter;
      break;
    default:
      pn.graph_type = gt::kPostStimulusScatter;
      pn.plot_type = pt::kSpikeScatter;
      break;
  }
}

void RecomputeAllPostStimulus(Application& app) {
  Workspace& ws = app.ws();
  RemoveZoomWindows(ws);
  for (int p = 1; p <= kPanelCount; ++p)
    ChangeAndCompute(app, p, [&](Panel& pn) { PostStimulusLayout(ws, p, pn); });
  if (ws.panel(1).graph_type == gt::kPostStimulusScatter) RefreshPanel(app, 1);
  SelectAgain(app);
}

}  // namespace

namespace {

std::string PanelChannels(const Workspace& ws, int p) {
  const Panel& pn = ws.panel(p);
  std::string channels = ws.channel(pn.c0).name;
  if (pn.c1 != pn.c0) channels += "/ " + ws.channel(pn.c1).name;
  return channels;
}

}  // namespace

void RefreshPanel(Application& app, int p) {
  const Workspace& ws = app.ws();
  app.view().SetPanelLabel(p, PanelLabel(ws, p), PanelChannels(ws, p));
  app.view().RepaintPanel(p);
}

void ShowPanelFailure(Application& app, int p, const std::string& message) {
  app.view().SetStatusText(0, message);
  app.view().SetPanelLabel(p, message, PanelChannels(app.ws(), p));
}

void ClearZoom(Application& app, int k) {
  Workspace& ws = app.ws();
  const int z = k + 4;
  if (!ws.panel(z).zoom_active) return;
  ChangeAndCompute(app, z, [&](Panel& pn) {
    pn.zoom = ZoomWindow{};
    pn.zoom_active = false;
    app.view().RepaintPanel(k);  // without its zoom window
    pn.graph_type = SourceGraphType(pn.graph_type);
  });
  if (ws.panel(z).graph_type == gt::kPeristimulusIsiHistogram) {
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
  const std::array<bool, kPanelCount + 1> removed = RemoveZoomWindows(ws);
  // A voltage trace needs its file; a zoomed panel without its window goes
  // back to its source's analysis.
  auto prepare = [&](int p, Panel& pn) {
    if (pn.graph_type == gt::kVoltageTrace && !ws.ddf_open) pn.graph_type = gt::kSdf;
    if (removed[static_cast<std::size_t>(p)]) pn.graph_type = AfterRemovedZoom(pn.graph_type);
  };
  for (int p : {1, 5, 2, 6}) ChangeAndCompute(app, p, [&](Panel& pn) { prepare(p, pn); });
  const bool trace_on_8 =
      ws.ddf_open && ws.panel(4).graph_type == gt::kSdf && ws.panel(8).graph_type == gt::kSdf;
  auto prepare_lower = [&](int p, Panel& pn) {
    prepare(p, pn);
    if (p == 8 && trace_on_8) {
      pn.graph_type = gt::kVoltageTrace;
      pn.plot_type = pt::kYn;
    }
  };
  if (IsOneOf(ws.panel_arrangement,
              {arrangement::kFourOverZoomed, arrangement::kFourBesideZoomed})) {
    for (int p : {3, 7, 4, 8}) ChangeAndCompute(app, p, [&](Panel& pn) { prepare_lower(p, pn); });
  } else {
    // Hidden panels keep their series; only what they are to show changes.
    for (int p : {3, 7, 4, 8}) prepare_lower(p, ws.panel(p));
  }
  SelectAgain(app);
  UpdateColourMapFlags(app);
}

void RefreshChain(Application& app, int p, bool colour_map_flags) {
  ComputePanel(app, p);
  if (p <= 4) ClearZoom(app, p);
  RefreshPanel(app, p);
  SelectAgain(app);
  if (colour_map_flags) UpdateColourMapFlags(app);
}

void UpdateColourMapFlags(Application& app) {
  app.set_colour_map_flags(ColourMapFlagsOf(app.ws()));
}

}  // namespace qv
