// app/window_layout.cpp - the four panel arrangements.
#include "app/window_layout.h"

#include <string>

#include "model/code_tables.h"
#include "model/errors.h"

namespace qv {
namespace {

// Turns a window size and an arrangement number into pixel rectangles by integer arithmetic alone.
// LayOutWindow chooses the frames in one switch, Place stores each and marks its panel visible,
// and a last pass has FinishPlacement cut the caption bar and paint box out of the visible frames.
// Panels that an arrangement does not place stay invisible with zero rectangles.
constexpr int kPlotTop = 32;  // below the toolbar
constexpr int kGap = 2;       // between neighbouring frames

void Place(WindowLayout& layout, int p, int left, int top, int width, int height) {
  PanelPlacement& pl = layout.panels[static_cast<std::size_t>(p - 1)];
  pl.visible = true;
  pl.frame = {left, top, width, height};
}

void FinishPlacement(PanelPlacement& pl, int caption_height) {
  const PixelRect& f = pl.frame;
  pl.caption_bar = {f.left + 1, f.top + 1, f.width - 2, caption_height};
  // The height left under the caption runs to the frame's bottom edge: a frame 105 high with a
  // caption of 16 gives a paint box of 88.
  pl.paint_box = {f.left + 1, f.top + 1 + caption_height, f.width - 2,
                  f.height - caption_height - 1};
}

}  // namespace

const PanelPlacement& WindowLayout::panel(int p) const {
  // Checked before the cast, since p = 0 would turn into a huge unsigned index.
  if (p < 1 || p > kPanelCount)
    throw CapacityError("panel " + std::to_string(p) + " is not in 1..8");
  return panels[static_cast<std::size_t>(p - 1)];
}

WindowLayout LayOutWindow(int form_width, int client_height, int arrangement, int caption_height) {
  WindowLayout layout;
  layout.toolbar_width = form_width - 9;
  layout.right_column_left = form_width - 93;
  const int w = form_width - 102;
  const int a = client_height - 50;
  // Equals kPlotTop + a - kGap, so a last frame cut by to_bottom differs from its neighbours by
  // the division remainder alone.
  const int bottom = client_height - 20;
  auto to_bottom = [&](int top) { return bottom - top; };

  // Frames sit at a fixed pitch, 2 pixels apart; a frame that ends its column
  // or row takes what is left of it, so rounding never leaves a strip unused.

  switch (arrangement) {
    case arrangement::kFourBesideZoomed: {
      // Multiplying first keeps the rounding small: w = 698 gives 465, where 2 * (w / 3) would
      // give 464.
      const int left_width = 2 * w / 3;
      const int pitch = a / 4;
      for (int i = 0; i < 4; ++i) {
        const int top = kPlotTop + i * pitch;
        const int height = i < 3 ? pitch - kGap : to_bottom(top);
        Place(layout, 1 + i, 0, top, left_width - kGap, height);
        Place(layout, 5 + i, left_width, top, w - left_width, height);
      }
      break;
    }
    case arrangement::kTwoOverZoomed: {
      const int pitch = a / 4;
      Place(layout, 1, 0, kPlotTop, w, pitch - kGap);
      Place(layout, 2, 0, kPlotTop + pitch, w, pitch - kGap);
      const int top = kPlotTop + 2 * pitch;
      const int half = w / 2;
      Place(layout, 5, 0, top, half - kGap, to_bottom(top));
      Place(layout, 6, half, top, w - half, to_bottom(top));
      break;
    }
    case arrangement::kTwoBesideZoomed: {
      const int half = w / 2;
      const int top = kPlotTop + a / 2;
      Place(layout, 1, 0, kPlotTop, half - kGap, a / 2 - kGap);
      Place(layout, 5, half, kPlotTop, w - half, a / 2 - kGap);
      Place(layout, 2, 0, top, half - kGap, to_bottom(top));
      Place(layout, 6, half, top, w - half, to_bottom(top));
      break;
    }
    default: {  // arrangement::kFourOverZoomed
      const int pitch = a / 6;
      for (int i = 0; i < 4; ++i) Place(layout, 1 + i, 0, kPlotTop + i * pitch, w, pitch - kGap);
      const int top = kPlotTop + 4 * pitch;
      const int quarter = w / 4;
      for (int i = 0; i < 4; ++i) {
        // With w = 698 a quarter is 174: three frames of 172 and a last one of 176, ending exactly
        // at w.
        const int width = i < 3 ? quarter - kGap : w - 3 * quarter;
        Place(layout, 5 + i, i * quarter, top, width, to_bottom(top));
      }
      break;
    }
  }
  // Hidden panels are skipped, as their zero frames would yield widths of -2.
  for (PanelPlacement& pl : layout.panels)
    if (pl.visible) FinishPlacement(pl, caption_height);
  return layout;
}

}  // namespace qv
