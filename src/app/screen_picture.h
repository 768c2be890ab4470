// app/screen_picture.h - a picture of what the window shows, for GIF files and the clipboard.
#ifndef QUORVEX_APP_SCREEN_PICTURE_H
#define QUORVEX_APP_SCREEN_PICTURE_H

#include <cstdint>
#include <vector>

namespace qv {

// Pixels row by row, each holding the bytes R, G, B and one unused byte in
// memory order: the layout of the raster canvases and of an RGBX image.
struct ScreenPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
};

}  // namespace qv

#endif  // QUORVEX_APP_SCREEN_PICTURE_H
