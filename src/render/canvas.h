// render/canvas.h - the drawing operations every renderer uses.
#ifndef QUORVEX_RENDER_CANVAS_H
#define QUORVEX_RENDER_CANVAS_H

#include <string_view>

#include "model/colours.h"

namespace qv {

enum class PenStyle { kSolid, kDotted };
// Not-xor combines the pen with the picture so that drawing the same figure a
// second time restores every pixel: that is how overlays are moved.
enum class PenMode { kCopy, kNotXor };
enum class BrushStyle { kSolid, kClear, kDiagonal, kCrossDiagonal };

// A drawing surface with integer pixel coordinates, origin at the top-left
// corner, y growing downwards; whatever falls outside is clipped. Lines do not
// set their end pixel; rectangles and ellipses exclude their right and bottom
// edges (outline in the pen, interior in the brush, both in the pen's mix
// mode). Text is drawn with its top-left corner at the position, opaque on the
// brush colour. Renderers never clear a canvas: the panel's background is
// already there when they are called.
class Canvas {
 public:
  virtual ~Canvas() = default;
  virtual void SetPenColour(Colour c) = 0;
  virtual void SetPenStyle(PenStyle s) = 0;
  virtual void SetPenMode(PenMode m) = 0;
  virtual void SetBrushColour(Colour c) = 0;
  virtual void SetBrushStyle(BrushStyle s) = 0;
  virtual void SetFontColour(Colour c) = 0;
  virtual void MoveTo(int x, int y) = 0;
  virtual void LineTo(int x, int y) = 0;
  virtual void Rectangle(int left, int top, int right, int bottom) = 0;
  virtual void Ellipse(int left, int top, int right, int bottom) = 0;
  // Sets one pixel in the given colour, whatever the pen's mix mode.
  virtual void SetPixel(int x, int y, Colour c) = 0;
  virtual void TextOut(int x, int y, std::string_view text) = 0;
  // The box TextOut fills for a text. A canvas that writes no text measures
  // every text as empty, and the axes then keep their tick steps as they are.
  virtual int TextWidth(std::string_view text) const {
    (void)text;
    return 0;
  }
  virtual int TextHeight() const { return 0; }
  // Text turned a quarter to the left, read from bottom to top, as a y axis
  // title is written: its box is TextHeight() wide and TextWidth(text) high,
  // with the top-left corner at the position.
  virtual void TextOutUpward(int x, int y, std::string_view text) {
    (void)x;
    (void)y;
    (void)text;
  }
};

}  // namespace qv

#endif  // QUORVEX_RENDER_CANVAS_H
