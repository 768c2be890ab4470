// render/psth_band_overlay.h - the jitter band of a PSTH panel and the samples above it.
#ifndef QUORVEX_RENDER_PSTH_BAND_OVERLAY_H
#define QUORVEX_RENDER_PSTH_BAND_OVERLAY_H

#include <cstdint>

#include "model/workspace.h"
#include "render/canvas.h"

namespace qv {

// Colours of the band: its 1 % and 99 % lines, its dotted mean, and the
// ticks along the top of the plot over each PSTH sample above the band.
inline constexpr Colour kPsthBandColour = 0xB4B4B4;
inline constexpr Colour kPsthBandMeanColour = 0x808080;
inline constexpr Colour kPsthAboveBandColour = 0x0000FF;

// Draws the band of panel p over its Y samples first..last, with sample
// first at column `left`, under the PSTH the renderer draws next; nothing
// when the panel has no band.
void DrawPsthBand(const Workspace& ws, int p, Canvas& canvas, std::int32_t first,
                  std::int32_t last, const DrawingScale& s, int left, int plot_height);

}  // namespace qv

#endif  // QUORVEX_RENDER_PSTH_BAND_OVERLAY_H
