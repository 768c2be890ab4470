// render/sequence_renderers.h - series drawn along their index or against time.
#ifndef QUORVEX_RENDER_SEQUENCE_RENDERERS_H
#define QUORVEX_RENDER_SEQUENCE_RENDERERS_H

#include "model/workspace.h"
#include "render/canvas.h"

namespace qv {

// Every renderer draws panel p from what the computation left in the panel
// and rewrites the drawing scale first. They change panel state only where
// named: a Y/n panel's Y maximum of 0 becomes 1, and the display limits of
// the panels whose x range the renderer decides.

// Y/n: Y[i] against i, or the zoom window's part of the source panel.
void DrawSequence(Workspace& ws, int p, Canvas& canvas);
// Y/t of interval sequences: Y[i] at the time of spike i.
void DrawSequenceAgainstTime(Workspace& ws, int p, Canvas& canvas);
// Y/t of burst measures: Y[i] at the burst time X[i].
void DrawBurstMeasuresAgainstTime(Workspace& ws, int p, Canvas& canvas);
// Averages: the mean curve Y[0..n-1] between mean - SD and mean + SD, the
// SDs being stored after the means.
void DrawMeanAndSD(Workspace& ws, int p, Canvas& canvas);

// The double-click: points, line, steps, points again.
void StepLineStyle(Workspace& ws, int p);

}  // namespace qv

#endif  // QUORVEX_RENDER_SEQUENCE_RENDERERS_H
