// analysis/post_stimulus.h - analyses of repeated stimulus trials: raster, PSTH, inputs, latency.
#ifndef QUORVEX_ANALYSIS_POST_STIMULUS_H
#define QUORVEX_ANALYSIS_POST_STIMULUS_H

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "model/workspace.h"

namespace qv {

// Most trials a post-stimulus channel holds: trial numbers are 16-bit.
inline constexpr int kMaxTrials = 65535;

// Latency points keep their stimulus time at X[k + kLatencyOffset] and the
// largest input sample before their spike at Y[k + kLatencyOffset].
inline constexpr std::int32_t kLatencyOffset = 120000;

// The times and trials a post-stimulus computation covers (bounds included).
struct StimulusRange {
  double first_time = 0.0;
  double last_time = 0.0;
  int first_trial = 1;
  int last_trial = 1;
  int trials() const { return last_trial - first_trial + 1; }
};

// 0 .. 1.02 x E of panel p's C0 and its trials 1 .. trial count: the range of
// a full-range panel and of a zoomed panel without an active zoom window.
// (The range of an active zoom rectangle comes from its caller.)
StimulusRange FullStimulusRange(const Workspace& ws, int p);

// Spikes of a channel that belong to its trials: the lower half of the list,
// as the upper half holds the precision of each spike.
std::int32_t TrialSpikeCount(const Channel& ch);

// A channel's spikes cut into trials where the time falls: trial 1 starts at
// the first spike, and every spike earlier than the one before it starts the
// next. Each trial is a run of ascending times, so the spikes of a trial in a
// time window are found by bisection. Trials past kMaxTrials form the tail.
class CountedTrials {
 public:
  explicit CountedTrials(const Channel& ch);

  int count() const { return count_; }
  std::int32_t begin(int trial) const { return starts_[static_cast<std::size_t>(trial - 1)]; }
  std::int32_t end(int trial) const { return starts_[static_cast<std::size_t>(trial)]; }
  std::span<const double> times(int trial) const {
    return all_.subspan(begin(trial), end(trial) - begin(trial));
  }
  // Spikes of trials beyond kMaxTrials, in no particular time order.
  std::int32_t tail_begin() const { return starts_[static_cast<std::size_t>(count_)]; }
  std::span<const double> all() const { return all_; }

  // Indexes [first, last) of the spikes of `trial` with lower <= t <= upper.
  void Window(int trial, double lower, double upper, std::int32_t& first, std::int32_t& last) const;
  // The trial range clamped to the trials found.
  int ClampFirst(int trial) const { return trial < 1 ? 1 : trial; }
  int ClampLast(int trial) const { return trial > count_ ? count_ : trial; }

 private:
  std::span<const double> all_;
  std::vector<std::int32_t> starts_;  // count_ + 1 entries
  int count_ = 0;
};

// Writes the indexes of the channel's spikes with lower <= t <= upper in the
// trials first..last (counted from the falls in time), in list order and
// ended by -1, into ws.index_list and returns their number.
std::int32_t CollectSpikes(Workspace& ws, int first_trial, int last_trial, int channel,
                           double upper, double lower);

// Spike scatter (70, plot type 10): refreshes E and the trial count of C0
// (C1 becomes C0) and shows the stimulus in the panel's display form when an
// input waveform is loaded. A last trial number beyond kMaxTrials does not
// fit the trial count; then nothing is computed and false is returned.
bool SpikeScatter(Workspace& ws, int p);

// The input waveform into the panel's Y series: as loaded, as its time
// derivative, or as the membrane potential of a leaky integrate-and-fire
// model (time constant LTau, threshold LThr, negative input scaled by CoNl)
// whose spike times go to the scratch list, ended by 0. Without a waveform
// nothing changes.
void InputSignal(Workspace& ws, int p);
void InputDerivative(Workspace& ws, int p);
void InputLeakyIntegration(Workspace& ws, int p);

// Intervals between consecutive spikes of C0 in the same trial and range
// (70, plot type 2).
void TrialReturnMap(Workspace& ws, int p, const StimulusRange& r);

// Peristimulus time histogram (71) of C0 over the range on the PSDt grid,
// with the panel's kernel: 3 rectangular, 7 Hanning, any other Gaussian
// (becoming 1), each PSWd wide and normalised per trial. "Min.t" and "Max.t"
// get the time range. Samples that would not fit a series clear
// ws.calculation_succeeded and compute nothing.
void Psth(Workspace& ws, int p, const StimulusRange& r);

// Histogram (75) of the intervals within trials, with IHMn, IHWd, IHBi, IHDt.
void PeristimulusIsiHistogram(Workspace& ws, int p, const StimulusRange& r);

// Pairs (trial k, spikes of trial k) for k = 1 .. the last spike's trial (74).
void SpikeNumberVsTrial(Workspace& ws, int p);

// Latency in ms (76) from the last spike of C0 to each spike of C1 of the
// same trial in range; the C0 time goes to X[k + kLatencyOffset], the trial to
// the scratch list, and with the original signal shown the largest input
// sample in between to Y[k + kLatencyOffset]. Both channels must hold their
// trials in list order.
void PeristimulusLatency(Workspace& ws, int p, const StimulusRange& r);

// Mean input waveform around the spikes of C0 in range, 10 PSWd before to
// 10 PSWd after each spike (72), with the standard deviation of each lag at
// Y[m + k]. Needs an input waveform and at least two spikes; otherwise the
// panel keeps its series. A window that does not fit a series clears
// ws.calculation_succeeded.
void SpikeTriggeredAverage(Workspace& ws, int p, const StimulusRange& r);

// The largest input sample from index max(0, floor(from / dt)) to
// floor(to / dt), within the samples loaded; `empty` when there is none.
double LargestInputSample(const Workspace& ws, double from, double to, double empty = 0.0);

}  // namespace qv

#endif  // QUORVEX_ANALYSIS_POST_STIMULUS_H
