// analysis/burst_averages.cpp - the mean course of the bursts inside a zoom window.
#include "analysis/burst_averages.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "analysis/spike_train.h"
#include "model/errors.h"

namespace qv {
namespace {

// A density above this level (1/s) is an activity episode.
constexpr double kDensityLevel = 5e-6;
// Longer episodes are cut for the position and shape bookkeeping.
constexpr std::int32_t kMaxEpisodeSamples = 2048;

struct Source {
  std::span<const double> v;
  std::int32_t first;
  std::int32_t last;
};

// The source panel's series over the window, cut to what it holds.
Source WindowOfSource(const Workspace& ws, int p, std::int32_t first, std::int32_t last) {
  const Panel& src = ws.panel(p - 4);
  return {src.y.span(0, src.y_count), std::max<std::int32_t>(first, 0),
          std::min<std::int32_t>(last, src.y_count - 1)};
}

// A burst starts at index `start` (v[start - 1] outside, v[start] inside) and
// runs up to `stop`, the first index outside again. Only bursts that end
// within the window count; one still running at `last` ends the search.
struct Burst {
  std::int32_t start;
  std::int32_t stop;
};

template <class Inside>
bool NextBurst(const Source& s, std::int32_t& i, Inside inside, Burst& burst) {
  while (i <= s.last && !(inside(s.v[i]) && !inside(s.v[i - 1]))) ++i;
  if (i > s.last) return false;
  std::int32_t j = i;
  while (j <= s.last && inside(s.v[j])) ++j;
  if (j > s.last) return false;
  burst = {i, j};
  i = j + 1;
  return true;
}

// Writes Y[0 .. P - 1] = sums[pos] / n (the sums are in X) and, from the
// squared deviations that `deviations` accumulates into X, Y[P .. 2P - 1].
template <class Deviations>
void MeansAndSpreads(Panel& pn, std::int32_t positions, std::int32_t n, Deviations deviations) {
  for (std::int32_t j = 0; j < positions; ++j) pn.y[j] = pn.x[j] / n;
  for (double& v : pn.x.span(0, positions + 1)) v = 0.0;
  deviations();
  for (std::int32_t j = 0; j < positions; ++j) pn.y[positions + j] = std::sqrt(pn.x[j] / (n - 1));
}

// Interval and frequency averages: position 0 is the value before the
// burst, positions 1.. the values inside it.
template <class Inside>
bool SequenceAverage(Workspace& ws, int p, std::int32_t first, std::int32_t last, Inside inside) {
  const Source s = WindowOfSource(ws, p, first, last);
  std::int32_t n = 0;
  std::int32_t positions = 0;
  Burst burst{};
  for (std::int32_t i = s.first + 1; NextBurst(s, i, inside, burst);) {
    ++n;
    positions = std::max(positions, burst.stop - burst.start + 1);
  }
  if (positions == 0 || n < 2) return false;

  Panel& pn = ws.panel(p);
  for (double& v : pn.x.span(0, positions + 1)) v = 0.0;
  for (std::int32_t i = s.first + 1; NextBurst(s, i, inside, burst);)
    for (std::int32_t k = burst.start - 1; k < burst.stop; ++k) pn.x[k - burst.start + 1] += s.v[k];
  MeansAndSpreads(pn, positions, n, [&] {
    for (std::int32_t i = s.first + 1; NextBurst(s, i, inside, burst);)
      for (std::int32_t k = burst.start - 1; k < burst.stop; ++k) {
        const std::int32_t j = k - burst.start + 1;
        const double d = s.v[k] - pn.y[j];
        pn.x[j] += d * d;
      }
  });
  pn.y_count = positions;
  pn.masked = false;
  YRange(ws, p, true);
  pn.display_first = 0.0;
  pn.display_last = positions;
  return true;
}

// The shape of one density episode of `length` samples from `start`.
struct EpisodeShape {
  std::array<double, 5>
      measures;  // time to peak, time from peak, area to peak, area from peak, shape
};

EpisodeShape ShapeOf(std::span<const double> d, std::int32_t start, std::int32_t length,
                     double dt) {
  double area = 0.0;
  double area_to_peak = 0.0;
  double max = 0.0;
  std::int32_t peak = 0;
  for (std::int32_t j = 1; j <= length; ++j) {
    const std::int32_t m = start + j - 1;
    area += (d[m] + d[m - 1]) * dt / 2.0;
    if (peak == 0 || d[m] > max) {
      max = d[m];
      peak = j;
      area_to_peak = area;
    }
  }
  const double time_to_peak = peak * dt;
  // Episodes without area have no shape; they count as 0 in its mean.
  const double shape = area > 1e-4 ? (area - 2.0 * area_to_peak) / area : 0.0;
  return {{time_to_peak, length * dt - time_to_peak, area_to_peak, area - area_to_peak, shape}};
}

}  // namespace

bool IntervalBurstAverage(Workspace& ws, int p, std::int32_t first, std::int32_t last) {
  const double b = ws.channel(ws.panel(p).c0).burst_threshold;
  return SequenceAverage(ws, p, first, last, [b](double v) { return v <= b; });
}

bool FrequencyBurstAverage(Workspace& ws, int p, std::int32_t first, std::int32_t last) {
  const double b = ws.channel(ws.panel(p).c0).burst_threshold;
  if (b == 0.0) throw ComputationError("the burst threshold is 0: no frequency threshold");
  const double level = 1.0 / b;
  return SequenceAverage(ws, p, first, last, [level](double v) { return v > level; });
}

bool DensityBurstAverage(Workspace& ws, int p, std::int32_t first, std::int32_t last) {
  const Source s = WindowOfSource(ws, p, first, last);
  const auto inside = [](double v) { return v > kDensityLevel; };
  const auto length = [](const Burst& e) { return std::min(e.stop - e.start, kMaxEpisodeSamples); };
  std::int32_t n = 0;
  std::int32_t positions = 0;
  Burst episode{};
  for (std::int32_t i = s.first + 1; NextBurst(s, i, inside, episode);) {
    ++n;
    positions = std::max(positions, length(episode));
  }
  ws.statistics[stat::kN] = n;
  if (positions == 0 || n < 2) return false;

  const double dt = ws.params.sample_step;
  Panel& pn = ws.panel(p);
  std::array<double, 5> means{};
  for (double& v : pn.x.span(0, positions + 1)) v = 0.0;
  for (std::int32_t i = s.first + 1; NextBurst(s, i, inside, episode);) {
    const std::int32_t l = length(episode);
    for (std::int32_t j = 0; j < l; ++j) pn.x[j] += s.v[episode.start + j];
    const EpisodeShape e = ShapeOf(s.v, episode.start, l, dt);
    for (std::size_t m = 0; m < means.size(); ++m) means[m] += e.measures[m];
  }
  for (double& m : means) m /= n;

  std::array<double, 5> squares{};
  MeansAndSpreads(pn, positions, n, [&] {
    for (std::int32_t i = s.first + 1; NextBurst(s, i, inside, episode);) {
      const std::int32_t l = length(episode);
      for (std::int32_t j = 0; j < l; ++j) {
        const double d = s.v[episode.start + j] - pn.y[j];
        pn.x[j] += d * d;
      }
      const EpisodeShape e = ShapeOf(s.v, episode.start, l, dt);
      for (std::size_t m = 0; m < squares.size(); ++m) {
        const double d = e.measures[m] - means[m];
        squares[m] += d * d;
      }
    }
  });
  // N, then mean and S.D. of each measure, in the rows of the burst statistics.
  for (std::size_t m = 0; m < means.size(); ++m) {
    ws.statistics[1 + 2 * m] = means[m];
    ws.statistics[2 + 2 * m] = std::sqrt(squares[m] / (n - 1));
  }
  pn.y_count = positions;
  pn.masked = false;
  YRange(ws, p, true);
  pn.display_first = 0.0;
  pn.display_last = positions * dt;
  return true;
}

}  // namespace qv
