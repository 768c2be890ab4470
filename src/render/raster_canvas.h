// render/raster_canvas.h - the canvas over a 32-bit pixel buffer, with exact integer rules.
#ifndef QUORVEX_RENDER_RASTER_CANVAS_H
#define QUORVEX_RENDER_RASTER_CANVAS_H

#include <cstdint>
#include <string_view>
#include <vector>

#include "render/canvas.h"
#include "render/text_painter.h"

namespace qv {

// Draws into a buffer it owns. Lines follow Bresenham's rule with the end
// pixel left out; a dotted pen sets three pixels and skips three, starting
// afresh with every line, and leaves the gaps untouched. Hatched brushes draw
// their lines only (8-pixel pitch, fixed to the buffer's origin). Coordinates
// far outside the buffer are fine: everything is clipped exactly.
class RasterCanvas final : public Canvas {
 public:
  RasterCanvas(int width, int height, Colour background = kWhite);

  int width() const { return width_; }
  int height() const { return height_; }
  // The colour of a pixel (0x00BBGGRR); throws CapacityError outside.
  Colour Pixel(int x, int y) const;
  void Fill(Colour c);
  PixelBuffer buffer() { return {pixels_.data(), width_, height_, width_}; }
  const std::vector<std::uint32_t>& pixels() const { return pixels_; }
  // Without a painter text is left out.
  void SetTextPainter(TextPainter* painter) { text_ = painter; }

  void SetPenColour(Colour c) override { pen_ = c & 0xFFFFFF; }
  void SetPenStyle(PenStyle s) override { pen_style_ = s; }
  void SetPenMode(PenMode m) override { pen_mode_ = m; }
  void SetBrushColour(Colour c) override { brush_ = c & 0xFFFFFF; }
  void SetBrushStyle(BrushStyle s) override { brush_style_ = s; }
  void SetFontColour(Colour c) override { font_ = c & 0xFFFFFF; }
  void MoveTo(int x, int y) override;
  void LineTo(int x, int y) override;
  void Rectangle(int left, int top, int right, int bottom) override;
  void Ellipse(int left, int top, int right, int bottom) override;
  void SetPixel(int x, int y, Colour c) override;
  void TextOut(int x, int y, std::string_view text) override;
  int TextWidth(std::string_view text) const override;
  int TextHeight() const override;
  void TextOutUpward(int x, int y, std::string_view text) override;

 private:
  // Draws layouts on this canvas's pixels at a screen's pixel density.
  friend class ScaledCanvas;

  void Plot(int x, int y, Colour c);                       // in the pen's mix mode, clipped
  void Span(int y, int x0, int x1, Colour c, bool brush);  // x0..x1 inclusive
  void Line(int x0, int y0, int x1, int y1);
  void FillTextBox(int x, int y, int w, int h);  // in the brush unless it is clear

  int width_;
  int height_;
  std::vector<std::uint32_t> pixels_;
  TextPainter* text_ = nullptr;
  int pen_x_ = 0, pen_y_ = 0;
  Colour pen_ = kBlack;
  PenStyle pen_style_ = PenStyle::kSolid;
  PenMode pen_mode_ = PenMode::kCopy;
  Colour brush_ = kWhite;
  BrushStyle brush_style_ = BrushStyle::kSolid;
  Colour font_ = kBlack;
  // Device pixels per pixel of the hatch pattern's layout.
  double hatch_scale_ = 1.0;
};

}  // namespace qv

#endif  // QUORVEX_RENDER_RASTER_CANVAS_H
