// app/panel_select.h - selecting a panel: the lists and status fields that follow the selection.
#ifndef QUORVEX_APP_PANEL_SELECT_H
#define QUORVEX_APP_PANEL_SELECT_H

#include <string>

namespace qv {

class Application;

inline constexpr char kNiceGraphText[] = "Wow! What a nice graph.";

// Makes p the selected panel and brings what describes it up to date: the
// parameter list of its group with the preselected row (which sets the
// current parameter ID), the statistics list (series statistics of a
// full-range Y/n panel, or of its zoom range while its zoomed panel is
// active; otherwise cleared unless it holds a cursor readout or the panel
// shows the SDF burst average), and the status fields 1..3 (field 1 the
// axis title, or the graph and plot type names where there is none).
void PanelSelect(Application& app, int p);

// PanelSelect for the panel that is selected.
void SelectAgain(Application& app);

// "Points: " and the Y count of panel p, the fourth status field.
std::string PointsText(const Application& app, int p);

}  // namespace qv

#endif  // QUORVEX_APP_PANEL_SELECT_H
