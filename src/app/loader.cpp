// app/loader.cpp - the readers by extension and what every load leaves behind.
#include "app/loader.h"

#include <filesystem>
#include <utility>

#include "analysis/progress.h"
#include "analysis/spike_train.h"
#include "app/program.h"
#include "app/view.h"
#include "io/ascii_import.h"
#include "io/dat_file.h"
#include "io/ddf_file.h"
#include "io/input_waveform.h"
#include "io/native_file.h"
#include "model/errors.h"
#include "model/paths.h"

namespace qv {
namespace {

void BringPanelChannelsIntoRange(Workspace& ws) {
  auto clamp = [&](int& c) {
    if (c > ws.channel_count) c = 1;
  };
  for (int p = 1; p <= kPanelCount; ++p) {
    Panel& pn = ws.panel(p);
    clamp(pn.c0);
    clamp(pn.c1);
    clamp(pn.computed_first);
    clamp(pn.computed_second);
  }
}

void SetAllPanelChannels(Workspace& ws, int c) {
  for (int p = 1; p <= kPanelCount; ++p) {
    Panel& pn = ws.panel(p);
    pn.c0 = pn.c1 = pn.computed_first = pn.computed_second = c;
  }
}

// What follows a successful read of each kind of file. A load of one kind
// replaces the data the other kind left, so the next file of that other kind
// starts a set of its own instead of joining channels of another recording.
void AfterNativeOrDat(Workspace& ws, const std::string& path) {
  ws.last_native_name = FileNameOfPath(path);
  ws.last_ascii_name.clear();
  BringPanelChannelsIntoRange(ws);
}

void AfterImport(Workspace& ws, const std::string& path) {
  for (int c = 1; c <= kMaxChannels; ++c) ws.channel(c).name.clear();
  ws.last_ascii_name = FileNameOfPath(path);
  ws.last_native_name.clear();
  SetAllPanelChannels(ws, ws.channel_count);
}

// The voltage trace and the input waveform come with the data; a problem
// with them is a warning, the data stay loaded.
void FindVoltageTrace(Workspace& ws, LoadResult& result) {
  try {
    FindDdfFile(ws, &result.warnings);
  } catch (const IoError& e) {
    result.warnings.push_back(e.what());
  }
}

// Without a waveform beside the new trials none stays loaded: the stimulus
// of the file before belongs to other trials.
void ReadTrialWaveform(Workspace& ws, LoadResult& result) {
  const std::string inw = InputWaveformPathOf(ws.data_file_path);
  std::error_code ec;
  // Most trial files come without one, which is worth no note.
  const bool present = std::filesystem::exists(inw, ec);
  try {
    if (ReadInputWaveform(ws, inw, present ? &result.warnings : nullptr)) {
      XRange(ws, 1, false);
      result.inw_path = inw;
    }
  } catch (const IoError& e) {
    result.warnings.push_back(e.what());
  }
}

std::string UnsupportedMessage(const std::string& path, const std::string& ext) {
  if (ext.empty()) return path + ": a file without an extension cannot be read";
  return path + ": reading ." + ext + " files is not supported yet";
}

}  // namespace

LoadResult LoadDataFile(Workspace& ws, const std::string& path, const LoadRequest& request) {
  LoadResult result;
  const std::string ext = UpperExtensionOfPath(path);
  const bool by_extension = !request.ascii_list;
  const bool native = by_extension && (ext == "QVF" || ext == "QVD");
  const bool dat = by_extension && ext == "DAT";
  const bool ascii = request.ascii_list || ext == "TXT" || ext == "ASC";
  if (!native && !dat && !ascii) {
    result.error = UnsupportedMessage(path, ext);
    return result;
  }
  CloseDdfFile(ws);
  // The readers take their paths from the workspace; on failure they leave
  // the workspace as it was, and the previous paths go back with it.
  std::string previous_path = std::move(ws.data_file_path);
  std::string previous_import_path = ws.ascii_import_path;
  auto restore_paths = [&] {
    ws.data_file_path = std::move(previous_path);
    ws.ascii_import_path = std::move(previous_import_path);
  };
  ws.data_file_path = path;
  try {
    if (native) {
      ReadNativeFile(ws, result.loaded, &result.warnings);
    } else if (dat) {
      ReadDatFile(ws, result.loaded, &result.warnings);
    } else {
      ws.ascii_import_path = path;
      ImportAsciiFile(ws, result.loaded, &result.warnings);
    }
  } catch (const IoError& e) {
    restore_paths();
    result.loaded = false;
    result.error = e.what();
    return result;
  }
  if (!result.loaded) {  // an import refused, its reason in the warnings
    restore_paths();
    result.error = kImportFailedText;
    result.error_title = "Error";
    return result;
  }
  ws.data_loaded = true;
  if (ascii)
    AfterImport(ws, path);
  else
    AfterNativeOrDat(ws, path);
  ws.burst_onsets_only = false;
  PrepareSpikeData(ws);
  result.preparation_note = PreparationNote(ws);
  if (dat && ws.options.check_oversampling) {
    NoProgress quiet;
    RemoveOversampledSpikes(ws, ws.selected_panel, quiet);
  }
  if (native && ext == "QVF" && ws.options.use_ddf) FindVoltageTrace(ws, result);
  if (ws.post_stimulus_mode &&
      (request.waveform_with_any_trials || (ascii && ws.channel_count == 1)))
    ReadTrialWaveform(ws, result);
  return result;
}

LoadResult OpenDataFile(Workspace& ws, View& view, const std::string& path,
                        const LoadRequest& request) {
  LoadResult result = LoadDataFile(ws, path, request);
  if (result.loaded || !request.ascii_list) view.SetCaption(WindowCaption(path));
  if (!result.error.empty()) {
    view.ShowMessage(result.error_title.empty() ? std::string(kProgramTitle) : result.error_title,
                     result.error);
  } else if (!result.warnings.empty()) {
    std::string text = path + " was read, but parts of it were skipped:";
    for (const std::string& w : result.warnings) text += "\n" + w;
    view.ShowMessage(std::string(kProgramTitle), text);
  }
  return result;
}

}  // namespace qv
