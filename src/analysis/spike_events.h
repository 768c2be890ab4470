// analysis/spike_events.h - spike events in the PSTH: reliability, precision, trimming.
#ifndef QUORVEX_ANALYSIS_SPIKE_EVENTS_H
#define QUORVEX_ANALYSIS_SPIKE_EVENTS_H

#include <cstdint>
#include <optional>
#include <vector>

#include "analysis/post_stimulus.h"
#include "model/workspace.h"

namespace qv {

// Rows of the post-stimulus statistics list, as indexes into ws.statistics.
namespace event_stat {
inline constexpr int kMinT = 0;   // "Min.t": first time of the range
inline constexpr int kMaxT = 1;   // "Max.t": last time of the range
inline constexpr int kNmEv = 2;   // "NmEv.": spikes in accepted events
inline constexpr int kNmSp = 3;   // "NmSp.": spikes in range
inline constexpr int kNmPrS = 4;  // "NmPrS": trials x events that could hold a spike
inline constexpr int kNmPk = 5;   // "NmPk": events found
inline constexpr int kNmSpT = 6;  // "NmSpT": spikes per trial
inline constexpr int kRelb = 7;   // "Relb.": reliability, percent
inline constexpr int kPrec = 8;   // "Prec.": precision, ms
inline constexpr int kOvsmp = 9;  // "Ovsmp": extra spikes of one trial in the last event
}  // namespace event_stat

// An event's window reaches this factor x PSWd / 2 to each side of its peak.
inline constexpr double kEventWindowFactor = 1.011;

// Peaks of the PSTH in panel p's Y series over first..last: an event closes
// when the PSTH falls to half of its running peak (one still open at the end
// does not count); of two peaks closer than PSWd the lower one goes (of
// equal ones the later). The peak indexes go to ws.index_list; returns how
// many.
std::int32_t DetectEvents(Workspace& ws, int p, std::int32_t first, std::int32_t last);

// Reliability and precision of the events over PSTH indexes first..last of
// panel p and the range: the statistics values of the post-stimulus list
// (event_stat), and the spike-time deviation of each accepted event in the
// precision entry of every spike of C0 inside its window. An event needs at
// least floor(trials x "Spike number threshold" / 100) spikes; its precision
// weighs by its spikes when "Precision weighed" is on.
void EventStatistics(Workspace& ws, int p, std::int32_t first, std::int32_t last,
                     const StimulusRange& r);

// Input amplitude against spike jitter (73) for the spikes of the first trial
// of the range whose precision is known, after the PSTH and the event
// statistics. Needs an input waveform; otherwise nothing changes.
void PrecisionVsInput(Workspace& ws, int p, const StimulusRange& r);

// The values of the spike event statistics file of panel p's PSTH: the events
// at or above "Spike event statistics PSDF threshold" percent of the highest
// PSTH value, and for each centre trial c of a sliding window of NmEv trials
// the spike-time deviation in ms of each event over trials c - NmEv/2 ..
// c + NmEv/2 when every one of them has exactly one spike in it (0 otherwise).
struct SpikeEventTable {
  std::vector<double> times;   // s
  std::vector<double> values;  // PSTH at the peak, 1/s
  int first_centre = 0;
  int last_centre = -1;
  std::vector<double> jitter_ms;  // row c - first_centre, column event
};
// nullopt when NmEv is not below C0's trial count.
std::optional<SpikeEventTable> SpikeEventFileTable(Workspace& ws, int p);

// Keeps of C0 only the spikes within PSWd / 2 of the PkNL highest peaks of
// panel p's PSTH, each once per peak it lies near, in list order; the
// precision list is cleared, as its entries belonged to the old indexes.
// Returns the number of peaks. A train that would not fit the trial half of
// the list is refused with CapacityError before anything changes.
int RemoveEventsBelowLimit(Workspace& ws, int p);

}  // namespace qv

#endif  // QUORVEX_ANALYSIS_SPIKE_EVENTS_H
