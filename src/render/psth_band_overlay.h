// render/psth_band_overlay.h - the jitter band of a PSTH panel and the PSTHs of its conditions.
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

// Colours of the conditions' PSTHs in the overlay, in the order of their names.
inline constexpr Colour kConditionColours[] = {0x0000D0, 0x00A000, 0x0080FF, 0xA000A0,
                                               0xA0A000, 0x204080, 0xFF00FF, 0x008080};

// Draws the PSTH of each condition of panel p over its Y samples first..last
// in its colour, and a legend ("name (trials)") at the top right of the
// plot; nothing when the panel has no overlay.
void DrawPsthConditions(const Workspace& ws, int p, Canvas& canvas, std::int32_t first,
                        std::int32_t last, const DrawingScale& s, int left, int plot_height,
                        int plot_right);

}  // namespace qv

#endif  // QUORVEX_RENDER_PSTH_BAND_OVERLAY_H
