// analysis/post_stimulus.cpp - analyses of repeated stimulus trials: raster, PSTH, inputs, latency.
#include "analysis/post_stimulus.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/bin_kernels.h"
#include "analysis/density.h"
#include "analysis/histograms.h"
#include "analysis/psth_band.h"
#include "analysis/psth_spreading.h"
#include "analysis/spike_events.h"
#include "analysis/spike_train.h"
#include "analysis/spread.h"
#include "model/code_tables.h"
#include "model/errors.h"

namespace qv {
namespace {

// Turns spike trains recorded over repeated stimulus trials, and an optional input waveform, into
// the series a panel shows. Most analyses read the spikes of the panel's channel c0 up to
// TrialSpikeCount, keep those inside a StimulusRange, and write Y together with its count, display
// limits and graph type. Trials are recognised either by the stored trial numbers or, in
// CountedTrials, by a fall in spike time. SpikeScatter sets the channel's trial_count and
// end_time, which FullStimulusRange and Psth read later. The waveform analyses return without
// effect while no waveform is loaded.
constexpr int kSpikeTriggeredAverage = 72;
constexpr int kSpikeNumberVsTrial = 74;
constexpr int kPeristimulusIsiHistogram = 75;

// The negated comparison also rejects NaN, which would pass a test for value <= 0.
void RequirePositive(double value, const char* what) {
  if (!(value > 0.0))
    throw ComputationError(std::string("Division by zero: ") + what + " is not above 0");
}

void RequireFinite(double value, const char* what) {
  if (!std::isfinite(value))
    throw ComputationError(std::string("Invalid floating point operation: ") + what);
}

// Samples of the loaded input waveform, which lives in panel 1's X series.
std::span<const double> InputSamples(const Workspace& ws) {
  const Panel& input = ws.panel(1);
  return input.x.span(0, input.x_count);
}

bool InsideTimes(double t, const StimulusRange& r) { return t >= r.first_time && t <= r.last_time; }
bool InsideTrials(int trial, const StimulusRange& r) {
  return trial >= r.first_trial && trial <= r.last_trial;
}

// A series of n values into the panel's Y series, refused before anything is
// written when it does not fit.
std::span<double> NewYSeries(Panel& pn, std::int64_t n) {
  // The sign is tested first, since a negative n would turn into a huge size_t. The masked flag is
  // cleared only once the size is accepted, so a refusal leaves the panel as it was.
  if (n < 0 || static_cast<std::size_t>(n) > pn.y.capacity())
    throw CapacityError("Range check error: " + std::to_string(n) +
                        " values do not fit the Y series of " + std::to_string(pn.y.capacity()));
  pn.masked = false;
  return pn.y.span(0, n);
}

// A series of `count` values from 0 up to `largest`, shown over that range.
void ShowFromZeroToLargest(Panel& pn, std::int32_t count, double largest, int graph_type,
                           int plot_type) {
  // The callers start `largest` at 0, so a series without values is shown over 0 .. 0.
  pn.y_count = count;
  pn.y_min = 0.0;
  pn.y_max = largest;
  pn.display_first = 0.0;
  pn.display_last = largest;
  pn.graph_type = graph_type;
  pn.plot_type = plot_type;
}

// Kernel of the PSTH from the panel's density kernel code.
int PsthBinKernel(int& code) {
  // The code is taken by reference: a kernel other than rectangular or Hanning is replaced by
  // Gauss in the panel itself, so the panel's setting names the kernel that was used.
  if (code == density_kernel::kRect) return bin_kernel::kRect;
  if (code == density_kernel::kHanning) return bin_kernel::kHann;
  code = density_kernel::kGauss;
  return bin_kernel::kGauss;
}

}  // namespace

// The time range ends 2 percent after the last spike: an end_time of 10 gives 10.2. Both end_time
// and trial_count must already be set, as SpikeScatter does.
StimulusRange FullStimulusRange(const Workspace& ws, int p) {
  const Channel& ch = ws.channel(ws.panel(p).c0);
  return {0.0, 1.02 * ch.end_time, 1, ch.trial_count};
}

std::int32_t TrialSpikeCount(const Channel& ch) { return std::min(ch.spikes.count, kTrialHalf); }

// Splits the list wherever the time falls and stores the start of each trial plus one closing end.
// Times 1, 3, 2, 5, 4 give starts 0, 2, 4 and the end 5. The stored trial numbers are not
// consulted, so a trial without spikes leaves no entry here.
CountedTrials::CountedTrials(const Channel& ch)
    : all_(ch.spikes.times.span(0, TrialSpikeCount(ch))) {
  const auto n = static_cast<std::int32_t>(all_.size());
  starts_.push_back(0);
  if (n == 0) return;
  count_ = 1;
  for (std::int32_t i = 1; i < n && count_ < kMaxTrials; ++i) {
    // Equal times do not fall, so simultaneous spikes stay in one trial.
    if (all_[i] < all_[i - 1]) {
      starts_.push_back(i);
      ++count_;
    }
  }
  // The last trial found runs to the next fall, or to the end of the list.
  std::int32_t end = starts_.back() + 1;
  while (end < n && all_[end] >= all_[end - 1]) ++end;
  starts_.push_back(end);
}

// Both time bounds are inclusive, while the result is the half-open index range first .. last - 1
// in the whole spike list. Binary search works because times never fall within a counted trial.
// With upper below lower the second search stops at once and the range is empty.
void CountedTrials::Window(int trial, double lower, double upper, std::int32_t& first,
                           std::int32_t& last) const {
  const std::span<const double> t = times(trial);
  const auto lo = std::lower_bound(t.begin(), t.end(), lower);
  const auto hi = std::upper_bound(lo, t.end(), upper);
  first = begin(trial) + static_cast<std::int32_t>(lo - t.begin());
  last = begin(trial) + static_cast<std::int32_t>(hi - t.begin());
}

// Writes the indices of the matching spikes, trial by trial, into ws.index_list. The list is
// closed by -1, so it needs one slot more than the returned count, which leaves the terminator
// out.
std::int32_t CollectSpikes(Workspace& ws, int first_trial, int last_trial, int channel,
                           double upper, double lower) {
  const CountedTrials trials(ws.channel(channel));
  FixedArray<std::int32_t>& list = ws.index_list;
  std::int32_t n = 0;
  for (int k = trials.ClampFirst(first_trial); k <= trials.ClampLast(last_trial); ++k) {
    std::int32_t first = 0, last = 0;
    trials.Window(k, lower, upper, first, last);
    for (std::int32_t i = first; i < last; ++i) list[n++] = i;
  }
  list[n] = -1;
  return n;
}

bool SpikeScatter(Workspace& ws, int p) {
  Panel& pn = ws.panel(p);
  pn.c1 = pn.c0;
  Channel& ch = ws.channel(pn.c0);
  const std::int32_t n = TrialSpikeCount(ch);
  // The trial number of the last spike stands for the number of trials, which relies on spikes
  // being stored in trial order.
  const int last_trial = n > 0 ? ch.trials[n - 1] : 0;
  if (last_trial > kMaxTrials) return false;
  ch.trial_count = last_trial;
  const std::span<const double> t = ch.spikes.times.span(0, n);
  // Times start again with each trial, so the latest one need not be the last in the list.
  ch.end_time = n > 0 ? *std::max_element(t.begin(), t.end()) : 0.0;
  pn.y_count = n;
  pn.display_first = 0.0;
  pn.display_last = ch.end_time;
  pn.graph_type = gt::kPostStimulusScatter;
  pn.plot_type = pt::kSpikeScatter;
  // This comes last because the input functions replace Y and set their own y_count and Y range
  // over the values set above.
  if (ws.inw_loaded) {
    switch (pn.stimulus_display) {
      case 1:
        InputSignal(ws, p);
        break;
      case 2:
        InputDerivative(ws, p);
        break;
      case 3:
        InputLeakyIntegration(ws, p);
        break;
      default:
        break;
    }
  }
  return true;
}

void InputSignal(Workspace& ws, int p) {
  if (!ws.inw_loaded) return;
  const std::span<const double> w = InputSamples(ws);
  Panel& pn = ws.panel(p);
  const std::span<double> y = NewYSeries(pn, static_cast<std::int64_t>(w.size()));
  std::copy(w.begin(), w.end(), y.begin());
  pn.y_count = static_cast<std::int32_t>(w.size());
  YRange(ws, p, false);
}

// Takes the central difference over two sample intervals: neighbours 1 and 3 with an interval of
// 0.5 give (3 - 1) / 1 = 2. The result has one value fewer than the waveform, and fewer than two
// samples leave the panel unchanged.
void InputDerivative(Workspace& ws, int p) {
  if (!ws.inw_loaded) return;
  const double dt = ws.inw_dt;
  RequirePositive(dt, "the sample interval of the input waveform");
  const std::span<const double> w = InputSamples(ws);
  const auto n = static_cast<std::int64_t>(w.size());
  if (n < 2) return;
  Panel& pn = ws.panel(p);
  const std::span<double> y = NewYSeries(pn, n - 1);
  // The samples without two neighbours on each side have no derivative and
  // show 0; so do the edges of silent stretches.
  std::fill(y.begin(), y.end(), 0.0);
  for (std::int64_t i = 2; i <= n - 3; ++i) {
    // A sample counts as the edge of a silent stretch when both samples before it or both after it
    // are exactly 0. The loop bounds keep i - 2 and i + 2 inside the waveform.
    const bool silent =
        (w[i - 2] == 0.0 && w[i - 1] == 0.0) || (w[i + 1] == 0.0 && w[i + 2] == 0.0);
    if (!silent) y[i] = (w[i + 1] - w[i - 1]) / (2.0 * dt);
    // Dividing by a very small interval can overflow, and an infinite value would spoil the Y
    // range.
    RequireFinite(y[i], "the time derivative of the input waveform");
  }
  pn.y_count = static_cast<std::int32_t>(n - 1);
  YRange(ws, p, false);
}

// Integrates v' = input - v / LTau in steps of one sample, starting from 0, so n samples give n +
// 1 values. With v = 1, dt = 0.5, LTau = 2 and input 3 the next value is 1 + 0.5 * (3 - 0.5) =
// 2.25.
void InputLeakyIntegration(Workspace& ws, int p) {
  if (!ws.inw_loaded) return;
  const double dt = ws.inw_dt;
  const double tau = ws.params.leak_time_constant;
  const double threshold = ws.params.leak_threshold;
  const double nonlinearity = ws.params.nonlinearity;
  RequirePositive(tau, "LTau");
  const std::span<const double> w = InputSamples(ws);
  const auto n = static_cast<std::int64_t>(w.size());
  Panel& pn = ws.panel(p);
  const std::span<double> v = NewYSeries(pn, n + 1);
  // The times at which the threshold is reached go to the scratch list, each write being followed
  // by a closing 0.0.
  FixedArray<double>& model_spikes = ws.scratch;
  std::int64_t fired = 0;
  model_spikes[0] = 0.0;
  v[0] = 0.0;
  for (std::int64_t i = 0; i < n; ++i) {
    // Negative input is scaled by the nonlinearity parameter; positive input enters unchanged.
    const double input = w[i] >= 0.0 ? w[i] : nonlinearity * w[i];
    double next = v[i] + dt * (input - v[i] / tau);
    // Checked before the threshold test, where an infinite value would pass as a model spike and
    // be reset to 0.
    RequireFinite(next, "the leaky integration of the input waveform");
    if (next >= threshold) {
      model_spikes[fired++] = static_cast<double>(i) * dt;
      model_spikes[fired] = 0.0;
      // The reset replaces the value that reached the threshold, so Y holds 0 at that step and
      // integration restarts from there.
      next = 0.0;
    }
    v[i + 1] = next;
  }
  pn.y_count = static_cast<std::int32_t>(n + 1);
  YRange(ws, p, false);
}

// Collects the intervals between successive spikes of one trial when both spikes lie in the time
// range. Trials are counted by falls in time, starting at 1, without using the stored trial
// numbers.
void TrialReturnMap(Workspace& ws, int p, const StimulusRange& r) {
  Panel& pn = ws.panel(p);
  const Channel& ch = ws.channel(pn.c0);
  const std::int32_t n = TrialSpikeCount(ch);
  const std::span<const double> t = ch.spikes.times.span(0, n);
  pn.masked = false;
  std::int32_t count = 0;
  double largest = 0.0;
  int trial = 1;
  for (std::int32_t k = 0; k + 1 < n; ++k) {
    const double d = t[k + 1] - t[k];
    // A negative difference spans two trials and is no interval; times 1, 3, 2 yield only the
    // interval 2.
    if (InsideTimes(t[k], r) && InsideTimes(t[k + 1], r) && InsideTrials(trial, r) && d >= 0.0) {
      pn.y[count++] = d;
      largest = std::max(largest, d);
    }
    // Counted after the test above, so the falling pair still belongs to the trial that ends with
    // it.
    if (d < 0.0) ++trial;
  }
  ShowFromZeroToLargest(pn, count, largest, gt::kPostStimulusScatter, pt::kReturnMap2D);
}

// Finds where the samples start in Y and how many there are. With PSDt 0.5 and times 1 .. 2.2 the
// start is 2 and steps is floor(2.4) = 2, which gives three samples at 1, 1.5 and 2. When the
// range does not fit, the result is returned before `fits` is set.
PsthSamples PsthSampleRange(const StimulusRange& r, double psdt, std::size_t capacity) {
  PsthSamples s;
  const double start = std::floor(r.first_time / psdt);
  // Samples run at first_time + j PSDt for j = 0 .. steps.
  // The exact steps below are counted one by one, so a time range that
  // needs more samples than a series holds is refused before they are: past
  // 2^53 an added 1.0 would not even change the count.
  const auto limit = static_cast<double>(capacity);
  double steps = std::floor((r.last_time - r.first_time) / psdt);
  // The negated comparisons also turn away NaN. The rounded quotient may be one step off, which
  // the two loops below correct against the actual sample times.
  if (!(start >= 0.0) || !(start + steps <= limit)) return s;
  while (r.first_time + (steps + 1.0) * psdt <= r.last_time) steps += 1.0;
  while (steps >= 0.0 && r.first_time + steps * psdt > r.last_time) steps -= 1.0;
  const double last_sample = start + steps;
  // The earlier test lets the sum equal the capacity; the last index itself must stay below it.
  if (!(last_sample < limit)) return s;
  s.first_sample = static_cast<std::int32_t>(start);
  s.samples = static_cast<std::int32_t>(steps + 1.0);
  s.fits = true;
  return s;
}

// Adds to whatever `sums` already holds, so the caller clears it before the first trial and
// divides by the normaliser after the last. Each spike visits only the samples within the kernel's
// half width on either side.
void PsthSpreader::Add(std::span<const double> spikes, std::span<double> sums) const {
  SpreadBatch batch(sums);
  const double h = kernel_.half;
  for (const double t : spikes) {
    std::int32_t from = 0, to = -1;
    grid_.Reached(t, h, h, from, to);
    switch (kernel_.code) {
      case bin_kernel::kRect:
        // The rectangular kernel weighs each reached sample equally, so it needs no distance.
        for (std::int32_t j = from; j <= to; ++j) sums[static_cast<std::size_t>(j)] += 1.0;
        break;
      case bin_kernel::kGauss:
        AddSteppedGaussWeights(grid_, gauss_steps_, batch, sums, t, from, to);
        break;
      default:
        AddWeights(grid_, sums, t, from, to, [this](double d) { return kernel_.Weight(d); });
        break;
    }
  }
  batch.Finish();
}

namespace {

// The stimulus condition of counted trial k: that of the trial number its
// first spike carries; empty when the data name none.
std::string_view ConditionOf(const Channel& ch, const CountedTrials& trials, int k) {
  // Without a spike there is no stored trial number to look up.
  if (trials.end(k) <= trials.begin(k)) return {};
  const std::size_t number = ch.trials[trials.begin(k)];
  return number < ch.trial_conditions.size() ? std::string_view(ch.trial_conditions[number])
                                              : std::string_view();
}

// How many trial numbers a..b belong to the condition.
int TrialsOfCondition(const Channel& ch, int a, int b, std::string_view condition) {
  // Counts trial numbers, not counted trials, so a trial in which the cell stayed silent still
  // enters the average. The lower bound is raised to 0 because the number serves as an index.
  int n = 0;
  for (int t = std::max(a, 0); t <= b && static_cast<std::size_t>(t) < ch.trial_conditions.size();
       ++t)
    n += ch.trial_conditions[static_cast<std::size_t>(t)] == condition;
  return n;
}

// One PSTH per condition for the overlay, each over its own trials.
void ConditionCurves(Workspace& ws, int p, const Channel& ch, const CountedTrials& trials,
                     const StimulusRange& r, const SampleGrid& grid, const BinKernel& kernel,
                     std::int32_t first_sample) {
  // Panels are numbered from 1 and this list from 0. The entry is emptied first, so curves of an
  // earlier run cannot mix with the new ones.
  PsthConditionCurves& out = ws.psth_conditions[static_cast<std::size_t>(p - 1)];
  out = PsthConditionCurves{};
  std::vector<std::string> names;
  for (const std::string& c : ch.trial_conditions)
    if (!c.empty() && std::find(names.begin(), names.end(), c) == names.end()) names.push_back(c);
  // Sorting makes the order of the curves independent of the order in which the conditions occur
  // in the trials.
  std::sort(names.begin(), names.end());
  const PsthSpreader spreader(grid, kernel);
  for (const std::string& name : names) {
    const int n = TrialsOfCondition(ch, r.first_trial, r.last_trial, name);
    // A condition that has no trial in the range gets no curve; this also keeps the normaliser
    // from being built on 0 trials.
    if (n == 0) continue;
    std::vector<double> curve(static_cast<std::size_t>(grid.n()), 0.0);
    for (int k = trials.ClampFirst(r.first_trial); k <= trials.ClampLast(r.last_trial); ++k)
      if (ConditionOf(ch, trials, k) == name) spreader.Add(trials.times(k), curve);
    const double normaliser = n * kernel.Normaliser();
    for (double& v : curve) v /= normaliser;
    out.names.push_back(name);
    out.trials.push_back(n);
    out.curves.push_back(std::move(curve));
  }
  // The curves begin at the first sample of the range; this offset lines them up with Y, where
  // zeros precede it.
  out.first = first_sample;
  out.valid = !out.names.empty();
}

}  // namespace

// Averages the kernel-weighted spikes of the chosen trials at samples PSDt apart. The spikes are
// spread over the samples first, the sums are then divided once, and the optional band and
// condition curves reuse the same grid and kernel.
void Psth(Workspace& ws, int p, const StimulusRange& r) {
  Panel& pn = ws.panel(p);
  pn.c1 = pn.c0;
  const Channel& ch = ws.channel(pn.c0);
  const double psdt = ws.params.psth_step;
  const double width = ws.params.psth_window;
  RequirePositive(psdt, "PSDt");
  RequirePositive(width, "PSWd");
  const CountedTrials trials(ch);
  const int a = r.first_trial;
  const int b = r.last_trial;
  if (b < a) throw ComputationError("Division by zero: the PSTH has no trial to average over");
  const BinKernel kernel = BinKernel::Make(PsthBinKernel(pn.kernel), width);
  // One condition only: its trials, and no other, make the average.
  const std::string& only = ws.options.psth_condition;
  // A requested condition is ignored when the channel carries no condition names, and all trials
  // in the range are averaged.
  const bool one_condition = !only.empty() && !ch.trial_conditions.empty();
  // The divisor counts every trial number asked for: trials 1 .. 20 give 20 even if only 15 of
  // them hold spikes, so silent trials lower the density.
  const int averaged = one_condition ? TrialsOfCondition(ch, a, b, only) : b - a + 1;
  if (averaged == 0)
    throw ComputationError("No trial of condition \"" + only + "\" in trials " +
                           std::to_string(a) + ".." + std::to_string(b));
  const double normaliser = averaged * kernel.Normaliser();
  std::vector<int> included;
  for (int k = trials.ClampFirst(a); k <= trials.ClampLast(b); ++k)
    if (!one_condition || ConditionOf(ch, trials, k) == only) included.push_back(k);

  // Cleared before the range check can return, so that no band or overlay of an earlier run stays
  // valid after a refused one.
  ws.psth_bands[static_cast<std::size_t>(p - 1)].valid = false;
  ws.psth_conditions[static_cast<std::size_t>(p - 1)].valid = false;
  const PsthSamples range = PsthSampleRange(r, psdt, pn.y.capacity());
  if (!range.fits) {
    ws.calculation_succeeded = false;
    return;
  }
  ws.statistics[event_stat::kMinT] = r.first_time;
  ws.statistics[event_stat::kMaxT] = r.last_time;
  const std::int32_t i0 = range.first_sample;
  const std::int32_t samples = range.samples;
  const std::span<double> y = NewYSeries(pn, static_cast<std::int64_t>(i0) + samples);
  // Samples before the range are set to 0, which keeps the index in Y tied to time: a range from 1
  // with PSDt 0.5 starts at index 2.
  std::fill(y.begin(), y.begin() + i0, 0.0);

  // Each spike of the trials adds its weight to the samples whose window
  // holds it (SampleGrid): trial by trial and spike by spike, which is the
  // order in which a sample sums its trials' windows, so the sums are the
  // same (the Gauss weights of long runs stepped along, to within a few
  // hundred units in the last place: GaussSteps); but one visit per spike
  // replaces one window per trial and sample.
  const std::span<double> sums = y.subspan(static_cast<std::size_t>(i0));
  std::fill(sums.begin(), sums.end(), 0.0);
  const SampleGrid grid(r.first_time, psdt, samples);
  const PsthSpreader spreader(grid, kernel);
  for (const int k : included) spreader.Add(trials.times(k), sums);
  for (double& v : sums) v /= normaliser;
  pn.y_count = std::max<std::int32_t>(0, i0 + samples - 1);
  // Sets y_max from the density alone; the band and the condition curves below can only raise it,
  // so they must follow.
  YRange(ws, p, true);
  pn.display_first = 0.0;
  pn.display_last = 1.02 * ch.end_time;
  pn.graph_type = gt::kPostStimulusDensity;
  if (ws.options.psth_band) {
    PsthJitterBand(ws, p, trials, included, grid, kernel, normaliser, i0);
    // The band stays inside the plot.
    for (const double v : ws.psth_bands[static_cast<std::size_t>(p - 1)].high)
      pn.y_max = std::max(pn.y_max, v);
  }
  if (ws.options.psth_overlay_conditions && !ch.trial_conditions.empty()) {
    ConditionCurves(ws, p, ch, trials, r, grid, kernel, i0);
    for (const std::vector<double>& curve : ws.psth_conditions[static_cast<std::size_t>(p - 1)].curves)
      for (const double v : curve) pn.y_max = std::max(pn.y_max, v);
  }
}

// Gathers the intervals in masked_y, which leaves the plain Y series alone, and marks them as
// current before Histogram bins them with the ISI range. Here trials are told apart by their
// stored numbers.
void PeristimulusIsiHistogram(Workspace& ws, int p, const StimulusRange& r) {
  Panel& pn = ws.panel(p);
  const Channel& ch = ws.channel(pn.c0);
  const std::int32_t n = TrialSpikeCount(ch);
  const std::span<const double> t = ch.spikes.times.span(0, n);
  std::int32_t count = 0;
  for (std::int32_t k = 0; k + 1 < n; ++k) {
    const int trial = ch.trials[k];
    // Leaving early relies on trial numbers that do not decrease along the list.
    if (trial > r.last_trial) break;
    // An interval needs both its spikes in the same trial.
    if (ch.trials[k + 1] != trial || trial < r.first_trial) continue;
    if (InsideTimes(t[k], r) && InsideTimes(t[k + 1], r)) pn.masked_y[count++] = t[k + 1] - t[k];
  }
  pn.masked = true;
  pn.y_count = count;
  pn.graph_type = kPeristimulusIsiHistogram;
  Histogram(ws, p, 0, count - 1, IsiHistogramRange(ws.params));
}

// Y holds interleaved pairs, trial number then spike count: trial 3 has its number at index 4 and
// its count at index 5. Since y_count is the number of pairs, twice as many values are stored.
void SpikeNumberVsTrial(Workspace& ws, int p) {
  Panel& pn = ws.panel(p);
  const Channel& ch = ws.channel(pn.c0);
  const std::int32_t n = TrialSpikeCount(ch);
  const int last = n > 0 ? ch.trials[n - 1] : 0;
  const std::span<double> y = NewYSeries(pn, 2 * static_cast<std::int64_t>(last));
  for (int k = 1; k <= last; ++k) {
    y[2 * (k - 1)] = k;
    y[2 * (k - 1) + 1] = 0.0;
  }
  for (std::int32_t i = 0; i < n; ++i) {
    const int trial = ch.trials[i];
    // Numbers outside 1 .. last have no pair in Y and would write beyond it.
    if (trial >= 1 && trial <= last) y[2 * (trial - 1) + 1] += 1.0;
  }
  double smallest = 100000.0, largest = 0.0;
  for (int k = 1; k <= last; ++k) {
    smallest = std::min(smallest, y[2 * (k - 1) + 1]);
    largest = std::max(largest, y[2 * (k - 1) + 1]);
  }
  pn.y_count = last;
  pn.y_min = smallest;
  pn.y_max = largest;
  pn.display_first = 0.0;
  pn.display_last = last + 1.0;
  pn.graph_type = kSpikeNumberVsTrial;
  pn.plot_type = pt::kScatter;
}

// Takes the largest sample from floor(from / dt) to floor(to / dt), both included and clipped to
// the waveform. With dt 0.5, times 1.2 and 2.6 cover samples 2 .. 5. If no sample remains, the
// caller's `empty` value is returned.
double LargestInputSample(const Workspace& ws, double from, double to, double empty) {
  const double dt = ws.inw_dt;
  RequirePositive(dt, "the sample interval of the input waveform");
  const std::span<const double> w = InputSamples(ws);
  const double first = std::max(0.0, std::floor(from / dt));
  const double last = std::min(std::floor(to / dt), static_cast<double>(w.size()) - 1.0);
  if (!(first <= last)) return empty;
  return *std::max_element(w.begin() + static_cast<std::ptrdiff_t>(first),
                           w.begin() + static_cast<std::ptrdiff_t>(last) + 1);
}

// Pairs each chosen spike of C1 with the latest spike of C0 in the same trial that is not later,
// and stores the time between them times 1000. C0 must be ordered by trial and then by time,
// because one cursor walks through both lists.
void PeristimulusLatency(Workspace& ws, int p, const StimulusRange& r) {
  Panel& pn = ws.panel(p);
  const Channel& from = ws.channel(pn.c0);
  const Channel& to = ws.channel(pn.c1);
  const std::int32_t n0 = TrialSpikeCount(from);
  const std::int32_t n1 = TrialSpikeCount(to);
  const bool with_input = ws.inw_loaded && pn.stimulus_display == 1;
  // Panel 1's X series holds the input waveform; its upper part must not be
  // overwritten by stimulus times.
  if (p == 1 && ws.inw_loaded && ws.panel(1).x_count > kLatencyOffset)
    throw CapacityError(
        "The latencies of panel 1 would overwrite the input waveform beyond sample " +
        std::to_string(kLatencyOffset));
  pn.masked = false;
  std::int32_t count = 0;
  double largest = 0.0;
  // C0's cursor stops before the first spike that is in a later trial or
  // later in time than the spike of C1; the spike before it is the answer.
  std::int32_t k = 0;
  for (std::int32_t j = 0; j < n1; ++j) {
    const int trial = to.trials[j];
    const double t1 = to.spikes.times[j];
    if (!InsideTimes(t1, r) || !InsideTrials(trial, r)) continue;
    // Steps back when the next C1 spike lies earlier than the one before; with C1 in order only
    // the forward loop moves.
    while (k > 0 && (from.trials[k - 1] > trial ||
                     (from.trials[k - 1] == trial && from.spikes.times[k - 1] > t1)))
      --k;
    while (k < n0 &&
           (from.trials[k] < trial || (from.trials[k] == trial && from.spikes.times[k] <= t1)))
      ++k;
    // No spike of C0 precedes this one within its trial, so it has no latency.
    if (k == 0 || from.trials[k - 1] != trial) continue;
    const double t0 = from.spikes.times[k - 1];
    const double latency = (t1 - t0) * 1000.0;
    // The parallel entries share the index `count`: the latency in Y, the C0 spike time in the
    // upper part of X, and the trial in the scratch list.
    pn.y[count] = latency;
    pn.x[kLatencyOffset + count] = t0;
    ws.scratch[count] = trial;
    if (with_input) pn.y[kLatencyOffset + count] = LargestInputSample(ws, t0, t1);
    largest = std::max(largest, latency);
    ++count;
  }
  ShowFromZeroToLargest(pn, count, largest, gt::kPeristimulusLatency, pt::kScatter2);
}

// Averages the waveform around the chosen spikes from 10 PSWd before to 10 PSWd after, and adds
// the standard deviation at each lag. With PSWd 0.5 and a sample interval of 0.25 there are 40
// lags.
void SpikeTriggeredAverage(Workspace& ws, int p, const StimulusRange& r) {
  if (!ws.inw_loaded) return;
  Panel& pn = ws.panel(p);
  const Channel& ch = ws.channel(pn.c0);
  const double dt = ws.inw_dt;
  const double width = ws.params.psth_window;
  RequirePositive(dt, "the sample interval of the input waveform");
  const double lags = std::floor(20.0 * width / dt);
  // Tested while still a double: converting a value too large for the integer type would be
  // undefined, and NaN fails the comparison too.
  if (!(2.0 * lags + 1.0 <= static_cast<double>(pn.y.capacity()))) {
    ws.calculation_succeeded = false;
    return;
  }
  const auto m = static_cast<std::int64_t>(lags);
  const std::span<const double> w = InputSamples(ws);
  const auto n = static_cast<std::int64_t>(w.size());
  const std::int32_t spikes = TrialSpikeCount(ch);
  const std::span<const double> t = ch.spikes.times.span(0, spikes);
  // One test serves the count and both passes, so the divisors match the spikes that are visited.
  auto used = [&](std::int32_t i) { return InsideTimes(t[i], r) && InsideTrials(ch.trials[i], r); };
  std::int32_t count = 0;
  for (std::int32_t i = 0; i < spikes; ++i) count += used(i) ? 1 : 0;
  // One spike has no spread; the panel keeps what it showed.
  if (count < 2) return;

  // The first m values hold the averages and the next m the standard deviations.
  const std::span<double> y = NewYSeries(pn, 2 * m + 1);
  std::fill(y.begin(), y.end(), 0.0);
  // Adds f(k, sample) for the lags of every spike used whose sample exists.
  auto each_lag = [&](auto&& f) {
    for (std::int32_t i = 0; i < spikes; ++i) {
      if (!used(i)) continue;
      // The window may begin before the waveform or run past it, so the lags are clipped: i0 = -3
      // starts at lag 3, and i0 = 80 with 100 samples ends before lag 20.
      const auto i0 = static_cast<std::int64_t>(std::floor((t[i] - 10.0 * width) / dt));
      const std::int64_t k_first = std::max<std::int64_t>(0, -i0);
      const std::int64_t k_last = std::min(m, n - i0);
      for (std::int64_t k = k_first; k < k_last; ++k) f(k, w[i0 + k]);
    }
  };
  each_lag([&](std::int64_t k, double sample) { y[k] += sample; });
  for (std::int64_t k = 0; k < m; ++k) y[k] /= count;
  // A second pass is needed because the deviations refer to the finished averages.
  each_lag([&](std::int64_t k, double sample) {
    const double d = y[k] - sample;
    y[m + k] += d * d;
  });
  // The divisor count - 1 is why at least two spikes are required above.
  for (std::int64_t k = 0; k < m; ++k) y[m + k] = std::sqrt(y[m + k] / (count - 1));
  // Only the averages are counted; the standard deviations follow directly behind them in Y.
  pn.y_count = static_cast<std::int32_t>(m);
  YRange(ws, p, false);
  pn.plot_type = pt::kYn;
  pn.display_first = -10.0 * width;
  pn.display_last = 10.0 * width;
  pn.graph_type = kSpikeTriggeredAverage;
}

}  // namespace qv
