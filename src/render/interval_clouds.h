// render/interval_clouds.h - clouds and return maps of the intervals inside the CHMn window.
#ifndef QUORVEX_RENDER_INTERVAL_CLOUDS_H
#define QUORVEX_RENDER_INTERVAL_CLOUDS_H

#include "model/workspace.h"
#include "render/canvas.h"

namespace qv {

// These read the spike lists directly: every interval from a spike to each
// later spike (of the same channel, or of C1 from C0) that falls inside the
// window, each pair visited once. The scan of a reference spike stops at the
// first interval outside the window.

// ISI-Cumulative as Y/n: the intervals of spike i drawn in column i.
void LayOutIntervalCloud(Workspace& ws, int p);
void DrawIntervalCloud(const Workspace& ws, int p, Canvas& canvas);
// MSI-Cumulative as Y/n: the latencies from C0 spike u to the C1 spikes after it.
void LayOutCrossIntervalCloud(Workspace& ws, int p);
void DrawCrossIntervalCloud(const Workspace& ws, int p, Canvas& canvas);
// ISI-Cumulative as 2D return map: consecutive intervals (a to b, b to c).
void LayOutIntervalReturnMap(Workspace& ws, int p);
void DrawIntervalReturnMap(const Workspace& ws, int p, Canvas& canvas);
// MSI-Cumulative as 2D return map: latencies from two consecutive C0 spikes.
void LayOutCrossIntervalReturnMap(Workspace& ws, int p);
void DrawCrossIntervalReturnMap(const Workspace& ws, int p, Canvas& canvas);

}  // namespace qv

#endif  // QUORVEX_RENDER_INTERVAL_CLOUDS_H
