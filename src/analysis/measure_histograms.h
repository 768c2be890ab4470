// analysis/measure_histograms.h - histograms of the density, its derivative and burst measures.
#ifndef QUORVEX_ANALYSIS_MEASURE_HISTOGRAMS_H
#define QUORVEX_ANALYSIS_MEASURE_HISTOGRAMS_H

#include <cstdint>

#include "model/workspace.h"

namespace qv {

// Histogram of the density values first..last (graph type 30) with the SDF
// parameter set. The panel becomes single-channel and its density is read
// from the unmasked copy in X; it is computed with the panel's kernel unless
// the panel already holds its own single-channel density.
void SdfHistogram(Workspace& ws, int p, std::int32_t first, std::int32_t last);

// Histogram of the density derivative the panel holds (graph type 40),
// centred on zero: -SHWd .. SHWd with bins twice as wide.
void SddHistogram(Workspace& ws, int p, std::int32_t first, std::int32_t last);

// Histogram of the burst measure the panel holds (graph types 50..66) with
// the ISI parameter set; relative phases that may be negative (57 with the
// option) are centred on zero.
void BurstMeasureHistogram(Workspace& ws, int p, std::int32_t first, std::int32_t last);

}  // namespace qv

#endif  // QUORVEX_ANALYSIS_MEASURE_HISTOGRAMS_H
