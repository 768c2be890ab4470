// cli/batch_bursts.cpp - the --bursts report: the bursts of one channel by a chosen method.
#include "cli/batch_bursts.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "analysis/burst_methods.h"
#include "analysis/bursts.h"
#include "app/application.h"
#include "cli/batch_session.h"
#include "cli/json_writer.h"
#include "model/workspace.h"

namespace qv {
namespace {

// The burst list the measures would read, through the program's own rule.
std::vector<DetectedBurst> ThresholdBursts(Workspace& ws, int c) {
  // FindBursts works on a panel and the workspace options, so panel 1 is borrowed: its graph type
  // and channels are saved, set for channel c, and put back after the call.
  Panel& pn = ws.panel(1);
  const int graph_type = pn.graph_type, c0 = pn.c0, c1 = pn.c1;
  pn.graph_type = 50;  // burst cycle period: detection without a partner channel
  pn.c0 = pn.c1 = c;
  const BurstMethod method = ws.options.bursts.method;
  // The session may have another method selected; the threshold rule is forced for this one call.
  ws.options.bursts.method = BurstMethod::kThreshold;
  const std::int32_t n = FindBursts(ws, 1);
  ws.options.bursts.method = method;
  pn.graph_type = graph_type;
  pn.c0 = c0;
  pn.c1 = c1;
  std::vector<DetectedBurst> found;
  // The scratch buffer holds the bursts as pairs of first and last spike index: burst 0 in
  // elements 0 and 1, burst 1 in 2 and 3. They are floored to integers, and the surprise stays 0.0
  // because the threshold method's report has no such column.
  for (std::int32_t b = 0; b < n; ++b)
    found.push_back({static_cast<std::int32_t>(std::floor(ws.scratch[2 * b])),
                     static_cast<std::int32_t>(std::floor(ws.scratch[2 * b + 1])), 0.0});
  return found;
}

}  // namespace

// Detects first, then formats the same list as JSON or as tab-separated text. For the threshold
// method the minimum spike count comes from the workspace options and not from s, so a caller with
// a different count must store it there beforehand, as BatchSession::Bursts does. With no bursts,
// JSON gets an empty array and the text keeps its two heading lines with a count of 0.
std::string BurstsReport(Workspace& ws, int c, const BurstMethodSettings& s, bool json) {
  const SpikeTrain& train = ws.channel(c).spikes;
  const std::vector<DetectedBurst> found =
      s.method == BurstMethod::kThreshold ? ThresholdBursts(ws, c)
                                          : DetectBurstsBy(s, train.view());
  // These two methods alone get a surprise value per burst; the flag keeps the JSON field, the
  // text heading and the text column in step.
  const bool surprise = s.method == BurstMethod::kPoissonSurprise ||
                        s.method == BurstMethod::kRankSurprise;
  const std::string parameters = s.method == BurstMethod::kThreshold
                                     ? "min_spikes=" + std::to_string(ws.options.min_spikes_in_burst)
                                     : BurstMethodParameters(s);
  std::string out;
  if (json) {
    out += "{\"method\": ";
    AppendJsonString(out, BurstMethodName(s.method));
    out += ", \"parameters\": ";
    AppendJsonString(out, parameters);
    out += ", \"channel\": " + std::to_string(c) + ", \"bursts\": [";
    for (std::size_t i = 0; i < found.size(); ++i) {
      const DetectedBurst& b = found[i];
      if (i > 0) out += ", ";
      out += "{\"first\": " + std::to_string(b.first) + ", \"last\": " + std::to_string(b.last) +
             ", \"start\": ";
      AppendJsonNumber(out, train.times[b.first]);
      out += ", \"end\": ";
      AppendJsonNumber(out, train.times[b.last]);
      // Both indexes belong to the burst, hence the + 1: first 10 and last 14 make 5 spikes.
      out += ", \"spikes\": " + std::to_string(b.last - b.first + 1);
      if (surprise) {
        out += ", \"surprise\": ";
        AppendJsonNumber(out, b.surprise);
      }
      out += "}";
    }
    out += "]}\n";
    return out;
  }
  out += "Bursts of channel " + std::to_string(c) + " by " + BurstMethodName(s.method) + " (" +
         parameters + "): " + std::to_string(found.size()) + "\n";
  out += surprise ? "first\tlast\tstart\tend\tspikes\tsurprise\n" : "first\tlast\tstart\tend\tspikes\n";
  for (const DetectedBurst& b : found) {
    out += std::to_string(b.first) + "\t" + std::to_string(b.last) + "\t" +
           ShortestNumberText(train.times[b.first]) + "\t" +
           ShortestNumberText(train.times[b.last]) + "\t" + std::to_string(b.last - b.first + 1);
    if (surprise) out += "\t" + ShortestNumberText(b.surprise);
    out += "\n";
  }
  return out;
}

// The session's burst and trial-condition steps live beside the burst report.

StepOutcome BatchSession::SetCondition(const std::string& assignment) {
  Workspace& ws = app().ws();
  // Splits at the first equals sign, so a value may contain more of them: "a=b=c" is column "a"
  // with value "b=c".
  const std::size_t eq = assignment.find('=');
  if (eq == std::string::npos) return {StepFailure::kRefused, "COLUMN=VALUE expected"};
  const std::string column = assignment.substr(0, eq), value = assignment.substr(eq + 1);
  std::string columns;
  for (int c = 1; c <= ws.channel_count; ++c) {
    const Channel& ch = ws.channel(c);
    // Channels without a condition column are passed over, so an empty column name, as in "=x",
    // matches nothing and is refused at the end.
    if (ch.condition_column.empty()) continue;
    if (ch.condition_column == column) {
      // The first channel with this column decides, and the loop ends here either way. An empty
      // value skips the search and is stored as it is; another value must occur in one of that
      // channel's trials.
      if (!value.empty() &&
          std::find(ch.trial_conditions.begin(), ch.trial_conditions.end(), value) ==
              ch.trial_conditions.end())
        return {StepFailure::kRefused, "no trial of channel " + std::to_string(c) + " has " +
                                           column + " " + value};
      ws.options.psth_condition = value;
      return {};
    }
    if (columns.find(ch.condition_column) == std::string::npos)
      columns += (columns.empty() ? "" : ", ") + ch.condition_column;
  }
  // Reached when no channel matched; the message lists the columns gathered on the way, if there
  // were any.
  return {StepFailure::kRefused, "the trials have no condition column \"" + column + "\"" +
                                     (columns.empty() ? "" : " (they have " + columns + ")")};
}

// The bursts of a channel.

StepOutcome BatchSession::SetBurstMethod(const std::string& method) {
  Workspace& ws = app().ws();
  // An empty string from ParseBurstMethod means the method was accepted. It is given the live
  // options here, so the choice stays in force for later steps of the session.
  if (const std::string refused =
          ParseBurstMethod(method, ws.options.bursts, ws.options.min_spikes_in_burst);
      !refused.empty())
    return {StepFailure::kRefused, refused};
  return {};
}

// Reports with a method given for this call alone: it is parsed into copies, so the session's own
// method and settings stay as they were. The report string is assigned only when BurstsReport
// returns normally.
StepOutcome BatchSession::Bursts(const std::string& method, int c, bool json, std::string& report) {
  Workspace& ws = app().ws();
  if (!ValidChannel(c))
    return {StepFailure::kRefused, "channel 1.." + std::to_string(ws.channel_count) + " expected"};
  BurstMethodSettings settings = ws.options.bursts;
  int min_spikes = ws.options.min_spikes_in_burst;
  if (const std::string refused = ParseBurstMethod(method, settings, min_spikes); !refused.empty())
    return {StepFailure::kRefused, refused};
  const int kept = ws.options.min_spikes_in_burst;
  // The settings travel as an argument but the spike count does not, so it is swapped into the
  // workspace for the report and the kept value is put back on both the normal and the caught
  // path.
  ws.options.min_spikes_in_burst = min_spikes;
  try {
    report = BurstsReport(ws, c, settings, json);
  } catch (const std::runtime_error& e) {
    ws.options.min_spikes_in_burst = kept;
    return {StepFailure::kComputation, e.what()};
  }
  ws.options.min_spikes_in_burst = kept;
  return {};
}

}  // namespace qv
