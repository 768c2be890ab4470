// analysis/interval_sweeps.h - spikes picked by their intervals against a threshold, and walks
// through ascending lists.
//
// The burst measures find onsets and ends among long spike trains and then
// pair each with the first later one of another list. Both run here, 64
// spikes (or a few list entries) at a time in vector registers, so that the
// spikes at which nothing happens cost almost nothing; the results are those
// of comparing one interval, or one entry, at a time.
#ifndef QUORVEX_ANALYSIS_INTERVAL_SWEEPS_H
#define QUORVEX_ANALYSIS_INTERVAL_SWEEPS_H

#include <cstddef>
#include <cstdint>
#include <span>

namespace qv {

// Which spikes a sweep picks, by the intervals before and after each against
// a threshold b. The interval before spike j is t[j] - t[j - 1], the one after
// it t[j + 1] - t[j]. A NaN interval is neither above nor below b (nor at
// least b), so "at most" and "not short", which negate those, take it in.
enum class SpikeRule {
  kOnsetAtMost,    // after an interval above b, before one of at most b
  kOnset,          // after an interval above b, before one below b
  kEnd,            // after an interval below b, before one above b
  kLongAfter,      // before an interval above b
  kNotShortAfter,  // before an interval that is not below b
};

// The times of the spikes from..to of t (1 <= from, to <= t.size() - 2) that
// match rule R, in order, written into `out`; returns the part written.
// Throws CapacityError when they do not fit, or when from..to (not empty)
// leaves that range.
template <SpikeRule R>
std::span<const double> SpikeTimes(std::span<const double> t, std::int32_t from, std::int32_t to,
                                   double b, std::span<double> out);

// What LongShortChanges found: how many spikes, and whether there was an onset.
struct LongShortFound {
  std::int32_t count = 0;
  bool started = false;
};

// The spikes from..to of t (1 <= from, to <= t.size() - 2) at which the
// intervals change between long (at least b) and short (any other, NaN too),
// from the first onset on (a spike after a long interval and before a short
// one), in order: their times go to `times` and, unless `indexes` is empty,
// their indexes to `indexes` as index + 0.1, the form in which the burst list
// keeps them (truncation reads them back whatever the rounding). Throws
// CapacityError when they do not fit, or when from..to (not empty) leaves
// that range.
LongShortFound LongShortChanges(std::span<const double> t, std::int32_t from, std::int32_t to,
                                double b, std::span<double> times, std::span<double> indexes);

// What the bursts of a train keep of each burst's end.
enum class EndAs { kTime, kSpikes };

struct TrainBursts {
  std::span<const double> times, ends;
};

// Where BurstsIn writes: the onset times, the ends, and (for EndAs::kSpikes
// only; may be empty otherwise) the onsets' spike indexes.
struct BurstRooms {
  std::span<double> times, onset_indexes, ends;
};

// The bursts of t that begin at its spikes by rule O among first..last
// (inside 1..t.size() - 2), in order: their onset times, and their ends, each
// the first spike after its onset that matches rule E (or the train's last
// spike), as a time or as the number of spikes of the burst. Throws
// CapacityError when a list does not fit its room. Built for the rule pairs
// the measures use: (kOnsetAtMost, kLongAfter, kTime) and
// (kOnset, kNotShortAfter, kSpikes).
template <SpikeRule O, SpikeRule E, EndAs kEnd>
TrainBursts BurstsIn(std::span<const double> t, double b, std::int32_t first, std::int32_t last,
                     const BurstRooms& rooms);

// How a walk passes an entry of its list for a query q.
enum class WalkPass {
  kAtMost,    // while entry <= q
  kNotLater,  // while !(q < entry): a NaN entry is passed
};

// The queries of a walk: every stride-th value of `values` from the first
// (the onsets of a list onset, end, onset, ... are every second one).
struct WalkQueries {
  std::span<const double> values;
  std::size_t stride = 1;

  std::size_t size() const { return (values.size() + stride - 1) / stride; }
  double operator[](std::size_t i) const { return values[i * stride]; }
};

// A walk through `list` with the queries in turn, as a pointer that never
// moves back: at[i] is the first entry, from the one found for query i - 1 on
// (from 0 for the first), that query i does not pass, or the list's length.
// The list is looked at kLook (4 or 16) entries at a time: 4 suits queries
// that usually pass a few entries each, 16 those that pass many. Throws
// CapacityError when `at` is shorter than the queries.
template <std::size_t kLook, WalkPass P>
void Walk(WalkQueries queries, std::span<const double> list, std::span<double> at);

// Sweeps and walks run four lanes wide (AVX2) where the processor has them
// and two wide (SSE2) elsewhere, with the same results. Tests turn the wide
// forms off to check the narrow ones on any machine; nothing else needs to.
void AllowWideLanes(bool allow);

}  // namespace qv

#endif  // QUORVEX_ANALYSIS_INTERVAL_SWEEPS_H
