// cli/batch_session.h - one headless session of the application: the steps a batch run is made of.
#ifndef QUORVEX_CLI_BATCH_SESSION_H
#define QUORVEX_CLI_BATCH_SESSION_H

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/loader.h"
#include "app/window_layout.h"
#include "cli/batch_options.h"

namespace qv {

class Application;

// A picture of panel `panel` (0: the whole panel area) as a file.
struct PictureOutput {
  int panel = 0;
  std::string format;  // "png", "svg" or "pdf"
  std::string path;
  int scale = 1;  // PNG: pixels of the file per panel pixel
};
// Writes a picture with the fonts of a toolkit; front ends that have one
// hand it to the session. Throws IoError when the file cannot be written.
using PictureWriter =
    std::function<void(Application& app, const WindowLayout& layout, const PictureOutput& out)>;

// Why a step did not happen, so that each front end can say it its own way
// (an exit status, a Python exception).
enum class StepFailure {
  kNone,
  kRefused,      // a value outside what the program accepts
  kFile,         // a file or folder that cannot be read or written
  kComputation,  // a computation that failed; the panel kept its series
};

struct StepOutcome {
  StepFailure failure = StepFailure::kNone;
  // The program's message. For kRefused it speaks of the value only ("panel
  // 1..8 expected"); the caller names what it was given for.
  std::string message;
  bool ok() const { return failure == StepFailure::kNone; }
};

// The application with a view that keeps the messages a window would show,
// laid out for a window of the given size. Everything a batch run or a
// script does goes through the steps below, which validate their values as
// the window's controls would and run the commands at the command boundary.
// A session owns all of its state: two sessions on two threads do not meet.
class BatchSession {
 public:
  BatchSession(int width = 1280, int height = 960);
  ~BatchSession();
  BatchSession(const BatchSession&) = delete;
  BatchSession& operator=(const BatchSession&) = delete;

  Application& app() { return *app_; }
  const Application& app() const { return *app_; }
  const WindowLayout& layout() const { return layout_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // The input waveform the last load read with the data, if any.
  const std::string& inw_path() const { return inw_path_; }

  // The settings files of `work_folder` (none when it is empty or does not
  // exist) and the panel layout; the parts of the files passed over go to
  // `warnings`.
  StepOutcome StartUp(const std::string& work_folder, std::vector<std::string>* warnings);
  StepOutcome SetArrangement(int arrangement);
  // The data file, read as the open dialog reads it; `request` chooses the
  // units and trials of a spike-sorted session, whose note (cuts, trials)
  // joins the warnings.
  StepOutcome Load(const std::string& file, std::vector<std::string>* warnings,
                   const LoadRequest& request = {});
  // CODE=VALUE and NAME=VALUE as the parameter and options dialogs take them.
  StepOutcome SetParameter(const std::string& assignment);
  StepOutcome SetOption(const std::string& assignment);
  // Graph type, plot type, channels and kernel of a panel; not yet computed.
  StepOutcome SetPanel(const PanelRequest& request);
  StepOutcome SetBins(const BinRequest& request);
  StepOutcome RecomputeAll();
  StepOutcome Zoom(const ZoomRequest& request);
  StepOutcome Replay(const ReplayAction& action);
  // Selects panel p, which fills the statistics list.
  StepOutcome Select(int p);
  // Saves the graph data of panel r.panel in ASCII, moved to r.path when it
  // is given; the files written go to `files`.
  StepOutcome Export(const OutputRequest& r, std::vector<std::string>& files);
  // Panel r.panel (0: the whole panel area) as a PNG file at r.path.
  StepOutcome Png(const OutputRequest& r);
  // The same in a format ("png", "svg", "pdf") through the picture writer;
  // without one a PNG is drawn without its texts and SVG and PDF are refused.
  StepOutcome Picture(const OutputRequest& r, const std::string& format, int scale);
  void SetPictureWriter(PictureWriter writer) { picture_writer_ = std::move(writer); }
  // The series of panel p as CSV, written to r.path or, without one, into `text`.
  StepOutcome Csv(const OutputRequest& r, std::string& text);

  // "METHOD[:NAME=VALUE,...]" as quorvex-batch --help lists it: how every
  // burst panel finds its bursts from now on (before Recompute all, or
  // followed by it).
  StepOutcome SetBurstMethod(const std::string& method);
  // "COLUMN=VALUE": the PSTH panels average only the trials whose condition
  // column (of any channel) holds VALUE; an empty VALUE takes every trial.
  StepOutcome SetCondition(const std::string& assignment);
  // The bursts of channel c by `method` (read as SetBurstMethod reads it),
  // as BurstsReport writes them; the session's own method stays as it was.
  StepOutcome Bursts(const std::string& method, int c, bool json, std::string& report);

  bool ValidPanel(int p) const;
  bool ValidChannel(int c) const;

 private:
  class MessageView;
  StepOutcome Command(const std::function<void()>& command, const std::string& otherwise);

  int width_, height_;
  std::unique_ptr<MessageView> view_;
  std::unique_ptr<Application> app_;
  WindowLayout layout_;
  PictureWriter picture_writer_;
  std::string inw_path_;
};

// The caption bars of the batch tool's panels; the window takes its font's.
inline constexpr int kBatchCaptionHeight = 16;

}  // namespace qv

#endif  // QUORVEX_CLI_BATCH_SESSION_H
