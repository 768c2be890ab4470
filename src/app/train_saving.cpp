// app/train_saving.cpp - saving the spike trains, under their own name or another, and unsaved
// changes.
#include "app/train_saving.h"

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "app/application.h"
#include "app/command_support.h"
#include "app/edit_commands.h"
#include "app/recent_files.h"
#include "io/native_file.h"
#include "model/paths.h"

namespace qv {
namespace {

// Both save commands take the same path: settle the file name, ask through MayReplace, write the
// file, then call Written. Written records the path among this session's files and marks the edit
// history as saved, so the next save to that path asks nothing. ConfirmUnsavedChanges consults
// that history and runs SaveSpikeTrain when the user wants to keep the changes.
constexpr const char* kSaveTitle = "Save spike train";
constexpr const char* kSaveAsTitle = "Save spike train as";

// One spelling per file, whichever way the path reached us.
std::string AbsolutePath(const std::string& path) {
  // With the error code, a failing lookup throws nothing and the path is used as given.
  // Normalising is purely textual: "/a/../b.qvf" becomes "/b.qvf", but symbolic links are not
  // followed.
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  return ec ? path : absolute.lexically_normal().string();
}

// Whether writing `path` may go ahead: a file this run did not write is
// replaced only when the user agrees.
bool MayReplace(Application& app, const std::string& path, const char* title) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return true;
  if (app.files_written().contains(AbsolutePath(path))) return true;
  return app.view().AskReplaceFile(
      title,
      "The file " + path +
          " already exists and was not written in this session.\nDo you want to replace it?");
}

// Call this only after the write has returned; otherwise unsaved changes would count as saved.
void Written(Application& app, const std::string& path) {
  app.files_written().insert(AbsolutePath(path));
  app.edit_history().MarkSaved();
  ShowFileWritten(app, path);
  ShowEditState(app);
}

bool EndsWithQvf(const std::string& path) {
  const std::string name = FileNameOfPath(path);
  // Without this test, size() - 4 would wrap around for a short name.
  if (name.size() < 4) return false;
  std::string ext = name.substr(name.size() - 4);
  // Only A to Z are lowered, whatever the locale, so "RUN.QVF" passes.
  for (char& ch : ext) ch = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
  return ext == ".qvf";
}

}  // namespace

bool SaveSpikeTrain(Application& app) {
  const std::string path = NativeOutputPath(app.ws().data_file_path);
  if (!MayReplace(app, path, kSaveTitle)) return false;
  WriteNativeFileTo(app.ws(), path);
  Written(app, path);
  return true;
}

bool SaveSpikeTrainAs(Application& app) {
  Workspace& ws = app.ws();
  std::optional<std::string> chosen =
      app.view().AskSaveFile(kSaveAsTitle, NativeOutputPath(ws.data_file_path));
  if (!chosen || chosen->empty()) return false;
  std::string path = *chosen;
  // "run1" becomes "run1.qvf" and "run1.dat" becomes "run1.dat.qvf". This precedes MayReplace so
  // that the question concerns the file really written.
  if (!EndsWithQvf(path)) path += ".qvf";
  if (!MayReplace(app, path, kSaveAsTitle)) return false;
  WriteNativeFileTo(ws, path);
  // The data take the new name only after the write; if that throws, they still belong to the old
  // file.
  ws.data_file_path = path;
  AddRecentFile(ws, path);
  app.view().ApplyControlStates(RecentFileItems(ws));
  app.interaction().scan.Restart(path);
  Written(app, path);
  return true;
}

bool ConfirmUnsavedChanges(Application& app, UnsavedContext context) {
  const Workspace& ws = app.ws();
  if (!ws.data_loaded || !app.edit_history().Modified()) return true;
  const std::string text =
      "The spike trains of " + FileNameOfPath(ws.data_file_path) +
      " have changes that are not saved.\nDo you want to save them before " +
      (context == UnsavedContext::kOpening ? "opening another file?" : "closing?");
  switch (app.view().AskUnsavedChanges(kSaveTitle, text)) {
    case UnsavedAnswer::kSave: {
      // Stays false when the user declines to replace the file, even if the command itself ran to
      // its end. Both results must be true before the caller may drop the data.
      bool saved = false;
      if (!app.RunCommand([&] { saved = SaveSpikeTrain(app); })) return false;
      return saved;
    }
    case UnsavedAnswer::kDiscard:
      return true;
    case UnsavedAnswer::kCancel:
      return false;
  }
  return false;
}

}  // namespace qv
