// model/ranges.h - the analysis range of a panel, single-channel test, jitter class.
#ifndef QUORVEX_MODEL_RANGES_H
#define QUORVEX_MODEL_RANGES_H

#include "model/workspace.h"

namespace qv {

struct SpikeIndexRange {
  std::int32_t first = 0;
  std::int32_t last = -1;
};

// First and last spike index of panel p's C0 inside the time window t0..t1
// (an empty window gives last = first - 1).
SpikeIndexRange AnalysisRangeOf(const Workspace& ws, int p);
// The same written into ws.analysis_first / ws.analysis_last.
void AnalysisRange(Workspace& ws, int p);

// True when the panel's C1 equals its C0.
bool SingleChannel(const Workspace& ws, int p);

// Class 0..4 of a post-stimulus jitter value v, against PSWd.
int JitterClass(double v, double pswd);

}  // namespace qv

#endif  // QUORVEX_MODEL_RANGES_H
