// picture/painter_canvas.cpp - the canvas over a QPainter: panels as vector pictures and smooth
// bitmaps.
#include "picture/painter_canvas.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <algorithm>
#include <map>

namespace qv {
namespace {

// The top byte marks a waiting pixel, so that black, whose colour value is 0, differs from an
// empty cell: a black pixel is stored as 0xFF000000.
constexpr std::uint32_t kWaiting = 0xFF000000u;

// Red sits in the low byte of a Colour and blue in the third, so 0x0000FF is pure red; a QRgb has
// them the other way round.
QColor ToColour(Colour c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

QString Text(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A one-colour rectangle of the pixel layer, `bottom` and `right` exclusive.
struct Block {
  int left, right, top, bottom;
  Colour colour;
};

}  // namespace

// Sizes are raised to at least 1, so the pixel layer always has a cell. The layer and the dirty
// box are computed from width_ and height_, which must therefore stay declared before them. The
// dirty box starts inverted, left beyond right, which means that nothing waits.
PainterCanvas::PainterCanvas(QPainter& painter, int width, int height, const QFont& font,
                             Colour background)
    : painter_(painter),
      width_(std::max(1, width)),
      height_(std::max(1, height)),
      font_(font),
      metrics_(font),
      background_(background & 0xFFFFFF),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0),
      dirty_left_(width_),
      dirty_top_(height_) {
  // Clip and font stay set on the painter after the canvas is gone; a caller that goes on painting
  // has to save and restore around it.
  painter_.setClipRect(0, 0, width_, height_);
  painter_.setFont(font_);
}

// The last line or pixels may still be waiting here, so the painter must outlive the canvas and
// still be active.
PainterCanvas::~PainterCanvas() { Flush(); }

// LineTo sends the pixels before it adds a point, and SetPixel and Rectangle send the line before
// they fill pixels, so the two stores are never both filled and their order here does not matter.
void PainterCanvas::Flush() {
  FlushLine();
  FlushPixels();
}

// Not-xor is worked out against the plain background, not against what is already drawn there.
// Over white, a black pen gives ~(0 ^ 0xFFFFFF) & 0xFFFFFF = 0, black, and a white pen gives
// white.
Colour PainterCanvas::Drawn(Colour c) const {
  if (pen_mode_ == PenMode::kCopy) return c;
  return ~(c ^ background_) & 0xFFFFFF;
}

void PainterCanvas::SetPenColour(Colour c) {
  if ((c & 0xFFFFFF) == pen_) return;
  // UsePen reads the pen when the line is sent, not when it is gathered, so a waiting line has to
  // leave before the pen changes. Setting the same colour again returns earlier and keeps the
  // polyline whole. Waiting pixels hold their final colour and can stay.
  FlushLine();
  pen_ = c & 0xFFFFFF;
}

void PainterCanvas::SetPenStyle(PenStyle s) {
  if (s == pen_style_) return;
  FlushLine();
  pen_style_ = s;
}

void PainterCanvas::SetPenMode(PenMode m) {
  if (m == pen_mode_) return;
  FlushLine();
  pen_mode_ = m;
}

void PainterCanvas::MoveTo(int x, int y) {
  // A move to the point where the line already ends does not break it: (0,0) to (5,5), a move to
  // (5,5) and a line to (9,0) leave as one polyline of three points.
  if (!line_.isEmpty() && (x != pen_x_ || y != pen_y_)) FlushLine();
  pen_x_ = x;
  pen_y_ = y;
}

void PainterCanvas::LineTo(int x, int y) {
  // Pixels set before a line stay under it, as they do on the raster.
  FlushPixels();
  // The start point is added with the first segment, so moves alone gather nothing. The half unit
  // leads to the pixel's centre: pixel 3 covers 3 to 4, its centre is 3.5.
  if (line_.isEmpty()) line_.append(QPointF(pen_x_ + 0.5, pen_y_ + 0.5));
  line_.append(QPointF(x + 0.5, y + 0.5));
  pen_x_ = x;
  pen_y_ = y;
}

void PainterCanvas::UsePen() {
  QPen pen(ToColour(Drawn(pen_)));
  pen.setWidthF(1.0);
  pen.setCapStyle(Qt::FlatCap);
  pen.setJoinStyle(Qt::MiterJoin);
  // Qt counts dashes in pen widths; at width 1 this is three units drawn and three left out.
  if (pen_style_ == PenStyle::kDotted) pen.setDashPattern({3.0, 3.0});
  painter_.setPen(pen);
}

void PainterCanvas::FlushLine() {
  if (line_.size() < 2) {
    line_.clear();
    return;
  }
  UsePen();
  painter_.setBrush(Qt::NoBrush);
  painter_.drawPolyline(line_);
  line_.clear();
}

// Right and bottom are exclusive here but inclusive in the dirty box, hence the - 1 below. What
// lies outside the layer is cut off, and a later fill replaces the colour of an earlier one.
void PainterCanvas::FillPixels(int left, int top, int right, int bottom, Colour c) {
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, width_);
  bottom = std::min(bottom, height_);
  if (left >= right || top >= bottom) return;
  const std::uint32_t v = kWaiting | (c & 0xFFFFFF);
  for (int y = top; y < bottom; ++y)
    std::fill_n(pixels_.begin() + static_cast<std::ptrdiff_t>(y) * width_ + left, right - left, v);
  dirty_left_ = std::min(dirty_left_, left);
  dirty_top_ = std::min(dirty_top_, top);
  dirty_right_ = std::max(dirty_right_, right - 1);
  dirty_bottom_ = std::max(dirty_bottom_, bottom - 1);
}

void PainterCanvas::FlushPixels() {
  if (dirty_right_ < dirty_left_) return;
  // Runs of one colour along each row; a run repeated exactly in the next
  // row grows the block above it instead of starting one.
  std::vector<Block> open, next, done;
  // The loop runs one row past the dirty box; that row has no runs, so every block still open
  // moves to done.
  for (int y = dirty_top_; y <= dirty_bottom_ + 1; ++y) {
    next.clear();
    if (y <= dirty_bottom_) {
      const std::uint32_t* row = pixels_.data() + static_cast<std::ptrdiff_t>(y) * width_;
      for (int x = dirty_left_; x <= dirty_right_;) {
        if (row[x] == 0) {
          ++x;
          continue;
        }
        int end = x + 1;
        while (end <= dirty_right_ && row[end] == row[x]) ++end;
        next.push_back({x, end, y, y + 1, row[x] & 0xFFFFFF});
        x = end;
      }
    }
    // Both lists are ordered by left edge, so one pass pairs them. Columns 2 to 4 in one colour on
    // rows 4 and 5 become one block with top 4 and bottom 6. A run that differs in width or colour
    // starts its own block, and the old one is closed.
    std::size_t i = 0;
    for (Block& b : next) {
      while (i < open.size() && open[i].left < b.left) done.push_back(open[i++]);
      if (i < open.size() && open[i].left == b.left && open[i].right == b.right &&
          open[i].colour == b.colour) {
        b.top = open[i++].top;
      }
    }
    while (i < open.size()) done.push_back(open[i++]);
    open.swap(next);
  }
  // Each pixel has one colour, so the blocks do not overlap and the order of the colours cannot
  // change the picture; the map keeps that order the same from run to run.
  std::map<Colour, QPainterPath> paths;
  for (const Block& b : done)
    paths[b.colour].addRect(b.left, b.top, b.right - b.left, b.bottom - b.top);
  painter_.setPen(Qt::NoPen);
  for (auto& [colour, path] : paths) painter_.fillPath(path, ToColour(colour));
  // Clearing just the dirty box keeps a flush of a few points cheap on a large panel.
  for (int y = dirty_top_; y <= dirty_bottom_; ++y)
    std::fill_n(pixels_.begin() + static_cast<std::ptrdiff_t>(y) * width_ + dirty_left_,
                dirty_right_ - dirty_left_ + 1, 0u);
  dirty_left_ = width_;
  dirty_top_ = height_;
  dirty_right_ = dirty_bottom_ = -1;
}

// The colour is taken as given, without the pen's mix mode.
void PainterCanvas::SetPixel(int x, int y, Colour c) {
  FlushLine();
  FillPixels(x, y, x + 1, y + 1, c);
}

void PainterCanvas::Rectangle(int left, int top, int right, int bottom) {
  if (right <= left || bottom <= top) return;
  FlushLine();
  const Colour pen = Drawn(pen_);
  const bool solid = brush_style_ == BrushStyle::kSolid;
  if (solid && pen_style_ == PenStyle::kSolid && Drawn(brush_) == pen) {
    // Cells of maps and double-size points: pixels, merged with their neighbours.
    FillPixels(left, top, right, bottom, pen);
    return;
  }
  FlushPixels();
  if (solid)
    painter_.fillRect(QRectF(left, top, right - left, bottom - top), ToColour(Drawn(brush_)));
  if (brush_style_ == BrushStyle::kDiagonal || brush_style_ == BrushStyle::kCrossDiagonal) {
    painter_.setPen(Qt::NoPen);
    painter_.setBrush(QBrush(ToColour(Drawn(brush_)), brush_style_ == BrushStyle::kDiagonal
                                                          ? Qt::BDiagPattern
                                                          : Qt::DiagCrossPattern));
    painter_.drawRect(QRectF(left, top, right - left, bottom - top));
  }
  UsePen();
  painter_.setBrush(Qt::NoBrush);
  // The outline runs through the centres of the border pixels: left 2 and right 6 give a line from
  // 2.5 to 5.5, which covers columns 2 to 5.
  painter_.drawRect(QRectF(left + 0.5, top + 0.5, right - left - 1, bottom - top - 1));
}

void PainterCanvas::Ellipse(int left, int top, int right, int bottom) {
  if (right <= left || bottom <= top) return;
  Flush();
  UsePen();
  if (brush_style_ == BrushStyle::kClear)
    painter_.setBrush(Qt::NoBrush);
  else
    painter_.setBrush(ToColour(Drawn(brush_)));
  painter_.drawEllipse(QRectF(left + 0.5, top + 0.5, right - left - 1, bottom - top - 1));
}

void PainterCanvas::FillTextBox(int x, int y, int w, int h) {
  if (brush_style_ == BrushStyle::kClear) return;
  // The brush colour is used unmixed: the pen's mode does not reach texts or their boxes.
  painter_.fillRect(QRect(x, y, w, h), ToColour(brush_));
}

void PainterCanvas::TextOut(int x, int y, std::string_view text) {
  if (text.empty()) return;
  Flush();
  FillTextBox(x, y, TextWidth(text), TextHeight());
  painter_.setPen(ToColour(font_colour_));
  // The caller gives the top of the text while drawText wants the baseline, which lies one ascent
  // lower.
  painter_.drawText(QPointF(x, y + metrics_.ascent()), Text(text));
}

void PainterCanvas::TextOutUpward(int x, int y, std::string_view text) {
  if (text.empty()) return;
  Flush();
  const int length = TextWidth(text);
  FillTextBox(x, y, TextHeight(), length);
  painter_.save();
  painter_.setPen(ToColour(font_colour_));
  // After the turn the letters' tops point left, so the baseline stands one ascent right of x and
  // the text starts at the bottom of its box. With x 10, y 5, ascent 8 and length 30 it starts at
  // (18, 35) and runs up to y 5.
  painter_.translate(x + metrics_.ascent(), y + length);
  painter_.rotate(-90.0);
  painter_.drawText(QPointF(0, 0), Text(text));
  painter_.restore();
}

int PainterCanvas::TextWidth(std::string_view text) const {
  return metrics_.horizontalAdvance(Text(text));
}

int PainterCanvas::TextHeight() const { return metrics_.height(); }

}  // namespace qv
