// tests/render/render_fixture.h - a loaded workspace with small panels, block glyphs, pixel counts.
#ifndef QUORVEX_TESTS_RENDER_RENDER_FIXTURE_H
#define QUORVEX_TESTS_RENDER_RENDER_FIXTURE_H

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "model/workspace.h"
#include "render/raster_canvas.h"
#include "render/text_painter.h"

namespace qv::test {

// Digits, "." and "-" as 3 x 5 glyphs, every other character as a filled
// 3 x 5 box; each character takes 4 columns and the text 6 rows, so a
// label's place and extent can be read off the pixels.
class BlockTextPainter final : public TextPainter {
 public:
  int TextWidth(std::string_view text) const override { return 4 * static_cast<int>(text.size()); }
  int TextHeight(std::string_view) const override { return 6; }
  void DrawText(const PixelBuffer& b, int x, int y, std::string_view text, Colour colour) override {
    for (std::size_t i = 0; i < text.size(); ++i) {
      const std::uint16_t glyph = Glyph(text[i]);
      for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 3; ++col)
          if (glyph & (1u << (14 - (row * 3 + col))))
            Put(b, x + 4 * static_cast<int>(i) + col, y + row, colour);
    }
  }

 private:
  static std::uint16_t Glyph(char c) {
    // Rows of three bits, top row first.
    static constexpr std::array<std::uint16_t, 10> kDigits = {
        0b111101101101111, 0b010110010010111, 0b111001111100111, 0b111001111001111,
        0b101101111001001, 0b111100111001111, 0b111100111101111, 0b111001001001001,
        0b111101111101111, 0b111101111001111};
    if (c >= '0' && c <= '9') return kDigits[static_cast<std::size_t>(c - '0')];
    if (c == '.') return 0b000000000000010;
    if (c == '-') return 0b000000111000000;
    if (c == ' ') return 0;
    return 0x7FFF;
  }
  static void Put(const PixelBuffer& b, int x, int y, Colour c) {
    if (x < 0 || y < 0 || x >= b.width || y >= b.height) return;
    b.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(b.stride) +
             static_cast<std::size_t>(x)] = 0xFF000000u | c;
  }
};

// A font of the size the desktop writes panels in (about 6 or 7 pixels a
// character, 12 to 14 a line): each character a solid block one column
// narrower than its advance and one row shorter than the line, so that a
// label cut at an edge or run into its neighbour loses pixels.
class MonospaceTextPainter final : public TextPainter {
 public:
  MonospaceTextPainter(int advance, int line) : advance_(advance), line_(line) {}
  int TextWidth(std::string_view text) const override {
    return advance_ * static_cast<int>(text.size());
  }
  int TextHeight(std::string_view) const override { return line_; }
  void DrawText(const PixelBuffer& b, int x, int y, std::string_view text, Colour colour) override {
    for (std::size_t i = 0; i < text.size(); ++i)
      for (int row = 0; row < line_ - 1; ++row)
        for (int col = 0; col < advance_ - 1; ++col)
          Put(b, x + advance_ * static_cast<int>(i) + col, y + row, colour);
  }
  void DrawTextUpward(const PixelBuffer& b, int x, int y, std::string_view text,
                      Colour colour) override {
    const int n = static_cast<int>(text.size());
    for (int i = 0; i < n; ++i)
      for (int row = 0; row < advance_ - 1; ++row)
        for (int col = 0; col < line_ - 1; ++col)
          Put(b, x + col, y + advance_ * (n - 1 - i) + 1 + row, colour);
  }
  // Pixels one whole character sets.
  int GlyphArea() const { return (advance_ - 1) * (line_ - 1); }

 private:
  static void Put(const PixelBuffer& b, int x, int y, Colour c) {
    if (x < 0 || y < 0 || x >= b.width || y >= b.height) return;
    b.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(b.stride) +
             static_cast<std::size_t>(x)] = 0xFF000000u | c;
  }
  int advance_;
  int line_;
};

// One workspace for the whole test program (it holds some 100 MB of lists):
// each call puts it back to its defaults with a file loaded and every panel
// 130 x 100 pixels, so the plot is 100 x 80 with axes shown.
inline Workspace& LoadedWorkspace() {
  static Workspace* ws = new Workspace;
  ResetDefaults(*ws);
  ws->data_loaded = true;
  ws->channel_count = 2;
  for (Panel& p : ws->panels) {
    p.width = 130;
    p.height = 100;
    p.burst_bars = BurstBarStatistics{};
    p.drawing_scale = DrawingScale{};
  }
  for (Channel& c : ws->channels) c.trial_count = 0;
  ws->colour_level_count = 32;
  return *ws;
}

// Sets Y series, count and range of a panel.
inline void SetSeries(Panel& p, std::initializer_list<double> values) {
  p.y_count = 0;
  for (double v : values) p.y[p.y_count++] = v;
  p.y_min = p.y_max = p.y_count > 0 ? p.y[0] : 0.0;
  for (std::int32_t i = 0; i < p.y_count; ++i) {
    p.y_min = std::min(p.y_min, p.y[i]);
    p.y_max = std::max(p.y_max, p.y[i]);
  }
}

inline RasterCanvas PanelCanvas(const Workspace& ws, int p) {
  return RasterCanvas(ws.panel(p).width, ws.panel(p).height, ws.background_colour);
}

// Pixels of colour c inside columns x0..x1 and rows y0..y1 (inclusive).
inline int CountColour(const RasterCanvas& canvas, Colour c, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) n += canvas.Pixel(x, y) == c ? 1 : 0;
  return n;
}
inline int CountColour(const RasterCanvas& canvas, Colour c) {
  return CountColour(canvas, c, 0, 0, canvas.width() - 1, canvas.height() - 1);
}
// Pixels that differ from the background.
inline int CountDrawn(const RasterCanvas& canvas, Colour background) {
  return canvas.width() * canvas.height() - CountColour(canvas, background);
}

}  // namespace qv::test

#endif  // QUORVEX_TESTS_RENDER_RENDER_FIXTURE_H
