// tests/ui/panel_widgets_test.cpp - the panel image, its text, its mouse hooks; list cells,
// help and icons.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "model/workspace.h"
#include "render/axes.h"
#include "render/raster_canvas.h"
#include "render/scale.h"
#include "ui/help_window.h"
#include "ui/icons.h"
#include "ui/list_cells.h"
#include "ui/panel_box.h"
#include "ui/qt_text_painter.h"

namespace qv {
namespace {

// The tests set the panel image, its text, its mouse signals and a few small widgets to work and
// compare the results in pixels, signals and strings. Text and tick labels are measured with the
// same painter that writes them, so the bounds follow the real font. The PanelBox tests give a box
// its painter, show it, let the events run and call Redraw before they read Picture(). They then
// draw on box.canvas() to see that figures can be taken off that stored picture again. The
// remaining tests cover shortened list values, the help topics and the painted icons.
TEST(QtTextPainter, WritesInOneFixedWidthFontInsideItsBox) {
  QtTextPainter text;
  EXPECT_EQ(text.font().family(), "DejaVu Sans Mono");
  // A font reports the family it was asked for even when another stands in for it, so equal widths
  // of wide and narrow letters are what shows a fixed width.
  EXPECT_EQ(text.TextWidth("MMMM"), text.TextWidth("iiii"));
  EXPECT_GT(text.TextWidth("0.25"), 0);
  RasterCanvas canvas(60, 20, kWhite);
  canvas.SetTextPainter(&text);
  canvas.SetFontColour(kBlack);
  canvas.SetBrushStyle(BrushStyle::kClear);
  canvas.TextOut(5, 3, "42");
  const int w = text.TextWidth("42"), h = text.TextHeight("42");
  int inked = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 60; ++x) {
      // Anything not purely white counts as ink, so the grey edges of smoothed letters must stay
      // inside the box too.
      if (canvas.Pixel(x, y) == kWhite) continue;
      ++inked;
      EXPECT_TRUE(x >= 5 && x < 5 + w && y >= 3 && y < 3 + h) << x << "," << y;
    }
  EXPECT_GT(inked, 5);
  // Text past the edge is clipped, not written beyond the buffer.
  canvas.TextOut(55, 15, "overflow");
  QFont bigger = text.font();
  bigger.setPixelSize(20);
  text.SetFont(bigger);
  EXPECT_GT(text.TextHeight("x"), 20);
}

// The axes of the pictures users found misleading, laid out with the real
// panel font and with screen font 12: every label inside its panel and
// clear of its neighbours.
TEST(QtTextPainter, TickLabelsFitWithTheRealFonts) {
  struct Axis {
    bool vertical;
    double low, high;
    int width, height;
  };
  const Axis axes[] = {{false, 0.0, 28000.0, 1200, 120}, {true, 0.0, 1.2, 300, 100},
                       {true, 0.0, 250000.0, 300, 150},  {true, -1.0, 1.0, 300, 96},
                       {false, -0.1, 0.02, 150, 100},    {false, 31.58, 31.6, 160, 100}};
  // A size in points depends on the screen's resolution: 12 points are 16 pixels at 96 dots per
  // inch.
  QFont screen12("DejaVu Sans Mono");
  screen12.setPointSize(12);
  static Workspace* ws = new Workspace;
  ws->options.axis_titles_in_panels = false;
  for (const QFont& font : {DefaultPanelFont(), screen12}) {
    QtTextPainter text(font);
    // The layout must know the metrics of the very font the canvas writes with, so they are set
    // again for each font before any ticks are laid out.
    ws->panel_text = text.Metrics();
    EXPECT_GE(ws->panel_text.digit_width, 5);
    for (const Axis& a : axes) {
      SCOPED_TRACE(testing::Message()
                   << font.toString().toStdString() << " " << a.low << ".." << a.high);
      Panel& pn = ws->panel(1);
      pn.width = a.width;
      pn.height = a.height;
      // PlotWidth and PlotHeight are given only the workspace and the panel number, so the panel's
      // own size has to be set first.
      pn.drawing_scale.plot_width = PlotWidth(*ws, 1);
      pn.drawing_scale.plot_height = PlotHeight(*ws, 1);
      RasterCanvas canvas(a.width, a.height, kWhite);
      canvas.SetTextPainter(&text);
      const std::vector<AxisTick> ticks = LayOutTicks(*ws, 1, canvas, a.vertical, a.low, a.high);
      // With fewer than two ticks the comparison of neighbours below would never run, and the test
      // would pass without checking it.
      ASSERT_GE(ticks.size(), 2u);
      for (std::size_t i = 0; i < ticks.size(); ++i) {
        const AxisTick& t = ticks[i];
        EXPECT_EQ(t.label_width, text.TextWidth(t.label)) << t.label;
        EXPECT_GE(t.label_x, 0) << t.label;
        EXPECT_LE(t.label_x + t.label_width, a.width) << t.label;
        EXPECT_GE(t.label_y, 0) << t.label;
        if (a.vertical) {
          EXPECT_LE(t.label_x + t.label_width, LeftMargin(*ws) - 5) << t.label;
        }
        if (i == 0) continue;
        const AxisTick& b = ticks[i - 1];
        if (a.vertical) {
          // Ticks come in rising order while y grows downwards, so the earlier label lies below.
          // If b starts at y = 80 and t is 12 high, t may start at 68 at the lowest; the two may
          // touch.
          EXPECT_LE(t.label_y + t.label_height, b.label_y) << t.label << " over " << b.label;
        } else {
          // Side by side, at least one pixel stays free: a label at x = 10 with width 30 covers 10
          // to 39, so the next may start at 41 but not at 40.
          EXPECT_LT(b.label_x + b.label_width, t.label_x) << b.label << " into " << t.label;
        }
      }
    }
  }
}

TEST(PanelBox, KeepsItsPictureSoThatNotXorFiguresEraseCleanly) {
  PanelBox box(5, nullptr);
  box.resize(80, 50);
  int draws = 0;
  box.SetBackground(kWhite);
  box.SetPainter([&](int panel, Canvas& canvas) {
    EXPECT_EQ(panel, 5);
    ++draws;
    canvas.SetPenColour(kBlue);
    canvas.MoveTo(0, 10);
    canvas.LineTo(80, 10);
  });
  box.show();
  QCoreApplication::processEvents();
  box.Redraw();
  // Showing the box may already have drawn the graph, so the count is read only after the events
  // and the explicit Redraw.
  const int draws_before = draws;
  EXPECT_EQ(box.objectName(), "plotpan5");
  EXPECT_EQ(box.canvas().width(), 80);
  const QImage before = box.Picture();
  EXPECT_EQ(before.pixelColor(3, 10), QColor(0, 0, 255));
  Canvas& c = box.canvas();
  // Not-xor turns a channel value d under pen p into ~(d ^ p), and a second pass gives d back:
  // 0xFF under 0x00 becomes 0x00, then 0xFF again. The second rectangle must therefore have the
  // same corners and pen as the first.
  c.SetPenMode(PenMode::kNotXor);
  c.SetBrushStyle(BrushStyle::kClear);
  c.Rectangle(10, 5, 40, 30);
  EXPECT_NE(box.Picture(), before);
  c.Rectangle(10, 5, 40, 30);
  EXPECT_EQ(box.Picture(), before);
  // A repaint of the widget shows the picture; it does not draw the graph again.
  box.repaint();
  // repaint() paints at once rather than through the event queue, so the count can be compared
  // straight away.
  EXPECT_EQ(draws, draws_before);
}

// Run at ratio 1 with the other tests, and again under QT_SCALE_FACTOR 1.5
// and 2 (see tests/CMakeLists.txt): the picture has the screen's pixels,
// lines stay one even line, text is written in the finer pixels, and the
// figures drawn over it still work in the widget's coordinates.
TEST(PanelBox, DrawsInTheScreensDevicePixels) {
  PanelBox box(3, nullptr);
  box.resize(80, 50);
  box.SetBackground(kWhite);
  QtTextPainter text;
  box.SetTextPainter(&text);
  box.SetPainter([](int, Canvas& canvas) {
    canvas.SetPenColour(kBlue);
    canvas.MoveTo(0, 10);
    canvas.LineTo(80, 10);
    canvas.SetBrushColour(kWhite);
    canvas.SetFontColour(kBlack);
    canvas.TextOut(5, 20, "888");
  });
  box.show();
  QCoreApplication::processEvents();
  box.Redraw();
  const double ratio = box.devicePixelRatioF();
  // Without the variable the ratio is whatever the screen has, and the checks below use that
  // ratio.
  const QByteArray asked = qgetenv("QT_SCALE_FACTOR");
  if (!asked.isEmpty()) {
    EXPECT_DOUBLE_EQ(ratio, asked.toDouble());
  }
  const QImage picture = box.Picture();
  // At ratio 1.5 the 80 by 50 widget has a picture of 120 by 75 pixels, while its canvas still
  // reports a width of 80.
  EXPECT_EQ(picture.width(), static_cast<int>(std::lround(80 * ratio)));
  EXPECT_EQ(picture.height(), static_cast<int>(std::lround(50 * ratio)));
  EXPECT_DOUBLE_EQ(picture.devicePixelRatio(), ratio);
  EXPECT_EQ(box.canvas().width(), 80);
  // The line: floor(ratio) blue rows in every column.
  for (int x = 0; x < picture.width(); ++x) {
    int blue = 0;
    for (int y = 0; y < picture.height(); ++y) blue += picture.pixelColor(x, y) == QColor(0, 0, 255);
    // One row is expected at ratio 1 or 1.5 and two at ratio 2. Only pure blue is counted, so a
    // line smeared over two rows in mixed colours fails.
    ASSERT_EQ(blue, static_cast<int>(std::floor(ratio))) << "column " << x;
  }
  // The text's ink is as tall as the layout's ink times the ratio.
  RasterCanvas plain(80, 50, kWhite);
  plain.SetTextPainter(&text);
  plain.SetBrushColour(kWhite);
  plain.TextOut(5, 20, "888");
  // Counts the rows from the first dark one to the last. Pure blue has a qGray of 39, below the
  // limit of 96, so the line must be left out by its colour. An image without ink gives minus its
  // height, which the check for more than 4 rows catches.
  auto ink_rows = [](const QImage& image) {
    int first = image.height(), last = -1;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (qGray(image.pixel(x, y)) < 96 && image.pixelColor(x, y) != QColor(0, 0, 255)) {
          first = std::min(first, y);
          last = std::max(last, y);
        }
    return last - first + 1;
  };
  // This image uses the canvas's buffer without copying it, so `plain` must outlive it. Each row
  // is 80 * 4 = 320 bytes.
  const QImage layout(reinterpret_cast<const uchar*>(plain.pixels().data()), 80, 50, 80 * 4,
                      QImage::Format_RGBX8888);
  const int layout_ink = ink_rows(layout);
  ASSERT_GT(layout_ink, 4);
  // The allowance grows with the ratio: 10 rows of layout ink at ratio 1.5 should give 15 rows,
  // within 2.5.
  EXPECT_NEAR(ink_rows(picture), layout_ink * ratio, ratio + 1.0);
  // A not-xor box in the widget's coordinates comes and goes exactly.
  Canvas& c = box.canvas();
  c.SetPenMode(PenMode::kNotXor);
  c.SetBrushStyle(BrushStyle::kClear);
  // The odd corners fall between device pixels at ratio 1.5, where x = 11 becomes 16.5. Both
  // passes must round them alike, or traces of the box would remain.
  c.Rectangle(11, 5, 41, 31);
  EXPECT_NE(box.Picture(), picture);
  c.Rectangle(11, 5, 41, 31);
  EXPECT_EQ(box.Picture(), picture);
}

TEST(PanelBox, HandsMouseAndWheelOnWithItsPanelNumber) {
  PanelBox box(2, nullptr);
  box.resize(100, 60);
  box.show();
  QSignalSpy pressed(&box, &PanelBox::mousePressed);
  QSignalSpy released(&box, &PanelBox::mouseReleased);
  QSignalSpy moved(&box, &PanelBox::mouseMoved);
  QSignalSpy doubled(&box, &PanelBox::doubleClicked);
  QSignalSpy wheel(&box, &PanelBox::wheelTurned);
  QTest::mousePress(&box, Qt::LeftButton, {}, QPoint(12, 34));
  QTest::mouseMove(&box, QPoint(20, 40));
  QTest::mouseRelease(&box, Qt::LeftButton, {}, QPoint(20, 40));
  QTest::mouseDClick(&box, Qt::LeftButton, {}, QPoint(20, 40));
  // A simulated double click may send presses and releases of its own, so these counts are lower
  // bounds, and the first press is the one examined.
  ASSERT_GE(pressed.count(), 1);
  EXPECT_EQ(pressed[0][0].toInt(), 2);
  EXPECT_EQ(pressed[0][1].value<Qt::MouseButton>(), Qt::LeftButton);
  EXPECT_EQ(pressed[0][2].toInt(), 12);
  EXPECT_EQ(pressed[0][3].toInt(), 34);
  ASSERT_GE(moved.count(), 1);
  EXPECT_EQ(moved.last()[1].toInt(), 20);
  ASSERT_GE(released.count(), 1);
  EXPECT_EQ(doubled.count(), 1);
  // Half notches add up to one.
  for (int i = 0; i < 2; ++i) {
    // A wheel notch is 120 units, so each event of -60 is half a notch. The first must send no
    // signal and the second completes -120, reported as -1.
    QWheelEvent e(QPointF(5, 5), box.mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -60),
                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&box, &e);
  }
  ASSERT_EQ(wheel.count(), 1);
  EXPECT_EQ(wheel[0][1].toInt(), -1);
}

// A list value shortened to fit its cell: a number loses digits of its
// mantissa, never the "^m", "^µ" or exponent that give its magnitude; other
// texts lose their end. The room is just what the expected text needs.
TEST(ListCells, ShortenedNumbersKeepTheirMagnitude) {
  const QFontMetrics metrics(QFont(QStringLiteral("DejaVu Sans Mono")));
  const QString e = QString(QChar(0x2026));
  const QString micro = QString::fromUtf8("^\u00b5");
  // Each room is the width of `shown`, so the delegate must find the longest form that fits.
  // ".332^m" in the room of five characters gives ".3…^m", and in four ".…^m". The last case fits
  // exactly and must stay whole.
  const struct {
    QString text, shown;
  } cases[] = {
      {".332^m", ".3" + e + "^m"},
      {".332^m", "." + e + "^m"},
      {"12.75" + micro, "12" + e + micro},
      {"-1.234567E+0005", "-1.2" + e + "E+0005"},
      {"70.000", "70.000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    EXPECT_EQ(FittingCellDelegate::Shown(metrics, c.text, metrics.horizontalAdvance(c.shown))
                  .toStdString(),
              c.shown.toStdString());
  }
  const QString name = QStringLiteral("poisson_20010214.txt");
  // Nine characters of room, one of them for the ellipsis. The digits in the name must not make it
  // count as a number, which would keep its end.
  const int room = metrics.horizontalAdvance(QStringLiteral("poisson_2"));
  const QString shown = FittingCellDelegate::Shown(metrics, name, room);
  EXPECT_TRUE(shown.startsWith(QStringLiteral("poiss")) && shown.endsWith(e))
      << shown.toStdString();
  EXPECT_LE(metrics.horizontalAdvance(shown), room);
}

TEST(HelpWindow, OpensTheGuideAtEachTopic) {
  HelpWindow help;
  for (const char* topic : {"contents", "menus", "procedures"}) {
    help.ShowTopic(topic);
    EXPECT_TRUE(help.isVisible());
    // The browser does not report a missing anchor, so the anchor itself is looked for in the
    // document.
    const QString html = help.browser()->document()->toHtml();
    EXPECT_TRUE(html.contains(QString("name=\"%1\"").arg(topic))) << topic;
  }
  EXPECT_TRUE(help.browser()->toPlainText().contains("zoom window"));
}

TEST(Icons, ToolbarButtonsAndTheProgramHavePaintedIcons) {
  for (const char* name : {"openbut", "isibut", "pt_cmapbut", "sdfgaussbut", "animatebut"}) {
    const QIcon icon = CommandIcon(name);
    ASSERT_FALSE(icon.isNull()) << name;
    // An icon that is not null may still paint nothing, so its visible pixels are counted; at
    // ratio 1 there are 400 in all.
    const QImage image = icon.pixmap(20, 20).toImage();
    int opaque = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) opaque += image.pixelColor(x, y).alpha() > 0;
    EXPECT_GT(opaque, 20) << name;
  }
  EXPECT_TRUE(CommandIcon("no_such_button").isNull());
  EXPECT_EQ(ProgramPixmap(33).size(), QSize(33, 33));
}

}  // namespace
}  // namespace qv
