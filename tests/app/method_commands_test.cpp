// tests/app/method_commands_test.cpp - the burst method items and the PSTH band items.
#include "app/method_commands.h"

#include <gtest/gtest.h>

#include "app/app_fixture.h"
#include "app/availability.h"
#include "app/commands.h"

namespace qv {
namespace {

using test_support::AppTest;

// Starts every test with two cells loaded and a burst length graph in panel 1, so that a change of
// burst method has a visible result. Items are run by name through the same entry point as the
// program's commands.
class MethodCommands : public AppTest {
 protected:
  void SetUp() override {
    LoadTwoCells();
    panel(1).graph_type = 51;  // burst length, one value per burst
    panel(1).plot_type = 1;
  }
  CommandOutcome Run(const char* name) { return ExecuteCommand(app, name); }
  // The marks are built anew from the workspace on every call, so they reflect the last command.
  // An item that has no mark counts as unchecked.
  bool Checked(const char* name) { return SettingMarks(ws()).Checked(name).value_or(false); }
};

TEST_F(MethodCommands, ChoosingAMethodRecomputesTheBurstPanelsAndMovesTheMark) {
  ASSERT_EQ(Run("m_burstthreshold"), CommandOutcome::kDone);
  EXPECT_TRUE(Checked("m_burstthreshold"));
  // Kept from the threshold method, because the next command overwrites the panel's values.
  const std::int32_t own = panel(1).y_count;
  // Bursts of four spikes 10 ms apart every second: MaxInterval finds the
  // same ones, and their length is 30 ms.
  ASSERT_EQ(Run("m_burstmaxinterval"), CommandOutcome::kDone);
  EXPECT_EQ(ws().options.bursts.method, BurstMethod::kMaxInterval);
  EXPECT_TRUE(Checked("m_burstmaxinterval"));
  EXPECT_FALSE(Checked("m_burstthreshold"));
  // Stops the test before y[0] is read from an empty panel. The first length is three gaps of 10
  // ms, hence 0.03 s.
  ASSERT_GT(panel(1).y_count, 0);
  EXPECT_NEAR(panel(1).y[0], 0.03, 1e-9);
  EXPECT_GE(panel(1).y_count, own);
}

TEST_F(MethodCommands, ParametersAreAskedForAndRefusedWhole) {
  ASSERT_EQ(Run("m_burstpoisson"), CommandOutcome::kDone);
  // The view hands this text back when the command asks for parameters, in place of a user typing
  // it.
  view.text_answers = {"threshold=5,min_spikes=4"};
  ASSERT_EQ(Run("m_burstmethodpar"), CommandOutcome::kDone);
  EXPECT_EQ(ws().options.bursts.poisson.threshold, 5.0);
  EXPECT_EQ(ws().options.bursts.poisson.min_spikes, 4);
  // The first pair is valid and the second is not. The threshold must stay at 5, which shows that
  // the whole text is checked before any of it is stored.
  view.text_answers = {"threshold=7,limit=1"};
  // Cleared so that the count below covers this refusal alone.
  view.messages.clear();
  ASSERT_EQ(Run("m_burstmethodpar"), CommandOutcome::kDone);
  EXPECT_EQ(ws().options.bursts.poisson.threshold, 5.0);  // nothing of a refused text is kept
  ASSERT_EQ(view.messages.size(), 1u);
  EXPECT_NE(view.messages[0].find("limit=1"), std::string::npos);
}

TEST_F(MethodCommands, BandItemTogglesAndTakesItsParameters) {
  Load({test_support::TrialTrain(10)});
  ws().post_stimulus_mode = true;
  panel(2).graph_type = 71;
  panel(2).plot_type = 1;
  ASSERT_EQ(Run("m_psthband"), CommandOutcome::kDone);
  EXPECT_TRUE(ws().options.psth_band);
  EXPECT_TRUE(Checked("m_psthband"));
  // The item computes the band at once; no separate recomputation is asked for.
  EXPECT_TRUE(ws().psth_bands[1].valid);
  view.text_answers = {"shuffles=50,jitter=0.02"};
  ASSERT_EQ(Run("m_psthbandpar"), CommandOutcome::kDone);
  EXPECT_EQ(ws().options.psth_band_shuffles, 50);
  EXPECT_EQ(ws().options.psth_band_jitter, 0.02);
  // Five shuffles are refused, so the 50 set before stays in force.
  view.text_answers = {"shuffles=5"};
  ASSERT_EQ(Run("m_psthbandpar"), CommandOutcome::kDone);
  EXPECT_EQ(ws().options.psth_band_shuffles, 50);
  ASSERT_EQ(Run("m_psthband"), CommandOutcome::kDone);
  EXPECT_FALSE(ws().options.psth_band);
  // Switching off also invalidates the computed band, so an outdated one cannot be taken for
  // current.
  EXPECT_FALSE(ws().psth_bands[1].valid);
}

TEST_F(MethodCommands, ConditionItemTakesOnlyAConditionTheTrialsHave) {
  Load({test_support::TrialTrain(10)});
  ws().post_stimulus_mode = true;
  ws().channel(1).condition_column = "condition";
  // Trials count from 1, so entry 0 is an empty filler and the ten entries behind it belong to the
  // ten trials.
  ws().channel(1).trial_conditions = {"", "odour", "air", "odour", "air", "odour",
                                      "air", "odour", "air", "odour", "air"};
  view.text_answers = {"water"};
  ASSERT_EQ(Run("m_psthcondition"), CommandOutcome::kDone);
  EXPECT_EQ(ws().options.psth_condition, "");
  ASSERT_EQ(view.messages.size(), 1u);
  // The conditions are listed once each and in alphabetical order, although the first trial is an
  // odour trial.
  EXPECT_NE(view.messages[0].find("the trials have air, odour"), std::string::npos);
  // Blanks around the answer are removed before it is compared with the conditions of the trials.
  view.text_answers = {" odour "};
  ASSERT_EQ(Run("m_psthcondition"), CommandOutcome::kDone);
  EXPECT_EQ(ws().options.psth_condition, "odour");
  ASSERT_EQ(Run("m_psthoverlay"), CommandOutcome::kDone);
  EXPECT_TRUE(Checked("m_psthoverlay"));
}

}  // namespace
}  // namespace qv
