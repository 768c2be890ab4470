// tests/app/graph_type_menus_test.cpp - the graph-type table and the menus that set graph types.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "app/app_fixture.h"
#include "app/command_table.h"
#include "app/commands.h"
#include "app/panel_mouse_events.h"
#include "app/panel_select.h"
#include "app/recompute.h"
#include "model/code_tables.h"

namespace qv {

void PrintTo(const CommandRow& row, std::ostream* os);

namespace {

TEST(GraphTypeMenus, TheTableNamesMenuItemsByTheirCaptions) {
  for (const GraphTypeFacts& row : GraphTypeTable()) {
    if (row.menu_item.empty()) continue;
    const CommandRow* command = FindCommand(row.menu_item);
    ASSERT_NE(command, nullptr) << row.code << ": no command " << row.menu_item;
    EXPECT_EQ(command->caption, row.menu_caption) << row.menu_item;
  }
}

TEST(GraphTypeMenus, CommandsShowGraphTypesOfTheTable) {
  for (const CommandRow& command : CommandTable()) {
    const CommandEffect& e = command.effect;
    if (e.kind != EffectKind::kShowGraph || e.graph_type < 0) continue;
    EXPECT_EQ(FactsOf(e.graph_type).code, e.graph_type) << command.name;
  }
  // The item the table names for a graph type shows that type, where the
  // item's type does not depend on the panel or the mode.
  for (const GraphTypeFacts& row : GraphTypeTable()) {
    if (row.menu_item.empty()) continue;
    const CommandRow* command = FindCommand(row.menu_item);
    ASSERT_NE(command, nullptr) << row.menu_item;
    const CommandEffect& e = command->effect;
    if (e.kind == EffectKind::kShowGraph && e.graph_type >= 0) {
      EXPECT_EQ(e.graph_type, row.code) << row.menu_item;
    }
  }
}

// The commands of the analysis and plot menus, their buttons and the panel
// pop-up; whatever they leave in a panel must be a graph type the table knows.
std::vector<CommandRow> PanelCommands() {
  std::vector<CommandRow> rows;
  for (const CommandRow& row : CommandTable()) {
    const bool analysis = row.group != CommandGroup::kFile && row.group != CommandGroup::kOptions &&
                          row.group != CommandGroup::kHelp && row.group != CommandGroup::kEdit;
    if (row.usable && row.name != "bintypebox" && (analysis || row.name == "pm_savebursts"))
      rows.push_back(row);
  }
  return rows;
}

class GraphTypeCommandTest : public test_support::AppTest,
                             public ::testing::WithParamInterface<CommandRow> {
 protected:
  void ExpectKnownGraphTypes(const char* state) {
    for (int q = 1; q <= kPanelCount; ++q) {
      const int g = panel(q).graph_type;
      EXPECT_EQ(FactsOf(g).code, g) << GetParam().name << " in " << state << ": panel " << q;
      EXPECT_EQ(FactsOf(g).family, FamilyOf(g)) << g;
    }
  }
  void RunIn(const char* state) {
    if (!CommandAvailable(app, GetParam().name)) return;
    ExecuteCommand(app, GetParam().name);
    ++runs_;
    ExpectKnownGraphTypes(state);
  }
  // The first panel shows graph type g of channels A and B, or what the
  // computation made of it; `zoomed` selects the zoomed panel below it.
  void ShowBursts(int g, bool zoomed) {
    LoadTwoCells();
    Panel& pn = panel(1);
    pn.graph_type = g;
    pn.c0 = 1;
    pn.c1 = 2;
    RecomputeAll(app);
    if (zoomed) DragOnPanel(app, 1, 100, 10, 300, 60);
    PanelSelect(app, zoomed ? 5 : 1);
  }
  int runs_ = 0;
};

TEST_P(GraphTypeCommandTest, LeavesOnlyGraphTypesOfTheTable) {
  LoadTwoCells();
  RecomputeAll(app);
  PanelSelect(app, 1);
  RunIn("panel 1");
  LoadTwoCells();
  RecomputeAll(app);
  DragOnPanel(app, 1, 100, 10, 300, 60);
  PanelSelect(app, 5);
  RunIn("zoomed panel 5");
  ShowBursts(gt::kBurstCyclePeriod, false);
  RunIn("onset delays of two channels");
  ShowBursts(gt::kBurstCyclePeriod, true);
  RunIn("zoomed onset delays");
  ShowBursts(gt::kIsi, false);
  RunIn("intervals of two channels");
  ShowBursts(gt::kDelayFromDensity, false);
  RunIn("delays from the density");
  Load({test_support::TrialTrain(10), test_support::TrialTrain(10)});
  RecomputeAll(app);
  PanelSelect(app, 1);
  RunIn("post-stimulus panel 1");
  if (runs_ == 0) GTEST_SKIP() << "not offered in the states tried";
}

INSTANTIATE_TEST_SUITE_P(Commands, GraphTypeCommandTest, ::testing::ValuesIn(PanelCommands()),
                         [](const ::testing::TestParamInfo<CommandRow>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace qv
