// cli/spike_lists.h - spike trains handed over in memory, read as the import reads list files.
#ifndef QUORVEX_CLI_SPIKE_LISTS_H
#define QUORVEX_CLI_SPIKE_LISTS_H

#include <cstdint>
#include <string>
#include <vector>

#include "cli/batch_session.h"

namespace qv {

// One channel's spike times in seconds, with the trial number of each spike
// for post-stimulus data (empty: none), and the channel's name.
struct SpikeList {
  std::vector<double> times;
  std::vector<std::int64_t> trials;
  std::string name;
};

// Makes the lists channels 1..n of the session. They go through the ASCII
// import exactly as a set of list files would (its rules for trials, counts
// and capacities hold for them too): each is written to `folder` as one file
// of a set, in shortest round-trip notation, and imported. More than eight
// lists, trials that do not match the times, or a list the import refuses
// or would cut short are refused values. The panels then show channel 1, as
// after opening a file of that many channels.
StepOutcome LoadSpikeLists(BatchSession& session, const std::string& folder,
                           const std::vector<SpikeList>& lists);

}  // namespace qv

#endif  // QUORVEX_CLI_SPIKE_LISTS_H
