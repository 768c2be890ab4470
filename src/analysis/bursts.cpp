// analysis/bursts.cpp - burst detection and the burst measures of one or two spike trains.
#include "analysis/bursts.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <span>

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "analysis/burst_methods.h"
#include "analysis/density.h"
#include "analysis/interval_sweeps.h"
#include "analysis/spike_train.h"
#include "model/code_tables.h"
#include "model/errors.h"
#include "model/ranges.h"

namespace qv {
namespace {

namespace dk = density_kernel;

// A density below this level counts as silence between activity episodes.
constexpr double kEpisodeLevel = 1e-6;

[[noreturn]] void RefuseZeroDivisor() {
  throw ComputationError("division by zero in a burst measure");
}

double Ratio(double a, double b) {
  if (b == 0.0) RefuseZeroDivisor();
  return a / b;
}

// The burst list of a panel after FindBursts: n bursts, their times in X and
// their spike indexes in the scratch list (where the measure reads them).
// Indexes are kept as index + 0.1, so that reading them back is safe from
// rounding; the values are positive, so truncation is their floor.
struct BurstList {
  BurstList(Workspace& ws, Panel& pn, std::int32_t n)
      : times(pn.x.span(0, 2 * n)), indexes(ws.scratch.span(0, 2 * n)) {}

  std::span<const double> times;
  std::span<const double> indexes;

  double onset(std::int32_t b) const { return times[2 * static_cast<std::size_t>(b)]; }
  double end(std::int32_t b) const { return times[2 * static_cast<std::size_t>(b) + 1]; }
  // The spikes of burst b minus one.
  std::int32_t extra_spikes(std::int32_t b) const {
    const std::size_t at = 2 * static_cast<std::size_t>(b);
    return static_cast<std::int32_t>(indexes[at + 1]) - static_cast<std::int32_t>(indexes[at]);
  }
  double cycle(std::int32_t b) const { return onset(b + 1) - onset(b); }
  // The onsets of bursts from .. from + count - 1, as the queries of a walk.
  WalkQueries onsets(std::int32_t from, std::int32_t count) const {
    if (count <= 0) return {};
    return {
        times.subspan(2 * static_cast<std::size_t>(from), 2 * static_cast<std::size_t>(count) - 1),
        2};
  }
};

// Where the spike lists of the two-channel measures lie in the scratch list:
// the onset (or end) times of each channel, the ends of their bursts, and
// what a walk finds for each. No two neighbouring spikes are both onsets
// (or both ends), so each list holds at most half a spike list.
constexpr std::int32_t kHalfList = static_cast<std::int32_t>(kSpikeCapacity / 2);
struct ListSlots {
  std::int32_t times, found, ends;
};
constexpr ListSlots kC0Lists = {0, kHalfList, 2 * kHalfList};
constexpr ListSlots kC1Lists = {3 * kHalfList, 4 * kHalfList, 5 * kHalfList};
static_assert(6 * static_cast<std::size_t>(kHalfList) <= kSeriesCapacity);

// The times of the spikes from..to of t by rule R, into the scratch list
// from `at`.
template <SpikeRule R>
std::span<const double> SpikeTimesAt(Workspace& ws, std::span<const double> t, std::int32_t from,
                                     std::int32_t to, double b, std::int32_t at) {
  return SpikeTimes<R>(t, from, to, b,
                       ws.scratch.span(at, std::clamp(to - from + 1, 0, kHalfList)));
}

// The times of C1's onsets by rule R over its whole train.
template <SpikeRule R>
std::span<const double> OnsetsOfTrain(Workspace& ws, std::span<const double> t, double b) {
  const auto n = static_cast<std::int32_t>(t.size());
  return SpikeTimesAt<R>(ws, t, 1, n - 2, b, kC1Lists.times);
}

// The rooms in the scratch list of the bursts of a train of `spikes`
// spikes; the onsets' indexes are kept only `with_indexes`, until a walk
// needs their room.
BurstRooms RoomsAt(Workspace& ws, const ListSlots& at, std::size_t spikes, bool with_indexes) {
  const std::int32_t room = std::clamp(static_cast<std::int32_t>(spikes) - 2, 0, kHalfList);
  return {ws.scratch.span(at.times, room), ws.scratch.span(at.found, with_indexes ? room : 0),
          ws.scratch.span(at.ends, room)};
}

// Four lanes as one value: two registers with SSE2, one with AVX2.
using Quad = double __attribute__((vector_size(4 * sizeof(double))));
using QuadMask = std::int64_t __attribute__((vector_size(4 * sizeof(std::int64_t))));

// values[i] = values[i] / divisors[i], i < n; returns whether some divisor
// was zero. A quotient is correctly rounded in any width, so four at a time
// give the same ones.
#if defined(__GNUC__) && defined(__x86_64__) && !defined(__clang__)
__attribute__((target_clones("avx2", "default")))
#endif
bool DivideBy(double* values, const double* divisors, std::size_t n) {
  QuadMask zero = {};
  std::size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    Quad v, d;
    std::memcpy(&v, values + i, sizeof v);
    std::memcpy(&d, divisors + i, sizeof d);
    zero |= d == Quad{};
    v /= d;
    std::memcpy(values + i, &v, sizeof v);
  }
  bool any = (zero[0] | zero[1] | zero[2] | zero[3]) != 0;
  for (; i < n; ++i) {
    any |= divisors[i] == 0.0;
    values[i] /= divisors[i];
  }
  return any;
}

// The same for burst measures, which refuse a zero divisor as Ratio does.
void RatiosOf(std::span<double> values, std::span<const double> divisors) {
  if (DivideBy(values.data(), divisors.data(), std::min(values.size(), divisors.size())))
    RefuseZeroDivisor();
}

struct MeanSd {
  double mean;
  double sd;
};

// Means (`none` without values) and sample standard deviations (0 with
// fewer than two) of up to three series at once: each series is summed in
// its own order, and the sums run side by side, so that one does not wait
// on the additions of another.
template <std::size_t N>
std::array<MeanSd, N> Summarise(const std::array<std::span<const double>, N>& series, double none) {
  std::size_t common = series[0].size();
  for (const auto& v : series) common = std::min(common, v.size());
  std::array<double, N> sums{};
  for (std::size_t i = 0; i < common; ++i)
    for (std::size_t s = 0; s < N; ++s) sums[s] += series[s][i];
  for (std::size_t s = 0; s < N; ++s)
    for (std::size_t i = common; i < series[s].size(); ++i) sums[s] += series[s][i];
  std::array<double, N> means{};
  for (std::size_t s = 0; s < N; ++s) means[s] = sums[s] / static_cast<double>(series[s].size());
  std::array<double, N> squares{};
  for (std::size_t i = 0; i < common; ++i)
    for (std::size_t s = 0; s < N; ++s) {
      const double d = series[s][i] - means[s];
      squares[s] += d * d;
    }
  for (std::size_t s = 0; s < N; ++s)
    for (std::size_t i = common; i < series[s].size(); ++i) {
      const double d = series[s][i] - means[s];
      squares[s] += d * d;
    }
  std::array<MeanSd, N> found;
  for (std::size_t s = 0; s < N; ++s) {
    const std::size_t n = series[s].size();
    if (n == 0)
      found[s] = {none, 0.0};
    else if (n < 2)
      found[s] = {means[s], 0.0};
    else
      found[s] = {means[s], std::sqrt(squares[s] / static_cast<double>(n - 1))};
  }
  return found;
}

// Counts, masking, range, limits and the success rule of the single-train
// measures; a measure that has written the masked copy and the range itself
// leaves only the grayed sections to blank.
void FinishMeasures(Workspace& ws, int p, std::int32_t k, bool masked_and_ranged = false) {
  Panel& pn = ws.panel(p);
  pn.x_count = pn.y_count = k;
  if (masked_and_ranged) {
    pn.masked = true;
    BlankGrayedSections(ws, p, p);
  } else {
    MaskGrayedSections(ws, p, p);
    YRange(ws, p, true);
  }
  pn.display_first = 0.0;
  pn.display_last = k - 1;
  ws.calculation_succeeded = k >= 3;
}

// The same for the two-channel measures, whose masking takes in the grayed
// sections of C1 through the panel that shows C1's cycle periods.
void FinishTwoChannel(Workspace& ws, int p, std::int32_t k, int graph_type, bool with_zero) {
  Panel& pn = ws.panel(p);
  pn.x_count = pn.y_count = k;
  YRange(ws, p, with_zero);
  ws.calculation_succeeded = k > 2;
  MaskGrayedSections(ws, p, FindBurstPanel(ws, gt::kBurstCyclePeriod, p));
  pn.display_first = ws.analysis_first;
  pn.display_last = ws.analysis_last;
  pn.graph_type = graph_type;
}

void BarPlotStatistics(Workspace& ws, int p, const BurstList& list, std::int32_t first,
                       std::int32_t last, std::int32_t& k) {
  Panel& pn = ws.panel(p);
  const auto n = static_cast<std::int32_t>(list.times.size() / 2);
  std::int32_t from = 0;
  std::int32_t to = n - 2;
  if (pn.zoom_active) {
    from = std::max<std::int32_t>(first, 0);
    to = std::min(last, n - 2);
  }
  const bool phases = ws.options.burst_bar_phase;
  const std::int32_t used = std::max<std::int32_t>(to - from + 1, 0);
  // The delays of C1's onsets and ends and the cycles of the bars go to the
  // front of the scratch list; the spike indexes there are not needed once
  // the bursts are known.
  const std::span<double> onset_delays = ws.scratch.span(0, used);
  const std::span<double> end_delays = ws.scratch.span(used, used);
  const std::span<double> cycles = ws.scratch.span(2 * used, used);
  const std::span<double> y = pn.y.span(0, used);
  for (std::int32_t v = 0; v < used; ++v) {
    y[v] = list.end(from + v) - list.onset(from + v);
    cycles[v] = list.cycle(from + v);
  }
  if (phases) RatiosOf(y, cycles);
  k = used;
  std::span<const double> c1_series[2];
  if (pn.c1 != pn.c0) {
    const Channel& other = ws.channel(pn.c1);
    const std::span<const double> t1 = other.spikes.view();
    const TrainBursts c1 = BurstsIn<SpikeRule::kOnsetAtMost, SpikeRule::kLongAfter, EndAs::kTime>(
        t1, other.burst_threshold, 1, static_cast<std::int32_t>(t1.size()) - 2,
        RoomsAt(ws, kC1Lists, t1.size(), false));
    const std::span<double> at = ws.scratch.span(kC1Lists.found, used);  // the C1 onset each finds
    Walk<4, WalkPass::kAtMost>(list.onsets(from, used), c1.times, at);
    std::size_t d = 0;
    for (; d < static_cast<std::size_t>(used); ++d) {
      const auto m = static_cast<std::size_t>(at[d]);
      if (m == c1.times.size()) break;
      const double o = list.onset(from + static_cast<std::int32_t>(d));
      onset_delays[d] = c1.times[m] - o;
      end_delays[d] = c1.ends[m] - o;
    }
    if (phases) {
      RatiosOf(onset_delays.first(d), cycles);
      RatiosOf(end_delays.first(d), cycles);
    }
    c1_series[0] = onset_delays.first(d);
    c1_series[1] = end_delays.first(d);
  }
  BurstBarStatistics bars;
  if (pn.c1 != pn.c0) {
    const auto [c0, onsets, ends] =
        Summarise<3>({std::span<const double>(y), c1_series[0], c1_series[1]}, 1.0);
    bars.duration_mean = c0.mean;
    bars.duration_sd = c0.sd;
    bars.onset_mean = onsets.mean;
    bars.onset_sd = onsets.sd;
    bars.end_mean = ends.mean;
    bars.end_sd = ends.sd;
  } else {
    const MeanSd c0 = Summarise<1>({std::span<const double>(y)}, 1.0)[0];
    bars.duration_mean = c0.mean;
    bars.duration_sd = c0.sd;
  }
  pn.burst_bars = bars;
  pn.plot_type = 1;
  const std::span<double> x = pn.x.span(0, k);
  for (std::int32_t v = 0; v < k; ++v) x[v] = list.onset(from + v);
}

// Each stimulus falls into the cycle that ends at the first burst onset not
// earlier than it: the stimuli of cycle b are those from the ones of cycle
// b - 1 on up to the first later than onset b, which a walk through the
// stimuli finds for all cycles first. Then each cycle's response is worked
// out once and written for its stimuli, into Y and its masked copy
// together, eight at a time while the next cycles' values follow, so that a
// run's length seldom costs a branch; their range is that of the distinct
// values. Returns the number of values.
std::int32_t PhaseResponse(Workspace& ws, int p, const BurstList& list) {
  Panel& pn = ws.panel(p);
  const std::span<const double> stimuli = ws.channel(pn.c1).spikes.view();
  const std::int32_t cycles = ws.params.burst_end;
  if (cycles <= 0) throw ComputationError("the reference of the phase response has no cycles");
  const auto n = static_cast<std::int32_t>(list.times.size() / 2);
  const std::span<double> ends = ws.scratch.span(kC1Lists.times, n);
  Walk<16, WalkPass::kNotLater>(list.onsets(0, n), stimuli, ends);
  // Dividing by a power of two gives what multiplying by its reciprocal does.
  const bool power_of_two = std::has_single_bit(static_cast<std::uint32_t>(cycles));
  const double reciprocal = 1.0 / cycles;
  const std::span<double> y = pn.y.span(0, static_cast<std::ptrdiff_t>(stimuli.size()));
  const std::span<double> masked = pn.masked_y.span(0, static_cast<std::ptrdiff_t>(stimuli.size()));
  // Cycles from b = max(2, BEnd + 1) on have a response, so the values are
  // the stimuli of those cycles.
  const std::int64_t first_cycle = std::max<std::int64_t>(2, std::int64_t{cycles} + 1);
  const std::size_t values =
      first_cycle < n ? static_cast<std::size_t>(ends[static_cast<std::size_t>(n - 1)] -
                                                 ends[static_cast<std::size_t>(first_cycle - 1)])
                      : 0;
  double lo = 0.0;
  double hi = 0.0;
  std::size_t k = 0;
  std::size_t start = 0;
  for (std::int32_t b = 0; b < n; ++b) {
    const auto end = static_cast<std::size_t>(ends[static_cast<std::size_t>(b)]);
    const std::size_t run = end - start;
    start = end;
    if (b < 2 || b - 1 - cycles < 0 || run == 0) continue;
    const double o = list.onset(b);
    const double perturbed = o - list.onset(b - 1);
    const double span = list.onset(b - 1) - list.onset(b - 1 - cycles);
    const double value = perturbed - (power_of_two ? span * reciprocal : span / cycles);
    double* out = y.data() + k;
    double* out_masked = masked.data() + k;
    std::size_t c = 0;
#if defined(__SSE2__)
    const __m128d v = _mm_set1_pd(value);
    for (; c < run && k + c + 8 <= values; c += 8) {
      _mm_storeu_pd(out + c, v);
      _mm_storeu_pd(out + c + 2, v);
      _mm_storeu_pd(out + c + 4, v);
      _mm_storeu_pd(out + c + 6, v);
      _mm_storeu_pd(out_masked + c, v);
      _mm_storeu_pd(out_masked + c + 2, v);
      _mm_storeu_pd(out_masked + c + 4, v);
      _mm_storeu_pd(out_masked + c + 6, v);
    }
#endif
    for (; c < run; ++c) out[c] = out_masked[c] = value;
    k += run;
    lo = value < lo ? value : lo;
    hi = hi < value ? value : hi;
  }
  pn.y_min = lo;
  pn.y_max = hi == 0.0 ? 1.0 : hi;
  return static_cast<std::int32_t>(k);
}

// Peaks of the activity episodes of a density (one channel): an episode
// starts where a sample at or below the level is followed by one above it
// and ends where a sample above it is followed by one at or below it.
struct EpisodePeaks {
  bool inside = false;
  double max = 0.0;
  std::int32_t at = 0;

  // Looks at samples i and i + 1; returns the peak index when an episode ends at i.
  bool Step(double v, double next, std::int32_t i, std::int32_t& peak) {
    if (inside && v > max) {
      max = v;
      at = i;
    }
    if (inside && v > kEpisodeLevel && next <= kEpisodeLevel) {
      inside = false;
      peak = at;
      return true;
    }
    if (v <= kEpisodeLevel && next > kEpisodeLevel) {
      inside = true;
      max = 0.0;
      at = i + 1;
    }
    return false;
  }
};

// The spikes and burst thresholds of C0 and C1, with C0's analysis range.
struct TwoTrains {
  std::span<const double> t0, t1;
  double b0, b1;
  std::int32_t first, last;
};

TwoTrains TwoChannels(Workspace& ws, int p) {
  const Panel& pn = ws.panel(p);
  const Channel& a = ws.channel(pn.c0);
  const Channel& c = ws.channel(pn.c1);
  SequenceAnalysisRange(ws, p);
  return {a.spikes.view(),   c.spikes.view(),   a.burst_threshold,
          c.burst_threshold, ws.analysis_first, ws.analysis_last};
}

bool ComputesOwnDensity(int kernel) {
  return kernel == dk::kGauss || kernel == dk::kHanning || kernel == dk::kAlpha ||
         kernel == dk::kTriang;
}

}  // namespace

namespace {

// The burst list of a published method over the analysis range, whose first
// spike is `offset` in the channel's list.
std::int32_t BurstsByMethod(Workspace& ws, Panel& pn, std::span<const double> range,
                            std::int32_t offset) {
  const std::vector<DetectedBurst> found = DetectBurstsBy(ws.options.bursts, range);
  const auto n = static_cast<std::int32_t>(found.size());
  const std::span<double> times = pn.x.span(0, 2 * n);
  const std::span<double> indexes = ws.scratch.span(0, 2 * n);
  for (std::int32_t b = 0; b < n; ++b) {
    const std::int32_t ends[2] = {found[b].first, found[b].last};
    for (int k = 0; k < 2; ++k) {
      times[2 * b + k] = range[static_cast<std::size_t>(ends[k])];
      indexes[2 * b + k] = static_cast<double>(ends[k] + offset) + 0.1;
    }
  }
  ws.burst_list_entries = 2 * n;
  return n;
}

// FindBursts; the spike indexes go into the scratch list only `with_indexes`
// (or when the minimum number of spikes needs them), as the measures of
// times do not read them.
std::int32_t DetectBursts(Workspace& ws, int p, bool with_indexes) {
  Panel& pn = ws.panel(p);
  if (pn.graph_type != gt::kBurstBarPlot && pn.graph_type != gt::kBurstPhaseResponse) pn.c1 = pn.c0;
  const Channel& ch = ws.channel(pn.c0);
  SequenceAnalysisRange(ws, p);
  const std::int32_t first = ws.analysis_first;
  const std::int32_t last = ws.analysis_last;
  const double b = ch.burst_threshold;
  const std::span<const double> t = ch.spikes.view();

  // An interval of at least B is long. An onset follows a long interval and
  // precedes a short one, an end the reverse; from the first onset on, every
  // change between long and short is one or the other.
  if (ws.options.bursts.method != BurstMethod::kThreshold)
    return BurstsByMethod(ws, pn,
                          first <= last ? t.subspan(static_cast<std::size_t>(first),
                                                    static_cast<std::size_t>(last - first + 1))
                                        : std::span<const double>(),
                          first);
  const std::int32_t candidates = std::max<std::int32_t>(last - first - 1, 0);
  const std::span<double> times = pn.x.span(0, candidates);
  const std::span<double> indexes = ws.scratch.span(0, candidates);
  const std::int32_t min_extra = ws.options.min_spikes_in_burst - 1;
  with_indexes |= min_extra > 1;
  const LongShortFound found = LongShortChanges(t, first + 1, last - 1, b, times,
                                                with_indexes ? indexes : std::span<double>());
  const std::int32_t entries = found.count;
  const bool started = found.started;
  // The entry after the list holds the last spike looked at when that spike
  // did not change the state (the phase response shows X past the list).
  if (started) {
    const auto j = static_cast<std::size_t>(last - 1);
    if ((t[j + 1] - t[j] >= b) == (t[j] - t[j - 1] >= b)) {
      times[static_cast<std::size_t>(entries)] = t[j];
      if (with_indexes) indexes[static_cast<std::size_t>(entries)] = static_cast<double>(j) + 0.1;
    }
  }
  std::int32_t n = entries / 2;  // an unfinished last burst is dropped

  // Every burst has at least two spikes, so only a minimum above two can
  // remove one.
  if (min_extra <= 1) {
    ws.burst_list_entries = 2 * n;
    return n;
  }
  std::int32_t kept = 0;
  for (std::int32_t i = 0; i < n; ++i) {
    const std::size_t from = 2 * static_cast<std::size_t>(i);
    const std::size_t to = 2 * static_cast<std::size_t>(kept);
    const auto a = static_cast<std::int32_t>(indexes[from]);
    const auto e = static_cast<std::int32_t>(indexes[from + 1]);
    if (e - a < min_extra) continue;
    times[to] = times[from];
    times[to + 1] = times[from + 1];
    indexes[to] = indexes[from];
    indexes[to + 1] = indexes[from + 1];
    ++kept;
  }
  n = kept;
  ws.burst_list_entries = 2 * n;
  return n;
}

}  // namespace

std::int32_t FindBursts(Workspace& ws, int p) { return DetectBursts(ws, p, true); }

void BurstMeasures(Workspace& ws, int p, std::int32_t first, std::int32_t last) {
  Panel& pn = ws.panel(p);
  const int g = pn.graph_type;
  const std::int32_t n = DetectBursts(
      ws, p, g == gt::kIntraburstSpikes || g == gt::kSpikesPerCycle || g == gt::kSpikesPerLength);
  const BurstList list(ws, pn, n);
  const std::int32_t cycles = n > 1 ? n - 1 : 0;
  const std::span<double> y = pn.y.span(0, n);
  std::int32_t k = 0;
  // A burst of length 0, or two bursts at one time, come from spikes that
  // share their time; the user is told which and how to remove them.
  const SpikeTrain& spikes = ws.channel(pn.c0).spikes;
  auto ratio = [&spikes](double a, double b) {
    if (b == 0.0) RefuseDuplicateSpikeTimes(spikes, 0, spikes.count - 1);
    return a / b;
  };
  switch (g) {
    case gt::kBurstCyclePeriod:
      for (; k < cycles; ++k) y[k] = list.cycle(k);
      break;
    case gt::kBurstLength:
      for (; k < n; ++k) y[k] = list.end(k) - list.onset(k);
      break;
    case gt::kDutyCycle:
      for (; k < cycles; ++k) y[k] = ratio(list.end(k) - list.onset(k), list.cycle(k));
      break;
    case gt::kBurstFrequency:
      for (; k < cycles; ++k) y[k] = ratio(1.0, list.cycle(k));
      break;
    case gt::kIntraburstSpikes:
      for (; k < n; ++k) y[k] = list.extra_spikes(k);
      break;
    case gt::kSpikesPerCycle:
      for (; k < cycles; ++k) y[k] = ratio(list.extra_spikes(k), list.cycle(k));
      break;
    case gt::kBurstSilentDuration:
      for (; k < cycles; ++k) y[k] = list.onset(k + 1) - list.end(k);
      break;
    case gt::kSpikesPerLength:
      for (; k < n; ++k) y[k] = ratio(list.extra_spikes(k), list.end(k) - list.onset(k));
      break;
    case gt::kBurstBarPlot:
      BarPlotStatistics(ws, p, list, first, last, k);
      break;
    case gt::kBurstPhaseResponse:
      k = PhaseResponse(ws, p, list);
      break;
    default:
      throw ComputationError("graph type " + std::to_string(g) + " is not a burst measure");
  }
  // Each value stands at the onset of its burst; the phase response keeps
  // the burst list in X.
  if (g != gt::kBurstBarPlot && g != gt::kBurstPhaseResponse) {
    const std::span<double> x = pn.x.span(0, k);
    for (std::int32_t b = 0; b < k; ++b) x[b] = list.onset(b);
  }
  FinishMeasures(ws, p, k, g == gt::kBurstPhaseResponse);
}

namespace {

// The delay from each of C0's spikes by rule R0 inside its analysis range
// to the first of C1's onsets by rule R1 after it; the value stands at
// C0's spike or, `at_partner`, at C1's onset.
template <SpikeRule R1, SpikeRule R0>
void DelaysToNextOnset(Workspace& ws, int p, bool at_partner, int graph_type) {
  Panel& pn = ws.panel(p);
  const TwoTrains tr = TwoChannels(ws, p);
  const std::span<const double> c1 = OnsetsOfTrain<R1>(ws, tr.t1, tr.b1);
  const std::span<const double> from =
      SpikeTimesAt<R0>(ws, tr.t0, tr.first + 1, tr.last - 1, tr.b0, kC0Lists.times);
  const auto count = static_cast<std::ptrdiff_t>(from.size());
  const std::span<double> x = pn.x.span(0, count);
  const std::span<double> y = pn.y.span(0, count);
  const std::span<double> at = ws.scratch.span(kC0Lists.found, count);  // the C1 onset each finds
  Walk<4, WalkPass::kAtMost>({from}, c1, at);
  std::size_t k = 0;
  for (; k < from.size(); ++k) {
    const auto m = static_cast<std::size_t>(at[k]);
    if (m == c1.size()) break;
    y[k] = c1[m] - from[k];
    x[k] = at_partner ? c1[m] : from[k];
  }
  FinishTwoChannel(ws, p, static_cast<std::int32_t>(k), graph_type, true);
}

}  // namespace

void OnsetDelay(Workspace& ws, int p) {
  DelaysToNextOnset<SpikeRule::kOnsetAtMost, SpikeRule::kOnsetAtMost>(ws, p, false,
                                                                      gt::kBurstOnsetDelay);
}

void EndToOnsetDelay(Workspace& ws, int p) {
  DelaysToNextOnset<SpikeRule::kOnset, SpikeRule::kEnd>(ws, p, true, gt::kBurstEndToOnsetDelay);
}

void RelativePhase(Workspace& ws, int p) {
  Panel& pn = ws.panel(p);
  const TwoTrains tr = TwoChannels(ws, p);
  const bool negative = ws.options.allow_negative_phase;
  const std::span<const double> c1 = OnsetsOfTrain<SpikeRule::kOnset>(ws, tr.t1, tr.b1);
  const std::span<const double> onsets =
      SpikeTimesAt<SpikeRule::kOnset>(ws, tr.t0, tr.first + 1, tr.last - 1, tr.b0, kC0Lists.times);
  const auto count = static_cast<std::ptrdiff_t>(onsets.size());
  const std::span<double> x = pn.x.span(0, count);
  const std::span<double> y = pn.y.span(0, count);
  // The C1 onset each finds, then the cycle that divides each value.
  const std::span<double> at = ws.scratch.span(kC0Lists.found, count);
  Walk<4, WalkPass::kAtMost>({onsets}, c1, at);
  std::size_t k = 0;
  for (std::size_t i = 1; i < onsets.size(); ++i) {
    const auto m = static_cast<std::size_t>(at[i - 1]);
    if (m == c1.size()) break;  // no C1 onset follows this cycle or a later one
    const double previous = onsets[i - 1];
    y[k] = c1[m] - previous;
    at[k] = onsets[i] - previous;
    x[k] = previous;
    ++k;
  }
  RatiosOf(y.first(k), at.first(k));
  for (double& phase : y.first(k)) phase -= static_cast<double>(negative & (phase > 0.5));
  FinishTwoChannel(ws, p, static_cast<std::int32_t>(k), gt::kRelativeBurstPhase, !negative);
}

void SpikeNumberRatio(Workspace& ws, int p) {
  Panel& pn = ws.panel(p);
  const TwoTrains tr = TwoChannels(ws, p);
  // C0's onsets inside its analysis range, their bursts running on past it.
  const auto n1 = static_cast<std::int32_t>(tr.t1.size());
  const TrainBursts c0 = BurstsIn<SpikeRule::kOnset, SpikeRule::kNotShortAfter, EndAs::kSpikes>(
      tr.t0, tr.b0, tr.first + 1, tr.last - 1, RoomsAt(ws, kC0Lists, tr.t0.size(), true));
  const TrainBursts c1 = BurstsIn<SpikeRule::kOnset, SpikeRule::kNotShortAfter, EndAs::kSpikes>(
      tr.t1, tr.b1, 1, n1 - 2, RoomsAt(ws, kC1Lists, tr.t1.size(), true));
  const std::span<const double> onsets = c0.times;
  const std::span<const double> spikes = c0.ends;
  const std::size_t count = onsets.size();
  const std::span<double> x = pn.x.span(0, static_cast<std::ptrdiff_t>(count));
  const std::span<double> y = pn.y.span(0, static_cast<std::ptrdiff_t>(count));
  // The C1 onset that each finds, then the spikes of that C1 burst.
  const std::span<double> at = ws.scratch.span(kC1Lists.found, static_cast<std::ptrdiff_t>(count));
  Walk<4, WalkPass::kAtMost>({onsets}, c1.times, at);
  // The walk never moves back, so the onsets without a C1 onset after them
  // are the last ones.
  const auto k = static_cast<std::size_t>(
      std::lower_bound(at.begin(), at.end(), static_cast<double>(c1.times.size())) - at.begin());
  std::copy_n(onsets.begin(), k, x.begin());
  std::copy_n(spikes.begin(), k, y.begin());
  for (std::size_t i = 0; i < k; ++i) at[i] = c1.ends[static_cast<std::size_t>(at[i])];
  DivideBy(y.data(), at.data(), k);  // a burst has two spikes at least
  FinishTwoChannel(ws, p, static_cast<std::int32_t>(k), gt::kSpikeNumberRatio, true);
}

void DensityPeaks(Workspace& ws, int p) {
  Panel& pn = ws.panel(p);
  const int g = pn.graph_type;
  if (ComputesOwnDensity(pn.kernel)) SpikeDensity(ws, p, pn.kernel);
  const double dt = ws.params.sample_step;
  const double t0 = ws.t0;
  std::int32_t values = 0;
  bool have_previous = false;
  double previous = 0.0;
  double max = 0.0;
  double peak = 0.0;
  // Values are written behind the scan: value v lands at index v, which an
  // episode scan has always passed.
  for (std::int32_t i = 0; i + 1 < pn.x_count; ++i) {
    const double v = pn.x[i];
    if (v > max) {
      max = v;
      peak = t0 + i * dt;
    }
    if (v > kEpisodeLevel && pn.x[i + 1] < kEpisodeLevel) {
      if (have_previous) {
        const double period = peak - previous;
        pn.y[values] = g == gt::kFrequencyFromDensity ? Ratio(1.0, period) : period;
        pn.x[values] = previous;
        ++values;
      }
      previous = peak;
      have_previous = true;
      max = 0.0;
    }
  }
  const std::int32_t k = values > 0 ? values - 1 : 0;
  pn.x_count = pn.y_count = k;
  YRange(ws, p, true);
  ws.calculation_succeeded = values >= 3;
  MaskGrayedSections(ws, p, p);
  SequenceAnalysisRange(ws, p);
  pn.display_first = ws.analysis_first;
  pn.display_last = ws.analysis_last;
  pn.graph_type =
      g == gt::kFrequencyFromDensity ? gt::kFrequencyFromDensity : gt::kCycleFromDensity;
}

void TwoChannelDensityPeaks(Workspace& ws, int p) {
  Panel& pn = ws.panel(p);
  const int g = pn.graph_type;
  const int kernel = pn.kernel;
  if (ComputesOwnDensity(kernel)) SpikeDensity(ws, p, kernel);
  // Only the Gauss pass puts C1's density into X (from time 0); a
  // single-channel pass leaves C0's own copy there. The Hanning and Alpha
  // passes leave X without C1's density, so there is nothing to compare.
  const bool single = SingleChannel(ws, p);
  const bool c1_density = single || !(kernel == dk::kHanning || kernel == dk::kAlpha);
  const double dt = ws.params.sample_step;
  const double y_origin = ws.t0;
  const double x_origin = single ? ws.t0 : 0.0;

  // C0's peak times go to the front of the scratch list, C1's to its second
  // half; a density of n samples has at most n / 2 episodes.
  constexpr std::int32_t kSecondHalf = static_cast<std::int32_t>(kSeriesCapacity / 2);
  std::int32_t c0_peaks = 0;
  std::int32_t c1_peaks = 0;
  if (c1_density) {
    EpisodePeaks y_episodes;
    EpisodePeaks x_episodes;
    std::int32_t at = 0;
    for (std::int32_t i = 0; i + 1 < pn.y_count; ++i) {
      if (y_episodes.Step(pn.y[i], pn.y[i + 1], i, at)) ws.scratch[c0_peaks++] = y_origin + at * dt;
      if (i + 1 < pn.x_count && x_episodes.Step(pn.x[i], pn.x[i + 1], i, at))
        ws.scratch[kSecondHalf + c1_peaks++] = x_origin + at * dt;
    }
  }

  const bool phase = g == gt::kPhaseFromDensity;
  const bool negative = ws.options.allow_negative_phase;
  std::int32_t k = 0;
  std::int32_t j = 0;
  for (std::int32_t m = 0; m + 1 < c0_peaks; ++m) {
    const double pm = ws.scratch[m];
    while (j < c1_peaks && ws.scratch[kSecondHalf + j] <= pm) ++j;
    if (j == c1_peaks) break;  // no C1 peak follows: no value for this cycle or later ones
    const double delay = ws.scratch[kSecondHalf + j] - pm;
    double value = delay;
    if (phase) {
      value = Ratio(delay, ws.scratch[m + 1] - pm);
      if (negative && value > 0.5) value -= 1.0;
    }
    pn.x[k] = pm;
    pn.y[k] = value;
    ++k;
  }
  pn.x_count = pn.y_count = k;
  YRange(ws, p, true);
  ws.calculation_succeeded = c0_peaks >= 3;
  MaskGrayedSections(ws, p, p);
  pn.display_first = 0.0;
  pn.display_last = k - 1;
  pn.graph_type = phase ? gt::kPhaseFromDensity : gt::kDelayFromDensity;
}

int FindBurstPanel(const Workspace& ws, int graph_type, int p) {
  const int c1 = ws.panel(p).c1;
  int found = p;
  for (int q = 1; q <= kPanelCount; ++q) {
    const Panel& other = ws.panel(q);
    if (other.graph_type == graph_type && other.plot_type == 1 && other.c0 == c1) found = q;
  }
  return found;
}

}  // namespace qv
