// app/panel_mouse.cpp - the panel mouse: zoom windows, marker and section placing, cursors.
#include "app/panel_mouse.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "analysis/spectra.h"
#include "app/statistics_readouts.h"
#include "app/zoom_window.h"
#include "model/code_tables.h"
#include "model/one_of.h"
#include "render/overlays.h"
#include "render/scale.h"

namespace qv {
namespace {

// Turns mouse events on the panels into changes of zoom windows, markers, grayed sections and
// cursors in the Workspace, and leaves drawing and computing to MouseActions. A press decides what
// the drag will do and stores that in MouseState, moves act on the stored mode, and the release
// ends it. Since a figure is erased by drawing it again in its old place, the handlers draw before
// they change a position and again afterwards. When two zoom windows are linked, the partner's
// window takes the same corners.
bool TakesZoomWindow(const Panel& pn) {
  return IsOneOf(pn.plot_type, {pt::kYn, pt::kSpikeScatter, pt::kYt});
}

// The window of full panel k is stored in its zoomed panel k + 4, so k has to be 1..4; the
// handlers check this before they get here.
ZoomWindow& WindowOf(Workspace& ws, int k) { return ws.panel(k + 4).zoom; }

// Bottom row of the plot area of a panel.
int PlotBottom(const Workspace& ws, int p) { return ws.panel(p).height - BottomMargin(ws); }

bool RepaintedAfterMarker(int g) { return FactsOf(g).draws_markers; }

// A section placed by hand recomputes the panels that leave sections out,
// except the cumulative ISI, and the delays and phases from the density too.
bool RecomputedAfterSection(int g) {
  return (FactsOf(g).skips_grayed && g != gt::kIsiCumulative) ||
         IsOneOf(g, {gt::kDelayFromDensity, gt::kPhaseFromDensity});
}

void EndMarkerPlacing(Workspace& ws, MouseState& m, MouseActions& a) {
  m.marker_placing = false;
  Channel& c = ws.channel(m.placing_channel);
  if (c.marker_count > 1) {
    Marker& newest = c.marker(c.marker_count);
    Marker& before = c.marker(c.marker_count - 1);
    if (newest.time < before.time) std::swap(newest, before);
  }
  // Repainting comes after the swap, so the panels show the markers in their new order.
  for (int p = 1; p <= kPanelCount; ++p)
    if (RepaintedAfterMarker(ws.panel(p).graph_type)) a.RepaintPanel(p);
}

// The newest section takes its place among the older ones by start time.
void SortNewestSection(Channel& c) {
  // Sections count from 1, so the newest one is number n.
  const int n = c.grayed_count;
  if (n < 2) return;
  // A copy is needed because the shift below overwrites slot n first.
  const GrayedSection newest = c.section(n);
  int at = n;
  // Stops at the first older section that does not start earlier. With older starts 10, 30, 50 and
  // a newest of 30, at becomes 2 and the order is 10, new 30, old 30, 50. If none is found, at
  // stays n and nothing moves.
  for (int j = 1; j < n; ++j)
    if (!(c.section(j).start < newest.start)) {
      at = j;
      break;
    }
  // Runs from the top down so that each section is copied before its slot is overwritten.
  for (int j = n; j > at; --j) c.section(j) = c.section(j - 1);
  c.section(at) = newest;
}

// Returns whether the click goes on to the zoom window.
bool SectionClick(Workspace& ws, MouseState& m, MouseActions& a, int k) {
  // The first click fixes the start and the second the end. The flag flips on both, so it is false
  // again when the next section is placed.
  const bool end_placed = m.placing_end;
  m.placing_end = !m.placing_end;
  Channel& c = ws.channel(m.placing_channel);
  if (end_placed) {
    m.section_placing = false;
    SortNewestSection(c);
    for (int p = 1; p <= kPanelCount; ++p)
      if (RecomputedAfterSection(ws.panel(p).graph_type)) a.RecomputePanel(p);
    return false;
  }
  // Gives the end edge a place to begin from, half way through the recording. It is drawn at once,
  // so that the erasing draw of the next move has a figure to remove.
  if (c.grayed_count > 0) c.section(c.grayed_count).end = c.end_time / 2.0;
  a.DrawNewestGrayedEdge(k, true);
  return true;
}

// The time under column x of a full panel drawn against the spike index.
double PlacedTime(const Workspace& ws, int k, int x) {
  // The n points span n - 1 steps of x_scale pixels. With 101 points 4 pixels apart the span is
  // 400, so for t0 = 0 and t1 = 1000 a column 100 pixels right of the margin gives 250.
  const std::int32_t n = ws.panel(k).y_count;
  double span = (n - 1) * ScaleByIndex(ws, k).x_scale;
  // A single point gives a span of 0, which must not become the divisor; the plot width stands in.
  // The negated test catches a NaN as well.
  if (!(span > 0.0)) span = PlotWidth(ws, k);
  return ws.t0 + (x - LeftMargin(ws)) * (ws.t1 - ws.t0) / span;
}

// Moves the newest marker, or one edge of the newest section, to the time under the mouse. A
// marker goes first if both modes are on, and with nothing inserted there is nothing to move.
void FollowPlacing(Workspace& ws, MouseState& m, MouseActions& a, int k, int x) {
  Channel& c = ws.channel(m.placing_channel);
  const double t = PlacedTime(ws, k, x);
  if (m.marker_placing) {
    if (c.marker_count == 0) return;
    a.DrawNewestMarker(k);
    c.marker(c.marker_count).time = t;
    a.ShowPlacement("MPos", ListNumberText(t, 1));
    a.DrawNewestMarker(k);
    return;
  }
  if (c.grayed_count == 0) return;
  // Both draws must name the same edge that is changed between them, or the old line would stay on
  // the panel.
  a.DrawNewestGrayedEdge(k, m.placing_end);
  GrayedSection& s = c.section(c.grayed_count);
  (m.placing_end ? s.end : s.start) = t;
  a.ShowPlacement("GPos", ListNumberText(t, 1));
  a.DrawNewestGrayedEdge(k, m.placing_end);
}

// Moves a window without changing its size. The outlines are erased at the old corners, both
// windows are set, and only then are they redrawn and their zoomed panels computed.
void MoveWindow(Workspace& ws, MouseState& m, MouseActions& a, int k, int x, int y) {
  const int partner = PartnerPanel(k);
  a.DrawZoomOutline(k);
  if (m.linked) a.DrawZoomOutline(partner);
  ZoomWindow& w = WindowOf(ws, k);
  // The grab offset keeps the point that was pressed under the mouse. The right limit is applied
  // last, so it wins over the left margin when the window is too wide for both.
  const int left = std::min(std::max(x - m.grab_x, LeftMargin(ws)), ws.panel(k).width - m.width);
  int top = y - m.grab_y;
  // A locked window slides sideways only. With its top at 100, a wanted top of 139 leaves it
  // there, while 140 is 40 rows away and ends the lock for the rest of the drag.
  if (m.vertical_lock) {
    if (std::abs(w.top - top) < kVerticalLockDistance)
      top = w.top;
    else
      m.vertical_lock = false;
  }
  top = std::min(std::max(top, 0), PlotBottom(ws, k) - m.height);
  w.left = left;
  w.right = left + m.width;
  w.top = top;
  w.bottom = top + m.height;
  if (m.linked) {
    ZoomWindow& pw = WindowOf(ws, partner);
    pw.left = w.left;
    pw.right = w.right;
    pw.top = w.top;
    pw.bottom = w.bottom;
  }
  a.DrawZoomOutline(k);
  if (m.linked) a.DrawZoomOutline(partner);
  a.ComputeZoomedPanel(k, true);
  if (m.linked) a.ComputeZoomedPanel(partner, true);
}

// Only the right bottom corner follows the mouse, and the other stays where it was anchored. While
// the mouse is left of or above the anchor the differences are negative, so nothing is computed
// until the release has put the corners in order.
void StretchWindow(Workspace& ws, MouseActions& a, int k, int x, int y) {
  ZoomWindow& w = WindowOf(ws, k);
  a.DrawZoomOutline(k);
  w.right = x;
  w.bottom = y;
  a.DrawZoomOutline(k);
  if (w.bottom - w.top > 4 && w.right - w.left > 4) a.ComputeZoomedPanel(k, true);
}

void DrawNewWindow(Workspace& ws, MouseState& m, MouseActions& a, int k, int x, int y) {
  const int partner = PartnerPanel(k);
  for (int q : {k, partner}) {
    if (q == partner && !m.linked) break;
    ZoomWindow& w = WindowOf(ws, q);
    // A left of 0 means that no window exists, which is how the press leaves it. The first move
    // therefore sets the anchor, and later moves find it set and only stretch.
    if (w.left == 0) {
      w.left = w.right = x;
      w.top = w.bottom = y;
    }
  }
  StretchWindow(ws, a, k, x, y);
  if (m.linked) StretchWindow(ws, a, partner, x, y);
}

// A released window is computed when it has an area, otherwise closed.
void ReleaseWindow(Workspace& ws, MouseActions& a, int k) {
  ZoomWindow& w = WindowOf(ws, k);
  // A width of one column or less, or no height, counts as no area: left 100 and right 101 closes,
  // right 102 does not. A click without a move leaves both at 0 and so closes the zoom too.
  if (w.left + 1 >= w.right || w.top == w.bottom) {
    // A window too small to compute was only ever drawn as an outline.
    if (!ws.panel(k + 4).zoom_active && w.left > 0) a.DrawZoomOutline(k);
    // The window is cleared before CloseZoom is asked for, so that call already finds it empty.
    w = ZoomWindow{};
    a.CloseZoom(k);
  } else if (w.left > 0) {
    // Passing false marks the end of the drag, so the transforms put off during the moves are
    // computed now.
    a.ComputeZoomedPanel(k, false);
  }
}

// Relies on the numbering of the cursor codes: the horizontal kinds must lie from kBlueHorizontal
// up to below kNoCursor.
bool IsHorizontalKind(int kind) { return kind >= cursor::kBlueHorizontal && kind < kNoCursor; }

}  // namespace

void NormaliseZoomWindow(ZoomWindow& w) {
  if (w.left > w.right) std::swap(w.left, w.right);
  if (w.top > w.bottom) std::swap(w.top, w.bottom);
}

void PressOnFullPanel(Workspace& ws, MouseState& m, MouseActions& a, int k, MouseButton button,
                      int x, int y) {
  if (button != MouseButton::kLeft || !ws.data_loaded || k < 1 || k > 4) return;
  if (ws.selected_panel != k) a.SelectPanel(k);
  if (m.marker_placing) {
    EndMarkerPlacing(ws, m, a);
    return;
  }
  // The second click of a section stops here, while the first goes on and may start a drag as
  // well.
  if (m.section_placing && !SectionClick(ws, m, a, k)) return;
  const Panel& pn = ws.panel(k);
  if (x < LeftMargin(ws) || y > PlotBottom(ws, k) || !TakesZoomWindow(pn)) return;

  a.ShowCaptionHint(k, false);
  m.dragging = true;
  m.drag_panel = k;
  // Linking is decided once per press, so the moves and the release treat the same pair of panels.
  m.linked = ZoomWindowsLinked(ws, k);
  const ZoomWindow& w = WindowOf(ws, k);
  m.move_mode = w.left > 0 && w.left <= x && x <= w.right && w.top <= y && y <= w.bottom;
  const int partner = PartnerPanel(k);
  for (int q : {k, partner}) {
    if (q == partner && !m.linked) break;
    ZoomWindow& qw = WindowOf(ws, q);
    if (m.move_mode) {
      ws.panel(q + 4).zoom_active = true;
    } else {
      // The old outline has to be erased while its corners are still known; the zero then tells
      // DrawNewWindow to set a new anchor.
      if (qw.left > 0) a.DrawZoomOutline(q);
      qw.left = qw.right = 0;
    }
  }
  if (m.move_mode) {
    // With a window from 100 to 220 and a press at 130, grab_x is 30 and width 120; a move to 180
    // then puts it at 150 to 270.
    m.grab_x = x - w.left;
    m.grab_y = y - w.top;
    m.width = w.right - w.left;
    m.height = w.bottom - w.top;
  }
  m.vertical_lock =
      IsOneOf(pn.graph_type, {gt::kIsiDeviation, gt::kIsiInstDeviation, gt::kIsiSteepness});
}

void MoveOnFullPanel(Workspace& ws, MouseState& m, MouseActions& a, int k, int x, int y) {
  if (!(m.dragging || m.placing()) || !ws.data_loaded || k < 1 || k > 4) return;
  if (ws.selected_panel != k || !TakesZoomWindow(ws.panel(k))) return;
  // std::clamp needs a lower bound not above the upper one, so the inner max covers a panel
  // narrower than its margin. The row below does the same for the height.
  x = std::clamp(x, LeftMargin(ws), std::max(LeftMargin(ws), ws.panel(k).width));
  y = std::clamp(y, 0, std::max(0, PlotBottom(ws, k)));
  // Placing comes before the drag, because the first click of a section may have started both.
  if (m.placing()) {
    FollowPlacing(ws, m, a, k, x);
    return;
  }
  if (m.drag_panel != k) return;
  if (m.move_mode)
    MoveWindow(ws, m, a, k, x, y);
  else
    DrawNewWindow(ws, m, a, k, x, y);
}

void ReleaseOnFullPanel(Workspace& ws, MouseState& m, MouseActions& a, int k, MouseButton button) {
  if (button != MouseButton::kLeft || !m.dragging || m.drag_panel != k) return;
  // Cleared before the checks below, so the drag ends even if the selection or the plot type has
  // changed meanwhile.
  m.dragging = false;
  a.ShowCaptionHint(k, true);
  if (!ws.data_loaded || ws.selected_panel != k || !TakesZoomWindow(ws.panel(k))) return;
  ZoomWindow& w = WindowOf(ws, k);
  if (w.left > w.right || w.top > w.bottom) {
    // The outline goes with the corners it was drawn with.
    a.DrawZoomOutline(k);
    NormaliseZoomWindow(w);
    a.DrawZoomOutline(k);
  }
  ReleaseWindow(ws, a, k);
  if (!m.linked) return;
  const int partner = PartnerPanel(k);
  ZoomWindow& pw = WindowOf(ws, partner);
  // Read after ReleaseWindow, which may have cleared w. The partner then gets the cleared corners
  // and closes too.
  const ZoomWindow released = w;
  a.DrawZoomOutline(partner);
  pw.left = released.left;
  pw.right = released.right;
  pw.top = released.top;
  pw.bottom = released.bottom;
  a.DrawZoomOutline(partner);
  ReleaseWindow(ws, a, partner);
}

int GrabbedCursor(const Cursors& c, int x, int y) {
  const int gap_v = c.red_column - c.blue_column;
  const int gap_h = c.blue_row - c.red_row;
  // With blue at 100 and red at 160 the third is 20, so columns 120 to 139 grab both. When red
  // lies left of blue the gap is negative and no column fits, so a crossed pair is grabbed singly.
  if (gap_v <= kCursorPairSpan && c.blue_column + gap_v / 3 <= x && x < c.red_column - gap_v / 3)
    return cursor::kBothVertical;
  if (gap_h <= kCursorPairSpan && c.red_row + gap_h / 3 <= y && y < c.blue_row - gap_h / 3)
    return cursor::kBothHorizontal;
  const int blue_v = std::abs(x - c.blue_column), red_v = std::abs(x - c.red_column);
  if (std::min(blue_v, red_v) <= kCursorGrabDistance)
    return blue_v <= red_v ? cursor::kBlueVertical : cursor::kRedVertical;
  const int blue_h = std::abs(y - c.blue_row), red_h = std::abs(y - c.red_row);
  if (std::min(blue_h, red_h) <= kCursorGrabDistance)
    return blue_h <= red_h ? cursor::kBlueHorizontal : cursor::kRedHorizontal;
  return kNoCursor;
}

bool HasIntervalCursors(int g) {
  return IsOneOf(g, {gt::kIsi, gt::kIsiDeviation, gt::kMsi, gt::kIsiInst});
}

bool HasDraggableCursors(const Panel& z) {
  const int g = z.graph_type;
  if (HasIntervalCursors(g))
    return IsOneOf(z.plot_type, {pt::kReturnMap2D, pt::kHistogram, pt::kColourMap});
  return g == gt::kVoltageTrace ||
         (g == gt::kSdfFourier &&
          IsOneOf(z.fourier_mode, {fourier_mode::kAmplitude, fourier_mode::kPower}));
}

void PressOnZoomedPanel(Workspace& ws, MouseState& m, MouseActions& a, int z, MouseButton button,
                        int x, int y) {
  if (z < 5 || z > 8) return;
  Panel& pn = ws.panel(z);
  if (button == MouseButton::kMiddle && ws.selected_panel == z &&
      pn.plot_type == pt::kReturnMap3D) {
    // Twelve steps make a round, with 11 going back to 0. This needs no cursors shown, unlike the
    // rest of the press.
    pn.rotation_step = (pn.rotation_step + 1) % 12;
    a.RepaintPanel(z);
  }
  // Cleared before the tests, so a press that is turned down cannot leave an earlier drag running.
  m.cursor_drag = false;
  if (!ws.options.show_cursors || button != MouseButton::kLeft || !ws.data_loaded ||
      x < LeftMargin(ws) || y > PlotBottom(ws, z))
    return;
  if (ws.selected_panel != z) a.SelectPanel(z);
  if (!HasDraggableCursors(pn)) return;
  const Cursors& c = pn.cursors;
  m.cursor_drag = true;
  m.cursor_panel = z;
  m.gap_vertical = c.red_column - c.blue_column;
  m.gap_horizontal = c.blue_row - c.red_row;
  // May be kNoCursor although cursor_drag is set; the moves then do nothing.
  m.cursor_kind = GrabbedCursor(c, x, y);
  if (m.cursor_kind == cursor::kBothVertical) m.cursor_offset = x - c.blue_column;
  if (m.cursor_kind == cursor::kBothHorizontal) m.cursor_offset = y - c.red_row;
}

void MoveOnZoomedPanel(Workspace& ws, MouseState& m, MouseActions& a, int z, int x, int y) {
  if (!m.cursor_drag || m.cursor_panel != z || m.cursor_kind == kNoCursor) return;
  Panel& pn = ws.panel(z);
  const int kind = m.cursor_kind;
  const bool horizontal = IsHorizontalKind(kind);
  // Histograms and spectra are read by column only, the voltage trace by row only; a cursor of the
  // other direction stays put.
  if (horizontal && (pn.plot_type == pt::kHistogram || pn.graph_type == gt::kSdfFourier)) return;
  if (!horizontal && pn.graph_type == gt::kVoltageTrace) return;

  a.DrawCursors(z, kind);
  const int left = LeftMargin(ws), w = PlotWidth(ws, z), h = PlotHeight(ws, z);
  Cursors& c = pn.cursors;
  // The limits are shifted so that the whole pair stays in the plot. With left 50, width 400, gap
  // 60 and offset 25, x is held to 75..415, which keeps blue within 50..390 and red within
  // 110..450.
  if (kind == cursor::kBothVertical)
    x = std::clamp(x, left + m.cursor_offset,
                   std::max(left + m.cursor_offset, left + w - m.gap_vertical + m.cursor_offset));
  else
    x = std::clamp(x, left, std::max(left, left + w));
  if (kind == cursor::kBothHorizontal)
    y = std::clamp(y, m.cursor_offset,
                   std::max(m.cursor_offset, h - m.gap_horizontal + m.cursor_offset));
  else
    y = std::clamp(y, 0, std::max(0, h));
  switch (kind) {
    case cursor::kBlueVertical:
      c.blue_column = x;
      break;
    case cursor::kRedVertical:
      c.red_column = x;
      break;
    case cursor::kBothVertical:
      c.blue_column = x - m.cursor_offset;
      c.red_column = c.blue_column + m.gap_vertical;
      break;
    case cursor::kBlueHorizontal:
      c.blue_row = y;
      break;
    case cursor::kRedHorizontal:
      c.red_row = y;
      break;
    case cursor::kBothHorizontal:
      // Red is the upper of the horizontal pair, so the offset is taken from it and blue follows
      // at the stored gap.
      c.red_row = y - m.cursor_offset;
      c.blue_row = c.red_row + m.gap_horizontal;
      break;
    default:
      break;
  }
  a.DrawCursors(z, kind);
  a.CursorReadout(z);
}

void ReleaseOnZoomedPanel(MouseState& m) { m.cursor_drag = false; }

}  // namespace qv
