// tests/app/unit_chooser_flow_test.cpp - opening a spike-sorted session goes through the chooser.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "app/app_fixture.h"
#include "app/command_table.h"
#include "app/commands.h"
#include "app/file_commands.h"
#include "model/code_tables.h"
#include "support/temp_folder.h"

namespace qv {
namespace {

using test_support::AppTest;

// QV_SOURCE_DIR is set by the build, so the example is found whatever directory the tests run
// from.
const std::string kSession = std::string(QV_SOURCE_DIR) + "/examples/odour_session.nwb";

// LoadTwoCells leaves channel_count at 3, and the tests of refused or cancelled opens look for
// that 3 afterwards as the sign that the old data survived.
class UnitChooserFlow : public AppTest {};

TEST_F(UnitChooserFlow, OpenShowsTheChooserPresetWithTheFirstEightGoodUnits) {
  // Answers are queued before the command because the chooser is asked inside OpenFile. Unit 115
  // is not among the eight preset ids, so finding it in channel 2 proves that the answer was
  // loaded and not the preset.
  view.unit_answers.push_back(UnitChoice{{"102", "115"}, std::nullopt, false});
  ASSERT_TRUE(OpenFile(app, kSession));
  EXPECT_TRUE(view.Called("AskUnitChoice " + kSession));
  EXPECT_EQ(view.chooser_unit_count, 20u);
  EXPECT_EQ(view.chooser_preset.unit_ids,
            (std::vector<std::string>{"102", "103", "105", "106", "108", "109", "110", "112"}));
  EXPECT_EQ(ws().channel_count, 2);
  EXPECT_EQ(ws().channel(2).name, "unit 115 good");
  EXPECT_EQ(view.caption, "Quorvex 4.3 * odour_session.nwb");
  EXPECT_EQ(ws().recent_files[0], kSession);
  EXPECT_EQ(view.controls.Enabled("m_chooseunits"), true);
}

TEST_F(UnitChooserFlow, ACancelledChooserLeavesTheDataAlone) {
  LoadTwoCells();
  const std::int32_t before = ws().channel(1).spikes.count;
  // An empty optional is a cancelled chooser. That differs from a UnitChoice whose alignment is
  // empty, which loads the whole recording.
  view.unit_answers.push_back(std::nullopt);
  EXPECT_FALSE(OpenFile(app, kSession));
  EXPECT_EQ(ws().channel_count, 3);
  EXPECT_EQ(ws().channel(1).spikes.count, before);
  EXPECT_FALSE(ChooseUnits(app));  // no session is loaded to choose from
}

TEST_F(UnitChooserFlow, ChooseUnitsStartsFromTheLastChoiceAndSwitchesToTrials) {
  view.unit_answers.push_back(UnitChoice{{"102"}, std::nullopt, false});
  ASSERT_TRUE(OpenFile(app, kSession));
  EXPECT_FALSE(ws().post_stimulus_mode);
  // Each trial runs from 0.5 s before the event to 1.5 s after it.
  view.unit_answers.push_back(
      UnitChoice{{"102", "110"}, TrialAlignment{"stim_on_time", 0.5, 1.5}, false});
  ASSERT_TRUE(OnFileCommand(app, "m_chooseunits"));
  // The preset is now the single unit of the previous answer, not the default eight.
  EXPECT_EQ(view.chooser_preset.unit_ids, (std::vector<std::string>{"102"}));
  EXPECT_TRUE(ws().post_stimulus_mode);
  EXPECT_EQ(ws().channel_count, 2);
  EXPECT_EQ(ws().channel(1).trial_count, 30);
  // Every panel shows a post-stimulus analysis, the PSTH among them.
  bool psth = false;
  // Panels count from 1, so the loop includes kPanelCount itself.
  for (int p = 1; p <= kPanelCount; ++p)
    psth = psth || panel(p).graph_type == gt::kPostStimulusDensity;
  EXPECT_TRUE(psth);
  EXPECT_NE(view.status[0].find("30 trials aligned to stim_on_time"), std::string::npos)
      << view.status[0];
}

TEST_F(UnitChooserFlow, AlignedTrialsTakeTheirConditionFromTheTrialTable) {
  view.unit_answers.push_back(
      UnitChoice{{"102"}, TrialAlignment{"stim_on_time", 0.5, 1.5}, false});
  ASSERT_TRUE(OpenFile(app, kSession));
  const Channel& ch = ws().channel(1);
  EXPECT_EQ(ch.condition_column, "odor");
  // Trials count from 1 and slot 0 is unused, so 30 trials need 31 entries.
  ASSERT_EQ(ch.trial_conditions.size(), 31u);
  int named = 0;
  for (int t = 1; t <= 30; ++t) named += !ch.trial_conditions[t].empty();
  EXPECT_EQ(named, 30);
  // The whole recording has no trials and so no conditions.
  view.unit_answers.push_back(UnitChoice{{"102"}, std::nullopt, false});
  // Choosing again without an alignment must clear the conditions left by the aligned load.
  ASSERT_TRUE(OnFileCommand(app, "m_chooseunits"));
  EXPECT_TRUE(ws().channel(1).trial_conditions.empty());
}

TEST_F(UnitChooserFlow, ABadFileSaysWhatIsWrongAndKeepsTheData) {
  LoadTwoCells();
  EXPECT_FALSE(OpenFile(app, std::string(QV_SOURCE_DIR) + "/examples/stim_trials.txt.nwb"));
  ASSERT_FALSE(view.messages.empty());
  EXPECT_NE(view.messages.back().find("stim_trials.txt.nwb"), std::string::npos);
  // No answer is queued here: the file has to be refused before the chooser would appear.
  EXPECT_FALSE(view.Called("AskUnitChoice"));
  EXPECT_EQ(ws().channel_count, 3);
}

TEST_F(UnitChooserFlow, OpeningAnotherFileEndsTheChoiceOfUnits) {
  view.unit_answers.push_back(UnitChoice{{"102"}, std::nullopt, false});
  ASSERT_TRUE(OpenFile(app, kSession));
  ASSERT_TRUE(OpenFile(app, std::string(QV_SOURCE_DIR) + "/examples/tonic.qvd"));
  // The menu item is disabled and ChooseUnits refuses as well, so a call that bypasses the menu
  // cannot bring back the earlier session.
  EXPECT_EQ(view.controls.Enabled("m_chooseunits"), false);
  EXPECT_FALSE(ChooseUnits(app));
}

TEST_F(UnitChooserFlow, AUnitTooLongForAChannelIsCutOnlyWhenTheUserAgrees) {
  test_support::TempFolder folder;
  const std::string path = folder.File("long.csv");
  {
    // The inner block closes the stream, so all rows are on disk before OpenFile reads them.
    std::ofstream out(path);
    out << "unit,time\n";
    // 131080 rows are 9 more than a channel holds. Row i has the time i + 0.5, so the last spike
    // kept, at index 131070, must be 131070.5.
    for (int i = 0; i < 131080; ++i) out << "7," << i << ".5\n";
  }
  LoadTwoCells();
  view.unit_answers.push_back(UnitChoice{{"7"}, std::nullopt, false});
  // Refusing the cut abandons the whole open, and the three old channels stay.
  view.yes_no_answers.push_back(false);
  EXPECT_FALSE(OpenFile(app, path));
  EXPECT_TRUE(view.Called("AskYesNo Quorvex 4.3 | " + path +
                          ": unit 7 (131080 spikes) holds more spikes than a channel holds "
                          "(131071).\nCut them at the limit?"));
  EXPECT_EQ(ws().channel_count, 3);
  // The second open starts from the beginning, so it needs both a unit answer and a yes/no answer
  // again.
  view.unit_answers.push_back(UnitChoice{{"7"}, std::nullopt, false});
  view.yes_no_answers.push_back(true);
  ASSERT_TRUE(OpenFile(app, path));
  EXPECT_EQ(ws().channel_count, 1);
  EXPECT_EQ(ws().channel(1).spikes.count, 131071);
  EXPECT_EQ(ws().channel(1).spikes.times[131070], 131070.5);
  EXPECT_NE(view.status[0].find("unit 7 cut at 131071 of 131080 spikes"), std::string::npos)
      << view.status[0];
}

TEST(UnitChooserCommand, IsAFileMenuItem) {
  // Without this flag the test would pass when the table has no such row, since the checks in the
  // loop would not run.
  bool found = false;
  for (const CommandRow& r : CommandTable())
    if (r.name == "m_chooseunits") {
      found = true;
      EXPECT_EQ(r.caption, "C&hoose units...");
      EXPECT_EQ(r.menu, "mm_file");
    }
  EXPECT_TRUE(found);
}

}  // namespace
}  // namespace qv
