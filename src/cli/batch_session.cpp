// cli/batch_session.cpp - one headless session of the application: the steps a batch run is made
// of.
#include "cli/batch_session.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "app/application.h"
#include "app/commands.h"
#include "app/edit_commands.h"
#include "app/keys.h"
#include "app/loader.h"
#include "app/panel_mouse_events.h"
#include "app/panel_select.h"
#include "app/recompute.h"
#include "app/startup.h"
#include "app/view.h"
#include "app/zoom_window.h"
#include "cli/batch_csv.h"
#include "cli/batch_pictures.h"
#include "cli/batch_settings.h"
#include "io/binary_io.h"
#include "io/graph_export.h"
#include "model/code_tables.h"
#include "model/errors.h"
#include "render/scale.h"

namespace qv {

// Keeps the messages a window would show; a session reports the first.
class BatchSession::MessageView final : public View {
 public:
  // Repaints, status texts and captions are dropped. Only message texts and the grab of the panel
  // area have an effect in a session.
  void RepaintPanel(int) override {}
  void SetStatusText(int, const std::string&) override {}
  // The first argument is ignored, so only the text can turn up later in a StepOutcome.
  void ShowMessage(const std::string&, const std::string& text) override {
    messages.push_back(text);
  }
  void SetCaption(const std::string&) override {}
  // "Save desktop as a GIF file" takes the panel area as the session draws it.
  std::optional<ScreenPicture> GrabClientArea() override {
    // Until the session has installed its drawing function there is nothing to grab. Calling an
    // empty std::function would throw std::bad_function_call.
    if (!client_area) return std::nullopt;
    return client_area();
  }
  // In order of arrival, so front() is the earliest message since the last clear().
  std::vector<std::string> messages;
  std::function<ScreenPicture()> client_area;
};

namespace {

StepOutcome Refused(std::string message) { return {StepFailure::kRefused, std::move(message)}; }
StepOutcome FileFailure(std::string message) { return {StepFailure::kFile, std::move(message)}; }
// A value-initialised outcome has kNone and an empty message, which is what ok() tests for.
StepOutcome Done() { return {}; }

std::string PanelExpected() { return "panel 1..8 expected"; }

}  // namespace

// The status texts draw no random jokes, so that sessions repeat exactly.
BatchSession::BatchSession(int width, int height)
    : width_(width),
      height_(height),
      view_(std::make_unique<MessageView>()),
      app_(std::make_unique<Application>(view_.get(), [] { return 0.5; })) {
  // The callback holds `this` and reads layout_ when it is called, so a grab after a change of
  // arrangement uses the new layout. The deleted copy operations keep the captured pointer from
  // ending up in another session.
  view_->client_area = [this] {
    const RasterCanvas canvas = WindowPicture(*app_, layout_, width_, height_);
    return ScreenPicture{canvas.width(), canvas.height(), canvas.pixels()};
  };
}

// Defined here because the header only declares MessageView and Application, and unique_ptr needs
// complete types to delete them. Members go in reverse order of declaration, so app_ is destroyed
// before the view it was given. Keep view_ declared ahead of app_, whose initialiser also reads
// view_.
BatchSession::~BatchSession() = default;

bool BatchSession::ValidPanel(int p) const { return p >= 1 && p <= kPanelCount; }
// Channels count from 1 up to the count held in the workspace. With a count of 0 no channel is
// valid.
bool BatchSession::ValidChannel(int c) const { return c >= 1 && c <= app_->ws().channel_count; }

// Runs `command` through the application's RunCommand and turns a false result into kComputation.
// The message is the first one the view received during this command, or `otherwise` when it
// received none.
StepOutcome BatchSession::Command(const std::function<void()>& command,
                                  const std::string& otherwise) {
  // Without this a failure could be reported with the text of an earlier command.
  view_->messages.clear();
  if (app_->RunCommand(command)) return Done();
  return {StepFailure::kComputation, view_->messages.empty() ? otherwise : view_->messages.front()};
}

// The order matters: the folder is checked, the settings are read, the window size is checked, and
// the panels are laid out last, from the application as the settings left it. Pictures depend on
// layout_, so this step has to come before them.
StepOutcome BatchSession::StartUp(const std::string& work_folder,
                                  std::vector<std::string>* warnings) {
  std::error_code ec;
  // Only a path that exists and is something other than a folder is refused here; a missing one
  // goes on to the start-up. The error_code overloads report trouble through `ec` instead of
  // throwing.
  if (!work_folder.empty() && std::filesystem::exists(work_folder, ec) &&
      !std::filesystem::is_directory(work_folder, ec))
    return FileFailure("--workdir " + work_folder + ": not a folder");
  try {
    // The qualifier is needed: inside the class a plain StartUp names the member function, which
    // hides the free one.
    const StartupResult started = qv::StartUp(*app_, work_folder);
    if (warnings != nullptr)
      warnings->insert(warnings->end(), started.warnings.begin(), started.warnings.end());
  } catch (const IoError& e) {
    return FileFailure(e.what());
  }
  // Tested after the settings are read, so a settings file that cannot be read is reported ahead
  // of a window that is too small.
  if (width_ < kMinimumWindowWidth || height_ < kMinimumWindowHeight)
    return Refused("--size " + std::to_string(width_) + "x" + std::to_string(height_) +
                   ": the window is at least " + std::to_string(kMinimumWindowWidth) + "x" +
                   std::to_string(kMinimumWindowHeight));
  layout_ = LayOutPanels(*app_, width_, height_, kBatchCaptionHeight);
  return Done();
}

StepOutcome BatchSession::SetArrangement(int arrangement) {
  if (arrangement < 1 || arrangement > 4) return Refused("1..4 expected");
  app_->ws().panel_arrangement = arrangement;
  // The panels' places and visibility depend on the arrangement, and Picture consults layout_.
  // Every change of the arrangement therefore has to be followed by a new layout.
  layout_ = LayOutPanels(*app_, width_, height_, kBatchCaptionHeight);
  return Done();
}

StepOutcome BatchSession::Load(const std::string& file, std::vector<std::string>* warnings,
                               const LoadRequest& request) {
  const LoadResult r = LoadDataFile(app_->ws(), file, request);
  if (!r.error.empty()) {
    // On failure `warnings` is left alone and the loader's warnings are joined to the error
    // instead. Error E with warnings a and b gives "E; a; b".
    std::string message = r.error;
    for (const std::string& w : r.warnings) message += "; " + w;
    return FileFailure(message);
  }
  if (warnings != nullptr) {
    warnings->insert(warnings->end(), r.warnings.begin(), r.warnings.end());
    if (!r.preparation_note.empty()) warnings->push_back(r.preparation_note);
    if (!r.note.empty()) warnings->push_back(r.note);
  }
  // Another file: no step of the history reaches its data.
  ForgetEdits(*app_);
  return Done();
}

StepOutcome BatchSession::SetParameter(const std::string& assignment) {
  // An empty text means the setting was accepted; anything else is the refusal to pass on.
  if (std::string refused = ApplyParameterSetting(*app_, assignment); !refused.empty())
    return Refused(std::move(refused));
  return Done();
}

StepOutcome BatchSession::SetOption(const std::string& assignment) {
  if (std::string refused = ApplyOptionSetting(*app_, assignment); !refused.empty())
    return Refused(std::move(refused));
  return Done();
}

// All values are checked before the first one is stored, so a refused request leaves the panel as
// it was. Optional values that are absent keep what the panel already has. With three channels, a
// request for c1 = 4 is refused and the graph type is not changed either.
StepOutcome BatchSession::SetPanel(const PanelRequest& r) {
  Workspace& ws = app_->ws();
  if (!ValidPanel(r.panel)) return Refused(PanelExpected());
  // Types count from 0, so the count itself is already out of range and the message names count -
  // 1 as the last one.
  if (r.graph_type < 0 || r.graph_type >= kGraphTypeCount)
    return Refused("graph type 0.." + std::to_string(kGraphTypeCount - 1) + " expected");
  if (r.plot_type && (*r.plot_type < 0 || *r.plot_type >= kPlotTypeCount))
    return Refused("plot type 0.." + std::to_string(kPlotTypeCount - 1) + " expected");
  if ((r.c0 && !ValidChannel(*r.c0)) || (r.c1 && !ValidChannel(*r.c1)))
    return Refused("the file has channels 1.." + std::to_string(ws.channel_count));
  if (r.kernel && (*r.kernel < 0 || *r.kernel >= kKernelTypeCount))
    return Refused("kernel 0.." + std::to_string(kKernelTypeCount - 1) + " expected");
  Panel& pn = ws.panel(r.panel);
  pn.graph_type = r.graph_type;
  if (r.plot_type) pn.plot_type = *r.plot_type;
  if (r.c0) pn.c0 = *r.c0;
  if (r.c1) pn.c1 = *r.c1;
  if (r.kernel) pn.kernel = *r.kernel;
  return Done();
}

StepOutcome BatchSession::SetBins(const BinRequest& r) {
  if (!ValidPanel(r.panel)) return Refused(PanelExpected());
  if (r.kernel < 1 || r.kernel > 6) return Refused("bin kernel 1..6 expected");
  Panel& pn = app_->ws().panel(r.panel);
  pn.bin_kernel = r.kernel;
  pn.standard_bin = r.standard;
  return Done();
}

StepOutcome BatchSession::RecomputeAll() {
  // Qualified because the member of the same name would otherwise be found first.
  return Command([&] { qv::RecomputeAll(*app_); }, "the computation failed");
}

StepOutcome BatchSession::Zoom(const ZoomRequest& z) {
  // Narrower than ValidPanel.
  if (z.panel < 1 || z.panel > 4) return Refused("full panel 1..4 expected");
  // Two results come back: the outcome says whether the command ran through, `drawn` whether the
  // corners gave a zoom window. A failed command is reported first, and only a completed one that
  // drew nothing counts as a refused value.
  bool drawn = false;
  StepOutcome o =
      Command([&] { drawn = DrawZoomWindow(*app_, z.panel, z.left, z.top, z.right, z.bottom); },
              "the computation failed");
  if (!o.ok()) return o;
  if (!drawn)
    return Refused(
        "a zoom window starts inside the plot area of a Y/n, Y/t or spike scatter panel");
  return Done();
}

StepOutcome BatchSession::Select(int p) {
  if (!ValidPanel(p)) return Refused(PanelExpected());
  return Command([&] { PanelSelect(*app_, p); }, "the computation failed");
}

// Selections, keys and drags go through Command. A named control does not, because ExecuteCommand
// gives its own outcome with more cases than success and failure.
StepOutcome BatchSession::Replay(const ReplayAction& a) {
  using Kind = ReplayAction::Kind;
  switch (a.kind) {
    case Kind::kSelect:
      return Select(a.panel);
    case Kind::kCommand: {
      // Remembered before the command runs, since the command itself may change the workspace.
      const int arrangement = app_->ws().panel_arrangement;
      // ExecuteCommand is called without Command, so the messages have to be cleared here for the
      // kFailed case below.
      view_->messages.clear();
      switch (ExecuteCommand(*app_, a.command)) {
        case CommandOutcome::kDone:
          // The window lays its panels out anew for another arrangement.
          if (app_->ws().panel_arrangement != arrangement)
            layout_ = LayOutPanels(*app_, width_, height_, kBatchCaptionHeight);
          return Done();
        case CommandOutcome::kUnknown:
          return Refused("no control has that name");
        case CommandOutcome::kUnavailable:
          return Refused("not available for the selected panel");
        case CommandOutcome::kNotBuilt:
          return Refused("not part of this version");
        case CommandOutcome::kFailed:
          return {StepFailure::kComputation, view_->messages.empty()
                                                 ? "--command " + a.command + ": failed"
                                                 : view_->messages.front()};
      }
      return Done();
    }
    case Kind::kKey:
      return Command([&] { OnKeyTyped(*app_, a.key); }, "the computation failed");
    case Kind::kDrag:
      if (!ValidPanel(a.panel)) return Refused(PanelExpected());
      return Command([&] { DragOnPanel(*app_, a.panel, a.x0, a.y0, a.x1, a.y1); },
                     "the computation failed");
  }
  return Done();
}

StepOutcome BatchSession::Export(const OutputRequest& r, std::vector<std::string>& files) {
  if (!ValidPanel(r.panel)) return Refused(PanelExpected());
  Workspace& ws = app_->ws();
  const Panel& pn = ws.panel(r.panel);
  std::optional<RasterZoomRange> raster;
  // A range is handed over only for a zoomed spike scatter panel. In the other cases `raster`
  // stays empty and the export gets a null pointer.
  if (ZoomActive(ws, r.panel) && pn.graph_type == gt::kPostStimulusScatter) {
    const TimeRange t = ZoomRasterRange(ws, r.panel);
    const TrialRange trials = ZoomTrialRange(ws, r.panel);
    raster = RasterZoomRange{t.first, t.last, trials.first, trials.last};
  }
  // Cleared first, so that a failed export does not leave the names of an earlier one in the
  // caller's list.
  files.clear();
  StepOutcome o =
      Command([&] { files = SaveGraphDataAscii(ws, r.panel, raster ? &*raster : nullptr); },
              "the export failed");
  // What stops an export is a file that cannot be written.
  if (!o.ok()) return FileFailure(o.message);
  // Only the first file takes the requested path; further ones keep the names they were saved
  // under. An export that wrote nothing has nothing to move.
  if (!r.path.empty() && !files.empty()) {
    try {
      MoveFileReplacing(files.front(), r.path);
    } catch (const IoError& e) {
      return FileFailure(e.what());
    }
    // Updated after the move has succeeded, so the list names the file where it now is.
    files.front() = r.path;
  }
  return Done();
}

// PNG at scale 1 is the one combination Picture can also draw without a picture writer.
StepOutcome BatchSession::Png(const OutputRequest& r) { return Picture(r, "png", 1); }

StepOutcome BatchSession::Picture(const OutputRequest& r, const std::string& format, int scale) {
  try {
    // Panel 0 is the whole area, for which neither the range nor the visibility test applies.
    if (r.panel != 0) {
      if (!ValidPanel(r.panel)) return Refused(PanelExpected());
      if (!layout_.panel(r.panel).visible)
        return Refused("the panel is hidden in arrangement " +
                       std::to_string(app_->ws().panel_arrangement));
    }
    // A writer takes precedence for every format and scale. The limits below concern only the
    // session's own drawing.
    if (picture_writer_) {
      picture_writer_(*app_, layout_, {r.panel, format, r.path, scale});
      return Done();
    }
    if (format != "png" || scale != 1)
      return Refused(format + " pictures need the toolkit's fonts");
    // The picture is drawn in full before WritePngFile is entered, so a failure to draw does not
    // touch the target file.
    WritePngFile(r.panel == 0 ? WindowPicture(*app_, layout_, width_, height_)
                              : PanelPicture(*app_, r.panel),
                 r.path);
  } catch (const IoError& e) {
    // Handlers are tried in order, so an IoError is classed as a file failure before the broader
    // handler below is considered.
    return FileFailure(e.what());
  } catch (const std::runtime_error& e) {
    return {StepFailure::kComputation, e.what()};
  }
  return Done();
}

StepOutcome BatchSession::Csv(const OutputRequest& r, std::string& text) {
  if (!ValidPanel(r.panel)) return Refused(PanelExpected());
  try {
    text = SeriesCsv(app_->ws(), r.panel);
    if (!r.path.empty()) {
      WriteFileAtomically(r.path, text);
      // Text left in `text` after success is for the caller to print. It is emptied once the file
      // is written, so that the series is not delivered twice.
      text.clear();
    }
  } catch (const IoError& e) {
    return FileFailure(e.what());
  }
  return Done();
}

}  // namespace qv
