// analysis/spike_events.cpp - spike events in the PSTH: reliability, precision, trimming.
#include "analysis/spike_events.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "analysis/spike_train.h"
#include "model/code_tables.h"
#include "model/errors.h"

namespace qv {
namespace {

constexpr int kPrecisionVsInput = 73;

// The upper half of the list is the precision list only while the channel's
// spikes fit the lower half; otherwise it holds spikes, which must stay.
bool HasPrecisionList(const Channel& ch) { return ch.spikes.count <= kTrialHalf; }

double PrecisionOf(const Channel& ch, std::int32_t i) {
  return HasPrecisionList(ch) ? ch.spikes.times[kTrialHalf + i] : 0.0;
}

// Mean and sample standard deviation (0 below two values) of the spike
// times of trials first..last inside [lower, upper], in list order.
struct WindowSpikes {
  std::int32_t count = 0;
  std::int32_t oversampled = 0;  // spikes after the first of their trial
  double deviation = 0.0;
};

WindowSpikes SpikesInWindow(const CountedTrials& trials, int first, int last, double lower,
                            double upper) {
  WindowSpikes w;
  const std::span<const double> t = trials.all();
  // Each trial's window is found again for the second pass: a bisection
  // costs less than keeping two indexes for every one of up to 65535 trials.
  double sum = 0.0;
  for (int k = first; k <= last; ++k) {
    std::int32_t a = 0, b = 0;
    trials.Window(k, lower, upper, a, b);
    w.count += b - a;
    if (b - a > 1) w.oversampled += b - a - 1;
    for (std::int32_t i = a; i < b; ++i) sum += t[i];
  }
  if (w.count < 2) return w;
  const double mean = sum / w.count;
  double squares = 0.0;
  for (int k = first; k <= last; ++k) {
    std::int32_t a = 0, b = 0;
    trials.Window(k, lower, upper, a, b);
    for (std::int32_t i = a; i < b; ++i) squares += (t[i] - mean) * (t[i] - mean);
  }
  w.deviation = std::sqrt(squares / (w.count - 1));
  return w;
}

// Every spike of the channel inside [lower, upper], of any trial, gets `value`
// as its precision.
void SetPrecision(Channel& ch, const CountedTrials& trials, double lower, double upper,
                  double value) {
  if (!HasPrecisionList(ch)) return;
  FixedArray<double>& list = ch.spikes.times;
  for (int k = 1; k <= trials.count(); ++k) {
    std::int32_t a = 0, b = 0;
    trials.Window(k, lower, upper, a, b);
    for (std::int32_t i = a; i < b; ++i) list[kTrialHalf + i] = value;
  }
  const std::span<const double> t = trials.all();
  for (auto i = trials.tail_begin(); i < static_cast<std::int32_t>(t.size()); ++i)
    if (t[i] >= lower && t[i] <= upper) list[kTrialHalf + i] = value;
}

// PSWd in PSTH steps. Neighbours are compared by their distance in steps, not
// by the difference of their times, whose rounding would depend on where
// along the axis the two peaks sit; a width that is a whole number of steps
// to within rounding counts as that whole number.
double MergeDistance(double width, double step) {
  const double steps = width / step;
  const double whole = std::round(steps);
  return std::fabs(steps - whole) <= 1e-9 * std::max(1.0, whole) ? whole : steps;
}

void ClearEventValues(StatisticsValues& s) {
  for (int row = event_stat::kNmEv; row <= event_stat::kOvsmp; ++row)
    s[static_cast<std::size_t>(row)] = 0.0;
}

}  // namespace

std::int32_t DetectEvents(Workspace& ws, int p, std::int32_t first, std::int32_t last) {
  const Panel& pn = ws.panel(p);
  FixedArray<std::int32_t>& events = ws.index_list;
  std::int32_t n = 0;
  if (last <= first) return 0;
  const std::span<const double> y = pn.y.span(first, last - first + 1);
  const auto at = [&](std::int32_t h) { return y[static_cast<std::size_t>(h - first)]; };
  double peak = at(first);
  std::int32_t candidate = first;
  for (std::int32_t h = first + 1; h <= last; ++h) {
    if (at(h) > peak && at(h - 1) <= at(h)) {
      peak = at(h);
      candidate = h;
    }
    if (peak > 0.0 && at(h) <= peak / 2.0) {
      events[n++] = candidate;
      peak = 0.0;
    }
  }
  // Neighbours closer than PSWd are one event: the higher peak stays, and
  // the one that stays meets the next neighbour.
  const double closer_than = MergeDistance(ws.params.psth_window, ws.params.psth_step);
  std::int32_t kept = 0;
  for (std::int32_t i = 0; i < n; ++i) {
    const std::int32_t e = events[i];
    if (kept > 0) {
      const std::int32_t previous = events[kept - 1];
      if (static_cast<double>(e - previous) < closer_than) {
        if (pn.y[e] > pn.y[previous]) events[kept - 1] = e;
        continue;
      }
    }
    events[kept++] = e;
  }
  return kept;
}

void EventStatistics(Workspace& ws, int p, std::int32_t first, std::int32_t last,
                     const StimulusRange& r) {
  StatisticsValues& s = ws.statistics;
  const int c0 = ws.panel(p).c0;
  const std::int32_t spikes =
      CollectSpikes(ws, r.first_trial, r.last_trial, c0, r.last_time, r.first_time);
  ClearEventValues(s);
  if (spikes == 0) return;
  const int trials_in_range = r.trials();
  s[event_stat::kNmSp] = spikes;
  s[event_stat::kNmSpT] = static_cast<double>(spikes) / trials_in_range;
  const std::int32_t events = DetectEvents(ws, p, first, last);
  if (events == 0) {
    s[event_stat::kNmSpT] = 0.0;
    return;
  }

  Channel& ch = ws.channel(c0);
  const CountedTrials trials(ch);
  const int a = trials.ClampFirst(r.first_trial);
  const int b = trials.ClampLast(r.last_trial);
  const double half = kEventWindowFactor * ws.params.psth_window / 2.0;
  const std::int32_t needed = trials_in_range * ws.options.precision_threshold / 100;
  const bool weighted = ws.options.precision_weighted;
  double possible = static_cast<double>(trials_in_range) * events;
  double total = 0.0, precision_sum = 0.0, weight_sum = 0.0;
  std::int32_t oversampled = 0;
  for (std::int32_t e = 0; e < events; ++e) {
    const double peak = ws.index_list[e] * ws.params.psth_step;
    const WindowSpikes w = SpikesInWindow(trials, a, b, peak - half, peak + half);
    oversampled = w.oversampled;
    if (w.count < needed) {
      possible -= trials_in_range;
      continue;
    }
    total += w.count;
    SetPrecision(ch, trials, peak - half, peak + half, w.deviation);
    const double weight = weighted ? w.count : 1.0;
    precision_sum += w.deviation * weight;
    weight_sum += weight;
  }
  s[event_stat::kNmEv] = total;
  s[event_stat::kNmPrS] = possible;
  s[event_stat::kNmPk] = events;
  s[event_stat::kRelb] = possible < 1.0 ? 0.0 : 100.0 * total / possible;
  s[event_stat::kPrec] = weight_sum > 0.0 ? 1000.0 * (precision_sum / weight_sum) : 0.0;
  s[event_stat::kOvsmp] = oversampled;
}

void PrecisionVsInput(Workspace& ws, int p, const StimulusRange& r) {
  if (!ws.inw_loaded) return;
  Panel& pn = ws.panel(p);
  const Channel& ch = ws.channel(pn.c0);
  const std::int32_t n = TrialSpikeCount(ch);
  const double width = ws.params.psth_window;
  const int trial = r.first_trial;
  auto inside = [&](std::int32_t i) {
    const double t = ch.spikes.times[i];
    return ch.trials[i] == trial && t >= r.first_time && t <= r.last_time;
  };
  std::int32_t i = 0;
  while (i < n && !inside(i)) ++i;
  std::int32_t pairs = 0;
  double jitter_low = 1.0e30, jitter_high = -1.0e30;
  double amplitude_low = 1.0e30, amplitude_high = -1.0e30;
  pn.masked = false;
  for (; i < n && inside(i); ++i) {
    const double jitter = PrecisionOf(ch, i) * 1000.0;
    if (!(jitter > 0.0)) continue;
    const double t = ch.spikes.times[i];
    const double amplitude = LargestInputSample(ws, t - 2.0 * width, t + width);
    pn.y[2 * pairs] = amplitude;
    pn.y[2 * pairs + 1] = jitter;
    ++pairs;
    jitter_low = std::min(jitter_low, jitter);
    jitter_high = std::max(jitter_high, jitter);
    amplitude_low = std::min(amplitude_low, amplitude);
    amplitude_high = std::max(amplitude_high, amplitude);
  }
  pn.y_count = pairs;
  if (jitter_low < jitter_high) {
    pn.y_min = jitter_low;
    pn.y_max = jitter_high;
  } else {
    pn.y_min = 0.0;
    pn.y_max = 1.0;
  }
  // Without a pair there are no amplitudes to scale to.
  pn.display_first = pairs > 0 ? 0.95 * amplitude_low : 0.0;
  pn.display_last = pairs > 0 ? 1.05 * amplitude_high : 1.0;
  pn.graph_type = kPrecisionVsInput;
  pn.plot_type = pt::kScatter;
}

std::optional<SpikeEventTable> SpikeEventFileTable(Workspace& ws, int p) {
  const Panel& pn = ws.panel(p);
  const Channel& ch = ws.channel(pn.c0);
  const int n = ch.trial_count;
  const int h = ws.params.event_window_spikes / 2;
  if (!(ws.params.event_window_spikes < n)) return std::nullopt;

  const std::int32_t found = DetectEvents(ws, p, 0, pn.y_count - 1);
  const std::span<const double> y = pn.y.span(0, std::max(pn.y_count, 0));
  const double highest = y.empty() ? 0.0 : *std::max_element(y.begin(), y.end());
  const double limit = ws.options.psdf_threshold / 100.0 * highest;
  SpikeEventTable table;
  for (std::int32_t e = 0; e < found; ++e) {
    const std::int32_t peak = ws.index_list[e];
    if (pn.y[peak] < limit) continue;
    table.times.push_back(peak * ws.params.psth_step);
    table.values.push_back(pn.y[peak]);
  }
  table.first_centre = h + 1;
  table.last_centre = n - h;
  const std::size_t events = table.times.size();
  const auto rows =
      static_cast<std::size_t>(std::max(0, table.last_centre - table.first_centre + 1));
  table.jitter_ms.assign(rows * events, 0.0);

  const CountedTrials trials(ch);
  const double half = kEventWindowFactor * ws.params.psth_window / 2.0;
  const std::int32_t spikes_needed = 2 * h + 1;
  for (std::size_t e = 0; e < events; ++e) {
    const double peak = table.times[e];
    for (int c = table.first_centre; c <= table.last_centre; ++c) {
      // Trials beyond those found hold no spike, so their window cannot be full.
      if (c + h > trials.count()) continue;
      const WindowSpikes w = SpikesInWindow(trials, c - h, c + h, peak - half, peak + half);
      if (w.count == spikes_needed && w.deviation > 0.0)
        table.jitter_ms[static_cast<std::size_t>(c - table.first_centre) * events + e] =
            1000.0 * w.deviation;
    }
  }
  return table;
}

int RemoveEventsBelowLimit(Workspace& ws, int p) {
  const Panel& pn = ws.panel(p);
  Channel& ch = ws.channel(pn.c0);
  const std::int32_t samples = std::max(pn.y_count, 0);
  const std::span<const double> y = pn.y.span(0, samples);
  // Peaks are erased from a working copy as they are taken.
  const std::span<double> work = ws.scratch.span(0, samples);
  std::copy(y.begin(), y.end(), work.begin());
  std::array<std::int32_t, 256> peaks{};
  int found = 0;
  for (int round = 0; round < ws.params.removed_peak_count && samples > 0; ++round) {
    const auto top =
        static_cast<std::int32_t>(std::max_element(work.begin(), work.end()) - work.begin());
    if (top < 1) break;
    peaks[static_cast<std::size_t>(found++)] = top;
    work[static_cast<std::size_t>(top)] = 0.0;
    for (std::int32_t j = top - 1; j >= 0 && work[j] > 0.0; --j) work[j] = 0.0;
    for (std::int32_t j = top + 1; j < samples && work[j] > 0.0; ++j) work[j] = 0.0;
  }

  // The kept spikes and their trials are gathered in the scratch list first:
  // a spike near two peaks is kept twice, so the new list can outrun the old.
  const std::int32_t n = TrialSpikeCount(ch);
  const double half = ws.params.psth_window / 2.0;
  const double psdt = ws.params.psth_step;
  std::int32_t kept = 0;
  for (std::int32_t i = 0; i < n; ++i) {
    const double t = ch.spikes.times[i];
    for (int e = 0; e < found; ++e) {
      if (std::fabs(t - peaks[static_cast<std::size_t>(e)] * psdt) > half) continue;
      if (kept == kTrialHalf)
        throw CapacityError("Range check error: the trimmed spike train holds more than " +
                            std::to_string(kTrialHalf) + " spikes");
      ws.scratch[2 * kept] = t;
      ws.scratch[2 * kept + 1] = ch.trials[i];
      ++kept;
    }
  }
  for (std::int32_t q = 0; q < kept; ++q) {
    ch.spikes.times[q] = ws.scratch[2 * q];
    ch.trials[q] = static_cast<std::uint16_t>(ws.scratch[2 * q + 1]);
  }
  ch.spikes.count = kept;
  // Whatever the upper half held (precisions of the old indexes, or spikes
  // of a longer train) no longer belongs to any spike.
  const std::span<double> upper = ch.spikes.times.span(kTrialHalf, kTrialHalf);
  std::fill(upper.begin(), upper.end(), 0.0);
  return found;
}

}  // namespace qv
