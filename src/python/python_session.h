// python/python_session.h - a session of the program as a Python object holds it.
#ifndef QUORVEX_PYTHON_PYTHON_SESSION_H
#define QUORVEX_PYTHON_PYTHON_SESSION_H

#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/batch_session.h"
#include "cli/session_summary.h"
#include "cli/spike_lists.h"

namespace qv {

// A step's failure, by the kind that becomes ValueError, OSError or
// RuntimeError in Python, with the program's message.
class StepError : public std::runtime_error {
 public:
  StepError(StepFailure failure, const std::string& message)
      : std::runtime_error(message), failure_(failure) {}
  StepFailure failure() const { return failure_; }

 private:
  StepFailure failure_;
};

// Throws StepError for a failed step; `what` names the call a refused value
// was given to.
void Check(const StepOutcome& o, const std::string& what = "");

// A folder made for one session and removed with it.
class OwnedFolder {
 public:
  OwnedFolder();
  ~OwnedFolder();
  OwnedFolder(const OwnedFolder&) = delete;
  OwnedFolder& operator=(const OwnedFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// One application with its own workspace, work folder and scratch folder.
// Parameters, options and panels take effect at the next Recompute all,
// which runs before the next computation or read, as in a batch run whose
// settings all come before Recompute all. One call at a time: each takes the
// session's lock, so that two threads may share a session, and two sessions
// compute at once.
class PythonSession {
 public:
  // The settings files of `work_folder` (none given: a fresh, empty folder of
  // the session's own, so that no setting of the user is read or written),
  // then the data file.
  // `request` chooses the units of a spike-sorted session and their trials.
  static std::unique_ptr<PythonSession> Open(const std::string& path,
                                             const std::optional<std::string>& work_folder,
                                             const LoadRequest& request = {});
  static std::unique_ptr<PythonSession> FromLists(std::vector<SpikeList> lists,
                                                  const std::optional<std::string>& work_folder);

  std::mutex& lock() { return lock_; }
  BatchSession& session() { return *session_; }
  const std::vector<std::string>& warnings() const { return warnings_; }
  const std::string& work_folder() const { return work_folder_; }

  void SetParameter(const std::string& code, const std::string& value);
  void SetOption(const std::string& name, const std::string& value);
  void SetPanel(const PanelRequest& request);
  void SetBins(const BinRequest& request);
  // Recompute all, whether or not anything changed.
  void Recompute();
  // Recompute all when a setting changed since the last one.
  void Bring();

  void Command(const std::string& name);
  void Zoom(const ZoomRequest& request);
  void Key(char key);
  void Select(int p);
  void Drag(int p, int x0, int y0, int x1, int y1);
  std::vector<std::string> Export(int p, const std::string& path);
  // Panel p (0: the panel area) as "png" (`scale` file pixels a panel
  // pixel), "svg" or "pdf", with the texts of the axes.
  void Picture(int p, const std::string& format, const std::string& path, int scale);
  // "Save spike train": every channel as a native file at `path`.
  void Save(const std::string& path);

  // Every unit of the session as it stands (its data, parameters and
  // options), `threads` at a time; the session itself does not change.
  std::vector<UnitSummary> Summary(int threads);

 private:
  PythonSession(std::optional<std::string> work_folder);
  void Start();
  void Replay(const ReplayAction& action, const std::string& what);

  std::unique_ptr<OwnedFolder> owned_;    // the work folder when none was given
  std::unique_ptr<OwnedFolder> scratch_;  // the lists handed over as arrays
  std::string work_folder_;
  std::unique_ptr<BatchSession> session_;
  std::vector<std::string> warnings_;
  bool stale_ = true;
  // What brings a fresh session to this one's data and settings, for the
  // workers of a summary.
  std::string file_;
  LoadRequest request_;
  std::vector<SpikeList> lists_;
  std::vector<std::string> parameters_, options_;
  std::mutex lock_;
};

}  // namespace qv

#endif  // QUORVEX_PYTHON_PYTHON_SESSION_H
