// analysis/spike_train.cpp - preparing loaded spike trains and the commands that rewrite them.
#include "analysis/spike_train.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>

#include "model/code_tables.h"
#include "model/errors.h"
#include "model/ranges.h"

namespace qv {
namespace {

constexpr double kMaxSdfSamples = 393215.0;

// An unordered closing entry (the last time below the one before it) is dropped.
void DropUnorderedClosingEntries(Workspace& ws) {
  for (int c = 1; c <= ws.channel_count; ++c) {
    SpikeTrain& s = ws.channel(c).spikes;
    if (s.count >= 2 && s.times[s.count - 2] > s.times[s.count - 1]) --s.count;
  }
}

// The spikes of a channel that belong to its trials: the lower half of the
// list, the upper half holding the precision of each spike.
std::int32_t TrialSpikes(const SpikeTrain& s) { return std::min(s.count, kTrialHalf); }

// End times, recording duration, time window, SDDt cap, burst thresholds and
// trial counts. Trials do not end with their last entry: their end time is
// the largest time of any trial, so that every post-stimulus analysis, the
// raster and the exports cover the same stretch whichever ran first.
void PrepareChannels(Workspace& ws, bool trials) {
  double duration = 0.0;
  for (int c = 1; c <= ws.channel_count; ++c) {
    Channel& ch = ws.channel(c);
    const SpikeTrain& s = ch.spikes;
    const std::int32_t n = TrialSpikes(s);
    if (trials && n > 0) {
      const std::span<const double> t = s.times.span(0, n);
      ch.end_time = *std::max_element(t.begin(), t.end());
      ch.trial_count = ch.trials[n - 1];
    } else {
      ch.end_time = s.count > 0 ? s.times[s.count - 1] : 0.0;
      ch.trial_count = 0;
    }
    duration = std::max(duration, ch.end_time);
  }
  ws.recording_duration = duration;
  ws.t0 = 0.0;
  ws.t1 = duration;
  ws.window_width = duration;
  if (ws.params.sample_step > 0.0)
    while (duration / ws.params.sample_step > kMaxSdfSamples) ws.params.sample_step *= 2.0;
  for (int c = 1; c <= ws.channel_count; ++c) {
    Channel& ch = ws.channel(c);
    ch.burst_threshold = ch.spikes.count > 0 ? 2.0 * (ch.end_time / ch.spikes.count) : 0.0;
  }
}

// Concatenated stimulus trials show as a fall in time in the first half of the list.
bool HoldsTrials(const SpikeTrain& s) {
  const std::int32_t scan = std::min(s.count - 1, s.count / 2);
  if (scan <= 0) return false;
  std::span<const double> t = s.times.span(0, scan + 1);
  for (std::int32_t m = 0; m < scan; ++m)
    if (t[m] > t[m + 1]) return true;
  return false;
}

// Two lanes of the range in one register (SSE2 on x86-64, NEON on ARM).
using LanePair = double __attribute__((vector_size(2 * sizeof(double))));

void Range(FixedArray<double>& values, std::int32_t count, bool include_zero, double& lo,
           double& hi) {
  SeriesRange range(include_zero);
  range.Take(values.span(0, count));
  range.Finish(lo, hi);
}

std::string ShortestText(double x) {
  char buf[32];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed);
  return ec == std::errc() ? std::string(buf, end) : std::string("?");
}

void RefuseFullList(const SpikeTrain& s, int c) {
  if (static_cast<std::size_t>(s.count) >= s.times.capacity())
    throw CapacityError("Channel " + std::to_string(c) + " already holds " +
                        std::to_string(s.times.capacity()) + " spikes; no spike can be added");
}

}  // namespace

void SequenceAnalysisRange(Workspace& ws, int p) {
  if (ws.window_width == ws.recording_duration) {
    ws.analysis_first = 0;
    ws.analysis_last = ws.channel(ws.panel(p).c0).spikes.count - 1;
  } else {
    AnalysisRange(ws, p);
  }
}

namespace {

// `known_trials`: the caller filled trial numbers, so the data are trials
// even when channel 1 never falls in time within its first half.
void Prepare(Workspace& ws, bool known_trials) {
  ws.preparation = {};
  ws.preparation.sddt_before = ws.params.sample_step;
  DropUnorderedClosingEntries(ws);
  SpikeTrain& first = ws.channel(1).spikes;
  const bool trials = ws.channel_count >= 1 && (known_trials || HoldsTrials(first));
  if (trials) {
    ws.post_stimulus_mode = true;
    // Spikes up there would now read as zeros: the trials end where the
    // precision list begins.
    if (first.count > kTrialHalf) {
      ws.preparation.trial_spikes_cut = first.count - kTrialHalf;
      first.count = kTrialHalf;
    }
    std::span<double> upper = first.times.span(
        kTrialHalf, static_cast<std::ptrdiff_t>(first.times.capacity()) - kTrialHalf);
    std::fill(upper.begin(), upper.end(), 0.0);
  } else if (ws.post_stimulus_mode) {
    RestoreDefaultLayout(ws);
    ws.post_stimulus_mode = false;
  }
  PrepareChannels(ws, trials);
  ws.preparation.sddt_after = ws.params.sample_step;
}

}  // namespace

void PrepareSpikeData(Workspace& ws) { Prepare(ws, false); }

void PrepareTrialSpikeData(Workspace& ws) { Prepare(ws, true); }

void RefuseDuplicateSpikeTimes(const SpikeTrain& s, std::int32_t first, std::int32_t last) {
  constexpr int kNamed = 5;
  first = std::max(first, 0);
  last = std::min(last, s.count - 1);
  std::string named;
  std::int32_t found = 0;
  for (std::int32_t i = first; i < last; ++i) {
    if (s.times[i + 1] != s.times[i] || (i > first && s.times[i - 1] == s.times[i])) continue;
    if (found < kNamed) named += (found == 0 ? "" : ", ") + ShortestText(s.times[i]) + " s";
    ++found;
  }
  std::string text = "Division by zero: an interval of 0 s";
  if (found > 0) {
    text += found == 1 ? " (the spike time " + named + " occurs twice)"
                       : " (spike times occurring twice: " + named +
                             (found > kNamed ? " and " + std::to_string(found - kNamed) + " more"
                                             : std::string()) +
                             ")";
  }
  throw ComputationError(text +
                         ". \"Remove oversampled spikes\" in the Interspike menu removes them.");
}

std::string PreparationNote(const Workspace& ws) {
  const Workspace::PreparationNotes& n = ws.preparation;
  std::string note;
  if (n.sddt_after != n.sddt_before)
    note = "SDDt raised from " + ShortestText(n.sddt_before) + " s to " +
           ShortestText(n.sddt_after) + " s so that the spike density fits its series";
  if (n.trial_spikes_cut > 0) {
    if (!note.empty()) note += "; ";
    note += std::to_string(n.trial_spikes_cut) + " trial spikes beyond " +
            std::to_string(kTrialHalf) + " were left out";
  }
  return note;
}

SeriesRange::SeriesRange(bool include_zero) {
  lo_.fill(include_zero ? 0.0 : 1.0e30);
  hi_.fill(include_zero ? 0.0 : -1.0e30);
}

void SeriesRange::Take(std::span<const double> values) {
  // Lanes 0, 1 and 2, 3 in one register each; the comparisons are those of
  // std::min and std::max, lane by lane.
  LanePair lo_01 = {lo_[0], lo_[1]}, lo_23 = {lo_[2], lo_[3]};
  LanePair hi_01 = {hi_[0], hi_[1]}, hi_23 = {hi_[2], hi_[3]};
  const double* v = values.data();
  const std::size_t n = values.size();
  std::size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    LanePair a, b;
    std::memcpy(&a, v + i, sizeof a);
    std::memcpy(&b, v + i + 2, sizeof b);
    lo_01 = a < lo_01 ? a : lo_01;
    lo_23 = b < lo_23 ? b : lo_23;
    hi_01 = hi_01 < a ? a : hi_01;
    hi_23 = hi_23 < b ? b : hi_23;
  }
  lo_ = {lo_01[0], lo_01[1], lo_23[0], lo_23[1]};
  hi_ = {hi_01[0], hi_01[1], hi_23[0], hi_23[1]};
  for (; i < n; ++i) {
    lo_[0] = std::min(lo_[0], v[i]);
    hi_[0] = std::max(hi_[0], v[i]);
  }
}

void SeriesRange::Finish(double& lo, double& hi) const {
  lo = std::min(std::min(lo_[0], lo_[1]), std::min(lo_[2], lo_[3]));
  hi = std::max(std::max(hi_[0], hi_[1]), std::max(hi_[2], hi_[3]));
  if (hi == 0.0) hi = 1.0;
}

void MaskGrayedSections(Workspace& ws, int p, int other) {
  Panel& pn = ws.panel(p);
  const std::int32_t n = pn.y_count;
  std::span<const double> y = pn.y.span(0, n);
  std::span<double> masked = pn.masked_y.span(0, n);
  std::copy(y.begin(), y.end(), masked.begin());
  pn.masked = true;
  BlankGrayedSections(ws, p, other);
}

void BlankGrayedSections(Workspace& ws, int p, int other) {
  Panel& pn = ws.panel(p);
  if (ws.options.hide_grayed) return;
  const std::int32_t n = pn.y_count;
  std::span<double> masked = pn.masked_y.span(0, n);
  std::span<const double> x = pn.x.span(0, n);
  // One pass per channel: sections come in time order and X ascends.
  auto blank = [&](const Channel& ch) {
    std::int32_t pos = 0;
    for (int s = 1; s <= ch.grayed_count; ++s) {
      const GrayedSection& g = ch.section(s);
      while (pos < n && x[pos] < g.start) ++pos;
      while (pos < n && x[pos] <= g.end) masked[pos++] = kBlankValue;
    }
  };
  blank(ws.channel(pn.c0));
  if (pn.c1 != pn.c0 && other != p) blank(ws.channel(pn.c1));
}

void YRange(Workspace& ws, int p, bool include_zero) {
  Panel& pn = ws.panel(p);
  Range(pn.y, pn.y_count, include_zero, pn.y_min, pn.y_max);
}

void XRange(Workspace& ws, int p, bool include_zero) {
  Panel& pn = ws.panel(p);
  Range(pn.x, pn.x_count, include_zero, pn.x_min, pn.x_max);
}

bool RemoveOversampledSpikes(Workspace& ws, int p, Progress& progress) {
  Channel& ch = ws.channel(ws.panel(p).c0);
  const double limit = ws.options.oversampling_limit_ms / 1000.0;
  const std::int32_t n = ch.spikes.count;
  ReportProgress(progress, 0);
  if (n < 2) return false;
  std::span<double> t = ch.spikes.times.span(0, n);
  std::span<std::uint16_t> trial = ch.trials.span(0, n);
  // Kept spikes are compacted in one pass: w is the spike whose close
  // successors are being dropped, r the next one not yet looked at.
  std::int32_t w = 0;
  std::int32_t r = 1;
  int shown = 0;  // shown at the start
  while (r < n) {
    const std::int64_t count_now = static_cast<std::int64_t>(w) + 1 + (n - r);
    const int percent = static_cast<int>(100 * static_cast<std::int64_t>(w) / count_now);
    if (percent != shown) {
      ReportProgress(progress, percent);
      shown = percent;
    }
    const double kept = t[w];
    while (r < n && t[r] - kept < limit) ++r;
    if (r < n) {
      ++w;
      t[w] = t[r];
      trial[w] = trial[r];
      ++r;
    }
  }
  ch.spikes.count = w + 1;
  return ch.spikes.count < n;
}

void AddSpikeAtZero(Workspace& ws) {
  const int c = ws.panel(ws.selected_panel).c0;
  Channel& ch = ws.channel(c);
  SpikeTrain& s = ch.spikes;
  if (s.count == 0 || s.times[0] == 0.0) return;
  RefuseFullList(s, c);
  std::span<double> t = s.times.span(0, s.count + 1);
  std::copy_backward(t.begin(), t.end() - 1, t.end());
  t[0] = 0.0;
  std::span<std::uint16_t> trial = ch.trials.span(0, s.count + 1);
  std::copy_backward(trial.begin(), trial.end() - 1, trial.end());
  ++s.count;
  PrepareSpikeData(ws);
}

void AddClosingSpike(Workspace& ws) {
  const int c = ws.panel(ws.selected_panel).c0;
  Channel& ch = ws.channel(c);
  SpikeTrain& s = ch.spikes;
  if (s.count == 0) return;
  RefuseFullList(s, c);
  s.times[s.count] = 1.05 * s.times[s.count - 1];
  ch.trials[s.count] = ch.trials[s.count - 1];
  ++s.count;
  PrepareSpikeData(ws);
}

bool DetectBursts(Workspace& ws) {
  for (int c = 1; c <= ws.channel_count; ++c) {
    Channel& ch = ws.channel(c);
    const std::int32_t n = ch.spikes.count;
    const double b = ch.burst_threshold;
    std::span<double> t = ch.spikes.times.span(0, n);
    std::span<std::uint16_t> trial = ch.trials.span(0, n);
    // Onsets are written over the list as it is read: onset k goes to index
    // k < j, which the scan has passed.
    std::int32_t k = 0;
    for (std::int32_t j = 1; j + 1 < n; ++j) {
      if (t[j] - t[j - 1] >= b && t[j + 1] - t[j] < b) {
        t[k] = t[j];
        trial[k] = trial[j];
        ++k;
      }
    }
    if (k == 0) return false;
    ch.spikes.count = k;
    ch.end_time = t[k - 1];
  }
  for (int p = 1; p <= kPanelCount; ++p) {
    Panel& pn = ws.panel(p);
    // The burst measures make no sense on onsets; the phase response (68) does.
    if (pn.graph_type >= 50 && pn.graph_type <= 67) pn.graph_type = gt::kIsi;
  }
  ws.burst_onsets_only = true;
  return true;
}

void SortRange(Workspace& ws, std::int32_t first, std::int32_t count, int p, SortTarget target) {
  Panel& pn = ws.panel(p);
  std::span<const double> source = pn.y.span(first, count);
  std::span<double> out =
      target == SortTarget::kScratch ? ws.scratch.span(0, count) : pn.x.span(0, count);
  std::copy(source.begin(), source.end(), out.begin());
  // A heap sort in place needs no index list and no allocation.
  std::make_heap(out.begin(), out.end());
  std::sort_heap(out.begin(), out.end());
}

}  // namespace qv
