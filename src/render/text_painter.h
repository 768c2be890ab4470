// render/text_painter.h - the font engine a raster canvas hands its text to.
#ifndef QUORVEX_RENDER_TEXT_PAINTER_H
#define QUORVEX_RENDER_TEXT_PAINTER_H

#include <cstdint>
#include <string_view>

#include "model/colours.h"

namespace qv {

// A 32-bit pixel buffer as the raster canvas keeps it: each pixel holds the
// bytes R, G, B, 0xFF in memory order (0xFFBBGGRR read as a little-endian
// word), rows `stride` pixels apart. Toolkits can wrap it as an RGBX image.
// A buffer for a high-density screen holds `scale` of its pixels for each
// pixel of the layout drawn on it: text is written that much larger.
struct PixelBuffer {
  std::uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;
  double scale = 1.0;
};

// Measures and draws text, so that the raster code needs no font engine. The
// desktop supplies one that paints with the panel's font; tests use simple
// block glyphs.
class TextPainter {
 public:
  virtual ~TextPainter() = default;
  virtual int TextWidth(std::string_view text) const = 0;
  virtual int TextHeight(std::string_view text) const = 0;
  // Measures are in layout pixels. Draws the glyphs of `text` in `colour`,
  // `buffer.scale` times as large as measured, with the top-left corner of
  // the text box at the buffer's pixel (x, y), clipped to the buffer. The canvas has already filled
  // the text box with the background when the text is opaque.
  virtual void DrawText(const PixelBuffer& buffer, int x, int y, std::string_view text,
                        Colour colour) = 0;
  // The same text turned a quarter to the left, (x, y) the top-left corner
  // of its turned box. A painter that cannot turn text leaves it out.
  virtual void DrawTextUpward(const PixelBuffer& buffer, int x, int y, std::string_view text,
                              Colour colour) {
    (void)buffer;
    (void)x;
    (void)y;
    (void)text;
    (void)colour;
  }
};

}  // namespace qv

#endif  // QUORVEX_RENDER_TEXT_PAINTER_H
