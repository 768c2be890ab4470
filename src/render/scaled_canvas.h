// render/scaled_canvas.h - a layout in screen pixels drawn on the finer pixels of a high-DPI screen.
#ifndef QUORVEX_RENDER_SCALED_CANVAS_H
#define QUORVEX_RENDER_SCALED_CANVAS_H

#include <cstdint>
#include <string_view>

#include "render/canvas.h"
#include "render/raster_canvas.h"
#include "render/text_painter.h"

namespace qv {

// The renderers lay a panel out in layout pixels; a screen with a device
// pixel ratio r shows r device pixels for each of them. This canvas takes
// the layout's coordinates and draws on a raster canvas r times as large, so
// that lines, points and texts are as sharp as the screen allows.
//
// Layout pixel x covers the device pixels from Edge(x) to Edge(x + 1), where
// Edge(x) = floor(x r + 1/2): these blocks tile the device pixels, so filled
// rectangles and text boxes leave neither gaps nor overlaps; a set pixel is
// ceil(r) pixels square, covering its block, so points are all one size. A
// line is floor(r) device pixels thick at every ratio (a non-integer ratio
// would otherwise give blocks of two widths, and lines of two thicknesses),
// centred in the blocks of its layout pixels and running through their
// centres, so a slanted line is smooth; rectangles and ellipses draw their
// outlines that thick. Every figure sets each device pixel at most once, so
// a figure drawn twice in not-xor mode restores the picture exactly. Texts
// are measured in layout pixels and written r times as large.
//
// At ratio 1 every call goes to the raster canvas unchanged.
class ScaledCanvas final : public Canvas {
 public:
  // A ratio below 1 is taken as 1.
  ScaledCanvas(int width, int height, double ratio, Colour background = kWhite);

  // The layout's size.
  int width() const { return width_; }
  int height() const { return height_; }
  double ratio() const { return ratio_; }
  // The device pixels.
  RasterCanvas& device() { return device_; }
  const RasterCanvas& device() const { return device_; }
  void Fill(Colour c) { device_.Fill(c); }
  // Without a painter text is left out.
  void SetTextPainter(TextPainter* painter) { device_.SetTextPainter(painter); }

  // The first device pixel of layout pixel v (in rows or columns alike).
  std::int64_t Edge(std::int64_t v) const;

  void SetPenColour(Colour c) override { device_.SetPenColour(c); }
  void SetPenStyle(PenStyle s) override { device_.SetPenStyle(s); }
  void SetPenMode(PenMode m) override { device_.SetPenMode(m); }
  void SetBrushColour(Colour c) override { device_.SetBrushColour(c); }
  void SetBrushStyle(BrushStyle s) override { device_.SetBrushStyle(s); }
  void SetFontColour(Colour c) override { device_.SetFontColour(c); }
  void MoveTo(int x, int y) override;
  void LineTo(int x, int y) override;
  void Rectangle(int left, int top, int right, int bottom) override;
  void Ellipse(int left, int top, int right, int bottom) override;
  void SetPixel(int x, int y, Colour c) override;
  void TextOut(int x, int y, std::string_view text) override;
  int TextWidth(std::string_view text) const override { return device_.TextWidth(text); }
  int TextHeight() const override { return device_.TextHeight(); }
  void TextOutUpward(int x, int y, std::string_view text) override;

 private:
  void Line(int xa, int ya, int xb, int yb);
  // Device rows [top, bottom) from column left to right - 1, clipped.
  void Block(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom,
             Colour c, bool brush);
  void Text(int x, int y, std::string_view text, bool upward);

  double ratio_;
  bool identity_;
  int width_;
  int height_;
  int thickness_;
  int point_size_;
  RasterCanvas device_;
  int pen_x_ = 0, pen_y_ = 0;
};

}  // namespace qv

#endif  // QUORVEX_RENDER_SCALED_CANVAS_H
