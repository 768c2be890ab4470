// app/options_commands.h - the Options and Help menus: markers, sections, settings, dialogs.
#ifndef QUORVEX_APP_OPTIONS_COMMANDS_H
#define QUORVEX_APP_OPTIONS_COMMANDS_H

#include <span>
#include <string_view>

#include "model/workspace.h"

namespace qv {

class Application;

inline constexpr std::size_t kRenamedChannelLength = 32;

// The handlers of the Options menu (with "Copy graph", the panel pop-up's
// colour items, the rotation buttons and the toolbar's rearrange and ISI
// maximum buttons) and of the Help menu, named by the rows of the command
// table (app/command_table.cpp).

// Markers: a new one follows the mouse until a click places it.
void InsertMarker(Application& app);
void DeleteMarker(Application& app);
void ApplyMarkersForAllChannels(Application& app);
void CutSpikesAfterMarker(Application& app);
void CutSpikesBeforeMarker(Application& app);
// After the marked-data options: the panels that draw marked data.
void RepaintMarkedReturnMaps(Application& app);
void RepaintMarkedSequences(Application& app);

// Grayed sections; each shows the sections again first.
void InsertGrayedSection(Application& app);
void DeleteLastGrayedSection(Application& app);
void DeleteAllGrayedSections(Application& app);
void ApplyGrayedToAllChannels(Application& app);
void SearchAnomaliesInBursts(Application& app);

void RearrangePanels(Application& app);
// After "Show APs", "Show cursors" and the ISI maximum button.
void RefreshZoomedDensities(Application& app);
void RepaintZoomedPanels(Application& app);
void RecomputeIntervalRanges(Application& app);
// The rotation buttons of a 3D return map: a twelfth of a turn.
void TurnReturnMapRight(Application& app);
void TurnReturnMapLeft(Application& app);

// Dialogs: fonts, colours, options ("More options" recomputes when closed by
// OK, the animation parameters do not).
void ChooseScreenFont(Application& app);
void ChooseBackgroundColour(Application& app);
void ChooseAxisColour(Application& app);
void ShowMoreOptions(Application& app);
void ShowAnimationParameters(Application& app);
void StartStatisticsRange(Application& app);

// Files of the work folder and pictures through the view.
void SaveDesktopFile(Application& app);
void SaveSettingsFile(Application& app);
void CopyGraph(Application& app);
void SaveGraphAs(Application& app);
void SavePanelsAs(Application& app);

void ShowHelpIndex(Application& app);
void ShowHelpMenus(Application& app);
void ShowHelpProcedures(Application& app);
void ShowAboutBox(Application& app);

// The spike edits at a marker of channel c. After the last marker: the
// spikes after it go, and with them the last spike before it. Before the
// first marker: the spikes before it go and the time axis starts at it.
// Either uses the marker up. Returns whether there was a marker.
bool RemoveSpikesAfterMarker(Workspace& ws, int c);
bool RemoveSpikesBeforeMarker(Workspace& ws, int c);

// Marks as grayed sections of channel c the stretches where burst cycle
// periods P[l] exceed the sum of the two before them, from burst times X:
// each from X[a] - 8 P[a - 1] to X[b] + 6 P[b], sections closer than 1.4
// mean periods merged. Returns whether any section was made.
bool SearchAnomalies(Workspace& ws, int c, std::span<const double> periods,
                     std::span<const double> times);

// "Set parameter": the entry dialog for the selected row of the parameter
// list; a value that was stored is shown and applied to the panels.
void SetParameterCommand(Application& app);

// "Rename channel": the name of the selected panel's C0, cut to 32
// characters; every panel's label follows.
void RenameChannel(Application& app);

// The statistics list: a double click copies (one row, or the picked rows),
// a click while rows are picked picks or drops one, the right button ends it
// (statlist's StatlistDblClick and StatlistMouseDown).
void OnStatisticsListDoubleClick(Application& app, int row);
void OnStatisticsListPress(Application& app, int row, bool right_button);

}  // namespace qv

#endif  // QUORVEX_APP_OPTIONS_COMMANDS_H
