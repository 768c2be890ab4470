// app/availability.h - which commands the selected panel offers, and the channel buttons.
#ifndef QUORVEX_APP_AVAILABILITY_H
#define QUORVEX_APP_AVAILABILITY_H

#include <string>
#include <string_view>

#include "app/control_states.h"
#include "model/workspace.h"

namespace qv {

// Object names of the whole analysis menus of the menu bar.
inline constexpr char kInterspikeMenu[] = "mm_interspike";
inline constexpr char kBurstMenu[] = "mm_burst";
inline constexpr char kDensityMenu[] = "mm_sdf";
inline constexpr char kFourierMenu[] = "mm_fourier";
inline constexpr char kPlotMenu[] = "mm_plot";
inline constexpr char kPostStimulusMenu[] = "mm_poststimulus";

// The enabled states and stimulus check marks that the selected panel
// decides, computed afresh from the workspace at every selection. Rules that
// look at the same control are applied in a fixed order, a later one
// replacing an earlier one.
ControlStates UpdateMenus(const Workspace& ws);

// The analysis menus as a whole: the interval, burst, density and Fourier
// menus need data outside post-stimulus mode (the burst menu also needs more
// than burst onsets), the post-stimulus menu needs data in that mode, and
// the plot menu needs data.
ControlStates AnalysisMenus(const Workspace& ws);

// Whether the C1 row of channel buttons can be used for panel p: the graph
// types that combine two channels.
bool C1RowUsable(const Panel& panel);

// Name of channel button n (1..8) of row 0 ("C0:") or row 1 ("C1:").
std::string ChannelButtonName(int row, int n);

// Enabled, pressed and bold states of the sixteen channel buttons for the
// selected panel.
ControlStates ShowChannelButtons(const Workspace& ws);

// The check marks of the items that show a setting, and the pressed state
// of the toolbar's "ISI maximum set to IHWd" button.
ControlStates SettingMarks(const Workspace& ws);

// The bin controls and rotation buttons that follow the selected panel:
// `rectgaussbut` pressed for a standard bin, `bintypebox` with the name of
// the bin kernel, `left3dbut` and `right3dbut` visible for a 3D return map.
ControlStates SelectionControls(const Workspace& ws);

// "Rect", "Triang", "Gauss", "Hann", "Sinc", "Alpha" for bin kernels 1..6;
// empty for other codes.
std::string_view BinKernelName(int code);
// The bin kernel of a name of the box; 0 for other texts.
int BinKernelOfName(std::string_view name);

}  // namespace qv

#endif  // QUORVEX_APP_AVAILABILITY_H
