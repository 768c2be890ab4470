// app/commands.cpp - running a command by its control name.
#include "app/commands.h"

#include "app/analysis_commands.h"
#include "app/application.h"
#include "app/availability.h"
#include "app/command_table.h"
#include "app/edit_commands.h"
#include "app/file_commands.h"
#include "app/options_commands.h"

namespace qv {
namespace {

bool RunGroup(Application& app, CommandGroup group, std::string_view control) {
  switch (group) {
    case CommandGroup::kFile:
      return OnFileCommand(app, control);
    case CommandGroup::kInterspike:
      return OnInterspikeCommand(app, control);
    case CommandGroup::kPlot:
      return OnPlotCommand(app, control);
    case CommandGroup::kSdf:
      return OnSpikeDensityCommand(app, control);
    case CommandGroup::kFourier:
      return OnFourierCommand(app, control);
    case CommandGroup::kBurst:
      return OnBurstCommand(app, control);
    case CommandGroup::kPostStimulus:
      return OnPostStimulusCommand(app, control);
    case CommandGroup::kOptions:
      return OnOptionsCommand(app, control);
    case CommandGroup::kHelp:
      return OnHelpCommand(app, control);
    case CommandGroup::kEdit:
      return OnEditCommand(app, control);
  }
  return false;
}

// The menus a command needs enabled: its own menu and, for the buttons
// and pop-up items of an analysis group, that group's menu.
std::string_view GroupMenu(CommandGroup group) {
  switch (group) {
    case CommandGroup::kInterspike:
      return kInterspikeMenu;
    case CommandGroup::kPlot:
      return kPlotMenu;
    case CommandGroup::kSdf:
      return kDensityMenu;
    case CommandGroup::kFourier:
      return kFourierMenu;
    case CommandGroup::kBurst:
      return kBurstMenu;
    case CommandGroup::kPostStimulus:
      return kPostStimulusMenu;
    default:
      return {};
  }
}

}  // namespace

bool CommandAvailable(const Application& app, std::string_view control) {
  const CommandRow* row = FindCommand(control);
  if (row == nullptr || !row->usable) return false;
  if (row->group == CommandGroup::kEdit) return EditCommandAvailable(app, control);
  const Workspace& ws = app.ws();
  ControlStates states = AnalysisMenus(ws);
  states.Merge(UpdateMenus(ws));
  if (states.Enabled(control) == false) return false;
  // The items of the analysis menus, and the buttons that do the same, need
  // their menu; the menus follow the loaded data.
  const std::string_view menu =
      row->menu.empty() ? GroupMenu(row->group) : row->menu.substr(0, row->menu.find('/'));
  if (!menu.empty() && states.Enabled(menu) == false) return false;
  // The recent-file items are there for the listed files only.
  if (control.starts_with("m_filelist")) return control.back() - '0' <= ws.recent_file_count;
  return true;
}

CommandOutcome ExecuteCommand(Application& app, std::string_view control) {
  const CommandRow* row = FindCommand(control);
  if (row == nullptr) return CommandOutcome::kUnknown;
  if (!CommandAvailable(app, control)) return CommandOutcome::kUnavailable;
  bool handled = false;
  // A command that may change the data is one step of the edit history,
  // whether it runs to its end or stops half-way.
  const std::string_view step = EditStepName(control);
  if (!step.empty()) BeginEdit(app, step);
  const bool ran = app.RunCommand([&] { handled = RunGroup(app, row->group, control); });
  if (!step.empty()) SettleEdit(app);
  if (!ran) return CommandOutcome::kFailed;
  return handled ? CommandOutcome::kDone : CommandOutcome::kNotBuilt;
}

}  // namespace qv
