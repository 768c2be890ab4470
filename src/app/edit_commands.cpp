// app/edit_commands.cpp - the Edit menu: undo and redo of the data edits, and the unsaved-changes
// mark.
#include "app/edit_commands.h"

#include "app/application.h"
#include "app/control_states.h"
#include "app/panel_select.h"
#include "app/program.h"
#include "app/recompute.h"
#include "model/limits.h"

namespace qv {
namespace {

bool IsUndo(std::string_view control) { return control == "m_undo" || control == "undobut"; }
bool IsRedo(std::string_view control) { return control == "m_redo" || control == "redobut"; }

// An insertion whose marker or section is still following the mouse ends
// where it is before the history moves.
void EndPlacing(Application& app) {
  MouseState& m = app.interaction().mouse;
  m.marker_placing = false;
  m.section_placing = false;
  m.placing_end = false;
  if (app.edit_history().pending()) app.edit_history().Commit(app.edit_target());
}

// The data are back to a recorded state: everything that depends on them is
// computed afresh, and the labels take the channel names.
void AfterHistoryMove(Application& app) {
  app.view().SetTimeScale(app.interaction().time_scale);
  RecomputeAll(app);
  for (int p = 1; p <= kPanelCount; ++p) RefreshPanel(app, p);
  UpdateMenuStates(app);
  ShowEditState(app);
}

}  // namespace

void BeginEdit(Application& app, std::string_view name) {
  app.edit_history().Begin(app.edit_target(), std::string(name));
}

void SettleEdit(Application& app) {
  EditHistory& h = app.edit_history();
  // While the inserted marker or section follows the mouse the edit stays
  // open; Undo takes it back from there as well.
  if (h.pending() && !app.interaction().mouse.placing()) h.Commit(app.edit_target());
  ShowEditState(app);
}

namespace {

void MoveHistory(Application& app, bool undo) {
  EndPlacing(app);
  const bool moved = undo ? app.edit_history().Undo(app.edit_target())
                          : app.edit_history().Redo(app.edit_target());
  if (moved)
    AfterHistoryMove(app);
  else
    ShowEditState(app);
}

}  // namespace

void UndoCommand(Application& app) { MoveHistory(app, true); }
void RedoCommand(Application& app) { MoveHistory(app, false); }

bool EditCommandAvailable(const Application& app, std::string_view control) {
  const EditHistory& h = app.edit_history();
  // An open edit is settled before the history moves (see EndPlacing).
  if (IsUndo(control)) return h.CanUndo() || (h.pending() && app.ws().data_loaded);
  if (IsRedo(control)) return h.CanRedo();
  return false;
}

void ShowEditState(Application& app) {
  const EditHistory& h = app.edit_history();
  ControlStates states;
  const bool can_undo = EditCommandAvailable(app, "m_undo");
  const std::string undo = h.pending()   ? "&Undo " + h.pending_name()
                           : h.CanUndo() ? "&Undo " + std::string(h.UndoName())
                                         : "&Undo";
  const std::string redo = h.CanRedo() ? "&Redo " + std::string(h.RedoName()) : "&Redo";
  states["m_undo"].text = undo;
  states["m_redo"].text = redo;
  // A button's text is its tool tip, without the mnemonic.
  states["undobut"].text = undo.substr(1);
  states["redobut"].text = redo.substr(1);
  for (const char* name : {"m_undo", "undobut"}) states[name].enabled = can_undo;
  for (const char* name : {"m_redo", "redobut"}) states[name].enabled = h.CanRedo();
  app.view().ApplyControlStates(states);
  const Workspace& ws = app.ws();
  if (!ws.data_loaded) return;
  app.view().SetCaption((h.Modified() ? "*" : "") + WindowCaption(ws.data_file_path));
}

void ForgetEdits(Application& app) {
  app.edit_history().Clear();
  ShowEditState(app);
}

}  // namespace qv
