// app/range_readouts.h - statistics of the range between the cursors of a zoomed panel.
#ifndef QUORVEX_APP_RANGE_READOUTS_H
#define QUORVEX_APP_RANGE_READOUTS_H

namespace qv {

class Application;
class Canvas;
struct Panel;
struct Workspace;

// The histogram bin under cursor column `column` of panel p, on the index
// scale the panel's histogram is drawn with.
int BinAtColumn(const Workspace& ws, int p, int column);
// The value at the lower edge of bin b of a histogram panel: by resolution
// steps, or by bin widths with the standard bin, from the interval
// histogram's minimum for graph types 1, 3 and 7 and from the density
// histogram's otherwise.
double HistogramBinValue(const Workspace& ws, const Panel& panel, int b);

// The ellipse of one standard deviation around the mean of the return-map
// points between the cursors. It is drawn in not-xor mode, so the next
// readout can take it away again; a repaint of the return map forgets it.
struct ReturnMapEllipse {
  double mean_x = 0.0, mean_y = 0.0;
  int left = 0, top = 0, right = 0, bottom = 0;  // pixels of the bounding box
  void Forget() { mean_x = mean_y = 0.0; }
};

// Each readout works out the drawing scale of zoomed panel p (5..8) itself,
// whichever panel painted last, fills ws.statistics from the data between
// its cursors and shows the list. They do nothing before a data file is
// loaded.

// A histogram of the same graph type as its full panel: count and moments
// of the full panel's values from the blue to the red vertical cursor's bin
// value (lower bound included, upper excluded), and the entropy of the bins
// between them. Sets the limit of "Remove oversampled spikes" to the lower
// bound. Any other panel clears the list.
void ShowHistogramRange(Application& app, int p);

// A return map: the bounds of the cursor rectangle and the means and
// spreads of the points (Y[i], Y[i + lag]) inside it. Where a canvas is
// given the previous ellipse is erased and the new one drawn on it.
void ShowReturnMapRange(Application& app, int p, ReturnMapEllipse& ellipse, Canvas* canvas);

// A colour map: the cursors' values in milliseconds and the area between.
void ShowColourMapRange(Application& app, int p);

// An amplitude spectrum: the frequencies and amplitudes at the two vertical
// cursors, the integral between them and its share of the whole spectrum.
void ShowSpectrumRange(Application& app, int p);

// A voltage trace: the levels of the two horizontal cursors, kept as the
// thresholds of the triggered animation.
void ShowVoltageRange(Application& app, int p);

}  // namespace qv

#endif  // QUORVEX_APP_RANGE_READOUTS_H
