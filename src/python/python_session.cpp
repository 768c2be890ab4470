// python/python_session.cpp - a session of the program as a Python object holds it.
#include "python/python_session.h"

#include <stdlib.h>

#include <filesystem>
#include <system_error>

#include "app/application.h"
#include "io/native_file.h"
#include "io/unit_source.h"
#include "model/errors.h"
#include "python/picture_writer.h"

namespace qv {

// Carries out the calls of a Python session on one BatchSession and turns each failed outcome into
// a thrown StepError. Setting calls only mark the session stale, and calls that act on computed
// panels go through Bring first, so several settings in a row cost one recompute. The data source
// and the accepted parameters and options are kept, because Summary rebuilds the session from them
// in each worker. The methods take no lock themselves, so callers sharing a session hold lock()
// around a call. Only a refusal gets the call's name in front, as in "panel 7: ...".
void Check(const StepOutcome& o, const std::string& what) {
  if (o.ok()) return;
  throw StepError(o.failure, o.failure == StepFailure::kRefused && !what.empty()
                                 ? what + ": " + o.message
                                 : o.message);
}

OwnedFolder::OwnedFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "quorvex-XXXXXX").string();
  // mkdtemp replaces the six X's in place, so the pattern must be a writable string, and
  // afterwards it holds the real path.
  if (::mkdtemp(pattern.data()) == nullptr)
    throw StepError(StepFailure::kFile, pattern + ": a temporary folder cannot be made");
  path_ = pattern;
}

OwnedFolder::~OwnedFolder() {
  // With an error code, remove_all reports a failed removal instead of throwing, which would end
  // the program from inside a destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

PythonSession::PythonSession(std::optional<std::string> work_folder)
    : session_(std::make_unique<BatchSession>()) {
  session_->SetPictureWriter(ToolkitPictureWriter());
  if (work_folder) {
    work_folder_ = *work_folder;
  } else {
    // owned_ is declared before session_, so the session is destroyed first and its work folder is
    // removed after it.
    owned_ = std::make_unique<OwnedFolder>();
    work_folder_ = owned_->path();
  }
}

void PythonSession::Start() { Check(session_->StartUp(work_folder_, &warnings_)); }

std::unique_ptr<PythonSession> PythonSession::Open(const std::string& path,
                                                   const std::optional<std::string>& work_folder,
                                                   const LoadRequest& request) {
  std::unique_ptr<PythonSession> s(new PythonSession(work_folder));
  s->Start();
  StepOutcome loaded = s->session_->Load(path, &s->warnings_, request);
  // A session that opens but cannot give the units or trials asked for
  // refused the choice, not the file.
  if (!loaded.ok() && (request.units || request.alignment)) {
    // This opens the file only as a probe: if it succeeds, the failure becomes a refusal, and if
    // it throws IoError, the failure from Load stands. The message is the one from Load in both
    // cases.
    try {
      OpenUnitSource(path);
      loaded.failure = StepFailure::kRefused;
    } catch (const IoError&) {
    }
  }
  Check(loaded);
  // Path and request are stored only after a successful load, since Summary loads from them again.
  s->file_ = path;
  s->request_ = request;
  return s;
}

std::unique_ptr<PythonSession> PythonSession::FromLists(
    std::vector<SpikeList> lists, const std::optional<std::string>& work_folder) {
  std::unique_ptr<PythonSession> s(new PythonSession(work_folder));
  s->Start();
  // The folder belongs to the session and not to this call, so what was loaded from it stays on
  // disk as long as the session lives.
  s->scratch_ = std::make_unique<OwnedFolder>();
  Check(LoadSpikeLists(*s->session_, s->scratch_->path(), lists));
  // The lists are moved only after loading has read them. A list kept here also tells Summary to
  // load from lists and not from file_.
  s->lists_ = std::move(lists);
  return s;
}

void PythonSession::SetParameter(const std::string& code, const std::string& value) {
  const std::string assignment = code + "=" + value;
  Check(session_->SetParameter(assignment));
  // Reached only if the session accepted the value, so Summary never replays a refused one.
  // Repeated codes are all kept, in call order.
  parameters_.push_back(assignment);
  stale_ = true;
}

void PythonSession::SetOption(const std::string& name, const std::string& value) {
  const std::string assignment = name + "=" + value;
  Check(session_->SetOption(assignment));
  options_.push_back(assignment);
  stale_ = true;
}

void PythonSession::SetPanel(const PanelRequest& request) {
  Check(session_->SetPanel(request), "panel " + std::to_string(request.panel));
  // Panel and bin requests are not recorded, so the workers of a summary do not see them.
  stale_ = true;
}

void PythonSession::SetBins(const BinRequest& request) {
  Check(session_->SetBins(request), "bins " + std::to_string(request.panel));
  stale_ = true;
}

void PythonSession::Recompute() {
  // The flag is cleared before the outcome is checked, so a failing recompute throws once and
  // Bring does not repeat it until another setting changes.
  stale_ = false;
  Check(session_->RecomputeAll());
}

void PythonSession::Bring() {
  // stale_ starts out true, so the first call that needs results computes them even if nothing was
  // set.
  if (stale_) Recompute();
}

void PythonSession::Replay(const ReplayAction& action, const std::string& what) {
  // Command, Key and Drag all come through here, which is why they need no Bring of their own.
  Bring();
  Check(session_->Replay(action), what);
}

void PythonSession::Command(const std::string& name) {
  ReplayAction a;
  a.kind = ReplayAction::Kind::kCommand;
  a.command = name;
  Replay(a, "command " + name);
}

void PythonSession::Zoom(const ZoomRequest& request) {
  Bring();
  Check(session_->Zoom(request), "zoom " + std::to_string(request.panel));
}

void PythonSession::Key(char key) {
  ReplayAction a;
  a.kind = ReplayAction::Kind::kKey;
  a.key = key;
  Replay(a, "key");
}

void PythonSession::Select(int p) {
  Bring();
  Check(session_->Select(p), "panel " + std::to_string(p));
}

void PythonSession::Drag(int p, int x0, int y0, int x1, int y1) {
  ReplayAction a;
  a.kind = ReplayAction::Kind::kDrag;
  a.panel = p;
  a.x0 = x0;
  a.y0 = y0;
  a.x1 = x1;
  a.y1 = y1;
  Replay(a, "drag " + std::to_string(p));
}

std::vector<std::string> PythonSession::Export(int p, const std::string& path) {
  Bring();
  std::vector<std::string> files;
  // A failure throws, so the caller gets the list of files only from a complete export.
  Check(session_->Export({p, path}, files), "export " + std::to_string(p));
  return files;
}

void PythonSession::Picture(int p, const std::string& format, const std::string& path,
                            int scale) {
  Bring();
  Check(session_->Picture({p, path}, format, scale), format + " " + std::to_string(p));
}

void PythonSession::Save(const std::string& path) {
  Command("m_savetrain");
  // The command writes beside the data file, as the window's does.
  const std::string written = NativeOutputPath(session_->app().ws().data_file_path);
  if (written == path) return;
  std::error_code ec;
  // A rename cannot cross file systems, and the fallback then copies over any existing file and
  // removes the source. An error from that last removal is ignored, because the target is already
  // complete.
  std::filesystem::rename(written, path, ec);
  if (ec) {
    std::filesystem::copy_file(written, path, std::filesystem::copy_options::overwrite_existing,
                               ec);
    if (ec) throw StepError(StepFailure::kFile, path + ": " + ec.message());
    std::filesystem::remove(written, ec);
  }
}

namespace {

// Stops at the first refused setting and returns its outcome, with all parameters applied before
// the options.
StepOutcome ApplySettings(BatchSession& s, const std::vector<std::string>& parameters,
                          const std::vector<std::string>& options) {
  for (const std::string& p : parameters)
    if (StepOutcome o = s.SetParameter(p); !o.ok()) return o;
  for (const std::string& o : options)
    if (StepOutcome r = s.SetOption(o); !r.ok()) return r;
  return {};
}

std::vector<UnitSummary> Summarise(const SessionPreparer& prepare, int threads) {
  SessionSummary summary = SummariseSession(prepare, threads);
  Check(summary.outcome);
  // The units are a member of a local, which a plain return would copy, so they are moved out
  // explicitly.
  return std::move(summary.units);
}

}  // namespace

std::vector<UnitSummary> PythonSession::Summary(int threads) {
  const std::string folder = work_folder_;
  return Summarise(
      [&](BatchSession& s) {
        // Workers pass no warning list, so they do not write to the warnings_ of the shared
        // session.
        StepOutcome o = s.StartUp(folder, nullptr);
        if (!o.ok()) return o;
        if (lists_.empty()) {
          o = s.Load(file_, nullptr, request_);
        } else {
          // Each worker reads the lists from a folder of its own.
          try {
            const OwnedFolder scratch;
            o = LoadSpikeLists(s, scratch.path(), lists_);
          } catch (const StepError& e) {
            // Making the folder can throw, and the error is turned into an outcome so that it is
            // reported like any other failed step of a worker.
            o = {e.failure(), e.what()};
          }
        }
        return o.ok() ? ApplySettings(s, parameters_, options_) : o;
      },
      threads);
}

}  // namespace qv
