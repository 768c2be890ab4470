// analysis/burst_averages.h - the mean course of the bursts inside a zoom window.
#ifndef QUORVEX_ANALYSIS_BURST_AVERAGES_H
#define QUORVEX_ANALYSIS_BURST_AVERAGES_H

#include <cstdint>

#include "model/workspace.h"

namespace qv {

// Each average reads the Y series of the full-range panel p - 4 over the
// zoom window's indexes first..last and writes into zoomed panel p (5..8):
// Y[0 .. P - 1] the mean per position, Y[P .. 2P - 1] its standard deviation,
// Y count P. Only bursts that end inside the window count, and every
// position's sum is divided by the number N of those bursts. With fewer than
// two bursts the panel keeps its series. Return whether the series was written.

// Intervals (graph type 23): a burst starts after an interval above C0's
// burst threshold B and holds that interval and the following ones up to B.
bool IntervalBurstAverage(Workspace& ws, int p, std::int32_t first, std::int32_t last);

// Instantaneous frequency (24): the same with the threshold 1 / B and the
// comparisons reversed.
bool FrequencyBurstAverage(Workspace& ws, int p, std::int32_t first, std::int32_t last);

// Density (35): episodes above 5e-6 1/s (at most 2048 samples each). Also
// replaces the statistics values by N and the means and standard deviations
// of the time to and from the peak, the areas to and from the peak and the
// shape (A_L - 2 A_peak) / A_L; N is written even with fewer than two episodes.
bool DensityBurstAverage(Workspace& ws, int p, std::int32_t first, std::int32_t last);

}  // namespace qv

#endif  // QUORVEX_ANALYSIS_BURST_AVERAGES_H
