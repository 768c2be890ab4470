// render/draw_panel.cpp - painting one panel: the renderer its plot and graph type select.
#include "render/draw_panel.h"

#include <optional>

#include "model/code_tables.h"
#include "model/one_of.h"
#include "render/bar_renderers.h"
#include "render/interval_clouds.h"
#include "render/map_renderers.h"
#include "render/overlays.h"
#include "render/raster_renderers.h"
#include "render/return_map_3d.h"
#include "render/return_maps.h"
#include "render/sequence_renderers.h"

namespace qv {
namespace {

// A renderer and the layout that runs before it.
struct PanelRenderer {
  // The layout may change the workspace, the drawing may not: whatever draw needs has to be stored
  // by lay_out beforehand.
  void (*lay_out)(Workspace& ws, int p);
  void (*draw)(const Workspace& ws, int p, Canvas& canvas);
};

constexpr PanelRenderer kSequence{LayOutSequence, DrawSequence};

// Every graph type gets a renderer here, with the plain sequence as the fallback, whereas
// YtRenderer can return none.
PanelRenderer YnRenderer(int graph_type) {
  switch (graph_type) {
    case gt::kIsiCumulative:
      return {LayOutIntervalCloud, DrawIntervalCloud};
    case gt::kMsiCumulative:
      return {LayOutCrossIntervalCloud, DrawCrossIntervalCloud};
    case gt::kIsiBurstAverage:
    case gt::kIsiInstBurstAverage:
    case gt::kSdfBurstAverage:
    case gt::kSpikeTriggeredAverage:
      return {LayOutMeanAndSD, DrawMeanAndSD};
    case gt::kBurstBarPlot:
      return {LayOutBurstBars, DrawBurstBars};
    default:
      return kSequence;
  }
}

std::optional<PanelRenderer> YtRenderer(int g) {
  if (g == gt::kIsi || g == gt::kIsiDeviation || g == gt::kIsiInst)
    return PanelRenderer{LayOutSequenceAgainstTime, DrawSequenceAgainstTime};
  // A test on a range of codes: it depends on the burst measures being numbered in one block
  // between these two constants.
  if (IsWithin(g, gt::kBurstCyclePeriod, gt::kSpikesPerLength))
    return PanelRenderer{LayOutBurstMeasuresAgainstTime, DrawBurstMeasuresAgainstTime};
  return std::nullopt;
}

PanelRenderer ReturnMapRenderer(int g) {
  if (g == gt::kIsiCumulative) return {LayOutIntervalReturnMap, DrawIntervalReturnMap};
  if (g == gt::kMsiCumulative) return {LayOutCrossIntervalReturnMap, DrawCrossIntervalReturnMap};
  // The lambda adapts a renderer with an extra delay argument to the common signature. It must
  // capture nothing, or it would not convert to the plain function pointer; the delay is therefore
  // looked up from the workspace at drawing time.
  return {LayOutReturnMap, [](const Workspace& ws, int p, Canvas& canvas) {
            DrawReturnMap(ws, p, ReturnMapDelay(ws, ws.panel(p).graph_type), canvas);
          }};
}

// The renderer of a panel with a graph, by its plot type and graph type.
std::optional<PanelRenderer> RendererOf(const Panel& pn) {
  // LayOutPanel and DrawPanel both select through this switch, so plot type and graph type must
  // stay the same between the two calls, or a panel is drawn with a scale laid out for another
  // renderer.
  switch (pn.plot_type) {
    case pt::kYn:
      return YnRenderer(pn.graph_type);
    case pt::kYt:
      return YtRenderer(pn.graph_type);
    case pt::kReturnMap2D:
      return ReturnMapRenderer(pn.graph_type);
    case pt::kReturnMap3D:
      return PanelRenderer{LayOut3DReturnMap, [](const Workspace& ws, int p, Canvas& canvas) {
                             Draw3DReturnMap(ws, p, ReturnMapDelay(ws, ws.panel(p).graph_type),
                                             canvas);
                           }};
    case pt::kHistogram:
      return PanelRenderer{LayOutHistogram, DrawHistogram};
    case pt::kColourMap:
    // Both map types share one renderer, so a change to it affects both.
    case pt::kRecurrenceMap:
      return PanelRenderer{LayOutColourMap, DrawColourMap};
    case pt::kSymbolicMap:
      return PanelRenderer{LayOutSymbolicMap, DrawSymbolicMap};
    case pt::kPhasePlot:
      return PanelRenderer{LayOutPhasePlot, DrawPhasePlot};
    case pt::kY1Y0:
      return PanelRenderer{LayOutY1Y0, DrawY1Y0};
    case pt::kSpikeScatter:
      return PanelRenderer{LayOutSpikeRaster, DrawSpikeRaster};
    case pt::kYX:
      return PanelRenderer{LayOutYX, DrawYX};
    case pt::kSpectrogram:
      return PanelRenderer{LayOutSpectrogram, DrawSpectrogram};
    case pt::kScatter:
      return PanelRenderer{LayOutScatter, DrawScatter};
    case pt::kScatter2:
      return PanelRenderer{LayOutEventScatter, DrawEventScatter};
    default:
      return std::nullopt;
  }
}

// Graph type 0 and empty series (spike rasters excepted) show nothing.
bool HasGraph(const Panel& pn) {
  // This test comes first, so a spike raster without a graph type is left empty too; only the
  // empty series is forgiven for rasters.
  if (pn.graph_type == gt::kNone) return false;
  return pn.y_count != 0 || pn.plot_type == pt::kSpikeScatter;
}

}  // namespace

int ReturnMapDelay(const Workspace& ws, int graph_type) {
  // The interval lag (ITau) for interval and burst graphs, the density lag
  // (STau) for those sampled in time: instantaneous frequency, the densities.
  if (graph_type < gt::kIsiInst || graph_type >= gt::kBurstCyclePeriod ||
      IsOneOf(graph_type, {gt::kIsiRatio, gt::kIsiSteepness}))
    return ws.params.isi_lag;
  // Reached for codes from kIsiInst up to, but not including, kBurstCyclePeriod, apart from the
  // ratio and steepness graphs named above.
  return ws.params.density_lag;
}

PanelLayout LayOutPanel(Workspace& ws, int p) {
  PanelLayout layout;
  // Without data the success flag is left untouched, so a failure stays pending until a layout
  // runs with data loaded.
  if (!ws.data_loaded) return layout;
  if (!ws.calculation_succeeded) {
    layout.shows_failure = true;
    // Setting the flag again makes the message appear once. The failure travels on in the returned
    // layout, because DrawPanel gets a constant workspace and would find the flag already reset.
    ws.calculation_succeeded = true;
    return layout;
  }
  const Panel& pn = ws.panel(p);
  // DrawPanel repeats this test, so a panel skipped here is not drawn with a scale that was never
  // laid out.
  if (!HasGraph(pn)) return layout;
  if (const std::optional<PanelRenderer> r = RendererOf(pn)) r->lay_out(ws, p);
  return layout;
}

void DrawPanel(const Workspace& ws, int p, const PanelLayout& layout, Canvas& canvas,
               const UnitRandom& random) {
  if (!ws.data_loaded) return;
  if (layout.shows_failure) {
    // An empty function is tested before the call, since calling it would throw. A draw of 0.05
    // selects the other text, 0.1 itself the usual one.
    const bool joke = random && random() < 0.1;
    canvas.SetFontColour(ws.axis_colour);
    // The text box is filled with the brush colour, so it has to match the background.
    canvas.SetBrushColour(ws.background_colour);
    canvas.SetBrushStyle(BrushStyle::kSolid);
    canvas.TextOut(2, 2, joke ? kDoNotWantText : kCannotCalculateText);
    return;
  }
  const Panel& pn = ws.panel(p);
  if (!HasGraph(pn)) return;
  if (const std::optional<PanelRenderer> r = RendererOf(pn)) r->draw(ws, p, canvas);
  // Panels up to 4 have their zoom panel 4 numbers higher, for example 6 for panel 2. The
  // rectangle is drawn last to lie over the graph, and an empty panel has returned before this
  // point.
  if (p <= 4 && ws.panel(p + 4).zoom_active) DrawZoomRectangle(ws, p, canvas);
}

}  // namespace qv
