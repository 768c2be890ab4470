// app/command_table.h - every menu item, toolbar button and pop-up item as data.
#ifndef QUORVEX_APP_COMMAND_TABLE_H
#define QUORVEX_APP_COMMAND_TABLE_H

#include <cstdint>
#include <span>
#include <string_view>

namespace qv {

class Application;
struct Options;

// The menu a command belongs to: a button or pop-up item of an analysis
// group needs that group's menu enabled. The old handler names stay beside
// them.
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

// What a command does, as one small description in its row.
using CommandHandler = void (*)(Application& app);
using CommandValueHandler = void (*)(Application& app, int value);

enum class EffectKind : std::uint8_t {
  kNone,       // nothing in this version: the row stays disabled
  kRun,        // the handler `run`
  kRunWith,    // the handler `run_with` with the row's `value`
  kShowGraph,  // the selected panel shows graph type, plot type (and kernel), then `then`
  kPlotType,   // the selected panel takes the plot type by the Plot menu's rules
  kToggle,     // the option flips (its check mark shown when `marks`), then `then`
};

// A field of the selected panel that the command leaves as it is.
inline constexpr int kKeep = -1;
// The density of the mode: the PSTH in post-stimulus mode, else the SDF.
inline constexpr int kModeDensity = -2;

struct CommandEffect {
  EffectKind kind = EffectKind::kNone;
  CommandHandler run = nullptr;
  CommandValueHandler run_with = nullptr;
  int value = 0;
  int graph_type = kKeep;
  int plot_type = kKeep;
  int kernel = kKeep;
  bool Options::*option = nullptr;
  bool marks = true;
  // What refreshes after the panel or option changed; nullptr for nothing.
  CommandHandler then = nullptr;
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
  CommandEffect effect = {};
  // The step of the edit history that a command changing the data records
  // ("Remove oversampled spikes"); empty for one that leaves the data alone.
  std::string_view edit_step = {};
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
