// cli/batch_run.cpp - a whole batch run: start-up, load, settings, Recompute all, zooms, outputs.
#include "cli/batch_run.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <system_error>
#include <vector>

#include "app/application.h"
#include "app/commands.h"
#include "app/keys.h"
#include "app/loader.h"
#include "app/mouse_wiring.h"
#include "app/panel_select.h"
#include "app/recompute.h"
#include "app/startup.h"
#include "app/view.h"
#include "app/window_layout.h"
#include "app/zoom_window.h"
#include "cli/batch_pictures.h"
#include "cli/batch_reports.h"
#include "cli/batch_settings.h"
#include "io/graph_export.h"
#include "model/code_tables.h"
#include "model/errors.h"
#include "render/scale.h"

namespace qv {
namespace {

// Keeps the messages a window would show; a batch run reports the first.
class BatchView final : public View {
 public:
  void RepaintPanel(int) override {}
  void SetStatusText(int, const std::string&) override {}
  void ShowMessage(const std::string&, const std::string& text) override {
    messages.push_back(text);
  }
  void SetCaption(const std::string&) override {}
  std::vector<std::string> messages;
};

// One line, however many the message has.
std::string OneLine(std::string text) {
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  return text;
}

class Run {
 public:
  Run(const BatchOptions& o, std::ostream& out, std::ostream& err)
      : o_(o), out_(out), err_(err), app_(&view_, [] { return 0.5; }) {}

  int Fail(const std::string& message) {
    err_ << "quorvex-batch: " << OneLine(message) << '\n';
    return kExitFileError;
  }
  void Warn(const std::string& message) {
    err_ << "quorvex-batch: warning: " << OneLine(message) << '\n';
  }
  // A command as the window runs it; false with the message reported when it failed.
  bool Command(const std::function<void()>& command) {
    view_.messages.clear();
    if (app_.RunCommand(command)) return true;
    Fail(view_.messages.empty() ? "the computation failed" : view_.messages.front());
    return false;
  }

  int Execute(const std::string& default_work_folder);

 private:
  int StartUp(const std::string& default_work_folder);
  int Load();
  int Settings();
  int Zooms();
  int Replay();
  int Outputs();
  int Export(const OutputRequest& r);
  int Png(const OutputRequest& r);
  bool ValidPanel(int p) const { return p >= 1 && p <= kPanelCount; }
  bool ValidChannel(int c) const { return c >= 1 && c <= app_.ws().channel_count; }

  const BatchOptions& o_;
  std::ostream& out_;
  std::ostream& err_;
  BatchView view_;
  Application app_;
  WindowLayout layout_;
};

int Run::StartUp(const std::string& default_work_folder) {
  const std::string folder = o_.work_folder.value_or(default_work_folder);
  std::error_code ec;
  if (!folder.empty() && std::filesystem::exists(folder, ec) &&
      !std::filesystem::is_directory(folder, ec))
    return Fail("--workdir " + folder + ": not a folder");
  try {
    const StartupResult started = qv::StartUp(app_, folder);
    for (const std::string& w : started.warnings) Warn(w);
  } catch (const IoError& e) {
    return Fail(e.what());
  }
  if (o_.width < kMinimumWindowWidth || o_.height < kMinimumWindowHeight)
    return Fail("--size " + std::to_string(o_.width) + "x" + std::to_string(o_.height) +
                ": the window is at least " + std::to_string(kMinimumWindowWidth) + "x" +
                std::to_string(kMinimumWindowHeight));
  if (o_.arrangement) {
    if (*o_.arrangement < 1 || *o_.arrangement > 4)
      return Fail("--arrangement " + std::to_string(*o_.arrangement) + ": 1..4 expected");
    app_.ws().panel_arrangement = *o_.arrangement;
  }
  layout_ = LayOutPanels(app_, o_.width, o_.height, kBatchCaptionHeight);
  return kExitSuccess;
}

int Run::Load() {
  const LoadResult r = LoadDataFile(app_.ws(), o_.file);
  if (!r.error.empty()) {
    std::string message = r.error;
    for (const std::string& w : r.warnings) message += "; " + w;
    return Fail(message);
  }
  for (const std::string& w : r.warnings) Warn(w);
  return kExitSuccess;
}

int Run::Settings() {
  for (const std::string& p : o_.params)
    if (const std::string refused = ApplyParameterSetting(app_, p); !refused.empty())
      return Fail(refused);
  for (const std::string& s : o_.options)
    if (const std::string refused = ApplyOptionSetting(app_, s); !refused.empty())
      return Fail(refused);
  Workspace& ws = app_.ws();
  for (const PanelRequest& r : o_.panels) {
    const std::string what = "--panel " + std::to_string(r.panel) + ": ";
    if (!ValidPanel(r.panel)) return Fail(what + "panel 1..8 expected");
    if (r.graph_type < 0 || r.graph_type >= kGraphTypeCount)
      return Fail(what + "graph type 0..76 expected");
    if (r.plot_type && (*r.plot_type < 0 || *r.plot_type >= kPlotTypeCount))
      return Fail(what + "plot type 0..15 expected");
    if ((r.c0 && !ValidChannel(*r.c0)) || (r.c1 && !ValidChannel(*r.c1)))
      return Fail(what + "the file has channels 1.." + std::to_string(ws.channel_count));
    if (r.kernel && (*r.kernel < 0 || *r.kernel >= kKernelTypeCount))
      return Fail(what + "kernel 0..14 expected");
    Panel& pn = ws.panel(r.panel);
    pn.graph_type = r.graph_type;
    if (r.plot_type) pn.plot_type = *r.plot_type;
    if (r.c0) pn.c0 = *r.c0;
    if (r.c1) pn.c1 = *r.c1;
    if (r.kernel) pn.kernel = *r.kernel;
  }
  for (const BinRequest& r : o_.bins) {
    const std::string what = "--bins " + std::to_string(r.panel) + ": ";
    if (!ValidPanel(r.panel)) return Fail(what + "panel 1..8 expected");
    if (r.kernel < 1 || r.kernel > 6) return Fail(what + "bin kernel 1..6 expected");
    ws.panel(r.panel).bin_kernel = r.kernel;
    ws.panel(r.panel).standard_bin = r.standard;
  }
  return kExitSuccess;
}

int Run::Zooms() {
  for (const ZoomRequest& z : o_.zooms) {
    if (z.panel < 1 || z.panel > 4)
      return Fail("--zoom " + std::to_string(z.panel) + ": full panel 1..4 expected");
    bool drawn = false;
    if (!Command([&] { drawn = DrawZoomWindow(app_, z.panel, z.left, z.top, z.right, z.bottom); }))
      return kExitFileError;
    if (!drawn)
      return Fail("--zoom " + std::to_string(z.panel) +
                  ": a zoom window starts inside the plot area of a Y/n, Y/t or spike "
                  "scatter panel");
  }
  return kExitSuccess;
}

int Run::Replay() {
  using Kind = ReplayAction::Kind;
  for (const ReplayAction& a : o_.replay) {
    switch (a.kind) {
      case Kind::kSelect:
        if (!ValidPanel(a.panel))
          return Fail("--select " + std::to_string(a.panel) + ": panel 1..8 expected");
        if (!Command([&] { PanelSelect(app_, a.panel); })) return kExitFileError;
        break;
      case Kind::kCommand: {
        const std::string what = "--command " + a.command + ": ";
        const int arrangement = app_.ws().panel_arrangement;
        view_.messages.clear();
        switch (ExecuteCommand(app_, a.command)) {
          case CommandOutcome::kDone:
            // The window lays its panels out anew for another arrangement.
            if (app_.ws().panel_arrangement != arrangement)
              layout_ = LayOutPanels(app_, o_.width, o_.height, kBatchCaptionHeight);
            break;
          case CommandOutcome::kUnknown:
            return Fail(what + "no control has that name");
          case CommandOutcome::kUnavailable:
            return Fail(what + "not available for the selected panel");
          case CommandOutcome::kNotBuilt:
            return Fail(what + "not part of this version");
          case CommandOutcome::kFailed:
            return Fail(view_.messages.empty() ? what + "failed" : view_.messages.front());
        }
        break;
      }
      case Kind::kKey:
        if (!Command([&] { FormKeyPress(app_, a.key); })) return kExitFileError;
        break;
      case Kind::kDrag:
        if (!ValidPanel(a.panel))
          return Fail("--drag " + std::to_string(a.panel) + ": panel 1..8 expected");
        if (!Command([&] { DragOnPanel(app_, a.panel, a.x0, a.y0, a.x1, a.y1); }))
          return kExitFileError;
        break;
    }
  }
  return kExitSuccess;
}

int Run::Export(const OutputRequest& r) {
  Workspace& ws = app_.ws();
  std::vector<std::string> files;
  const Panel& pn = ws.panel(r.panel);
  std::optional<RasterZoomRange> raster;
  if (ZoomActive(ws, r.panel) && pn.graph_type == gt::kPostStimulusScatter) {
    const TimeRange t = ZoomRasterRange(ws, r.panel);
    const TrialRange trials = ZoomTrialRange(ws, r.panel);
    raster = RasterZoomRange{t.first, t.last, trials.first, trials.last};
  }
  if (!Command([&] { files = SaveGraphDataAscii(ws, r.panel, raster ? &*raster : nullptr); }))
    return kExitFileError;
  if (!r.path.empty() && !files.empty()) {
    std::error_code ec;
    std::filesystem::rename(files.front(), r.path, ec);
    if (ec) {
      // Another file system: copy, then take the export away from beside the data.
      std::filesystem::copy_file(files.front(), r.path,
                                 std::filesystem::copy_options::overwrite_existing, ec);
      if (ec) return Fail(r.path + ": " + ec.message());
      std::filesystem::remove(files.front(), ec);
    }
    files.front() = r.path;
  }
  out_ << ExportReport(r.panel, files, o_.json);
  return kExitSuccess;
}

int Run::Png(const OutputRequest& r) {
  try {
    if (r.panel == 0) {
      WritePngFile(WindowPicture(app_, layout_, o_.width, o_.height), r.path);
      return kExitSuccess;
    }
    if (!ValidPanel(r.panel))
      return Fail("--png " + std::to_string(r.panel) + ": panel 1..8 expected");
    if (!layout_.panel(r.panel).visible)
      return Fail("--png " + std::to_string(r.panel) + ": the panel is hidden in arrangement " +
                  std::to_string(app_.ws().panel_arrangement));
    WritePngFile(PanelPicture(app_, r.panel), r.path);
  } catch (const std::runtime_error& e) {
    return Fail(e.what());
  }
  return kExitSuccess;
}

int Run::Outputs() {
  for (int p : o_.stats) {
    if (!ValidPanel(p)) return Fail("--stats " + std::to_string(p) + ": panel 1..8 expected");
    if (!Command([&] { PanelSelect(app_, p); })) return kExitFileError;
    out_ << StatisticsReport(app_, p, o_.json);
  }
  for (int p : o_.series) {
    if (!ValidPanel(p)) return Fail("--series " + std::to_string(p) + ": panel 1..8 expected");
    out_ << SeriesReport(app_.ws(), p, o_.json);
  }
  for (const OutputRequest& r : o_.exports) {
    if (!ValidPanel(r.panel))
      return Fail("--export " + std::to_string(r.panel) + ": panel 1..8 expected");
    if (const int status = Export(r); status != kExitSuccess) return status;
  }
  for (const OutputRequest& r : o_.pngs)
    if (const int status = Png(r); status != kExitSuccess) return status;
  return kExitSuccess;
}

int Run::Execute(const std::string& default_work_folder) {
  if (int s = StartUp(default_work_folder); s != kExitSuccess) return s;
  if (int s = Load(); s != kExitSuccess) return s;
  if (int s = Settings(); s != kExitSuccess) return s;
  if (!Command([&] { RecomputeAll(app_); })) return kExitFileError;
  if (int s = Zooms(); s != kExitSuccess) return s;
  if (int s = Replay(); s != kExitSuccess) return s;
  if (int s = Outputs(); s != kExitSuccess) return s;
  out_.flush();
  if (!out_) return Fail("the reports could not be written");
  return kExitSuccess;
}

}  // namespace

int RunBatch(const BatchOptions& options, const std::string& default_work_folder, std::ostream& out,
             std::ostream& err) {
  // The workspace takes some 90 MB; it lives on the heap with the application.
  auto run = std::make_unique<Run>(options, out, err);
  return run->Execute(default_work_folder);
}

}  // namespace qv
