// tests/render/raster_canvas_test.cpp - the pixel rules of the raster canvas.
#include "render/raster_canvas.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "model/errors.h"
#include "model/limits.h"
#include "render_fixture.h"
#include "support/case_printing.h"

namespace qv {
namespace {

// These tests draw lines, boxes, ellipses and text on small in-memory canvases and read the pixels
// back. Expected pictures come from pixel counts, coordinate formulas, a hand-drawn map or a
// second canvas. Colour, style and mode stay set on a canvas from one figure to the next, and a
// line starts where the last MoveTo or LineTo ended, so the order of calls within a test matters.
constexpr Colour kBack = 0xF0F0F0;

struct LineCase {
  int x0, y0, x1, y1;
};
// GoogleTest finds this by argument-dependent lookup, so a failing case shows its coordinates.
void PrintTo(const LineCase& c, std::ostream* os) {
  test_support::PrintFields(os, "x0", c.x0, "y0", c.y0, "x1", c.x1, "y1", c.y1);
}

class LineEndTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineEndTest, SetsOnePixelPerStepAndLeavesTheEndPixel) {
  const LineCase c = GetParam();
  RasterCanvas canvas(40, 40, kBack);
  canvas.SetPenColour(kRed);
  canvas.MoveTo(c.x0, c.y0);
  canvas.LineTo(c.x1, c.y1);
  EXPECT_EQ(canvas.Pixel(c.x0, c.y0), kRed);
  EXPECT_EQ(canvas.Pixel(c.x1, c.y1), kBack);
  // The longer axis gives the number of steps: (30,2) to (3,11) moves 27 columns and 9 rows, so 27
  // pixels are red. A gap or a doubled step would change the count.
  EXPECT_EQ(test::CountColour(canvas, kRed),
            std::max(std::abs(c.x1 - c.x0), std::abs(c.y1 - c.y0)));
}

// Covers flat, upright, exactly diagonal, shallow and steep lines, some drawn leftwards or
// upwards; the last case is a single step and sets one pixel.
INSTANTIATE_TEST_SUITE_P(Lines, LineEndTest,
                         ::testing::Values(LineCase{2, 5, 30, 5}, LineCase{7, 30, 7, 3},
                                           LineCase{1, 1, 20, 20}, LineCase{30, 2, 3, 11},
                                           LineCase{5, 35, 12, 4}, LineCase{9, 9, 9, 10}));

// A picture larger than any screen comes from a damaged setting: refused
// before its memory is asked for.
TEST(RasterCanvasTest, APictureLargerThanAnyScreenIsRefused) {
  EXPECT_THROW(RasterCanvas(16777215, 16777215), CapacityError);
  // Each side is held to the limit by itself, however small the area; the limit itself is still
  // accepted.
  EXPECT_THROW(RasterCanvas(kMaxPictureSide + 1, 1), CapacityError);
  EXPECT_THROW(RasterCanvas(1, kMaxPictureSide + 1), CapacityError);
  EXPECT_EQ(RasterCanvas(kMaxPictureSide, 1).width(), kMaxPictureSide);
}

TEST(RasterCanvasTest, NotXorFiguresDrawnTwiceRestoreEveryPixel) {
  RasterCanvas canvas(48, 40, kBack);
  // Scatters varied colours over the background, so that restoring is checked on more than one
  // value.
  for (int y = 0; y < 40; y += 3)
    for (int x = 0; x < 48; x += 2) canvas.SetPixel(x, y, static_cast<Colour>(x * 5 + y * 0x0307));
  const std::vector<std::uint32_t> before = canvas.pixels();
  auto figures = [&] {
    canvas.SetPenMode(PenMode::kNotXor);
    canvas.SetPenColour(kBlue);
    canvas.SetBrushColour(0xC0C0C0);
    canvas.MoveTo(-5, 3);
    canvas.LineTo(60, 33);
    canvas.LineTo(10, 39);
    canvas.SetPenStyle(PenStyle::kDotted);
    canvas.LineTo(10, 0);
    // Back to solid before the lambda ends: otherwise the second pass would draw its first lines
    // dotted and not cancel the first pass.
    canvas.SetPenStyle(PenStyle::kSolid);
    // The second corner lies above the first, so reversed corners are covered too.
    canvas.Rectangle(4, 30, 40, 6);
    canvas.Ellipse(20, 2, 45, 25);
  };
  figures();
  // Without this check the test would pass even if nothing were drawn.
  EXPECT_NE(canvas.pixels(), before);
  figures();
  EXPECT_EQ(canvas.pixels(), before);
}

// A line from far outside sets exactly the pixels it would set on a canvas
// large enough to hold it.
TEST(RasterCanvasTest, ClippedLinesSetTheSamePixelsAsUnclippedOnes) {
  const std::vector<LineCase> lines = {
      {-1000, -37, 1500, 913}, {63, -400, 2, 900}, {-700, 70, 900, 10}, {200, 200, -300, -250}};
  // Moves the lowest start coordinates, x = -1000 and y = -400, to 0; the largest ends, 2500 and
  // 1313, still fit into 3000 x 2000.
  const int ox = 1000, oy = 400;
  for (const LineCase& l : lines) {
    RasterCanvas small(64, 64, kBack), big(3000, 2000, kBack);
    small.MoveTo(l.x0, l.y0);
    small.LineTo(l.x1, l.y1);
    big.MoveTo(l.x0 + ox, l.y0 + oy);
    big.LineTo(l.x1 + ox, l.y1 + oy);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x)
        ASSERT_EQ(small.Pixel(x, y), big.Pixel(x + ox, y + oy)) << x << "," << y;
  }
  RasterCanvas canvas(64, 64, kBack);
  // These lines span up to 200,000,000 steps per axis, so a product of two such distances does not
  // fit into 32 bits.
  canvas.MoveTo(-100000000, 32);
  canvas.LineTo(100000000, 32);
  canvas.MoveTo(-100000000, -100000000);
  canvas.LineTo(100000000, 100000000);
  EXPECT_EQ(test::CountColour(canvas, kBlack, 0, 32, 63, 32), 64);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(canvas.Pixel(i, i), kBlack);
  // Row and diagonal share pixel (32,32), which counts once: 127 in all.
  EXPECT_EQ(test::CountColour(canvas, kBlack), 64 + 63);
}

TEST(RasterCanvasTest, RectanglesAndEllipsesLeaveOutTheirRightAndBottomEdges) {
  RasterCanvas canvas(20, 20, kBack);
  canvas.SetPenColour(kRed);
  canvas.SetBrushColour(kGreen);
  canvas.Rectangle(2, 3, 7, 8);
  // The box covers columns 2..6 and rows 3..7: two outline rows of 5 and two sides of 3 make 16,
  // around a 3 x 3 inside.
  EXPECT_EQ(test::CountColour(canvas, kRed), 2 * 5 + 2 * 3);
  EXPECT_EQ(test::CountColour(canvas, kGreen, 3, 4, 5, 6), 9);
  EXPECT_EQ(test::CountColour(canvas, kBack, 7, 0, 7, 19), 20);
  EXPECT_EQ(test::CountColour(canvas, kBack, 0, 8, 19, 8), 20);

  RasterCanvas disc(8, 8, kBack);
  disc.SetPenColour(kRed);
  disc.SetBrushColour(kWhite);
  disc.Ellipse(2, 2, 6, 6);
  const char* expected[] = {"........", "........", "...rr...", "..rwwr..",
                            "..rwwr..", "...rr...", "........", "........"};
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      const char e = expected[y][x];
      EXPECT_EQ(disc.Pixel(x, y), e == 'r' ? kRed : e == 'w' ? kWhite : kBack) << x << "," << y;
    }
}

TEST(RasterCanvasTest, DottedPenSetsThreePixelsAndSkipsThree) {
  RasterCanvas canvas(20, 3, kBack);
  canvas.SetPenStyle(PenStyle::kDotted);
  canvas.MoveTo(0, 1);
  // Sets 0..2, 6..8 and 12..13; the last dash is cut short because pixel 14 is the line's end.
  canvas.LineTo(14, 1);
  for (int x = 0; x < 20; ++x)
    EXPECT_EQ(canvas.Pixel(x, 1), (x < 14 && x % 6 < 3) ? kBlack : kBack) << x;
}

TEST(RasterCanvasTest, HatchedBrushesDrawOnlyTheirLines) {
  RasterCanvas canvas(30, 30, kBack);
  canvas.SetPenColour(kNavy);
  canvas.SetBrushColour(kNavy);
  canvas.SetBrushStyle(BrushStyle::kDiagonal);
  canvas.Rectangle(0, 0, 30, 30);
  // Starts at 1 and stops at 28 because the outline on 0 and 29 has the same colour as the hatch.
  for (int y = 1; y < 29; ++y)
    for (int x = 1; x < 29; ++x) EXPECT_EQ(canvas.Pixel(x, y), (x + y) % 8 == 0 ? kNavy : kBack);
  // Clears the first hatch, whose lines are also part of the cross hatch and would hide missing
  // ones.
  canvas.Fill(kBack);
  canvas.SetBrushStyle(BrushStyle::kCrossDiagonal);
  canvas.Rectangle(0, 0, 30, 30);
  for (int y = 1; y < 29; ++y)
    for (int x = 1; x < 29; ++x)
      EXPECT_EQ(canvas.Pixel(x, y), ((x + y) % 8 == 0 || (x - y + 64) % 8 == 0) ? kNavy : kBack);
}

TEST(RasterCanvasTest, TextIsOpaqueOnTheBrushColour) {
  RasterCanvas canvas(30, 12, kWhite);
  canvas.TextOut(1, 1, "12");  // no painter: no text
  EXPECT_EQ(test::CountColour(canvas, kWhite), 30 * 12);
  test::BlockTextPainter painter;
  canvas.SetTextPainter(&painter);
  canvas.SetBrushColour(kBack);
  canvas.SetFontColour(kBlue);
  canvas.SetPenMode(PenMode::kNotXor);  // the text box ignores the pen
  canvas.TextOut(3, 2, "1x");
  // Two characters of 4 columns and 6 rows give a box over columns 3..10 and rows 2..7, with no
  // white left in it.
  EXPECT_EQ(test::CountColour(canvas, kWhite, 3, 2, 10, 7), 0);
  EXPECT_EQ(test::CountColour(canvas, kBlue, 7, 2, 9, 6), 15);  // "x" is a full box
  EXPECT_EQ(test::CountColour(canvas, kBlue, 3, 2, 5, 6), 8);   // the glyph of "1"
  // Only the 48 pixels of the box have changed, so nothing was written outside it.
  EXPECT_EQ(test::CountColour(canvas, kWhite) + 8 * 6, 30 * 12);
}

}  // namespace
}  // namespace qv
