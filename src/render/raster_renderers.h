// render/raster_renderers.h - rasters of post-stimulus trials and the scatter of their events.
#ifndef QUORVEX_RENDER_RASTER_RENDERERS_H
#define QUORVEX_RENDER_RASTER_RENDERERS_H

#include "model/workspace.h"
#include "render/canvas.h"

namespace qv {

// Every spike of the panel's channel as a tick in the row of its trial,
// coloured by the precision class of its event; under it the stimulus
// waveform in grey and, for the leaky-integrated stimulus, its model spikes.
void LayOutSpikeRaster(Workspace& ws, int p);
void DrawSpikeRaster(const Workspace& ws, int p, Canvas& canvas);
// Styles 1 and 2: the points (X[i + 120000], Y[i]) against stimulus time.
// Style 0: a raster of the events, event i at time Y[i] in the trial held in
// the scratch list.
void LayOutEventScatter(Workspace& ws, int p);
void DrawEventScatter(const Workspace& ws, int p, Canvas& canvas);

}  // namespace qv

#endif  // QUORVEX_RENDER_RASTER_RENDERERS_H
