// app/method_commands.cpp - the burst method, the PSTH jitter band and the trial condition items.
#include "app/method_commands.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "analysis/burst_methods.h"
#include "app/application.h"
#include "app/recompute.h"
#include "io/text_scan.h"
#include "model/named_values.h"
#include "model/text_format.h"

namespace qv {
namespace {

// Lets the user choose the burst method, its parameters, the PSTH jitter band and the trial
// condition. The three Ask functions follow one path: AskText offers the current setting, no
// answer ends the command, and the answer is checked before every panel is recomputed. An answer
// that fails the check goes to Refused, which shows the reason, and the command ends without
// recomputing.
void Refused(Application& app, const std::string& text) {
  app.view().ShowMessage("Quorvex", text);
}

// "shuffles=N,jitter=J" into the options; what is wrong, or an empty text.
std::string ParseBandParameters(std::string_view text, Options& o) {
  // Each row names a parameter, points to the option it fills and gives the allowed range. One of
  // the two pointers is null, depending on whether the option is a whole number or a fraction.
  const NamedValue names[] = {{"shuffles", nullptr, &o.psth_band_shuffles, 10, 10000},
                              {"jitter", &o.psth_band_jitter, nullptr, 0.0, 10.0}};
  if (const NamedValuesError e = ReadNamedValues(text, names))
    return "\"" + e.pair +
           "\": shuffles 10..10000 and jitter 0..10 s are expected (shuffles=200,jitter=0.05)";
  return "";
}

}  // namespace

void ChooseBurstMethod(Application& app, int method) {
  // The number is cast as it comes, so callers must pass the value of a BurstMethod.
  app.ws().options.bursts.method = static_cast<BurstMethod>(method);
  RecomputeAll(app);
}

void AskBurstMethodParameters(Application& app) {
  Options& o = app.ws().options;
  const std::string method = BurstMethodName(o.bursts.method);
  // The threshold method's parameter, min_spikes_in_burst, lies outside o.bursts, so its prompt
  // text is built separately.
  const bool own_rule = o.bursts.method == BurstMethod::kThreshold;
  const std::optional<std::string> text = app.view().AskText(
      "Burst detection method", method + ": parameters as name=value, separated by commas",
      own_rule ? "min_spikes=" + std::to_string(o.min_spikes_in_burst)
               : BurstMethodParameters(o.bursts));
  if (!text) return;
  // The user types only the parameters, and the current method name is put in front for the
  // parser. For a method M, "a=1" becomes "M:a=1", and an empty answer becomes plain "M".
  const std::string refused =
      ParseBurstMethod(method + (text->empty() ? "" : ":" + *text), o.bursts, o.min_spikes_in_burst);
  if (!refused.empty()) {
    Refused(app, refused);
    return;
  }
  RecomputeAll(app);
}

// The conditions the trials of the loaded channels name, sorted.
std::vector<std::string> ConditionNames(const Workspace& ws) {
  // Each name is listed once, whichever channels carry it. Empty entries are skipped, among them
  // entry 0, which the loader leaves empty because trials count from 1.
  std::vector<std::string> names;
  for (int c = 1; c <= ws.channel_count; ++c)
    for (const std::string& n : ws.channel(c).trial_conditions)
      if (!n.empty() && std::find(names.begin(), names.end(), n) == names.end()) names.push_back(n);
  std::sort(names.begin(), names.end());
  return names;
}

std::string Joined(const std::vector<std::string>& names) {
  std::string list;
  for (const std::string& n : names) list += (list.empty() ? "" : ", ") + n;
  return list;
}

void AskTrialCondition(Application& app) {
  Options& o = app.ws().options;
  const std::vector<std::string> known = ConditionNames(app.ws());
  const std::optional<std::string> text = app.view().AskText(
      "Trial condition",
      known.empty() ? "The trials name no condition"
                    : "The PSTH averages the trials of one condition (" + Joined(known) +
                          "); empty for every trial",
      o.psth_condition);
  if (!text) return;
  // Blanks around the answer do not matter, and an answer of blanks alone counts as empty, meaning
  // every trial. Anything else must match a known name exactly, including upper and lower case.
  const std::string wanted(TrimBlanks(*text));
  if (!wanted.empty() && std::find(known.begin(), known.end(), wanted) == known.end()) {
    Refused(app, "No trial has the condition \"" + wanted + "\"" +
                     (known.empty() ? "" : "; the trials have " + Joined(known)));
    return;
  }
  o.psth_condition = wanted;
  RecomputeAll(app);
}

void AskBandParameters(Application& app) {
  Options& o = app.ws().options;
  // The prompt starts with the current values in the form the parser reads, for example
  // shuffles=200,jitter=0.05.
  const std::optional<std::string> text = app.view().AskText(
      "PSTH jitter band", "Shuffles of the trials and the jitter of each spike in s",
      "shuffles=" + std::to_string(o.psth_band_shuffles) + ",jitter=" + ShortestNumberText(o.psth_band_jitter));
  if (!text) return;
  if (const std::string refused = ParseBandParameters(*text, o); !refused.empty()) {
    Refused(app, refused);
    return;
  }
  RecomputeAll(app);
}

}  // namespace qv
