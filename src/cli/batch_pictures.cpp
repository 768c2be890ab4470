// cli/batch_pictures.cpp - panels and the panel area as PNG pictures.
#include "cli/batch_pictures.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "app/application.h"
#include "app/paint_panel.h"
#include "io/binary_io.h"
#include "render/png_image.h"

namespace qv {
namespace {

// Panels are drawn into canvases in memory, which are then encoded as PNG bytes. WindowPicture
// gets every visible panel from PanelPicture and copies it into one larger canvas, so a panel has
// the same pixels alone and in the whole area. WritePngFile takes either canvas.
constexpr Colour kCaptionBar = 0x00A0A0A0;

// Pen and brush share the colour, so the outline does not stand out from the filling.
void FillRect(RasterCanvas& canvas, const PixelRect& r, Colour c) {
  canvas.SetPenMode(PenMode::kCopy);
  canvas.SetPenColour(c);
  canvas.SetBrushColour(c);
  canvas.SetBrushStyle(BrushStyle::kSolid);
  canvas.Rectangle(r.left, r.top, r.right(), r.bottom());
}

void Blit(const RasterCanvas& from, RasterCanvas& to, int left, int top) {
  for (int y = 0; y < from.height(); ++y)
    for (int x = 0; x < from.width(); ++x) to.SetPixel(left + x, top + y, from.Pixel(x, y));
}

}  // namespace

RasterCanvas PanelPicture(Application& app, int p) {
  const Panel& pn = app.ws().panel(p);
  // A panel laid out with no width or height still gets a canvas one pixel across.
  RasterCanvas canvas(std::max(1, pn.width), std::max(1, pn.height), app.ws().background_colour);
  PaintPanel(app, p, canvas);
  return canvas;
}

RasterCanvas WindowPicture(Application& app, const WindowLayout& layout, int width, int height) {
  RasterCanvas canvas(width, height, app.ws().background_colour);
  for (int p = 1; p <= kPanelCount; ++p) {
    const PanelPlacement& pl = layout.panel(p);
    // A hidden panel is neither painted nor copied; its area keeps the background.
    if (!pl.visible) continue;
    FillRect(canvas, pl.caption_bar, kCaptionBar);
    Blit(PanelPicture(app, p), canvas, pl.paint_box.left, pl.paint_box.top);
  }
  return canvas;
}

void WritePngFile(const RasterCanvas& canvas, const std::string& path) {
  const std::vector<std::uint8_t> bytes = EncodePng(canvas);
  WriteFileAtomically(path,
                      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace qv
