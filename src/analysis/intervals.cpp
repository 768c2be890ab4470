// analysis/intervals.cpp - interspike-interval sequences of one or two spike trains.
#include "analysis/intervals.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "analysis/spike_train.h"
#include "model/errors.h"

namespace qv {
namespace {

struct Range {
  std::int32_t first = 0, last = -1;
};

Range SequenceRange(Workspace& ws, int p) {
  SequenceAnalysisRange(ws, p);
  return {ws.analysis_first, ws.analysis_last};
}

void SetSingleChannel(Panel& pn) {
  pn.c1 = pn.c0;
  pn.computed_first = pn.computed_second = pn.c0;
}

[[noreturn]] void RefuseZeroInterval(const Workspace& ws, const Panel& pn, Range r) {
  RefuseDuplicateSpikeTimes(ws.channel(pn.c0).spikes, r.first, r.last);
}

// The order-IOrd intervals d = t[i] - t[i - IOrd], i = first + IOrd ..
// last - 1, as sink(k, t[i - IOrd], d); with `with_final` also the one that
// ends at the last spike, which is written but never counted. Returns the
// count.
template <typename Sink>
std::int32_t VisitIntervals(const SpikeTrain& st, Range r, int iord, bool with_final, Sink&& sink) {
  const std::int32_t counted = std::max(0, r.last - r.first - iord);
  const std::int32_t visited = (with_final && r.last - r.first - iord >= 0) ? counted + 1 : counted;
  if (visited == 0) return counted;
  const std::span<const double> t = st.times.span(r.first, visited + iord);
  for (std::int32_t k = 0; k < visited; ++k) sink(k, t[k], t[k + iord] - t[k]);
  return counted;
}

// The burst-position form: bursts are runs of intervals below the threshold
// b that follow an interval of at least b. Visits, for each burst with at
// least bpos + 2 spikes, the interval from spike bpos of the previous such
// burst to its own spike bpos, then the bend - bpos intervals after spike
// bpos. Spikes past the end of the list end the scan. Fewer than two
// elements are made up to two with zeros, so that the sequence can be drawn.
template <typename Sink>
std::int32_t VisitBurstPositions(const SpikeTrain& st, Range r, double b, int bpos, int bend,
                                 Sink&& sink) {
  const FixedArray<double>& t = st.times;
  const std::int32_t n = st.count;
  const int extra = std::max(0, bend - bpos);
  std::int32_t count = 0;
  auto emit = [&](double x, double y) { sink(count++, x, y); };
  std::int32_t l = -1;  // spike bpos (plus the extra intervals) of the previous burst
  std::int32_t h = r.first + 1;
  while (h < r.last - 1) {
    if (!(t[h] - t[h - 1] >= b && t[h + 1] - t[h] < b)) {
      ++h;
      continue;
    }
    std::int32_t w = h;
    while (w < h + bpos && w + 1 < n && t[w + 1] - t[w] < b) ++w;
    // A burst of BPos + 1 spikes or fewer has no spike after the reference one.
    if (w + 1 >= n || t[w + 1] - t[w] >= b) {
      h = w + 1;
      continue;
    }
    const std::int32_t ref = w;
    if (ref + extra >= n) break;
    if (l >= 0) emit(t[l], t[ref] - t[l]);
    for (int k = 0; k < bend - bpos; ++k) emit(t[ref + k], t[ref + k + 1] - t[ref + k]);
    l = ref + extra;
    std::int32_t end = l;
    while (end < r.last && t[end + 1] - t[end] < b) ++end;
    h = end + 1;
  }
  while (count < 2) emit(0.0, 0.0);
  return count;
}

// The ISI sequence of the panel's settings, as VisitIntervals or
// VisitBurstPositions.
template <typename Sink>
std::int32_t VisitIsi(const Workspace& ws, const Panel& pn, Range r, bool with_final, Sink&& sink) {
  const Channel& ch = ws.channel(pn.c0);
  const Parameters& q = ws.params;
  if (q.burst_position > 0)
    return VisitBurstPositions(ch.spikes, r, ch.burst_threshold, q.burst_position, q.burst_end,
                               sink);
  return VisitIntervals(ch.spikes, r, q.interval_order, with_final, sink);
}

// Writes the burst-position form into X and Y; returns its count.
std::int32_t WriteBurstPositions(Workspace& ws, Panel& pn, Range r) {
  return VisitIsi(ws, pn, r, true, [&pn](std::int32_t k, double x, double y) {
    pn.x[k] = x;
    pn.y[k] = y;
  });
}

// Writes the standard form into X, Y and the masked copy in one pass, and
// takes the Y range (with zero) of each block while it is still in cache:
// the sequence is as long as the spike list, so a second and third pass
// would each stream it from memory again. Returns the count.
std::int32_t WriteStandardIsi(const Workspace& ws, Panel& pn, Range r) {
  const int iord = ws.params.interval_order;
  const std::int32_t counted = std::max(0, r.last - r.first - iord);
  const std::int32_t written = r.last - r.first - iord >= 0 ? counted + 1 : 0;
  SeriesRange range(true);
  if (written > 0) {
    const std::span<const double> t = ws.channel(pn.c0).spikes.times.span(r.first, written + iord);
    const std::span<double> xs = pn.x.span(0, written);
    const std::span<double> ys = pn.y.span(0, written);
    const std::span<double> masked = pn.masked_y.span(0, counted);
    constexpr std::size_t kBlock = 512;  // a multiple of 4, as SeriesRange wants
    const auto n = static_cast<std::size_t>(counted);
    for (std::size_t b = 0; b < n; b += kBlock) {
      const std::size_t e = std::min(n, b + kBlock);
      for (std::size_t k = b; k < e; ++k) {
        const double d = t[k + iord] - t[k];
        xs[k] = t[k];
        ys[k] = d;
        masked[k] = d;
      }
      range.Take(ys.subspan(b, e - b));
    }
    // The interval that ends at the closing spike is written, not counted.
    xs[n] = t[n];
    ys[n] = t[n + iord] - t[n];
  }
  range.Finish(pn.y_min, pn.y_max);
  return counted;
}

// Refuses, before anything is written, an ISI sequence whose reciprocal
// would divide by zero: any interval of 0, or with `sums` two successive
// intervals adding up to 0. With `from_second` a sequence of one element
// passes, as only successive pairs are divided.
void RequireDivisibleIsi(Workspace& ws, int p, bool sums, bool from_second) {
  const Panel& pn = ws.panel(p);
  const Range r = SequenceRange(ws, p);
  bool zero = false;
  bool single_zero = false;
  double previous = 0.0;
  const std::int32_t count = VisitIsi(ws, pn, r, false, [&](std::int32_t k, double, double y) {
    if (sums) {
      if (k > 0 && previous + y == 0.0) zero = true;
      previous = y;
    } else if (y == 0.0) {
      (k == 0 ? single_zero : zero) = true;
    }
  });
  if (zero || (single_zero && !(from_second && count == 1))) RefuseZeroInterval(ws, pn, r);
}

// The successive pairs of order-IOrd intervals, i = first + IOrd + 1 ..
// last - 1 (and last with `with_final`), as sink(k, t[i - IOrd - 1],
// d_(i-1), d_i). Returns the count last - first - IOrd - 1.
template <typename Sink>
std::int32_t VisitSuccessiveIntervals(const SpikeTrain& st, Range r, int iord, bool with_final,
                                      Sink&& sink) {
  const std::int32_t counted = std::max(0, r.last - r.first - iord - 1);
  const std::int32_t visited =
      (with_final && r.last - r.first - iord - 1 >= 0) ? counted + 1 : counted;
  if (visited == 0) return counted;
  const std::span<const double> t = st.times.span(r.first, visited + iord + 1);
  for (std::int32_t k = 0; k < visited; ++k)
    sink(k, t[k], t[k + iord] - t[k], t[k + iord + 1] - t[k + 1]);
  return counted;
}

// Writes pairs of successive intervals through `make`, which turns
// (x, d_(i-1), d_i) into the element's (X, Y); returns the count.
template <typename Make>
std::int32_t WriteSuccessive(Workspace& ws, Panel& pn, Range r, bool with_final, Make make) {
  const int iord = ws.params.interval_order;
  const std::int32_t span = r.last - r.first - iord - 1;
  const std::int32_t written = std::max(0, with_final ? span + 1 : span);
  const std::span<double> xs = pn.x.span(0, written);
  const std::span<double> ys = pn.y.span(0, written);
  return VisitSuccessiveIntervals(ws.channel(pn.c0).spikes, r, iord, with_final,
                                  [&](std::int32_t k, double x, double before, double after) {
                                    const auto [ex, ey] = make(x, before, after);
                                    xs[static_cast<std::size_t>(k)] = ex;
                                    ys[static_cast<std::size_t>(k)] = ey;
                                  });
}

struct Element {
  double x, y;
};

void FixYRange(Panel& pn, double lo, double hi) {
  pn.y_min = lo;
  pn.y_max = hi;
}

// Replaces Y[k] by f(Y[k], Y[k + 1]) for k = 0 .. count - 2 and drops the
// last element from the Y count.
template <typename F>
void CombineSuccessive(Panel& pn, F f) {
  if (pn.y_count <= 0) return;
  const std::span<double> y = pn.y.span(0, pn.y_count);
  for (std::size_t k = 0; k + 1 < y.size(); ++k) y[k] = f(y[k], y[k + 1]);
  --pn.y_count;
}

// A phase plot spans the X values it has; it has no times to mask.
void FinishPhasePlot(Workspace& ws, int p, int graph_type) {
  Panel& pn = ws.panel(p);
  XRange(ws, p, false);
  YRange(ws, p, true);
  pn.masked = false;
  pn.display_first = pn.x_min;
  pn.display_last = pn.x_max;
  pn.graph_type = graph_type;
  pn.plot_type = pt::kPhasePlot;
}

}  // namespace

void IsiSequence(Workspace& ws, int p) {
  Panel& pn = ws.panel(p);
  SetSingleChannel(pn);
  const Range r = SequenceRange(ws, p);
  const bool standard = ws.params.burst_position <= 0;
  pn.x_count = pn.y_count = standard ? WriteStandardIsi(ws, pn, r) : WriteBurstPositions(ws, pn, r);
  if (!standard) YRange(ws, p, true);
  if (ws.options.isi_max_to_ihwd)
    FixYRange(pn, ws.params.isi_histogram_min,
              ws.params.isi_histogram_min + ws.params.isi_histogram_width);
  if (standard) {
    pn.masked = true;
    BlankGrayedSections(ws, p, p);
  } else {
    MaskGrayedSections(ws, p, p);
  }
  pn.display_first = r.first;
  pn.display_last = r.last - 1;
  pn.graph_type = gt::kIsi;
}

void MsiSequence(Workspace& ws, int p, int graph_type) {
  Panel& pn = ws.panel(p);
  pn.computed_first = pn.c0;
  pn.computed_second = pn.c1;
  const Range r = SequenceRange(ws, p);
  const SpikeTrain& a = ws.channel(pn.c0).spikes;
  const std::span<const double> b = ws.channel(pn.c1).spikes.view();
  std::int32_t count = 0;
  if (r.last >= r.first) {
    const std::span<const double> ta = a.times.span(r.first, r.last - r.first + 1);
    std::size_t j = 0;
    for (std::size_t d = 0; d < ta.size(); ++d) {
      while (j < b.size() && b[j] <= ta[d]) ++j;
      if (j == b.size()) break;
      // A C1 spike only after C0's next spike belongs to that one.
      if (d + 1 < ta.size() && b[j] > ta[d + 1]) continue;
      pn.x[count] = ta[d];
      pn.y[count] = b[j] - ta[d];
      ++count;
    }
  }
  pn.x_count = pn.y_count = count;
  YRange(ws, p, true);
  if (ws.options.isi_max_to_ihwd)
    FixYRange(pn, ws.params.isi_histogram_min,
              ws.params.isi_histogram_min + ws.params.isi_histogram_width);
  MaskGrayedSections(ws, p, p);
  pn.display_first = r.first;
  pn.display_last = r.first + count - 1;
  pn.graph_type = graph_type;
}

void IsiDeviation(Workspace& ws, int p) {
  Panel& pn = ws.panel(p);
  SetSingleChannel(pn);
  const Range r = SequenceRange(ws, p);
  pn.x_count = pn.y_count =
      WriteSuccessive(ws, pn, r, true, [](double x, double before, double after) {
        return Element{x, after - before};
      });
  YRange(ws, p, false);
  if (ws.options.isi_max_to_ihwd)
    FixYRange(pn, ws.params.isi_histogram_min - ws.params.isi_histogram_width,
              ws.params.isi_histogram_min + ws.params.isi_histogram_width);
  MaskGrayedSections(ws, p, p);
  pn.display_first = r.first;
  pn.display_last = r.last;
  pn.graph_type = gt::kIsiDeviation;
}

void InstantaneousFrequency(Workspace& ws, int p) {
  RequireDivisibleIsi(ws, p, false, false);
  IsiSequence(ws, p);
  Panel& pn = ws.panel(p);
  for (double& v : pn.y.span(0, pn.y_count)) v = 1.0 / v;
  MaskGrayedSections(ws, p, p);
  YRange(ws, p, true);
  pn.graph_type = gt::kIsiInst;
}

// The masked copy is rebuilt so that histograms and statistics of this
// sequence read its own values, not the intervals it was made from.
void InstantaneousFrequencyDeviation(Workspace& ws, int p) {
  RequireDivisibleIsi(ws, p, false, true);
  IsiSequence(ws, p);
  Panel& pn = ws.panel(p);
  CombineSuccessive(pn, [](double now, double next) { return 1.0 / next - 1.0 / now; });
  pn.x_count = pn.y_count;
  MaskGrayedSections(ws, p, p);
  YRange(ws, p, true);
  pn.graph_type = gt::kIsiInstDeviation;
}

void IsiRatio(Workspace& ws, int p) {
  IsiSequence(ws, p);
  Panel& pn = ws.panel(p);
  CombineSuccessive(pn, [](double now, double next) { return now > 0.0 ? next / now : 0.0; });
  MaskGrayedSections(ws, p, p);
  YRange(ws, p, true);
  if (ws.options.isi_max_to_ihwd)
    FixYRange(pn, ws.params.isi_histogram_min,
              ws.params.isi_histogram_min + ws.params.isi_histogram_width);
  pn.graph_type = gt::kIsiRatio;
}

void IsiSteepness(Workspace& ws, int p) {
  RequireDivisibleIsi(ws, p, true, true);
  IsiSequence(ws, p);
  Panel& pn = ws.panel(p);
  CombineSuccessive(pn, [](double now, double next) { return (next - now) / (next + now); });
  MaskGrayedSections(ws, p, p);
  YRange(ws, p, true);
  if (ws.options.isi_max_to_ihwd)
    FixYRange(pn, ws.params.isi_histogram_min - ws.params.isi_histogram_width,
              ws.params.isi_histogram_min + ws.params.isi_histogram_width);
  pn.graph_type = gt::kIsiSteepness;
}

void IsiPhasePlot(Workspace& ws, int p) {
  Panel& pn = ws.panel(p);
  SetSingleChannel(pn);
  const Range r = SequenceRange(ws, p);
  pn.x_count = pn.y_count =
      WriteSuccessive(ws, pn, r, true, [](double, double before, double after) {
        return Element{after - before, after};
      });
  FinishPhasePlot(ws, p, gt::kIsiPhase);
}

void InstantaneousFrequencyPhasePlot(Workspace& ws, int p) {
  Panel& pn = ws.panel(p);
  const Range r = SequenceRange(ws, p);
  bool zero = false;
  VisitSuccessiveIntervals(ws.channel(pn.c0).spikes, r, ws.params.interval_order, false,
                           [&zero](std::int32_t, double, double before, double after) {
                             if (before == 0.0 || after == 0.0) zero = true;
                           });
  if (zero) RefuseZeroInterval(ws, pn, r);
  SetSingleChannel(pn);
  pn.x_count = pn.y_count =
      WriteSuccessive(ws, pn, r, false, [](double, double before, double after) {
        return Element{1.0 / after - 1.0 / before, 1.0 / before};
      });
  FinishPhasePlot(ws, p, gt::kIsiInstPhase);
}

void IsiCoefficientOfVariation(Workspace& ws, int p, std::int32_t first, std::int32_t last) {
  const std::int32_t size = ws.params.isi_sample_size;
  if (size < 2) throw ComputationError("Division by zero: a sample size below 2 has no variation");
  IsiSequence(ws, p);
  Panel& pn = ws.panel(p);
  const std::int32_t sorted = std::max(0, last - first + 1);
  SortRange(ws, first, sorted, p, SortTarget::kXSeries);
  const std::int32_t groups = (last - first) / size;
  const double lo = ws.params.isi_histogram_min;
  const double hi = ws.params.isi_histogram_min + ws.params.isi_histogram_width;
  double largest = 0.0;
  for (std::int32_t g = 0; g <= groups; ++g) {
    double mean = 0.0;
    double cv = 0.0;
    const std::int32_t start = g * size;
    if (start + size <= sorted) {
      const std::span<const double> v = pn.x.span(start, size);
      if (std::all_of(v.begin(), v.end(), [lo, hi](double a) { return a >= lo && a < hi; })) {
        double sum = 0.0;
        for (const double a : v) sum += a;
        mean = sum / size;
        if (mean > 0.0) {
          double squares = 0.0;
          for (const double a : v) squares += (mean - a) * (mean - a);
          cv = std::sqrt(squares / (size - 1)) / mean;
        }
      }
    }
    pn.y[2 * g] = mean;
    pn.y[2 * g + 1] = cv;
    largest = std::max(largest, cv);
  }
  // A single pair is drawn with the incomplete group after it.
  pn.y_count = groups == 1 ? 2 : groups;
  pn.masked = false;
  FixYRange(pn, 0.0, largest);
  pn.display_first = lo;
  pn.display_last = hi;
  pn.graph_type = gt::kIsiCv;
  pn.plot_type = pt::kYX;
}

}  // namespace qv
