// analysis/histograms.h - histograms of series and of spike intervals.
#ifndef QUORVEX_ANALYSIS_HISTOGRAMS_H
#define QUORVEX_ANALYSIS_HISTOGRAMS_H

#include <cstdint>

#include "model/workspace.h"

namespace qv {

// The four histogram parameters: minimum, width, bin width, resolution.
struct HistogramRange {
  double mn = 0.0, wd = 0.0, bi = 0.0, dt = 0.0;
};
// IHMn, IHWd, IHBi, IHDt; SHMn, SHWd, SHBi, SHDt; CHMn, CHWd, CHBi, CHDt.
HistogramRange IsiHistogramRange(const Parameters& params);
HistogramRange SdfHistogramRange(const Parameters& params);
HistogramRange CumulativeHistogramRange(const Parameters& params);
// The range of a difference measure: -wd .. +wd with bins twice as wide.
HistogramRange CentredOnZero(const HistogramRange& r);

// Probability-density histogram of values first..last of panel p's source
// series (the masked Y series when current, otherwise the X series, where the
// density analyses keep their values). Bin i of the Y series stands for
// mn + i x step; every value contributes a weight that integrates to
// 1 / (last - first).
//  - Standard bins (the panel's standard-bin flag): floor(wd / bi + 0.1) bins
//    of width bi, at least 2; values in mn..mn + wd add 1 / (bi N).
//  - Kernel bins: floor(wd / dt + 0.1) bins dt apart; each value spreads the
//    panel's bin kernel of width bi over the bins within its half width.
//    With last <= first only the Y count changes.
// More bins than a series holds clears ws.calculation_succeeded and computes
// nothing. Standard bins over a single value (a zero normaliser) raise
// ComputationError before anything is written. Sets the display limits
// mn .. mn + wd, the Y range with zero and PlotType 4.
void Histogram(Workspace& ws, int p, std::int32_t first, std::int32_t last, double mn, double wd,
               double bi, double dt);
void Histogram(Workspace& ws, int p, std::int32_t first, std::int32_t last,
               const HistogramRange& r);

// All-order interval histogram of C0's spikes first..last (graph type 2):
// every interval t[i] - t[s] with s < i < last inside the CHMn..CHMn + CHWd
// window (widened by the kernel's half width for kernel bins), binned as by
// Histogram with CHBi and CHDt and normalised by last - first.
void AllOrderIntervalHistogram(Workspace& ws, int p, std::int32_t first, std::int32_t last);

// Cross-interval histogram (graph type 18): for C0's spikes first..last - 1,
// the delays to the following spikes of C1 (its closing spike excepted)
// inside CHMn..CHMn + CHWd, binned and normalised as above.
void CrossIntervalHistogram(Workspace& ws, int p, std::int32_t first, std::int32_t last);

// Histograms of the interval sequences: each recomputes its sequence and
// bins its values first..last. Interval measures use the ISI parameter set,
// frequency measures the SDF set; difference measures are centred on zero
// (-Wd .. +Wd with bins twice as wide).
void IsiHistogram(Workspace& ws, int p, std::int32_t first, std::int32_t last);               // 1
void IsiDeviationHistogram(Workspace& ws, int p, std::int32_t first, std::int32_t last);      // 3
void MsiHistogram(Workspace& ws, int p, std::int32_t first, std::int32_t last);               // 7
void IsiInstHistogram(Workspace& ws, int p, std::int32_t first, std::int32_t last);           // 19
void IsiInstDeviationHistogram(Workspace& ws, int p, std::int32_t first, std::int32_t last);  // 20
void IsiRatioHistogram(Workspace& ws, int p, std::int32_t first, std::int32_t last);          // 26
void IsiSteepnessHistogram(Workspace& ws, int p, std::int32_t first, std::int32_t last);      // 27

}  // namespace qv

#endif  // QUORVEX_ANALYSIS_HISTOGRAMS_H
