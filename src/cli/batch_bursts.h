// cli/batch_bursts.h - the --bursts report: the bursts of one channel by a chosen method.
#ifndef QUORVEX_CLI_BATCH_BURSTS_H
#define QUORVEX_CLI_BATCH_BURSTS_H

#include <string>

#include "model/parameters.h"

namespace qv {

struct Workspace;

// The bursts of channel c by method s. JSON: {"method": ..., "parameters":
// "name=value,...", "channel": c, "bursts": [{"first": i, "last": j, "start":
// t0, "end": t1, "spikes": n, "surprise": s}, ...]} with spike indexes from 0
// into the channel's list and `surprise` only for the surprise methods.
// Text: a header line, then one line per burst. The program's own rule runs
// on panel 1, whose series it leaves holding the burst list.
std::string BurstsReport(Workspace& ws, int c, const BurstMethodSettings& s, bool json);

}  // namespace qv

#endif  // QUORVEX_CLI_BATCH_BURSTS_H
