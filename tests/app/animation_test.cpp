// tests/app/animation_test.cpp - zoom sweeps, burst-triggered animations and their GIF files.
#include "app/animation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <numeric>
#include <optional>
#include <vector>

#include "app/app_fixture.h"
#include "app/commands.h"
#include "app/recompute.h"
#include "model/code_tables.h"
#include "render/raster_canvas.h"
#include "support/gif_reader.h"
#include "support/temp_folder.h"

namespace qv {
namespace {

using test_support::GifFile;

TEST(Animation, FilesAreNamedAfterTheirPanelOrTheDataFile) {
  EXPECT_EQ(AnimationFilePath("/w", 5), "/w/QV4_Panel5.GIF");
  EXPECT_EQ(AnimationFilePath("/w/", 8), "/w/QV4_Panel8.GIF");
  EXPECT_THROW(AnimationFilePath("/w", 4), CapacityError);
  const std::pair<const char*, const char*> cases[] = {
      {"/data/cell1.QVD", "cell1.GIF"},
      {"C:\\rec.v1\\x.qvf", "x.GIF"},  // the folder's dot plays no part
      {"/data/r.txt", "r.GIF"},
      {"ab", "GIF"},
  };
  for (const auto& [data, gif] : cases) EXPECT_EQ(DesktopGifName(data), gif) << data;
}

class AnimationTest : public test_support::AppTest {
 protected:
  AnimationTest() {
    app.set_work_folder(folder.path().string());
    // A cell that slows down, so that every zoom window holds other
    // intervals; panels 1 and 2 show ISI and ISI Deviation, 5 and 6 zoom them.
    std::vector<double> t;
    double at = 0.0;
    for (int i = 0; i < 400; ++i) t.push_back(at += 0.005 + 0.0001 * i);
    Load({t});
    panel(1).width = 630;
    RecomputeAll(app);
  }
  bool Written(int z) const {
    return std::filesystem::exists(AnimationFilePath(folder.path().string(), z));
  }
  std::string File(int z) const { return AnimationFilePath(folder.path().string(), z); }
  int WrittenCount() const {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder.path()))
      n += e.is_regular_file();
    return n;
  }

  test_support::TempFolder folder;
};

TEST_F(AnimationTest, SweepGeometryFollowsTheRelativeWidthAndTheFrameCount) {
  const SweepGeometry g = SweepSetup(ws(), 1, false);
  EXPECT_EQ(g.width, 30);  // 5 % of 600 plot pixels
  EXPECT_EQ(g.step, 5);    // (600 - 30) / 100
  EXPECT_EQ(g.window.left, 30);
  EXPECT_EQ(g.window.right, 60);
  EXPECT_EQ(g.window.top, 0);
  EXPECT_EQ(g.window.bottom, panel(1).height - 20);
  EXPECT_EQ(SweepFrameCount(ws(), 1, g), 115);
  EXPECT_EQ(SweepSetup(ws(), 1, true).step, 1);
  ws().options.animation_frames = 1000;  // 570 / 1000 is 0: at least one pixel
  EXPECT_EQ(SweepSetup(ws(), 1, false).step, 1);
}

TEST_F(AnimationTest, SweepRecomputesTheZoomedPanelAtEveryStepIntoItsGif) {
  ws().options.two_panels_gif = false;
  ws().options.zoom_windows_linked = false;
  ws().options.animation_delay = 50.0;
  ws().options.animation_repetitions = 3;
  const AnimationResult r = AnimateZoom(app, AnimationKind::kSweep);
  EXPECT_TRUE(r.completed);
  ASSERT_EQ(r.shown.size(), 115u);
  for (std::size_t i = 0; i < r.shown.size(); ++i)
    EXPECT_EQ(r.shown[i], 30 + 5 * static_cast<int>(i));
  ASSERT_EQ(r.files, std::vector<std::string>{File(5)});
  EXPECT_EQ(WrittenCount(), 1);
  EXPECT_EQ(view.status[0], "Saved QV4_Panel5.GIF");

  GifFile gif(File(5));
  ASSERT_TRUE(gif.ok());
  EXPECT_EQ(gif.frames(), 115);
  EXPECT_EQ(gif.width(), panel(5).width);
  EXPECT_EQ(gif.height(), panel(5).height - 1);
  EXPECT_EQ(gif.LoopCount(), 3);
  for (int f = 0; f < gif.frames(); ++f) EXPECT_EQ(gif.Delay(f), 5) << f;
  // The return map of the first window is not the one of the last.
  EXPECT_NE(gif.Picture(0), gif.Picture(114));
  // The sweep's window is closed again.
  EXPECT_FALSE(panel(5).zoom_active);
  EXPECT_EQ(panel(5).zoom.left, 0);
  EXPECT_FALSE(view.busy_cursor);
}

TEST_F(AnimationTest, FineSweepMovesByOnePixelAndGifOutputOffWritesNothing) {
  ws().options.gif_output = false;
  const AnimationResult r = AnimateZoom(app, AnimationKind::kFineSweep);
  EXPECT_TRUE(r.completed);
  ASSERT_EQ(r.shown.size(), 571u);  // 1 + (630 - 60)
  EXPECT_EQ(r.shown[1] - r.shown[0], 1);
  EXPECT_EQ(r.shown.back(), 600);
  EXPECT_TRUE(r.files.empty());
  EXPECT_EQ(WrittenCount(), 0);
}

TEST_F(AnimationTest, TwoLinkedPanelsGoIntoOneGifSideBySide) {
  ASSERT_TRUE(ws().options.two_panels_gif && ws().options.zoom_windows_linked);
  const AnimationResult r = AnimateZoom(app, AnimationKind::kSweep);
  EXPECT_TRUE(r.completed);
  EXPECT_EQ(r.files, std::vector<std::string>{File(5)});
  EXPECT_FALSE(Written(6));
  GifFile gif(File(5));
  ASSERT_TRUE(gif.ok());
  EXPECT_EQ(gif.frames(), 115);
  const int w5 = panel(5).width;
  EXPECT_EQ(gif.width(), w5 + 5 + panel(6).width);  // arrangement 1: side by side
  EXPECT_EQ(gif.height(), panel(5).height);
  // Both halves hold a graph, not just the background.
  const std::uint32_t background = RasterCanvas(1, 1, ws().background_colour).pixels()[0];
  const std::vector<std::uint32_t> first = gif.Picture(0);
  int left = 0, right = 0;
  for (int y = 0; y < gif.height(); ++y)
    for (int x = 0; x < gif.width(); ++x)
      if (first[static_cast<std::size_t>(y) * gif.width() + x] != background)
        ++(x < w5 ? left : right);
  EXPECT_GT(left, 100);
  EXPECT_GT(right, 100);
  EXPECT_FALSE(panel(6).zoom_active);  // the partner's window is closed too
}

// The pair's first frame shows the window at the left edge even when the
// partner does not follow.
TEST_F(AnimationTest, AnUnlinkedPairStartsAtTheLeftEdgeToo) {
  ws().options.zoom_windows_linked = false;
  const AnimationResult r = AnimateZoom(app, AnimationKind::kSweep);
  EXPECT_EQ(r.files, std::vector<std::string>{File(5)});
  GifFile gif(File(5));
  ASSERT_TRUE(gif.ok());
  EXPECT_EQ(gif.frames(), 115);
  EXPECT_FALSE(panel(6).zoom_active);
}

TEST_F(AnimationTest, StackedPairsIncludeTheGapBelowTheFirstPanel) {
  ws().panel_arrangement = 4;
  LayOutPanels(app, 1280, 960, 16);
  panel(1).width = 630;
  AnimateZoom(app, AnimationKind::kSweep);
  GifFile gif(File(5));
  ASSERT_TRUE(gif.ok());
  EXPECT_EQ(gif.width(), panel(5).width);
  EXPECT_EQ(gif.height(), panel(5).height + 17 + panel(6).height);
}

TEST_F(AnimationTest, EscapeStopsAtOnceAndLeavesNoFile) {
  ws().options.two_panels_gif = false;
  view.escape_answers = {false, false, true};
  const AnimationResult r = AnimateZoom(app, AnimationKind::kSweep);
  EXPECT_FALSE(r.completed);
  EXPECT_EQ(r.shown.size(), 4u);  // the first frame and three steps
  EXPECT_TRUE(r.files.empty());
  EXPECT_EQ(WrittenCount(), 0);
  EXPECT_EQ(view.status[0], "Animation stopped");
  EXPECT_FALSE(panel(5).zoom_active);
  EXPECT_FALSE(panel(6).zoom_active);
}

// A trace sampled at 1024 Hz that stands high for samples 10..39 of every
// 100, for 13 cycles, in blocks of 50 samples with trailers.
class BurstingTrace final : public VoltageFile {
 public:
  static constexpr int kSamples = 1300;
  BurstingTrace() {
    for (int n = 0; n < kSamples; ++n) {
      words_.push_back(n % 100 >= 10 && n % 100 < 40 ? 1.0f : 0.0f);
      if (n % 50 == 49) words_.insert(words_.end(), 5, 0.0f);  // the block's trailer
    }
  }
  std::int64_t size() const override { return 4 * static_cast<std::int64_t>(words_.size()); }
  float ReadFloat(std::int64_t offset) override { return words_.at(offset / 4); }

 private:
  std::vector<float> words_;  // every offset the reader asks for is a multiple of 4
};

// Notes what panel 7 holds each time it is painted during the burst loop.
class BurstView : public test_support::FakeView {
 public:
  struct Shown {
    std::int32_t count;
    double first, last, before, trigger;
  };
  explicit BurstView(Workspace& ws) : ws_(ws) {}
  void RepaintPanel(int p) override {
    FakeView::RepaintPanel(p);
    const Panel& pn = ws_.panel(7);
    if (p == 7 && pn.graph_type == gt::kVoltageTrace && pn.y_count == 100)
      shown.push_back({pn.y_count, pn.display_first, pn.display_last, pn.y[0], pn.y[1]});
  }
  std::vector<Shown> shown;

 private:
  Workspace& ws_;
};

TEST_F(AnimationTest, TriggeredBurstsShowOneCycleEachAndCaptureEveryNth) {
  BurstView burst_view(ws());
  app.AttachView(burst_view);
  ws().ddf.file = std::make_unique<BurstingTrace>();
  ws().ddf.sample_interval = 1.0 / 1024;
  ws().ddf.channels = 1;
  ws().ddf.data_offset = 0;
  ws().ddf.block_size = 200;
  ws().ddf.trailer_size = 20;
  ws().ddf_open = true;
  ws().voltage_min = 0.25;
  ws().voltage_max = 0.75;
  ws().selected_panel = 3;  // SDF over the voltage trace
  panel(7).graph_type = gt::kVoltageTrace;
  panel(7).plot_type = pt::kYn;
  ws().options.two_panels_gif = false;
  ASSERT_EQ(ws().options.save_every_nth_burst, 5);

  const AnimationResult r = AnimateZoom(app, AnimationKind::kTriggeredBursts);
  EXPECT_TRUE(r.completed);
  std::vector<int> bursts(12);
  std::iota(bursts.begin(), bursts.end(), 0);
  EXPECT_EQ(r.shown, bursts);  // triggers at samples 110, 210, .., 1210
  ASSERT_EQ(burst_view.shown.size(), 12u);
  const double dt = 1.0 / 1024;
  for (std::size_t i = 0; i < burst_view.shown.size(); ++i) {
    const BurstView::Shown& s = burst_view.shown[i];
    const double trigger = (110 + 100 * static_cast<double>(i)) * dt;
    EXPECT_DOUBLE_EQ(s.first, trigger - dt);  // one sample before the rise
    EXPECT_DOUBLE_EQ(s.last, trigger + 99 * dt);
    EXPECT_EQ(s.before, 0.0);
    EXPECT_EQ(s.trigger, 1.0);
  }
  ASSERT_EQ(r.files, std::vector<std::string>{File(7)});
  GifFile gif(File(7));
  ASSERT_TRUE(gif.ok());
  EXPECT_EQ(gif.frames(), 3);  // bursts 0, 5 and 10
  EXPECT_EQ(gif.width(), panel(7).width);
  // The panel is computed as usual again, and the window left as it was.
  EXPECT_NE(panel(7).y_count, 100);
  EXPECT_FALSE(panel(7).zoom_active);
}

// A view whose window can be copied: a plain picture of 40 x 30 pixels.
class WindowView : public test_support::FakeView {
 public:
  std::optional<ScreenPicture> GrabClientArea() override {
    ScreenPicture p{40, 30, std::vector<std::uint32_t>(40 * 30, test_support::Rgb(10, 20, 30))};
    p.pixels[5] = test_support::Rgb(250, 0, 0);
    return p;
  }
};

TEST_F(AnimationTest, SavesTheWindowAsOneFrameNamedAfterTheDataFile) {
  EXPECT_EQ(SaveWindowAsGif(app), "");  // a view without a window has nothing to copy
  EXPECT_EQ(WrittenCount(), 0);
  WindowView window;
  app.AttachView(window);
  ws().data_file_path = "/data/cell1.QVD";
  const std::string path = SaveWindowAsGif(app);
  EXPECT_EQ(path, (folder.path() / "cell1.GIF").string());
  GifFile gif(path);
  ASSERT_TRUE(gif.ok());
  EXPECT_EQ(gif.frames(), 1);
  EXPECT_EQ(gif.width(), 40);
  EXPECT_EQ(gif.height(), 30);
  EXPECT_EQ(gif.LoopCount(), 100);
  EXPECT_EQ(gif.Delay(0), 30);
  EXPECT_EQ(gif.Picture(0).at(5), test_support::Rgb(250, 0, 0));
  EXPECT_EQ(window.status[0], "Saved cell1.GIF");
}

TEST_F(AnimationTest, TheWindowIsNotSavedWithoutADataFile) {
  WindowView window;
  app.AttachView(window);
  ws().data_file_path.clear();
  EXPECT_EQ(ExecuteCommand(app, "m_savedesktop"), CommandOutcome::kFailed);
  ASSERT_EQ(window.messages.size(), 1u);
  EXPECT_NE(window.messages.front().find("no data file is open"), std::string::npos)
      << window.messages.front();
  EXPECT_EQ(WrittenCount(), 0);
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "GIF"));
}

}  // namespace
}  // namespace qv
