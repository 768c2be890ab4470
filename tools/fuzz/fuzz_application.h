// tools/fuzz/fuzz_application.h - what the whole-program fuzz targets share: one application,
// a fresh start for every input, and the steps a user takes after opening a file.
#ifndef QUORVEX_TOOLS_FUZZ_FUZZ_APPLICATION_H
#define QUORVEX_TOOLS_FUZZ_FUZZ_APPLICATION_H

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/application.h"
#include "app/paint_panel.h"
#include "app/recompute.h"
#include "app/panel_select.h"
#include "app/startup.h"
#include "app/zoom_window.h"
#include "fuzz_support.h"
#include "model/code_tables.h"
#include "render/raster_canvas.h"

namespace qv::fuzz {

inline constexpr int kWindowWidth = 800;
inline constexpr int kClientHeight = 692;
inline constexpr int kCaptionHeight = 16;

// The application owns a workspace of some 90 MB: one serves every input,
// and each input starts from the defaults as a fresh program would.
inline Application& SharedApplication() {
  static Application* app = new Application(nullptr, [] { return 0.5; });
  return *app;
}

inline Application& FreshApplication(const std::string& work_folder) {
  Application& app = SharedApplication();
  ResetDefaults(app.ws());
  StartUp(app, work_folder);
  return app;
}

// No statistic the user reads may be a number that is not finite.
inline void RequireReadableStatistics(const Application& app) {
  for (const std::string& value : app.statistics_list().values)
    Require(value.find("nan") == std::string::npos && value.find("inf") == std::string::npos);
}

// What follows a load: Recompute all, a zoom window in full panel `zoom_panel`
// at fractions (of 256) of its size, then every panel selected (which shows
// its statistics) and painted. Failed commands are fine; anything but the
// three kinds of failure a command can end with is not.
inline void RecomputeZoomSelectPaint(Application& app, int zoom_panel, const std::uint8_t box[4]) {
  app.RunCommand([&] { RecomputeAll(app); });
  const Panel& zp = app.ws().panel(zoom_panel);
  const auto at = [](int extent, std::uint8_t f) { return extent * f / 256; };
  app.RunCommand([&] {
    DrawZoomWindow(app, zoom_panel, at(zp.width, box[0]), at(zp.height, box[1]),
                   at(zp.width, box[2]), at(zp.height, box[3]));
  });
  for (int p = 1; p <= kPanelCount; ++p) {
    app.RunCommand([&] { PanelSelect(app, p); });
    RequireReadableStatistics(app);
  }
  for (int p = 1; p <= kPanelCount; ++p) {
    const Panel& pn = app.ws().panel(p);
    RasterCanvas canvas(std::max(1, pn.width), std::max(1, pn.height), app.ws().background_colour);
    app.RunCommand([&] { PaintPanel(app, p, canvas); });
  }
}

}  // namespace qv::fuzz

#endif  // QUORVEX_TOOLS_FUZZ_FUZZ_APPLICATION_H
