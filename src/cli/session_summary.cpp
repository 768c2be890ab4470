// cli/session_summary.cpp - one row of summary measures for every unit of a session, on all cores.
#include "cli/session_summary.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <ostream>
#include <string_view>
#include <thread>

#include "analysis/bursts.h"
#include "analysis/progress.h"
#include "analysis/spectra.h"
#include "analysis/spike_events.h"
#include "app/application.h"
#include "app/compute_panel.h"
#include "app/panel_select.h"
#include "io/unit_source.h"
#include "cli/json_writer.h"
#include "cli/terminal_text.h"
#include "model/code_tables.h"
#include "model/errors.h"
#include "model/limits.h"
#include "model/workspace.h"

namespace qv {
namespace {

constexpr double kMissing = std::numeric_limits<double>::quiet_NaN();

// The panels the summary computes on: the density's spectrum is the zoomed
// panel below the density, as in the window.
constexpr int kIntervalPanel = 1;
constexpr int kBurstPanel = 2;
constexpr int kDensityPanel = 3;
constexpr int kScatterPanel = 1;
constexpr int kPsthPanel = 2;
constexpr int kSpectrumPanel = kDensityPanel + 4;

void ShowOnPanel(Workspace& ws, int p, int graph_type, int plot_type, int u) {
  Panel& pn = ws.panel(p);
  pn.graph_type = graph_type;
  pn.plot_type = plot_type;
  pn.c0 = pn.c1 = u;
}

// Runs one computation at the command boundary; false when it failed or the
// routine said that it could not compute (then the panel's series are not
// the unit's and nothing may be read from them).
bool Computed(BatchSession& s, const std::function<void()>& compute) {
  Workspace& ws = s.app().ws();
  ws.calculation_succeeded = true;
  return s.app().RunCommand(compute) && ws.calculation_succeeded;
}

// Mean and median of the statistics list after a selection; N below 3 means
// the list is empty.
bool HasMoments(const Workspace& ws) { return ws.statistics[stat::kN] >= 3.0; }

// The interval, burst and density measures of a continuous recording.
void SummariseTrain(BatchSession& s, int u, UnitSummary& r) {
  Application& app = s.app();
  Workspace& ws = app.ws();
  ShowOnPanel(ws, kIntervalPanel, gt::kIsi, pt::kYn, u);
  if (Computed(s,
               [&] {
                 ComputePanel(app, kIntervalPanel);
                 PanelSelect(app, kIntervalPanel);
               }) &&
      HasMoments(ws)) {
    r.isi_mean = ws.statistics[stat::kMean];
    r.isi_median = ws.statistics[stat::kMedian];
    r.isi_cv = r.isi_mean != 0.0 ? ws.statistics[stat::kSd] / r.isi_mean : kMissing;
  }

  ShowOnPanel(ws, kBurstPanel, gt::kBurstLength, pt::kYn, u);
  const bool measured = Computed(s, [&] {
    ComputePanel(app, kBurstPanel);
    PanelSelect(app, kBurstPanel);
  });
  if (measured && HasMoments(ws)) r.burst_length_mean = ws.statistics[stat::kMean];
  // Fewer than three bursts give no measure series, but they were found.
  std::int32_t bursts = 0;
  if (app.RunCommand([&] { bursts = FindBursts(ws, kBurstPanel); })) r.bursts = bursts;

  ShowOnPanel(ws, kDensityPanel, gt::kSdf, pt::kYn, u);
  ShowOnPanel(ws, kSpectrumPanel, gt::kSdfFourier, pt::kYn, u);
  ws.panel(kSpectrumPanel).fourier_mode = fourier_mode::kAmplitude;
  if (Computed(s, [&] {
        ComputePanel(app, kDensityPanel);
        NoProgress quiet;
        DensitySpectrum(ws, kSpectrumPanel, 0, ws.panel(kDensityPanel).y_count, quiet);
      })) {
    const Panel& sp = ws.panel(kSpectrumPanel);
    const std::span<const double> bins = sp.y.span(0, std::max(0, sp.y_count));
    const auto peak = std::max_element(bins.begin(), bins.end());
    if (peak != bins.end() && *peak > 0.0)
      r.spectrum_peak = ws.params.spectrum_min_frequency + static_cast<double>(peak - bins.begin()) * ws.params.spectrum_step;
  }
}

// Trial data as the window's post-stimulus layout shows them: the unit's
// spike scatter, which counts its trials and ends them at its last spike,
// and the PSTH below it with the event statistics its computation leaves in
// the list.
void SummarisePsth(BatchSession& s, int u, UnitSummary& r) {
  Application& app = s.app();
  Workspace& ws = app.ws();
  const Channel& ch = ws.channel(u);
  ShowOnPanel(ws, kScatterPanel, gt::kPostStimulusScatter, pt::kSpikeScatter, u);
  if (!Computed(s, [&] { ComputePanel(app, kScatterPanel); })) return;
  r.duration = ch.end_time;
  const double trial_time = ch.end_time * ch.trial_count;
  r.mean_rate = trial_time > 0.0 ? r.spikes / trial_time : kMissing;
  ShowOnPanel(ws, kPsthPanel, gt::kPostStimulusDensity, pt::kYn, u);
  if (!Computed(s, [&] { ComputePanel(app, kPsthPanel); })) return;
  const Panel& ps = ws.panel(kPsthPanel);
  const std::span<const double> y = ps.y.span(0, std::max(0, ps.y_count));
  if (!y.empty()) r.psth_peak = *std::max_element(y.begin(), y.end());
  r.reliability = ws.statistics[event_stat::kRelb];
  r.precision = ws.statistics[event_stat::kPrec];
}

}  // namespace

UnitSummary SummariseUnit(BatchSession& s, int u) {
  Application& app = s.app();
  Workspace& ws = app.ws();
  const Channel& ch = ws.channel(u);
  UnitSummary r;
  r.unit = u;
  r.name = ch.name;
  r.spikes = ch.spikes.count;
  // T, as the file's information gives it. Trial data have their own below.
  const double end = ws.recording_duration;
  r.duration = end;
  r.mean_rate = end > 0.0 ? r.spikes / end : kMissing;
  r.isi_mean = r.isi_cv = r.isi_median = kMissing;
  r.bursts = r.burst_length_mean = r.spectrum_peak = kMissing;
  r.psth_peak = r.reliability = r.precision = kMissing;
  if (ws.post_stimulus_mode)
    SummarisePsth(s, u, r);
  else
    SummariseTrain(s, u, r);
  return r;
}
SessionSummary SummariseGroups(const std::vector<SummaryGroup>& groups, int threads) {
  SessionSummary summary;
  struct Task {
    std::size_t group;
    int channel;
  };
  // A worker's session, prepared for one group at a time.
  struct Worker {
    std::unique_ptr<BatchSession> session;
    std::size_t group = 0;
  };
  Worker first;
  std::vector<Task> tasks;
  for (std::size_t g = 0; g < groups.size(); ++g) {
    int channels = static_cast<int>(groups[g].ids.size());
    if (groups[g].ids.empty()) {
      // The first session tells how many channels there are; it is worker 0's.
      first.session = std::make_unique<BatchSession>();
      first.group = g;
      summary.outcome = groups[g].prepare(*first.session);
      if (!summary.outcome.ok()) return summary;
      channels = first.session->app().ws().channel_count;
    }
    for (int c = 1; c <= channels; ++c) tasks.push_back({g, c});
  }
  summary.units.resize(tasks.size());
  if (threads <= 0) threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  threads = static_cast<int>(std::clamp<std::size_t>(static_cast<std::size_t>(threads), 1,
                                                     std::max<std::size_t>(1, tasks.size())));

  std::atomic<std::size_t> next{0};
  std::mutex failure_lock;
  auto fail = [&](StepOutcome o) {
    const std::lock_guard<std::mutex> lock(failure_lock);
    if (summary.outcome.ok()) summary.outcome = std::move(o);
    next = tasks.size();
  };
  // What the command boundary does not catch (memory running out) ends the
  // summary, not the program.
  auto work = [&](Worker& w) {
    try {
      for (std::size_t t = next++; t < tasks.size(); t = next++) {
        const Task& task = tasks[t];
        const SummaryGroup& group = groups[task.group];
        if (!w.session || w.group != task.group) {
          // The workspace is large: the old one goes before the new one comes.
          w.session.reset();
          w.session = std::make_unique<BatchSession>();
          w.group = task.group;
          if (StepOutcome o = group.prepare(*w.session); !o.ok()) return fail(std::move(o));
        }
        UnitSummary row = SummariseUnit(*w.session, task.channel);
        row.unit = static_cast<int>(t) + 1;
        row.id = group.ids.empty() ? std::to_string(task.channel)
                                   : group.ids[static_cast<std::size_t>(task.channel - 1)];
        summary.units[t] = std::move(row);
      }
    } catch (const std::exception& e) {
      fail({StepFailure::kComputation, e.what()});
    }
  };
  std::vector<std::thread> workers;
  for (int w = 1; w < threads; ++w)
    workers.emplace_back([&] {
      Worker own;
      work(own);
    });
  work(first);
  for (std::thread& t : workers) t.join();
  if (!summary.outcome.ok()) summary.units.clear();
  return summary;
}

SessionSummary SummariseSession(const SessionPreparer& prepare, int threads) {
  return SummariseGroups({SummaryGroup{prepare, {}}}, threads);
}

namespace {

struct Column {
  const char* name;
  std::function<std::string(const UnitSummary&)> text;  // empty: missing
};

std::string NumberText(double v) { return std::isfinite(v) ? ShortestNumberText(v) : ""; }

const std::vector<Column>& Columns() {
  static const std::vector<Column> kColumns = {
      {"unit", [](const UnitSummary& s) { return std::to_string(s.unit); }},
      {"id", nullptr},
      {"name", nullptr},
      {"spikes", [](const UnitSummary& s) { return std::to_string(s.spikes); }},
      {"duration", [](const UnitSummary& s) { return NumberText(s.duration); }},
      {"mean_rate", [](const UnitSummary& s) { return NumberText(s.mean_rate); }},
      {"isi_mean", [](const UnitSummary& s) { return NumberText(s.isi_mean); }},
      {"isi_cv", [](const UnitSummary& s) { return NumberText(s.isi_cv); }},
      {"isi_median", [](const UnitSummary& s) { return NumberText(s.isi_median); }},
      {"bursts", [](const UnitSummary& s) { return NumberText(s.bursts); }},
      {"burst_length_mean", [](const UnitSummary& s) { return NumberText(s.burst_length_mean); }},
      {"spectrum_peak", [](const UnitSummary& s) { return NumberText(s.spectrum_peak); }},
      {"psth_peak", [](const UnitSummary& s) { return NumberText(s.psth_peak); }},
      {"reliability", [](const UnitSummary& s) { return NumberText(s.reliability); }},
      {"precision", [](const UnitSummary& s) { return NumberText(s.precision); }},
  };
  return kColumns;
}

// The columns of text: the unit's id and name.
const std::string& TextOf(const Column& c, const UnitSummary& s) {
  return std::string_view(c.name) == "id" ? s.id : s.name;
}

// A name with a separator, quote or line end in it is quoted, its quotes doubled.
std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

}  // namespace

namespace {

std::vector<SummaryGroup> FileGroups(const SummarySource& source, StepOutcome& outcome,
                                     std::vector<std::string>* warnings) {
  outcome = {};
  // Warnings of the first preparation of each group; later ones repeat them.
  struct Reports {
    std::mutex lock;
    std::vector<bool> done;
  };
  auto reports = std::make_shared<Reports>();
  auto preparer = [=](std::size_t g, LoadRequest request) -> SessionPreparer {
    return [=](BatchSession& s) -> StepOutcome {
      std::vector<std::string> found;
      StepOutcome o = s.StartUp(source.work_folder, &found);
      if (o.ok()) o = s.Load(source.file, &found, request);
      for (std::size_t i = 0; o.ok() && i < source.parameters.size(); ++i)
        o = s.SetParameter(source.parameters[i]);
      for (std::size_t i = 0; o.ok() && i < source.options.size(); ++i)
        o = s.SetOption(source.options[i]);
      if (warnings != nullptr) {
        const std::lock_guard<std::mutex> lock(reports->lock);
        if (!reports->done[g]) warnings->insert(warnings->end(), found.begin(), found.end());
        reports->done[g] = true;
      }
      return o;
    };
  };
  std::vector<SummaryGroup> groups;
  if (!IsUnitSourcePath(source.file)) {
    reports->done.assign(1, false);
    groups.push_back({preparer(0, source.request), {}});
    return groups;
  }
  // Every unit of a spike-sorted session, or those chosen, as many at a time
  // as there are channels.
  std::vector<std::string> ids;
  if (source.request.units) {
    ids = *source.request.units;
  } else {
    try {
      const std::unique_ptr<UnitSource> units = OpenUnitSource(source.file);
      for (const UnitInfo& u : units->units()) ids.push_back(u.id);
    } catch (const IoError& e) {
      outcome = {StepFailure::kFile, e.what()};
      return {};
    }
  }
  const std::size_t groups_needed = (ids.size() + kMaxChannels - 1) / kMaxChannels;
  reports->done.assign(groups_needed, false);
  for (std::size_t g = 0; g < groups_needed; ++g) {
    const auto begin = ids.begin() + static_cast<std::ptrdiff_t>(g * kMaxChannels);
    const auto end = ids.begin() + static_cast<std::ptrdiff_t>(
                                       std::min(ids.size(), (g + 1) * kMaxChannels));
    LoadRequest request = source.request;
    request.units = std::vector<std::string>(begin, end);
    groups.push_back({preparer(g, request), *request.units});
  }
  return groups;
}

}  // namespace

SessionSummary SummariseFile(const SummarySource& source, int threads,
                             std::vector<std::string>* warnings) {
  SessionSummary summary;
  const std::vector<SummaryGroup> groups = FileGroups(source, summary.outcome, warnings);
  if (!summary.outcome.ok()) return summary;
  summary = SummariseGroups(groups, threads);
  return summary;
}

int RunSummary(const BatchOptions& options, const std::string& default_work_folder,
               std::ostream& out, std::ostream& err) {
  std::vector<std::string> warnings;
  SummarySource source;
  source.file = options.file;
  source.work_folder = options.work_folder.value_or(default_work_folder);
  source.request = BatchLoadRequest(options);
  source.parameters = options.params;
  source.options = options.options;
  const SessionSummary summary = SummariseFile(source, options.threads, &warnings);
  for (const std::string& w : warnings)
    err << "quorvex-batch: warning: " << TerminalText(w, true) << '\n';
  if (!summary.outcome.ok()) {
    err << "quorvex-batch: " << TerminalText(summary.outcome.message, true) << '\n';
    return kExitFileError;
  }
  out << (options.json ? SummaryJson(summary.units) : SummaryCsv(summary.units));
  out.flush();
  if (!out) {
    err << "quorvex-batch: the reports could not be written\n";
    return kExitFileError;
  }
  return kExitSuccess;
}

std::string SummaryCsv(const std::vector<UnitSummary>& units) {
  std::string out;
  for (const Column& c : Columns()) {
    if (!out.empty()) out += ",";
    out += c.name;
  }
  out += "\n";
  for (const UnitSummary& s : units) {
    bool first = true;
    for (const Column& c : Columns()) {
      if (!first) out += ",";
      first = false;
      out += c.text ? c.text(s) : CsvField(TextOf(c, s));
    }
    out += "\n";
  }
  return out;
}

std::string SummaryJson(const std::vector<UnitSummary>& units) {
  std::string out;
  for (const UnitSummary& s : units) {
    bool first = true;
    for (const Column& c : Columns()) {
      out += first ? "{\"" : ", \"";
      first = false;
      out += c.name;
      out += "\": ";
      if (!c.text) {
        AppendJsonString(out, TextOf(c, s));
        continue;
      }
      const std::string text = c.text(s);
      out += text.empty() ? "null" : text;
    }
    out += "}\n";
  }
  return out;
}

}  // namespace qv
