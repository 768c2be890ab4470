// app/panel_mouse.h - the panel mouse: zoom windows, marker and section placing, cursors.
#ifndef QUORVEX_APP_PANEL_MOUSE_H
#define QUORVEX_APP_PANEL_MOUSE_H

#include <string>

#include "model/workspace.h"

namespace qv {

enum class MouseButton { kLeft, kMiddle, kRight };

// What the mouse handlers ask of the rest of the program, in the order the
// handlers ask it. Outlines and cursors are drawn in not-xor mode at their
// positions at the moment of the call, so the same call before and after a
// move takes the figure from its old place to its new one.
class MouseActions {
 public:
  virtual ~MouseActions() = default;
  virtual void SelectPanel(int p) = 0;
  // The outline of the zoom window of full panel k, as it is now.
  virtual void DrawZoomOutline(int k) = 0;
  // Zoomed panel k + 4 from the window of full panel k; `moving` while the
  // window follows the mouse, when the costly transforms wait.
  virtual void ComputeZoomedPanel(int k, bool moving) = 0;
  // The window of full panel k is closed and panel k + 4 returns to its
  // whole-data analysis.
  virtual void CloseZoom(int k) = 0;
  virtual void RepaintPanel(int p) = 0;
  virtual void RecomputePanel(int p) = 0;
  // The channel's newest marker, or the moving edge of its newest section,
  // on full panel p.
  virtual void DrawNewestMarker(int p) = 0;
  virtual void DrawNewestGrayedEdge(int p, bool end_edge) = 0;
  // "MPos" or "GPos" and the time in the first row of the statistics list.
  virtual void ShowPlacement(const std::string& label, const std::string& time) = 0;
  // Cursors of a kind (see render/overlays.h) on zoomed panel z.
  virtual void DrawCursors(int z, int kind) = 0;
  // The statistics of the range between the cursors of zoomed panel z.
  virtual void CursorReadout(int z) = 0;
  // The caption bar of a full panel shows its hint, or not while a drag runs.
  virtual void ShowCaptionHint(int /*k*/, bool /*shown*/) {}
};

inline constexpr int kNoCursor = 30;
inline constexpr int kCursorGrabDistance = 20;    // pixels from a single cursor
inline constexpr int kCursorPairSpan = 100;       // widest pair grabbed by its middle third
inline constexpr int kVerticalLockDistance = 40;  // rows the mouse must leave a locked window by

// The mouse's state between events: one drag at a time for the program.
struct MouseState {
  // Zoom window drag on a full panel.
  bool dragging = false;
  int drag_panel = 0;
  bool move_mode = false;  // pressed inside the window: moved, not drawn anew
  bool linked = false;
  bool vertical_lock = false;
  int grab_x = 0, grab_y = 0;  // mouse offset from the window's left top corner
  int width = 0, height = 0;   // the moved window's size

  // Placing a newly inserted marker or grayed section of a channel.
  bool marker_placing = false;
  bool section_placing = false;
  bool placing_end = false;  // the section's end, after its start was fixed
  int placing_channel = 1;

  // Cursor drag on a zoomed panel.
  bool cursor_drag = false;
  int cursor_panel = 0;
  int cursor_kind = kNoCursor;
  int gap_vertical = 0;    // red vertical - blue vertical
  int gap_horizontal = 0;  // blue horizontal - red horizontal
  int cursor_offset = 0;

  bool placing() const { return marker_placing || section_placing; }
};

// Full panels k = 1..4 (the panels' MButDown, ZoomMouseMove and MButUp).
// Nothing happens before a data file is loaded.
void PressOnFullPanel(Workspace& ws, MouseState& m, MouseActions& a, int k, MouseButton button,
                      int x, int y);
void MoveOnFullPanel(Workspace& ws, MouseState& m, MouseActions& a, int k, int x, int y);
void ReleaseOnFullPanel(Workspace& ws, MouseState& m, MouseActions& a, int k, MouseButton button);

// Zoomed panels z = 5..8 (FrangeMButDown, FrangeMouseMove, FMButUp).
void PressOnZoomedPanel(Workspace& ws, MouseState& m, MouseActions& a, int z, MouseButton button,
                        int x, int y);
void MoveOnZoomedPanel(Workspace& ws, MouseState& m, MouseActions& a, int z, int x, int y);
void ReleaseOnZoomedPanel(MouseState& m);

// The cursor kind a press at (x, y) grabs on a zoomed panel with cursors c:
// both of a pair not more than 100 pixels apart by the middle third between
// them, else the nearer single cursor within 20 pixels (blue on a tie),
// vertical before horizontal; kNoCursor when none.
int GrabbedCursor(const Cursors& c, int x, int y);

// Whether zoomed panel z lets its cursors be dragged.
bool HasDraggableCursors(const Panel& z);
// The interval graphs whose zoomed return map, histogram and colour map
// have cursors.
bool HasIntervalCursors(int graph_type);

// Normalises a window so that left <= right and top <= bottom.
void NormaliseZoomWindow(ZoomWindow& w);

}  // namespace qv

#endif  // QUORVEX_APP_PANEL_MOUSE_H
