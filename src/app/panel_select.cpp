// app/panel_select.cpp - selecting a panel: the lists and status fields that follow the selection.
#include "app/panel_select.h"

#include <initializer_list>

#include "analysis/spectra.h"
#include "analysis/statistics.h"
#include "app/application.h"
#include "app/availability.h"
#include "app/axis_title.h"
#include "app/range_readouts.h"
#include "app/statistics_readouts.h"
#include "model/code_tables.h"
#include "model/one_of.h"
#include "model/parameter_rules.h"
#include "model/parameter_table.h"
#include "render/scale.h"

namespace qv {
namespace {

// Makes a panel the selected one and brings the parameter list, statistics, status fields, menus
// and controls into line with it. PanelSelect stores the selection in the workspace before
// anything else, because later steps such as ShowSelectionState read it from there.
// ShowSelectionState and UpdateMenuStates can also be called alone, to refresh the controls
// without selecting again.
constexpr double kNiceGraphChance = 0.05;

ControlStates MenuStates(const Workspace& ws) {
  ControlStates s = AnalysisMenus(ws);
  s.Merge(UpdateMenus(ws));
  return s;
}

// Selecting a panel shows the statistics of its series for the graph types
// with range statistics, and for the ISI ratio and steepness too.
bool ShowsSeriesStatistics(int g) {
  return FactsOf(g).range_statistics || IsOneOf(g, {gt::kIsiRatio, gt::kIsiSteepness});
}

// Fills or clears the statistics list for panel p. A full panel with an open zoom is not given its
// whole series: the list may be cleared first and is then filled from the range inside the zoom
// window.
void SelectionStatistics(Application& app, int p) {
  Workspace& ws = app.ws();
  const Panel& pn = ws.panel(p);
  const bool zoomed = p <= 4 && ws.panel(p + 4).zoom_active;
  if (p <= 4 && !zoomed && ShowsSeriesStatistics(pn.graph_type) && pn.plot_type == pt::kYn) {
    // The range is counted from 0 and includes its last point, hence y_count - 1.
    RangeStatistics(ws, 0, pn.y_count - 1);
    ShowSeriesStatistics(app);
  } else if (!ws.statistics_cursor_range && pn.graph_type != gt::kSdfBurstAverage) {
    ClearStatistics(app);
  }
  if (zoomed) {
    std::int32_t first, last;
    // Against time the window's columns stand for times, so its range is looked up by spike time;
    // other plots are looked up by index.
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
  // The row is stored before the id is derived from it, so that the list, the row and parameter_id
  // agree.
  app.set_parameter_row(row);
  ws.parameter_id = ParameterIdOfRow(pn.graph_type, row);
  app.view().ShowParameters(ParameterListRows(ws.params, pn.graph_type), row);

  if (ws.data_loaded) SelectionStatistics(app, p);

  // The axis title says more than the caption bar's type names, and for a
  // return map it carries the lag; the names stand in where there is none.
  if (!ShowAxisTitle(app)) {
    // A draw is made only when there is no axis title. A value such as 0.03 lies below the limit
    // and shows the fixed text, while 0.05 or more shows the type names.
    const std::string names = app.Random() < kNiceGraphChance
                                  ? std::string(kNiceGraphText)
                                  : std::string(GraphTypeName(pn.graph_type)) + " * " +
                                        std::string(PlotTypeName(pn.plot_type));
    app.view().SetStatusText(1, names);
  }
  // INW goes before DDF when both hold, and the empty text clears what an earlier selection left.
  app.view().SetStatusText(2, ws.inw_loaded ? "INW" : ws.ddf_open ? "DDF" : "");
  app.view().SetStatusText(3, PointsText(app, p));
  ShowSelectionState(app);
}

void SelectAgain(Application& app) { PanelSelect(app, app.ws().selected_panel); }

namespace {

// "Choose units..." while the units of a spike-sorted session are loaded.
ControlStates WithUnitChooser(const Application& app, ControlStates s) {
  s["m_chooseunits"].enabled = app.interaction().unit_source != nullptr;
  return s;
}

}  // namespace

void UpdateMenuStates(Application& app) {
  app.view().ApplyControlStates(WithUnitChooser(app, MenuStates(app.ws())));
}

void ShowSelectionState(Application& app) {
  Workspace& ws = app.ws();
  const int p = ws.selected_panel;
  const Panel& pn = ws.panel(p);
  app.view().ShowSelectedPanel(p);
  ControlStates s = WithUnitChooser(app, MenuStates(ws));
  s.Merge(ShowChannelButtons(ws));
  s.Merge(SelectionControls(ws));
  app.view().ApplyControlStates(s);
  // The rest is for zoomed panels with cursors shown and data loaded; the controls above are
  // updated in any case.
  if (!ws.options.show_cursors || p < 5 || !ws.data_loaded) return;
  if (pn.graph_type == gt::kSdfFourier &&
      IsOneOf(pn.fourier_mode, {fourier_mode::kAmplitude, fourier_mode::kPower}))
    ShowSpectrumRange(app, p);
  else if (IsIntervalTimeSeries(pn.graph_type) && pn.plot_type == pt::kHistogram)
    ShowHistogramRange(app, p);
}

int NextPanelNumber(int p, int arrangement) {
  // When this holds the round is 1, 2, 5, 6 and back to 1; otherwise it runs through the numbers
  // in order, and the remainder takes the last panel back to 1.
  const bool four_panels = ShowsTwoPanels(arrangement);
  if (four_panels && p == 2) return 5;
  if (four_panels && p == 6) return 1;
  return p % kPanelCount + 1;
}

void NextPanel(Application& app) {
  PanelSelect(app, NextPanelNumber(app.ws().selected_panel, app.ws().panel_arrangement));
}

}  // namespace qv
