// analysis/spike_train.h - preparing loaded spike trains and the commands that rewrite them.
#ifndef QUORVEX_ANALYSIS_SPIKE_TRAIN_H
#define QUORVEX_ANALYSIS_SPIKE_TRAIN_H

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "analysis/progress.h"
#include "model/workspace.h"

namespace qv {

// Points of a masked series inside a grayed section hold this value.
inline constexpr double kBlankValue = -10000.0;

// Entries of channel 1 from here on hold the per-spike precision list, not
// spikes, once the channel holds stimulus trials.
inline constexpr std::int32_t kTrialHalf = 65536;

// The stretch of panel p's C0 that the sequence analyses cover: the whole list
// while the time window spans the recording, otherwise the spikes inside the
// window. Written into ws.analysis_first / ws.analysis_last.
void SequenceAnalysisRange(Workspace& ws, int p);

// Runs after spike data change: drops an unordered closing entry, sets end
// times, the recording duration and the time window, doubles SDDt until the
// recording fits a series, sets burst thresholds, and switches post-stimulus
// mode on when channel 1 holds concatenated trials (clearing its upper half,
// which also ends the channel there) or off again (default layout).
// End times and trial counts are those of the trials then (the largest time
// of any trial, the last trial spike's trial number). What it changed on its
// own is kept in ws.preparation.
void PrepareSpikeData(Workspace& ws);

// PrepareSpikeData for channels known to hold stimulus trials (trial numbers
// filled): post-stimulus mode is switched on even when channel 1's times
// never fall within its first half, as with one trial or sparse trials.
void PrepareTrialSpikeData(Workspace& ws);

// Refuses an analysis that would divide by an interval of 0: the message
// names the times that occur more than once in spikes first..last of the
// train and points to "Remove oversampled spikes", which removes them.
[[noreturn]] void RefuseDuplicateSpikeTimes(const SpikeTrain& s, std::int32_t first,
                                            std::int32_t last);

// What the last preparation changed on its own, as a line for the status bar
// (SDDt doubled, trial spikes left out); empty when it changed nothing.
std::string PreparationNote(const Workspace& ws);

// Copies the Y series of panel p into its masked series and blanks the points
// whose X lies inside a grayed section of C0 (and of C1 when it differs and
// `other` is not p), unless grayed sections are hidden.
void MaskGrayedSections(Workspace& ws, int p, int other);

// The blanking of MaskGrayedSections alone, for a routine that has written
// the masked copy of its Y series itself (and set the masked flag).
void BlankGrayedSections(Workspace& ws, int p, int other);

// Minimum and maximum of the Y (X) series of panel p, from 0 with
// include_zero; a maximum of exactly 0 becomes 1.
void YRange(Workspace& ws, int p, bool include_zero);
void XRange(Workspace& ws, int p, bool include_zero);

// The minimum and maximum that YRange finds, gathered piece by piece, so that
// a routine can take each stretch of its series while it is still in cache.
// Every piece but the last must hold a multiple of 4 values.
class SeriesRange {
 public:
  explicit SeriesRange(bool include_zero);
  void Take(std::span<const double> values);
  // A maximum of exactly 0 becomes 1.
  void Finish(double& lo, double& hi) const;

 private:
  // Four independent minima and maxima (value i goes to lane i mod 4, the
  // values after the last whole group of 4 to lane 0) let the loop run at
  // memory speed instead of waiting on one comparison chain.
  std::array<double, 4> lo_, hi_;
};

// Deletes from panel p's C0 every spike closer than the oversampling limit to
// the spike kept before it; the first spike of a close group stays. Reports
// progress every 5 percent. Returns whether any spike was removed.
bool RemoveOversampledSpikes(Workspace& ws, int p, Progress& progress);

// Inserts a spike at time 0 before the spikes of the selected panel's C0 unless
// the first one is at 0 already, then prepares the spike data. A full list is
// refused with CapacityError before anything changes.
void AddSpikeAtZero(Workspace& ws);

// Appends a spike at 1.05 times the last one to the selected panel's C0, then
// prepares the spike data. A full list is refused with CapacityError.
void AddClosingSpike(Workspace& ws);

// Replaces every loaded channel by its burst onsets (a spike after an interval
// of at least B followed by one below B). Stops at the first channel without
// an onset and returns false; channels before it stay converted. On success
// the burst-measure panels show the ISI sequence and burst_onsets_only is set.
bool DetectBursts(Workspace& ws);

enum class SortTarget { kScratch, kXSeries };

// Writes Y[first .. first + count - 1] of panel p in ascending order to
// positions 0 .. count - 1 of the scratch list or of the panel's X series.
void SortRange(Workspace& ws, std::int32_t first, std::int32_t count, int p, SortTarget target);

}  // namespace qv

#endif  // QUORVEX_ANALYSIS_SPIKE_TRAIN_H
