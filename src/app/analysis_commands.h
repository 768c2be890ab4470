// app/analysis_commands.h - the handlers of the analysis and plot menus and their buttons.
#ifndef QUORVEX_APP_ANALYSIS_COMMANDS_H
#define QUORVEX_APP_ANALYSIS_COMMANDS_H

#include <string_view>

namespace qv {

class Application;

// Each handler serves the menu items and buttons of its group, told apart by
// the control's object name, and acts on the selected panel. They return
// false for names that are not theirs.
bool OnInterspikeCommand(Application& app, std::string_view control);
bool OnPlotCommand(Application& app, std::string_view control);
bool OnSpikeDensityCommand(Application& app, std::string_view control);
bool OnFourierCommand(Application& app, std::string_view control);
bool OnBurstCommand(Application& app, std::string_view control);
bool OnPostStimulusCommand(Application& app, std::string_view control);

// `bintypebox`: the bin kernel of the chosen name ("Rect" .. "Alpha").
void BinTypeChosen(Application& app, std::string_view name);

// "&Line style" and the double click on a panel: points, line, steps.
void StepLineStyle(Application& app);

}  // namespace qv

#endif  // QUORVEX_APP_ANALYSIS_COMMANDS_H
