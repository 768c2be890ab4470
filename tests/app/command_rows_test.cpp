// tests/app/command_rows_test.cpp - every usable row of the command table reaches its effect.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "app/app_fixture.h"
#include "app/command_table.h"
#include "app/commands.h"
#include "app/compute_panel.h"
#include "app/file_commands.h"
#include "app/panel_mouse_events.h"
#include "app/panel_select.h"
#include "app/recent_files.h"
#include "app/recompute.h"
#include "model/code_tables.h"
#include "support/sample_data.h"
#include "support/temp_folder.h"

namespace qv {

// Beside CommandRow, where GoogleTest looks for it.
void PrintTo(const CommandRow& row, std::ostream* os) { *os << row.name; }

namespace {

using test_support::BurstTrain;
using test_support::RegularTrain;
using test_support::TrialTrain;

// The bin kernel box is no click: it chooses through BinTypeChosen.
bool IsClick(const CommandRow& row) { return row.name != "bintypebox"; }

// The Plot menu's Y1/Y0 and phase plot are in the table, but no panel offers
// them: the menu rules keep them disabled. Their effect is run directly.
bool NeverOffered(const CommandRow& row) {
  return row.name == "m_y1y0" || row.name == "m_phaseplot";
}

std::vector<CommandRow> UsableRows() {
  std::vector<CommandRow> rows;
  for (const CommandRow& row : CommandTable())
    if (row.usable && IsClick(row)) rows.push_back(row);
  return rows;
}

std::vector<CommandRow> UnusableRows() {
  std::vector<CommandRow> rows;
  for (const CommandRow& row : CommandTable())
    if (!row.usable) rows.push_back(row);
  return rows;
}

std::string RowName(const ::testing::TestParamInfo<CommandRow>& info) {
  return std::string(info.param.name);
}

// The states a user meets, each built from scratch on data written to a
// folder of the test's own (the commands that save write beside the data
// file): two cells of bursts and a regular one; a zoom window; markers and
// grayed sections on an SDF; the burst measures of two channels; the
// bursting example with its DDF voltage trace; trials with and without a
// stimulus waveform; an edit done and one undone.
class CommandRowTest : public test_support::AppTest {
 protected:
  static constexpr int kStateCount = 17;

  // Builds state n; returns its name for the messages.
  std::string Enter(int n) {
    view.open_answers.clear();
    switch (n) {
      case 0:
        Cells();
        return "two cells, panel 1";
      case 1:
        Cells();
        Zoom(1);
        return "a zoom window over panel 1, panel 5 selected";
      case 2: {
        Cells();
        Show(1, gt::kSdf, pt::kYn);
        Channel& c = ws().channel(panel(1).c0);
        c.marker_count = 1;
        c.marker(1).time = 10.0;
        c.grayed_count = 1;
        c.section(1) = {5.0, 8.0};
        RecomputeAll(app);
        PanelSelect(app, 1);
        return "an SDF with a marker and a grayed section";
      }
      case 3:
        Cells();
        panel(1).c1 = 2;
        Show(1, gt::kBurstOnsetDelay, pt::kYn);
        return "the burst onset delay of two cells";
      case 4:
        Cells();
        panel(1).c1 = 2;
        Show(1, gt::kPhaseFromDensity, pt::kYn);
        return "the burst phase from the density";
      case 5:
        Cells();
        Show(1, gt::kBurstCyclePeriod, pt::kYn);
        Zoom(1);
        return "a zoom window over burst cycle periods";
      case 6:
        Cells();
        Show(1, gt::kBurstPhaseResponse, pt::kYn);
        return "the phase response of a burster";
      case 7:
        Bursting();
        PanelSelect(app, 1);
        return "the bursting example with its DDF";
      case 8:
        Bursting();
        Show(3, gt::kSdf, pt::kYn);
        panel(7).graph_type = gt::kVoltageTrace;
        panel(7).plot_type = pt::kYn;
        ComputePanel(app, 7);
        // The trigger levels a user reads off with the cursors.
        ws().voltage_min = -58.0;
        ws().voltage_max = -50.0;
        PanelSelect(app, 3);
        return "an SDF over the DDF's voltage trace";
      case 9:
        Bursting();
        ws().options.show_cursors = true;
        Show(7, gt::kVoltageTrace, pt::kYn);
        return "the voltage trace with the cursors shown";
      case 10:
        Trials();
        PanelSelect(app, 1);
        return "trials, panel 1";
      case 11:
        Trials();
        Waveform();
        PanelSelect(app, 1);
        return "trials and their stimulus waveform";
      case 12:
        Trials();
        Waveform();
        Show(2, gt::kPostStimulusScatter, pt::kSpikeScatter);
        return "the spike scatter over the stimulus waveform, panel 2";
      case 13:
        Trials();
        Show(1, gt::kPostStimulusDensity, pt::kYn);
        return "a PSTH";
      case 14:
        // The scatter of two channels is the latency of C1's spikes.
        Trials();
        panel(1).c1 = 2;
        Show(1, gt::kPostStimulusScatter, pt::kSpikeScatter);
        EXPECT_EQ(panel(1).graph_type, gt::kPeristimulusLatency);
        return "the latency vs. spike jitter";
      case 15:
        Cells();
        EXPECT_EQ(ExecuteCommand(app, "m_addcspike"), CommandOutcome::kDone);
        return "an edit done";
      case 16:
        Cells();
        EXPECT_EQ(ExecuteCommand(app, "m_addcspike"), CommandOutcome::kDone);
        EXPECT_EQ(ExecuteCommand(app, "m_undo"), CommandOutcome::kDone);
        return "an edit undone";
    }
    return "";
  }

  // What the selected panel showed and the options were before a command.
  struct Before {
    int graph_type = 0, plot_type = 0, kernel = 0;
    Options options;
  };
  Before Note() {
    const Panel& pn = panel(ws().selected_panel);
    return {pn.graph_type, pn.plot_type, pn.kernel, ws().options};
  }
  // The outcome in the first state that offers the control.
  struct Run {
    CommandOutcome outcome = CommandOutcome::kUnavailable;
    std::string state;
    int entered = 0;  // the state's number
    Before before;
  };
  Run RunWhereAvailable(std::string_view control) {
    Run run;
    for (int n = 0; n < kStateCount; ++n) {
      run.state = Enter(n);
      run.entered = n;
      if (!CommandAvailable(app, control)) continue;
      run.before = Note();
      run.outcome = ExecuteCommand(app, control);
      return run;
    }
    return run;
  }

 private:
  void Files(std::vector<test_support::SampleChannel> channels) {
    // The panels take the channels of the data as a reader leaves them.
    std::vector<std::vector<double>> trains;
    for (const test_support::SampleChannel& c : channels) trains.push_back(c.spikes);
    Load(trains);
    for (int n = 1; n <= 9; ++n) AddRecentFile(ws(), folder_.File("recent" + std::to_string(n)));
    const std::string path = test_support::WriteSampleFile(folder_.File("cells.qvf"), channels);
    ASSERT_TRUE(OpenFile(app, path));
  }
  void Cells() {
    Files({{"A", BurstTrain(60), {}},
           {"B", BurstTrain(60, 3, 1.0, 0.8), {}},
           {"C", RegularTrain(600, 0.1), {}}});
    PanelSelect(app, 1);
  }
  void Trials() { Files({{"A", TrialTrain(10), {}}, {"B", TrialTrain(10), {}}}); }
  void Waveform() {
    view.open_answers = {std::string(QV_SOURCE_DIR) + "/examples/stim_trials.INW"};
    ASSERT_EQ(ExecuteCommand(app, "m_inw"), CommandOutcome::kDone);
    ASSERT_TRUE(ws().inw_loaded);
  }
  // A copy of the example and its voltage trace, so that what the commands
  // save lands in the test's folder.
  void Bursting() {
    for (const char* name : {"bursting.qvf", "bursting.DDF"})
      if (!std::filesystem::exists(folder_.File(name)))
        std::filesystem::copy_file(std::string(QV_SOURCE_DIR) + "/examples/" + name,
                                   folder_.File(name));
    ASSERT_TRUE(OpenFile(app, folder_.File("bursting.qvf")));
    ASSERT_TRUE(ws().ddf_open);
  }
  void Show(int p, int graph_type, int plot_type) {
    panel(p).graph_type = graph_type;
    panel(p).plot_type = plot_type;
    PanelSelect(app, p);
    RefreshChain(app, p, true);
  }
  void Zoom(int k) {
    DragOnPanel(app, k, 100, 10, 300, 60);
    PanelSelect(app, k + 4);
  }

  test_support::TempFolder folder_;
};

// What the selected panel holds when the effect's refresh begins.
struct Probe {
  int graph_type = 0, plot_type = 0, kernel = 0;
};
Probe probed;
void ProbeSelected(Application& app) {
  const Panel& pn = app.ws().panel(app.ws().selected_panel);
  probed = {pn.graph_type, pn.plot_type, pn.kernel};
}

class UsableRowTest : public CommandRowTest, public ::testing::WithParamInterface<CommandRow> {};

// A row that no state offers, or whose effect is missing, or whose effect
// does not show in the panel or the options it names, fails.
TEST_P(UsableRowTest, ReachesAHandlerThatKnowsIt) {
  const CommandRow& row = GetParam();
  const CommandEffect& e = row.effect;
  ASSERT_NE(e.kind, EffectKind::kNone) << "a usable row without an effect";
  Run run;
  if (NeverOffered(row)) {
    run.state = Enter(0);
    run.before = Note();
    EXPECT_FALSE(CommandAvailable(app, row.name));
    ASSERT_TRUE(RunCommandEffect(app, e));
    run.outcome = CommandOutcome::kDone;
  } else {
    run = RunWhereAvailable(row.name);
  }
  ASSERT_NE(run.outcome, CommandOutcome::kUnavailable) << "no state offers it";
  ASSERT_EQ(run.outcome, CommandOutcome::kDone) << "in the state: " << run.state;
  const Panel& pn = panel(ws().selected_panel);
  switch (e.kind) {
    case EffectKind::kShowGraph: {
      // The computation may settle a plot type of its own (the CV's Y/X);
      // what the row sets is seen as its refresh begins, in the same state.
      int graph = e.graph_type == kKeep ? run.before.graph_type : e.graph_type;
      if (e.graph_type == kModeDensity)
        graph = ws().post_stimulus_mode ? gt::kPostStimulusDensity : gt::kSdf;
      EXPECT_EQ(pn.graph_type, graph) << run.state;
      ASSERT_NE(e.then, nullptr);
      Enter(run.entered);
      const Before again = Note();
      CommandEffect probe = e;
      probe.then = ProbeSelected;
      probed = {};
      ASSERT_TRUE(RunCommandEffect(app, probe));
      EXPECT_EQ(probed.graph_type, graph) << run.state;
      EXPECT_EQ(probed.plot_type, e.plot_type == kKeep ? again.plot_type : e.plot_type)
          << run.state;
      EXPECT_EQ(probed.kernel, e.kernel == kKeep ? again.kernel : e.kernel) << run.state;
      break;
    }
    case EffectKind::kPlotType: {
      const bool scatter = run.before.graph_type == gt::kPostStimulusScatter &&
                           (e.plot_type == pt::kYn || e.plot_type == pt::kYt);
      EXPECT_EQ(pn.plot_type, scatter ? pt::kSpikeScatter : e.plot_type) << run.state;
      break;
    }
    case EffectKind::kToggle:
      ASSERT_NE(e.option, nullptr);
      EXPECT_NE(ws().options.*e.option, run.before.options.*e.option) << run.state;
      break;
    case EffectKind::kRun:
      EXPECT_NE(e.run, nullptr);
      break;
    case EffectKind::kRunWith:
      EXPECT_NE(e.run_with, nullptr);
      break;
    case EffectKind::kNone:
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, UsableRowTest, ::testing::ValuesIn(UsableRows()), RowName);

class UnusableRowTest : public CommandRowTest, public ::testing::WithParamInterface<CommandRow> {};

// The window shows these disabled; nothing runs them, whatever the state:
// here with the data of cells, a zoom window, a DDF and trials.
TEST_P(UnusableRowTest, HasNoEffectAndIsRefusedEverywhere) {
  EXPECT_EQ(GetParam().effect.kind, EffectKind::kNone);
  for (int n : {0, 1, 8, 11}) {
    const std::string state = Enter(n);
    EXPECT_EQ(ExecuteCommand(app, GetParam().name), CommandOutcome::kUnavailable) << state;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, UnusableRowTest, ::testing::ValuesIn(UnusableRows()), RowName);

// A toolbar button or pop-up item that does what a menu item does names the
// same effect as the item.
TEST(CommandRows, ButtonsDoWhatTheirMenuItemsDo) {
  const std::pair<std::string_view, std::string_view> pairs[] = {
      {"m_open", "openbut"},
      {"m_opennext", "opennextbut"},
      {"m_saveascii", "saveresbut"},
      {"m_saveascii", "pm_saveasc"},
      {"m_undo", "undobut"},
      {"m_redo", "redobut"},
      {"m_isi", "isibut"},
      {"m_isicum", "isicumbut"},
      {"m_isidev", "isidevbut"},
      {"m_isiinst", "isiinstbut"},
      {"m_sdfgauss", "sdfgaussbut"},
      {"m_sdfhann", "sdfhannbut"},
      {"m_sdffrench", "sdffrenchbut"},
      {"m_sdfderive", "sdfderivebut"},
      {"m_burstaverage", "burstavbut"},
      {"m_fouramp", "sdffourierbut"},
      {"m_sdfcorr", "sdfaucbut"},
      {"m_sdfspectro", "fourspectrobut"},
      {"m_bcp", "bcpbut"},
      {"m_burstlength", "burstlengthbut"},
      {"m_plotcartesian", "pt_ynbut"},
      {"m_plotyt", "pt_ytbut"},
      {"m_retmap", "pt_retmapbut"},
      {"m_3dretmap", "pt_3dretmapbut"},
      {"m_histo", "pt_histobut"},
      {"m_cmap", "pt_cmapbut"},
      {"m_recmap", "pt_recmapbut"},
      {"m_symmap", "pt_symmapbut"},
      {"m_rearrpan", "panelrearrbut"},
      {"m_animgo", "animatebut"},
      {"m_setparam", "pm_changepar"},
      {"m_setparam", "ppm_setparam"},
      {"m_renamech", "pm_renamech"},
      {"m_graphcol", "pm_graphcol"},
  };
  for (const auto& [item, button] : pairs) {
    const CommandRow* a = FindCommand(item);
    const CommandRow* b = FindCommand(button);
    ASSERT_NE(a, nullptr) << item;
    ASSERT_NE(b, nullptr) << button;
    const CommandEffect& x = a->effect;
    const CommandEffect& y = b->effect;
    EXPECT_EQ(x.kind, y.kind) << item << " " << button;
    EXPECT_EQ(x.run, y.run) << item << " " << button;
    EXPECT_EQ(x.run_with, y.run_with) << item << " " << button;
    EXPECT_EQ(x.value, y.value) << item << " " << button;
    EXPECT_EQ(x.graph_type, y.graph_type) << item << " " << button;
    EXPECT_EQ(x.plot_type, y.plot_type) << item << " " << button;
    EXPECT_EQ(x.kernel, y.kernel) << item << " " << button;
    EXPECT_EQ(x.then, y.then) << item << " " << button;
  }
}

// The ISI histogram buttons are the sequences' rows in the histogram.
TEST(CommandRows, HistogramButtonsShowTheirSequenceAsAHistogram) {
  for (const auto& [item, button] :
       {std::pair{"m_isi", "isihistobut"}, std::pair{"m_isicum", "isicumhistobut"}}) {
    const CommandEffect& x = FindCommand(item)->effect;
    const CommandEffect& y = FindCommand(button)->effect;
    EXPECT_EQ(y.kind, EffectKind::kShowGraph) << button;
    EXPECT_EQ(y.graph_type, x.graph_type) << button;
    EXPECT_EQ(y.plot_type, pt::kHistogram) << button;
  }
}

}  // namespace
}  // namespace qv
