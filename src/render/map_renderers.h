// render/map_renderers.h - colour maps, recurrence maps, spectrograms and symbolic maps.
#ifndef QUORVEX_RENDER_MAP_RENDERERS_H
#define QUORVEX_RENDER_MAP_RENDERERS_H

#include "model/workspace.h"
#include "render/canvas.h"

namespace qv {

// Fills the shared palette and level count from panel p's line style: 0 grey
// scale (48 levels, top level red), 1 inverted grey (48, top level blue),
// 2 the 36-level colour table. Other styles leave both as they are.
void BuildColourScheme(Workspace& ws, int p);

// Level of a cell value for the scale factor f: floor(f x value), at most the
// top level. A negative value (no colour of its own) draws at level 0.
int ColourLevel(double f, double value, int levels);

// The square matrix of colour and recurrence maps (side floor(sqrt(N)),
// cell (column j, row i) at element j x 768 + i), one filled rectangle per
// cell overlapping its neighbours by one pixel, axes drawn over the cells.
void LayOutColourMap(Workspace& ws, int p);
void DrawColourMap(const Workspace& ws, int p, Canvas& canvas);
// Time windows (columns) against frequency bins (rows), element i x 2048 + j.
// A spectrogram without a positive cell has no colour scale and shows its
// axes alone.
void LayOutSpectrogram(Workspace& ws, int p);
void DrawSpectrogram(const Workspace& ws, int p, Canvas& canvas);
// Each point placed by the falls of the series over the delay in the 16
// steps before it (y) and after it (x), read as binary fractions.
void LayOutSymbolicMap(Workspace& ws, int p);
void DrawSymbolicMap(const Workspace& ws, int p, Canvas& canvas);

}  // namespace qv

#endif  // QUORVEX_RENDER_MAP_RENDERERS_H
