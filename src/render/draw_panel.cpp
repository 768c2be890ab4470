// render/draw_panel.cpp - painting one panel: the renderer its plot and graph type select.
#include "render/draw_panel.h"

#include "model/code_tables.h"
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

void DrawYn(Workspace& ws, int p, Canvas& canvas) {
  switch (ws.panel(p).graph_type) {
    case gt::kIsiCumulative:
      DrawIntervalCloud(ws, p, canvas);
      break;
    case gt::kMsiCumulative:
      DrawCrossIntervalCloud(ws, p, canvas);
      break;
    case gt::kIsiBurstAverage:
    case gt::kIsiInstBurstAverage:
    case gt::kSdfBurstAverage:
    case gt::kSpikeTriggeredAverage:
      DrawMeanAndSD(ws, p, canvas);
      break;
    case 67:  // burst bar plot
      DrawBurstBars(ws, p, canvas);
      break;
    default:
      DrawSequence(ws, p, canvas);
      break;
  }
}

void DrawYt(Workspace& ws, int p, Canvas& canvas) {
  const int g = ws.panel(p).graph_type;
  if (g == gt::kIsi || g == gt::kIsiDeviation || g == gt::kIsiInst)
    DrawSequenceAgainstTime(ws, p, canvas);
  else if (g >= 50 && g <= 64)
    DrawBurstMeasuresAgainstTime(ws, p, canvas);
}

void DrawReturnMaps(Workspace& ws, int p, Canvas& canvas) {
  const int g = ws.panel(p).graph_type;
  if (g == gt::kIsiCumulative)
    DrawIntervalReturnMap(ws, p, canvas);
  else if (g == gt::kMsiCumulative)
    DrawCrossIntervalReturnMap(ws, p, canvas);
  else
    DrawReturnMap(ws, p, ReturnMapDelay(ws, g), canvas);
}

}  // namespace

int ReturnMapDelay(const Workspace& ws, int graph_type) {
  if (graph_type < 19 || graph_type >= 50 || graph_type == 26 || graph_type == 27)
    return ws.params.isi_lag;
  return ws.params.density_lag;
}

void DrawPanel(Workspace& ws, int p, Canvas& canvas, const UnitRandom& random) {
  if (!ws.data_loaded) return;
  if (!ws.calculation_succeeded) {
    const bool joke = random && random() < 0.1;
    canvas.SetFontColour(ws.axis_colour);
    canvas.SetBrushColour(ws.background_colour);
    canvas.SetBrushStyle(BrushStyle::kSolid);
    canvas.TextOut(2, 2, joke ? kDoNotWantText : kCannotCalculateText);
    ws.calculation_succeeded = true;
    return;
  }
  Panel& pn = ws.panel(p);
  if (pn.graph_type == gt::kNone) return;
  if (pn.y_count == 0 && pn.plot_type != pt::kSpikeScatter) return;

  switch (pn.plot_type) {
    case pt::kYn:
      DrawYn(ws, p, canvas);
      break;
    case pt::kYt:
      DrawYt(ws, p, canvas);
      break;
    case pt::kReturnMap2D:
      DrawReturnMaps(ws, p, canvas);
      break;
    case pt::kReturnMap3D:
      Draw3DReturnMap(ws, p, ReturnMapDelay(ws, pn.graph_type), canvas);
      break;
    case pt::kHistogram:
      DrawHistogram(ws, p, canvas);
      break;
    case pt::kColourMap:
    case pt::kRecurrenceMap:
      DrawColourMap(ws, p, canvas);
      break;
    case pt::kSymbolicMap:
      DrawSymbolicMap(ws, p, canvas);
      break;
    case pt::kPhasePlot:
      DrawPhasePlot(ws, p, canvas);
      break;
    case pt::kY1Y0:
      DrawY1Y0(ws, p, canvas);
      break;
    case pt::kSpikeScatter:
      DrawSpikeRaster(ws, p, canvas);
      break;
    case pt::kYX:
      DrawYX(ws, p, canvas);
      break;
    case pt::kSpectrogram:
      DrawSpectrogram(ws, p, canvas);
      break;
    case pt::kScatter:
      DrawScatter(ws, p, canvas);
      break;
    case pt::kScatter2:
      DrawEventScatter(ws, p, canvas);
      break;
    default:
      break;
  }
  if (p <= 4 && ws.panel(p + 4).zoom_active) DrawZoomRectangle(ws, p, canvas);
}

}  // namespace qv
