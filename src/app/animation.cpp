// app/animation.cpp - animated zoom sweeps, burst-triggered animations and the pictures they save.
#include "app/animation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "analysis/voltage_trace.h"
#include "app/application.h"
#include "app/compute_panel.h"
#include "app/paint_panel.h"
#include "app/panel_mouse.h"
#include "app/panel_mouse_actions.h"
#include "app/panel_select.h"
#include "app/recompute.h"
#include "app/zoom_window.h"
#include "app/zoomed_panel.h"
#include "io/gif_writer.h"
#include "model/code_tables.h"
#include "model/errors.h"
#include "model/one_of.h"
#include "model/paths.h"
#include "render/raster_canvas.h"
#include "render/scale.h"

namespace qv {
namespace {

// Rows and columns between two zoomed panels when the view cannot copy them
// from the screen: frame lines, caption bar and gap of stacked panels, frame
// lines and gap of panels side by side.
constexpr int kStackedGap = 17;
constexpr int kSideBySideGap = 5;

constexpr int kDesktopLoops = 100;
constexpr int kDesktopDelay = 30;  // hundredths of a second

std::string InFolder(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder.back() == '/') return folder + name;
  return folder + '/' + name;
}

GifPicture FrameOf(const ScreenPicture& p) { return {p.pixels.data(), p.width, p.height, p.width}; }

// Panel p drawn the way its paint box shows it.
ScreenPicture DrawnPanel(Application& app, int p) {
  const Panel& pn = app.ws().panel(p);
  RasterCanvas canvas(std::max(1, pn.width), std::max(1, pn.height), app.ws().background_colour);
  PaintPanel(app, p, canvas);
  return {canvas.width(), canvas.height(), canvas.pixels()};
}

ScreenPicture PanelsOnScreen(Application& app, int first, int last) {
  if (std::optional<ScreenPicture> grabbed = app.view().GrabPanels(first, last)) return *grabbed;
  return DrawnPanel(app, first);
}

void Paste(const ScreenPicture& from, ScreenPicture& to, int left, int top) {
  const int w = std::min(from.width, to.width - left);
  for (int y = 0; y < from.height && top + y < to.height; ++y)
    std::copy_n(from.pixels.begin() + static_cast<std::ptrdiff_t>(y) * from.width, std::max(0, w),
                to.pixels.begin() + static_cast<std::ptrdiff_t>(top + y) * to.width + left);
}

// The two panels with the gap between them, as the screen would show them.
ScreenPicture ComposedPair(Application& app, int first) {
  const ScreenPicture a = DrawnPanel(app, first);
  const ScreenPicture b = DrawnPanel(app, first + 1);
  // The zoomed panels stand in a column when they are beside the full ones.
  const bool stacked = IsOneOf(app.ws().panel_arrangement,
                               {arrangement::kFourBesideZoomed, arrangement::kTwoBesideZoomed});
  ScreenPicture pair;
  pair.width = stacked ? a.width : a.width + kSideBySideGap + b.width;
  pair.height = stacked ? a.height + kStackedGap + b.height : a.height;
  const RasterCanvas background(1, 1, app.ws().background_colour);
  pair.pixels.assign(static_cast<std::size_t>(pair.width) * pair.height, background.pixels()[0]);
  Paste(a, pair, 0, 0);
  if (stacked)
    Paste(b, pair, 0, a.height + kStackedGap);
  else
    Paste(b, pair, a.width + kSideBySideGap, 0);
  return pair;
}

int PairFirst(int z) { return z % 2 == 0 ? z - 1 : z; }

// The GIF images of the zoomed panels during one animation, and which of
// them are written at its end.
class Recorder {
 public:
  explicit Recorder(Application& app)
      : app_(app),
        on_(app.ws().options.gif_output),
        two_panels_(app.ws().options.two_panels_gif),
        delay_(GifFrameDelay(app.ws().options.animation_delay)) {}

  bool two_panels() const { return two_panels_; }
  void Mark(int z) { marked_.at(Slot(z)) = true; }

  // One frame of a step: the pair with "Two panels into GIF", otherwise the
  // zoomed panel of s and, when linked, its partner's.
  void CaptureStep(int s, bool linked) {
    if (!on_) return;
    if (two_panels_) {
      const int first = PairFirst(s + 4);
      Mark(first);  // the pair's frames go to its first panel's file
      Add(first, CapturePanelPair(app_, first));
      return;
    }
    Add(s + 4, CaptureZoomedPanel(app_, s + 4));
    if (linked) Add(PartnerPanel(s) + 4, CaptureZoomedPanel(app_, PartnerPanel(s) + 4));
  }

  // The marked images that have frames, written to their files.
  std::vector<std::string> Save() {
    std::vector<std::string> written;
    for (int z = 5; z <= 8; ++z) {
      const std::unique_ptr<GifWriter>& image = images_.at(Slot(z));
      if (!marked_.at(Slot(z)) || !image || image->frame_count() == 0) continue;
      image->Save();
      written.push_back(image->path());
    }
    return written;
  }

 private:
  static std::size_t Slot(int z) { return static_cast<std::size_t>(z - 5); }

  void Add(int z, const ScreenPicture& frame) {
    std::unique_ptr<GifWriter>& image = images_.at(Slot(z));
    if (!image)
      image = std::make_unique<GifWriter>(AnimationFilePath(app_.work_folder(), z),
                                          app_.ws().options.animation_repetitions);
    image->AddFrame(FrameOf(frame), delay_);
  }

  Application& app_;
  bool on_;
  bool two_panels_;
  int delay_;
  std::array<std::unique_ptr<GifWriter>, 4> images_;
  std::array<bool, 4> marked_{};
};

// The mouse handlers' requests during a sweep: every step computes the
// zoomed panels in full, since the animation is there to show how the
// measure evolves; outlines go to the canvas the view hands out.
class SweepActions final : public AppMouseActions {
 public:
  explicit SweepActions(Application& app) : AppMouseActions(app), app_(app) {}
  void ComputeZoomedPanel(int k, bool /*moving*/) override {
    AppMouseActions::ComputeZoomedPanel(k, false);
  }

 protected:
  Canvas* PanelCanvas(int p) override { return app_.view().PanelCanvas(p); }
  void PanelDrawn(int p) override { app_.view().PanelCanvasChanged(p); }

 private:
  Application& app_;
};

void EraseActiveWindow(Workspace& ws, MouseActions& actions, int k) {
  const Panel& zp = ws.panel(k + 4);
  if (zp.zoom_active && zp.zoom.left > 0) actions.DrawZoomOutline(k);
}

void StartWindow(Application& app, MouseActions& actions, int k, const ZoomWindow& w) {
  ZoomWindow& zw = app.ws().panel(k + 4).zoom;
  zw.left = w.left;
  zw.top = w.top;
  zw.right = w.right;
  zw.bottom = w.bottom;
  actions.DrawZoomOutline(k);
  actions.ComputeZoomedPanel(k, false);
}

void CloseWindow(Application& app, MouseActions& actions, int k) {
  Panel& zp = app.ws().panel(k + 4);
  EraseActiveWindow(app.ws(), actions, k);
  ClearZoom(app, k);
  zp.zoom = ZoomWindow{};
}

// Sweeps the window of s from the left margin to the right edge of the panel
// through the mouse's move handler. Returns whether it reached the edge.
bool Sweep(Application& app, int s, bool fine, bool may_link, Recorder& recorder,
           AnimationResult& result) {
  Workspace& ws = app.ws();
  SweepActions actions(app);
  const int p = PartnerPanel(s);
  const SweepGeometry g = SweepSetup(ws, s, fine);
  EraseActiveWindow(ws, actions, s);
  StartWindow(app, actions, s, g.window);

  const bool linked = may_link && SweepLinked(ws, s);
  if (linked) {
    EraseActiveWindow(ws, actions, p);
    if (!recorder.two_panels()) recorder.Mark(p + 4);
    StartWindow(app, actions, p, g.window);
  }
  recorder.CaptureStep(s, linked);
  result.shown.push_back(g.window.left);

  MouseState m;
  m.dragging = true;
  m.drag_panel = s;
  m.move_mode = true;
  m.linked = linked;
  m.width = g.window.right - g.window.left;
  m.height = g.window.bottom - g.window.top;
  const ZoomWindow& w = ws.panel(s + 4).zoom;
  int x = w.left;
  bool reached = true;
  while (w.right < ws.panel(s).width) {
    const int right_before = w.right;
    x += g.step;
    MoveOnFullPanel(ws, m, actions, s, x, 0);
    if (w.right <= right_before) break;  // the handler refused the move
    recorder.CaptureStep(s, linked);
    result.shown.push_back(w.left);
    if (app.view().EscapePressed()) {
      reached = false;
      break;
    }
  }
  CloseWindow(app, actions, s);
  if (linked) CloseWindow(app, actions, p);
  return reached;
}

// The voltage trace of a zoomed panel sample by sample from t0 on, as far as
// t1 and the end of the file.
class TraceWalk {
 public:
  TraceWalk(Workspace& ws, int z) : ws_(ws), z_(z), dt_(ws.ddf.sample_interval) {}

  double dt() const { return dt_; }
  double Time(std::int64_t n) const { return ws_.t0 + static_cast<double>(n) * dt_; }
  // The sample n, or nullopt past t1 or the end of the trace.
  std::optional<double> At(std::int64_t n) {
    const double t = Time(n);
    if (!(t < ws_.t1)) return std::nullopt;
    const VoltageSample v = VoltageAt(ws_, z_, t);
    if (v.end_of_file) return std::nullopt;
    return static_cast<double>(v.value);
  }
  // Moves n on while the condition holds; false when the trace ended first.
  bool AdvanceWhile(std::int64_t& n, const std::function<bool(double)>& holds) {
    for (;;) {
      const std::optional<double> v = At(n);
      if (!v) return false;
      if (!holds(*v)) return true;
      ++n;
    }
  }

 private:
  Workspace& ws_;
  int z_;
  double dt_;
};

// Shows one cycle of the trace of zoomed panel z around the trigger sample
// na: h samples before it and m from it on.
void ShowBurst(Application& app, int z, std::int64_t na, std::int64_t h, std::int64_t m) {
  Workspace& ws = app.ws();
  TraceWalk trace(ws, z);
  Panel& zp = ws.panel(z);
  zp.display_first = trace.Time(na - h);
  zp.display_last = trace.Time(na + m);
  zp.y_count = static_cast<std::int32_t>(h + m);
  for (std::int64_t i = -h; i < m; ++i) {
    const VoltageSample v = VoltageAt(ws, z, trace.Time(na + i));
    zp.y[static_cast<std::size_t>(h + i)] = v.value;
  }
  app.view().RepaintPanel(z);
}

void RecomputeAndRefresh(Application& app, int z) {
  ComputePanel(app, z);
  RefreshPanel(app, z);
}

// Steps from burst to burst of the voltage trace under SDF panel s. Returns
// whether it ran to the end of the trace.
bool BurstLoop(Application& app, int s, Recorder& recorder, AnimationResult& result) {
  Workspace& ws = app.ws();
  const int z = s + 4;
  const int pz = PartnerPanel(s) + 4;
  const bool linked =
      ws.options.zoom_windows_linked && ws.panel(pz).graph_type == gt::kVoltageTrace;
  if (linked && !recorder.two_panels()) recorder.Mark(pz);
  const double vmin = ws.voltage_min, vmax = ws.voltage_max;
  if (!ws.ddf_open || !(vmin < vmax) || !(ws.ddf.sample_interval > 0.0)) return true;

  auto below_max = [vmax](double v) { return v < vmax; };
  auto at_least_min = [vmin](double v) { return v >= vmin; };
  TraceWalk trace(ws, z);
  std::int64_t n = 0;
  bool found = trace.AdvanceWhile(n, below_max) && trace.AdvanceWhile(n, at_least_min) &&
               trace.AdvanceWhile(n, below_max);
  std::int64_t na = n;
  found = found && trace.AdvanceWhile(n, at_least_min) && trace.AdvanceWhile(n, below_max);
  const std::int64_t nn = n;
  bool completed = true;
  if (found) {
    // Back from the next trigger to the foot of its rise.
    std::int64_t nm = nn;
    while (nm > na) {
      const std::optional<double> v = trace.At(nm);
      if (!v || !at_least_min(*v)) break;
      --nm;
    }
    const std::int64_t h = nn - nm, m = nm - na;  // fixed for the whole loop
    if (h + m > static_cast<std::int64_t>(kSeriesCapacity))
      throw CapacityError("Range check error: a burst cycle of " + std::to_string(h + m) +
                          " samples does not fit into a series");
    const int nth = std::max(1, ws.options.save_every_nth_burst);
    for (int counter = 0; h + m > 0; ++counter) {
      ShowBurst(app, z, na, h, m);
      if (linked) ShowBurst(app, pz, na, h, m);
      if (counter % nth == 0) recorder.CaptureStep(s, linked);
      result.shown.push_back(counter);
      if (app.view().EscapePressed()) {
        completed = false;
        break;
      }
      if (!trace.AdvanceWhile(na, at_least_min) || !trace.AdvanceWhile(na, below_max)) break;
    }
  }
  RecomputeAndRefresh(app, z);
  if (linked) RecomputeAndRefresh(app, pz);
  return completed;
}

std::string FileNames(const std::vector<std::string>& paths) {
  std::string text;
  for (const std::string& path : paths) text += (text.empty() ? "" : ", ") + FileNameOfPath(path);
  return text;
}

}  // namespace

SweepGeometry SweepSetup(const Workspace& ws, int s, bool fine) {
  const Panel& pn = ws.panel(s);
  const int left = LeftMargin(ws);
  const int plot = pn.width - left;
  SweepGeometry g;
  g.width = static_cast<int>(std::floor(plot * ws.options.animation_relative_width / 100.0));
  g.step = (plot - g.width) / std::max(1, ws.options.animation_frames);
  if (g.step <= 0 || fine) g.step = 1;
  g.window.left = left;
  g.window.top = 0;
  g.window.right = left + g.width;
  g.window.bottom = pn.height - BottomMargin(ws);
  return g;
}

int SweepFrameCount(const Workspace& ws, int s, const SweepGeometry& g) {
  const int travel = ws.panel(s).width - g.window.right;
  return 1 + std::max(0, (travel + g.step - 1) / g.step);
}

bool SweepLinked(const Workspace& ws, int s) {
  if (!ws.options.zoom_windows_linked) return false;
  const int a = ws.panel(s).graph_type, b = ws.panel(PartnerPanel(s)).graph_type;
  return LinkableGraphTypes(a, b);
}

std::string AnimationFilePath(const std::string& folder, int z) {
  if (z < 5 || z > 8) throw CapacityError("panel " + std::to_string(z) + " is not a zoomed panel");
  return InFolder(folder, "QV4_Panel" + std::to_string(z) + ".GIF");
}

std::string DesktopGifName(const std::string& data_file_path) {
  std::string name = FileNameOfPath(data_file_path);
  name.resize(name.size() >= 3 ? name.size() - 3 : 0);
  return name + "GIF";
}

ScreenPicture CaptureZoomedPanel(Application& app, int z) {
  ScreenPicture picture = PanelsOnScreen(app, z, z);
  if (picture.height > 1) {
    --picture.height;
    picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height);
  }
  return picture;
}

ScreenPicture CapturePanelPair(Application& app, int z) {
  const int first = PairFirst(z);
  if (std::optional<ScreenPicture> grabbed = app.view().GrabPanels(first, first + 1))
    return *grabbed;
  return ComposedPair(app, first);
}

AnimationResult AnimateZoom(Application& app, AnimationKind kind) {
  Workspace& ws = app.ws();
  AnimationResult result;
  const int s = ws.selected_panel;
  if (!ws.data_loaded || s < 1 || s > 4 || !IsOneOf(ws.panel(s).plot_type, {pt::kYn, pt::kYt}))
    return result;
  const Panel& zp = ws.panel(s + 4);
  const bool sdf_below = zp.graph_type == gt::kSdf && zp.plot_type == pt::kYn;
  const bool triggered = kind == AnimationKind::kTriggeredBursts && !sdf_below;

  View& view = app.view();
  view.SetBusyCursor(true);
  struct CursorBack {
    View& view;
    ~CursorBack() { view.SetBusyCursor(false); }
  } cursor_back{view};

  Recorder recorder(app);
  recorder.Mark(s + 4);
  if (triggered)
    result.completed = BurstLoop(app, s, recorder, result);
  else
    result.completed = Sweep(app, s, kind == AnimationKind::kFineSweep,
                             kind != AnimationKind::kTriggeredBursts, recorder, result);
  // The sweep's windows are gone: the lists must describe the selected panel
  // as it is now, not the last window the sweep showed.
  SelectAgain(app);
  if (!result.completed) {
    view.SetStatusText(0, "Animation stopped");
    return result;
  }
  result.files = recorder.Save();
  if (!result.files.empty()) view.SetStatusText(0, "Saved " + FileNames(result.files));
  return result;
}

std::string SaveWindowAsGif(Application& app) {
  const std::optional<ScreenPicture> picture = app.view().GrabClientArea();
  if (!picture) return {};
  // The picture is named after the data file; without one it would be "GIF".
  if (app.ws().data_file_path.empty()) throw IoError("Desktop GIF", "no data file is open");
  const std::string path = InFolder(app.work_folder(), DesktopGifName(app.ws().data_file_path));
  GifWriter image(path, kDesktopLoops);
  image.AddFrame(FrameOf(*picture), kDesktopDelay);
  image.Save();
  app.view().SetStatusText(0, "Saved " + FileNameOfPath(path));
  return path;
}

void AnimateSweep(Application& app) { AnimateZoom(app, AnimationKind::kSweep); }
void AnimateFineSweep(Application& app) { AnimateZoom(app, AnimationKind::kFineSweep); }
void AnimateTriggeredBursts(Application& app) { AnimateZoom(app, AnimationKind::kTriggeredBursts); }
void SaveDesktopGif(Application& app) { SaveWindowAsGif(app); }

}  // namespace qv
