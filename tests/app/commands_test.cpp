// tests/app/commands_test.cpp - commands, keys, channel buttons and file commands through the view.
#include "app/commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "app/app_fixture.h"
#include "app/channel_buttons.h"
#include "app/file_commands.h"
#include "app/keys.h"
#include "app/options_commands.h"
#include "app/panel_mouse_events.h"
#include "app/panel_select.h"
#include "app/time_scale.h"
#include "model/code_tables.h"
#include "support/case_printing.h"
#include "support/sample_data.h"
#include "support/temp_folder.h"

namespace qv {
namespace {

using test_support::AppTest;
using test_support::TempFolder;

// Drives the application as a user would, through command names, typed keys, button presses and
// mouse drags, and checks both the workspace and what a recording view was told to show. Tests of
// commands start from loaded cells, while tests of file commands start with nothing loaded and a
// temporary folder. Answers to dialogs must be queued in the view before the command that asks for
// them runs. Where a test marks a computed series, a mark that is still there afterwards shows
// that the series was not recomputed.
class Commands : public AppTest {
 protected:
  void SetUp() override { LoadTwoCells(); }
  // Replaces the spikes in the workspace directly and computes nothing, so a test selects a panel
  // or runs a command afterwards.
  void Train(int c, std::vector<double> t) {
    SpikeTrain& s = ws().channel(c).spikes;
    s.Clear();
    for (double v : t) s.Append(v);
  }
  // Copies the train into a vector so that it can be compared with a literal list.
  std::vector<double> Spikes(int c) {
    const auto v = ws().channel(c).spikes.view();
    return {v.begin(), v.end()};
  }
  CommandOutcome Run(const char* name) { return ExecuteCommand(app, name); }
};

struct NextCase {
  int arrangement;
  // The panels expected after successive presses of the key, beginning after panel 1.
  std::vector<int> visits;
};
void PrintTo(const NextCase& c, std::ostream* os) {
  test_support::PrintFields(os, "arrangement", c.arrangement, "visits", c.visits);
}

class NextPanelKey : public Commands, public ::testing::WithParamInterface<NextCase> {};

// The number of presses comes from the length of the expected list, so a longer list tests further
// round the cycle. The panel the view shows as selected must agree with the workspace at the end.
TEST_P(NextPanelKey, SkipsTheHiddenPanels) {
  ws().panel_arrangement = GetParam().arrangement;
  std::vector<int> visited;
  for (std::size_t i = 0; i < GetParam().visits.size(); ++i) {
    OnKeyTyped(app, 'p');
    visited.push_back(ws().selected_panel);
  }
  EXPECT_EQ(visited, GetParam().visits);
  EXPECT_EQ(view.selected_shown, visited.back());
}
// Eight presses go once round all panels in arrangement 1. In arrangement 3 they go twice round 2,
// 5, 6, 1, which shows that the wrap is stable.
INSTANTIATE_TEST_SUITE_P(Arrangements, NextPanelKey,
                         ::testing::Values(NextCase{1, {2, 3, 4, 5, 6, 7, 8, 1}},
                                           NextCase{3, {2, 5, 6, 1, 2, 5, 6, 1}}));

TEST_F(Commands, SelectingAPanelShowsItsMenusAndChannelButtons) {
  panel(4).graph_type = 47;
  PanelSelect(app, 4);
  EXPECT_EQ(view.controls.Enabled("m_histo"), false);
  EXPECT_EQ(view.controls.Enabled("cbut04"), false);  // three channels loaded
  EXPECT_EQ(view.controls.Pressed("cbut01"), true);
  EXPECT_EQ(view.controls.Text("bintypebox"), "Triang");
}

// On this graph and plot type C1 follows C0. The second button row has to be redrawn too, hence
// the check of cbut12.
TEST_F(Commands, C0ButtonOnAnSdfYnPanelAlsoSetsC1) {
  panel(3).graph_type = 30;
  panel(3).plot_type = 1;
  PanelSelect(app, 3);
  PressChannelButton(app, 0, 2);
  EXPECT_EQ(panel(3).c0, 2);
  EXPECT_EQ(panel(3).c1, 2);
  EXPECT_EQ(view.controls.Pressed("cbut12"), true);
}

// C0 becomes 2 while C1 stays 1, and two different channels turn graph type 1 into 7.
TEST_F(Commands, C0ButtonOnAnIsiPanelLeavesC1AndMakesItAnMsiPanel) {
  PanelSelect(app, 1);
  ASSERT_EQ(panel(1).graph_type, 1);
  PressChannelButton(app, 0, 2);
  EXPECT_EQ(panel(1).c0, 2);
  EXPECT_EQ(panel(1).c1, 1);
  EXPECT_EQ(panel(1).graph_type, 7);
}

TEST_F(Commands, TheChannelThePanelHasAlreadyOnlyStaysPressed) {
  PanelSelect(app, 1);
  // The surviving mark proves that pressing the current channel's button recomputes nothing.
  MarkSeries(1);
  PressChannelButton(app, 0, 1);
  EXPECT_TRUE(Marked(1));
  PressChannelButton(app, 0, 5);  // not loaded
  EXPECT_EQ(panel(1).c0, 1);
}

// The key acts on all eight panels whichever is selected. A digit beyond the loaded channels
// changes nothing.
TEST_F(Commands, DigitKeyShowsTheChannelInEveryPanel) {
  OnKeyTyped(app, '3');
  for (int p = 1; p <= 8; ++p) EXPECT_EQ(panel(p).c0, 3) << p;
  OnKeyTyped(app, '4');  // not loaded
  EXPECT_EQ(panel(1).c0, 3);
}

// Five presses from kernel 1 give 2, 3, 4, 5 and 1 again, so kernel 6 is not reached by this key.
TEST_F(Commands, KFiveTimesReturnsToRectWithoutAlpha) {
  PanelSelect(app, 1);
  panel(1).bin_kernel = 1;
  std::vector<int> kernels;
  for (int i = 0; i < 5; ++i) {
    OnKeyTyped(app, 'k');
    kernels.push_back(panel(1).bin_kernel);
  }
  EXPECT_EQ(kernels, (std::vector<int>{2, 3, 4, 5, 1}));
}

// The new value must reach three places: the parameter itself, which starts at 0.25, the series of
// the SDF panel, whose mark disappears, and the first row of the parameter list in the view.
TEST_F(Commands, PlusStepsTheSelectedParameterAndRecomputesWhatUsesIt) {
  PanelSelect(app, 3);  // SDF: row 1 is SDWd
  MarkSeries(3);
  OnKeyTyped(app, '+');
  EXPECT_GT(ws().params.density_window, 0.25);
  EXPECT_FALSE(Marked(3));
  EXPECT_NE(view.parameters[0].value, ".25");
}

// The lag of a return map is in its axis title; stepping it, with the keys
// or the wheel, or typing it, must not leave the old lag in the status bar.
TEST_F(Commands, LagStepsAndTypedLagsRewriteTheReturnMapTitle) {
  panel(1).graph_type = gt::kIsi;
  panel(1).plot_type = pt::kReturnMap2D;
  PanelSelect(app, 1);  // row 11: ITau
  // The lag starts at 1; the steps below take it to 2, 3 and back to 2, and the title must follow
  // each time.
  EXPECT_EQ(view.status[1], "ISI(i+1) [s] vs. ISI(i) [s]");
  OnKeyTyped(app, '+');
  EXPECT_EQ(ws().params.isi_lag, 2);
  EXPECT_EQ(view.status[1], "ISI(i+2) [s] vs. ISI(i) [s]");
  StepSelectedParameter(app, true);
  EXPECT_EQ(view.status[1], "ISI(i+3) [s] vs. ISI(i) [s]");
  OnKeyTyped(app, '-');
  EXPECT_EQ(view.status[1], "ISI(i+2) [s] vs. ISI(i) [s]");

  panel(2).graph_type = gt::kIsiInst;
  panel(2).plot_type = pt::kReturnMap2D;
  PanelSelect(app, 2);  // row 7: STau
  // Queued for the dialog that m_setparam opens. This panel's title uses density_lag, not the
  // isi_lag stepped above.
  view.text_answers = {std::string("4")};
  ASSERT_EQ(Run("m_setparam"), CommandOutcome::kDone);
  EXPECT_EQ(ws().params.density_lag, 4);
  EXPECT_EQ(view.status[1], "ISIINST(i+4) [1/s] vs. ISIINST(i) [1/s]");
}

// Resolution step 3 shows an eighth of the recording, 100 / 8 = 12.5 s. Position 50 then puts the
// window halfway along the 87.5 s that remain, so it starts at 43.75 and ends at 56.25.
TEST_F(Commands, TimeScaleOfAHundredSecondsByEighths) {
  Load({test_support::RegularTrain(100, 1.0)});
  ASSERT_DOUBLE_EQ(ws().recording_duration, 100.0);
  TimeScaleResolution(app, 3);
  EXPECT_DOUBLE_EQ(ws().window_width, 12.5);
  EXPECT_TRUE(view.time_scale.position_enabled);
  TimeScalePosition(app, 50);
  EXPECT_DOUBLE_EQ(ws().t0, 43.75);
  EXPECT_DOUBLE_EQ(ws().t1, 56.25);
}

TEST_F(Commands, RemoveAfterMarkerTakesTheSpikeBeforeItToo) {
  // The marker at 3.5 lies between spikes 3 and 4. Spikes 4 and 5 go, and so does 3, the last one
  // before the marker, which leaves 1 and 2.
  Train(1, {1, 2, 3, 4, 5});
  ws().channel(1).marker_count = 1;
  ws().channel(1).marker(1).time = 3.5;
  PanelSelect(app, 3);
  ASSERT_EQ(Run("m_cutaftermarker"), CommandOutcome::kDone);
  EXPECT_EQ(Spikes(1), (std::vector<double>{1, 2}));
  EXPECT_EQ(ws().channel(1).marker_count, 0);
  EXPECT_FALSE(view.time_scale.position_enabled);
}

// Spikes 1 and 2 are dropped and the marker's time is subtracted from the rest: 3 - 2.5 = 0.5, 4 -
// 2.5 = 1.5 and 5 - 2.5 = 2.5.
TEST_F(Commands, RemoveBeforeMarkerStartsTheTimeAxisAtIt) {
  Train(1, {1, 2, 3, 4, 5});
  ws().channel(1).marker_count = 1;
  ws().channel(1).marker(1).time = 2.5;
  PanelSelect(app, 3);
  ASSERT_EQ(Run("m_cutbeforemarker"), CommandOutcome::kDone);
  EXPECT_EQ(Spikes(1), (std::vector<double>{0.5, 1.5, 2.5}));
  // Used up: without a marker the command is not offered.
  EXPECT_EQ(Run("m_cutbeforemarker"), CommandOutcome::kUnavailable);
}

// The period of 3 stands out from a mean of 8 / 6, about 1.33. It begins at 3 and ends at 6; the
// section reaches well beyond both ends, and its start is not clipped at time 0.
TEST(SearchAnomalies, OneMissingBurstGivesOneSection) {
  auto ws = std::make_unique<Workspace>();
  const std::vector<double> periods = {1, 1, 1, 3, 1, 1};
  const std::vector<double> times = {0, 1, 2, 3, 6, 7};
  ASSERT_TRUE(SearchAnomalies(*ws, 1, periods, times));
  EXPECT_EQ(ws->channel(1).grayed_count, 1);
  EXPECT_DOUBLE_EQ(ws->channel(1).section(1).start, -5.0);
  EXPECT_DOUBLE_EQ(ws->channel(1).section(1).end, 12.0);
}

TEST(SearchAnomalies, CloseSectionsAreMergedAndRegularBurstsGiveNone) {
  auto ws = std::make_unique<Workspace>();
  // Two gaps 2 s apart with a mean period near 1.5: one section.
  const std::vector<double> periods = {1, 1, 1, 3, 1, 1, 3, 1, 1};
  const std::vector<double> times = {0, 1, 2, 3, 6, 7, 8, 11, 12};
  ASSERT_TRUE(SearchAnomalies(*ws, 1, periods, times));
  EXPECT_EQ(ws->channel(1).grayed_count, 1);
  // The second gap runs from 8 to 11, and the merged section ends 6 s after it, just as the single
  // section above ended 6 s after its gap.
  EXPECT_DOUBLE_EQ(ws->channel(1).section(1).end, 17.0);
  const std::vector<double> regular(10, 1.0), at = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  // Uses the same workspace on purpose: a search that finds nothing returns false and also clears
  // the section left by the search before.
  EXPECT_FALSE(SearchAnomalies(*ws, 1, regular, at));
  EXPECT_EQ(ws->channel(1).grayed_count, 0);
}

// Starts in arrangement 1 and reads the value the view received, so the cycle 2, 3, 4, 1 is
// checked as displayed.
TEST_F(Commands, RearrangeFourTimesReturnsToTheFirstArrangement) {
  std::vector<int> seen;
  for (int i = 0; i < 4; ++i) {
    Run("m_rearrpan");
    seen.push_back(view.panel_arrangement);
  }
  EXPECT_EQ(seen, (std::vector<int>{2, 3, 4, 1}));
}

// A return map draws the series already computed, so the mark survives. The histogram needs values
// of its own, and the mark is gone after it.
TEST_F(Commands, ReturnMapOfAnIsiYnPanelDoesNotRecompute) {
  PanelSelect(app, 1);
  MarkSeries(1);
  ASSERT_EQ(Run("m_retmap"), CommandOutcome::kDone);
  EXPECT_EQ(panel(1).plot_type, 2);
  EXPECT_TRUE(Marked(1));
  ASSERT_EQ(Run("m_histo"), CommandOutcome::kDone);
  EXPECT_FALSE(Marked(1));
}

// The second call finds a spike at 0 and must not add a duplicate. The new spike has to come
// first, since the train is in time order.
TEST_F(Commands, AddingASpikeAtZeroTwiceAddsOne) {
  PanelSelect(app, 1);
  const int before = ws().channel(1).spikes.count;
  Run("m_addspike0");
  Run("m_addspike0");
  EXPECT_EQ(ws().channel(1).spikes.count, before + 1);
  EXPECT_EQ(ws().channel(1).spikes.times[0], 0.0);
}

TEST_F(Commands, DensityCommandsSetTheKernelAndNeedTheirMenu) {
  PanelSelect(app, 3);
  Run("m_sdfrect");
  EXPECT_EQ(panel(3).graph_type, 30);
  EXPECT_EQ(panel(3).kernel, 3);
  PanelSelect(app, 1);  // ISI: "Reciprocal" changes only the plot type
  // Plot type 2 is set beforehand so that the change to 1 can be seen; the panel's kernel has to
  // stay 1.
  panel(1).plot_type = 2;
  Run("m_adaptrec");
  EXPECT_EQ(panel(1).kernel, 1);
  EXPECT_EQ(panel(1).plot_type, 1);
  // Set without refreshing the view, so the refusal must come from the state at the moment the
  // command is run.
  ws().post_stimulus_mode = true;
  EXPECT_EQ(Run("m_sdfgauss"), CommandOutcome::kUnavailable);  // its menu is off
}

TEST_F(Commands, SetParameterStoresATypedValueAndRenameCutsTheName) {
  PanelSelect(app, 3);
  // One answer for each of the two commands, taken in this order: the parameter value, then a name
  // of 40 characters that is cut to 32.
  view.text_answers = {std::string("0.5"), std::string(40, 'x')};
  ASSERT_EQ(Run("m_setparam"), CommandOutcome::kDone);
  EXPECT_TRUE(
      view.Called("AskText Enter the parameter | SDWd: Window width for spike density "
                  "function [s] | .25"));
  EXPECT_DOUBLE_EQ(ws().params.density_window, 0.5);
  Run("m_renamech");
  EXPECT_EQ(ws().channel(1).name, std::string(32, 'x'));
  EXPECT_EQ(view.labels[0].second.substr(0, 32), std::string(32, 'x'));
}

// Both dialogs are closed by OK. The animation options do not affect computed series, so the mark
// stays; the full options dialog recomputes and removes it.
TEST_F(Commands, OptionsDialogClosedByOkRecomputesOnlyForMoreOptions) {
  MarkSeries(1);
  view.options_answer = true;
  Run("m_animparams");
  EXPECT_TRUE(view.Called("ShowOptionsDialog animation"));
  EXPECT_TRUE(Marked(1));
  Run("m_allopt");
  EXPECT_FALSE(Marked(1));
}

// The two refusals differ: kUnknown means that the name is in no table row, kUnavailable that the
// control exists but cannot be used now.
TEST_F(Commands, HelpAndToggles) {
  Run("m_helpmenus");
  EXPECT_TRUE(view.Called("ShowHelpTopic menus"));
  Run("m_twopanelsgif");
  EXPECT_FALSE(ws().options.two_panels_gif);
  EXPECT_EQ(view.controls.Checked("m_twopanelsgif"), false);
  EXPECT_EQ(ExecuteCommand(app, "no_such_control"), CommandOutcome::kUnknown);
  EXPECT_EQ(Run("m_printgraph"), CommandOutcome::kUnavailable);
}

TEST_F(Commands, EnterWritesAStatisticsLineWithTheComment) {
  TempFolder folder;
  app.set_work_folder(folder.path().string());
  // A first statistic of 0 means that there is nothing to save, so Enter must not even create the
  // file.
  ws().statistics[0] = 0.0;
  OnKeyTyped(app, kEnterKey);
  EXPECT_FALSE(std::filesystem::exists(folder.File("QV4_Stat.txt")));
  Run("m_isi");  // the ISI panel computed and selected shows its statistics
  ASSERT_GT(ws().statistics[0], 0.0);
  ws().options.save_comment = true;
  // The comment is asked for because save_comment is on; without a queued answer the text would be
  // missing from the file.
  view.text_answers = {std::string("first cell")};
  OnKeyTyped(app, kEnterKey);
  std::ifstream in(folder.File("QV4_Stat.txt"));
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("first cell"), std::string::npos);
  EXPECT_NE(view.status[0].find("QV4_Stat.txt"), std::string::npos);
}

// A copied value is 12 characters wide, so two values joined by a tab make 12 + 1 + 12 = 25.
TEST_F(Commands, DoubleClickOnTheStatisticsCopiesTheValue) {
  Run("m_isi");
  OnStatisticsListDoubleClick(app, 3);
  EXPECT_EQ(view.clipboard.size(), 12u);
  Run("m_setrange");
  OnStatisticsListPress(app, 0, false);
  OnStatisticsListPress(app, 3, false);
  OnStatisticsListPress(app, 0, true);
  OnStatisticsListDoubleClick(app, 7);
  EXPECT_EQ(view.clipboard.size(), 25u);  // two values and a tab
}

TEST_F(Commands, ZoomWindowsOfLinkedPanelsFollowADrag) {
  ws().options.zoom_windows_linked = true;
  // Gives panel 2 the graph type of panel 1, so that its zoom window, panel 6, follows the one of
  // panel 1.
  panel(2).graph_type = 1;
  DragOnPanel(app, 1, 100, 10, 300, 60);
  EXPECT_TRUE(panel(5).zoom_active);
  EXPECT_TRUE(panel(6).zoom_active);
  EXPECT_EQ(panel(6).zoom.right, 300);
  // From 400 to 401 is a single pixel. Such a drag closes the zoom window, and the linked one
  // closes with it.
  DragOnPanel(app, 1, 400, 10, 401, 60);  // narrower than two pixels
  EXPECT_FALSE(panel(5).zoom_active);
  EXPECT_FALSE(panel(6).zoom_active);
}

// Unlike Commands, loads no data at the start; tests can therefore check that a failed open leaves
// data_loaded false. The temporary folder belongs to the single test.
class FileCommands : public AppTest {
 protected:
  TempFolder folder;
};

// The samples are renamed to an upper-case extension, so the search has to work with the extension
// as the opened file has it. The .DAT file must be passed over.
TEST_F(FileCommands, OpenNextStepsToTheNextFileOfTheSameExtension) {
  for (const char* n : {"rec1", "rec2"})
    std::filesystem::rename(
        test_support::WriteSampleFile(folder.File(std::string(n) + ".qvf"),
                                      {{"A", test_support::RegularTrain(50, 0.1), {}}}),
        folder.File(std::string(n) + ".QVF"));
  std::ofstream(folder.File("rec3.DAT")) << "not read";
  // The order in which a folder is listed is unspecified, so the test reads it first and expects
  // the command to follow it, not the names.
  std::vector<std::string> order;
  for (const auto& e : std::filesystem::directory_iterator(folder.path()))
    if (e.path().extension() == ".QVF") order.push_back(e.path().filename().string());
  ASSERT_EQ(order.size(), 2u);

  view.open_answers = {folder.File(order[0])};
  ASSERT_EQ(ExecuteCommand(app, "m_open"), CommandOutcome::kDone);
  ASSERT_TRUE(ws().data_loaded);
  EXPECT_TRUE(view.Called("AskOpenFile 1 "));
  ASSERT_TRUE(OpenNextFile(app));
  EXPECT_EQ(ws().data_file_path, folder.File(order[1]));
  EXPECT_EQ(ws().recent_files[0], folder.File(order[1]));
  // After the last match the command returns false, and the scan loses its position.
  EXPECT_FALSE(OpenNextFile(app));
  EXPECT_FALSE(app.interaction().scan.positioned());
}

TEST_F(FileCommands, TenOpenedFilesKeepTheNineLatestAndAMissingRecentFileLoadsNothing) {
  // None of these files exists, yet each attempt is listed, newest first. After ten, gone1 has
  // dropped out and gone10 is item 1.
  for (int i = 1; i <= 10; ++i) OpenFile(app, folder.File("gone" + std::to_string(i) + ".qvf"));
  EXPECT_EQ(ws().recent_file_count, 9);
  EXPECT_EQ(view.controls.Text("m_filelist1"), "&1 gone10.qvf");
  EXPECT_FALSE(OpenRecentFile(app, 1));
  // The failed reopening keeps the entry at the head of the list.
  EXPECT_EQ(ws().recent_files[0], folder.File("gone10.qvf"));
  EXPECT_FALSE(ws().data_loaded);
}

// Trial files of any format brought by "Open next file" bring the stimulus
// lying beside them; one without a stimulus leaves none loaded.
TEST_F(FileCommands, OpenNextInPostStimulusModeReadsTheWaveformOfEveryFile) {
  for (const char* n : {"trials1.qvf", "trials2.qvf", "trials3.qvf"})
    test_support::WriteSampleFile(folder.File(n), {{"A", test_support::TrialTrain(10), {}}});
  // As above, the listing order decides which file counts as next, so the waveform is put beside
  // whichever file comes second.
  std::vector<std::string> order;
  for (const auto& e : std::filesystem::directory_iterator(folder.path()))
    if (e.path().extension() == ".qvf") order.push_back(e.path().filename().string());
  ASSERT_EQ(order.size(), 3u);
  const std::string with_waveform = folder.File(order[1]);
  // Cuts the three letters of the old extension and appends INW, so the copy has the same base
  // name as its data file.
  std::filesystem::copy_file(std::string(QV_SOURCE_DIR) + "/examples/stim_trials.INW",
                             with_waveform.substr(0, with_waveform.size() - 3) + "INW");

  // Native files hold no trial numbers; those of the import before stay.
  Load({test_support::TrialTrain(10)});
  ASSERT_TRUE(OpenFile(app, folder.File(order[0])));
  ASSERT_TRUE(ws().post_stimulus_mode);
  EXPECT_FALSE(ws().inw_loaded);  // "Open" reads no waveform

  ASSERT_TRUE(OpenNextFile(app));
  EXPECT_TRUE(ws().inw_loaded);
  EXPECT_EQ(panel(1).x_count, 4000);
  EXPECT_EQ(panel(1).x_min, 0.0);  // the waveform's own range, 0 not forced in
  EXPECT_EQ(view.status[2], "INW");
  EXPECT_TRUE(view.messages.empty());

  // The third file has no waveform beside it. The one from the second file must be dropped along
  // with its status text, or old stimulus data would appear under new trials.
  ASSERT_TRUE(OpenNextFile(app));
  EXPECT_FALSE(ws().inw_loaded);
  EXPECT_EQ(view.status[2], "");
  EXPECT_TRUE(view.messages.empty());  // a missing waveform is no fault
}

// The waveform just read is offered again at once, not only after the next
// panel selection.
TEST_F(FileCommands, AWaveformReadCanBeLoadedAgainAtOnce) {
  const std::string data = test_support::WriteSampleFile(folder.File("trials.qvf"),
                                                         {{"A", test_support::TrialTrain(10), {}}});
  // Puts the workspace into post-stimulus mode, which the native file opened next does not do by
  // itself but keeps.
  Load({test_support::TrialTrain(10)});
  ASSERT_TRUE(OpenFile(app, data));
  ASSERT_TRUE(ws().post_stimulus_mode);
  EXPECT_EQ(view.controls.Enabled("m_loadstdinw"), false);
  const std::string waveform = std::string(QV_SOURCE_DIR) + "/examples/stim_trials.INW";
  view.open_answers = {waveform};
  ASSERT_EQ(ExecuteCommand(app, "m_inw"), CommandOutcome::kDone);
  ASSERT_TRUE(ws().inw_loaded);
  EXPECT_EQ(ws().last_waveform_path, waveform);
  // Read straight after the command with no panel selection between, so reading the waveform must
  // refresh the controls itself.
  EXPECT_EQ(view.controls.Enabled("m_loadstdinw"), true);
}

// The scatter export with a waveform loaded writes two files; the status bar
// names both.
TEST_F(FileCommands, AnExportOfTwoFilesNamesBoth) {
  const std::string data = test_support::WriteSampleFile(folder.File("trials.qvf"),
                                                         {{"A", test_support::TrialTrain(10), {}}});
  Load({test_support::TrialTrain(10)});
  ASSERT_TRUE(OpenFile(app, data));
  view.open_answers = {std::string(QV_SOURCE_DIR) + "/examples/stim_trials.INW"};
  ASSERT_EQ(ExecuteCommand(app, "m_inw"), CommandOutcome::kDone);
  ASSERT_TRUE(ws().inw_loaded);
  // Selects panel 2 directly; m_psscatter then turns it into the scatter whose export writes both
  // the spikes and the waveform.
  ws().selected_panel = 2;
  ASSERT_EQ(ExecuteCommand(app, "m_psscatter"), CommandOutcome::kDone);
  ASSERT_EQ(ExecuteCommand(app, "pm_saveasc"), CommandOutcome::kDone);
  const std::string exported = folder.File("trials.qv00");
  EXPECT_TRUE(std::filesystem::exists(exported));
  EXPECT_TRUE(std::filesystem::exists(folder.File("trials.qvin")));
  EXPECT_EQ(view.status[0], "Saved " + exported + ", " + folder.File("trials.qvin"));
}

// "Open" reads an ASCII list as "Import" does, and "Import" reads any file
// as an ASCII list. What differs is each command's own rule for a file that
// cannot be read: "Open" lists it and names it in the caption first, a
// refused import leaves both to the data that stay.
struct AsciiCase {
  const char* command;
  const char* file;
  bool read;
  // One flag for two effects that go together: the file enters the recent list and its name
  // appears in the caption.
  bool listed_and_named;
};
void PrintTo(const AsciiCase& c, std::ostream* os) {
  test_support::PrintFields(os, "command", c.command, "file", c.file, "read", c.read,
                            "listed_and_named", c.listed_and_named);
}

class AsciiFiles : public FileCommands, public ::testing::WithParamInterface<AsciiCase> {};

// Runs the command on a file written for the case, then checks the data, the messages, the recent
// list and the caption.
TEST_P(AsciiFiles, FollowTheirCommandsRules) {
  const AsciiCase c = GetParam();
  const std::string path = folder.File(c.file);
  // The file name decides the content: names beginning with "list" get seven spike times, others a
  // text without numbers. A new case has to keep to this.
  const bool good = std::string(c.file).starts_with("list");
  std::ofstream(path, std::ios::binary) << (good ? "0.5\n1\n1.5\n2\n2.5\n3\n3.25\n" : "n/a\n");
  view.open_answers = {path};
  ASSERT_EQ(ExecuteCommand(app, c.command), CommandOutcome::kDone);

  EXPECT_EQ(ws().data_loaded, c.read);
  if (c.read) {
    ASSERT_EQ(ws().channel_count, 1);
    ASSERT_EQ(ws().channel(1).spikes.count, 7);
    EXPECT_EQ(ws().channel(1).spikes.times[6], 3.25);
    EXPECT_EQ(ws().last_ascii_name, c.file);
    EXPECT_EQ(ws().data_file_path, path);
    // A successful read sets the starting point for "Open next file", whichever command brought
    // the file.
    EXPECT_TRUE(app.interaction().scan.positioned());
  } else {
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0], "Could not import data");
    EXPECT_TRUE(view.Called("ShowMessage Error: "));
  }
  EXPECT_EQ(ws().recent_file_count, c.listed_and_named ? 1 : 0);
  if (c.listed_and_named) {
    EXPECT_EQ(ws().recent_files[0], path);
  }
  EXPECT_EQ(view.caption, c.listed_and_named ? "Quorvex 4.3 * " + std::string(c.file) : "");
}

// The .dat and .qvf rows show that "Import" reads a list whatever its extension. The last two rows
// hold the same unreadable content and differ in whether the file is listed.
INSTANTIATE_TEST_SUITE_P(Cases, AsciiFiles,
                         ::testing::Values(AsciiCase{"m_open", "list.txt", true, true},
                                           AsciiCase{"m_import", "list.txt", true, true},
                                           AsciiCase{"m_import", "list.dat", true, true},
                                           AsciiCase{"m_import", "list.qvf", true, true},
                                           AsciiCase{"m_open", "bad.asc", false, true},
                                           AsciiCase{"m_import", "bad.txt", false, false}));

TEST_F(FileCommands, AFailedImportSaysSo) {
  std::ofstream(folder.File("empty.txt")) << "no spikes here\n";
  view.open_answers = {folder.File("empty.txt")};
  ExecuteCommand(app, "m_import");
  // The number logged for the dialog depends on the command: 4 here, 1 for m_open.
  EXPECT_TRUE(view.Called("AskOpenFile 4 "));
  ASSERT_FALSE(view.messages.empty());
  EXPECT_EQ(view.messages.back(), "Could not import data");
  EXPECT_EQ(ws().recent_file_count, 0);
}

}  // namespace
}  // namespace qv
