// app/keys.cpp - the keys the main window handles itself, and parameter stepping.
#include "app/keys.h"

#include <cctype>
#include <optional>
#include <string>

#include "app/application.h"
#include "app/axis_title.h"
#include "app/channel_buttons.h"
#include "app/command_support.h"
#include "app/compute_panel.h"
#include "app/edit_commands.h"
#include "app/panel_select.h"
#include "app/parameter_change.h"
#include "app/range_readouts.h"
#include "app/recompute.h"
#include "io/statistics_file.h"
#include "model/code_tables.h"
#include "model/ddf_state.h"
#include "model/one_of.h"
#include "model/parameter_rules.h"
#include "model/parameter_table.h"
#include "render/scale.h"

namespace qv {
namespace {

// Turns typed characters and Ctrl with a keypad digit into changes of the workspace, and steps the
// selected parameter. OnKeyTyped compares the character with the keys it knows and calls a helper,
// which writes its setting first and then recomputes or redraws what shows it. Stepping has two
// halves: Step changes the value and the displayed list, and ApplyParameterChange, called
// afterwards and only when the value changed, carries it to the panels.
constexpr std::size_t kCommentLength = 128;
// "k" cycles through the first five kernels; Alpha is chosen in the box.
constexpr int kCycledBinKernels = 5;

// Steps without applying: FormKeyPress applies once after all its actions.
bool Step(Application& app, bool increase) {
  Workspace& ws = app.ws();
  const int g = ws.panel(ws.selected_panel).graph_type;
  const ParameterChange change = StepParameter(ws, app.parameter_row(), increase);
  // The list is rewritten when the stepped cell needs it or when the step also moved a coupled
  // parameter, whose id is then not 0.
  if (change.refresh_cell || change.coupled_id != 0)
    app.view().ShowParameters(ParameterListRows(ws.params, g), app.parameter_row());
  if (change.lag_display) ShowAxisTitle(app);
  return change.changed;
}

void Rotate3D(Application& app, int step) {
  Panel& pn = app.ws().panel(app.ws().selected_panel);
  if (pn.plot_type != pt::kReturnMap3D) return;
  // Adding 12 keeps the remainder from going negative: 0 with step -1 gives 11, and 11 with step 1
  // gives 0.
  pn.rotation_step = (pn.rotation_step + step + 12) % 12;
  RefreshPanel(app, app.ws().selected_panel);
}

// The red cursor of a zoomed ISI histogram sets its channel's burst
// threshold to the interval at that bin.
void BurstThresholdFromCursor(Application& app) {
  Workspace& ws = app.ws();
  const int p = ws.selected_panel;
  const Panel& pn = ws.panel(p);
  if (!ws.options.show_cursors || p < 5 || pn.graph_type != gt::kIsi ||
      pn.plot_type != pt::kHistogram)
    return;
  const int i = BinAtColumn(ws, p, pn.cursors.red_column);
  const Parameters& q = ws.params;
  const int c = pn.c0;
  // The threshold lies i bin widths above the histogram minimum: a minimum of 0, a width of 0.5
  // and bin 10 give 5.
  ws.channel(c).burst_threshold =
      q.isi_histogram_min + i * (pn.standard_bin ? q.isi_histogram_bin : q.isi_histogram_step);
  // The burst graphs of the channel, the phase response aside.
  RecomputeWhere(app, [c](const Panel& x) {
    // The range test depends on the burst graph codes staying together between these two
    // constants.
    return IsWithin(x.graph_type, gt::kBurstCyclePeriod, gt::kBurstBarPlot) && x.c0 == c;
  });
}

void NextDdfBlockLength(Application& app) {
  DdfState& ddf = app.ws().ddf;
  const int positions = static_cast<int>(kDdfBlockSizes.size());
  // Positions count from 1, so the remainder is taken before 1 is added: with four sizes, 3 goes
  // to 4 and 4 back to 1.
  ddf.block_position = ddf.block_position % positions + 1;
  ddf.block_size = kDdfBlockSizes[static_cast<std::size_t>(ddf.block_position - 1)];
  RecomputeWhere(app, [](const Panel& pn) { return pn.graph_type == gt::kVoltageTrace; });
}

void SaveStatistics(Application& app) {
  Workspace& ws = app.ws();
  if (ws.statistics[stat::kN] == 0.0) return;
  if (ws.options.save_comment) {
    const std::optional<std::string> comment = app.view().AskText(
        "Enter the comment", "Description of the statistics", ws.options.statistics_comment);
    // Without an answer the earlier comment stays, and the statistics line is still saved.
    if (comment) ws.options.statistics_comment = comment->substr(0, kCommentLength);
  }
  std::unique_ptr<StatisticsFile>& file = app.interaction().statistics_file;
  // The file object is made at the first save and kept in the interaction state, so later saves go
  // through the same one.
  if (!file) file = std::make_unique<StatisticsFile>(app.work_folder());
  if (file->SaveStatisticsLine(ws)) ShowFileWritten(app, file->path());
}

// The digit n acts when channel n is loaded; 1 only with a second channel,
// as every panel shows channel 1 then already.
void ChannelDigit(Application& app, int n) {
  const int loaded = app.ws().channel_count;
  if (n > loaded || (n == 1 && loaded <= 1)) return;
  DoubleClickChannelButton(app, n);
}

}  // namespace

int NextBinKernel(int kernel) {
  const int next = kernel + 1;
  // A kernel of 5 or more leads back to 1, so a panel whose kernel lies outside the cycle enters
  // it at the start.
  return next > kCycledBinKernels ? 1 : next;
}

bool StepSelectedParameter(Application& app, bool increase) {
  if (!Step(app, increase)) return false;
  ApplyParameterChange(app);
  return true;
}

void OnKeyTyped(Application& app, char key) {
  Workspace& ws = app.ws();
  bool stepped = false;
  if (key == '-') stepped = Step(app, false);
  if (key == '+') stepped = Step(app, true);
  if (key == 'p' || key == 'P') NextPanel(app);
  if (key == '.') Rotate3D(app, 1);
  if (key == ',') Rotate3D(app, -1);
  if (key == 'b' || key == 'B') {
    // The threshold change and its recomputation sit between BeginEdit and SettleEdit; the pair
    // also runs when the cursor conditions fail and nothing changes.
    BeginEdit(app, kBurstThresholdStep);
    BurstThresholdFromCursor(app);
    SettleEdit(app);
  }
  if (key >= '1' && key <= '8') ChannelDigit(app, key - '0');
  if (key == 'k' || key == 'K') {
    const int p = ws.selected_panel;
    ws.panel(p).bin_kernel = NextBinKernel(ws.panel(p).bin_kernel);
    // The new kernel must be stored before the panel is computed, and the panel computed before it
    // is redrawn.
    SelectAgain(app);
    ComputePanel(app, p);
    RefreshPanel(app, p);
  }
  if (key == '~' || key == '{') NextDdfBlockLength(app);
  if (key == kEnterKey) SaveStatistics(app);
  if (stepped) ApplyParameterChange(app);
}

void OnDigitKeyDown(Application& app, int keypad_digit, bool ctrl, bool other_modifiers) {
  if (!ctrl || other_modifiers || keypad_digit < 1 || keypad_digit > 8) return;
  SelectedPanelChannel(app, keypad_digit);
}

}  // namespace qv
