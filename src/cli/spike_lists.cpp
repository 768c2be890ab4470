// cli/spike_lists.cpp - spike trains handed over in memory, read as the import reads list files.
#include "cli/spike_lists.h"

#include <cmath>
#include <filesystem>

#include "app/application.h"
#include "cli/json_writer.h"
#include "io/binary_io.h"
#include "model/errors.h"
#include "model/limits.h"
#include "model/workspace.h"

namespace qv {

StepOutcome LoadSpikeLists(BatchSession& session, const std::string& folder,
                           const std::vector<SpikeList>& lists) {
  if (lists.empty()) return {StepFailure::kRefused, "at least one spike train is needed"};
  if (lists.size() > static_cast<std::size_t>(kMaxChannels))
    return {StepFailure::kRefused,
            "at most " + std::to_string(kMaxChannels) + " spike trains make channels"};
  for (std::size_t c = 0; c < lists.size(); ++c) {
    const SpikeList& list = lists[c];
    const std::string which = "spike train " + std::to_string(c);
    if (!list.trials.empty() && list.trials.size() != list.times.size())
      return {StepFailure::kRefused, which + ": " + std::to_string(list.trials.size()) +
                                         " trial numbers for " +
                                         std::to_string(list.times.size()) + " spikes"};
    std::string text;
    text.reserve(list.times.size() * 16);
    for (std::size_t i = 0; i < list.times.size(); ++i) {
      if (!std::isfinite(list.times[i]))
        return {StepFailure::kRefused, which + ": spike " + std::to_string(i) + " is not a number"};
      text += ShortestNumberText(list.times[i]);
      if (!list.trials.empty()) text += ";" + std::to_string(list.trials[i]) + ";";
      text += "\r\n";
    }
    // Names of one set: they agree up to the "_", and a letter follows it.
    const std::string path =
        (std::filesystem::path(folder) / ("arrays_" + std::string(1, char('a' + c)) + ".txt"))
            .string();
    try {
      WriteFileAtomically(path, text);
    } catch (const IoError& e) {
      return {StepFailure::kFile, e.what()};
    }
    // A list the import would cut short is refused: arrays are not a file
    // whose readable part is still worth having.
    std::vector<std::string> warnings;
    StepOutcome o = session.Load(path, &warnings);
    if (o.ok() && !warnings.empty()) o = {StepFailure::kRefused, warnings.front()};
    if (!o.ok()) return {StepFailure::kRefused, which + ": " + o.message};
  }
  Workspace& ws = session.app().ws();
  for (std::size_t c = 0; c < lists.size(); ++c)
    ws.channel(static_cast<int>(c) + 1).name = lists[c].name.substr(0, kChannelNameLength);
  // The lists arrive together, as the channels of one file: the panels show
  // channel 1, not the last one imported.
  for (int p = 1; p <= kPanelCount; ++p) {
    Panel& pn = ws.panel(p);
    pn.c0 = pn.c1 = pn.computed_first = pn.computed_second = 1;
  }
  return {};
}

}  // namespace qv
