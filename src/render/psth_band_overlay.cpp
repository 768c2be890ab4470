// render/psth_band_overlay.cpp - the jitter band of a PSTH panel and the PSTHs of its conditions.
#include "render/psth_band_overlay.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "render/scale.h"

namespace qv {
namespace {

// One line through the values of samples first..last, values[0] being sample
// `offset` of the panel.
void BandLine(std::int32_t offset, const std::vector<double>& values, Canvas& canvas,
              std::int32_t first, std::int32_t last, const DrawingScale& s, int left, int h) {
  // False means that the next sample with a value only moves the pen, so a line never bridges
  // samples that have none.
  bool drawing = false;
  for (std::int32_t k = first; k <= last; ++k) {
    // With offset 10 and first 8, samples 8 and 9 give j = -2 and -1 and are skipped; sample 10
    // reads values[0].
    const std::int32_t j = k - offset;
    if (j < 0 || j >= static_cast<std::int32_t>(values.size())) {
      drawing = false;
      continue;
    }
    // Columns count from first, not from offset, which keeps the curve in step with the panel: in
    // that example sample 10 is placed at position 2.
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
  // Panels are numbered from 1, the array from 0.
  const PsthBand& band = ws.psth_bands[static_cast<std::size_t>(p - 1)];
  if (!band.valid) return;
  canvas.SetPenMode(PenMode::kCopy);
  canvas.SetPenStyle(PenStyle::kSolid);
  canvas.SetPenColour(kPsthBandColour);
  BandLine(band.first, band.low, canvas, first, last, s, left, plot_height);
  BandLine(band.first, band.high, canvas, first, last, s, left, plot_height);
  canvas.SetPenStyle(PenStyle::kDotted);
  canvas.SetPenColour(kPsthBandMeanColour);
  BandLine(band.first, band.mean, canvas, first, last, s, left, plot_height);
  // The mean left the pen dotted; the ticks need it solid again, and it stays solid for whatever
  // is drawn afterwards.
  canvas.SetPenStyle(PenStyle::kSolid);
  canvas.SetPenColour(kPsthAboveBandColour);
  for (std::int32_t k = first; k <= last; ++k) {
    // The flags in above start at band.first like the curves, but their length is checked
    // separately.
    const std::int32_t j = k - band.first;
    if (j < 0 || j >= static_cast<std::int32_t>(band.above.size()) ||
        !band.above[static_cast<std::size_t>(j)])
      continue;
    const int x = ColumnOf(static_cast<double>(k - first), 0.0, s.x_scale, left);
    canvas.MoveTo(x, 0);
    // A line leaves out its end point on the raster canvas, so a tick covers rows 0 to 3.
    canvas.LineTo(x, 4);
  }
}

void DrawPsthConditions(const Workspace& ws, int p, Canvas& canvas, std::int32_t first,
                        std::int32_t last, const DrawingScale& s, int left, int plot_height,
                        int plot_right) {
  const PsthConditionCurves& c = ws.psth_conditions[static_cast<std::size_t>(p - 1)];
  if (!c.valid) return;
  canvas.SetPenMode(PenMode::kCopy);
  canvas.SetPenStyle(PenStyle::kSolid);
  constexpr std::size_t kColours = std::size(kConditionColours);
  for (std::size_t i = 0; i < c.curves.size(); ++i) {
    // Colours repeat once the list is used up: with eight colours, the ninth condition gets the
    // first one again. The legend uses the same rule, so a name matches its curve as long as names
    // and curves share their order.
    canvas.SetPenColour(kConditionColours[i % kColours]);
    BandLine(c.first, c.curves[i], canvas, first, last, s, left, plot_height);
  }
  // The legend, one line per condition, right-aligned in the plot.
  const int line = std::max(canvas.TextHeight(), 12);
  // The solid brush fills the box behind each legend text, so the curves, drawn earlier, don't run
  // through the names.
  canvas.SetBrushColour(ws.background_colour);
  canvas.SetBrushStyle(BrushStyle::kSolid);
  for (std::size_t i = 0; i < c.names.size(); ++i) {
    // Names and trials are read with the same index, so trials must have at least as many entries
    // as names.
    const std::string text = c.names[i] + " (" + std::to_string(c.trials[i]) + ")";
    // When the canvas can't measure the text, 6 pixels per character stand in for its width: 10
    // characters count as 60.
    const int width = canvas.TextWidth(text) > 0 ? canvas.TextWidth(text)
                                                 : 6 * static_cast<int>(text.size());
    canvas.SetFontColour(kConditionColours[i % kColours]);
    canvas.TextOut(plot_right - width - 2, 2 + static_cast<int>(i) * line, text);
  }
}

}  // namespace qv
