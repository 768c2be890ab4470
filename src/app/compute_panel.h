// app/compute_panel.h - which analysis fills a panel, and the transforms full and zoomed panels share.
#ifndef QUORVEX_APP_COMPUTE_PANEL_H
#define QUORVEX_APP_COMPUTE_PANEL_H

#include <cstdint>

#include "analysis/post_stimulus.h"

namespace qv {

class Application;
struct Workspace;

// The routines below may throw CapacityError, ComputationError or IoError;
// a panel they were computing is put back as it was when the exception
// leaves them. User commands run them inside Application::RunCommand.

// The index range one computation works on. On a zoomed panel with an active
// zoom window it is the range the window selects in the source panel;
// otherwise 0..300, and the analysis range of the panel's C0 is set from the
// time window.
struct LocalRange {
  std::int32_t first = 0;
  std::int32_t last = 300;
  bool zoomed = false;
};
LocalRange LocalRangeOf(Workspace& ws, int p);

// Recomputes panel p (1..8) from its graph type, plot type and channels. The
// graph type follows the channel choice (ISI and MSI, the one- and
// two-channel burst measures); codes without a computation leave the panel
// as it is. Does not repaint.
void ComputePanel(Application& app, int p);

// The histogram of interval sequence graph type g (1, 2, 3, 7, 18, 19, 20,
// 26, 27) over first..last; the cumulative graphs take the all-order histogram
// of one channel or the cross-interval histogram of two. Returns false for a
// graph type without one.
bool SequenceHistogram(Workspace& ws, int p, int g, std::int32_t first, std::int32_t last);

// The colour map of graph type g over first..last, the sequence computed
// afresh (the cumulative graphs give the all-order joint interval map);
// the panel takes graph type g. Returns false for a graph type without one.
bool SequenceColourMap(Application& app, int p, int g, std::int32_t first, std::int32_t last);

// The last point of a recurrence map from `first`: a map has at most 758
// points a side.
inline std::int32_t RecurrenceLast(std::int32_t first, std::int32_t last) {
  return last < first + 757 ? last : first + 757;
}

// The times and trials a post-stimulus computation of panel p covers: those
// under its zoom window when it has an active one, otherwise all.
StimulusRange StimulusRangeOf(const Workspace& ws, int p);

// The histogram's entropy and area rows, shown when p's source is selected.
void HistogramReadouts(Application& app, int p);

}  // namespace qv

#endif  // QUORVEX_APP_COMPUTE_PANEL_H
