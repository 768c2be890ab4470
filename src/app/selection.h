// app/selection.h - what follows the panel selection, the channel buttons and the refresh chain.
#ifndef QUORVEX_APP_SELECTION_H
#define QUORVEX_APP_SELECTION_H

namespace qv {

class Application;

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

// A click on channel button n (1..8) of row 0 ("C0:") or row 1 ("C1:").
// Buttons of channels that are not loaded, and the C1 row where the panel
// takes one channel, do nothing.
void CellbutPress(Application& app, int row, int n);
// A double click on C0 button n, and the digit keys: every panel shows
// channel n, then all panels are recomputed.
void CellbutDblClick(Application& app, int n);
// Ctrl and keypad n: the selected panel shows channel n.
void SelectedPanelChannel(Application& app, int n);

// UpDown1 and ScrollBar1: the time window's width T / 2^k and its position;
// all panels follow.
void TimeScaleResolution(Application& app, int k);
void TimeScalePosition(Application& app, int position);

// What a command that changed panel p ends with: the panel computed, its
// zoom window closed when it is a full panel with an active one, the panel
// refreshed and selected again; with `colour_map_flags` also the colour-map
// flags brought up to date.
void RefreshChain(Application& app, int p, bool colour_map_flags);

}  // namespace qv

#endif  // QUORVEX_APP_SELECTION_H
