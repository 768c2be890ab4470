// analysis/bursts.cpp - burst detection and the burst measures of one or two spike trains.
#include "analysis/bursts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "analysis/density.h"
#include "analysis/spike_train.h"
#include "model/errors.h"
#include "model/ranges.h"

namespace qv {
namespace {

namespace dk = density_kernel;

// Graph types of the burst family that the measures name directly.
constexpr int kCyclePeriod = 50;
constexpr int kLength = 51;
constexpr int kDutyCycle = 52;
constexpr int kFrequency = 53;
constexpr int kIntraburstSpikes = 54;
constexpr int kSpikesPerCycle = 55;
constexpr int kOnsetDelay = 56;
constexpr int kRelativePhase = 57;
constexpr int kSilentDuration = 59;
constexpr int kEndToOnsetDelay = 60;
constexpr int kSpikeNumberRatio = 61;
constexpr int kCycleFromDensity = 62;
constexpr int kFrequencyFromDensity = 63;
constexpr int kSpikesPerLength = 64;
constexpr int kDelayFromDensity = 65;
constexpr int kPhaseFromDensity = 66;
constexpr int kBarPlot = 67;
constexpr int kPhaseResponse = 68;

// A density below this level counts as silence between activity episodes.
constexpr double kEpisodeLevel = 1e-6;

double Ratio(double a, double b) {
  if (b == 0.0) throw ComputationError("division by zero in a burst measure");
  return a / b;
}

// Spike indexes are kept in the scratch list as index + 0.1, so that reading
// them back is safe from rounding; the values are positive, so truncation
// is their floor.
std::int32_t LoadIndex(const Workspace& ws, std::int32_t at) {
  return static_cast<std::int32_t>(ws.scratch[at]);
}

// The burst list of a panel after FindBursts.
struct BurstList {
  Workspace& ws;
  Panel& pn;
  double onset(std::int32_t b) const { return pn.x[2 * b]; }
  double end(std::int32_t b) const { return pn.x[2 * b + 1]; }
  // The spikes of burst b minus one.
  std::int32_t extra_spikes(std::int32_t b) const {
    return LoadIndex(ws, 2 * b + 1) - LoadIndex(ws, 2 * b);
  }
  double cycle(std::int32_t b) const { return onset(b + 1) - onset(b); }
};

// Which spikes the two-channel measures pair up, by the intervals before and
// after them against the channel's threshold b.
enum class Rule {
  kOnsetAtMost,    // after an interval above b, before one of at most b
  kOnset,          // after an interval above b, before one below b
  kEnd,            // after an interval below b, before one above b
  kLongAfter,      // before an interval above b
  kNotShortAfter,  // before an interval of at least b
};

// Whether a spike matches, from the comparisons of the intervals before it
// and after it with b (above, below).
template <Rule R>
bool Matches(bool above_before, bool below_before, bool above_after, bool below_after) {
  if constexpr (R == Rule::kOnsetAtMost) return above_before & !above_after;
  if constexpr (R == Rule::kOnset) return above_before & below_after;
  if constexpr (R == Rule::kEnd) return below_before & above_after;
  if constexpr (R == Rule::kLongAfter) return above_after;
  (void)above_before;
  (void)below_before;
  (void)above_after;
  return !below_after;
}

// Where the spike lists of the two-channel measures lie in the scratch list.
// No two neighbouring spikes are both onsets (or both ends), so such a list
// holds at most half a spike list; a list of burst ends may hold a whole one.
constexpr std::int32_t kHalfList = static_cast<std::int32_t>(kSpikeCapacity / 2);
constexpr std::int32_t kFullList = static_cast<std::int32_t>(kSpikeCapacity);
constexpr std::int32_t kC0Onsets = 0;
constexpr std::int32_t kC0Ends = kHalfList;
constexpr std::int32_t kC1Onsets = kC0Ends + kFullList;
constexpr std::int32_t kC1Ends = kC1Onsets + kHalfList;
static_assert(kC1Ends + kFullList <= static_cast<std::int32_t>(kSeriesCapacity));

template <Rule R>
constexpr std::int32_t ListCapacity() {
  return R == Rule::kLongAfter || R == Rule::kNotShortAfter ? kFullList : kHalfList;
}

// The indexes of the spikes from..to (1 <= from, to <= count - 2) that match
// the rule, in order, into `out`. Every spike is written and only the
// matching ones are kept, so the sweep does not branch on the data; the
// interval after a spike is the one before the next.
// The indexes of the spikes from..to (1 <= from, to <= count - 2) that match
// each rule, in order, into `out` from at[i]; one sweep fills all the lists.
// Every spike is written and only the matching ones are kept, so the sweep
// does not branch on the data; the interval after a spike is the one before
// the next. A list of onsets or ends is written at most half a candidate
// ahead of the sweep, so half a spike list holds it.
template <Rule... R>
std::array<std::span<const double>, sizeof...(R)> ListSpikes(
    std::span<const double> t, std::int32_t from, std::int32_t to, double b,
    FixedArray<double>& out, std::array<std::int32_t, sizeof...(R)> at) {
  constexpr std::size_t kLists = sizeof...(R);
  constexpr std::array<std::int32_t, kLists> kCapacities = {ListCapacity<R>()...};
  const std::int32_t n = std::max<std::int32_t>(to - from + 1, 0);
  std::array<std::span<double>, kLists> lists;
  for (std::size_t i = 0; i < kLists; ++i) lists[i] = out.span(at[i], std::min(n, kCapacities[i]));
  std::array<std::size_t, kLists> k{};
  if (n > 0) {
    bool above = t[from] - t[from - 1] > b;
    bool below = t[from] - t[from - 1] < b;
    for (std::int32_t j = from; j <= to; ++j) {
      const double after = t[j + 1] - t[j];
      const bool above_after = after > b;
      const bool below_after = after < b;
      std::size_t i = 0;
      ((lists[i][k[i]] = j, k[i] += Matches<R>(above, below, above_after, below_after), ++i), ...);
      above = above_after;
      below = below_after;
    }
  }
  std::array<std::span<const double>, kLists> found;
  for (std::size_t i = 0; i < kLists; ++i) found[i] = lists[i].first(k[i]);
  return found;
}

template <Rule R>
std::span<const double> ListSpikes(std::span<const double> t, std::int32_t from, std::int32_t to,
                                   double b, FixedArray<double>& out, std::int32_t at) {
  return ListSpikes<R>(t, from, to, b, out, std::array<std::int32_t, 1>{at})[0];
}

// The spikes of the second channel that a measure pairs with, walked
// forward only: Next(o) gives the first one later than o.
struct Partners {
  std::span<const double> t;
  std::span<const double> list;
  std::size_t m = 0;

  bool Next(double o) {
    while (m < list.size() && t[static_cast<std::size_t>(list[m])] <= o) ++m;
    return m < list.size();
  }
  std::int32_t index() const { return static_cast<std::int32_t>(list[m]); }
  double time() const { return t[static_cast<std::size_t>(list[m])]; }
};

template <Rule R>
Partners PartnersIn(Workspace& ws, std::span<const double> t, double b) {
  const auto n = static_cast<std::int32_t>(t.size());
  return {t, ListSpikes<R>(t, 1, n - 2, b, ws.scratch, kC1Onsets)};
}

// The end of a burst that starts at spike a: the first spike from a whose
// following interval is long (by the rule), or the last spike of the list.
// Asked for bursts in order, it walks the list of long intervals once.
struct BurstEnds {
  std::span<const double> list;
  std::int32_t last;
  std::size_t e = 0;

  std::int32_t From(std::int32_t a) {
    while (e < list.size() && list[e] < a) ++e;
    return e < list.size() ? static_cast<std::int32_t>(list[e]) : last;
  }
};

// The onsets (rule O) of a whole train, from its spike 1 on, with the ends
// (rule E) of the bursts they begin; one sweep finds both.
struct BurstsOfTrain {
  Partners onsets;
  BurstEnds ends;
};

template <Rule O, Rule E>
BurstsOfTrain BurstsIn(Workspace& ws, std::span<const double> t, double b, std::int32_t onsets_at,
                       std::int32_t ends_at) {
  const auto n = static_cast<std::int32_t>(t.size());
  const auto [onsets, ends] = ListSpikes<O, E>(t, 1, n - 2, b, ws.scratch, {onsets_at, ends_at});
  return {{t, onsets}, {ends, n - 1}};
}

struct MeanSd {
  double mean;
  double sd;
};

// Mean (`none` without values) and sample standard deviation (0 with fewer
// than two) of values[0 .. n - 1].
MeanSd Summarise(std::span<const double> values, double none) {
  const auto n = static_cast<std::int32_t>(values.size());
  if (n == 0) return {none, 0.0};
  double sum = 0.0;
  for (double v : values) sum += v;
  const double mean = sum / n;
  if (n < 2) return {mean, 0.0};
  double squares = 0.0;
  for (double v : values) squares += (v - mean) * (v - mean);
  return {mean, std::sqrt(squares / (n - 1))};
}

// Counts, masking, range, limits and the success rule of the single-train
// measures.
void FinishMeasures(Workspace& ws, int p, std::int32_t k) {
  Panel& pn = ws.panel(p);
  pn.x_count = pn.y_count = k;
  MaskGrayedSections(ws, p, p);
  YRange(ws, p, true);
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
  MaskGrayedSections(ws, p, FindBurstPanel(ws, kCyclePeriod, p));
  pn.display_first = ws.analysis_first;
  pn.display_last = ws.analysis_last;
  pn.graph_type = graph_type;
}

void BarPlotStatistics(Workspace& ws, int p, const BurstList& list, std::int32_t n,
                       std::int32_t first, std::int32_t last, std::int32_t& k) {
  Panel& pn = ws.panel(p);
  std::int32_t from = 0;
  std::int32_t to = n - 2;
  if (pn.zoom_active) {
    from = std::max<std::int32_t>(first, 0);
    to = std::min(last, n - 2);
  }
  const bool phases = ws.options.burst_bar_phase;
  k = 0;
  for (std::int32_t b = from; b <= to; ++b, ++k) {
    const double length = list.end(b) - list.onset(b);
    pn.y[k] = phases ? Ratio(length, list.cycle(b)) : length;
  }
  const MeanSd c0 = Summarise(pn.y.span(0, k), 1.0);
  BurstBarStatistics bars;
  bars.duration_mean = c0.mean;
  bars.duration_sd = c0.sd;

  if (pn.c1 != pn.c0) {
    const Channel& other = ws.channel(pn.c1);
    const std::span<const double> t1 = other.spikes.view();
    const double b1 = other.burst_threshold;
    BurstsOfTrain c1 =
        BurstsIn<Rule::kOnsetAtMost, Rule::kLongAfter>(ws, t1, b1, kC1Onsets, kC1Ends);
    // The delays of C1's onsets and ends go to the front of the scratch
    // list; the spike indexes there are not needed once the bursts are known.
    std::int32_t d = 0;
    for (std::int32_t b = from; b <= to; ++b) {
      const double o = list.onset(b);
      if (!c1.onsets.Next(o)) break;
      const double onset_delay = c1.onsets.time() - o;
      const double end_delay = t1[static_cast<std::size_t>(c1.ends.From(c1.onsets.index()))] - o;
      ws.scratch[d] = phases ? Ratio(onset_delay, list.cycle(b)) : onset_delay;
      ws.scratch[k + d] = phases ? Ratio(end_delay, list.cycle(b)) : end_delay;
      ++d;
    }
    const MeanSd onsets = Summarise(ws.scratch.span(0, d), 1.0);
    const MeanSd ends = Summarise(ws.scratch.span(k, d), 1.0);
    bars.onset_mean = onsets.mean;
    bars.onset_sd = onsets.sd;
    bars.end_mean = ends.mean;
    bars.end_sd = ends.sd;
  }
  pn.burst_bars = bars;
  pn.plot_type = 1;
  for (std::int32_t v = 0; v < k; ++v) pn.x[v] = list.onset(from + v);
}

std::int32_t PhaseResponse(Workspace& ws, int p, std::int32_t n) {
  Panel& pn = ws.panel(p);
  const std::span<const double> stimuli = ws.channel(pn.c1).spikes.view();
  const std::int32_t cycles = ws.params.bend;
  if (cycles <= 0) throw ComputationError("the reference of the phase response has no cycles");
  const std::span<const double> bursts = pn.x.span(0, 2 * n);
  const auto onset = [&](std::int32_t b) { return bursts[static_cast<std::size_t>(2 * b)]; };
  const std::span<double> y = pn.y.span(0, static_cast<std::ptrdiff_t>(stimuli.size()));
  std::int32_t k = 0;
  std::int32_t b = 0;
  std::int32_t computed_for = -1;  // the burst whose response `value` holds
  double value = 0.0;
  for (const double s : stimuli) {
    while (b < n && onset(b) < s) ++b;
    if (b == n) break;
    if (b < 2 || b - 1 - cycles < 0) continue;
    if (b != computed_for) {
      const double perturbed = onset(b) - onset(b - 1);
      const double reference = (onset(b - 1) - onset(b - 1 - cycles)) / cycles;
      value = perturbed - reference;
      computed_for = b;
    }
    y[k++] = value;
  }
  return k;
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

std::int32_t FindBursts(Workspace& ws, int p) {
  Panel& pn = ws.panel(p);
  if (pn.graph_type != kBarPlot && pn.graph_type != kPhaseResponse) pn.c1 = pn.c0;
  const Channel& ch = ws.channel(pn.c0);
  SequenceAnalysisRange(ws, p);
  const std::int32_t first = ws.analysis_first;
  const std::int32_t last = ws.analysis_last;
  const double b = ch.burst_threshold;
  const std::span<const double> t = ch.spikes.view();

  // An interval of at least B is long. An onset follows a long interval and
  // precedes a short one, an end the reverse; from the first onset on, every
  // change between long and short is one or the other. Every spike is written
  // and only onsets and ends are kept, so the sweep does not branch on the
  // data; the interval after a spike is the one before the next.
  const std::int32_t candidates = std::max<std::int32_t>(last - first - 1, 0);
  const std::span<double> times = pn.x.span(0, candidates);
  const std::span<double> indexes = ws.scratch.span(0, candidates);
  std::int32_t j = first + 1;
  bool long_before = j <= last - 1 && t[j] - t[j - 1] >= b;
  for (; j <= last - 1; ++j) {
    const bool long_after = t[j + 1] - t[j] >= b;
    if (long_before && !long_after) break;  // the first onset
    long_before = long_after;
  }
  std::int32_t entries = 0;
  for (; j <= last - 1; ++j) {
    const bool long_after = t[j + 1] - t[j] >= b;
    times[entries] = t[j];
    indexes[entries] = static_cast<double>(j) + 0.1;
    entries += long_before != long_after;
    long_before = long_after;
  }
  std::int32_t n = entries / 2;  // an unfinished last burst is dropped

  const std::int32_t min_extra = ws.options.min_spikes_in_burst - 1;
  std::int32_t kept = 0;
  for (std::int32_t i = 0; i < n; ++i) {
    const std::int32_t a = LoadIndex(ws, 2 * i);
    const std::int32_t e = LoadIndex(ws, 2 * i + 1);
    if (e - a < min_extra) continue;
    pn.x[2 * kept] = pn.x[2 * i];
    pn.x[2 * kept + 1] = pn.x[2 * i + 1];
    ws.scratch[2 * kept] = ws.scratch[2 * i];
    ws.scratch[2 * kept + 1] = ws.scratch[2 * i + 1];
    ++kept;
  }
  n = kept;
  ws.burst_list_entries = 2 * n;
  return n;
}

void BurstMeasures(Workspace& ws, int p, std::int32_t first, std::int32_t last) {
  Panel& pn = ws.panel(p);
  const int g = pn.graph_type;
  const std::int32_t n = FindBursts(ws, p);
  const BurstList list{ws, pn};
  const std::int32_t cycles = n > 1 ? n - 1 : 0;
  std::int32_t k = 0;
  switch (g) {
    case kCyclePeriod:
      for (; k < cycles; ++k) pn.y[k] = list.cycle(k);
      break;
    case kLength:
      for (; k < n; ++k) pn.y[k] = list.end(k) - list.onset(k);
      break;
    case kDutyCycle:
      for (; k < cycles; ++k) pn.y[k] = Ratio(list.end(k) - list.onset(k), list.cycle(k));
      break;
    case kFrequency:
      for (; k < cycles; ++k) pn.y[k] = Ratio(1.0, list.cycle(k));
      break;
    case kIntraburstSpikes:
      for (; k < n; ++k) pn.y[k] = list.extra_spikes(k);
      break;
    case kSpikesPerCycle:
      for (; k < cycles; ++k) pn.y[k] = Ratio(list.extra_spikes(k), list.cycle(k));
      break;
    case kSilentDuration:
      for (; k < cycles; ++k) pn.y[k] = list.onset(k + 1) - list.end(k);
      break;
    case kSpikesPerLength:
      for (; k < n; ++k) pn.y[k] = Ratio(list.extra_spikes(k), list.end(k) - list.onset(k));
      break;
    case kBarPlot:
      BarPlotStatistics(ws, p, list, n, first, last, k);
      break;
    case kPhaseResponse:
      k = PhaseResponse(ws, p, n);
      break;
    default:
      throw ComputationError("graph type " + std::to_string(g) + " is not a burst measure");
  }
  // Each value stands at the onset of its burst; the phase response keeps
  // the burst list in X.
  if (g != kBarPlot && g != kPhaseResponse)
    for (std::int32_t b = 0; b < k; ++b) pn.x[b] = list.onset(b);
  FinishMeasures(ws, p, k);
}

void OnsetDelay(Workspace& ws, int p) {
  Panel& pn = ws.panel(p);
  const TwoTrains tr = TwoChannels(ws, p);
  Partners c1 = PartnersIn<Rule::kOnsetAtMost>(ws, tr.t1, tr.b1);
  std::int32_t k = 0;
  for (const double j : ListSpikes<Rule::kOnsetAtMost>(tr.t0, tr.first + 1, tr.last - 1, tr.b0,
                                                       ws.scratch, kC0Onsets)) {
    const double o = tr.t0[static_cast<std::size_t>(j)];
    if (!c1.Next(o)) break;
    pn.y[k] = c1.time() - o;
    pn.x[k] = o;
    ++k;
  }
  FinishTwoChannel(ws, p, k, kOnsetDelay, true);
}

void EndToOnsetDelay(Workspace& ws, int p) {
  Panel& pn = ws.panel(p);
  const TwoTrains tr = TwoChannels(ws, p);
  Partners c1 = PartnersIn<Rule::kOnset>(ws, tr.t1, tr.b1);
  std::int32_t k = 0;
  for (const double j :
       ListSpikes<Rule::kEnd>(tr.t0, tr.first + 1, tr.last - 1, tr.b0, ws.scratch, kC0Onsets)) {
    const double e = tr.t0[static_cast<std::size_t>(j)];
    if (!c1.Next(e)) break;
    pn.y[k] = c1.time() - e;
    pn.x[k] = c1.time();
    ++k;
  }
  FinishTwoChannel(ws, p, k, kEndToOnsetDelay, true);
}

void RelativePhase(Workspace& ws, int p) {
  Panel& pn = ws.panel(p);
  const TwoTrains tr = TwoChannels(ws, p);
  const bool negative = ws.options.allow_negative_phase;
  Partners c1 = PartnersIn<Rule::kOnset>(ws, tr.t1, tr.b1);
  bool have_previous = false;
  bool have_c1 = false;
  double previous = 0.0;
  double c1_onset = 0.0;
  std::int32_t k = 0;
  for (const double j :
       ListSpikes<Rule::kOnset>(tr.t0, tr.first + 1, tr.last - 1, tr.b0, ws.scratch, kC0Onsets)) {
    const double o = tr.t0[static_cast<std::size_t>(j)];
    if (have_previous && have_c1) {
      double phase = Ratio(c1_onset - previous, o - previous);
      phase -= static_cast<double>(negative & (phase > 0.5));
      pn.y[k] = phase;
      pn.x[k] = previous;
      ++k;
    }
    previous = o;
    have_previous = true;
    have_c1 = c1.Next(previous);
    if (have_c1) c1_onset = c1.time();
  }
  FinishTwoChannel(ws, p, k, kRelativePhase, !negative);
}

void SpikeNumberRatio(Workspace& ws, int p) {
  Panel& pn = ws.panel(p);
  const TwoTrains tr = TwoChannels(ws, p);
  BurstsOfTrain c0 =
      BurstsIn<Rule::kOnset, Rule::kNotShortAfter>(ws, tr.t0, tr.b0, kC0Onsets, kC0Ends);
  BurstsOfTrain c1 =
      BurstsIn<Rule::kOnset, Rule::kNotShortAfter>(ws, tr.t1, tr.b1, kC1Onsets, kC1Ends);
  // C0's onsets inside its analysis range.
  const std::span<const double> all = c0.onsets.list;
  const auto begin = std::lower_bound(all.begin(), all.end(), tr.first + 1.0);
  const auto end = std::upper_bound(begin, all.end(), tr.last - 1.0);
  std::int32_t k = 0;
  for (auto it = begin; it != end; ++it) {
    const auto h = static_cast<std::int32_t>(*it);
    const double o = tr.t0[static_cast<std::size_t>(h)];
    if (!c1.onsets.Next(o)) break;
    const std::int32_t end0 = c0.ends.From(h);
    const std::int32_t a = c1.onsets.index();
    const std::int32_t end1 = c1.ends.From(a);
    pn.y[k] = static_cast<double>(end0 - h + 1) / static_cast<double>(end1 - a + 1);
    pn.x[k] = o;
    ++k;
  }
  FinishTwoChannel(ws, p, k, kSpikeNumberRatio, true);
}

void DensityPeaks(Workspace& ws, int p) {
  Panel& pn = ws.panel(p);
  const int g = pn.graph_type;
  if (ComputesOwnDensity(pn.kernel)) SpikeDensity(ws, p, pn.kernel);
  const double dt = ws.params.sddt;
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
        pn.y[values] = g == kFrequencyFromDensity ? Ratio(1.0, period) : period;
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
  pn.graph_type = g == kFrequencyFromDensity ? kFrequencyFromDensity : kCycleFromDensity;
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
  const double dt = ws.params.sddt;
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

  const bool phase = g == kPhaseFromDensity;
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
  pn.graph_type = phase ? kPhaseFromDensity : kDelayFromDensity;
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
