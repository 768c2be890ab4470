// tests/app/window_layout_test.cpp - the panel arrangements for a window size.
#include "app/window_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

namespace qv {
namespace {

// The caption bar height in pixels, which every paint box gives up from its frame.
constexpr int kCaption = 16;

// A 1000-pixel wide window with a 700-pixel client area: plot width 898,
// a = 650, so the stacked panels of arrangement 1 sit at a pitch of 108.
TEST(LayOutWindow, ArrangementOneStacksFourPanelsOverFourZoomedOnes) {
  const WindowLayout l = LayOutWindow(1000, 700, 1, kCaption);
  EXPECT_EQ(l.toolbar_width, 991);
  EXPECT_EQ(l.right_column_left, 907);
  // The rows are 108 apart, 106 of panel and 2 of gap. The last row ends at 464 + 216 = 680, 20
  // above the client bottom. Panel 8 is 226 wide and not 222, so that the row ends at 898 like the
  // panels above.
  const PixelRect expected[] = {
      {0, 32, 898, 106},  {0, 140, 898, 106},   {0, 248, 898, 106},   {0, 356, 898, 106},
      {0, 464, 222, 216}, {224, 464, 222, 216}, {448, 464, 222, 216}, {672, 464, 226, 216},
  };
  for (int p = 1; p <= 8; ++p) {
    EXPECT_TRUE(l.panel(p).visible) << p;
    EXPECT_EQ(l.panel(p).frame, expected[p - 1]) << p;
  }
  EXPECT_EQ(l.panel(1).caption_bar, (PixelRect{1, 33, 896, kCaption}));
  // The box starts under the caption bar at 49 and is 89 high, so it ends at 138, the bottom of
  // its frame.
  EXPECT_EQ(l.panel(1).paint_box, (PixelRect{1, 33 + kCaption, 896, 106 - kCaption - 1}));
  EXPECT_EQ(l.panel(8).paint_box.bottom(), 680);
}

TEST(LayOutWindow, ArrangementTwoPutsZoomedPanelsInARightColumn) {
  // The columns meet across a 2-pixel gap: 596 + 2 = 598, and 598 + 300 = 898. The last row is 162
  // high instead of 160 to reach 680.
  const WindowLayout l = LayOutWindow(1000, 700, 2, kCaption);
  EXPECT_EQ(l.panel(1).frame, (PixelRect{0, 32, 596, 160}));
  EXPECT_EQ(l.panel(4).frame, (PixelRect{0, 518, 596, 162}));
  EXPECT_EQ(l.panel(5).frame, (PixelRect{598, 32, 300, 160}));
  EXPECT_EQ(l.panel(8).frame, (PixelRect{598, 518, 300, 162}));
}

TEST(LayOutWindow, ArrangementsThreeAndFourShowFourPanels) {
  const WindowLayout three = LayOutWindow(1000, 700, 3, kCaption);
  EXPECT_EQ(three.panel(2).frame, (PixelRect{0, 194, 898, 160}));
  EXPECT_EQ(three.panel(5).frame, (PixelRect{0, 356, 447, 324}));
  // Panel 6 takes the odd pixels: 447 + 2 + 449 = 898.
  EXPECT_EQ(three.panel(6).frame, (PixelRect{449, 356, 449, 324}));
  const WindowLayout four = LayOutWindow(1000, 700, 4, kCaption);
  // In arrangement 4 panel 5 stands at the top right and panel 2 at the lower left: 32 + 323 + 2 =
  // 357.
  EXPECT_EQ(four.panel(5).frame, (PixelRect{449, 32, 449, 323}));
  EXPECT_EQ(four.panel(2).frame, (PixelRect{0, 357, 447, 323}));
}

// Whatever the size, frames stay inside the plot region, never overlap and
// fill it down to the status bar; panels 3, 4, 7 and 8 exist only in
// arrangements 1 and 2.
class Arrangement : public ::testing::TestWithParam<std::tuple<int, int, int>> {};

TEST_P(Arrangement, FillsThePlotRegionWithoutOverlap) {
  const auto [arrangement, width, height] = GetParam();
  const WindowLayout l = LayOutWindow(width, height, arrangement, kCaption);
  const bool all = arrangement == 1 || arrangement == 2;
  int lowest = 0;
  for (int p = 1; p <= 8; ++p) {
    const PanelPlacement& a = l.panel(p);
    const bool always = p == 1 || p == 2 || p == 5 || p == 6;
    ASSERT_EQ(a.visible, always || all) << p;
    if (!a.visible) continue;
    EXPECT_GE(a.frame.left, 0);
    EXPECT_GE(a.frame.top, 32);
    // The plot region is 102 narrower than the window, as in 1000 - 102 = 898.
    EXPECT_LE(a.frame.right(), width - 102) << p;
    EXPECT_LE(a.frame.bottom(), height - 20) << p;
    EXPECT_GT(a.paint_box.height, 0) << p;
    lowest = std::max(lowest, a.frame.bottom());
    // Starting at p + 1 compares each pair once and never a panel with itself.
    for (int q = p + 1; q <= 8; ++q) {
      const PanelPlacement& b = l.panel(q);
      if (!b.visible) continue;
      // right() and bottom() lie just past the frame, so frames that only touch count as apart.
      const bool apart = a.frame.right() <= b.frame.left || b.frame.right() <= a.frame.left ||
                         a.frame.bottom() <= b.frame.top || b.frame.bottom() <= a.frame.top;
      EXPECT_TRUE(apart) << p << " overlaps " << q;
    }
  }
  EXPECT_EQ(lowest, height - 20);
}

// Sixteen combinations. The odd sizes 1283 and 1001 leave remainders when the region is divided,
// where gaps or overlaps would show.
INSTANTIATE_TEST_SUITE_P(Sizes, Arrangement,
                         ::testing::Combine(::testing::Values(1, 2, 3, 4),
                                            ::testing::Values(800, 1283),
                                            ::testing::Values(672, 1001)));

TEST(LayOutWindow, UnknownArrangementIsTakenAsOne) {
  // Panel 8 tells the arrangements apart: its frame differs between 1 and 2, and it is hidden in 3
  // and 4.
  EXPECT_EQ(LayOutWindow(1000, 700, 0, kCaption).panel(8).frame,
            LayOutWindow(1000, 700, 1, kCaption).panel(8).frame);
}

}  // namespace
}  // namespace qv
