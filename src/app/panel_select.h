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

// The part of a panel selection that the window's controls show: the
// selected caption bar, the menus and buttons the panel offers, its
// channel buttons, bin controls and rotation buttons, and, while the
// cursors are shown, the cursor readout of a zoomed spectrum or histogram.
// PanelSelect runs it last.
void ShowSelectionState(Application& app);

// The menus and buttons alone, as after "Two panels into GIF" is toggled.
void UpdateMenuStates(Application& app);

// Key "p": the next visible panel after the selected one.
void NextPanel(Application& app);
// The panel after p that "p" selects in panel arrangement `arrangement`.
int NextPanelNumber(int p, int arrangement);

// "Points: " and the Y count of panel p, the fourth status field.
std::string PointsText(const Application& app, int p);

}  // namespace qv

#endif  // QUORVEX_APP_PANEL_SELECT_H
