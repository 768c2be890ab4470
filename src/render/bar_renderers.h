// render/bar_renderers.h - histograms, burst bars, and pair series drawn as points or symbols.
#ifndef QUORVEX_RENDER_BAR_RENDERERS_H
#define QUORVEX_RENDER_BAR_RENDERERS_H

#include "model/workspace.h"
#include "render/canvas.h"

namespace qv {

// Bin i of the Y series from column i x scale to (i + 1) x scale: an outline
// (style 0), separate bars (1) or filled bars (2). As bin 0 starts on the y
// axis and bin N - 1 on the right edge, the last bar lies past the panel's
// edge and is cut there.
void LayOutHistogram(Workspace& ws, int p);
void DrawHistogram(const Workspace& ws, int p, Canvas& canvas);
// The burst bar plot of a zoomed panel: the mean burst duration of C0 with its
// spread and, for two channels, C1's bursts from onset to end delay. Full
// panels stay empty.
void LayOutBurstBars(Workspace& ws, int p);
void DrawBurstBars(const Workspace& ws, int p, Canvas& canvas);
// Pairs (Y[2i], Y[2i + 1]) as points or a line that leaves out pairs at x = 0.
void LayOutYX(Workspace& ws, int p);
void DrawYX(const Workspace& ws, int p, Canvas& canvas);
// Pairs (Y[2i], Y[2i + 1]) as 4 x 4 symbols: open circle, dot, square.
void LayOutScatter(Workspace& ws, int p);
void DrawScatter(const Workspace& ws, int p, Canvas& canvas);

}  // namespace qv

#endif  // QUORVEX_RENDER_BAR_RENDERERS_H
