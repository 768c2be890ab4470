// tests/app/panel_mouse_test.cpp - zoom windows, placing and cursors under the mouse.
#include "app/panel_mouse.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "render/overlays.h"
#include "support/case_printing.h"

namespace qv {
namespace {

// Records the requests of the handlers as text, and the windows computed.
class RecordingActions : public MouseActions {
 public:
  // Only a reference is kept, so the workspace has to outlive this object.
  explicit RecordingActions(Workspace& ws) : ws_(ws) {}
  void SelectPanel(int p) override {
    // The selection is really made, not just logged, because later handlers may depend on it.
    ws_.selected_panel = p;
    Log("select " + std::to_string(p));
  }
  void DrawZoomOutline(int k) override { Log("outline " + std::to_string(k)); }
  // Full panel k has its zoomed view in panel k + 4. Setting the flag here makes the next press
  // find an open window, as it would after a real computation.
  void ComputeZoomedPanel(int k, bool moving) override {
    ws_.panel(k + 4).zoom_active = true;
    computed.push_back({k, moving});
    Log("compute " + std::to_string(k) + (moving ? " moving" : ""));
  }
  void CloseZoom(int k) override {
    ws_.panel(k + 4).zoom_active = false;
    Log("close " + std::to_string(k));
  }
  void RepaintPanel(int p) override { Log("repaint " + std::to_string(p)); }
  void RecomputePanel(int p) override { Log("recompute " + std::to_string(p)); }
  void DrawNewestMarker(int p) override { Log("marker " + std::to_string(p)); }
  void DrawNewestGrayedEdge(int p, bool end) override {
    Log("edge " + std::to_string(p) + (end ? " end" : " start"));
  }
  void ShowPlacement(const std::string& label, const std::string& time) override {
    Log(label + " " + time);
  }
  void DrawCursors(int z, int kind) override {
    Log("cursors " + std::to_string(z) + " " + std::to_string(kind));
  }
  void CursorReadout(int z) override { Log("readout " + std::to_string(z)); }

  // Looks for a whole line anywhere in the log. It says nothing about the order or number of
  // requests.
  bool Saw(const std::string& line) const {
    for (const auto& l : log)
      if (l == line) return true;
    return false;
  }
  // The flag is true for the computations that follow the mouse and false for the final one on
  // release.
  struct Computed {
    int k;
    bool moving;
  };
  std::vector<Computed> computed;
  std::vector<std::string> log;

 private:
  void Log(std::string s) { log.push_back(std::move(s)); }
  Workspace& ws_;
};

// One loaded channel and eight panels of 600 by 200 pixels, with a left margin of 30 and a bottom
// margin of 20; the coordinates in the tests follow from these. Linking is off so that a drag
// concerns a single window. The pointer is declared before the reference and the actions because
// members are initialised in that order.
class Mouse : public ::testing::Test {
 protected:
  Mouse() : ws_ptr(std::make_unique<Workspace>()), ws(*ws_ptr), actions(ws) {
    ws.data_loaded = true;
    ws.channel_count = 1;
    for (int p = 1; p <= 8; ++p) {
      ws.panel(p).width = 600;
      ws.panel(p).height = 200;
    }
    ws.options.zoom_windows_linked = false;
  }
  // Press, moves and release with the left button on full panel k; the mouse
  // moves first where it was pressed, which anchors a new window there.
  void Drag(int k, std::vector<std::pair<int, int>> points) {
    PressOnFullPanel(ws, m, actions, k, MouseButton::kLeft, points[0].first, points[0].second);
    // Begins at index 0, so the first move repeats the position of the press. When a window is
    // being moved, this counts as a step of zero pixels.
    for (std::size_t i = 0; i < points.size(); ++i)
      MoveOnFullPanel(ws, m, actions, k, points[i].first, points[i].second);
    ReleaseOnFullPanel(ws, m, actions, k, MouseButton::kLeft);
  }
  // The window drawn on full panel k is stored with its zoomed panel, k + 4.
  const ZoomWindow& Window(int k) { return ws.panel(k + 4).zoom; }

  std::unique_ptr<Workspace> ws_ptr;
  Workspace& ws;
  MouseState m;
  RecordingActions actions;
};

TEST_F(Mouse, WindowDraggedUpAndLeftIsNormalisedOnRelease) {
  // The anchor is the lower right corner, so left exceeds right during the drag; the release swaps
  // the sides to 100..200 and 20..80.
  Drag(1, {{200, 80}, {150, 50}, {100, 20}});
  EXPECT_EQ(Window(1).left, 100);
  EXPECT_EQ(Window(1).right, 200);
  EXPECT_EQ(Window(1).top, 20);
  EXPECT_EQ(Window(1).bottom, 80);
  ASSERT_FALSE(actions.computed.empty());
  EXPECT_EQ(actions.computed.back().k, 1);
  EXPECT_FALSE(actions.computed.back().moving);
  // While the corners were inverted nothing was computed.
  EXPECT_EQ(actions.computed.size(), 1u);
}

TEST_F(Mouse, NewWindowIsAnchoredWhereTheMouseFirstMoves) {
  // The press is at 80, but the left edge must come out as 100, the place of the first move.
  PressOnFullPanel(ws, m, actions, 2, MouseButton::kLeft, 80, 20);
  for (auto [x, y] : {std::pair{100, 30}, {103, 33}, {180, 90}})
    MoveOnFullPanel(ws, m, actions, 2, x, y);
  ReleaseOnFullPanel(ws, m, actions, 2, MouseButton::kLeft);
  // Too small to compute at 3 pixels; followed at once from 5 on.
  ASSERT_EQ(actions.computed.size(), 2u);
  // One computation follows the move to (180, 90) and the second comes with the release.
  EXPECT_TRUE(actions.computed[0].moving);
  EXPECT_EQ(Window(2).left, 100);
  EXPECT_EQ(Window(2).right, 180);
  EXPECT_TRUE(actions.Saw("select 2"));
}

// The corner where the drag ends; it starts at (100, 30).
struct NarrowCase {
  int x1, y1;
};
void PrintTo(const NarrowCase& c, std::ostream* os) {
  test_support::PrintFields(os, "x1", c.x1, "y1", c.y1);
}

class NarrowWindow : public Mouse, public ::testing::WithParamInterface<NarrowCase> {};

// A window under two pixels wide, or with no height, is closed, not computed.
TEST_P(NarrowWindow, IsClosed) {
  // The cases give widths of 1, 0 and -1 pixels and, with (160, 30), a wide window without height.
  Drag(1, {{100, 30}, {GetParam().x1, GetParam().y1}});
  EXPECT_TRUE(actions.Saw("close 1"));
  EXPECT_EQ(Window(1).left, 0);
  // A computation during the drag is allowed, but none may come from the release.
  for (const auto& c : actions.computed) EXPECT_TRUE(c.moving);
}
INSTANTIATE_TEST_SUITE_P(Cases, NarrowWindow,
                         ::testing::Values(NarrowCase{101, 90}, NarrowCase{100, 90},
                                           NarrowCase{99, 90}, NarrowCase{160, 30}));

TEST_F(Mouse, PressInsideMovesTheWindowWithoutChangingItsSize) {
  Drag(1, {{100, 30}, {200, 90}});
  // Forgets the drag that made the window, so the three computations counted below belong to the
  // move.
  actions.computed.clear();
  // The press lies inside the window. The mouse goes 30 right and 5 down, so every edge shifts by
  // that much: 100..200 becomes 130..230 and 30..90 becomes 35..95.
  Drag(1, {{150, 60}, {180, 65}});
  EXPECT_EQ(Window(1).left, 130);
  EXPECT_EQ(Window(1).right, 230);
  EXPECT_EQ(Window(1).top, 35);
  EXPECT_EQ(Window(1).bottom, 95);
  // One for the move at the place of the press, one for the real move and one for the release.
  ASSERT_EQ(actions.computed.size(), 3u);
  EXPECT_TRUE(actions.computed[1].moving);   // the zoomed panel followed
  EXPECT_FALSE(actions.computed[2].moving);  // and was finished on release
}

TEST_F(Mouse, MovedWindowStaysInsideThePlot) {
  Drag(1, {{100, 30}, {200, 90}});
  // The window is 100 by 60 and stops at 30..130 and 0..60. It is held at the edges as a whole,
  // not cut off.
  Drag(1, {{150, 60}, {-500, -500}});
  EXPECT_EQ(Window(1).left, 30);  // the left margin
  EXPECT_EQ(Window(1).top, 0);
  // This press at (50, 10) must lie inside the window as the drag before left it; elsewhere it
  // would begin a new one.
  Drag(1, {{50, 10}, {5000, 5000}});
  EXPECT_EQ(Window(1).right, 600);
  EXPECT_EQ(Window(1).bottom, 180);  // height 200 less the bottom margin
}

TEST_F(Mouse, DeviationWindowKeepsItsRowsUntilTheMouseLeavesThemBy40) {
  ws.panel(1).graph_type = 3;
  Drag(1, {{100, 50}, {200, 100}});
  // The press at row 70 is the reference for the 40 rows: 100 is 30 below it and 110 is 40 below
  // it.
  PressOnFullPanel(ws, m, actions, 1, MouseButton::kLeft, 150, 70);
  MoveOnFullPanel(ws, m, actions, 1, 160, 100);  // 30 rows down: held
  EXPECT_EQ(Window(1).top, 50);
  EXPECT_EQ(Window(1).left, 110);
  MoveOnFullPanel(ws, m, actions, 1, 160, 110);  // 40 rows: released
  // Once released, the window takes the full distance since the press, 50 + 40, and not just the
  // part beyond the limit.
  EXPECT_EQ(Window(1).top, 90);
  // This is only 35 rows from the press, yet the window follows to 85: the hold is not resumed
  // within the same drag.
  MoveOnFullPanel(ws, m, actions, 1, 160, 105);  // free from now on
  EXPECT_EQ(Window(1).top, 85);
  ReleaseOnFullPanel(ws, m, actions, 1, MouseButton::kLeft);
}

TEST_F(Mouse, LinkedPartnersGetTheSameWindow) {
  ws.options.zoom_windows_linked = true;
  // Both panels get the same graph and plot type, which makes them partners while linking is on.
  ws.panel(1).graph_type = ws.panel(2).graph_type = 30;
  ws.panel(1).plot_type = ws.panel(2).plot_type = 1;
  Drag(1, {{100, 30}, {200, 90}});
  EXPECT_EQ(Window(2).left, 100);
  EXPECT_EQ(Window(2).right, 200);
  EXPECT_EQ(Window(2).bottom, 90);
  bool second = false;
  // The partner must also get its final computation on release, not only those that follow the
  // mouse.
  for (const auto& c : actions.computed) second = second || (c.k == 2 && !c.moving);
  EXPECT_TRUE(second);
  // Not linked when the option is off.
  ws.options.zoom_windows_linked = false;
  // The press at 300 is outside the window at 100..200, so a new one is begun, and with linking
  // off the partner keeps its old place.
  Drag(1, {{300, 30}, {400, 90}});
  EXPECT_EQ(Window(1).left, 300);
  EXPECT_EQ(Window(2).left, 100);
}

TEST_F(Mouse, PressesOutsideThePlotOrOnOtherPlotTypesDoNothing) {
  PressOnFullPanel(ws, m, actions, 1, MouseButton::kLeft, 10, 50);  // in the left margin
  EXPECT_FALSE(m.dragging);
  PressOnFullPanel(ws, m, actions, 1, MouseButton::kLeft, 100, 190);  // below the x axis
  EXPECT_FALSE(m.dragging);
  ws.panel(1).plot_type = 4;
  PressOnFullPanel(ws, m, actions, 1, MouseButton::kLeft, 100, 50);
  EXPECT_FALSE(m.dragging);
  // A plot type that accepts windows again, so only the button can be the reason for ignoring the
  // next press.
  ws.panel(1).plot_type = 1;
  PressOnFullPanel(ws, m, actions, 1, MouseButton::kRight, 100, 50);
  EXPECT_FALSE(m.dragging);
}

TEST_F(Mouse, MarkerPlacingShowsItsTimeAndEndsWithAClick) {
  ws.panel(1).graph_type = 30;
  // The plot is 570 pixels wide, so 571 points lie one pixel apart and 57 s give 0.1 s per point.
  // Column 255 less the margin of 30 is point 225, or 22.5 s.
  ws.panel(1).y_count = 571;  // x scale 1 pixel per point
  ws.t0 = 0.0;
  ws.t1 = 57.0;
  Channel& c = ws.channel(1);
  c.end_time = 57.0;
  c.marker_count = 2;
  c.marker(1).time = 40.0;
  // The last marker is the one being placed; its time is provisional until the click.
  c.marker(2).time = 28.5;
  m.marker_placing = true;
  m.placing_channel = 1;
  MoveOnFullPanel(ws, m, actions, 1, 255, 40);  // 225 points right of the axis
  EXPECT_DOUBLE_EQ(c.marker(2).time, 22.5);
  EXPECT_TRUE(actions.Saw("MPos 22.5"));
  // The click is used up by the placing, so it must not begin a zoom window as well.
  PressOnFullPanel(ws, m, actions, 1, MouseButton::kLeft, 255, 40);
  EXPECT_FALSE(m.marker_placing);
  EXPECT_FALSE(m.dragging);
  // The newer marker lies before the older one: they change places.
  EXPECT_DOUBLE_EQ(c.marker(1).time, 22.5);
  EXPECT_DOUBLE_EQ(c.marker(2).time, 40.0);
  EXPECT_TRUE(actions.Saw("repaint 1"));
}

TEST_F(Mouse, SectionNeedsTwoClicksAndThenRecomputesTheAnalysisPanels) {
  // The graph types decide who is recomputed: 30, 1 and 50 are, while 25 in panel 4 is not.
  ws.panel(1).graph_type = 30;
  ws.panel(2).graph_type = 1;
  ws.panel(3).graph_type = 50;
  ws.panel(4).graph_type = 25;
  Channel& c = ws.channel(1);
  c.end_time = 20.0;
  c.grayed_count = 2;
  c.section(1) = {2.0, 3.0};
  // The last section is the one being placed, and its start and end still coincide.
  c.section(2) = {10.0, 10.0};
  m.section_placing = true;
  m.placing_channel = 1;
  c.section(2).start = 1.0;  // as the mouse left it
  // The first click fixes the start and goes on to the end; nothing is recomputed while the
  // section is incomplete. Column 10 is in the left margin, where a zoom window could not begin,
  // but placing accepts it.
  PressOnFullPanel(ws, m, actions, 1, MouseButton::kLeft, 10, 50);
  EXPECT_TRUE(m.section_placing);
  EXPECT_TRUE(actions.Saw("edge 1 end"));
  EXPECT_FALSE(actions.Saw("recompute 1"));
  PressOnFullPanel(ws, m, actions, 1, MouseButton::kLeft, 10, 50);
  EXPECT_FALSE(m.section_placing);
  for (const char* line : {"recompute 1", "recompute 2", "recompute 3"})
    EXPECT_TRUE(actions.Saw(line)) << line;
  EXPECT_FALSE(actions.Saw("recompute 4"));
  // Sorted by start: the new section comes first.
  EXPECT_DOUBLE_EQ(c.section(1).start, 1.0);
  // Start and end move together when the sections are sorted, so the new pair 1..10 stays intact.
  EXPECT_DOUBLE_EQ(c.section(1).end, 10.0);
  EXPECT_DOUBLE_EQ(c.section(2).start, 2.0);
}

// The cursor positions are given in the order blue column, red column, blue row, red row.
struct GrabCase {
  Cursors c;
  int x, y;
  int kind;
};
void PrintTo(const GrabCase& c, std::ostream* os) {
  test_support::PrintFields(os, "x", c.x, "y", c.y, "kind", c.kind);
}

class CursorGrab : public ::testing::TestWithParam<GrabCase> {};

TEST_P(CursorGrab, TakesTheExpectedCursor) {
  // Each case keeps the other pair of cursors far from the mouse, so only one direction is tested.
  // A single cursor can be taken from up to 20 pixels away: 170 takes the red one at 190, but 121
  // misses the one at 100.
  const GrabCase g = GetParam();
  EXPECT_EQ(GrabbedCursor(g.c, g.x, g.y), g.kind) << g.x << "," << g.y;
}

// Blue 40 and red 100 columns: gap 60, middle third 60..79.
INSTANTIATE_TEST_SUITE_P(
    Cases, CursorGrab,
    ::testing::Values(GrabCase{{40, 100, 300, 290}, 60, 0, cursor::kBothVertical},
                      GrabCase{{40, 100, 300, 290}, 79, 0, cursor::kBothVertical},
                      GrabCase{{40, 100, 300, 290}, 80, 0, cursor::kRedVertical},
                      GrabCase{{40, 100, 300, 290}, 59, 0, cursor::kBlueVertical},
                      GrabCase{{40, 100, 300, 290}, 121, 0, kNoCursor},
                      // 150 apart: no pair grab, the middle is too far from both.
                      GrabCase{{40, 190, 300, 290}, 115, 0, kNoCursor},
                      GrabCase{{40, 190, 300, 290}, 170, 0, cursor::kRedVertical},
                      // Rows: red 40, blue 100, the same rule.
                      GrabCase{{300, 400, 100, 40}, 0, 65, cursor::kBothHorizontal},
                      GrabCase{{300, 400, 100, 40}, 0, 85, cursor::kBlueHorizontal},
                      GrabCase{{300, 400, 100, 40}, 0, 30, cursor::kRedHorizontal}));

// Zoomed panel 5 is selected and shows cursors at columns 40 and 100. A press at column 70 falls
// in the middle third of the gap and therefore takes both.
class CursorDrag : public Mouse {
 protected:
  CursorDrag() {
    ws.options.show_cursors = true;
    Panel& z = ws.panel(5);
    z.graph_type = 1;
    z.plot_type = 4;
    z.cursors = {40, 100, 50, 40};
    ws.selected_panel = 5;
  }
};

TEST_F(CursorDrag, BothVerticalCursorsMoveTogetherAndStayInsideThePlot) {
  PressOnZoomedPanel(ws, m, actions, 5, MouseButton::kLeft, 70, 100);
  ASSERT_EQ(m.cursor_kind, cursor::kBothVertical);
  // Twenty columns to the right, so 40 and 100 become 60 and 120.
  MoveOnZoomedPanel(ws, m, actions, 5, 90, 100);
  EXPECT_EQ(ws.panel(5).cursors.blue_column, 60);
  EXPECT_EQ(ws.panel(5).cursors.red_column, 120);
  EXPECT_TRUE(actions.Saw("readout 5"));
  MoveOnZoomedPanel(ws, m, actions, 5, 5000, 100);
  EXPECT_EQ(ws.panel(5).cursors.red_column, 600);  // left margin 30 + plot width 570
  // The red cursor is stopped at the edge and the blue one stays 60 columns behind it, so the pair
  // keeps its distance.
  EXPECT_EQ(ws.panel(5).cursors.blue_column, 540);
  ReleaseOnZoomedPanel(m);
  // After the release the same position that moved the pair before has no effect.
  MoveOnZoomedPanel(ws, m, actions, 5, 90, 100);
  EXPECT_EQ(ws.panel(5).cursors.red_column, 600);
}

TEST_F(CursorDrag, HistogramsIgnoreTheHorizontalCursors) {
  ws.panel(5).cursors = {40, 300, 100, 80};
  // Column 200 is far from both vertical cursors, and row 95 is 5 from the blue row but 15 from
  // the red one.
  PressOnZoomedPanel(ws, m, actions, 5, MouseButton::kLeft, 200, 95);
  ASSERT_EQ(m.cursor_kind, cursor::kBlueHorizontal);
  MoveOnZoomedPanel(ws, m, actions, 5, 200, 120);
  // The cursor is taken but not moved; plot type 4 blocks the move, not the grab.
  EXPECT_EQ(ws.panel(5).cursors.blue_row, 100);
  ws.panel(5).plot_type = 2;  // a return map moves them
  MoveOnZoomedPanel(ws, m, actions, 5, 200, 120);
  // The drag is still in progress, and the row becomes that of the mouse, 120, rather than 100
  // plus the 25 rows travelled since the press.
  EXPECT_EQ(ws.panel(5).cursors.blue_row, 120);
}

TEST_F(CursorDrag, CursorsNeedTheSettingAndAPanelThatHasThem) {
  ws.options.show_cursors = false;
  PressOnZoomedPanel(ws, m, actions, 5, MouseButton::kLeft, 70, 100);
  EXPECT_FALSE(m.cursor_drag);
  // With the setting back on, the plot type is the only thing left that can prevent the drag.
  ws.options.show_cursors = true;
  ws.panel(5).plot_type = 1;
  PressOnZoomedPanel(ws, m, actions, 5, MouseButton::kLeft, 70, 100);
  EXPECT_FALSE(m.cursor_drag);
}

TEST_F(CursorDrag, MiddleClickTurnsASelected3DReturnMap) {
  ws.panel(5).plot_type = 3;
  // Step 11 is the last one, so the click wraps round to 0 instead of going on to 12.
  ws.panel(5).rotation_step = 11;
  PressOnZoomedPanel(ws, m, actions, 5, MouseButton::kMiddle, 70, 100);
  EXPECT_EQ(ws.panel(5).rotation_step, 0);
  EXPECT_TRUE(actions.Saw("repaint 5"));
}

}  // namespace
}  // namespace qv
