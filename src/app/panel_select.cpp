// app/panel_select.cpp - selecting a panel: the lists and status fields that follow the selection.
#include "app/panel_select.h"

#include <initializer_list>

#include "analysis/statistics.h"
#include "app/application.h"
#include "app/axis_title.h"
#include "app/selection.h"
#include "app/statistics_readouts.h"
#include "model/code_tables.h"
#include "model/parameter_rules.h"
#include "model/parameter_table.h"
#include "render/scale.h"

namespace qv {
namespace {

constexpr double kNiceGraphChance = 0.05;

bool ShowsSeriesStatistics(int g) {
  for (int code : {1, 3, 7, 19, 26, 27, 30, 40})
    if (g == code) return true;
  return g >= 50 && g <= 64;
}

void SelectionStatistics(Application& app, int p) {
  Workspace& ws = app.ws();
  const Panel& pn = ws.panel(p);
  const bool zoomed = p <= 4 && ws.panel(p + 4).zoom_active;
  if (p <= 4 && !zoomed && ShowsSeriesStatistics(pn.graph_type) && pn.plot_type == pt::kYn) {
    RangeStatistics(ws, 0, pn.y_count - 1);
    ShowSeriesStatistics(app);
  } else if (!ws.statistics_cursor_range && pn.graph_type != gt::kSdfBurstAverage) {
    ClearStatistics(app);
  }
  if (zoomed) {
    std::int32_t first, last;
    if (pn.plot_type == pt::kYt) {
      const SpikeTimeRange r = ZoomTimeRange(ws, p);
      first = r.first;
      last = r.last;
    } else {
      const IndexRange r = ZoomIndexRange(ws, p);
      first = r.first;
      last = r.last;
    }
    RangeStatistics(ws, first, last);
    ShowSeriesStatistics(app);
  }
}

}  // namespace

std::string PointsText(const Application& app, int p) {
  return "Points: " + std::to_string(app.ws().panel(p).y_count);
}

void PanelSelect(Application& app, int p) {
  Workspace& ws = app.ws();
  const Panel& pn = ws.panel(p);
  ws.selected_panel = p;

  const int row = PreselectedRow(pn.graph_type, pn.plot_type, ws.inw_loaded, pn.stimulus_display,
                                 app.parameter_row());
  app.set_parameter_row(row);
  ws.parameter_id = ParameterIdOfRow(pn.graph_type, row);
  app.view().ShowParameters(ParameterListRows(ws.params, pn.graph_type), row);

  if (ws.data_loaded) SelectionStatistics(app, p);

  // The axis title says more than the caption bar's type names, and for a
  // return map it carries the lag; the names stand in where there is none.
  if (!ShowAxisTitle(app)) {
    const std::string names = app.Random() < kNiceGraphChance
                                  ? std::string(kNiceGraphText)
                                  : std::string(GraphTypeName(pn.graph_type)) + " * " +
                                        std::string(PlotTypeName(pn.plot_type));
    app.view().SetStatusText(1, names);
  }
  app.view().SetStatusText(2, ws.inw_loaded ? "INW" : ws.ddf_open ? "DDF" : "");
  app.view().SetStatusText(3, PointsText(app, p));
  ShowSelectionState(app);
}

void SelectAgain(Application& app) { PanelSelect(app, app.ws().selected_panel); }

}  // namespace qv
