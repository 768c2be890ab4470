// analysis/voltage_trace.h - the recorded voltage of a channel, read from the open DDF file.
#ifndef QUORVEX_ANALYSIS_VOLTAGE_TRACE_H
#define QUORVEX_ANALYSIS_VOLTAGE_TRACE_H

#include "model/ddf_state.h"
#include "model/workspace.h"

namespace qv {

// Reads the trace of panel p's C0 from time a while x < b, one sample every
// sample interval, into Y (graph type 47); at most 393215 samples, and no
// further than the end of the file. A sample beyond +-1e7 (or no number)
// shows that the block size is wrong: the next size of the table is taken and
// the trace is read once more from a; a second such sample ends the trace
// there and moves on to the next size for the following read. Fewer than 10
// samples give a flat zero trace of 10 points over a..b. The Y range leaves
// 5 percent room on each side. Returns whether the end of the file stopped
// the reading. Needs an open file (IoError otherwise).
bool VoltageTrace(Workspace& ws, int p, double a, double b);

// The sample of panel p's C0 at time x; 0 with end_of_file set when x lies
// at or beyond the end of the file.
VoltageSample VoltageAt(Workspace& ws, int p, double x);

}  // namespace qv

#endif  // QUORVEX_ANALYSIS_VOLTAGE_TRACE_H
