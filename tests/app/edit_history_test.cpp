// tests/app/edit_history_test.cpp - every data edit undone and redone to the bit, and the history's
// rules.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/app_fixture.h"
#include "app/commands.h"
#include "app/edit_commands.h"
#include "app/keys.h"
#include "app/panel_mouse_events.h"
#include "app/panel_select.h"
#include "app/recompute.h"
#include "app/workspace_state.h"
#include "io/native_file.h"
#include "support/temp_folder.h"

namespace qv::test_support {
namespace {

// Public, for the table of cases below.
class EditHistoryTest : public AppTest {
 public:
  using AppTest::app;
  using AppTest::Load;
  using AppTest::LoadTwoCells;
  using AppTest::view;
  using AppTest::ws;

  // A failed ASSERT leaves only this helper and the calling test goes on, so the command name is
  // streamed to tell which call failed. Commands expected to be refused go through ExecuteCommand
  // directly, because this helper accepts kDone alone.
  void Run(std::string_view control) {
    ASSERT_EQ(ExecuteCommand(app, control), CommandOutcome::kDone) << control;
  }
  void Select(int p) { PanelSelect(app, p); }
  // A left click at column x, row 40 of panel p.
  void Click(int p, int x) {
    // The press carries its own position but the release does not, so the three events must keep
    // this order and share one column.
    PanelMouseMove(app, p, x, 40);
    PanelMouseDown(app, p, MouseButton::kLeft, x, 40);
    PanelMouseUp(app, p, MouseButton::kLeft);
  }
  void AddMarker(int c, double t) {
    Channel& ch = ws().channel(c);
    // Markers count from 1, so the raised count is also the index of the new marker. The write
    // goes straight to the channel: no step is recorded unless the caller wraps it in BeginEdit
    // and SettleEdit.
    ch.marker(++ch.marker_count).time = t;
  }
  void AddSection(int c, double start, double end) {
    Channel& ch = ws().channel(c);
    // Sections are numbered from 1 like markers, and this direct write records no step either.
    ch.section(++ch.grayed_count) = {start, end};
  }
};

// One editing command: the data it starts from, what the user does, and
// the name its step carries.
struct EditCase {
  // Becomes the suffix of the generated test name, so it must be unique in the table and hold only
  // letters, digits and underscores.
  const char* name;
  // Compared with the history's step name and with the menu texts after "&Undo " and "&Redo ". Two
  // cases may share it, as the two renames do.
  const char* step;
  // Runs before the first snapshot, so whatever it changes belongs to the state that undo must
  // bring back.
  std::function<void(EditHistoryTest&)> setup;
  // Must leave exactly one step in the history: the test undoes once and then expects nothing more
  // to undo.
  std::function<void(EditHistoryTest&)> act;
};

// GoogleTest finds this by argument-dependent lookup; without it a failing case would be printed
// as the raw bytes of the struct.
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

// Channel 1 with close spikes (1 ms apart in every burst of three).
std::vector<double> OversampledTrain() {
  // 40 bursts of 3 and a closing spike make 121 spikes. The last burst starts at 0.5 + 39 * 0.25 =
  // 10.25 s, well before the spike at 11 s.
  std::vector<double> t;
  for (int b = 0; b < 40; ++b)
    for (int s = 0; s < 3; ++s) t.push_back(0.5 + b * 0.25 + s * 0.001);
  t.push_back(11.0);
  return t;
}

// Bursts every second, the fourth and fifth missing: an anomaly to gray.
std::vector<double> BurstsWithGap() {
  // b counts from 0, so the skipped bursts are those at 4.5 and 5.5 s. The train is silent from
  // 3.53 s to 6.5 s, against 0.97 s between the other bursts.
  std::vector<double> t;
  for (int b = 0; b < 30; ++b) {
    if (b == 4 || b == 5) continue;
    for (int s = 0; s < 4; ++s) t.push_back(0.5 + b + s * 0.01);
  }
  t.push_back(31.0);
  return t;
}

const EditCase kCases[] = {
    {"RankingIsis", "Ranking ISIs", [](EditHistoryTest& t) { t.LoadTwoCells(); },
     [](EditHistoryTest& t) { t.Run("m_ranking"); }},
    {"DetectBursts", "Detect bursts",
     [](EditHistoryTest& t) {
       // Every channel bursts: a channel without bursts would stop the
       // detection before the panels are recomputed.
       t.Load({BurstTrain(60), BurstTrain(60, 3, 1.0, 0.8)});
       // A burst panel is switched to ISI by the detection.
       t.ws().panel(2).graph_type = 50;
     },
     [](EditHistoryTest& t) { t.Run("m_detburst"); }},
    {"RemoveOversampledSpikes", "Remove oversampled spikes",
     [](EditHistoryTest& t) {
       t.Load({OversampledTrain(), BurstTrain(10)});
     },
     [](EditHistoryTest& t) { t.Run("m_oversamp"); }},
    {"AddSpikeAtZero", "Add a spike at t=0", [](EditHistoryTest& t) { t.LoadTwoCells(); },
     [](EditHistoryTest& t) { t.Run("m_addspike0"); }},
    {"AddClosingSpike", "Add a closing spike", [](EditHistoryTest& t) { t.LoadTwoCells(); },
     [](EditHistoryTest& t) { t.Run("m_addcspike"); }},
    {"RemoveEventsBelowLimit", "Remove events below limit",
     [](EditHistoryTest& t) {
       t.Load({TrialTrain(12)});
       // The upper half of a list of trials holds the precision list.
       t.ws().channel(1).spikes.times[70000] = 0.125;
       t.Select(2);
     },
     [](EditHistoryTest& t) { t.Run("m_remevs"); }},
    {"InsertMarker", "Insert marker",
     [](EditHistoryTest& t) {
       t.LoadTwoCells();
       t.Select(3);
     },
     [](EditHistoryTest& t) {
       // The command starts the placing and the click at column 200 supplies the position, so the
       // state after is taken with the marker where the user put it.
       t.Run("m_insertmarker");
       t.Click(3, 200);
     }},
    {"DeleteMarker", "Delete marker",
     [](EditHistoryTest& t) {
       t.LoadTwoCells();
       t.AddMarker(1, 20.0);
       t.AddMarker(1, 40.0);
       t.Select(3);  // the marker items serve density panels
     },
     [](EditHistoryTest& t) { t.Run("m_deletemarker"); }},
    {"ApplyMarkersForAllChannels", "Apply markers for all channels",
     [](EditHistoryTest& t) {
       t.LoadTwoCells();
       // The marker is on channel 1 alone; if the other channels held it already, applying it to
       // them would change nothing and the case would fail.
       t.AddMarker(1, 20.0);
       t.Select(3);
     },
     [](EditHistoryTest& t) { t.Run("m_applyforall"); }},
    {"RemoveSpikesAfterMarker", "Remove spikes after marker",
     [](EditHistoryTest& t) {
       t.LoadTwoCells();
       // A time well inside the train of about 60 s, so that there are spikes to remove and spikes
       // to keep.
       t.AddMarker(1, 30.2);
     },
     [](EditHistoryTest& t) { t.Run("m_cutaftermarker"); }},
    {"RemoveSpikesBeforeMarker", "Remove spikes before marker",
     [](EditHistoryTest& t) {
       t.LoadTwoCells();
       t.AddMarker(1, 12.7);
     },
     [](EditHistoryTest& t) { t.Run("m_cutbeforemarker"); }},
    {"InsertGrayedSection", "Insert grayed section",
     [](EditHistoryTest& t) {
       t.LoadTwoCells();
       t.ws().options.hide_grayed = true;
       t.Select(3);
     },
     [](EditHistoryTest& t) {
       t.Run("m_insertgrayed");
       // A section needs two clicks, one for each edge.
       t.Click(3, 150);
       t.Click(3, 300);
     }},
    {"DeleteLastGrayedSection", "Delete last grayed section",
     [](EditHistoryTest& t) {
       t.LoadTwoCells();
       // Two sections, so that deleting the last one differs from deleting all of them.
       t.AddSection(1, 5.0, 8.0);
       t.AddSection(1, 20.0, 25.0);
     },
     [](EditHistoryTest& t) { t.Run("m_deletegrayed"); }},
    {"DeleteAllGrayedSections", "Delete all grayed sections",
     [](EditHistoryTest& t) {
       t.LoadTwoCells();
       t.AddSection(1, 5.0, 8.0);
       t.AddSection(1, 20.0, 25.0);
     },
     [](EditHistoryTest& t) { t.Run("m_deleteallgrayed"); }},
    {"GrayedSectionsToAllChannels", "Apply grayed sections to all channels",
     [](EditHistoryTest& t) {
       t.LoadTwoCells();
       t.AddSection(1, 5.0, 8.0);
     },
     [](EditHistoryTest& t) { t.Run("m_grayedallchannels"); }},
    {"SearchAnomaliesInBursts", "Search anomalies in bursts",
     [](EditHistoryTest& t) { t.Load({BurstsWithGap()}); },
     [](EditHistoryTest& t) { t.Run("m_searchbursts"); }},
    {"RenameChannel", "Rename channel", [](EditHistoryTest& t) { t.LoadTwoCells(); },
     [](EditHistoryTest& t) {
       // The fake view hands out queued answers while the command runs, so the answer has to be
       // queued first.
       t.view.text_answers.push_back("cell 7, citral");
       t.Run("m_renamech");
     }},
    {"RenameChannelFromPopup", "Rename channel",
     [](EditHistoryTest& t) {
       t.LoadTwoCells();
       t.Select(2);
       // Both channel numbers are set so that the panel shows channel 2 alone, as a single-channel
       // panel.
       t.ws().panel(2).c0 = t.ws().panel(2).c1 = 2;
     },
     [](EditHistoryTest& t) {
       t.view.text_answers.push_back("B renamed");
       t.Run("pm_renamech");
     }},
    {"BurstThresholdKey", "Set burst threshold",
     [](EditHistoryTest& t) {
       t.LoadTwoCells();
       t.ws().options.show_cursors = true;
       t.Select(6);  // ISI histogram of the default layout
     },
     [](EditHistoryTest& t) { OnKeyTyped(t.app, 'b'); }},
};

class EditCases : public EditHistoryTest, public ::testing::WithParamInterface<EditCase> {};

// The test takes three snapshots' worth of comparisons: the state before the edit, the state after
// it, and the live state after undo and again after redo. Differences returns an empty string for
// equal states and otherwise a text that GoogleTest prints.
TEST_P(EditCases, UndoRestoresTheStateBeforeAndRedoTheStateAfter) {
  const EditCase& c = GetParam();
  c.setup(*this);
  // Derived values are brought up to date before the first snapshot; otherwise the recomputation
  // inside the edit could show up as a difference that the edit did not make.
  RecomputeAll(app);
  const WorkspaceState before(app);
  c.act(*this);
  ASSERT_TRUE(app.edit_history().CanUndo()) << "the edit recorded no step";
  EXPECT_EQ(app.edit_history().UndoName(), c.step);
  EXPECT_EQ(view.controls.Text("m_undo"), "&Undo " + std::string(c.step));
  const WorkspaceState after(app);
  // Guards against an empty success: if the edit changed nothing, the comparisons after undo and
  // redo would prove nothing.
  ASSERT_NE(before.Differences(after), "") << "the edit changed nothing";

  Run("m_undo");
  EXPECT_EQ(WorkspaceState(app).Differences(before), "");
  // One undo empties the history, so a command that split its work into two steps fails here.
  EXPECT_FALSE(app.edit_history().CanUndo());
  EXPECT_EQ(view.controls.Text("m_redo"), "&Redo " + std::string(c.step));

  Run("m_redo");
  EXPECT_EQ(WorkspaceState(app).Differences(after), "");
  EXPECT_EQ(app.edit_history().UndoName(), c.step);
}

// The lambda names each test after its case, which allows a single command to be picked with a
// test filter.
INSTANTIATE_TEST_SUITE_P(Commands, EditCases, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditHistoryTest, UndoesAtLeastFiftyStepsInOrder) {
  LoadTwoCells();
  RecomputeAll(app);
  const WorkspaceState start(app);
  std::vector<std::string> names;
  // Each name differs from the one before, because a rename that changes nothing would record no
  // step and the count of 60 would not be reached.
  for (int n = 0; n < 60; ++n) {
    names.push_back("name " + std::to_string(n));
    view.text_answers.push_back(names.back());
    Run("m_renamech");
  }
  EXPECT_EQ(app.edit_history().UndoableCount(), 60u);
  // Before the undo at n the channel still carries "name n"; the undo takes it to n - 1, and the
  // one at n = 0 back to the name it was loaded with.
  for (int n = 59; n >= 0; --n) {
    EXPECT_EQ(ws().channel(1).name, names[static_cast<std::size_t>(n)]);
    Run("m_undo");
  }
  EXPECT_EQ(WorkspaceState(app).Differences(start), "");
  // Called directly because Run would report the refusal as a failure.
  EXPECT_EQ(ExecuteCommand(app, "m_undo"), CommandOutcome::kUnavailable);
}

TEST_F(EditHistoryTest, ANewEditDropsTheStepsUndone) {
  LoadTwoCells();
  Run("m_addcspike");
  // Leaves one step that could be redone, which the next edit has to discard.
  Run("m_undo");
  ASSERT_TRUE(app.edit_history().CanRedo());
  Run("m_addspike0");
  EXPECT_FALSE(app.edit_history().CanRedo());
  EXPECT_EQ(ExecuteCommand(app, "m_redo"), CommandOutcome::kUnavailable);
  EXPECT_EQ(app.edit_history().UndoName(), "Add a spike at t=0");
}

TEST_F(EditHistoryTest, ACommandThatChangesNothingRecordsNoStep) {
  Load({{0.0, 0.5, 1.0, 2.0}});
  // Run still expects kDone: a command with nothing to do counts as carried out, and so does a
  // cancelled rename below.
  Run("m_addspike0");  // the first spike is at 0 already
  EXPECT_FALSE(app.edit_history().CanUndo());
  view.text_answers.push_back(std::nullopt);  // the rename is cancelled
  Run("m_renamech");
  EXPECT_FALSE(app.edit_history().CanUndo());
}

TEST_F(EditHistoryTest, UndoWhilePlacingAMarkerEndsThePlacingAndTakesTheMarkerBack) {
  LoadTwoCells();
  Select(3);
  // No click follows, so the placing is still open when undo is called.
  Run("m_insertmarker");
  ASSERT_TRUE(app.interaction().mouse.marker_placing);
  EXPECT_TRUE(CommandAvailable(app, "m_undo"));
  EXPECT_EQ(view.controls.Enabled("m_undo"), true);
  EXPECT_EQ(view.controls.Text("m_undo"), "&Undo Insert marker");
  Run("m_undo");
  EXPECT_FALSE(app.interaction().mouse.placing());
  // The marker exists from the moment the command runs, not from the click: undo takes the count
  // to 0 and redo brings it back to 1 although nothing was clicked.
  EXPECT_EQ(ws().channel(1).marker_count, 0);
  Run("m_redo");
  EXPECT_EQ(ws().channel(1).marker_count, 1);
}

TEST_F(EditHistoryTest, UndoKeepsAParameterChangedSinceTheEdit) {
  LoadTwoCells();
  Run("m_addcspike");
  // Changed outside any edit. Undo must put back what the step changed and not a whole earlier
  // workspace, or this value would be lost.
  ws().params.density_window = 0.5;
  Run("m_undo");
  EXPECT_EQ(ws().params.density_window, 0.5);
}

TEST_F(EditHistoryTest, OpeningAFileClearsTheHistory) {
  TempFolder folder;
  const std::string file = folder.File("other.qvf");
  LoadTwoCells();
  // Written before the edit, so the file holds the data without the closing spike.
  WriteNativeFileTo(ws(), file);
  Run("m_addcspike");
  ASSERT_TRUE(app.edit_history().CanUndo());
  // The edit leaves unsaved changes, so opening asks about them first and for the file second;
  // both answers must be waiting.
  view.unsaved_answers.push_back(UnsavedAnswer::kDiscard);
  view.open_answers.push_back(file);
  Run("m_open");
  EXPECT_EQ(ws().data_file_path, file);
  EXPECT_FALSE(app.edit_history().CanUndo());
  EXPECT_FALSE(app.edit_history().Modified());
  EXPECT_EQ(view.controls.Enabled("m_undo"), false);
  EXPECT_EQ(view.controls.Text("m_undo"), "&Undo");
}

TEST_F(EditHistoryTest, TheCaptionMarksChangesThatTheFileWouldKeep) {
  LoadTwoCells();
  Run("m_addcspike");
  // A leading asterisk marks unsaved changes. Without it the caption starts with the Q of the
  // program name, which the checks below look for.
  EXPECT_EQ(view.caption.substr(0, 1), "*");
  EXPECT_TRUE(app.edit_history().Modified());
  Run("m_undo");
  EXPECT_EQ(view.caption.substr(0, 1), "Q");
  EXPECT_FALSE(app.edit_history().Modified());
  // Grayed sections are not part of a spike-train file.
  AddSection(1, 1.0, 2.0);
  // This records a step that can be undone yet leaves Modified false: the two questions are
  // answered separately.
  Run("m_deleteallgrayed");
  ASSERT_TRUE(app.edit_history().CanUndo());
  EXPECT_FALSE(app.edit_history().Modified());
  EXPECT_EQ(view.caption.substr(0, 1), "Q");
}

// Starts from data read from rec1.txt. "Save spike train" writes rec1.qvf beside it, a file that
// does not exist until a test creates it.
class SavingTest : public EditHistoryTest {
 protected:
  SavingTest() {
    LoadTwoCells();
    ws().data_file_path = folder.File("rec1.txt");
    target = folder.File("rec1.qvf");
  }
  std::string Contents(const std::string& path) {
    // Binary mode keeps line-end translation from changing the size that a test compares. A file
    // that cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  TempFolder folder;
  std::string target;
};

TEST_F(SavingTest, AFileThisRunDidNotWriteIsReplacedOnlyWhenTheUserAgrees) {
  { std::ofstream(target) << "someone else's"; }
  Run("m_addcspike");
  // The refusal must leave both the file and the unsaved mark as they were.
  view.replace_answers.push_back(false);
  Run("m_savetrain");
  EXPECT_TRUE(view.Called("AskReplaceFile Save spike train"));
  EXPECT_EQ(Contents(target), "someone else's");
  EXPECT_TRUE(app.edit_history().Modified());

  view.replace_answers.push_back(true);
  Run("m_savetrain");
  EXPECT_NE(Contents(target), "someone else's");
  EXPECT_FALSE(app.edit_history().Modified());
  EXPECT_EQ(view.caption.substr(0, 1), "Q");

  // Written by this run: the next save asks nothing.
  view.Forget();
  // A further change, so that the second save has something new to write over the file.
  Run("m_addspike0");
  Run("m_savetrain");
  EXPECT_FALSE(view.Called("AskReplaceFile"));
  std::size_t values = 0;
  // Each channel takes one value more than its spike count: 242 spikes give 243 values, or 1944
  // bytes, on top of the fixed 2048 bytes of the file.
  for (int c = 1; c <= ws().channel_count; ++c) values += ws().channel(c).spikes.count + 1u;
  EXPECT_EQ(Contents(target).size(), 2048u + 8u * values);
}

TEST_F(SavingTest, ANewFileIsWrittenWithoutAQuestion) {
  Run("m_savetrain");
  EXPECT_FALSE(view.Called("AskReplaceFile"));
  EXPECT_TRUE(std::filesystem::exists(target));
}

TEST_F(SavingTest, SaveAsWritesTheNamedFileAndTheDataFollowIt) {
  Run("m_addcspike");
  // Given without an extension; the command adds .qvf, as the path checked below shows.
  view.save_answers.push_back(folder.File("copy"));
  Run("m_saveas");
  const std::string copy = folder.File("copy.qvf");
  ASSERT_TRUE(std::filesystem::exists(copy));
  EXPECT_EQ(ws().data_file_path, copy);
  // The asterisk here separates program and file name; the mark for unsaved changes would stand at
  // the very start.
  EXPECT_EQ(view.caption, "Quorvex 4.3 * copy.qvf");
  EXPECT_FALSE(app.edit_history().Modified());
  EXPECT_EQ(ws().recent_files[0], copy);
  // "Save spike train" now writes the same file without asking.
  Run("m_savetrain");
  EXPECT_FALSE(view.Called("AskReplaceFile"));
}

TEST_F(SavingTest, SaveAsOverAnExistingFileAsksFirst) {
  const std::string other = folder.File("other.qvf");
  { std::ofstream(other) << "keep"; }
  view.save_answers.push_back(other);
  view.replace_answers.push_back(false);
  Run("m_saveas");
  EXPECT_EQ(Contents(other), "keep");
  EXPECT_NE(ws().data_file_path, other);
  // Cancelling the name dialog must not fall back to the default target, which is checked next.
  view.save_answers.push_back(std::nullopt);  // cancelled
  Run("m_saveas");
  EXPECT_FALSE(std::filesystem::exists(target));
}

TEST_F(SavingTest, OpeningAnotherFileAsksToSaveTheChanges) {
  const std::string other = folder.File("other.qvf");
  WriteNativeFileTo(ws(), other);
  Run("m_addcspike");

  view.unsaved_answers.push_back(UnsavedAnswer::kCancel);
  Run("m_open");
  // Cancel ends the command before the file dialog appears, and the history survives.
  EXPECT_FALSE(view.Called("AskOpenFile"));
  EXPECT_TRUE(app.edit_history().CanUndo());

  // The changes are saved to the target first and the other file is opened afterwards, which
  // clears the history.
  view.unsaved_answers.push_back(UnsavedAnswer::kSave);
  view.open_answers.push_back(other);
  Run("m_open");
  EXPECT_TRUE(std::filesystem::exists(target));
  EXPECT_EQ(ws().data_file_path, other);
  EXPECT_FALSE(app.edit_history().CanUndo());
}

TEST_F(SavingTest, NothingIsAskedWithoutChanges) {
  view.open_answers.push_back(std::nullopt);
  Run("m_open");
  EXPECT_FALSE(view.Called("AskUnsavedChanges"));
  EXPECT_TRUE(view.Called("AskOpenFile"));
}

// The largest file the readers take: eight channels of 131071 spikes.
class LargestFileSteps : public EditHistoryTest {
 protected:
  LargestFileSteps() {
    // Spikes lie 10 ms apart except each hundredth: i = 99 gives 1.0 - 0.009 = 0.991 s, just after
    // 0.99 s for i = 98.
    std::vector<std::vector<double>> trains(8);
    for (int c = 0; c < 8; ++c)
      for (int i = 0; i < 131071; ++i)
        // Every hundredth spike 1 ms after the one before: oversampled.
        trains[static_cast<std::size_t>(c)].push_back(0.01 * (i + 1) -
                                                      (i % 100 == 99 ? 0.009 : 0.0));
    Load(trains);
  }
  // Steps are indexed from 0 with the oldest first, so the newest undoable one is at count - 1. At
  // least one step must exist.
  std::size_t LastStepBytes() {
    const EditHistory& h = app.edit_history();
    return h.StepBytes(h.UndoableCount() - 1);
  }
};

TEST_F(LargestFileSteps, KeepOnlyWhatChanged) {
  // One full spike list: 131072 doubles of 8 bytes are 1048576 bytes. The limits below are
  // fractions or multiples of it plus some slack.
  const std::size_t channel_list = 131072 * sizeof(double);
  // BeginEdit and SettleEdit enclose a direct change, so the step's size reflects that change
  // alone.
  BeginEdit(app, "Rename channel");
  ws().channel(3).name = "renamed";
  SettleEdit(app);
  const std::size_t rename = LastStepBytes();
  EXPECT_LT(rename, 1024u);

  BeginEdit(app, "Insert marker");
  AddMarker(2, 100.0);
  SettleEdit(app);
  EXPECT_LT(LastStepBytes(), 1024u);

  BeginEdit(app, "Insert grayed section");
  AddSection(2, 100.0, 200.0);
  SettleEdit(app);
  EXPECT_LT(LastStepBytes(), 1024u);

  // One channel's spike list at most, and not the others.
  Select(1);
  Run("m_oversamp");
  EXPECT_LE(LastStepBytes(), channel_list + 4096);
  // The lower limit shows that the spike list really went into the step, as undo needs it.
  EXPECT_GT(LastStepBytes(), 1024u);
  Run("m_addcspike");
  // A spike added at the end leaves the others in place, so little is stored; one added at 0
  // shifts the whole list and may cost all of it.
  EXPECT_LT(LastStepBytes(), 4096u);
  Run("m_addspike0");
  EXPECT_LE(LastStepBytes(), channel_list + 4096);
  Run("m_ranking");
  EXPECT_LE(LastStepBytes(), channel_list + 4096);

  RecordProperty("rename_bytes", static_cast<int>(rename));
  std::cout << "step bytes:";
  const EditHistory& h = app.edit_history();
  for (std::size_t n = 0; n < h.StepCount(); ++n) std::cout << " " << h.StepBytes(n);
  // Three enclosed edits and four commands; the loop below must undo the same number.
  EXPECT_EQ(h.StepCount(), 7u);
  std::cout << "\n";
  for (int n = 0; n < 7; ++n) Run("m_undo");
  EXPECT_EQ(ws().channel(3).name, "C");
}

// Eight channels of 131071 spikes in bursts of four, 2 ms apart, every 100 ms.
class LargestBurstingFile : public EditHistoryTest {
 protected:
  // i / 4 is the burst and i % 4 the spike within it: i = 5 gives 0.05 + 0.1 + 0.002 = 0.152 s. As
  // 131071 is not a multiple of 4, the last burst has three spikes.
  LargestBurstingFile() {
    std::vector<std::vector<double>> trains(8);
    for (std::vector<double>& t : trains)
      for (int i = 0; i < 131071; ++i) t.push_back(0.05 + 0.1 * (i / 4) + 0.002 * (i % 4));
    Load(trains);
  }
  std::size_t LastStepBytes() {
    const EditHistory& h = app.edit_history();
    return h.StepBytes(h.UndoableCount() - 1);
  }
};

TEST_F(LargestBurstingFile, StepsHoldTheChangedStretchesOfTheChangedChannels) {
  const std::size_t channel_list = 131072 * sizeof(double);
  // The marker commands work on density panels.
  Select(3);
  AddMarker(1, 1000.0);
  Run("m_cutaftermarker");  // counts and derived values only
  const std::size_t after_marker = LastStepBytes();
  EXPECT_LT(after_marker, 4096u);
  AddMarker(1, 100.0);
  // Read after the first cut and before the second. Bursts up to 1000 s leave about 40000 spikes,
  // so the limit is near 320000 bytes, and the roughly 36000 that move need about 288000.
  const std::size_t kept = static_cast<std::size_t>(ws().channel(1).spikes.count);
  Run("m_cutbeforemarker");  // the spikes after 100 s move down
  const std::size_t before_marker = LastStepBytes();
  EXPECT_LE(before_marker, kept * sizeof(double) + 4096);
  EXPECT_GT(before_marker, kept * sizeof(double) / 2);
  Select(1);
  Run("m_detburst");  // every channel becomes its quarter of onsets
  const std::size_t bursts = LastStepBytes();
  // A quarter of eight lists is 2097152 bytes. Channel 1 was cut before and has fewer onsets, so
  // the step stays below that, while the lower limit of one list shows that the other channels are
  // included.
  EXPECT_LE(bursts, 8 * channel_list / 4 + 8192);
  EXPECT_GT(bursts, 8 * channel_list / 8);
  std::cout << "step bytes: remove after marker " << after_marker << ", remove before marker "
            << before_marker << ", detect bursts " << bursts << "\n";
  Run("m_undo");
  Run("m_undo");
  Run("m_undo");
  EXPECT_EQ(ws().channel(1).spikes.count, 131071);
  // The marker at 1000 s was set directly before the first command, so it belongs to the state
  // that the last undo restores; the one at 100 s came later and goes.
  EXPECT_EQ(ws().channel(1).marker_count, 1);
}

}  // namespace
}  // namespace qv::test_support
