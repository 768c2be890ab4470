// bench/animation_bench.cpp - one zoom sweep of an ISI panel into a GIF file, step by step.
//
// examples/bursting.qvf in a 1280 x 960 window, panel 1 (ISI as Y/n) 630
// pixels wide so that the default settings (100 frames, 5 % window) give 115
// frames of zoomed panel 5 (ISI return map). The view paints each repainted
// panel on a raster canvas as the window does, and a capture copies the
// picture the panel was last painted with, as grabbing a widget does.
//   BM_SweepWithGif   the whole animation; counters per frame:
//     repaint_ms      painting the panels the sweep changes
//     capture_ms      copying the zoomed panel's picture
//     encode_ms       encoding one frame (the captured frames once more)
//     recompute_ms    the rest: moving the window and recomputing the zoomed
//                     panel, and writing the file
//     encode_share    encoding's part of the time per frame
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/animation.h"
#include "app/application.h"
#include "app/loader.h"
#include "app/paint_panel.h"
#include "app/recompute.h"
#include "app/startup.h"
#include "io/gif_writer.h"
#include "render/raster_canvas.h"

namespace qv {
namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

class PaintingView final : public View {
 public:
  void AttachWorkspace(Application& app) { app_ = &app; }
  void RepaintPanel(int p) override {
    const Clock::time_point start = Clock::now();
    const Panel& pn = app_->ws().panel(p);
    RasterCanvas canvas(std::max(1, pn.width), std::max(1, pn.height),
                        app_->ws().background_colour);
    PaintPanel(*app_, p, canvas);
    pictures_[p] = {canvas.width(), canvas.height(), canvas.pixels()};
    repaint += Since(start);
  }
  std::optional<ScreenPicture> GrabPanels(int first, int /*last*/) override {
    const Clock::time_point start = Clock::now();
    ScreenPicture copy = pictures_[first];
    captured.push_back(copy);
    capture += Since(start);
    return copy;
  }
  void SetStatusText(int, const std::string&) override {}
  void ShowMessage(const std::string&, const std::string& text) override {
    std::fprintf(stderr, "%s\n", text.c_str());
  }
  void SetCaption(const std::string&) override {}

  double repaint = 0.0, capture = 0.0;
  std::vector<ScreenPicture> captured;

 private:
  Application* app_ = nullptr;
  std::map<int, ScreenPicture> pictures_;
};

std::string ExampleFile() {
  return (std::filesystem::path(__FILE__).parent_path().parent_path() / "examples" / "bursting.qvf")
      .string();
}

void BM_SweepWithGif(benchmark::State& state) {
  PaintingView view;
  Application app(&view, [] { return 0.5; });
  view.AttachWorkspace(app);
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / "quorvex-animation-bench";
  std::filesystem::create_directories(folder);
  app.set_work_folder(folder.string());
  LayOutPanels(app, 1280, 960, 16);
  if (!LoadDataFile(app.ws(), ExampleFile()).loaded) {
    state.SkipWithError("cannot read examples/bursting.qvf");
    return;
  }
  app.ws().options.two_panels_gif = false;
  app.ws().options.zoom_windows_linked = false;
  app.ws().panel(1).width = 630;
  RecomputeAll(app);

  double total = 0.0, repaint = 0.0, capture = 0.0, encode = 0.0;
  int frames = 0;
  for (auto _ : state) {
    view.repaint = view.capture = 0.0;
    view.captured.clear();
    const Clock::time_point start = Clock::now();
    const AnimationResult r = AnimateZoom(app, AnimationKind::kSweep);
    total += Since(start);
    benchmark::DoNotOptimize(r);
    repaint += view.repaint;
    capture += view.capture;
    frames += static_cast<int>(view.captured.size());

    state.PauseTiming();
    const Clock::time_point encoding = Clock::now();
    GifWriter again((folder / "again.gif").string(), 1);
    for (const ScreenPicture& p : view.captured)
      again.AddFrame({p.pixels.data(), p.width, p.height, p.width}, 4);
    encode += Since(encoding);
    state.ResumeTiming();
  }
  const double per_frame = 1e3 / std::max(1, frames);
  state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
  state.counters["frame_ms"] = total * per_frame;
  state.counters["repaint_ms"] = repaint * per_frame;
  state.counters["capture_ms"] = capture * per_frame;
  state.counters["encode_ms"] = encode * per_frame;
  state.counters["recompute_ms"] = (total - repaint - capture - encode) * per_frame;
  state.counters["encode_share"] = total > 0.0 ? encode / total : 0.0;
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SweepWithGif)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qv

BENCHMARK_MAIN();
