// analysis/bursts.h - burst detection and the burst measures of one or two spike trains.
#ifndef QUORVEX_ANALYSIS_BURSTS_H
#define QUORVEX_ANALYSIS_BURSTS_H

#include <cstdint>

#include "model/workspace.h"

namespace qv {

// Detects the bursts of panel p's C0 inside its analysis range with the
// channel's burst threshold B: an onset follows an interval of at least B and
// precedes one below B, an end follows an interval below B and precedes one of
// at least B. The list onset_0, end_0, onset_1, ... goes into the X series
// (times) and the scratch list (spike index + 0.1); an unfinished last burst
// is dropped, and so are bursts with fewer spikes than the option's minimum.
// C1 is set to C0 except for the bar plot (67) and phase response (68).
// Returns the number of bursts.
std::int32_t FindBursts(Workspace& ws, int p);

// Detection plus the measure of the panel's graph type: 50 cycle period,
// 51 length, 52 duty cycle, 53 frequency, 54 intraburst spikes, 55 spikes per
// cycle, 59 silent duration, 64 spikes per burst length, 67 bar plot
// statistics (first..last: the zoom window's burst range) and 68 phase
// response to C1's spikes. Y holds one value per burst or cycle, X its onset
// time (68: the burst list); fewer than three values clear
// ws.calculation_succeeded.
void BurstMeasures(Workspace& ws, int p, std::int32_t first, std::int32_t last);

// The two-channel measures (C0 against C1); fewer than three values clear
// ws.calculation_succeeded.
void OnsetDelay(Workspace& ws, int p);        // 56: next C1 onset after each C0 onset
void EndToOnsetDelay(Workspace& ws, int p);   // 60: next C1 onset after each C0 burst end
void RelativePhase(Workspace& ws, int p);     // 57: C1 onset delay over C0's cycle period
void SpikeNumberRatio(Workspace& ws, int p);  // 61: spikes of a C0 burst over those of C1's next

// Cycle period (62) or frequency (63) from the peaks of the density episodes.
void DensityPeaks(Workspace& ws, int p);

// Delay (65) or phase (66) of C1's density peaks after those of C0.
void TwoChannelDensityPeaks(Workspace& ws, int p);

// The last panel that shows `graph_type` as Y/n for this panel's C1 as its
// C0, or p itself.
int FindBurstPanel(const Workspace& ws, int graph_type, int p);

}  // namespace qv

#endif  // QUORVEX_ANALYSIS_BURSTS_H
