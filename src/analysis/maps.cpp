// analysis/maps.cpp - colour maps and recurrence maps of sequences.
#include "analysis/maps.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <span>
#include <utility>

#include "analysis/bin_kernels.h"
#include "analysis/density.h"
#include "analysis/intervals.h"
#include "analysis/loop_progress.h"
#include "model/code_tables.h"
#include "model/errors.h"
#include "model/ranges.h"

namespace qv {
namespace {

// Two lanes in one register (SSE2 on x86-64, NEON on ARM).
using LanePair = double __attribute__((vector_size(2 * sizeof(double))));

// out[j] = the distance from (x, y) to (xs[j], ys[j]), j < n: two at a time
// with SSE2, four with AVX2 where the processor has it; the same operations
// on each (no fused multiply-add) and a correctly rounded root, so the same
// bits either way.
#if defined(__GNUC__) && defined(__x86_64__) && !defined(__clang__)
__attribute__((target_clones("avx2", "default")))
#endif
void RowDistances(double x, double y, const double* xs, const double* ys, std::size_t n,
                  double* out) {
  for (std::size_t j = 0; j < n; ++j) {
    const double dx = x - xs[j];
    const double dy = y - ys[j];
    out[j] = std::sqrt(dx * dx + dy * dy);
  }
}

// The bins of one side of a map that a kernel reaches from one value, with
// the kernel's weight at each.
struct KernelReach {
  int first = 0;
  int count = 0;
  std::array<double, kColourMapSize> weight{};
};

// How the pairs of a map fall into its cells, and what they add there.
class MapCells {
 public:
  // Lays out the cells; returns false, with the calculation-succeeded flag
  // cleared, when more than kMaxMapCells fit on a side.
  bool Prepare(Workspace& ws, bool standard, int kernel, const HistogramRange& r,
               bool at_least_two) {
    standard_ = standard;
    r_ = r;
    const std::optional<std::int32_t> count =
        BinCount(r.wd, standard ? r.bi : r.dt, kMaxMapCells);
    if (!count) {
      ws.calculation_succeeded = false;
      return false;
    }
    side_ = at_least_two ? std::max<std::int32_t>(2, *count) : *count;
    if (standard) {
      low_ = r.mn;
      high_ = r.mn + r.wd;
      if (!(r.bi > 0.0)) throw ComputationError("Division by zero: the colour map bin width is 0");
    } else {
      kernel_ = BinKernel::Make(kernel, r.bi);
      const double a = kernel_.Normaliser();
      area_ = a * a;
      low_ = r.mn - kernel_.half;
      high_ = r.mn + r.wd + kernel_.half;
    }
    return true;
  }

  int side() const { return side_; }
  bool standard() const { return standard_; }
  // Area under the two-dimensional kernel: the square of the one-dimensional one.
  double area() const { return area_; }
  double largest() const { return largest_; }

  // A standard value on the upper edge lands in cell `side`, so one more
  // row and column than the side are cleared.
  void Clear(FloatMatrixView& cells) const {
    const int n = std::min(side_ + 1, kColourMapSize);
    for (int a = 0; a < n; ++a)
      for (int b = 0; b < n; ++b) cells.set(a, b, 0.0f);
  }

  void Add(FloatMatrixView& cells, double x, double y, double weight) {
    if (!(low_ <= x && x <= high_ && low_ <= y && y <= high_)) return;
    if (standard_) {
      Bump(cells, StandardCell(x), StandardCell(y), weight);
      return;
    }
    // Each one-dimensional weight is evaluated once per pair; the cells
    // take their products.
    Reach(x, reach_x_);
    Reach(y, reach_y_);
    for (int i = 0; i < reach_x_.count; ++i) {
      const double wx = reach_x_.weight[i] * weight;
      for (int j = 0; j < reach_y_.count; ++j)
        Bump(cells, reach_x_.first + i, reach_y_.first + j, wx * reach_y_.weight[j]);
    }
  }

  // Sinc lobes can pull cells below zero, which a density cannot be.
  void Finish(FloatMatrixView& cells) const {
    if (standard_ || kernel_.code != bin_kernel::kSinc) return;
    for (int a = 0; a < side_; ++a)
      for (int b = 0; b < side_; ++b)
        if (cells.get(a, b) < 0.0f) cells.set(a, b, 0.0f);
  }

 private:
  int StandardCell(double v) const {
    const double cell = std::floor((v - r_.mn) / r_.bi);
    return static_cast<int>(std::clamp(cell, 0.0, static_cast<double>(side_)));
  }

  // The cells at Mn + k Dt within the half width of v (k = 0 .. side - 1).
  void Reach(double v, KernelReach& out) const {
    const double from = v - r_.mn - kernel_.half;
    const double to = v - r_.mn + kernel_.half;
    const double lo = std::max(0.0, std::floor(from / r_.dt));
    const double hi = std::min(static_cast<double>(side_ - 1), std::floor(to / r_.dt) + 1.0);
    out.count = 0;
    for (auto k = static_cast<int>(lo); k <= static_cast<int>(hi); ++k) {
      const double pos = k * r_.dt;
      if (!(from <= pos && pos <= to)) continue;
      if (out.count == 0) out.first = k;
      // Positions inside the half width are consecutive.
      out.weight[out.count++] = kernel_.Weight(v - r_.mn - pos);
    }
  }

  void Bump(FloatMatrixView& cells, int a, int b, double w) {
    const auto v = static_cast<float>(cells.get(a, b) + w);
    cells.set(a, b, v);
    if (v > largest_) largest_ = v;
  }

  bool standard_ = true;
  HistogramRange r_;
  BinKernel kernel_;
  int side_ = 0;
  double low_ = 0.0, high_ = 0.0;
  double area_ = 1.0;
  double largest_ = 0.0;
  KernelReach reach_x_, reach_y_;
};

// Adds `pairs` pairs, asking once per percent whether to stop.
template <class PairAt>
bool AddPairs(MapCells& map, FloatMatrixView& cells, std::int64_t pairs, double weight,
              Progress& progress, PairAt pair_at) {
  LoopProgress steps(progress, pairs, LoopProgress::Poll::kEveryPercent);
  for (std::int64_t i = 0; i < pairs; ++i) {
    if (steps.Stop(i)) return false;
    const auto [x, y] = pair_at(i);
    map.Add(cells, x, y, weight);
  }
  return true;
}

void FinishMap(Panel& pn, const MapCells& map, const HistogramRange& r) {
  pn.y_count = map.side() * map.side();
  pn.y_min = 0.0;
  pn.y_max = map.largest();
  pn.display_first = r.mn;
  pn.display_last = r.mn + r.wd;
  pn.plot_type = pt::kColourMap;
}

void CheckLag(int lag) {
  if (lag < 0) throw CapacityError("Range check error: lag " + std::to_string(lag));
}

HistogramRange BurstMeasureRange(const Workspace& ws, int p) {
  const HistogramRange isi = IsiHistogramRange(ws.params);
  const bool centred =
      ws.panel(p).graph_type == gt::kRelativeBurstPhase && ws.options.allow_negative_phase;
  return centred ? CentredOnZero(isi) : isi;
}

// The interval measures map C0 alone, from a freshly computed sequence.
bool SequenceColourMap(Workspace& ws, int p, std::int32_t first, std::int32_t last,
                       Progress& progress, void (*sequence)(Workspace&, int), int lag,
                       const HistogramRange& r) {
  Panel& pn = ws.panel(p);
  pn.c1 = pn.c0;
  pn.computed_first = pn.computed_second = pn.c0;
  sequence(ws, p);
  return ColourMap(ws, p, lag, first, last, r, progress);
}

// The density maps read their values from the unmasked copy in X.
void UseOwnDensity(Panel& pn) {
  pn.c1 = pn.c0;
  pn.computed_first = pn.computed_second = pn.c0;
  pn.masked = false;
}

}  // namespace

bool ColourMap(Workspace& ws, int p, int lag, std::int32_t first, std::int32_t last,
               const HistogramRange& r, Progress& progress) {
  CheckLag(lag);
  Panel& pn = ws.panel(p);
  const FixedArray<double>& source = pn.masked ? pn.masked_y : pn.x;
  pn.y_min = pn.y_max = 0.0;
  MapCells map;
  if (!map.Prepare(ws, pn.standard_bin, pn.bin_kernel, r, true)) return true;
  // Standard bins take the pairs j = first .. last - lag, kernel bins stop
  // one pair earlier.
  const std::int64_t pairs =
      std::max<std::int64_t>(0, static_cast<std::int64_t>(last) - lag - first + (map.standard() ? 1 : 0));
  double weight = 0.0;
  if (pairs > 0) {
    const std::int64_t n = map.standard() ? last - first - 1 : pairs;
    if (n <= 0) throw ComputationError("Division by zero: a colour map of one pair has no normaliser");
    weight = map.standard() ? 1.0 / (r.bi * r.bi * static_cast<double>(n))
                            : 1.0 / (static_cast<double>(n) * map.area());
  }
  const std::span<const double> v =
      pairs > 0 ? source.span(first, pairs + lag) : std::span<const double>();
  FloatMatrixView cells = pn.ColourMap();
  map.Clear(cells);
  const bool completed = AddPairs(map, cells, pairs, weight, progress, [&](std::int64_t j) {
    return std::pair{v[static_cast<std::size_t>(j)], v[static_cast<std::size_t>(j + lag)]};
  });
  map.Finish(cells);
  FinishMap(pn, map, r);
  return completed;
}

bool IsiColourMap(Workspace& ws, int p, std::int32_t first, std::int32_t last, Progress& progress) {
  return SequenceColourMap(ws, p, first, last, progress, IsiSequence, ws.params.isi_lag,
                           IsiHistogramRange(ws.params));
}

bool IsiDeviationColourMap(Workspace& ws, int p, std::int32_t first, std::int32_t last,
                           Progress& progress) {
  return SequenceColourMap(ws, p, first, last, progress, IsiDeviation, ws.params.isi_lag,
                           CentredOnZero(IsiHistogramRange(ws.params)));
}

bool MsiColourMap(Workspace& ws, int p, std::int32_t first, std::int32_t last, Progress& progress) {
  MsiSequence(ws, p);
  return ColourMap(ws, p, ws.params.isi_lag, first, last, IsiHistogramRange(ws.params), progress);
}

bool IsiInstColourMap(Workspace& ws, int p, std::int32_t first, std::int32_t last,
                      Progress& progress) {
  return SequenceColourMap(ws, p, first, last, progress, InstantaneousFrequency,
                           ws.params.density_lag, SdfHistogramRange(ws.params));
}

bool IsiInstDeviationColourMap(Workspace& ws, int p, std::int32_t first, std::int32_t last,
                               Progress& progress) {
  return SequenceColourMap(ws, p, first, last, progress, InstantaneousFrequencyDeviation,
                           ws.params.density_lag, CentredOnZero(SdfHistogramRange(ws.params)));
}

bool IsiRatioColourMap(Workspace& ws, int p, std::int32_t first, std::int32_t last,
                       Progress& progress) {
  return SequenceColourMap(ws, p, first, last, progress, IsiRatio, ws.params.isi_lag,
                           IsiHistogramRange(ws.params));
}

bool IsiSteepnessColourMap(Workspace& ws, int p, std::int32_t first, std::int32_t last,
                           Progress& progress) {
  return SequenceColourMap(ws, p, first, last, progress, IsiSteepness, ws.params.isi_lag,
                           CentredOnZero(IsiHistogramRange(ws.params)));
}

bool SdfColourMap(Workspace& ws, int p, std::int32_t first, std::int32_t last, Progress& progress) {
  Panel& pn = ws.panel(p);
  pn.masked = false;
  // A two-channel colour map is computed afresh: the panel's series may
  // have been another view of the two densities.
  const bool recompute =
      pn.graph_type != gt::kSdf || (pn.plot_type == pt::kColourMap && !SingleChannel(ws, p));
  if (recompute) ComputeDensity(ws, p);
  pn.masked = false;
  if (!SingleChannel(ws, p)) return CrossDensityColourMap(ws, p, first, last, progress);
  pn.computed_first = pn.computed_second = pn.c0;
  return ColourMap(ws, p, ws.params.density_lag, first, last, SdfHistogramRange(ws.params),
                   progress);
}

bool SddColourMap(Workspace& ws, int p, std::int32_t first, std::int32_t last, Progress& progress) {
  UseOwnDensity(ws.panel(p));
  return ColourMap(ws, p, ws.params.density_lag, first, last,
                   CentredOnZero(SdfHistogramRange(ws.params)), progress);
}

bool BurstMeasureColourMap(Workspace& ws, int p, std::int32_t first, std::int32_t last,
                           Progress& progress) {
  return ColourMap(ws, p, ws.params.isi_lag, first, last, BurstMeasureRange(ws, p), progress);
}

bool CrossDensityColourMap(Workspace& ws, int p, std::int32_t first, std::int32_t last,
                           Progress& progress) {
  Panel& pn = ws.panel(p);
  const HistogramRange r = SdfHistogramRange(ws.params);
  pn.y_min = pn.y_max = 0.0;
  MapCells map;
  if (!map.Prepare(ws, pn.standard_bin, pn.bin_kernel, r, !pn.standard_bin)) return true;
  const int tau = ws.params.y1y0_lag;
  const std::int64_t pairs = std::max<std::int64_t>(0, static_cast<std::int64_t>(last) - tau - 1 - first);
  const double weight = map.standard() ? 1.0 / (r.bi * r.bi) : 1.0 / map.area();
  const std::span<const double> c0 =
      pairs > 0 ? pn.y.span(first + tau, pairs) : std::span<const double>();
  const std::span<const double> c1 = pairs > 0 ? pn.x.span(first, pairs) : std::span<const double>();
  // The panel's matrix would overwrite C0's density while it is read.
  FloatMatrixView scratch(ws.scratch.bytes(), ws.scratch.capacity() * sizeof(double),
                          kColourMapSize, kColourMapSize);
  map.Clear(scratch);
  const bool completed = AddPairs(map, scratch, pairs, weight, progress, [&](std::int64_t i) {
    const auto k = static_cast<std::size_t>(i);
    return std::pair{c0[k], c1[k]};
  });
  map.Finish(scratch);
  FloatMatrixView cells = pn.ColourMap();
  const int n = std::min(map.side() + 1, kColourMapSize);
  for (int a = 0; a < n; ++a)
    for (int b = 0; b < n; ++b) cells.set(a, b, scratch.get(a, b));
  FinishMap(pn, map, r);
  return completed;
}

bool AllOrderJointIntervalMap(Workspace& ws, int p, std::int32_t first, std::int32_t last,
                              Progress& progress) {
  Panel& pn = ws.panel(p);
  const HistogramRange r = CumulativeHistogramRange(ws.params);
  pn.y_min = pn.y_max = 0.0;
  MapCells map;
  if (!map.Prepare(ws, true, bin_kernel::kRect, r, true)) return true;
  const std::span<const double> t =
      last > first ? ws.channel(pn.c0).spikes.times.span(first, last - first)
                   : std::span<const double>();
  const std::int64_t starts = std::max<std::int64_t>(0, static_cast<std::int64_t>(last) - 3 - first);
  const std::int64_t n = static_cast<std::int64_t>(last) - first - 1;
  const double weight = n > 0 ? 1.0 / (r.bi * r.bi * static_cast<double>(n)) : 0.0;
  const double low = r.mn;
  const double high = r.mn + r.wd;
  FloatMatrixView cells = pn.ColourMap();
  map.Clear(cells);
  LoopProgress steps(progress, starts, LoopProgress::Poll::kEveryPercent);
  bool completed = true;
  const std::size_t m = t.size();
  for (std::size_t v = 0; v < static_cast<std::size_t>(starts); ++v) {
    if (steps.Stop(static_cast<std::int64_t>(v))) {
      completed = false;
      break;
    }
    // Intervals grow along a scan, so the upper edge ends it; intervals
    // still below the minimum are passed over, as in the all-order histogram.
    for (std::size_t w = v + 1; w < m; ++w) {
      const double d1 = t[w] - t[v];
      if (d1 >= high) break;
      if (d1 < low) continue;
      for (std::size_t z = w + 1; z < m; ++z) {
        const double d2 = t[z] - t[w];
        if (d2 >= high) break;
        if (d2 >= low) map.Add(cells, d1, d2, weight);
      }
    }
  }
  FinishMap(pn, map, r);
  return completed;
}

bool ComputeColourMap(Workspace& ws, int p, std::int32_t first, std::int32_t last,
                      Progress& progress) {
  const int g = ws.panel(p).graph_type;
  switch (g) {
    case gt::kIsi:
      return IsiColourMap(ws, p, first, last, progress);
    case gt::kIsiCumulative:
      return AllOrderJointIntervalMap(ws, p, first, last, progress);
    case gt::kIsiDeviation:
      return IsiDeviationColourMap(ws, p, first, last, progress);
    case gt::kMsi:
      return MsiColourMap(ws, p, first, last, progress);
    case gt::kIsiInst:
      return IsiInstColourMap(ws, p, first, last, progress);
    case gt::kIsiInstDeviation:
      return IsiInstDeviationColourMap(ws, p, first, last, progress);
    case gt::kIsiRatio:
      return IsiRatioColourMap(ws, p, first, last, progress);
    case gt::kIsiSteepness:
      return IsiSteepnessColourMap(ws, p, first, last, progress);
    case gt::kSdf:
      return SdfColourMap(ws, p, first, last, progress);
    case gt::kSdd:
      return SddColourMap(ws, p, first, last, progress);
    default:
      if (g >= 50 && g <= 66) return BurstMeasureColourMap(ws, p, first, last, progress);
      return true;
  }
}

void RecurrenceMap(Workspace& ws, int p, std::int32_t first, std::int32_t last) {
  Panel& pn = ws.panel(p);
  const int g = pn.graph_type;
  const int lag = g < 20 || g >= 50 ? ws.params.isi_lag : ws.params.density_lag;
  // Points whose lagged partner lies beyond the series have no place in
  // the return map.
  last = std::min(last, pn.y_count - 1 - lag);
  const std::int32_t n = std::max<std::int32_t>(0, last - first + 1);
  if (n > kColourMapSize)
    throw CapacityError("Range check error: a recurrence map of " + std::to_string(n) +
                        " points");
  const std::int32_t copied =
      std::min<std::int32_t>(pn.y_count + 1, static_cast<std::int32_t>(pn.y.capacity()));
  if (copied > 0) {
    const std::span<const double> y = pn.y.span(0, copied);
    std::copy(y.begin(), y.end(), pn.x.span(0, copied).begin());
  }
  pn.x_count = pn.y_count;
  const std::span<const double> v = n > 0 ? pn.x.span(first, n + lag) : std::span<const double>();

  FloatMatrixView cells = pn.ColourMap();
  pn.y_count = n * n;
  pn.y_min = pn.y_max = 0.0;
  if (n == 0) cells.set(0, 0, 0.0f);
  // Row by row into buffers: the distances (square roots several at a time),
  // their largest in independent lanes (distances are never negative, so the
  // largest is the same whichever way it is found), and the cells, which go
  // into the matrix in one piece.
  std::array<double, kColourMapSize> distance;
  std::array<float, kColourMapSize> row;
  LanePair largest_01 = {0.0, 0.0}, largest_23 = {0.0, 0.0};
  const auto points = static_cast<std::size_t>(n);
  const std::span<const double> first_points = v.first(points);
  const std::span<const double> lagged = v.subspan(static_cast<std::size_t>(lag), points);
  for (std::size_t i = 0; i < points; ++i) {
    const double x = first_points[i];
    const double y = lagged[i];
    RowDistances(x, y, first_points.data(), lagged.data(), points, distance.data());
    for (std::size_t j = 0; j < points; ++j) row[j] = static_cast<float>(distance[j]);
    std::size_t j = 0;
    for (; j + 4 <= points; j += 4) {
      LanePair a, b;
      std::memcpy(&a, distance.data() + j, sizeof a);
      std::memcpy(&b, distance.data() + j + 2, sizeof b);
      largest_01 = largest_01 < a ? a : largest_01;
      largest_23 = largest_23 < b ? b : largest_23;
    }
    for (; j < points; ++j) largest_01[0] = std::max(largest_01[0], distance[j]);
    cells.SetRow(static_cast<int>(i), 0, std::span<const float>(row.data(), points));
  }
  const std::array<double, 4> largest = {largest_01[0], largest_01[1], largest_23[0], largest_23[1]};
  pn.y_max = std::max(std::max(largest[0], largest[1]), std::max(largest[2], largest[3]));
  const double scale = g >= gt::kSdf ? ws.params.sample_step : 1.0;
  pn.display_first = first * scale;
  pn.display_last = last * scale;
  pn.plot_type = pt::kRecurrenceMap;
}

}  // namespace qv
