// model/parameter_rules.h - preselection, stepping, typed entry and dependencies of the parameters.
#ifndef QUORVEX_MODEL_PARAMETER_RULES_H
#define QUORVEX_MODEL_PARAMETER_RULES_H

#include <optional>
#include <string>
#include <string_view>

#include "model/parameters.h"
#include "model/workspace.h"

namespace qv {

// What a step or a typed value did, for the caller that refreshes the list
// and the panels.
struct ParameterChange {
  bool changed = false;       // panels may depend on it: run the dependency pass
  bool refresh_cell = false;  // the value cell of the parameter must be rewritten
  int coupled_id = 0;         // another parameter (same group's ID) changed with it; 0 for none
  bool lag_display = false;   // ITau or STau changed: the status bar's lag text follows
};

// The list row selected when a panel with graph type G and plot type P is
// selected; `previous_row` when no rule names one.
int PreselectedRow(int graph_type, int plot_type, bool inw_loaded, int stimulus_display,
                   int previous_row);

// x moved by half a power of ten chosen from its own decade (0.1 -> 0.15,
// 1.0 -> 0.95); nullopt when x has reached the bound in that direction. The
// result is not clamped to the bounds. A non-positive x is refused, as its
// decade does not exist.
std::optional<double> DecadeStep(double x, double min, double max, bool increase);

// The step of the histogram minima, which may be 0 or negative: 0.001 near 0,
// otherwise half a power of ten; a result within 0.00001 of 0 becomes 0.
std::optional<double> MinimumStep(double x, double min, double max, bool increase);

// 1, 3 or 6 times a power of ten, within the tolerance the widths are stepped
// with.
bool IsRoundValue(double v);

// The colour maps on show, which cap the histogram resolutions at 767 cells.
struct ColourMapFlags {
  bool below_30 = false;  // some panel shows a colour map of graph type < 30
  bool from_30 = false;   // some panel shows a colour map of graph type >= 30
};
ColourMapFlags ColourMapFlagsOf(const Workspace& ws);

// One increase or decrease of the parameter of list row `row` (1..15) under
// the selected panel's graph type; ws.parameter_id becomes its ID. Steps that
// would leave the allowed range or make a series longer than the series
// capacity are refused. Empty rows change nothing.
ParameterChange StepParameter(Workspace& ws, int row, bool increase);

// The burst positions BPos..BEnd span at most this many intervals when BEnd is
// stepped up (0, 1 -> 4).
inline constexpr int kMaxSteppedBurstSpan = 4;

// The entry dialog for parameter `id`: its description line and the current
// value as it is preset in the edit field. IDs without a parameter and the
// post-stimulus rows 47..51 are not editable (empty description and value).
struct ParameterPrompt {
  bool editable = false;
  std::string description;
  std::string value;
};
ParameterPrompt ParameterPromptFor(const Parameters& params, int id);

// The value text of the dialog: integers in decimal; reals with the
// parameter's decimals, then shortened (0.25 with 2 decimals -> ".25").
std::string ParameterDialogValueText(const Parameters& params, int id);

// A typed value for parameter `id`. Stored only when the text is a number of
// the parameter's kind within its limits; otherwise nothing changes. Blanks
// around the number and a leading "+" are allowed. Text that is not a number
// as a whole (letters, "7abc", a decimal comma, a fraction for an integer
// parameter) is refused rather than read as 0, so that a slip of the keyboard
// never sets a parameter to 0. EDim is read as a real, truncated and made odd;
// BPos and BEnd set each other; NmEv takes odd values 5..25 only.
ParameterChange AcceptParameterText(Parameters& params, int id, std::string_view text);

// How panel p follows a change of parameter `id`.
enum class PanelUpdate {
  kNone,       // independent of it, or hidden by the panel arrangement
  kRepaint,    // drawn anew from its series (the parameter is applied when drawing)
  kRecompute,  // its series are computed again, then drawn
};

// The dependency table alone: whether panel p's graph uses parameter `id`.
bool PanelDependsOnParameter(const Workspace& ws, int p, int id);

// The dependency table with the hidden panels 3, 4, 7, 8 of arrangements 3 and
// 4 skipped, the repaint-only CMLv rows, and the lags ITau, STau and YTau that
// a 2D return map or a Y1/Y0 plot applies when drawing. A panel that is not
// kNone also has its zoom window cleared by the caller.
PanelUpdate PanelUpdateForParameter(const Workspace& ws, int p, int id);

}  // namespace qv

#endif  // QUORVEX_MODEL_PARAMETER_RULES_H
