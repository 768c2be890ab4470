// app/loader.cpp - the readers by extension and what every load leaves behind.
#include "app/loader.h"

#include <utility>

#include "app/program.h"
#include "app/view.h"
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

std::string UnsupportedMessage(const std::string& path, const std::string& ext) {
  if (ext.empty()) return path + ": a file without an extension cannot be read";
  return path + ": reading ." + ext + " files is not supported yet";
}

}  // namespace

LoadResult LoadDataFile(Workspace& ws, const std::string& path) {
  LoadResult result;
  const std::string ext = UpperExtensionOfPath(path);
  if (ext != "QVF" && ext != "QVD") {
    result.error = UnsupportedMessage(path, ext);
    return result;
  }
  // The reader takes its path from the workspace; on failure it leaves the
  // workspace as it was, and the previous path goes back with it.
  std::string previous_path = std::move(ws.data_file_path);
  ws.data_file_path = path;
  try {
    ReadNativeFile(ws, result.loaded, &result.warnings);
  } catch (const IoError& e) {
    ws.data_file_path = std::move(previous_path);
    result.loaded = false;
    result.error = e.what();
    return result;
  }
  ws.data_loaded = result.loaded;
  BringPanelChannelsIntoRange(ws);
  return result;
}

LoadResult OpenDataFile(Workspace& ws, View& view, const std::string& path) {
  LoadResult result = LoadDataFile(ws, path);
  view.SetCaption(WindowCaption(path));
  if (!result.error.empty()) {
    view.ShowMessage(std::string(kProgramTitle), result.error);
  } else if (!result.warnings.empty()) {
    std::string text = path + " was read, but parts of it were skipped:";
    for (const std::string& w : result.warnings) text += "\n" + w;
    view.ShowMessage(std::string(kProgramTitle), text);
  }
  return result;
}

}  // namespace qv
