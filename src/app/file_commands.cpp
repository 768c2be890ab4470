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
#include "app/recent_files.h"
#include "app/recompute.h"
#include "app/train_saving.h"
#include "io/ddf_file.h"
#include "io/graph_export.h"
#include "io/input_waveform.h"
#include "io/native_file.h"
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

bool Load(Application& app, const std::string& path, bool restart_scan,
          const LoadRequest& request = {}) {
  const LoadResult r = OpenDataFile(app.ws(), app.view(), path, request);
  if (!r.loaded) {
    // The scan stays on the file it found last; only a read moves it.
    app.view().ApplyControlStates(RecentFileItems(app.ws()));
    return false;
  }
  LoadTail(app, path, restart_scan);
  return true;
}

bool Import(Application& app) {
  const std::optional<std::string> path = AskFile(
      app, "Import data", app.Random() < kJokeChance ? kImportJoke : kImportTitle, kAsciiFilter);
  if (!path) return false;
  const LoadResult r = OpenDataFile(app.ws(), app.view(), *path, {.ascii_list = true});
  if (!r.loaded) return false;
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

void SaveGraphData(Application& app) {
  const std::vector<std::string> files = SaveGraphDataAscii(app.ws(), app.ws().selected_panel);
  ShowFilesWritten(app, files);
  RefreshPanel(app, app.ws().selected_panel);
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

namespace {

// The commands that read another data file over the present one.
bool ReplacesData(std::string_view control) {
  return control == "m_open" || control == "openbut" || control == "m_opennext" ||
         control == "opennextbut" || control == "m_import" ||
         (control.starts_with("m_filelist") && control.size() == 11);
}

}  // namespace

bool OnFileCommand(Application& app, std::string_view control) {
  Workspace& ws = app.ws();
  if (ReplacesData(control) && !ConfirmUnsavedChanges(app, UnsavedContext::kOpening)) return true;
  if (control == "m_open" || control == "openbut") {
    const std::optional<std::string> path = AskFile(
        app, "Open data", app.Random() < kJokeChance ? kOpenJoke : kOpenTitle, kNativeFilter);
    if (path) OpenFile(app, *path);
  } else if (control == "m_opennext" || control == "opennextbut") {
    OpenNextFile(app);
  } else if (control.starts_with("m_filelist") && control.size() == 11) {
    OpenRecentFile(app, control.back() - '0');
  } else if (control == "m_import") {
    Import(app);
  } else if (control == "m_inw") {
    const std::optional<std::string> path =
        AskFile(app, "Import an input waveform", kWaveformTitle, kWaveformFilter);
    if (path) ReadWaveform(app, *path);
  } else if (control == "m_loadstdinw") {
    ReadWaveform(app, ws.last_waveform_path);
  } else if (control == "m_savetrain") {
    SaveSpikeTrain(app);
  } else if (control == "m_saveas") {
    SaveSpikeTrainAs(app);
  } else if (control == "m_saveascii" || control == "saveresbut" || control == "pm_saveasc") {
    SaveGraphData(app);
  } else if (control == "pm_savebursts") {
    ws.panel(ws.selected_panel).graph_type = 48;
    SaveGraphData(app);
  } else if (control == "pm_saveprec") {
    ws.precision_export_request = true;
    SaveGraphData(app);
  } else if (control == "pm_savelat") {
    ws.jitter_export_request = true;
    SaveGraphData(app);
  } else if (control == "m_lookforddf") {
    ws.options.use_ddf = !ws.options.use_ddf;
    if (!ws.options.use_ddf) CloseDdfFile(ws);
    ShowSettingMarks(app);
  } else if (control == "m_exit") {
    app.view().CloseWindow();
  } else if (control == "m_printsetup" || control == "m_printgraph" || control == "m_fileinfo") {
    // Printing has no part in this version; the items stay disabled.
  } else {
    return false;
  }
  return true;
}

}  // namespace qv
