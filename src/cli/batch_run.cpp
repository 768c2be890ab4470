// cli/batch_run.cpp - a whole batch run: start-up, load, settings, Recompute all, zooms, outputs.
#include "cli/batch_run.h"

#include <memory>
#include <ostream>
#include <tuple>
#include <vector>

#include "app/application.h"
#include "cli/batch_reports.h"
#include "cli/batch_session.h"
#include "cli/terminal_text.h"

namespace qv {
namespace {

// One line, however many the message has, with nothing a terminal obeys.
std::string OneLine(const std::string& text) { return TerminalText(text, true); }

// Carries out one batch run and turns its result into an exit status. Execute takes the session
// through a fixed order: start-up, load, settings, recomputation, zooms, replayed actions,
// outputs. Each step hands back a StepOutcome, and the first failure ends the run through Fail,
// which writes one line to the error stream. Reports go to the other stream as they are made, so
// those written before a failure stay written.
class Run {
 public:
  Run(const BatchOptions& o, std::ostream& out, std::ostream& err, const PictureWriter& pictures)
      : o_(o), out_(out), err_(err), session_(o.width, o.height) {
    session_.SetPictureWriter(pictures);
  }

  int Execute(const std::string& default_work_folder);

 private:
  int Fail(const std::string& message) {
    err_ << "quorvex-batch: " << OneLine(message) << '\n';
    return kExitFileError;
  }
  // A step's failure; a refused value is named after the option that gave it.
  int Fail(const std::string& what, const StepOutcome& o) {
    // A refused value for panel 3 reads "--panel 3: " and then the message; any other failure
    // shows the message alone. Callers pass an empty name when no option should be put in front.
    return Fail(o.failure == StepFailure::kRefused && !what.empty() ? what + ": " + o.message
                                                                    : o.message);
  }
  void Warn(const std::string& message) {
    err_ << "quorvex-batch: warning: " << OneLine(message) << '\n';
  }
  void WarnAll(const std::vector<std::string>& warnings) {
    for (const std::string& w : warnings) Warn(w);
  }

  int Settings();
  int Replay();
  int Outputs();

  // The options and both streams are held by reference and must outlive the run.
  const BatchOptions& o_;
  std::ostream& out_;
  std::ostream& err_;
  BatchSession session_;
};

// Runs after the load and before RecomputeAll, so that the recomputation works with these values.
// Requests of one kind are applied in list order, but the kinds follow the order below, not that
// of the command line.
int Run::Settings() {
  if (o_.condition)
    if (const StepOutcome s = session_.SetCondition(*o_.condition); !s.ok())
      return Fail("--condition " + *o_.condition, s);
  if (o_.burst_method)
    if (const StepOutcome s = session_.SetBurstMethod(*o_.burst_method); !s.ok())
      return Fail("--burst-method " + *o_.burst_method, s);
  for (const std::string& p : o_.params)
    if (const StepOutcome s = session_.SetParameter(p); !s.ok()) return Fail("", s);
  for (const std::string& s : o_.options)
    if (const StepOutcome o = session_.SetOption(s); !o.ok()) return Fail("", o);
  for (const PanelRequest& r : o_.panels)
    if (const StepOutcome s = session_.SetPanel(r); !s.ok())
      return Fail("--panel " + std::to_string(r.panel), s);
  for (const BinRequest& r : o_.bins)
    if (const StepOutcome s = session_.SetBins(r); !s.ok())
      return Fail("--bins " + std::to_string(r.panel), s);
  return kExitSuccess;
}

int Run::Replay() {
  using Kind = ReplayAction::Kind;
  // Actions may build on each other, so the first one that fails stops the rest.
  for (const ReplayAction& a : o_.replay) {
    const StepOutcome s = session_.Replay(a);
    if (s.ok()) continue;
    switch (a.kind) {
      case Kind::kSelect:
        return Fail("--select " + std::to_string(a.panel), s);
      case Kind::kCommand:
        return Fail("--command " + a.command, s);
      case Kind::kKey:
        return Fail("", s);
      case Kind::kDrag:
        return Fail("--drag " + std::to_string(a.panel), s);
    }
  }
  return kExitSuccess;
}

int Run::Outputs() {
  for (int p : o_.stats) {
    // Selecting the panel comes first because StatisticsReport reads the shared list; without it
    // the rows of an earlier selection would appear under this panel's number.
    if (const StepOutcome s = session_.Select(p); !s.ok())
      return Fail("--stats " + std::to_string(p), s);
    out_ << StatisticsReport(session_.app(), p, o_.json);
  }
  for (int p : o_.series) {
    // SeriesReport does no range check and indexes with p - 1, so the number has to be checked
    // before the call. Unlike --stats, this leaves the selection alone.
    if (!session_.ValidPanel(p))
      return Fail("--series " + std::to_string(p) + ": panel 1..8 expected");
    out_ << SeriesReport(session_.app().ws(), p, o_.json);
  }
  for (const OutputRequest& r : o_.exports) {
    std::vector<std::string> files;
    if (const StepOutcome s = session_.Export(r, files); !s.ok())
      return Fail("--export " + std::to_string(r.panel), s);
    // The files are named after the data file, whatever bytes its name holds.
    out_ << TerminalText(ExportReport(r.panel, files, o_.json), false);
  }
  // The tuples hold pointers, so the request lists are not copied. All PNG requests come first,
  // then SVG, then PDF, however they were mixed in the arguments.
  for (const auto& [option, format, requests] : {std::tuple{"--png", "png", &o_.pngs},
                                                 {"--svg", "svg", &o_.svgs},
                                                 {"--pdf", "pdf", &o_.pdfs}})
    for (const OutputRequest& r : *requests)
      if (const StepOutcome s = session_.Picture(r, format, o_.scale); !s.ok())
        return Fail(std::string(option) + " " + std::to_string(r.panel), s);
  for (const OutputRequest& r : o_.csvs) {
    std::string text;
    if (const StepOutcome s = session_.Csv(r, text); !s.ok())
      return Fail("--csv " + std::to_string(r.panel), s);
    out_ << text;
  }
  if (o_.bursts) {
    std::string report;
    const std::string what = "--bursts " + *o_.bursts;
    // The channel can only be checked at this point of a run, since the upper limit is the channel
    // count of the workspace after the load.
    if (!session_.ValidChannel(o_.burst_channel))
      return Fail("--channel " + std::to_string(o_.burst_channel) + ": channel 1.." +
                  std::to_string(session_.app().ws().channel_count) + " expected");
    if (const StepOutcome s = session_.Bursts(*o_.bursts, o_.burst_channel, o_.json, report);
        !s.ok())
      return Fail(what, s);
    out_ << report;
  }
  return kExitSuccess;
}

// Every early return below leaves the later steps undone, so nothing is reported from a session
// whose load or settings failed.
int Run::Execute(const std::string& default_work_folder) {
  std::vector<std::string> warnings;
  if (const StepOutcome s =
          session_.StartUp(o_.work_folder.value_or(default_work_folder), &warnings);
      !s.ok())
    return Fail("", s);
  WarnAll(warnings);
  if (o_.arrangement)
    if (const StepOutcome s = session_.SetArrangement(*o_.arrangement); !s.ok())
      return Fail("--arrangement " + std::to_string(*o_.arrangement), s);
  // Emptied before it is used again, so that start-up warnings cannot be printed a second time
  // with those of the load.
  warnings.clear();
  if (const StepOutcome s = session_.Load(o_.file, &warnings, BatchLoadRequest(o_)); !s.ok())
    return Fail("", s);
  WarnAll(warnings);
  if (int s = Settings(); s != kExitSuccess) return s;
  if (const StepOutcome s = session_.RecomputeAll(); !s.ok()) return Fail("", s);
  for (const ZoomRequest& z : o_.zooms)
    if (const StepOutcome s = session_.Zoom(z); !s.ok())
      return Fail("--zoom " + std::to_string(z.panel), s);
  if (int s = Replay(); s != kExitSuccess) return s;
  if (int s = Outputs(); s != kExitSuccess) return s;
  // Flushing before the test brings out errors that buffering would hide: output that cannot be
  // delivered, for example to a full disk, then ends in kExitFileError instead of success.
  out_.flush();
  if (!out_) return Fail("the reports could not be written");
  return kExitSuccess;
}

}  // namespace

// The default work folder counts only when the options name none. The references in Run stay valid
// because the object is destroyed before this function returns.
int RunBatch(const BatchOptions& options, const std::string& default_work_folder, std::ostream& out,
             std::ostream& err, const PictureWriter& pictures) {
  // The workspace takes some 90 MB; it lives on the heap with the application.
  auto run = std::make_unique<Run>(options, out, err, pictures);
  return run->Execute(default_work_folder);
}

}  // namespace qv
