// ui/qt_text_painter.h - draws the panels' text with Qt into a raster canvas's pixels.
#ifndef QUORVEX_UI_QT_TEXT_PAINTER_H
#define QUORVEX_UI_QT_TEXT_PAINTER_H

#include <QFont>
#include <QFontMetrics>
#include <functional>

class QPainter;

#include "model/workspace.h"
#include "render/text_painter.h"

namespace qv {

// The small fixed font every panel writes its tick labels and messages in.
// "Screen font" replaces it for all panels at once.
QFont DefaultPanelFont();

class QtTextPainter final : public TextPainter {
 public:
  explicit QtTextPainter(const QFont& font = DefaultPanelFont());

  void SetFont(const QFont& font);
  const QFont& font() const { return font_; }
  // The glyph sizes the panels lay out their margins and labels with.
  PanelTextMetrics Metrics() const;

  int TextWidth(std::string_view text) const override;
  int TextHeight(std::string_view text) const override;
  void DrawText(const PixelBuffer& buffer, int x, int y, std::string_view text,
                Colour colour) override;
  void DrawTextUpward(const PixelBuffer& buffer, int x, int y, std::string_view text,
                      Colour colour) override;

 private:
  // Hands `draw` a painter on the buffer with the font and the colour set.
  void Paint(const PixelBuffer& buffer, Colour colour,
             const std::function<void(QPainter&)>& draw) const;

  QFont font_;
  QFontMetrics metrics_;
};

}  // namespace qv

#endif  // QUORVEX_UI_QT_TEXT_PAINTER_H
