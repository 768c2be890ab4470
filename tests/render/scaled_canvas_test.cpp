// tests/render/scaled_canvas_test.cpp - layouts drawn at 1, 1.25, 1.5 and 2 device pixels a pixel.
#include "render/scaled_canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "render/raster_canvas.h"
#include "render/render_fixture.h"

namespace qv {
namespace {

constexpr int kWidth = 40, kHeight = 30;

// A little of everything the renderers draw: axes, a dotted grid line, a
// slanted series, hatched and outlined boxes, a marker, points and a label.
void DrawScene(Canvas& c) {
  c.SetPenColour(kBlack);
  c.MoveTo(3, 2);
  c.LineTo(3, 26);
  c.LineTo(38, 26);
  c.SetPenStyle(PenStyle::kDotted);
  c.MoveTo(4, 12);
  c.LineTo(38, 12);
  c.SetPenStyle(PenStyle::kSolid);
  c.SetPenColour(kBlue);
  c.MoveTo(5, 24);
  c.LineTo(17, 4);
  c.LineTo(30, 20);
  c.LineTo(36, 19);
  c.SetBrushColour(kRed);
  c.SetBrushStyle(BrushStyle::kCrossDiagonal);
  c.Rectangle(20, 14, 34, 25);
  c.SetBrushStyle(BrushStyle::kSolid);
  c.SetBrushColour(kGreen);
  c.Rectangle(6, 15, 11, 22);
  c.Ellipse(12, 5, 19, 11);
  c.SetPixel(35, 3, kRed);
  c.SetPixel(36, 3, kBlue);
  c.SetBrushColour(kWhite);
  c.TextOut(22, 1, "1.5");
}

// The overlays of the window: a zoom window as a box of lines, a rubber
// band, a dotted cursor, the ellipse and a slanted marker line, each on
// even and odd coordinates (blocks of both sizes at a non-integer ratio).
const std::vector<std::function<void(Canvas&)>>& OverlayFigures() {
  static const std::vector<std::function<void(Canvas&)>> figures = {
      [](Canvas& c) {
        c.MoveTo(7, 6);
        c.LineTo(29, 6);
        c.LineTo(29, 19);
        c.LineTo(7, 19);
        c.LineTo(7, 6);
      },
      [](Canvas& c) { c.Rectangle(3, 2, 25, 27); },
      [](Canvas& c) {
        c.SetPenStyle(PenStyle::kDotted);
        c.MoveTo(15, 0);
        c.LineTo(15, 30);
        c.SetPenStyle(PenStyle::kSolid);
      },
      [](Canvas& c) { c.Ellipse(10, 9, 33, 24); },
      [](Canvas& c) {
        c.MoveTo(1, 28);
        c.LineTo(39, 1);
      }};
  return figures;
}

void DrawOverlays(Canvas& c) {
  c.SetPenMode(PenMode::kNotXor);
  c.SetPenColour(kBlack);
  c.SetBrushStyle(BrushStyle::kClear);
  for (const auto& figure : OverlayFigures()) figure(c);
  c.SetPenMode(PenMode::kCopy);
}

std::string RatioName(const testing::TestParamInfo<double>& info) {
  std::string s = std::to_string(info.param);
  s.erase(s.find_last_not_of('0') + 1);
  if (s.back() == '.') s.pop_back();
  for (char& ch : s)
    if (ch == '.') ch = '_';
  return "Ratio" + s;
}

class ScaledCanvasTest : public testing::TestWithParam<double> {
 protected:
  double ratio() const { return GetParam(); }
  int thickness() const { return static_cast<int>(std::floor(ratio())); }
  // Device pixels of `c` in `colour`, row by row.
  static std::vector<bool> Mask(const ScaledCanvas& c, Colour colour) {
    const RasterCanvas& d = c.device();
    std::vector<bool> mask;
    for (int y = 0; y < d.height(); ++y)
      for (int x = 0; x < d.width(); ++x) mask.push_back(d.Pixel(x, y) == colour);
    return mask;
  }
  // The set pixels of column (or row) `at` of the device picture, as [first, last]; -1 if none,
  // -2 if they are not one run.
  static std::pair<int, int> Run(const ScaledCanvas& c, int at, bool column) {
    const RasterCanvas& d = c.device();
    const int n = column ? d.height() : d.width();
    int first = -1, last = -1;
    for (int i = 0; i < n; ++i) {
      const bool set = (column ? d.Pixel(at, i) : d.Pixel(i, at)) != kWhite;
      if (!set) continue;
      if (first < 0) first = i;
      if (last >= 0 && last != i - 1) return {-2, -2};
      last = i;
    }
    return {first, last};
  }
};

TEST(ScaledCanvas, AtRatioOneDrawsExactlyAsTheRasterCanvas) {
  test::BlockTextPainter text;
  RasterCanvas plain(kWidth, kHeight, kWhite);
  ScaledCanvas scaled(kWidth, kHeight, 1.0, kWhite);
  plain.SetTextPainter(&text);
  scaled.SetTextPainter(&text);
  DrawScene(plain);
  DrawScene(scaled);
  DrawOverlays(plain);
  DrawOverlays(scaled);
  EXPECT_EQ(scaled.device().width(), kWidth);
  EXPECT_EQ(scaled.device().height(), kHeight);
  EXPECT_EQ(scaled.device().pixels(), plain.pixels());
}

TEST_P(ScaledCanvasTest, DevicePictureIsTheLayoutTimesTheRatio) {
  ScaledCanvas c(kWidth, kHeight, ratio());
  EXPECT_EQ(c.width(), kWidth);
  EXPECT_EQ(c.device().width(), static_cast<int>(std::lround(kWidth * ratio())));
  EXPECT_EQ(c.device().height(), static_cast<int>(std::lround(kHeight * ratio())));
  EXPECT_EQ(c.Edge(0), 0);
  EXPECT_EQ(c.Edge(kWidth), c.device().width());
}

// Every column of a flat one-pixel line holds one run floor(r) pixels high,
// inside the rows of the layout pixel, from the first pixel's block to the
// last one's: no gap, no doubled line.
TEST_P(ScaledCanvasTest, OnePixelLineIsASolidLineOfEvenThickness) {
  for (const bool flat : {true, false}) {
    SCOPED_TRACE(flat ? "flat" : "upright");
    ScaledCanvas c(kWidth, kHeight, ratio());
    c.SetPenColour(kBlack);
    if (flat) {
      c.MoveTo(25, 7);  // drawn right to left: the end pixel 4 is left out
      c.LineTo(4, 7);
    } else {
      c.MoveTo(7, 4);
      c.LineTo(7, 25);
    }
    const int from = static_cast<int>(c.Edge(flat ? 5 : 4));
    const int to = static_cast<int>(c.Edge(flat ? 26 : 25));
    const int length = flat ? c.device().width() : c.device().height();
    for (int u = 0; u < length; ++u) {
      const auto [first, last] = Run(c, u, flat);
      if (u < from || u >= to) {
        EXPECT_EQ(first, -1) << "outside the line at " << u;
        continue;
      }
      ASSERT_GE(first, 0) << "gap at " << u;
      EXPECT_EQ(last - first + 1, thickness()) << "at " << u;
      EXPECT_GE(first, c.Edge(7));
      EXPECT_LE(last, c.Edge(8) - 1);
    }
  }
}

// A slanted line is one run per column (per row when steep), each touching
// the next: it neither breaks nor thickens.
TEST_P(ScaledCanvasTest, SlantedLineIsUnbrokenAndEvenlyThick) {
  for (const bool steep : {false, true}) {
    SCOPED_TRACE(steep ? "steep" : "flat");
    ScaledCanvas c(kWidth, kHeight, ratio());
    c.SetPenColour(kBlack);
    if (steep) {
      c.MoveTo(22, 1);
      c.LineTo(9, 28);
    } else {
      c.MoveTo(2, 25);
      c.LineTo(37, 5);
    }
    int previous = -1;
    const int from = static_cast<int>(c.Edge(2));
    const int to = static_cast<int>(c.Edge(steep ? 28 : 37));
    for (int u = from; u < to; ++u) {
      const auto [first, last] = Run(c, u, !steep);
      ASSERT_GE(first, 0) << "gap at " << u;
      EXPECT_EQ(last - first + 1, thickness()) << "at " << u;
      if (previous >= 0) {
        EXPECT_LE(std::abs(first - previous), thickness()) << "break at " << u;
      }
      previous = first;
    }
  }
}

TEST_P(ScaledCanvasTest, DottedLineKeepsThreeOnThreeOffInLayoutPixels) {
  ScaledCanvas c(kWidth, kHeight, ratio());
  c.SetPenColour(kBlack);
  c.SetPenStyle(PenStyle::kDotted);
  c.MoveTo(1, 10);
  c.LineTo(31, 10);
  for (int x = 1; x < 31; ++x) {
    const bool on = (x - 1) % 6 < 3;
    for (int u = static_cast<int>(c.Edge(x)); u < c.Edge(x + 1); ++u)
      EXPECT_EQ(Run(c, u, true).first >= 0, on) << "layout pixel " << x << ", column " << u;
  }
}

// The figures the window moves over a panel: each sets every device pixel
// at most once (in not-xor mode a pixel set twice would be a hole), and
// drawn a second time they give back the picture exactly.
TEST_P(ScaledCanvasTest, NotXorOverlaysHaveNoHolesAndEraseExactly) {
  ScaledCanvas copied(kWidth, kHeight, ratio());
  ScaledCanvas inverted(kWidth, kHeight, ratio());
  DrawOverlays(inverted);
  copied.SetPenColour(kBlack);
  copied.SetBrushStyle(BrushStyle::kClear);
  // The same figures in copy mode, each on its own, gathered.
  std::vector<bool> union_of(static_cast<std::size_t>(copied.device().width()) *
                                 static_cast<std::size_t>(copied.device().height()),
                             false);
  // Black on white inverts to black; where figures cross, the pixel is
  // inverted once per figure, so the expected picture is the parity.
  for (const auto& figure : OverlayFigures()) {
    copied.Fill(kWhite);
    figure(copied);
    const std::vector<bool> mask = Mask(copied, kBlack);
    for (std::size_t i = 0; i < mask.size(); ++i) union_of[i] = union_of[i] != mask[i];
  }
  EXPECT_EQ(Mask(inverted, kBlack), union_of);

  test::BlockTextPainter text;
  ScaledCanvas c(kWidth, kHeight, ratio(), kButtonFace);
  c.SetTextPainter(&text);
  DrawScene(c);
  const std::vector<std::uint32_t> before = c.device().pixels();
  DrawOverlays(c);
  EXPECT_NE(c.device().pixels(), before);
  DrawOverlays(c);
  EXPECT_EQ(c.device().pixels(), before);
}

// Filled boxes cover their blocks: side by side they leave no device pixel
// of the background and none of another's colour. Points cover their blocks
// at least: a cloud of them leaves no gap, each block starts in its own
// colour, and nothing of the background is left.
TEST_P(ScaledCanvasTest, PointsAndFilledBoxesTileTheDevicePixels) {
  ScaledCanvas points(kWidth, kHeight, ratio());
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) points.SetPixel(x, y, (x + y) % 2 == 0 ? kRed : kBlue);
  ScaledCanvas boxes(kWidth, kHeight, ratio());
  for (int y = 0; y < kHeight; y += 3)
    for (int x = 0; x < kWidth; x += 4) {
      const Colour colour = (x / 4 + y / 3) % 2 == 0 ? kRed : kBlue;
      boxes.SetPenColour(colour);
      boxes.SetBrushColour(colour);
      boxes.Rectangle(x, y, x + 4, y + 3);
    }
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const int u0 = static_cast<int>(points.Edge(x)), v0 = static_cast<int>(points.Edge(y));
      ASSERT_EQ(points.device().Pixel(u0, v0), (x + y) % 2 == 0 ? kRed : kBlue)
          << "point " << x << ", " << y;
      for (int v = v0; v < points.Edge(y + 1); ++v)
        for (int u = u0; u < points.Edge(x + 1); ++u) {
          ASSERT_NE(points.device().Pixel(u, v), kWhite) << "gap at " << u << ", " << v;
          ASSERT_EQ(boxes.device().Pixel(u, v), (x / 4 + y / 3) % 2 == 0 ? kRed : kBlue)
              << "box at " << x << ", " << y;
        }
    }
}

// Lone points are squares of ceil(r) pixels from the start of their block:
// at 1.25 and 1.5, where blocks have two sizes, every point has the same.
TEST_P(ScaledCanvasTest, LonePointsAreEvenSquares) {
  const int size = static_cast<int>(std::ceil(ratio()));
  for (int x = 1; x < 12; ++x) {
    ScaledCanvas c(kWidth, kHeight, ratio());
    c.SetPixel(x, x + 2, kRed);
    int count = 0;
    for (int v = 0; v < c.device().height(); ++v)
      for (int u = 0; u < c.device().width(); ++u) count += c.device().Pixel(u, v) == kRed;
    EXPECT_EQ(count, size * size) << "point " << x;
    const int u0 = static_cast<int>(c.Edge(x)), v0 = static_cast<int>(c.Edge(x + 2));
    EXPECT_EQ(c.device().Pixel(u0, v0), kRed);
    EXPECT_EQ(c.device().Pixel(u0 + size - 1, v0 + size - 1), kRed);
  }
}

// An outlined box: the outline runs floor(r) pixels wide along the inside of
// its device box, the brush fills the rest.
TEST_P(ScaledCanvasTest, OutlinedBoxHasAnEvenOutlineAroundItsBrush) {
  ScaledCanvas c(kWidth, kHeight, ratio());
  c.SetPenColour(kBlack);
  c.SetBrushColour(kGreen);
  c.Rectangle(5, 4, 20, 15);
  const int t = thickness();
  const int x0 = static_cast<int>(c.Edge(5)), x1 = static_cast<int>(c.Edge(20));
  const int y0 = static_cast<int>(c.Edge(4)), y1 = static_cast<int>(c.Edge(15));
  for (int v = 0; v < c.device().height(); ++v)
    for (int u = 0; u < c.device().width(); ++u) {
      const bool inside = u >= x0 && u < x1 && v >= y0 && v < y1;
      const bool outline =
          inside && (u < x0 + t || u >= x1 - t || v < y0 + t || v >= y1 - t);
      const Colour want = !inside ? kWhite : outline ? kBlack : kGreen;
      ASSERT_EQ(c.device().Pixel(u, v), want) << u << ", " << v;
    }
}

// Draws each character as a block `scale` times its layout size, less a
// pixel, so that the test sees where and how large the text was written.
class ScalingBlockPainter final : public TextPainter {
 public:
  int TextWidth(std::string_view text) const override { return 5 * static_cast<int>(text.size()); }
  int TextHeight(std::string_view) const override { return 7; }
  void DrawText(const PixelBuffer& b, int x, int y, std::string_view text, Colour colour) override {
    last_scale = b.scale;
    const int w = static_cast<int>(std::lround(TextWidth(text) * b.scale));
    const int h = static_cast<int>(std::lround(TextHeight(text) * b.scale));
    for (int row = y; row < y + h - 1; ++row)
      for (int col = x; col < x + w - 1; ++col)
        if (col >= 0 && row >= 0 && col < b.width && row < b.height)
          b.pixels[static_cast<std::size_t>(row) * static_cast<std::size_t>(b.stride) +
                   static_cast<std::size_t>(col)] = 0xFF000000u | colour;
  }
  double last_scale = 0.0;
};

TEST_P(ScaledCanvasTest, TextIsMeasuredInLayoutPixelsAndWrittenLarger) {
  ScalingBlockPainter text;
  ScaledCanvas c(kWidth, kHeight, ratio());
  c.SetTextPainter(&text);
  EXPECT_EQ(c.TextWidth("12"), 10);
  EXPECT_EQ(c.TextHeight(), 7);
  c.SetBrushColour(kGreen);
  c.SetFontColour(kBlack);
  c.TextOut(6, 3, "12");
  EXPECT_EQ(text.last_scale, ratio());
  // The text box is the layout's box in device pixels: brush where no glyph is.
  const int x0 = static_cast<int>(c.Edge(6)), x1 = static_cast<int>(c.Edge(16));
  const int y0 = static_cast<int>(c.Edge(3)), y1 = static_cast<int>(c.Edge(10));
  int glyph = 0;
  for (int v = 0; v < c.device().height(); ++v)
    for (int u = 0; u < c.device().width(); ++u) {
      const Colour p = c.device().Pixel(u, v);
      if (u < x0 || u >= x1 || v < y0 || v >= y1) {
        ASSERT_EQ(p, kWhite) << u << ", " << v;
        continue;
      }
      ASSERT_NE(p, kWhite) << u << ", " << v;
      glyph += p == kBlack;
    }
  const int w = static_cast<int>(std::lround(10 * ratio())), h = static_cast<int>(std::lround(7 * ratio()));
  EXPECT_EQ(glyph, (w - 1) * (h - 1));
}

INSTANTIATE_TEST_SUITE_P(Ratios, ScaledCanvasTest, testing::Values(1.0, 1.25, 1.5, 2.0),
                         RatioName);

}  // namespace
}  // namespace qv
