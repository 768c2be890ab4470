// app/file_commands.cpp - the File menu: loading, stepping through a folder, importing, saving.
#include "app/file_commands.h"

#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "analysis/spike_train.h"
#include "app/application.h"
#include "app/busy.h"
#include "app/command_support.h"
#include "app/edit_commands.h"
#include "app/loader.h"
#include "app/panel_select.h"
#include "app/program.h"
#include "app/recent_files.h"
#include "app/recompute.h"
#include "app/train_saving.h"
#include "io/ddf_file.h"
#include "io/graph_export.h"
#include "io/input_waveform.h"
#include "io/native_file.h"
#include "io/unit_source.h"
#include "model/code_tables.h"
#include "model/errors.h"
#include "model/paths.h"

namespace qv {
namespace {

constexpr double kJokeChance = 0.1;

std::optional<std::string> AskFile(Application& app, const char* status, const std::string& title,
                                   int filter) {
  app.view().SetStatusText(0, status);
  std::optional<std::string> path = app.view().AskOpenFile(title, filter);
  ShowIdle(app);
  return path;
}

// What every load ends with once a reader has run.
void LoadTail(Application& app, const std::string& path, bool restart_scan) {
  ForgetEdits(app);
  if (restart_scan) app.interaction().scan.Restart(path);
  ResetTimeScaleControls(app);
  app.view().ApplyControlStates(RecentFileItems(app.ws()));
  RecomputeAll(app);
  UpdateMenuStates(app);
  // A note of the file before must not stay as if it were this file's.
  ShowIdle(app);
  ShowPreparationNote(app);
}

std::string JoinNotes(const std::string& a, const std::string& b) {
  return a.empty() ? b : b.empty() ? a : a + "; " + b;
}

// The chooser over `source`, then its choice loaded. A unit too long for a
// channel is cut only when the user agrees; a refused or cancelled choice
// leaves the loaded data as they were.
bool ChooseAndLoadUnits(Application& app, std::shared_ptr<const UnitSource> source,
                        const UnitChoice& preset, bool restart_scan) {
  View& view = app.view();
  std::optional<UnitChoice> choice = view.AskUnitChoice(*source, preset);
  if (!choice) return false;
  LoadResult r = LoadUnits(app.ws(), source, *choice);
  if (!r.loaded && !r.units_over_limit.empty() && !choice->cut_at_limit) {
    if (!view.AskYesNo(std::string(kProgramTitle), r.error + ".\nCut them at the limit?"))
      return false;
    choice->cut_at_limit = true;
    r = LoadUnits(app.ws(), source, *choice);
  }
  if (!r.loaded) {
    view.ShowMessage(std::string(kProgramTitle), r.error);
    return false;
  }
  app.interaction().unit_source = std::move(source);
  app.interaction().unit_choice = *choice;
  view.SetCaption(WindowCaption(app.ws().data_file_path));
  LoadTail(app, app.ws().data_file_path, restart_scan);
  const std::string note = JoinNotes(r.note, r.preparation_note);
  if (!note.empty()) view.SetStatusText(0, note);
  return true;
}

}  // namespace

bool OpenUnitSession(Application& app, const std::string& path, bool restart_scan) {
  std::shared_ptr<const UnitSource> source;
  try {
    source = OpenUnitSource(path);
  } catch (const IoError& e) {
    app.view().ShowMessage(std::string(kProgramTitle), e.what());
    return false;
  }
  const UnitChoice preset = DefaultUnitChoice(*source);
  return ChooseAndLoadUnits(app, std::move(source), preset, restart_scan);
}

namespace {

bool Load(Application& app, const std::string& path, bool restart_scan,
          const LoadRequest& request = {}) {
  if (!request.ascii_list && IsUnitSourcePath(path)) {
    const bool loaded = OpenUnitSession(app, path, restart_scan);
    if (!loaded) app.view().ApplyControlStates(RecentFileItems(app.ws()));
    return loaded;
  }
  const LoadResult r = OpenDataFile(app.ws(), app.view(), path, request);
  if (!r.loaded) {
    // The scan stays on the file it found last; only a read moves it.
    app.view().ApplyControlStates(RecentFileItems(app.ws()));
    return false;
  }
  app.interaction().unit_source.reset();
  LoadTail(app, path, restart_scan);
  return true;
}

bool Import(Application& app) {
  const std::optional<std::string> path = AskFile(
      app, "Import data", app.Random() < kJokeChance ? kImportJoke : kImportTitle, kAsciiFilter);
  if (!path) return false;
  const LoadResult r = OpenDataFile(app.ws(), app.view(), *path, {.ascii_list = true});
  if (!r.loaded) return false;
  app.interaction().unit_source.reset();
  AddRecentFile(app.ws(), *path);
  LoadTail(app, *path, true);
  return true;
}

// The path is remembered before the panels are recomputed: their refresh
// decides whether "Load last INW waveform" can be chosen.
bool ReadWaveform(Application& app, const std::string& path) {
  Workspace& ws = app.ws();
  std::vector<std::string> notes;
  if (!ReadInputWaveform(ws, path, &notes)) {
    if (!notes.empty()) app.view().ShowMessage("Input waveform", notes.front());
    return false;
  }
  XRange(ws, 1, false);
  ws.last_waveform_path = path;
  RecomputeAll(app);
  return true;
}

}  // namespace

bool OpenFile(Application& app, const std::string& path) {
  AddRecentFile(app.ws(), path);
  return Load(app, path, true);
}

bool OpenNextFile(Application& app) {
  DirectoryScan& scan = app.interaction().scan;
  if (!scan.positioned()) return false;
  const std::optional<std::string> name = scan.Next();
  if (!name) return false;
  const std::string path = FolderOfPath(app.ws().data_file_path) + *name;
  AddRecentFile(app.ws(), path);
  return Load(app, path, false, {.waveform_with_any_trials = true});
}

bool OpenRecentFile(Application& app, int n) {
  Workspace& ws = app.ws();
  if (n < 1 || n > ws.recent_file_count) return false;
  const std::string path = ws.recent_files[static_cast<std::size_t>(n - 1)];
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    // Nothing is read and nothing said; the open voltage trace belonged to
    // the file that is still loaded, so it stays.
    return false;
  }
  return Load(app, path, true);
}

bool ChooseUnits(Application& app) {
  const std::shared_ptr<const UnitSource> source = app.interaction().unit_source;
  if (!source) return false;
  return ChooseAndLoadUnits(app, source, app.interaction().unit_choice, false);
}

namespace {

// The commands that read another data file over the present one ask first
// about changes not yet saved.
bool MayReplaceData(Application& app) {
  return ConfirmUnsavedChanges(app, UnsavedContext::kOpening);
}

}  // namespace

void OpenDataCommand(Application& app) {
  if (!MayReplaceData(app)) return;
  const std::optional<std::string> path = AskFile(
      app, "Open data", app.Random() < kJokeChance ? kOpenJoke : kOpenTitle, kNativeFilter);
  if (path) OpenFile(app, *path);
}

void OpenNextCommand(Application& app) {
  if (MayReplaceData(app)) OpenNextFile(app);
}

void OpenRecentCommand(Application& app, int n) {
  if (MayReplaceData(app)) OpenRecentFile(app, n);
}

void ImportCommand(Application& app) {
  if (MayReplaceData(app)) Import(app);
}

void ChooseUnitsCommand(Application& app) {
  if (MayReplaceData(app)) ChooseUnits(app);
}

void AskInputWaveform(Application& app) {
  const std::optional<std::string> path =
      AskFile(app, "Import an input waveform", kWaveformTitle, kWaveformFilter);
  if (path) ReadWaveform(app, *path);
}

void LoadLastWaveform(Application& app) { ReadWaveform(app, app.ws().last_waveform_path); }

void SaveSpikeTrainCommand(Application& app) { SaveSpikeTrain(app); }
void SaveSpikeTrainAsCommand(Application& app) { SaveSpikeTrainAs(app); }

void SaveGraphData(Application& app) {
  const std::vector<std::string> files = SaveGraphDataAscii(app.ws(), app.ws().selected_panel);
  ShowFilesWritten(app, files);
  RefreshPanel(app, app.ws().selected_panel);
}

void SaveBurstList(Application& app) {
  app.ws().panel(app.ws().selected_panel).graph_type = gt::kBurstList;
  SaveGraphData(app);
}

void SavePrecisionVsInput(Application& app) {
  app.ws().precision_export_request = true;
  SaveGraphData(app);
}

void SaveLatencyVsJitter(Application& app) {
  app.ws().jitter_export_request = true;
  SaveGraphData(app);
}

void ToggleUseDdf(Application& app) {
  Workspace& ws = app.ws();
  ws.options.use_ddf = !ws.options.use_ddf;
  if (!ws.options.use_ddf) CloseDdfFile(ws);
  ShowSettingMarks(app);
}

void ExitProgram(Application& app) { app.view().CloseWindow(); }

}  // namespace qv
