// render/psth_band_overlay.cpp - the jitter band of a PSTH panel and the samples above it.
#include "render/psth_band_overlay.h"

#include <vector>

#include "render/scale.h"

namespace qv {
namespace {

// One line through the band's values of samples first..last.
void BandLine(const PsthBand& band, const std::vector<double>& values, Canvas& canvas,
              std::int32_t first, std::int32_t last, const DrawingScale& s, int left, int h) {
  bool drawing = false;
  for (std::int32_t k = first; k <= last; ++k) {
    const std::int32_t j = k - band.first;
    if (j < 0 || j >= static_cast<std::int32_t>(values.size())) {
      drawing = false;
      continue;
    }
    const int x = ColumnOf(static_cast<double>(k - first), 0.0, s.x_scale, left);
    const int y = RowOf(values[static_cast<std::size_t>(j)], s.y_low, s.y_scale, h);
    if (drawing) {
      canvas.LineTo(x, y);
    } else {
      canvas.MoveTo(x, y);
      drawing = true;
    }
  }
}

}  // namespace

void DrawPsthBand(const Workspace& ws, int p, Canvas& canvas, std::int32_t first,
                  std::int32_t last, const DrawingScale& s, int left, int plot_height) {
  const PsthBand& band = ws.psth_bands[static_cast<std::size_t>(p - 1)];
  if (!band.valid) return;
  canvas.SetPenMode(PenMode::kCopy);
  canvas.SetPenStyle(PenStyle::kSolid);
  canvas.SetPenColour(kPsthBandColour);
  BandLine(band, band.low, canvas, first, last, s, left, plot_height);
  BandLine(band, band.high, canvas, first, last, s, left, plot_height);
  canvas.SetPenStyle(PenStyle::kDotted);
  canvas.SetPenColour(kPsthBandMeanColour);
  BandLine(band, band.mean, canvas, first, last, s, left, plot_height);
  canvas.SetPenStyle(PenStyle::kSolid);
  canvas.SetPenColour(kPsthAboveBandColour);
  for (std::int32_t k = first; k <= last; ++k) {
    const std::int32_t j = k - band.first;
    if (j < 0 || j >= static_cast<std::int32_t>(band.above.size()) ||
        !band.above[static_cast<std::size_t>(j)])
      continue;
    const int x = ColumnOf(static_cast<double>(k - first), 0.0, s.x_scale, left);
    canvas.MoveTo(x, 0);
    canvas.LineTo(x, 4);
  }
}

}  // namespace qv
