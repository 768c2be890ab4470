// render/raster_renderers.cpp - rasters of post-stimulus trials and the scatter of their events.
#include "render/raster_renderers.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "model/ranges.h"
#include "render/axes.h"
#include "render/point_run.h"
#include "render/scale.h"

namespace qv {
namespace {

// Draws the trials of a stimulus as rows of spike ticks, and their events as a scatter or as rows
// of ticks. Each plot comes as a pair: the LayOut function stores a DrawingScale in the panel, and
// the Draw function works out the same ranges again from the workspace. Both halves share the
// helpers for time range, trial range and row pitch, so a change to zoom or row rules belongs
// there, or the stored scale and the picture drift apart. Trials count upwards from the bottom of
// the plot, while canvas rows count downwards.
constexpr Colour kGrey = 0x808080;
// Precision classes 0..4, from no event to the most precise events.
constexpr std::array<Colour, 5> kClassColours = {kBlack, kNavy, kBlue, kFuchsia, kRed};
// Spike i keeps its precision at entry i + 65536 of the spike list.
constexpr std::int32_t kPrecisionOffset = 65536;
// The event scatter's x values lie this far into the X series.
constexpr std::int32_t kEventTimeOffset = 120000;

// Without a zoom the range runs 2 % past the channel's end time, so an end of 100 gives 0..102. A
// zoom that comes back as 0..0 counts as none, because callers divide by last - first; `zoomed`
// then stays false, which keeps the spike raster's trials unzoomed too.
TimeRange RasterTimeRange(const Workspace& ws, int p, bool& zoomed) {
  const TimeRange full{0.0, 1.02 * ws.channel(ws.panel(p).c0).end_time};
  zoomed = false;
  if (!ZoomActive(ws, p)) return full;
  const TimeRange r = ZoomRasterRange(ws, p);
  if (r.first == 0.0 && r.last == 0.0) return full;
  zoomed = true;
  return r;
}

// Trials count from 1 and both ends belong to the range. A single trial is widened by the next
// number, so trial 5 alone becomes 5..6. A channel without trials keeps 1..0, which RowsFor turns
// into one row.
TrialRange RasterTrialRange(const Workspace& ws, int p, bool zoomed) {
  TrialRange t{1, ws.channel(ws.panel(p).c0).trial_count};
  if (zoomed) t = ZoomTrialRange(ws, p);
  if (t.first == t.last) t.last = t.first + 1;
  return t;
}

// Rows of trials first..last, `pitch` pixels apart: each trial gets a tick
// of `tick` pixels and a gap of one, or a single pixel when the pitch leaves
// no room for a tick (then fewer than one row may fall to a trial).
struct TrialRows {
  int first;
  int tick;
  int plot_height;
  // Can be fractional: TrialPitch gives whole pixels from 2 upwards and the plain quotient below
  // that.
  double pitch;
  // With a height of 100 and a pitch of 10, the first trial's tick starts at row 90 and the next
  // one's at row 80.
  int Top(int trial) const {
    return plot_height - static_cast<int>(std::floor((trial - first + 1) * pitch));
  }
  // The lowest pixel of the trial's row. At a height of 100 and a pitch of 1.25 the first trial
  // lands on row 99 and the fifth on row 94.
  int PixelRow(int trial) const {
    return plot_height - 1 - static_cast<int>(std::floor((trial - first) * pitch));
  }
};

// A pitch of 10 gives a tick of 9. Pitches below 3 give a tick of 1, which Tick draws as a single
// pixel.
TrialRows RowsFor(const TrialRange& t, int h) {
  const int trials = std::max(t.last - t.first + 1, 1);
  const double pitch = TrialPitch(h, trials);
  return {t.first, std::max(static_cast<int>(pitch) - 1, 1), h, pitch};
}

// The axis covers the whole plot height, not just the trials: 30 trials on 100 pixels have a pitch
// of 3, so the axis reaches 33.3 rows above its start.
void TrialAxes(const Workspace& ws, int p, Canvas& canvas, double x_low, double x_high,
               const TrialRows& rows) {
  DrawAxes(ws, p, canvas, x_low, x_high, rows.first - 1.0,
           rows.first - 1.0 + static_cast<double>(rows.plot_height) / rows.pitch);
}

// SetPixel takes the colour `c`, but the line is drawn in the current pen, so callers must set the
// pen to the same colour first.
void Tick(Canvas& canvas, const TrialRows& rows, int column, int trial, Colour c) {
  const int top = rows.Top(trial);
  if (rows.tick < 2) {
    canvas.SetPixel(column, rows.PixelRow(trial), c);
    return;
  }
  canvas.MoveTo(column, top);
  canvas.LineTo(column, top + rows.tick);
}

// The panel's Y series holds the stimulus samples, dt apart.
void StimulusWaveform(const Workspace& ws, int p, Canvas& canvas, const TimeRange& t, double xs) {
  const Panel& pn = ws.panel(p);
  const int left = LeftMargin(ws), w = PlotWidth(ws, p), h = PlotHeight(ws, p);
  const double dt = ws.inw_dt;
  const double y_low = pn.y_min - 0.02 * std::fabs(pn.y_min);
  const double y_high = pn.y_max + 0.02 * std::fabs(pn.y_max);
  if (y_high != y_low && dt > 0.0) {
    const long long a = FloorToInt(static_cast<long double>(t.first) / dt);
    const long long b = std::min<long long>(FloorToInt(static_cast<long double>(t.last) / dt),
                                            static_cast<long long>(pn.y_count) - 1);
    const auto y = Entries(pn.y, a, b);
    if (y.size() > 1) {
      // Spreads the samples so that the last one falls on the right edge: 11 samples on 500 pixels
      // lie 50 apart. The size check above keeps b - a from being zero here.
      const long double per_sample = static_cast<long double>(w) / (b - a);
      const long double per_unit = static_cast<long double>(h) / (y_high - y_low);
      canvas.SetPenColour(kGrey);
      for (std::size_t i = 0; i < y.size(); ++i) {
        const int column = FloorToInt(i * per_sample) + left;
        const int row = h - FloorToInt((y[i] - y_low) * per_unit);
        if (i == 0)
          canvas.MoveTo(column, row);
        else
          canvas.LineTo(column, row);
      }
    }
  }
  if (pn.stimulus_display != 3) return;
  // Model spikes of the leaky integrator, ended by a 0.
  canvas.SetPenColour(kRed);
  canvas.SetBrushColour(kRed);
  canvas.SetBrushStyle(BrushStyle::kSolid);
  const auto events = ws.scratch.all();
  // The 0 is an end mark, so entries after it are not read as spikes.
  for (double e : events) {
    if (e == 0.0) break;
    if (e < t.first || e > t.last) continue;
    const int c = ColumnOf(e, t.first, xs, left);
    // The marks sit just below the plot, whose rows end at h - 1.
    canvas.Rectangle(c - 2, h + 1, c + 2, h + 5);
  }
  // The red brush must not leak into what is drawn next, such as the axes.
  canvas.SetBrushColour(ws.background_colour);
}

// The rows a raster's trials take on panel p.
TrialRows RasterRows(const Workspace& ws, int p, bool zoomed) {
  return RowsFor(RasterTrialRange(ws, p, zoomed), PlotHeight(ws, p));
}

}  // namespace

void LayOutSpikeRaster(Workspace& ws, int p) {
  bool zoomed = false;
  const TimeRange t = RasterTimeRange(ws, p, zoomed);
  const TrialRange trials = RasterTrialRange(ws, p, zoomed);
  const TrialRows rows = RasterRows(ws, p, zoomed);
  // One unit on the y axis is one trial, hence the row pitch as y scale and first - 1 as the low
  // end.
  ws.panel(p).drawing_scale = MakeDrawingScale(ws, p, PlotWidth(ws, p) / (t.last - t.first),
                                               rows.pitch, rows.first - 1.0, trials.last);
}

void DrawSpikeRaster(const Workspace& ws, int p, Canvas& canvas) {
  const Panel& pn = ws.panel(p);
  const Channel& ch = ws.channel(pn.c0);
  canvas.SetPenMode(PenMode::kCopy);
  canvas.SetPenColour(ws.axis_colour);
  bool zoomed = false;
  const TimeRange t = RasterTimeRange(ws, p, zoomed);
  const TrialRange trials = RasterTrialRange(ws, p, zoomed);
  const int left = LeftMargin(ws), h = PlotHeight(ws, p);
  const double xs = PlotWidth(ws, p) / (t.last - t.first);
  if (ws.inw_loaded && pn.stimulus_display != 0) StimulusWaveform(ws, p, canvas, t, xs);

  const TrialRows rows = RowsFor(trials, h);
  TrialAxes(ws, p, canvas, t.first, t.last, rows);
  const auto times = Entries(ch.spikes.times, 0, static_cast<long long>(ch.spikes.count) - 1);
  const auto trial_of = Entries(ch.trials, 0, static_cast<long long>(times.size()) - 1);
  // Entries from 65536 up to the list's capacity can hold precisions; a capacity of 100000 leaves
  // room for 34464 of them.
  const std::size_t with_precision =
      std::min<std::size_t>(times.size(), ch.spikes.times.capacity() - kPrecisionOffset);
  const auto precision = Entries(ch.spikes.times, kPrecisionOffset,
                                 kPrecisionOffset + static_cast<long long>(with_precision) - 1);
  // The loop touches the pen only when the colour changes, so it relies on the pen still holding
  // the axis colour after the axes are drawn.
  Colour current = ws.axis_colour;
  for (std::size_t i = 0; i < times.size(); ++i) {
    const int w = trial_of[i];
    // The time range leaves out its end, while the trial range includes both ends. Written as a
    // negation, the test also drops a time that is not a number.
    if (!(times[i] >= t.first && times[i] < t.last) || w < trials.first || w > trials.last)
      continue;
    // Spikes beyond the precision list have no event of their own.
    const double v = i < precision.size() ? precision[i] : 0.0;
    const Colour c = kClassColours[static_cast<std::size_t>(JitterClass(v, ws.params.psth_window))];
    if (c != current) {
      canvas.SetPenColour(c);
      current = c;
    }
    Tick(canvas, rows, ColumnOf(times[i], t.first, xs, left), w, c);
  }
}

void LayOutEventScatter(Workspace& ws, int p) {
  Panel& pn = ws.panel(p);
  const int w = PlotWidth(ws, p), h = PlotHeight(ws, p);
  const double y_range = 1.02 * pn.y_max;
  // Non-zero styles put stimulus time along x and the Y values along y. Style 0 puts the Y values
  // along x and the trials along y.
  if (pn.line_style != 0) {
    bool zoomed = false;
    const TimeRange t = RasterTimeRange(ws, p, zoomed);
    pn.drawing_scale = MakeDrawingScale(ws, p, w / (t.last - t.first), h / y_range, 0.0, y_range);
    return;
  }
  const bool zoomed = ZoomActive(ws, p);
  const TrialRows rows = RasterRows(ws, p, zoomed);
  pn.drawing_scale = MakeDrawingScale(ws, p, w / y_range, rows.pitch, rows.first - 1.0,
                                      RasterTrialRange(ws, p, zoomed).last);
}

void DrawEventScatter(const Workspace& ws, int p, Canvas& canvas) {
  const Panel& pn = ws.panel(p);
  const int left = LeftMargin(ws), w = PlotWidth(ws, p), h = PlotHeight(ws, p);
  const double y_range = 1.02 * pn.y_max;
  canvas.SetPenMode(PenMode::kCopy);
  const auto y = Entries(pn.y, 0, static_cast<long long>(pn.y_count) - 1);
  if (pn.line_style != 0) {
    bool zoomed = false;
    const TimeRange t = RasterTimeRange(ws, p, zoomed);
    const double xs = w / (t.last - t.first);
    DrawAxes(ws, p, canvas, t.first, t.last, 0.0, y_range);
    const auto x =
        Entries(pn.x, kEventTimeOffset, kEventTimeOffset + static_cast<long long>(y.size()) - 1);
    const long double per_unit = h / static_cast<long double>(y_range);
    for (std::size_t i = 0; i < y.size(); ++i) {
      const int column = ColumnOf(x[i], t.first, xs, left);
      // Points before the start of a zoomed range would otherwise land in the left margin.
      if (column < left) continue;
      const int row = h - FloorToInt(y[i] * per_unit);
      canvas.SetPixel(column, row, kPurple);
      // Wider plots get wider dots: one pixel up to 400, two up to 800 and three beyond.
      if (w > 400) canvas.SetPixel(column + 1, row, kPurple);
      if (w > 800) canvas.SetPixel(column - 1, row, kPurple);
    }
    return;
  }
  // A zoom narrows only the trials here; the x axis stays at 0..y_range, just as in the layout.
  const TrialRange trials = RasterTrialRange(ws, p, ZoomActive(ws, p));
  const TrialRows rows = RowsFor(trials, h);
  const double xs = w / y_range;
  TrialAxes(ws, p, canvas, 0.0, y_range, rows);
  canvas.SetPenColour(kBlue);
  const auto trial_of = Entries(ws.scratch, 0, static_cast<long long>(y.size()) - 1);
  for (std::size_t i = 0; i < y.size(); ++i)
    Tick(canvas, rows, ColumnOf(y[i], 0.0, xs, left), FloorToInt(trial_of[i]), kBlue);
}

}  // namespace qv
