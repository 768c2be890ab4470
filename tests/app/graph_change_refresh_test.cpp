// tests/app/graph_change_refresh_test.cpp - a panel whose graph changes is drawn and labelled anew,
// and its zoom window goes.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "app/app_fixture.h"
#include "app/commands.h"
#include "app/compute_panel.h"
#include "app/panel_select.h"
#include "app/recompute.h"
#include "model/code_tables.h"
#include "model/parameter_rules.h"

namespace qv {
namespace {

using test_support::AppTest;

struct ChangeCase {
  const char* name;
  const char* control;
  int graph_type;  // what panel 1 shows before the command
  int plot_type;
};

void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

class GraphChange : public AppTest, public ::testing::WithParamInterface<ChangeCase> {};

// Panel 1 shows its graph with a zoom window, panel 5 the window's range.
TEST_P(GraphChange, ClosesTheZoomWindowAndRedrawsTheCaption) {
  const ChangeCase& c = GetParam();
  LoadTwoCells();
  ASSERT_TRUE(app.RunCommand([&] { RecomputeAll(app); }));
  panel(1).graph_type = c.graph_type;
  panel(1).plot_type = c.plot_type;
  ASSERT_TRUE(app.RunCommand([&] {
    ComputePanel(app, 1);
    RefreshPanel(app, 1);
    PanelSelect(app, 1);
  }));
  panel(5).zoom_active = true;
  panel(5).zoom = {40, 5, 200, 60, 10, 40};
  view.calls.clear();

  ASSERT_EQ(ExecuteCommand(app, c.control), CommandOutcome::kDone) << c.control;
  EXPECT_FALSE(panel(5).zoom_active);
  EXPECT_EQ(view.labels[0].first, PanelLabel(ws(), 1));
  EXPECT_TRUE(view.Called("SetPanelLabel 1 " + PanelLabel(ws(), 1)));
  EXPECT_GT(view.RepaintCount(1), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, GraphChange,
    ::testing::Values(ChangeCase{"return_map_key", "m_retmap", gt::kIsi, pt::kYn},
                      ChangeCase{"spectrogram", "m_sdfspectro", gt::kSdf, pt::kYn},
                      ChangeCase{"isi_maximum_set_to_ihwd", "isimaxsetbut", gt::kIsi, pt::kYn}),
    [](const ::testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.name); });

// With no panel showing burst cycle periods, the selected panel is made to
// show them: its caption and picture say so even when no anomaly is found.
TEST_F(AppTest, SearchingBurstAnomaliesShowsThePeriodsInTheSelectedPanel) {
  LoadTwoCells();
  ASSERT_TRUE(app.RunCommand([&] { RecomputeAll(app); }));
  for (int p = 1; p <= kPanelCount; ++p)
    if (panel(p).graph_type == 50) panel(p).graph_type = gt::kIsi;
  panel(2).graph_type = gt::kIsi;
  panel(2).plot_type = pt::kYn;
  ASSERT_TRUE(app.RunCommand([&] { PanelSelect(app, 2); }));
  const std::string before = PanelLabel(ws(), 2);
  view.calls.clear();
  ASSERT_EQ(ExecuteCommand(app, "m_searchbursts"), CommandOutcome::kDone);
  EXPECT_EQ(panel(2).graph_type, 50);
  EXPECT_NE(PanelLabel(ws(), 2), before);
  EXPECT_EQ(view.labels[1].first, PanelLabel(ws(), 2));
  EXPECT_GT(view.RepaintCount(2), 0);
}

}  // namespace
}  // namespace qv
