// ui/icons.cpp - the toolbar and program icons, drawn by the program itself at start-up.
#include "ui/icons.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <functional>

namespace qv {
namespace {

// Every glyph is drawn on a 20 x 20 grid and scaled to the pixmap.
constexpr int kGrid = 20;
// kInk draws axes and outlines, kAccent the data in most of the analysis drawings, and kWarm the
// arrows and markers laid over them.
const QColor kInk(20, 30, 90);
const QColor kAccent(30, 110, 200);
const QColor kWarm(200, 70, 40);

using Glyph = std::function<void(QPainter&)>;

// The width is in grid units and is scaled with the drawing: 1.4 becomes 2.8 pixels in a pixmap of
// 40.
QPen Pen(const QColor& c, double width = 1.4) {
  QPen pen(c, width);
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  return pen;
}

// The origin is at (3, 17). Since y grows downward, a larger value in the drawings below has a
// smaller y. Only the pen is changed; the brush stays as it was.
void Axes(QPainter& p) {
  p.setPen(Pen(kInk, 1.0));
  p.drawLine(QPointF(3, 2), QPointF(3, 17));
  p.drawLine(QPointF(3, 17), QPointF(18, 17));
}

// Leaves its pen and an empty brush behind, so a caller that fills a shape afterwards has to set
// the brush again.
void Polyline(QPainter& p, std::initializer_list<QPointF> points, const QColor& c,
              double width = 1.4) {
  p.setPen(Pen(c, width));
  p.setBrush(Qt::NoBrush);
  p.drawPolyline(points.begin(), static_cast<int>(points.size()));
}

// The radius of 1.3 makes each dot 2.6 grid units wide. The painter is left without a pen, so
// lines drawn next need one set first.
void Dots(QPainter& p, std::initializer_list<QPointF> points, const QColor& c) {
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  for (const QPointF& pt : points) p.drawEllipse(pt, 1.3, 1.3);
}

// Heights are grid units above the axis at 17: a height of 11 spans y from 6 to 17. Bars start at
// x = 4, 7, 10, 13 and 16, and the fifth ends at 18.6; a sixth would run past the grid.
void Bars(QPainter& p, std::initializer_list<int> heights, const QColor& c) {
  p.setPen(Pen(kInk, 0.8));
  p.setBrush(c);
  int x = 4;
  for (int h : heights) {
    p.drawRect(QRectF(x, 17 - h, 2.6, h));
    x += 3;
  }
}

void Spikes(QPainter& p, std::initializer_list<double> xs, double top, double bottom,
            const QColor& c) {
  p.setPen(Pen(c, 1.2));
  for (double x : xs) p.drawLine(QPointF(x, top), QPointF(x, bottom));
}

// A Gaussian bump from 29 points between x = 3 and 18. The peak is at x = 10.5, y = 4.5 whatever
// the sharpness; with a sharpness of 1 the ends come down to about y = 16.1. A larger sharpness
// makes the bump narrower.
void Bump(QPainter& p, double sharpness, const QColor& c) {
  QPainterPath path;
  for (int i = 0; i <= 28; ++i) {
    const double x = 3.0 + i * 15.0 / 28.0;
    const double u = (x - 10.5) / 4.0;
    const double y = 16.5 - 12.0 * std::exp(-sharpness * u * u);
    if (i == 0)
      path.moveTo(x, y);
    else
      path.lineTo(x, y);
  }
  p.setPen(Pen(c, 1.6));
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
}

// The sine is subtracted because y grows downward, so the wave rises first. One cycle of amplitude
// 5 around 10 reaches y = 5 at a quarter of the width and y = 15 at three quarters. The 41 points
// are shared by all cycles, so many cycles would look angular.
void Wave(QPainter& p, double cycles, double amplitude, double centre, const QColor& c) {
  QPainterPath path;
  for (int i = 0; i <= 40; ++i) {
    const double x = 3.0 + i * 15.0 / 40.0;
    const double y = centre - amplitude * std::sin(i / 40.0 * cycles * 2.0 * M_PI);
    if (i == 0)
      path.moveTo(x, y);
    else
      path.lineTo(x, y);
  }
  p.setPen(Pen(c, 1.4));
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
}

void Folder(QPainter& p) {
  p.setPen(Pen(kInk, 1.0));
  p.setBrush(QColor(240, 200, 90));
  QPainterPath path;
  path.moveTo(2, 5);
  path.lineTo(7, 5);
  path.lineTo(9, 7);
  path.lineTo(17, 7);
  path.lineTo(17, 16);
  path.lineTo(2, 16);
  path.closeSubpath();
  p.drawPath(path);
}

// The text is centred on the whole grid, not on a shape drawn before it. The font size is in grid
// units as well: 8 takes 8/20 of the icon's height at every pixmap size.
void Text(QPainter& p, const QString& text, const QColor& c, int pixel = 8) {
  QFont f("DejaVu Sans");
  f.setPixelSize(pixel);
  f.setBold(true);
  p.setFont(f);
  p.setPen(c);
  p.drawText(QRectF(0, 0, kGrid, kGrid), Qt::AlignCenter, text);
}

// A curved arrow turning back to the left; mirrored, it goes forward again.
void TurnArrow(QPainter& p, bool forward) {
  // The two calls together map x to 20 - x, so the arrow's tip at 4.5 lands at 15.5. In the other
  // order the drawing would fall left of the grid. The mirroring is not undone, which works
  // because Draw uses a new painter for each glyph.
  if (forward) {
    p.translate(kGrid, 0);
    p.scale(-1, 1);
  }
  QPainterPath path;
  path.moveTo(16, 16);
  path.cubicTo(17, 8, 11, 5, 5, 8.5);
  p.setPen(Pen(kAccent, 1.8));
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
  Polyline(p, {{5.5, 3.5}, {4.5, 9}, {10, 10}}, kAccent, 1.8);
}

// The table is built at the first call and shared afterwards. The keys are the command names that
// AddCommand passes to CommandIcon and must match them exactly. Each entry draws in grid units on
// a painter that Draw has already scaled, and later shapes cover earlier ones.
const QHash<QString, Glyph>& Glyphs() {
  static const QHash<QString, Glyph> glyphs = {
      {"openbut", [](QPainter& p) { Folder(p); }},
      {"opennextbut",
       [](QPainter& p) {
         // The folder is filled, so it has to come before the arrow.
         Folder(p);
         Polyline(p, {{8, 11.5}, {14, 11.5}}, kWarm, 1.6);
         Polyline(p, {{11.5, 9}, {14, 11.5}, {11.5, 14}}, kWarm, 1.6);
       }},
      {"saveresbut",
       [](QPainter& p) {
         p.setPen(Pen(kInk, 1.0));
         p.setBrush(kAccent);
         p.drawRect(QRectF(3, 3, 14, 14));
         p.setBrush(Qt::white);
         p.drawRect(QRectF(6, 3, 8, 5));
         p.drawRect(QRectF(5.5, 11, 9, 6));
         Text(p, "A", kInk, 6);
       }},
      {"undobut", [](QPainter& p) { TurnArrow(p, false); }},
      {"redobut", [](QPainter& p) { TurnArrow(p, true); }},
      {"isibut",
       [](QPainter& p) {
         Axes(p);
         Dots(p, {{5, 12}, {7, 9}, {9, 13}, {11, 7}, {13, 11}, {15, 8}, {17, 12}}, kAccent);
       }},
      {"isicumbut",
       [](QPainter& p) {
         Axes(p);
         // A staircase needs two points for each step: from (7, 16) to (7, 13) the curve jumps up,
         // and to (9, 13) it runs level.
         Polyline(p,
                  {{4, 16},
                   {7, 16},
                   {7, 13},
                   {9, 13},
                   {9, 10},
                   {13, 10},
                   {13, 6},
                   {15, 6},
                   {15, 3},
                   {18, 3}},
                  kAccent);
       }},
      {"isidevbut",
       [](QPainter& p) {
         Axes(p);
         p.setPen(Pen(kInk, 0.8));
         // The reference line at y = 10, around which the curve below swings up and down.
         p.drawLine(QPointF(4, 10), QPointF(18, 10));
         Polyline(p, {{4, 10}, {6, 6}, {8, 13}, {10, 8}, {12, 14}, {14, 7}, {16, 12}, {18, 9}},
                  kAccent);
       }},
      {"isiinstbut",
       [](QPainter& p) {
         Axes(p);
         Polyline(p,
                  {{4, 14},
                   {6, 14},
                   {6, 6},
                   {9, 6},
                   {9, 11},
                   {12, 11},
                   {12, 4},
                   {15, 4},
                   {15, 12},
                   {18, 12}},
                  kAccent);
       }},
      {"isihistobut",
       [](QPainter& p) {
         Axes(p);
         Bars(p, {3, 11, 13, 8, 5}, kAccent);
       }},
      {"isicumhistobut",
       [](QPainter& p) {
         Axes(p);
         // The heights never fall from left to right, as befits a cumulative histogram; 14 puts
         // the top of the last bar at y = 3.
         Bars(p, {3, 6, 9, 12, 14}, kAccent);
       }},
      {"bcpbut",
       [](QPainter& p) {
         Spikes(p, {3, 4.5, 6, 12, 13.5, 15}, 4, 11, kInk);
         // The double arrow runs from the first spike of one group, at x = 3, to the first spike
         // of the next, at x = 12.
         Polyline(p, {{3, 15}, {12, 15}}, kWarm, 1.3);
         Polyline(p, {{5, 13}, {3, 15}, {5, 17}}, kWarm, 1.3);
         Polyline(p, {{10, 13}, {12, 15}, {10, 17}}, kWarm, 1.3);
       }},
      {"burstlengthbut",
       [](QPainter& p) {
         Spikes(p, {5, 7, 9, 11, 13}, 4, 11, kInk);
         // The bracket spans the first to the last spike, x = 5 to 13.
         Polyline(p, {{5, 13}, {5, 15}, {13, 15}, {13, 13}}, kWarm, 1.3);
       }},
      {"burstavbut",
       [](QPainter& p) {
         Axes(p);
         p.setPen(Qt::NoPen);
         p.setBrush(QColor(170, 200, 235));
         // Drawn before the curve, which the filled rectangle would otherwise hide.
         p.drawRect(QRectF(5, 6, 10, 10));
         Bump(p, 1.2, kAccent);
       }},
      {"sdfgaussbut",
       [](QPainter& p) {
         Axes(p);
         Bump(p, 1.0, kAccent);
       }},
      {"sdfhannbut",
       [](QPainter& p) {
         Axes(p);
         QPainterPath path;
         for (int i = 0; i <= 28; ++i) {
           const double x = 4.0 + i * 13.0 / 28.0;
           // A raised cosine: the bracket goes from 0 through 2 at i = 14 back to 0, so y runs
           // from 16.5 up to 4.5 and down again.
           const double y = 16.5 - 6.0 * (1.0 - std::cos(i / 28.0 * 2.0 * M_PI));
           i == 0 ? path.moveTo(x, y) : path.lineTo(x, y);
         }
         // No brush is set, because a new painter has none and Axes leaves it so. With a brush the
         // open path would be filled.
         p.setPen(Pen(kAccent, 1.6));
         p.drawPath(path);
       }},
      {"sdffrenchbut",
       [](QPainter& p) {
         Axes(p);
         QPainterPath path;
         for (int i = 0; i <= 40; ++i) {
           const double u = (i - 20) / 3.0;
           // sin(u) / u is 0 / 0 at i = 20, so its limit 1 is used there and gives the peak at y =
           // 4. The side lobes go negative and dip to about y = 15, still above the axis at 17.
           const double s = u == 0.0 ? 1.0 : std::sin(u) / u;
           const double x = 4.0 + i * 14.0 / 40.0;
           const double y = 13.0 - 9.0 * s;
           i == 0 ? path.moveTo(x, y) : path.lineTo(x, y);
         }
         p.setPen(Pen(kAccent, 1.4));
         p.drawPath(path);
       }},
      {"sdfderivebut",
       [](QPainter& p) {
         Axes(p);
         Wave(p, 1.0, 5.0, 10.0, kAccent);
         Text(p, "'", kWarm, 10);
       }},
      {"sdffourierbut",
       [](QPainter& p) {
         Axes(p);
         // The ticks stand at the same x values as the points of the curve below.
         Spikes(p, {5, 8, 11, 14, 17}, 14, 16.5, kAccent);
         Polyline(p, {{5, 14}, {8, 5}, {11, 10}, {14, 12}, {17, 14}}, kAccent);
       }},
      {"sdfaucbut",
       [](QPainter& p) {
         Axes(p);
         // The grey wave comes first so that the coloured curve lies on top of it.
         Wave(p, 2.0, 4.0, 10.0, QColor(150, 150, 150));
         Polyline(p, {{4, 4}, {7, 12}, {10, 7}, {13, 11}, {16, 9}, {18, 10}}, kAccent);
       }},
      {"fourspectrobut",
       [](QPainter& p) {
         for (int x = 0; x < 4; ++x)
           for (int y = 0; y < 4; ++y) {
             p.setPen(Qt::NoPen);
             // The remainder keeps the hue between 0 and 239, within what fromHsv accepts: x = 3,
             // y = 3 gives 270 and wraps to 30. Four cells of 3.6 cover the grid from 3 to 17.4.
             p.setBrush(QColor::fromHsv((x * 40 + y * 50) % 240, 200, 230));
             p.drawRect(QRectF(3 + x * 3.6, 3 + y * 3.6, 3.6, 3.6));
           }
       }},
      {"pt_ynbut",
       [](QPainter& p) {
         Axes(p);
         Polyline(p, {{4, 12}, {7, 8}, {10, 11}, {13, 6}, {16, 9}, {18, 7}}, kAccent);
       }},
      {"pt_ytbut",
       [](QPainter& p) {
         Axes(p);
         // The gaps in x are uneven, as for values drawn at their times, and the dots on top mark
         // the points.
         Polyline(p, {{4, 12}, {5, 8}, {9, 11}, {10, 6}, {16, 9}, {17, 7}}, kAccent);
         Dots(p, {{4, 12}, {5, 8}, {9, 11}, {10, 6}, {16, 9}, {17, 7}}, kInk);
       }},
      {"pt_retmapbut",
       [](QPainter& p) {
         Axes(p);
         p.setPen(Pen(QColor(160, 160, 160), 0.8));
         // The diagonal on which both coordinates are equal.
         p.drawLine(QPointF(3, 17), QPointF(17, 3));
         Dots(p, {{7, 12}, {8, 10}, {9, 11}, {10, 9}, {11, 8}, {12, 9}, {13, 6}, {14, 7}}, kAccent);
       }},
      {"pt_3dretmapbut",
       [](QPainter& p) {
         p.setPen(Pen(kInk, 1.0));
         // Three axes that meet at (7, 13) replace the two that Axes would draw.
         p.drawLine(QPointF(7, 13), QPointF(7, 2));
         p.drawLine(QPointF(7, 13), QPointF(18, 13));
         p.drawLine(QPointF(7, 13), QPointF(2, 18));
         Dots(p, {{9, 9}, {11, 7}, {12, 10}, {14, 8}, {10, 11}, {13, 5}}, kAccent);
       }},
      {"pt_histobut",
       [](QPainter& p) {
         Axes(p);
         Bars(p, {5, 10, 14, 9, 4}, QColor(120, 190, 120));
       }},
      {"pt_cmapbut",
       [](QPainter& p) {
         // The first index is the row, counted from the top: the red cell is x = 2, y = 2 and is
         // drawn at (10.2, 10.2).
         const QColor cells[4][4] = {{Qt::darkBlue, Qt::blue, Qt::cyan, Qt::green},
                                     {Qt::blue, Qt::cyan, Qt::yellow, Qt::cyan},
                                     {Qt::cyan, Qt::yellow, Qt::red, Qt::yellow},
                                     {Qt::green, Qt::cyan, Qt::yellow, Qt::blue}};
         p.setPen(Qt::NoPen);
         for (int x = 0; x < 4; ++x)
           for (int y = 0; y < 4; ++y) {
             p.setBrush(cells[y][x]);
             p.drawRect(QRectF(3 + x * 3.6, 3 + y * 3.6, 3.6, 3.6));
           }
       }},
      {"pt_recmapbut",
       [](QPainter& p) {
         p.setPen(Pen(kInk, 1.0));
         p.setBrush(Qt::NoBrush);
         p.drawRect(QRectF(3, 3, 14, 14));
         p.setPen(Qt::NoPen);
         p.setBrush(kInk);
         for (int i = 0; i < 7; ++i) {
           // Seven squares climb the diagonal from (3, 15) to (15, 3), inside the frame.
           p.drawRect(QRectF(3 + i * 2, 15 - i * 2, 2, 2));
           // Adds a square four units to the right for i = 0 and 3. At i = 6 it would start at x =
           // 19, outside the frame that ends at 17.
           if (i % 3 == 0 && i < 5) p.drawRect(QRectF(3 + i * 2 + 4, 15 - i * 2, 2, 2));
           // Adds a square four units to the left for i = 3 and 5. At i = 1 it would start at x =
           // 1, left of the frame.
           if (i % 2 == 1 && i > 1) p.drawRect(QRectF(3 + i * 2 - 4, 15 - i * 2, 2, 2));
         }
       }},
      {"pt_symmapbut",
       [](QPainter& p) {
         p.setPen(Pen(kInk, 0.8));
         for (int x = 0; x < 3; ++x)
           for (int y = 0; y < 3; ++y) {
             // Cells with an even sum of indices are coloured, which gives a checkerboard with
             // coloured corners.
             p.setBrush((x + y) % 2 == 0 ? kAccent : QColor(230, 230, 230));
             p.drawRect(QRectF(3 + x * 4.7, 3 + y * 4.7, 4.7, 4.7));
           }
       }},
      {"rectgaussbut",
       [](QPainter& p) {
         Axes(p);
         Polyline(p, {{5, 16}, {5, 7}, {15, 7}, {15, 16}}, kAccent);
       }},
      {"isimaxsetbut",
       [](QPainter& p) {
         Axes(p);
         p.setPen(Pen(kWarm, 1.2));
         p.drawLine(QPointF(3, 5), QPointF(18, 5));
         Dots(p, {{6, 13}, {9, 8}, {12, 11}, {15, 7}}, kAccent);
       }},
      {"panelrearrbut",
       [](QPainter& p) {
         p.setPen(Pen(kInk, 1.0));
         p.setBrush(QColor(220, 230, 245));
         p.drawRect(QRectF(2, 2, 16, 6));
         p.drawRect(QRectF(2, 10, 7.5, 8));
         p.drawRect(QRectF(10.5, 10, 7.5, 8));
       }},
      {"animatebut",
       [](QPainter& p) {
         Axes(p);
         // QPen is used directly because Pen makes only solid lines.
         p.setPen(QPen(kInk, 0.9, Qt::DotLine));
         p.setBrush(QColor(255, 220, 160));
         p.drawRect(QRectF(6, 5, 5, 10));
         Polyline(p, {{12, 10}, {17, 10}}, kWarm, 1.6);
         Polyline(p, {{15, 8}, {17, 10}, {15, 12}}, kWarm, 1.6);
       }},
  };
  return glyphs;
}

QPixmap Draw(const Glyph& glyph, int size) {
  QPixmap pixmap(size, size);
  // A new pixmap has undefined contents, so it is cleared before anything is painted on it.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  // The conversion to double matters: a pixmap of 16 needs a factor of 0.8, which integer division
  // would turn into 0.
  painter.scale(size / double(kGrid), size / double(kGrid));
  glyph(painter);
  return pixmap;
}

}  // namespace

QIcon CommandIcon(const QString& name) {
  const auto it = Glyphs().find(name);
  // A name without a drawing gives a null icon, and AddCommand then shows the name as text.
  if (it == Glyphs().end()) return QIcon();
  QIcon icon;
  // Both sizes are drawn from the glyph itself, so the larger one is not a blurred enlargement of
  // the smaller.
  for (int size : {20, 40}) icon.addPixmap(Draw(it.value(), size));
  return icon;
}

QPixmap ProgramPixmap(int size) {
  return Draw(
      [](QPainter& p) {
        p.setPen(Pen(kInk, 0.8));
        p.setBrush(QColor(163, 192, 192));
        // The inset of 0.5 keeps the border, 0.8 wide and centred on the edge, inside the grid.
        p.drawRoundedRect(QRectF(0.5, 0.5, 19, 19), 3.5, 3.5);
        Spikes(p, {4, 5.5, 7, 12.5, 14, 15.5}, 12.5, 17, kInk);
        QPainterPath path;
        for (int i = 0; i <= 40; ++i) {
          const double x = 2.0 + i * 16.0 / 40.0;
          const double a = (x - 5.5) / 1.8, b = (x - 14.0) / 1.8;
          // The sum of two bumps centred at x = 5.5 and 14, the middles of the two spike groups.
          // At x = 14 the curve reaches y = 4, and its base at 11 stays clear of the spikes, which
          // start at 12.5.
          const double y = 11.0 - 7.0 * (std::exp(-a * a) + std::exp(-b * b));
          i == 0 ? path.moveTo(x, y) : path.lineTo(x, y);
        }
        p.setPen(Pen(QColor(160, 20, 20), 1.4));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
      },
      size);
}

QIcon ProgramIcon() {
  QIcon icon;
  for (int size : {16, 32, 48, 64, 128}) icon.addPixmap(ProgramPixmap(size));
  return icon;
}

}  // namespace qv
