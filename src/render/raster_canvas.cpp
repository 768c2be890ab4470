// render/raster_canvas.cpp - the canvas over a 32-bit pixel buffer, with exact integer rules.
#include "render/raster_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

#include "model/errors.h"
#include "model/limits.h"

namespace qv {
namespace {

constexpr std::uint32_t kOpaque = 0xFF000000u;
// Coordinates beyond this are brought back to it before any arithmetic, so
// that the products of the line rule stay far inside 64 bits. Such a point
// lies hundreds of millions of pixels off the buffer.
constexpr std::int64_t kCoordinateLimit = std::int64_t{1} << 29;

std::int64_t Limit(int v) {
  return std::clamp<std::int64_t>(v, -kCoordinateLimit, kCoordinateLimit);
}

// Division rounding towards minus and plus infinity, for a positive divisor.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && (a < 0)) --q;
  return q;
}
std::int64_t CeilDiv(std::int64_t a, std::int64_t b) { return -FloorDiv(-a, b); }

// Map cells and markers fill runs of a few pixels, where a plain loop beats
// the set-up of a bulk fill.
inline void FillRun(std::uint32_t* from, std::uint32_t* to, std::uint32_t v) {
  if (to - from > 16) {
    std::fill(from, to, v);
    return;
  }
  for (; from < to; ++from) *from = v;
}

bool HatchPixel(BrushStyle s, int x, int y) {
  const int sum = (x + y) & 7;
  if (s == BrushStyle::kDiagonal) return sum == 0;
  const int diff = (x - y) & 7;
  return sum == 0 || diff == 0;
}

// The hatch of a layout drawn `scale` times as large: lines about `scale`
// pixels thick, 8 * `scale` apart along a row.
bool ScaledHatchPixel(BrushStyle s, int x, int y, double scale) {
  auto on = [scale](int v) {
    return static_cast<std::int64_t>(std::floor(static_cast<double>(v) / scale)) % 8 == 0;
  };
  if (s == BrushStyle::kDiagonal) return on(x + y);
  return on(x + y) || on(x - y);
}

// No screen has a side longer than kMaxPictureSide: a larger picture comes from
// a damaged setting or a wrong argument, and is refused before its memory is
// asked for.
int PictureSide(int side, const char* which) {
  if (side > kMaxPictureSide)
    throw CapacityError("a picture " + std::to_string(side) + " pixels " + which +
                        " is larger than any screen (at most " + std::to_string(kMaxPictureSide) +
                        ")");
  return std::max(side, 0);
}

}  // namespace

RasterCanvas::RasterCanvas(int width, int height, Colour background)
    : width_(PictureSide(width, "wide")),
      height_(PictureSide(height, "high")),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_),
              kOpaque | (background & 0xFFFFFF)) {}

Colour RasterCanvas::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_)
    throw CapacityError("pixel " + std::to_string(x) + ", " + std::to_string(y) +
                        " is outside the canvas");
  return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                 static_cast<std::size_t>(x)] &
         0xFFFFFF;
}

void RasterCanvas::Fill(Colour c) {
  std::fill(pixels_.begin(), pixels_.end(), kOpaque | (c & 0xFFFFFF));
}

void RasterCanvas::Plot(int x, int y, Colour c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  std::uint32_t& p = pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                             static_cast<std::size_t>(x)];
  p = pen_mode_ == PenMode::kCopy ? (kOpaque | c) : (kOpaque | (~(c ^ p) & 0xFFFFFF));
}

void RasterCanvas::Span(int y, int x0, int x1, Colour c, bool brush) {
  if (y < 0 || y >= height_) return;
  x0 = std::max(x0, 0);
  x1 = std::min(x1, width_ - 1);
  if (x0 > x1) return;
  std::uint32_t* row =
      pixels_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
  if (brush && brush_style_ != BrushStyle::kSolid) {
    if (brush_style_ == BrushStyle::kClear) return;
    if (hatch_scale_ == 1.0) {
      for (int x = x0; x <= x1; ++x)
        if (HatchPixel(brush_style_, x, y)) Plot(x, y, c);
    } else {
      for (int x = x0; x <= x1; ++x)
        if (ScaledHatchPixel(brush_style_, x, y, hatch_scale_)) Plot(x, y, c);
    }
    return;
  }
  if (pen_mode_ == PenMode::kCopy) {
    FillRun(row + x0, row + x1 + 1, kOpaque | c);
  } else {
    for (int x = x0; x <= x1; ++x) row[x] = kOpaque | (~(c ^ row[x]) & 0xFFFFFF);
  }
}

void RasterCanvas::MoveTo(int x, int y) {
  pen_x_ = x;
  pen_y_ = y;
}

void RasterCanvas::LineTo(int x, int y) {
  Line(pen_x_, pen_y_, x, y);
  pen_x_ = x;
  pen_y_ = y;
}

// Pixel i (0 <= i < n) of a line whose major axis moves by one per step lies
// at minor offset q(i) = floor((2 i dm + dM - 1) / (2 dM)): the point nearest
// to the ideal line, halves rounded towards the start. The range of i that
// falls inside the buffer is found in closed form, so a line from far outside
// costs only its visible pixels and still sets exactly the pixels it would
// set unclipped.
void RasterCanvas::Line(int xa, int ya, int xb, int yb) {
  const std::int64_t x0 = Limit(xa), y0 = Limit(ya), x1 = Limit(xb), y1 = Limit(yb);
  const std::int64_t dx = x1 > x0 ? x1 - x0 : x0 - x1;
  const std::int64_t dy = y1 > y0 ? y1 - y0 : y0 - y1;
  const std::int64_t n = std::max(dx, dy);
  if (n == 0 || width_ == 0 || height_ == 0) return;
  const bool x_major = dx >= dy;
  const std::int64_t a0 = x_major ? x0 : y0, b0 = x_major ? y0 : x0;
  const std::int64_t sa = (x_major ? x1 > x0 : y1 > y0) ? 1 : -1;
  const std::int64_t sb = (x_major ? y1 > y0 : x1 > x0) ? 1 : -1;
  const std::int64_t major = n, minor = x_major ? dy : dx;
  const std::int64_t a_size = x_major ? width_ : height_, b_size = x_major ? height_ : width_;

  std::int64_t lo = 0, hi = n - 1;
  const bool inside = x0 >= 0 && x1 >= 0 && y0 >= 0 && y1 >= 0 && x0 < width_ && x1 < width_ &&
                      y0 < height_ && y1 < height_;
  if (inside) {
    // The whole line lies in the buffer: no clipping, and solid copy lines
    // write their pixels directly.
    if (pen_style_ == PenStyle::kSolid && pen_mode_ == PenMode::kCopy) {
      const std::uint32_t v = kOpaque | pen_;
      const std::ptrdiff_t step_a = x_major ? sa : sa * width_;
      const std::ptrdiff_t step_b = x_major ? sb * width_ : sb;
      std::uint32_t* p = pixels_.data() + static_cast<std::ptrdiff_t>(y0) * width_ + x0;
      std::int64_t d = 2 * minor - major;
      for (std::int64_t i = 0; i < n; ++i) {
        *p = v;
        if (d > 0) {
          p += step_b;
          d -= 2 * major;
        }
        d += 2 * minor;
        p += step_a;
      }
      return;
    }
    hi = n - 1;
  } else if (sa > 0) {
    lo = std::max(lo, -a0);
    hi = std::min(hi, a_size - 1 - a0);
  } else {
    lo = std::max(lo, a0 - (a_size - 1));
    hi = std::min(hi, a0);
  }
  if (!inside) {
    const std::int64_t q_lo = sb > 0 ? -b0 : b0 - (b_size - 1);
    const std::int64_t q_hi = sb > 0 ? b_size - 1 - b0 : b0;
    if (minor == 0) {
      if (q_lo > 0 || q_hi < 0) return;
    } else {
      lo = std::max(lo, CeilDiv(2 * major * q_lo - major + 1, 2 * minor));
      hi = std::min(hi, FloorDiv(2 * major * (q_hi + 1) - major, 2 * minor));
    }
    if (lo > hi) return;
  }

  std::int64_t q = FloorDiv(2 * lo * minor + major - 1, 2 * major);
  std::int64_t d = 2 * minor * (lo + 1) - major - 2 * major * q;
  std::int64_t a = a0 + sa * lo, b = b0 + sb * q;
  const bool dotted = pen_style_ == PenStyle::kDotted;
  for (std::int64_t i = lo; i <= hi; ++i) {
    if (!dotted || i % 6 < 3) {
      if (x_major)
        Plot(static_cast<int>(a), static_cast<int>(b), pen_);
      else
        Plot(static_cast<int>(b), static_cast<int>(a), pen_);
    }
    if (d > 0) {
      b += sb;
      d -= 2 * major;
    }
    d += 2 * minor;
    a += sa;
  }
}

void RasterCanvas::Rectangle(int left, int top, int right, int bottom) {
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  if (right == left || bottom == top) return;
  const int last_x = right - 1, last_y = bottom - 1;
  const int y_from = std::max(top, 0), y_to = std::min(last_y, height_ - 1);
  if (brush_style_ == BrushStyle::kSolid && brush_ == pen_) {
    if (pen_mode_ == PenMode::kCopy) {
      const int x0 = std::max(left, 0), x1 = std::min(last_x, width_ - 1);
      if (x0 > x1) return;
      const std::uint32_t v = kOpaque | pen_;
      std::uint32_t* row = pixels_.data() + static_cast<std::size_t>(std::max(y_from, 0)) *
                                                static_cast<std::size_t>(width_);
      for (int y = y_from; y <= y_to; ++y, row += width_) FillRun(row + x0, row + x1 + 1, v);
      return;
    }
    for (int y = y_from; y <= y_to; ++y) Span(y, left, last_x, pen_, false);
    return;
  }
  for (int y = y_from; y <= y_to; ++y) {
    if (y == top || y == last_y) {
      Span(y, left, last_x, pen_, false);
      continue;
    }
    Plot(left, y, pen_);
    if (last_x > left) Plot(last_x, y, pen_);
    if (last_x - left >= 2) Span(y, left + 1, last_x - 1, brush_, true);
  }
}

// The ellipse covers the pixels whose centres lie inside the ellipse
// inscribed in the box; its outline is the part of that set with a neighbour
// outside it above, below, left or right.
void RasterCanvas::Ellipse(int left, int top, int right, int bottom) {
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  if (right == left || bottom == top) return;
  const double cx = (static_cast<double>(left) + right) / 2.0;
  const double cy = (static_cast<double>(top) + bottom) / 2.0;
  const double rx = (static_cast<double>(right) - left) / 2.0;
  const double ry = (static_cast<double>(bottom) - top) / 2.0;
  // Row spans as [first, last]; an empty row has first > last.
  auto span_of = [&](int y) -> std::pair<int, int> {
    if (y < top || y >= bottom) return {1, 0};
    const double v = (y + 0.5 - cy) / ry;
    const double u = 1.0 - v * v;
    if (u < 0.0) return {1, 0};
    const double half = rx * std::sqrt(u);
    return {static_cast<int>(std::ceil(cx - half - 0.5)),
            static_cast<int>(std::floor(cx + half - 0.5))};
  };
  const int y_from = std::max(top, -1), y_to = std::min(bottom - 1, height_);
  std::pair<int, int> above = span_of(y_from - 1), here = span_of(y_from);
  for (int y = y_from; y <= y_to; ++y) {
    const std::pair<int, int> below = span_of(y + 1);
    if (here.first <= here.second) {
      // Interior: inside this row's span and inside the rows above and below.
      const int in_first = std::max({here.first + 1, above.first, below.first});
      const int in_last = std::min({here.second - 1, above.second, below.second});
      if (in_first > in_last) {
        Span(y, here.first, here.second, pen_, false);
      } else {
        Span(y, here.first, in_first - 1, pen_, false);
        Span(y, in_first, in_last, brush_, true);
        Span(y, in_last + 1, here.second, pen_, false);
      }
    }
    above = here;
    here = below;
  }
}

void RasterCanvas::SetPixel(int x, int y, Colour c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
          static_cast<std::size_t>(x)] = kOpaque | (c & 0xFFFFFF);
}

void RasterCanvas::TextOut(int x, int y, std::string_view text) {
  if (text_ == nullptr || text.empty()) return;
  FillTextBox(x, y, text_->TextWidth(text), text_->TextHeight(text));
  text_->DrawText(buffer(), x, y, text, font_);
}

void RasterCanvas::TextOutUpward(int x, int y, std::string_view text) {
  if (text_ == nullptr || text.empty()) return;
  FillTextBox(x, y, text_->TextHeight(text), text_->TextWidth(text));
  text_->DrawTextUpward(buffer(), x, y, text, font_);
}

void RasterCanvas::FillTextBox(int x, int y, int w, int h) {
  if (brush_style_ == BrushStyle::kClear) return;
  // The text box is filled whatever the pen's mix mode, as the text itself is.
  const PenMode mode = pen_mode_;
  pen_mode_ = PenMode::kCopy;
  for (int row = y; row < y + h; ++row) Span(row, x, x + w - 1, brush_, false);
  pen_mode_ = mode;
}

int RasterCanvas::TextWidth(std::string_view text) const {
  return text_ == nullptr ? 0 : text_->TextWidth(text);
}

int RasterCanvas::TextHeight() const { return text_ == nullptr ? 0 : text_->TextHeight("0"); }

}  // namespace qv
