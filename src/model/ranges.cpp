// model/ranges.cpp - the analysis range of a panel, single-channel test, jitter class.
#include "model/ranges.h"

namespace qv {

// Two forward scans that rely on ascending spike times. The window is half-open: a spike at t0
// counts, one at t1 does not. Times 0.5, 1.0, 2.0 with t0 = 1 and t1 = 2 give {1, 1}.
SpikeIndexRange AnalysisRangeOf(const Workspace& ws, int p) {
  const Channel& ch = ws.channel(ws.panel(p).c0);
  const std::int32_t n = ch.spikes.count;
  const FixedArray<double>& t = ch.spikes.times;
  std::int32_t first = 0;
  while (first < n && t[first] < ws.t0) ++first;
  std::int32_t j = first;
  while (j < n && t[j] < ws.t1) ++j;
  return {first, j - 1};
}

void AnalysisRange(Workspace& ws, int p) {
  const SpikeIndexRange r = AnalysisRangeOf(ws, p);
  ws.analysis_first = r.first;
  ws.analysis_last = r.last;
}

bool SingleChannel(const Workspace& ws, int p) { return ws.panel(p).c1 == ws.panel(p).c0; }

int JitterClass(double v, double pswd) {
  // Zero must be tested first, or it would pass the next test and get class 4.
  if (v == 0.0) return 1;
  if (v < pswd / 50.0) return 4;
  if (v < pswd / 20.0) return 3;
  if (v < pswd / 10.0) return 2;
  if (v < pswd / 5.0) return 1;
  return 0;
}

}  // namespace qv
