// render/return_maps.h - 2D return maps, phase plots and Y1/Y0 plots.
#ifndef QUORVEX_RENDER_RETURN_MAPS_H
#define QUORVEX_RENDER_RETURN_MAPS_H

#include "model/workspace.h"
#include "render/canvas.h"

namespace qv {

// These draw two values of the panel against each other as dots or a line; a
// line style of 2 (steps) has no meaning here and is stored as 0. The x range
// drawn becomes the panel's display limits.

// (Y[i], Y[i + tau]) over the standard y range on both axes, or the zoom
// window's value range; leading zeros are skipped.
void LayOutReturnMap(Workspace& ws, int p);
void DrawReturnMap(const Workspace& ws, int p, int tau, Canvas& canvas);
// (Y[i], X[i]) from the first index where both are non-zero.
void LayOutPhasePlot(Workspace& ws, int p);
void DrawPhasePlot(const Workspace& ws, int p, Canvas& canvas);
// (Y[i + YTau], X[i]) from the first index where both are non-zero.
void LayOutY1Y0(Workspace& ws, int p);
void DrawY1Y0(const Workspace& ws, int p, Canvas& canvas);

}  // namespace qv

#endif  // QUORVEX_RENDER_RETURN_MAPS_H
