// app/window_layout.h - where the panels and the right-hand column go for a window size.
#ifndef QUORVEX_APP_WINDOW_LAYOUT_H
#define QUORVEX_APP_WINDOW_LAYOUT_H

#include <array>

#include "model/limits.h"

namespace qv {

inline constexpr int kMinimumWindowWidth = 800;
inline constexpr int kMinimumWindowHeight = 692;

struct PixelRect {
  int left = 0, top = 0, width = 0, height = 0;
  int right() const { return left + width; }   // exclusive
  int bottom() const { return top + height; }  // exclusive
  bool operator==(const PixelRect&) const = default;
};

struct PanelPlacement {
  bool visible = false;
  PixelRect frame;
  PixelRect caption_bar;  // one pixel inside the frame
  PixelRect paint_box;    // below the caption bar; its size is the panel's drawing size
};

struct WindowLayout {
  int toolbar_width = 0;
  int right_column_left = 0;
  std::array<PanelPlacement, kPanelCount> panels{};  // panel p at index p - 1
  const PanelPlacement& panel(int p) const;
};

// The panel area for a window of width `form_width` whose client area is
// `client_height` high, in panel arrangement 1..4 (other values are taken
// as 1). Arrangements 3 and 4 hide panels 3, 4, 7 and 8.
WindowLayout LayOutWindow(int form_width, int client_height, int arrangement, int caption_height);

}  // namespace qv

#endif  // QUORVEX_APP_WINDOW_LAYOUT_H
