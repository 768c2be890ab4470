// tests/app/command_rows_test.cpp - every usable row of the command table reaches its handler.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "app/app_fixture.h"
#include "app/command_table.h"
#include "app/commands.h"
#include "app/panel_mouse_events.h"
#include "app/panel_select.h"
#include "app/recent_files.h"
#include "app/recompute.h"

namespace qv {

// Beside CommandRow, where GoogleTest looks for it.
void PrintTo(const CommandRow& row, std::ostream* os) { *os << row.name; }

namespace {

std::vector<CommandRow> UsableRows() {
  std::vector<CommandRow> rows;
  // The bin kernel box is no click: it chooses through BinTypeChosen.
  for (const CommandRow& row : CommandTable())
    if (row.usable && row.name != "bintypebox") rows.push_back(row);
  return rows;
}

// A row whose handler does not know its name would be offered in the window
// and do nothing; ExecuteCommand reports it as not built.
class CommandRowTest : public test_support::AppTest,
                       public ::testing::WithParamInterface<CommandRow> {
 protected:
  // The states a user meets most: two cells of bursts with the first or a
  // zoomed panel selected, and post-stimulus trials. Returns the outcome in
  // the first state where the command can be chosen.
  CommandOutcome RunWhereAvailable(std::string_view control) {
    for (int n = 1; n <= 9; ++n) AddRecentFile(ws(), "/data/recent" + std::to_string(n) + ".qvf");
    LoadTwoCells();
    RecomputeAll(app);
    PanelSelect(app, 1);
    if (CommandAvailable(app, control)) return ExecuteCommand(app, control);
    DragOnPanel(app, 1, 100, 10, 300, 60);
    PanelSelect(app, 5);
    if (CommandAvailable(app, control)) return ExecuteCommand(app, control);
    Load({test_support::TrialTrain(10), test_support::TrialTrain(10)});
    RecomputeAll(app);
    PanelSelect(app, 1);
    if (CommandAvailable(app, control)) return ExecuteCommand(app, control);
    return CommandOutcome::kUnavailable;
  }
};

TEST_P(CommandRowTest, ReachesAHandlerThatKnowsIt) {
  const CommandOutcome outcome = RunWhereAvailable(GetParam().name);
  // Rows that need a DDF file, markers, sections, an edit history or a graph
  // of their own are not offered in these states; ctest lists them skipped.
  if (outcome == CommandOutcome::kUnavailable) GTEST_SKIP() << "not offered in the states tried";
  EXPECT_NE(outcome, CommandOutcome::kNotBuilt);
  EXPECT_NE(outcome, CommandOutcome::kUnknown);
}

INSTANTIATE_TEST_SUITE_P(Table, CommandRowTest, ::testing::ValuesIn(UsableRows()),
                         [](const ::testing::TestParamInfo<CommandRow>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace qv
