// render/scaled_canvas.cpp - a layout in screen pixels drawn on the finer pixels of a high-DPI screen.
#include "render/scaled_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace qv {
namespace {

// Layout coordinates beyond this lie hundreds of millions of pixels off the
// panel; they are brought back to it so that device coordinates stay far
// inside 64 bits and doubles stay exact.
constexpr std::int64_t kCoordinateLimit = std::int64_t{1} << 29;
// No screen is denser than this; the limit keeps device sizes finite.
constexpr double kMaxRatio = 16.0;

std::int64_t Limit(std::int64_t v) { return std::clamp(v, -kCoordinateLimit, kCoordinateLimit); }

// A device coordinate handed to the raster canvas, which clips: anything
// beyond the picture by more than a pixel is the same to it.
int Device(std::int64_t v, int size) {
  return static_cast<int>(std::clamp<std::int64_t>(v, -2, std::int64_t{size} + 1));
}

// floor(v) for |v| far below 2^63, without a call into the maths library:
// lines ask for it at every device pixel.
inline std::int64_t Floor(double v) {
  const auto i = static_cast<std::int64_t>(v);
  return i - (v < static_cast<double>(i) ? 1 : 0);
}

double Ratio(double ratio) {
  if (!(ratio >= 1.0)) return 1.0;  // NaN as well
  return std::min(ratio, kMaxRatio);
}

int Scaled(int side, double ratio) {
  return static_cast<int>(std::floor(static_cast<double>(std::max(side, 0)) * ratio + 0.5));
}

// Rows of the ellipse inscribed in the device box [left, right) x [top,
// bottom), as in the raster canvas: the pixels whose centres lie inside,
// [first, last] per row, first > last for an empty row.
struct EllipseRows {
  double cx, cy, rx, ry;
  std::int64_t top, bottom;
  EllipseRows(std::int64_t left, std::int64_t top_row, std::int64_t right, std::int64_t bottom_row)
      : cx((static_cast<double>(left) + static_cast<double>(right)) / 2.0),
        cy((static_cast<double>(top_row) + static_cast<double>(bottom_row)) / 2.0),
        rx((static_cast<double>(right) - static_cast<double>(left)) / 2.0),
        ry((static_cast<double>(bottom_row) - static_cast<double>(top_row)) / 2.0),
        top(top_row),
        bottom(bottom_row) {}
  bool empty() const { return rx <= 0.0 || ry <= 0.0; }
  std::pair<std::int64_t, std::int64_t> Row(std::int64_t y) const {
    if (empty() || y < top || y >= bottom) return {1, 0};
    const double v = (static_cast<double>(y) + 0.5 - cy) / ry;
    const double u = 1.0 - v * v;
    if (u < 0.0) return {1, 0};
    const double half = rx * std::sqrt(u);
    return {static_cast<std::int64_t>(std::ceil(cx - half - 0.5)),
            static_cast<std::int64_t>(std::floor(cx + half - 0.5))};
  }
};

}  // namespace

ScaledCanvas::ScaledCanvas(int width, int height, double ratio, Colour background)
    : ratio_(Ratio(ratio)),
      identity_(ratio_ == 1.0),
      width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      thickness_(std::max(1, static_cast<int>(std::floor(ratio_)))),
      point_size_(static_cast<int>(std::ceil(ratio_))),
      device_(Scaled(width, ratio_), Scaled(height, ratio_), background) {
  device_.hatch_scale_ = ratio_;
}

std::int64_t ScaledCanvas::Edge(std::int64_t v) const {
  return Floor(static_cast<double>(Limit(v)) * ratio_ + 0.5);
}

void ScaledCanvas::Block(std::int64_t left, std::int64_t top, std::int64_t right,
                         std::int64_t bottom, Colour c, bool brush) {
  const std::int64_t from = std::max<std::int64_t>(top, 0);
  const std::int64_t to = std::min<std::int64_t>(bottom, device_.height());
  if (right <= left) return;
  const int x0 = Device(left, device_.width()), x1 = Device(right - 1, device_.width());
  for (std::int64_t y = from; y < to; ++y) device_.Span(static_cast<int>(y), x0, x1, c, brush);
}

void ScaledCanvas::MoveTo(int x, int y) {
  if (identity_) {
    device_.MoveTo(x, y);
    return;
  }
  pen_x_ = x;
  pen_y_ = y;
}

void ScaledCanvas::LineTo(int x, int y) {
  if (identity_) {
    device_.LineTo(x, y);
    return;
  }
  Line(pen_x_, pen_y_, x, y);
  pen_x_ = x;
  pen_y_ = y;
}

// The layout line sets pixels a0, a0 + s, ... along its major axis (the end
// pixel left out); their blocks give the device columns (rows for a steep
// line) it covers. In each the line is `thickness_` pixels across, centred
// on the straight line through the centres of its first and last layout
// pixels. A dotted pen keeps the layout's three on, three off.
void ScaledCanvas::Line(int xa, int ya, int xb, int yb) {
  const std::int64_t x0 = Limit(xa), y0 = Limit(ya), x1 = Limit(xb), y1 = Limit(yb);
  const std::int64_t dx = x1 - x0, dy = y1 - y0;
  const std::int64_t n = std::max(std::abs(dx), std::abs(dy));
  if (n == 0) return;
  const bool x_major = std::abs(dx) >= std::abs(dy);
  const std::int64_t a0 = x_major ? x0 : y0, b0 = x_major ? y0 : x0;
  const std::int64_t da = x_major ? dx : dy, db = x_major ? dy : dx;
  const std::int64_t sa = da > 0 ? 1 : -1;
  const std::int64_t a_lo = sa > 0 ? a0 : a0 - n + 1, a_hi = sa > 0 ? a0 + n - 1 : a0;
  const int size_a = x_major ? device_.width() : device_.height();
  const int size_b = x_major ? device_.height() : device_.width();
  const std::int64_t u_from = std::max<std::int64_t>(Edge(a_lo), 0);
  const std::int64_t u_to = std::min<std::int64_t>(Edge(a_hi + 1), size_a);
  if (u_from >= u_to) return;

  const double slope = static_cast<double>(db) / static_cast<double>(da);
  const bool dotted = device_.pen_style_ == PenStyle::kDotted;
  const Colour pen = device_.pen_;
  const int t = thickness_;
  // The layout pixel whose block holds device pixel u_from.
  std::int64_t a = Floor((static_cast<double>(u_from) + 0.5) / ratio_);
  while (a > a_lo && Edge(a) > u_from) --a;
  while (Edge(a + 1) <= u_from) ++a;
  std::int64_t next_edge = Edge(a + 1);
  // At device pixel u (its centre at layout coordinate (u + 1/2) / r) the
  // line's centre c lies on the line through the layout pixels' centres;
  // its first pixel across is Floor((c + 1/2) r - t/2 + 1/2), which is
  // Floor(start + u slope).
  const double start = (static_cast<double>(b0) + 0.5) * ratio_ +
                       (0.5 - (static_cast<double>(a0) + 0.5) * ratio_) * slope -
                       thickness_ / 2.0 + 0.5;

  // A flat line sets runs of columns at one height: each run goes as rows.
  std::int64_t run_from = 0, run_to = 0, run_at = 0;
  auto flush = [&] {
    if (run_to <= run_from) return;
    for (int k = 0; k < t; ++k) {
      const std::int64_t row = run_at + k;
      if (row < 0 || row >= size_b) continue;
      device_.Span(static_cast<int>(row), Device(run_from, size_a), Device(run_to - 1, size_a), pen,
                   false);
    }
    run_from = run_to = 0;
  };
  if (!x_major && !dotted && device_.pen_mode_ == PenMode::kCopy) {
    // Steep solid lines, the most common in rasters and bars: each device
    // row gets its few pixels directly.
    const std::uint32_t value = 0xFF000000u | pen;
    std::uint32_t* row = device_.pixels_.data() + u_from * size_b;
    for (std::int64_t u = u_from; u < u_to; ++u, row += size_b) {
      const std::int64_t v = Floor(start + static_cast<double>(u) * slope);
      const std::int64_t from = std::max<std::int64_t>(v, 0);
      const std::int64_t to = std::min<std::int64_t>(v + t, size_b);
      for (std::int64_t c = from; c < to; ++c) row[c] = value;
    }
    return;
  }
  for (std::int64_t u = u_from; u < u_to; ++u) {
    while (u >= next_edge) {
      ++a;
      next_edge = Edge(a + 1);
    }
    if (dotted && (sa > 0 ? a - a0 : a0 - a) % 6 >= 3) continue;
    const std::int64_t v = Floor(start + static_cast<double>(u) * slope);
    if (x_major) {
      if (run_to == u && v == run_at) {
        run_to = u + 1;
      } else {
        flush();
        run_from = u;
        run_to = u + 1;
        run_at = v;
      }
    } else {
      device_.Span(static_cast<int>(u), Device(v, size_b), Device(v + t - 1, size_b), pen, false);
    }
  }
  flush();
}

// A rectangle of the layout at least three pixels each way has an outline
// and an interior; its outline here runs along the inside of the device box,
// `thickness_` pixels wide. A narrower one is all outline, as in the layout.
void ScaledCanvas::Rectangle(int left, int top, int right, int bottom) {
  if (identity_) {
    device_.Rectangle(left, top, right, bottom);
    return;
  }
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  if (right == left || bottom == top) return;
  const std::int64_t x0 = Edge(left), x1 = Edge(right), y0 = Edge(top), y1 = Edge(bottom);
  const Colour pen = device_.pen_, brush = device_.brush_;
  const bool narrow = std::int64_t{right} - left <= 2 || std::int64_t{bottom} - top <= 2;
  if (narrow || (device_.brush_style_ == BrushStyle::kSolid && brush == pen)) {
    Block(x0, y0, x1, y1, pen, false);
    return;
  }
  const int t = thickness_;
  const std::int64_t from = std::max<std::int64_t>(y0, 0);
  const std::int64_t to = std::min<std::int64_t>(y1, device_.height());
  const int w = device_.width();
  for (std::int64_t y = from; y < to; ++y) {
    const int row = static_cast<int>(y);
    if (y < y0 + t || y >= y1 - t) {
      device_.Span(row, Device(x0, w), Device(x1 - 1, w), pen, false);
      continue;
    }
    device_.Span(row, Device(x0, w), Device(x0 + t - 1, w), pen, false);
    device_.Span(row, Device(x0 + t, w), Device(x1 - t - 1, w), brush, true);
    device_.Span(row, Device(x1 - t, w), Device(x1 - 1, w), pen, false);
  }
}

// The ellipse inscribed in the device box, its outline the part outside the
// ellipse inscribed in the box less `thickness_` on every side.
void ScaledCanvas::Ellipse(int left, int top, int right, int bottom) {
  if (identity_) {
    device_.Ellipse(left, top, right, bottom);
    return;
  }
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  if (right == left || bottom == top) return;
  const std::int64_t x0 = Edge(left), x1 = Edge(right), y0 = Edge(top), y1 = Edge(bottom);
  const int t = thickness_;
  const EllipseRows outer(x0, y0, x1, y1);
  const EllipseRows inner(x0 + t, y0 + t, x1 - t, y1 - t);
  const Colour pen = device_.pen_, brush = device_.brush_;
  const int w = device_.width();
  const std::int64_t from = std::max<std::int64_t>(y0, 0);
  const std::int64_t to = std::min<std::int64_t>(y1, device_.height());
  for (std::int64_t y = from; y < to; ++y) {
    const auto [first, last] = outer.Row(y);
    if (first > last) continue;
    const int row = static_cast<int>(y);
    auto [in_first, in_last] = inner.Row(y);
    in_first = std::max(in_first, first + 1);
    in_last = std::min(in_last, last - 1);
    if (in_first > in_last) {
      device_.Span(row, Device(first, w), Device(last, w), pen, false);
      continue;
    }
    device_.Span(row, Device(first, w), Device(in_first - 1, w), pen, false);
    device_.Span(row, Device(in_first, w), Device(in_last, w), brush, true);
    device_.Span(row, Device(in_last + 1, w), Device(last, w), pen, false);
  }
}

// A point is ceil(r) pixels square from the start of its block, which it
// covers: at a ratio like 1.5, where blocks are one or two pixels wide, the
// points of a cloud are all of one size; a point drawn beside it afterwards
// takes back what it overlaps.
void ScaledCanvas::SetPixel(int x, int y, Colour c) {
  if (identity_) {
    device_.SetPixel(x, y, c);
    return;
  }
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  const std::int64_t x0 = Edge(x), y0 = Edge(y);
  const std::int64_t x1 = x0 + point_size_, y1 = y0 + point_size_;
  const int w = device_.width();
  const std::int64_t u_to = std::min<std::int64_t>(x1, w);
  const std::int64_t v_to = std::min<std::int64_t>(y1, device_.height());
  const std::uint32_t value = 0xFF000000u | (c & 0xFFFFFF);
  for (std::int64_t v = y0; v < v_to; ++v) {
    std::uint32_t* row = device_.pixels_.data() + v * w;
    for (std::int64_t u = x0; u < u_to; ++u) row[u] = value;
  }
}

void ScaledCanvas::TextOut(int x, int y, std::string_view text) {
  if (identity_) {
    device_.TextOut(x, y, text);
    return;
  }
  Text(x, y, text, false);
}

void ScaledCanvas::TextOutUpward(int x, int y, std::string_view text) {
  if (identity_) {
    device_.TextOutUpward(x, y, text);
    return;
  }
  Text(x, y, text, true);
}

void ScaledCanvas::Text(int x, int y, std::string_view text, bool upward) {
  TextPainter* painter = device_.text_;
  if (painter == nullptr || text.empty()) return;
  int w = painter->TextWidth(text), h = painter->TextHeight(text);
  if (upward) std::swap(w, h);
  const std::int64_t left = Edge(x), top = Edge(y);
  const int dw = device_.width(), dh = device_.height();
  const int box_left = Device(left, dw), box_top = Device(top, dh);
  device_.FillTextBox(box_left, box_top, Device(Edge(std::int64_t{x} + w), dw) - box_left,
                      Device(Edge(std::int64_t{y} + h), dh) - box_top);
  // Text wholly off the picture is not drawn: the painter takes ints.
  if (left < -(std::int64_t{1} << 24) || top < -(std::int64_t{1} << 24) || left > dw || top > dh)
    return;
  PixelBuffer buffer = device_.buffer();
  buffer.scale = ratio_;
  if (upward)
    painter->DrawTextUpward(buffer, static_cast<int>(left), static_cast<int>(top), text,
                            device_.font_);
  else
    painter->DrawText(buffer, static_cast<int>(left), static_cast<int>(top), text, device_.font_);
}

}  // namespace qv
