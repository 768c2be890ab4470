// tests/app/application_test.cpp - the command boundary, the busy texts and the panel backup.
#include "app/application.h"

#include <gtest/gtest.h>

#include "app/app_fixture.h"
#include "app/busy.h"
#include "app/panel_backup.h"
#include "app/panel_select.h"
#include "app/statistics_readouts.h"
#include "model/code_tables.h"
#include "model/errors.h"
#include "support/case_printing.h"

namespace qv {
namespace {

using test_support::AppTest;

// Runs commands, readouts and panel backups on the fixture's application and checks what reaches
// its recording view. Numbers queued with random.Then settle the texts that depend on chance,
// which makes those cases repeatable. The tests set up workspace or panel state, call the app
// functions, then read the view's status, lists and messages or the panel itself. The backup and
// guard tests share the application's one PanelBackup, which holds a single panel until Restore or
// Release empties it.
struct BusyCase {
  double random;
  bool busy;
  const char* text;
};
// GoogleTest finds this by argument-dependent lookup and prints the named fields when a case
// fails.
void PrintTo(const BusyCase& c, std::ostream* os) {
  test_support::PrintFields(os, "random", c.random, "busy", c.busy, "text", c.text);
}

class BusyTexts : public AppTest, public ::testing::WithParamInterface<BusyCase> {};

TEST_P(BusyTexts, DrawAFreshNumberEachTime) {
  const BusyCase& c = GetParam();
  random.Then({c.random});
  if (c.busy)
    ShowBusy(app);
  else
    ShowIdle(app);
  EXPECT_EQ(view.status[0], c.text);
  EXPECT_EQ(view.busy_cursor, c.busy);
  EXPECT_EQ(app.busy(), c.busy);
}

// The pair 0.0999 and 0.1 pins the limit: only numbers below 0.1 bring the rare text.
INSTANTIATE_TEST_SUITE_P(Cases, BusyTexts,
                         ::testing::Values(BusyCase{0.5, true, "Calculating..."},
                                           BusyCase{0.0999, true, "Working hard..."},
                                           BusyCase{0.1, true, "Calculating..."},
                                           BusyCase{0.5, false, "Idle"},
                                           BusyCase{0.05, false, "Zzzzzz..."}));

TEST_F(AppTest, ProgressMovesTheBarAndPollsEscape) {
  ViewProgress progress(app);
  view.escape_answers = {false, true};
  progress.Report(25, "");
  // The tab separates label and value, which land in the first row of the statistics list.
  progress.Report(30, "WTim\t12.5");
  EXPECT_EQ(view.progress, (std::vector<int>{25, 30}));
  EXPECT_EQ(view.statistics.labels[0], "WTim");
  EXPECT_EQ(view.statistics.values[0], "12.5");
  // Each call takes the next scripted Escape answer, so the first sees false and the second true.
  EXPECT_FALSE(progress.Cancelled());
  EXPECT_TRUE(progress.Cancelled());
}

// Each kind of failure ends the command with one message and the idle state.
TEST_F(AppTest, FailedCommandShowsOneMessageAndEndsTheBusyState) {
  const std::vector<std::function<void()>> failures = {
      [] { throw CapacityError("Range check error: index 393216"); },
      [] { throw ComputationError("Division by zero"); },
      [] { throw IoError("rec1.ddf", "No such file"); }};
  for (const auto& fail : failures) {
    // Drops the previous failure's message, so that the count of one below holds for each failure
    // separately.
    view.Forget();
    ShowBusy(app);
    EXPECT_FALSE(app.RunCommand(fail));
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_FALSE(app.busy());
    EXPECT_FALSE(view.busy_cursor);
  }
  // The message left from the last failure joins the two IoError arguments with a colon.
  EXPECT_EQ(view.messages[0], "rec1.ddf: No such file");
  EXPECT_TRUE(app.RunCommand([] {}));
}

TEST_F(AppTest, BackupRestoresSeriesAndFieldsOfTheKeptPanel) {
  PanelBackup& backup = app.panel_backup();
  MarkSeries(3);
  panel(3).graph_type = 19;
  panel(3).plot_type = 5;  // a map: the whole Y storage is handed over
  // Far past the y_count of 3, so it shows whether Keep leaves the storage beyond the counted
  // points readable.
  panel(3).y[393215] = 4.5;
  EXPECT_TRUE(backup.Keep(ws(), 3));
  EXPECT_TRUE(backup.Keep(ws(), 3));   // the same panel again: still kept once
  EXPECT_FALSE(backup.Keep(ws(), 4));  // another panel is not protected meanwhile
  // The computation sees the series it may read, then rewrites them.
  EXPECT_TRUE(Marked(3));
  EXPECT_EQ(panel(3).y[393215], 4.5);
  panel(3).y[0] = 1.0;
  panel(3).y_count = 99;
  panel(3).graph_type = 1;
  // Brings back the marked points, the count and the graph type, and frees the backup for another
  // panel.
  backup.Restore(ws());
  EXPECT_TRUE(Marked(3));
  EXPECT_EQ(panel(3).graph_type, 19);
  EXPECT_EQ(backup.kept(), 0);

  // After a success the new series stay.
  backup.Keep(ws(), 3);
  // Only y[0] is rewritten; after Release it keeps 2.0, while y[1] still holds the -8.0 from
  // MarkSeries.
  panel(3).y[0] = 2.0;
  backup.Release();
  EXPECT_EQ(panel(3).y[0], 2.0);
  EXPECT_EQ(panel(3).y[1], -8.0);
}

// The input waveform in panel 1's X storage outlives the panel's own series.
TEST_F(AppTest, BackupOfPanelOneKeepsTheInputWaveform) {
  ws().inw_loaded = true;
  // The panel's own X series is empty, so the point at 200000 belongs to the waveform alone and
  // must survive a guard that is armed and left normally.
  panel(1).x_count = 0;
  panel(1).x[200000] = 3.25;
  {
    PanelGuard guard(app.panel_backup(), ws(), 1);
    guard.Arm();
  }
  EXPECT_EQ(panel(1).x[200000], 3.25);
}

TEST_F(AppTest, GuardRestoresOnlyWhenLeftByAnException) {
  MarkSeries(2);
  try {
    PanelGuard guard(app.panel_backup(), ws(), 2);
    guard.Arm();
    panel(2).y[0] = 5.0;
    // Unwinding destroys the guard before the handler is entered, so the panel is already restored
    // when Marked is checked.
    throw ComputationError("x");
  } catch (const ComputationError&) {
  }
  EXPECT_TRUE(Marked(2));
  {
    PanelGuard guard(app.panel_backup(), ws(), 2);
    guard.Arm();
    panel(2).y[0] = 5.0;
  }
  // Leaving the scope normally keeps the new value and still empties the backup, as kept() shows.
  EXPECT_EQ(panel(2).y[0], 5.0);
  EXPECT_EQ(app.panel_backup().kept(), 0);
}

TEST_F(AppTest, SeriesStatisticsTexts) {
  LoadTwoCells();
  // A reference into the workspace, so the later assignments to v are what the next Show call
  // reads.
  StatisticsValues& v = ws().statistics;
  v = {28023.0, 0.0005, 1.25, 0.1, 0.0, 0.02, 0.00012, -0.5, 3.25, 0.8126, 0.0};
  ShowSeriesStatistics(app);
  const StatisticsList& list = view.statistics;
  EXPECT_EQ(list.labels[0], "N");
  EXPECT_EQ(list.labels[10], "Area");
  EXPECT_EQ(list.values[0], "28023");
  // 0.0005 is shown in thousandths, with ^m as the suffix.
  EXPECT_EQ(list.values[1], ".500^m");
  EXPECT_EQ(list.values[2], "1.2500");
  EXPECT_EQ(list.values[4], "--");  // a median of 0
  EXPECT_EQ(list.values[7], "-.50000");
  EXPECT_EQ(list.values[9], ".813");
  EXPECT_EQ(list.values[10], "--");

  // -1 is what RangeStatistics leaves when it has no entropy, and it is shown as a dash.
  v[stat::kEntropy] = -1.0;
  ShowEntropyRow(app);
  EXPECT_EQ(view.statistics.values[9], "--");
  v[stat::kArea] = 0.025;
  // The percentage takes the place of the area in row 10: 0.025 / 0.1 = 25.0%. ShowAreaRow then
  // puts the plain area back.
  ShowPercentRow(app);  // of IHWd = 0.1
  EXPECT_EQ(view.statistics.values[10], "25.0%");
  ShowAreaRow(app);
  EXPECT_EQ(view.statistics.values[10], ".02500");

  // A negative N is reset to 0 in the workspace itself, not just hidden in the list.
  v[stat::kN] = -3.0;
  ShowSeriesStatistics(app);
  EXPECT_EQ(v[stat::kN], 0.0);
  EXPECT_EQ(view.statistics.values[0], "--");
}

TEST_F(AppTest, EventStatisticsTexts) {
  LoadTwoCells();
  // The same eleven slots now carry event quantities, so the labels and number formats differ from
  // the series list.
  ws().statistics = {0.0125, 0.5, 7.0, 120.0, 30.0, 6.0, 4.25, 87.5, 1.5, 2.0, 0.0};
  ShowEventStatistics(app);
  const StatisticsList& list = view.statistics;
  EXPECT_EQ(list.labels[0], "Min.t");
  EXPECT_EQ(list.values[0], ".013");
  EXPECT_EQ(list.values[2], "7");
  EXPECT_EQ(list.values[6], "4.25");
  EXPECT_EQ(list.values[7], "87.5%");
  EXPECT_EQ(list.values[8], "1.500");
  // The event list has no eleventh row: its label and value are blank, where an area of 0 would
  // show a dash.
  EXPECT_EQ(list.labels[10], "");
  EXPECT_EQ(list.values[10], "");
}

TEST_F(AppTest, ReadoutsWaitForData) {
  // No data is loaded in this test, so the count of list updates must stay the same through all
  // three calls.
  const int shown = view.statistics_shown;
  ShowSeriesStatistics(app);
  ShowEntropyRow(app);
  ShowEventStatistics(app);
  EXPECT_EQ(view.statistics_shown, shown);
}

TEST_F(AppTest, SelectionShowsGroupRowsAndStatusFields) {
  LoadTwoCells();
  panel(3).graph_type = 30;
  panel(3).plot_type = 1;
  random.Then({0.01});
  PanelSelect(app, 3);
  EXPECT_EQ(ws().selected_panel, 3);
  // Selecting the panel also fills the parameter list for its graph type and stores the id of the
  // chosen parameter.
  EXPECT_EQ(view.parameters[0].code, "SDWd");
  EXPECT_EQ(view.parameter_row, 1);
  EXPECT_EQ(ws().parameter_id, 21);
  // A panel with an axis title shows it, whatever the joke's chance says.
  EXPECT_EQ(view.status[1], "Spike density [1/s] vs. Time [s]");
  EXPECT_EQ(view.status[3], "Points: " + std::to_string(panel(3).y_count));
  // Without one the type names stand in, and now and then the joke.
  panel(3).plot_type = pt::kYt;
  // One number for each of the two selections below: 0.5 gives the type names, 0.01 the joke.
  random.Then({0.5, 0.01});
  PanelSelect(app, 3);
  EXPECT_EQ(view.status[1], " SDF * Y/t");
  PanelSelect(app, 3);
  EXPECT_EQ(view.status[1], "Wow! What a nice graph.");
}

}  // namespace
}  // namespace qv
