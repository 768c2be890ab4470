// app/command_table.h - every menu item, toolbar button and pop-up item as data.
#ifndef QUORVEX_APP_COMMAND_TABLE_H
#define QUORVEX_APP_COMMAND_TABLE_H

#include <span>
#include <string_view>

namespace qv {

// The handler that serves a command; one per menu and its buttons.
enum class CommandGroup {
  kFile,          // Filepr
  kInterspike,    // Interspikepr
  kPlot,          // Plotpr
  kSdf,           // SDFpr
  kFourier,       // Fourierpr
  kBurst,         // Burstpr
  kPostStimulus,  // Poststimulus
  kOptions,       // Optionspr
  kHelp,          // Helppr
  kEdit,          // Editpr: undo and redo
};

enum class CommandPlace {
  kMenu,         // an item of the menu bar's menus
  kToolbar,      // a speed button of the toolbar
  kPanelPopup,   // the pop-up menu of the panels (plotpopup)
  kListPopup,    // the pop-up menu of the parameter list
  kPanelColumn,  // the buttons beside the panels (rotation)
};

struct CommandRow {
  std::string_view name;      // the control's object name
  std::string_view caption;   // with its "&" mnemonic; a button's text, often empty
  std::string_view shortcut;  // "Ctrl+I", "F6", "O"; empty for none
  std::string_view hint;      // a button's tool tip
  CommandGroup group;
  CommandPlace place;
  // Where a menu item sits: the object name of its menu, then those of the
  // submenus, separated by "/" ("mm_interspike/mm_isistat").
  std::string_view menu = {};
  bool checkable = false;  // carries a check mark, or stays pressed
  bool usable = true;      // false: disabled in the window's design, never enabled
};

// A menu of the menu bar or one of their submenus.
struct MenuRow {
  std::string_view name;     // "mm_file", "mm_isistat"
  std::string_view caption;  // "&File", "ISI Statistics"
  std::string_view parent;   // the menu it hangs in; empty for the menu bar
};

// Rows in the order the window shows them; a submenu appears where its first
// item does. "bintypebox" is the combo box of the bin kernels (the names of
// BinKernelName in app/availability.h).
std::span<const CommandRow> CommandTable();
std::span<const MenuRow> MenuTable();

// The first row of the control; nullptr for names that are no command.
const CommandRow* FindCommand(std::string_view name);

}  // namespace qv

#endif  // QUORVEX_APP_COMMAND_TABLE_H
