// ui/command_controls.h - the menus, toolbar buttons and pop-up menus of the command table, and
// the states the application gives them.
#ifndef QUORVEX_UI_COMMAND_CONTROLS_H
#define QUORVEX_UI_COMMAND_CONTROLS_H

#include <functional>
#include <string_view>

class QAction;
class QComboBox;
class QMainWindow;
class QMenu;
class QToolBar;
class QWidget;

namespace qv {

class ControlStates;
struct CommandRow;

// Every row of the command table becomes a control of the window: a menu
// item, a toolbar button or a pop-up item, named after the row. The actions
// and menus belong to the window, so that the states the application asks
// for find them by object name, as they find the window's other controls.
class CommandControls {
 public:
  // Called with the row's name when its control is chosen.
  using CommandHandler = std::function<void(std::string_view name)>;

  // Builds the menu bar of `window`, the command buttons of `toolbar` in
  // front of what it holds already (with `bin_kernel_box` where the table
  // puts it) and the two pop-up menus. Rows not usable stay disabled.
  CommandControls(QMainWindow& window, QToolBar& toolbar, QComboBox& bin_kernel_box,
                  CommandHandler on_command);
  CommandControls(const CommandControls&) = delete;
  CommandControls& operator=(const CommandControls&) = delete;

  // The pop-up menu of the panels and that of the parameter list.
  QMenu* panel_popup() const { return panel_popup_; }
  QMenu* list_popup() const { return list_popup_; }

  // The states, by object name, applied to the window's actions, menus,
  // buttons and boxes; then the analysis buttons of the toolbar wait for
  // data as their menus do.
  void Apply(const ControlStates& states, bool data_loaded);

 private:
  QAction* AddCommand(QWidget* where, const CommandRow& row);
  void ApplyRuleStates(const ControlStates& states);
  // An analysis button is enabled with data, unless the selected panel's
  // rules last disabled it.
  void SyncToolbarWithData(bool data_loaded);

  QMainWindow& window_;
  CommandHandler on_command_;
  QMenu* panel_popup_ = nullptr;  // plotpopup
  QMenu* list_popup_ = nullptr;   // parampopup
};

}  // namespace qv

#endif  // QUORVEX_UI_COMMAND_CONTROLS_H
