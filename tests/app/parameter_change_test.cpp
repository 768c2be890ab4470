// tests/app/parameter_change_test.cpp - the panels a changed parameter recomputes, repaints or
// leaves.
#include "app/parameter_change.h"

#include <gtest/gtest.h>

#include "app/app_fixture.h"
#include "app/recompute.h"
#include "io/settings_files.h"
#include "support/temp_folder.h"

namespace qv {
namespace {

using test_support::AppTest;
using test_support::TempFolder;

constexpr int kITau = 11;
constexpr int kIHWd = 3;

class ParameterChange : public AppTest {
 protected:
  void SetUp() override {
    LoadTwoCells();
    ASSERT_TRUE(app.RunCommand([&] { RecomputeAll(app); }));
    for (int p = 1; p <= 8; ++p) MarkSeries(p);
    view.Forget();
  }
  void Apply(int id) {
    ws().parameter_id = id;
    ASSERT_TRUE(app.RunCommand([&] { ApplyParameterChange(app); }));
  }
};

// ITau is drawn into a 2D return map but computed into a recurrence map
// and a 3D return map.
TEST_F(ParameterChange, LagRecomputesMapsAndRepaintsA2DMap) {
  panel(1).plot_type = 2;  // ISI, 2D return map
  panel(2).plot_type = 3;  // ISI Deviation, 3D return map
  panel(3).graph_type = 1;
  panel(3).plot_type = 6;  // ISI, recurrence map
  Apply(kITau);
  EXPECT_TRUE(Marked(1));
  EXPECT_EQ(view.RepaintCount(1), 1);
  for (int p : {2, 3}) {
    EXPECT_FALSE(Marked(p)) << p;
    EXPECT_EQ(view.RepaintCount(p), 1) << p;
  }
  // panel 5 shows ISI as a 2D map too; the SDF panels do not use ITau
  EXPECT_TRUE(Marked(5));
  EXPECT_EQ(view.RepaintCount(5), 1);
  for (int p : {4, 8}) EXPECT_EQ(view.RepaintCount(p), 0) << p;
}

TEST_F(ParameterChange, HiddenPanelsAreSkipped) {
  ws().panel_arrangement = 3;
  panel(3).graph_type = 1;
  panel(3).plot_type = 4;
  panel(6).plot_type = 4;  // ISI histogram: depends on IHWd
  Apply(kIHWd);
  EXPECT_TRUE(Marked(3));
  EXPECT_EQ(view.RepaintCount(3), 0);
  EXPECT_FALSE(Marked(6));
}

TEST_F(ParameterChange, ZoomWindowsOfDependentPanelsAndTheirPartnersAreCleared) {
  panel(1).plot_type = 1;
  panel(2).graph_type = 1;  // same graph type as panel 1: linked
  for (int z : {5, 6}) {
    panel(z).zoom_active = true;
    panel(z).zoom = {200, 2, 600, 80, 0, 0};
  }
  Apply(1);  // IOrd: ISI panels depend on it
  EXPECT_FALSE(panel(5).zoom_active);
  EXPECT_FALSE(panel(6).zoom_active);
  EXPECT_FALSE(Marked(1));
}

TEST_F(ParameterChange, ParametersWithoutDependentsChangeNothing) {
  Apply(13);  // EDim
  EXPECT_TRUE(view.repaints.empty());
}

TEST_F(AppTest, ReloadParametersReadsTheFileAgainWhileTheLastReadingSucceeded) {
  TempFolder folder;
  app.set_work_folder(folder.path().string());
  LoadTwoCells();
  Parameters stored;
  stored.isi_histogram_width = 0.25;
  WriteSettingsFile(stored, folder.path().string());

  bool read = true;
  ASSERT_TRUE(app.RunCommand([&] { read = ReloadParameters(app); }));
  EXPECT_FALSE(read);  // no successful reading at start-up
  EXPECT_EQ(ws().params.isi_histogram_width, 0.1);

  app.set_parameters_read(true);
  MarkSeries(1);
  ASSERT_TRUE(app.RunCommand([&] { read = ReloadParameters(app); }));
  EXPECT_TRUE(read);
  EXPECT_EQ(ws().params.isi_histogram_width, 0.25);
  EXPECT_FALSE(Marked(1));  // all panels recomputed

  std::filesystem::remove(folder.File(kSettingsFileName));
  ASSERT_TRUE(app.RunCommand([&] { ReloadParameters(app); }));
  EXPECT_FALSE(app.parameters_read());
}

}  // namespace
}  // namespace qv
