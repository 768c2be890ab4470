// analysis/intervals.h - interspike-interval sequences of one or two spike trains.
#ifndef QUORVEX_ANALYSIS_INTERVALS_H
#define QUORVEX_ANALYSIS_INTERVALS_H

#include <cstdint>

#include "model/code_tables.h"
#include "model/workspace.h"

namespace qv {

// Each routine computes one sequence for panel p from the analysis range of
// its primary channel C0 and writes the X and Y series, their counts, the
// Y range, the display limits, the masked Y series where the sequence has
// times to mask, and the graph type it computed. The single-channel measures
// set C1 and the computed channels to C0. The interval that ends at the last
// spike of the range is never part of a sequence: it ends at the closing
// spike. Empty or short ranges give empty sequences.
//
// The reciprocal and quotient measures refuse a zero interval (duplicate
// spike times) with ComputationError before anything is written.

// Interspike intervals of order IOrd (graph type 1): Y = t[i] - t[i - IOrd]
// at X = t[i - IOrd]. With BPos > 0, the burst-position form instead: the
// interval between spike BPos of consecutive bursts (bursts by C0's burst
// threshold B, at least BPos + 2 spikes) and the BEnd - BPos intervals that
// follow spike BPos; fewer than 2 elements are made up to 2 with zeros.
void IsiSequence(Workspace& ws, int p);

// Mutual intervals (graph type 7, or 18 for the cumulative form): for each
// spike of C0, the delay to the next spike of C1 when that comes before
// C0's next spike.
void MsiSequence(Workspace& ws, int p, int graph_type = gt::kMsi);

// Successive differences of the order-IOrd intervals (graph type 3).
void IsiDeviation(Workspace& ws, int p);

// Instantaneous frequency 1 / ISI (graph type 19).
void InstantaneousFrequency(Workspace& ws, int p);

// Successive differences of the instantaneous frequency (graph type 20).
void InstantaneousFrequencyDeviation(Workspace& ws, int p);

// Ratio of successive intervals I[k+1] / I[k], 0 where I[k] is 0 (graph type 26).
void IsiRatio(Workspace& ws, int p);

// Steepness of successive intervals (I[k+1] - I[k]) / (I[k+1] + I[k]) (graph type 27).
void IsiSteepness(Workspace& ws, int p);

// Phase plot of the intervals: X = d_i - d_(i-1) against Y = d_i (graph
// type 21, PlotType 8).
void IsiPhasePlot(Workspace& ws, int p);

// Phase plot of the instantaneous frequency: X = 1 / d_i - 1 / d_(i-1)
// against Y = 1 / d_(i-1) (graph type 22, PlotType 8).
void InstantaneousFrequencyPhasePlot(Workspace& ws, int p);

// Coefficient of variation against mean interval (graph type 25, PlotType
// 11): the ISI values first..last are sorted and cut into groups of ISmp;
// each group inside IHMn .. IHMn + IHWd gives the pair (mean, S.D. / mean)
// in Y[2g], Y[2g + 1]. The Y count is the number of pairs, at least 2 when
// there is any.
void IsiCoefficientOfVariation(Workspace& ws, int p, std::int32_t first, std::int32_t last);

}  // namespace qv

#endif  // QUORVEX_ANALYSIS_INTERVALS_H
