// ui/qt_text_painter.cpp - draws the panels' text with Qt into a raster canvas's pixels.
#include "ui/qt_text_painter.h"

#include <QImage>
#include <QPainter>

#include "ui/qt_colour.h"

namespace qv {
namespace {

QString Text(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

QFont DefaultPanelFont() {
  QFont font("DejaVu Sans Mono");
  font.setStyleHint(QFont::Monospace);
  font.setPixelSize(10);
  return font;
}

QtTextPainter::QtTextPainter(const QFont& font) : font_(font), metrics_(font) {}

void QtTextPainter::SetFont(const QFont& font) {
  font_ = font;
  metrics_ = QFontMetrics(font_);
}

int QtTextPainter::TextWidth(std::string_view text) const {
  return metrics_.horizontalAdvance(Text(text));
}

void QtTextPainter::DrawTextUpward(const PixelBuffer& buffer, int x, int y, std::string_view text,
                                   Colour colour) {
  Paint(buffer, colour, [&](QPainter& painter) {
    // The baseline runs up the box's right side less the descent.
    if (buffer.scale == 1.0) {
      painter.translate(x + metrics_.ascent(), y + metrics_.horizontalAdvance(Text(text)));
    } else {
      painter.translate(x, y);
      painter.scale(buffer.scale, buffer.scale);
      painter.translate(metrics_.ascent(), metrics_.horizontalAdvance(Text(text)));
    }
    painter.rotate(-90.0);
    painter.drawText(0, 0, Text(text));
  });
}

void QtTextPainter::Paint(const PixelBuffer& buffer, Colour colour,
                          const std::function<void(QPainter&)>& draw) const {
  if (buffer.pixels == nullptr || buffer.width <= 0 || buffer.height <= 0) return;
  // The buffer's bytes are R, G, B, 0xFF: Qt's RGBX layout, so Qt paints in place.
  QImage image(reinterpret_cast<uchar*>(buffer.pixels), buffer.width, buffer.height,
               static_cast<qsizetype>(buffer.stride) * 4, QImage::Format_RGBX8888);
  QPainter painter(&image);
  painter.setFont(font_);
  painter.setPen(ToQColor(colour));
  draw(painter);
}

PanelTextMetrics QtTextPainter::Metrics() const {
  return {metrics_.horizontalAdvance(QLatin1Char('0')), metrics_.height()};
}

int QtTextPainter::TextHeight(std::string_view) const { return metrics_.height(); }

void QtTextPainter::DrawText(const PixelBuffer& buffer, int x, int y, std::string_view text,
                             Colour colour) {
  Paint(buffer, colour, [&](QPainter& painter) {
    if (buffer.scale == 1.0) {
      painter.drawText(x, y + metrics_.ascent(), Text(text));
      return;
    }
    // Laid out in the font's own size, the glyphs drawn at the buffer's density.
    painter.translate(x, y);
    painter.scale(buffer.scale, buffer.scale);
    painter.drawText(0, metrics_.ascent(), Text(text));
  });
}

}  // namespace qv
