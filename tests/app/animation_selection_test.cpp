// tests/app/animation_selection_test.cpp - the lists after a zoom sweep show the panel as it is.
#include <gtest/gtest.h>

#include "app/animation.h"
#include "app/app_fixture.h"
#include "app/panel_select.h"
#include "app/recompute.h"
#include "support/temp_folder.h"

namespace qv {

// Beside AnimationKind, where GoogleTest looks for it.
void PrintTo(AnimationKind kind, std::ostream* os) {
  *os << (kind == AnimationKind::kSweep       ? "sweep"
          : kind == AnimationKind::kFineSweep ? "fine sweep"
                                              : "triggered bursts");
}

namespace {

class SweepSelection : public test_support::AppTest,
                       public ::testing::WithParamInterface<AnimationKind> {
 protected:
  SweepSelection() {
    app.set_work_folder(folder.path().string());
    LoadTwoCells();  // bursts: every window holds other intervals than the whole
    RecomputeAll(app);
    ws().options.gif_output = false;
  }
  test_support::TempFolder folder;
};

TEST_P(SweepSelection, StatisticsShowTheWholeSeriesAgainAfterTheSweep) {
  PanelSelect(app, 1);
  const StatisticsList whole = view.statistics;
  ASSERT_FALSE(whole.values[0].empty());
  const AnimationResult r = AnimateZoom(app, GetParam());
  ASSERT_TRUE(r.completed);
  ASSERT_FALSE(panel(5).zoom_active);
  EXPECT_EQ(view.statistics.labels, whole.labels);
  EXPECT_EQ(view.statistics.values, whole.values);
}

INSTANTIATE_TEST_SUITE_P(Kinds, SweepSelection,
                         ::testing::Values(AnimationKind::kSweep, AnimationKind::kFineSweep));

}  // namespace
}  // namespace qv
