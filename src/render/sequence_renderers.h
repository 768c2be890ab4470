// render/sequence_renderers.h - series drawn along their index or against time.
#ifndef QUORVEX_RENDER_SEQUENCE_RENDERERS_H
#define QUORVEX_RENDER_SEQUENCE_RENDERERS_H

#include "model/workspace.h"
#include "render/canvas.h"

namespace qv {

// Each renderer comes with the layout that runs before it: the layout decides
// the panel's drawing scale and changes panel state only where named (a Y/n
// panel's Y maximum of 0 becomes 1, the display limits of the panels whose x
// range it decides, the analysis range of the spike-indexed panels); the
// renderer then draws from the workspace as it finds it.

// Y/n: Y[i] against i, or the zoom window's part of the source panel.
void LayOutSequence(Workspace& ws, int p);
void DrawSequence(const Workspace& ws, int p, Canvas& canvas);
// Y/t of interval sequences: Y[i] at the time of spike i.
void LayOutSequenceAgainstTime(Workspace& ws, int p);
void DrawSequenceAgainstTime(const Workspace& ws, int p, Canvas& canvas);
// Y/t of burst measures: Y[i] at the burst time X[i].
void LayOutBurstMeasuresAgainstTime(Workspace& ws, int p);
void DrawBurstMeasuresAgainstTime(const Workspace& ws, int p, Canvas& canvas);
// Averages: the mean curve Y[0..n-1] between mean - SD and mean + SD, the
// SDs being stored after the means.
void LayOutMeanAndSD(Workspace& ws, int p);
void DrawMeanAndSD(const Workspace& ws, int p, Canvas& canvas);

}  // namespace qv

#endif  // QUORVEX_RENDER_SEQUENCE_RENDERERS_H
