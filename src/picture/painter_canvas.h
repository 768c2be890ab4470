// picture/painter_canvas.h - the canvas over a QPainter: panels as vector pictures and smooth
// bitmaps.
#ifndef QUORVEX_PICTURE_PAINTER_CANVAS_H
#define QUORVEX_PICTURE_PAINTER_CANVAS_H

#include <QFont>
#include <QFontMetrics>
#include <QPolygonF>
#include <cstdint>
#include <string_view>
#include <vector>

#include "render/canvas.h"

class QPainter;

namespace qv {

// Draws the canvas operations with a QPainter in the painter's coordinates
// (one unit a panel pixel), so that an SVG or PDF file or an enlarged bitmap
// shows what the raster canvas shows. Lines run through pixel centres;
// connected line segments are sent as one polyline, and set pixels and
// filled one-colour rectangles are gathered on a pixel layer that leaves as
// rectangles merged along rows and columns, one path per colour: a panel of
// hundreds of thousands of points stays a small file. Not-xor figures are
// drawn in the colour they give over the background. Texts stay text.
class PainterCanvas final : public Canvas {
 public:
  PainterCanvas(QPainter& painter, int width, int height, const QFont& font, Colour background);
  ~PainterCanvas() override;
  PainterCanvas(const PainterCanvas&) = delete;
  PainterCanvas& operator=(const PainterCanvas&) = delete;

  // Sends what is gathered; the destructor does it too.
  void Flush();

  void SetPenColour(Colour c) override;
  void SetPenStyle(PenStyle s) override;
  void SetPenMode(PenMode m) override;
  void SetBrushColour(Colour c) override { brush_ = c & 0xFFFFFF; }
  void SetBrushStyle(BrushStyle s) override { brush_style_ = s; }
  void SetFontColour(Colour c) override { font_colour_ = c & 0xFFFFFF; }
  void MoveTo(int x, int y) override;
  void LineTo(int x, int y) override;
  void Rectangle(int left, int top, int right, int bottom) override;
  void Ellipse(int left, int top, int right, int bottom) override;
  void SetPixel(int x, int y, Colour c) override;
  void TextOut(int x, int y, std::string_view text) override;
  void TextOutUpward(int x, int y, std::string_view text) override;
  int TextWidth(std::string_view text) const override;
  int TextHeight() const override;

 private:
  Colour Drawn(Colour c) const;  // the colour the pen's mix mode leaves
  void FlushLine();
  void FlushPixels();
  void FillPixels(int left, int top, int right, int bottom, Colour c);
  void UsePen();
  void FillTextBox(int x, int y, int w, int h);

  QPainter& painter_;
  int width_, height_;
  QFont font_;
  QFontMetrics metrics_;
  Colour background_;
  Colour pen_ = kBlack;
  PenStyle pen_style_ = PenStyle::kSolid;
  PenMode pen_mode_ = PenMode::kCopy;
  Colour brush_ = kWhite;
  BrushStyle brush_style_ = BrushStyle::kSolid;
  Colour font_colour_ = kBlack;
  int pen_x_ = 0, pen_y_ = 0;
  QPolygonF line_;
  // 0 where nothing waits, else 0xFF000000 | colour; `dirty_` bounds the rest.
  std::vector<std::uint32_t> pixels_;
  int dirty_left_, dirty_top_, dirty_right_ = -1, dirty_bottom_ = -1;
};

}  // namespace qv

#endif  // QUORVEX_PICTURE_PAINTER_CANVAS_H
