// render/overlays.h - markers, grayed sections, cursors, action-potential ticks and zoom windows.
#ifndef QUORVEX_RENDER_OVERLAYS_H
#define QUORVEX_RENDER_OVERLAYS_H

#include "model/workspace.h"
#include "render/canvas.h"

namespace qv {

// Everything here except the action-potential ticks is drawn in not-xor mode,
// so drawing it a second time at the same place removes it again; the pen
// returns to copy mode afterwards. Positions use the drawing scale they are
// given: the panel's own, as its layout worked it out.

// How the markers and sections of a panel's channel find their place.
enum class Placement {
  kByTime,   // density panels, Y/t panels
  kBySpike,  // interval panels: the spike index of the time
  kByX,      // burst measure panels: the first X value at the time
};

// Marker k (1-based) of panel p's channel as a vertical line in its epoch colour.
void DrawMarkerAtTime(const Workspace& ws, int p, const DrawingScale& s, Canvas& canvas, int k);
void DrawMarkerAtSpike(const Workspace& ws, int p, const DrawingScale& s, Canvas& canvas, int k);
void DrawMarkerAtX(const Workspace& ws, int p, const DrawingScale& s, Canvas& canvas, int k);
// Grayed section k as a grey rectangle over the plot height (a single line
// when it is narrower than two pixels).
void DrawGrayedAtTime(const Workspace& ws, int p, const DrawingScale& s, Canvas& canvas, int k);
void DrawGrayedAtSpike(const Workspace& ws, int p, const DrawingScale& s, Canvas& canvas, int k);
void DrawGrayedAtX(const Workspace& ws, int p, const DrawingScale& s, Canvas& canvas, int k);
// All markers, or all grayed sections unless they are hidden.
void DrawMarkers(const Workspace& ws, int p, const DrawingScale& s, Canvas& canvas,
                 Placement placement);
void DrawGrayedSections(const Workspace& ws, int p, const DrawingScale& s, Canvas& canvas,
                        Placement placement);

// The start (or, while it is being placed, the end) of section k as a black line.
void DrawGrayedEdge(const Workspace& ws, int p, const DrawingScale& s, Canvas& canvas, int k,
                    bool end_edge);
// The channel's newest marker, or the placed edge of its newest section, on
// full panel p (1..4) with that panel's index scale; nothing on other panels.
void DrawNewestMarker(const Workspace& ws, int p, Canvas& canvas);
void DrawNewestGrayedEdge(const Workspace& ws, int p, Canvas& canvas, bool end_edge);

// Cursor kinds of a zoomed panel.
namespace cursor {
inline constexpr int kBlueVertical = 0;
inline constexpr int kRedVertical = 1;
inline constexpr int kBothVertical = 2;
inline constexpr int kBlueHorizontal = 10;
inline constexpr int kRedHorizontal = 11;
inline constexpr int kBothHorizontal = 12;
}  // namespace cursor
// The cursors of zoomed panel p (5..8); nothing on panels 1..4.
void DrawCursors(const Workspace& ws, int p, Canvas& canvas, int kind);

// Ticks 8 pixels tall at the top edge for the spikes of the index range
// first..last of a zoomed density panel, in the axis colour (copy mode).
void DrawSpikeTicks(const Workspace& ws, int p, Canvas& canvas, int first, int last);

// The outline of the zoom window drawn in full panel k (1..4), black, not-xor.
void DrawZoomRectangle(const Workspace& ws, int full_panel, Canvas& canvas);

}  // namespace qv

#endif  // QUORVEX_RENDER_OVERLAYS_H
