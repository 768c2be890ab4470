// app/commands.cpp - running a command by its control name.
#include "app/commands.h"

#include "app/analysis_commands.h"
#include "app/application.h"
#include "app/availability.h"
#include "app/command_support.h"
#include "app/command_table.h"
#include "app/edit_commands.h"
#include "model/code_tables.h"

namespace qv {
namespace {

void ShowGraph(Application& app, const CommandEffect& e) {
  Workspace& ws = app.ws();
  Panel& pn = ws.panel(ws.selected_panel);
  if (e.graph_type == kModeDensity)
    pn.graph_type = ws.post_stimulus_mode ? gt::kPostStimulusDensity : gt::kSdf;
  else if (e.graph_type != kKeep)
    pn.graph_type = e.graph_type;
  if (e.plot_type != kKeep) pn.plot_type = e.plot_type;
  if (e.kernel != kKeep) pn.kernel = e.kernel;
  if (e.then != nullptr) e.then(app);
}

void ToggleOption(Application& app, const CommandEffect& e) {
  bool& option = app.ws().options.*e.option;
  option = !option;
  if (e.marks) ShowSettingMarks(app);
  if (e.then != nullptr) e.then(app);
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

bool RunCommandEffect(Application& app, const CommandEffect& effect) {
  switch (effect.kind) {
    case EffectKind::kNone:
      return false;
    case EffectKind::kRun:
      effect.run(app);
      return true;
    case EffectKind::kRunWith:
      effect.run_with(app, effect.value);
      return true;
    case EffectKind::kShowGraph:
      ShowGraph(app, effect);
      return true;
    case EffectKind::kPlotType:
      ChoosePlotType(app, effect.plot_type);
      return true;
    case EffectKind::kToggle:
      ToggleOption(app, effect);
      return true;
  }
  return false;
}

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
  const std::string_view step = row->edit_step;
  if (!step.empty()) BeginEdit(app, step);
  const bool ran = app.RunCommand([&] { handled = RunCommandEffect(app, row->effect); });
  if (!step.empty()) SettleEdit(app);
  if (!ran) return CommandOutcome::kFailed;
  return handled ? CommandOutcome::kDone : CommandOutcome::kNotBuilt;
}

bool OnFileCommand(Application& app, std::string_view control) {
  const CommandRow* row = FindCommand(control);
  if (row == nullptr || row->group != CommandGroup::kFile) return false;
  return RunCommandEffect(app, row->effect);
}

}  // namespace qv
