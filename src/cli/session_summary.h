// cli/session_summary.h - one row of summary measures for every unit of a session, on all cores.
#ifndef QUORVEX_CLI_SESSION_SUMMARY_H
#define QUORVEX_CLI_SESSION_SUMMARY_H

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "app/loader.h"
#include "cli/batch_session.h"

namespace qv {

// The measures of one unit (channel). A measure the program cannot compute
// for the unit (too few intervals or bursts, no trials, a failed
// computation) is NaN; the writers leave it empty (CSV) or null (JSON).
struct UnitSummary {
  int unit = 0;     // 1.. in the order of the file's units or channels
  std::string id;   // the unit's id in a spike-sorted session, else the channel number
  std::string name;
  std::int32_t spikes = 0;
  double duration = 0.0;   // s: T of the recording; of a trial for trial data
  double mean_rate = 0.0;  // spikes / s; trial data: over all their trials
  double isi_mean = 0.0, isi_cv = 0.0, isi_median = 0.0;  // s, the ISI panel's statistics
  double bursts = 0.0;  // how many, under the current burst parameters
  double burst_length_mean = 0.0;                         // s
  double spectrum_peak = 0.0;  // Hz: the largest amplitude of the density spectrum
  double psth_peak = 0.0;      // 1/s, trial data only
  double reliability = 0.0;    // percent, trial data only
  double precision = 0.0;      // ms, trial data only
};

// Brings a fresh session to the state the summary starts from: start-up,
// the data, parameters and options. Called once on every worker.
using SessionPreparer = std::function<StepOutcome(BatchSession&)>;

// The measures of unit u of the prepared session, each through the panel a
// user would set up for it: the ISI panel's statistics, the burst-length
// panel's count and mean, the amplitude spectrum of the unit's whole density,
// and for trial data, where the window offers none of these, the PSTH with
// its event statistics. The session's panels change; nothing else of it does.
UnitSummary SummariseUnit(BatchSession& session, int u);

struct SessionSummary {
  StepOutcome outcome;  // the first failure to prepare a session
  std::vector<UnitSummary> units;
};

// Units that one session holds at a time: the session `prepare` makes,
// with the units `ids` as its channels 1.. (empty: every channel it has,
// allowed for the first group only).
struct SummaryGroup {
  SessionPreparer prepare;
  std::vector<std::string> ids;
};

// Every unit of the groups, `threads` at a time (0: one per core). Each
// worker prepares a session of its own for the group of the unit it takes,
// one unit a task; the rows come in the order of the groups and their
// units, and equal those of a run on one thread.
SessionSummary SummariseGroups(const std::vector<SummaryGroup>& groups, int threads);
// One group: every channel of the session `prepare` makes.
SessionSummary SummariseSession(const SessionPreparer& prepare, int threads);

// A file and what its sessions start from: the settings files of
// `work_folder` (empty: none), the load request (units, alignment), then
// parameters and options as CODE=VALUE and NAME=VALUE.
struct SummarySource {
  std::string file;
  std::string work_folder;
  LoadRequest request;
  std::vector<std::string> parameters, options;
};

// Every channel of the file; of a spike-sorted session every unit, or those
// the request chooses, eight at a time. Warnings of each group's first
// preparation go to `warnings` when it is given.
SessionSummary SummariseFile(const SummarySource& source, int threads,
                             std::vector<std::string>* warnings = nullptr);

// A header line and one line per unit, or one JSON object per unit and line.
std::string SummaryCsv(const std::vector<UnitSummary>& units);
std::string SummaryJson(const std::vector<UnitSummary>& units);

// quorvex-batch --summary: the rows on `out`, CSV or JSON; a failure is one
// line on `err` and kExitFileError.
int RunSummary(const BatchOptions& options, const std::string& default_work_folder,
               std::ostream& out, std::ostream& err);

}  // namespace qv

#endif  // QUORVEX_CLI_SESSION_SUMMARY_H
