// app/dispatch_rows.h - the analyses the dispatcher chooses, shared by full and zoomed panels.
#ifndef QUORVEX_APP_DISPATCH_ROWS_H
#define QUORVEX_APP_DISPATCH_ROWS_H

#include <cstdint>
#include <initializer_list>

#include "analysis/post_stimulus.h"

namespace qv {

class Application;
struct Workspace;

inline bool IsOneOf(int v, std::initializer_list<int> codes) {
  for (int c : codes)
    if (v == c) return true;
  return false;
}
inline bool IsWithin(int v, int lo, int hi) { return v >= lo && v <= hi; }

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

#endif  // QUORVEX_APP_DISPATCH_ROWS_H
