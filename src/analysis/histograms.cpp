// analysis/histograms.cpp - histograms of series and of spike intervals.
#include "analysis/histograms.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <span>

#include "analysis/bin_kernels.h"
#include "analysis/intervals.h"
#include "analysis/repeated_sum.h"
#include "analysis/spike_train.h"
#include "model/code_tables.h"
#include "model/errors.h"

namespace qv {
namespace {

using Quad = double __attribute__((vector_size(4 * sizeof(double))));
using QuadMask = std::int64_t __attribute__((vector_size(4 * sizeof(std::int64_t))));
using QuadBins = std::int32_t __attribute__((vector_size(4 * sizeof(std::int32_t))));

// Where the standard bins of a window lo..hi put values: the bin
// min(trunc((v - mn) / bi), top), and whether the value is inside at all.
struct BinRule {
  double lo, hi, mn, bi, top;
};

// The quotients (v - mn) / bi of four values, at most top, and which values
// lie inside lo..hi. An outside value (or one that is not a number) still
// gets a quotient that converts safely; its mask sets it aside.
inline __attribute__((always_inline)) void QuotientsOf(const double* values, const BinRule& r,
                                                       Quad& q, QuadMask& inside) {
  Quad v;
  std::memcpy(&v, values, sizeof v);
  inside = (r.lo <= v) & (v <= r.hi);
  q = (v - r.mn) / r.bi;
  q = q < r.top ? q : r.top;
}

// Four values' bins, clamped at 0 as well.
inline __attribute__((always_inline)) QuadBins BinsOf(const double* values, const BinRule& r,
                                                       QuadMask& inside) {
  Quad q;
  QuotientsOf(values, r, q, inside);
  q = q > 0.0 ? q : 0.0;
  return __builtin_convertvector(q, QuadBins);
}

inline __attribute__((always_inline)) std::int32_t BinOf(double v, const BinRule& r,
                                                          bool& inside) {
  inside = r.lo <= v && v <= r.hi;
  double q = (v - r.mn) / r.bi;
  q = q < r.top ? q : r.top;
  q = q > 0.0 ? q : 0.0;
  return static_cast<std::int32_t>(q);
}

// Standard bins are counted first and the weights summed per bin at the end
// (RepeatedSum gives what adding them value by value gives). Whether a value
// is inside the window is as unpredictable as the data (half the intervals
// of a bursting cell lie beyond the usual 100 ms), so the counting has no
// branch on it. Each value is divided by the bin width, four at a time: a
// product with 1 / bi checked against bin edges costs more instructions than
// the division, which runs beside the rest.

// Histograms of up to this many bins count in copies on the stack.
constexpr std::int32_t kCopyCells = 1024;
constexpr std::size_t kCopies = 8;

// The cells of four values: outside values (and values that are not a
// number) are sent to the spare cell top + 1 before the conversion, while the
// masks are still as wide as the values.
inline __attribute__((always_inline)) QuadBins CellsOf(const double* values, const BinRule& r) {
  Quad q;
  QuadMask inside;
  QuotientsOf(values, r, q, inside);
  q = inside ? q : r.top + 1.0;
  return __builtin_convertvector(q, QuadBins);
}

// Counts into `kCopies` interleaved copies of the bins, value j into copy
// j % kCopies, so that values close together never add to the same cell and
// wait for each other; cell top + 1 of each copy takes the values outside.
// counts holds kCopies x stride zeros, stride >= top + 2.
__attribute__((target_clones("avx2", "default"))) void CountInCopies(
    const double* values, std::size_t n, const BinRule& r, std::uint32_t* counts,
    std::int32_t stride) {
  const QuadBins first_four = {0, stride, 2 * stride, 3 * stride};
  const QuadBins next_four = first_four + 4 * stride;
  std::size_t j = 0;
  for (; j + 8 <= n; j += 8) {
    const QuadBins a = CellsOf(values + j, r) + first_four;
    const QuadBins b = CellsOf(values + j + 4, r) + next_four;
    for (std::size_t k = 0; k < 4; ++k) ++counts[a[k]];
    for (std::size_t k = 0; k < 4; ++k) ++counts[b[k]];
  }
  const auto outside = static_cast<std::int32_t>(r.top) + 1;
  for (; j < n; ++j) {
    bool inside = false;
    const std::int32_t bin = BinOf(values[j], r, inside);
    ++counts[(inside ? bin : outside) + static_cast<std::int32_t>(j % kCopies) * stride];
  }
}

// The same for any number of bins, counting in the bins themselves (whole
// numbers, exact in a double). An outside value counts into one of the spare
// cells, which rotate so that a run of such values builds no chain of
// additions to one cell.
__attribute__((target_clones("avx2", "default"))) void CountInBins(const double* values,
                                                                   std::size_t n,
                                                                   const BinRule& r,
                                                                   double* counts) {
  constexpr std::size_t kSpares = 16;
  double spare[kSpares] = {};
  const auto cell = [&](std::int64_t inside, std::int32_t bin, std::size_t k) {
    const auto in_bin = reinterpret_cast<std::uintptr_t>(counts + bin);
    const auto in_spare = reinterpret_cast<std::uintptr_t>(spare + k);
    const auto keep = static_cast<std::uintptr_t>(inside);
    return reinterpret_cast<double*>((in_bin & keep) | (in_spare & ~keep));
  };
  std::size_t j = 0;
  for (; j + 4 <= n; j += 4) {
    QuadMask inside;
    const QuadBins bin = BinsOf(values + j, r, inside);
    const std::size_t base = j % kSpares;
    for (std::size_t k = 0; k < 4; ++k) *cell(inside[k], bin[k], base + k) += 1.0;
  }
  for (; j < n; ++j) {
    bool inside = false;
    const std::int32_t bin = BinOf(values[j], r, inside);
    *cell(inside ? -1 : 0, bin, j % kSpares) += 1.0;
  }
}

// The bins of one histogram in a panel's Y series, and how a value adds to
// them. Set up in two steps so that nothing is written before the checks
// that may refuse the histogram.
class Bins {
 public:
  // Lays out the bins for a normaliser n = (number of values - 1). Returns
  // false, with the calculation-succeeded flag cleared, when the bins do not
  // fit into a series. Raises ComputationError for standard bins with
  // n = 0 when `single_value_faults`, since every value would weigh 1 / 0.
  bool Prepare(Workspace& ws, Panel& pn, std::int32_t n, const HistogramRange& r,
               bool single_value_faults) {
    standard_ = pn.standard_bin;
    r_ = r;
    const std::optional<std::int32_t> count = BinCount(r.wd, standard_ ? r.bi : r.dt);
    if (!count) {
      ws.calculation_succeeded = false;
      return false;
    }
    if (standard_) {
      if (n == 0 && single_value_faults)
        throw ComputationError("Division by zero: a histogram of one value has no normaliser");
      count_ = std::max<std::int32_t>(2, *count);
      weight_ = n > 0 ? 1.0 / (r.bi * n) : 0.0;
      low_ = r.mn;
      high_ = r.mn + r.wd;
    } else {
      if (n <= 0) {
        // Nothing to spread: the previous values stay under the new count.
        pn.y_count = *count;
        active_ = false;
        return true;
      }
      kernel_ = BinKernel::Make(pn.bin_kernel, r.bi);
      count_ = std::max<std::int32_t>(2, *count);
      weight_ = 1.0 / (n * kernel_.Normaliser());
      low_ = r.mn - kernel_.half;
      high_ = r.mn + r.wd + kernel_.half;
    }
    bins_ = pn.y.span(0, count_ + 1);
    std::fill(bins_.begin(), bins_.end(), 0.0);
    pn.y_count = count_;
    active_ = true;
    return true;
  }

  bool active() const { return active_; }
  // The window a value must lie in to reach any bin (inclusive).
  double low() const { return low_; }
  double high() const { return high_; }

  void Add(double v) {
    if (!(low_ <= v && v <= high_)) return;
    if (standard_)
      AddToBin(v);
    else
      Spread(v);
  }

  void AddAll(std::span<const double> values) {
    if (!standard_) {
      for (const double v : values)
        if (low_ <= v && v <= high_) Spread(v);
      return;
    }
    // Each bin gets weight_ once per value: counted first, then summed the
    // way the additions one by one would have summed.
    const BinRule rule = Rule();
    if (count_ + 2 <= kCopyCells) {
      const std::int32_t stride = count_ + 2;
      std::uint32_t counts[kCopies * kCopyCells];
      std::fill_n(counts, kCopies * static_cast<std::size_t>(stride), 0U);
      CountInCopies(values.data(), values.size(), rule, counts, stride);
      for (std::int32_t b = 0; b <= count_; ++b) {
        std::int64_t total = 0;
        for (std::size_t k = 0; k < kCopies; ++k) total += counts[k * stride + b];
        bins_[static_cast<std::size_t>(b)] = RepeatedSum(weight_, total);
      }
    } else {
      CountInBins(values.data(), values.size(), rule, bins_.data());
      for (double& b : bins_) b = RepeatedSum(weight_, static_cast<std::int64_t>(b));
    }
  }

  // Sinc lobes can pull bins below zero, which a density cannot be.
  void Finish() {
    if (!active_ || standard_ || kernel_.code != bin_kernel::kSinc) return;
    for (double& b : bins_)
      if (b < 0.0) b = 0.0;
  }

 private:
  // One value inside the window, by the same rule as the counting above.
  void AddToBin(double v) {
    bool inside = false;
    bins_[static_cast<std::size_t>(BinOf(v, Rule(), inside))] += weight_;
  }

  BinRule Rule() const { return {low_, high_, r_.mn, r_.bi, static_cast<double>(count_)}; }

  // Adds the kernel of value x to the bins whose position lies within its
  // half width: only those, so the cost follows the kernel's support.
  void Spread(double x) {
    const double t = kernel_.half;
    const double from = x - r_.mn - t;
    const double to = x - r_.mn + t;
    const double lo = std::max(0.0, std::floor(from / r_.dt));
    const double hi = std::min(static_cast<double>(count_), std::floor(to / r_.dt) + 1.0);
    for (auto i = static_cast<std::int32_t>(lo); i <= static_cast<std::int32_t>(hi); ++i) {
      const double pos = i * r_.dt;
      if (from <= pos && pos <= to)
        bins_[static_cast<std::size_t>(i)] += kernel_.Weight(x - r_.mn - pos) * weight_;
    }
  }

  bool standard_ = false;
  bool active_ = false;
  HistogramRange r_;
  BinKernel kernel_;
  std::int32_t count_ = 0;
  double weight_ = 0.0;
  double low_ = 0.0, high_ = 0.0;
  std::span<double> bins_;
};

void FinishHistogram(Workspace& ws, int p, const HistogramRange& r) {
  Panel& pn = ws.panel(p);
  pn.display_first = r.mn;
  pn.display_last = r.mn + r.wd;
  YRange(ws, p, true);
  pn.plot_type = pt::kHistogram;
}

}  // namespace

HistogramRange IsiHistogramRange(const Parameters& q) {
  return {q.isi_histogram_min, q.isi_histogram_width, q.isi_histogram_bin, q.isi_histogram_step};
}
HistogramRange SdfHistogramRange(const Parameters& q) {
  return {q.density_histogram_min, q.density_histogram_width, q.density_histogram_bin,
          q.density_histogram_step};
}
HistogramRange CumulativeHistogramRange(const Parameters& q) {
  return {q.cumulative_histogram_min, q.cumulative_histogram_width, q.cumulative_histogram_bin,
          q.cumulative_histogram_step};
}
HistogramRange CentredOnZero(const HistogramRange& r) {
  return {-r.wd, 2.0 * r.wd, 2.0 * r.bi, 2.0 * r.dt};
}

void Histogram(Workspace& ws, int p, std::int32_t first, std::int32_t last,
               const HistogramRange& r) {
  Panel& pn = ws.panel(p);
  const FixedArray<double>& source = pn.masked ? pn.masked_y : pn.x;
  const std::int32_t n = last - first;
  Bins bins;
  if (!bins.Prepare(ws, pn, n, r, true)) return;
  if (bins.active()) {
    bins.AddAll(source.span(first, std::max<std::int32_t>(0, n + 1)));
    bins.Finish();
  }
  FinishHistogram(ws, p, r);
}

void Histogram(Workspace& ws, int p, std::int32_t first, std::int32_t last, double mn, double wd,
               double bi, double dt) {
  Histogram(ws, p, first, last, HistogramRange{mn, wd, bi, dt});
}

// Intervals grow with i for a given s, so the upper end of the window ends
// the scan; intervals still below it are skipped, not taken as the end, so
// that a raised minimum or a duplicate spike time hides no longer interval.
void AllOrderIntervalHistogram(Workspace& ws, int p, std::int32_t first, std::int32_t last) {
  Panel& pn = ws.panel(p);
  const HistogramRange r = CumulativeHistogramRange(ws.params);
  Bins bins;
  if (!bins.Prepare(ws, pn, last - first, r, false)) return;
  if (bins.active() && last > first) {
    const std::span<const double> t = ws.channel(pn.c0).spikes.times.span(first, last - first);
    const std::size_t m = t.size();
    for (std::size_t s = 0; s < m; ++s) {
      for (std::size_t i = s + 1; i < m; ++i) {
        const double d = t[i] - t[s];
        if (d >= bins.high()) break;
        if (d > bins.low()) bins.Add(d);
      }
    }
    bins.Finish();
  }
  FinishHistogram(ws, p, r);
}

void CrossIntervalHistogram(Workspace& ws, int p, std::int32_t first, std::int32_t last) {
  Panel& pn = ws.panel(p);
  const HistogramRange r = CumulativeHistogramRange(ws.params);
  Bins bins;
  if (!bins.Prepare(ws, pn, last - first, r, false)) return;
  if (bins.active() && last > first) {
    const std::span<const double> a = ws.channel(pn.c0).spikes.times.span(first, last - first);
    const SpikeTrain& train_b = ws.channel(pn.c1).spikes;
    const std::span<const double> b = train_b.view();
    // C1's closing spike ends its list, not an interval.
    const std::size_t nb = b.empty() ? 0 : b.size() - 1;
    std::size_t j = 0;
    for (const double ta : a) {
      while (j < b.size() && b[j] <= ta) ++j;
      if (j >= nb) break;
      for (std::size_t k = j; k < nb; ++k) {
        const double d = b[k] - ta;
        if (pn.standard_bin ? d >= bins.high() : d > bins.high()) break;
        bins.Add(d);
      }
    }
    bins.Finish();
  }
  FinishHistogram(ws, p, r);
}

namespace {

// The ISI-type histograms analyse C0 alone and bin a freshly computed sequence.
void SequenceHistogram(Workspace& ws, int p, std::int32_t first, std::int32_t last,
                       void (*sequence)(Workspace&, int), const HistogramRange& r) {
  Panel& pn = ws.panel(p);
  pn.c1 = pn.c0;
  sequence(ws, p);
  Histogram(ws, p, first, last, r);
}

}  // namespace

void IsiHistogram(Workspace& ws, int p, std::int32_t first, std::int32_t last) {
  SequenceHistogram(ws, p, first, last, IsiSequence, IsiHistogramRange(ws.params));
}

void IsiDeviationHistogram(Workspace& ws, int p, std::int32_t first, std::int32_t last) {
  SequenceHistogram(ws, p, first, last, IsiDeviation, CentredOnZero(IsiHistogramRange(ws.params)));
}

void MsiHistogram(Workspace& ws, int p, std::int32_t first, std::int32_t last) {
  if (ws.panel(p).graph_type != gt::kMsi) MsiSequence(ws, p);
  Histogram(ws, p, first, last, IsiHistogramRange(ws.params));
}

void IsiInstHistogram(Workspace& ws, int p, std::int32_t first, std::int32_t last) {
  SequenceHistogram(ws, p, first, last, InstantaneousFrequency, SdfHistogramRange(ws.params));
}

void IsiInstDeviationHistogram(Workspace& ws, int p, std::int32_t first, std::int32_t last) {
  SequenceHistogram(ws, p, first, last, InstantaneousFrequencyDeviation,
                    CentredOnZero(SdfHistogramRange(ws.params)));
}

void IsiRatioHistogram(Workspace& ws, int p, std::int32_t first, std::int32_t last) {
  SequenceHistogram(ws, p, first, last, IsiRatio, IsiHistogramRange(ws.params));
}

void IsiSteepnessHistogram(Workspace& ws, int p, std::int32_t first, std::int32_t last) {
  SequenceHistogram(ws, p, first, last, IsiSteepness, CentredOnZero(IsiHistogramRange(ws.params)));
}

}  // namespace qv
