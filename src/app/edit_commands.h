// app/edit_commands.h - the Edit menu: undo and redo of the data edits, and the unsaved-changes
// mark.
#ifndef QUORVEX_APP_EDIT_COMMANDS_H
#define QUORVEX_APP_EDIT_COMMANDS_H

#include <string>
#include <string_view>

namespace qv {

class Application;

// The name of the step of the burst-threshold key.
inline constexpr std::string_view kBurstThresholdStep = "Set burst threshold";

// Opens the edit of a command or key that may change the data; the history
// records what it changed once the edit is settled.
void BeginEdit(Application& app, std::string_view name);
// Closes the open edit, unless a marker or section it inserted is still
// being placed with the mouse, and shows the Undo and Redo items and the
// window caption as they now are.
void SettleEdit(Application& app);

// "Undo ..." and "Redo ...": the data go back to before, or again to after,
// the step, and every panel is recomputed.
void UndoCommand(Application& app);
void RedoCommand(Application& app);
// Whether Undo or Redo has a step to take.
bool EditCommandAvailable(const Application& app, std::string_view control);

// The captions and states of the Undo and Redo controls, and the window
// caption, which begins with "*" while the data differ from their file.
void ShowEditState(Application& app);

// Another file replaced the data: the history starts afresh.
void ForgetEdits(Application& app);

}  // namespace qv

#endif  // QUORVEX_APP_EDIT_COMMANDS_H
