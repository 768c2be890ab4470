// app/commands.h - running a command by its control name.
#ifndef QUORVEX_APP_COMMANDS_H
#define QUORVEX_APP_COMMANDS_H

#include <string_view>

namespace qv {

class Application;
struct CommandEffect;

enum class CommandOutcome {
  kDone,         // the command ran to its end
  kFailed,       // a computation or file failed; the view showed why
  kUnavailable,  // the control is disabled for the selected panel, or its menu is
  kUnknown,      // no control has that name
  kNotBuilt,     // a control of the window whose command this version lacks
};

// Whether the control can be used now: the states that the selected panel
// and the loaded data give the items, buttons and whole menus.
bool CommandAvailable(const Application& app, std::string_view control);

// Runs the command of a menu item, toolbar button or pop-up item, as a click
// on that control does: the effect its row describes, at the command
// boundary where a failure becomes one message.
CommandOutcome ExecuteCommand(Application& app, std::string_view control);

// The effect of a command row on the selected panel and the options, without
// the availability check or the command boundary; false for a row that has
// none (kNone).
bool RunCommandEffect(Application& app, const CommandEffect& effect);

// A File-menu command by its control name, as its row in the command table
// describes it, without the availability check; false for names of other
// menus and for the rows this version lacks.
bool OnFileCommand(Application& app, std::string_view control);

}  // namespace qv

#endif  // QUORVEX_APP_COMMANDS_H
