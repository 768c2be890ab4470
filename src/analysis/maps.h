// analysis/maps.h - colour maps and recurrence maps of sequences.
#ifndef QUORVEX_ANALYSIS_MAPS_H
#define QUORVEX_ANALYSIS_MAPS_H

#include <cstdint>

#include "analysis/histograms.h"
#include "analysis/progress.h"
#include "model/workspace.h"

namespace qv {

// Most cells per side of a colour map (one row and column of the 768 x 768
// matrix stay free for values at the upper edge).
inline constexpr std::int32_t kMaxMapCells = 767;

// The maps are written into the panel's colour-map matrix (Panel::ColourMap,
// which overlays the Y series): cell (a, b) holds the pairs whose first
// value falls into bin a and second into bin b. The Y count becomes the
// square of the cells per side, the Y minimum 0 and the Y maximum the
// largest value a cell reached; display limits Mn .. Mn + Wd. More than 767
// cells per side clear ws.calculation_succeeded and compute nothing. The
// colour maps report progress every 5 percent and ask `progress` once per
// percent of their pairs whether to stop; a stopped map keeps the cells
// filled so far and returns false.

// Two-dimensional density of the pairs (v[j], v[j + lag]) of the panel's
// source series (the masked Y series when current, otherwise X), with the
// panel's standard-bin flag and bin kernel (plot type 5):
//  - standard bins: v = floor(Wd / Bi + 0.1) cells per side (at least 2) of
//    width Bi; every pair j = first .. last - lag inside Mn .. Mn + Wd adds
//    1 / (Bi^2 (last - first - 1)) to its cell; a single pair (last - first
//    = 1) raises ComputationError before anything is written;
//  - kernel bins: floor(Wd / Dt + 0.1) cells per side (at least 2) at
//    Mn + k Dt; every pair j = first .. last - lag - 1 adds the product of
//    the kernel weights of both values over the area of the two-dimensional
//    kernel and the number of pairs to each cell within the half width.
// With first >= last the map is empty.
bool ColourMap(Workspace& ws, int p, int lag, std::int32_t first, std::int32_t last,
               const HistogramRange& r, Progress& progress);

// The colour maps of the sequences: each computes its sequence and maps its
// values first..last. Interval measures use ITau and the ISI parameter set,
// frequency measures STau and the SDF set; difference measures are centred
// on zero (-Wd .. +Wd with cells twice as wide).
bool IsiColourMap(Workspace& ws, int p, std::int32_t first, std::int32_t last, Progress& progress);  // 1
bool IsiDeviationColourMap(Workspace& ws, int p, std::int32_t first, std::int32_t last,
                           Progress& progress);  // 3
bool MsiColourMap(Workspace& ws, int p, std::int32_t first, std::int32_t last,
                  Progress& progress);  // 7, both channels
bool IsiInstColourMap(Workspace& ws, int p, std::int32_t first, std::int32_t last,
                      Progress& progress);  // 19
bool IsiInstDeviationColourMap(Workspace& ws, int p, std::int32_t first, std::int32_t last,
                               Progress& progress);  // 20
bool IsiRatioColourMap(Workspace& ws, int p, std::int32_t first, std::int32_t last,
                       Progress& progress);  // 26
bool IsiSteepnessColourMap(Workspace& ws, int p, std::int32_t first, std::int32_t last,
                           Progress& progress);  // 27

// Colour map of the density (graph type 30): the density is computed with
// the panel's kernel unless the panel already shows its single-channel
// density; one channel maps the density against itself with lag STau, two
// channels give the cross-density colour map.
bool SdfColourMap(Workspace& ws, int p, std::int32_t first, std::int32_t last, Progress& progress);

// Colour map of the density derivative the panel holds (graph type 40),
// centred on zero, with lag STau.
bool SddColourMap(Workspace& ws, int p, std::int32_t first, std::int32_t last, Progress& progress);

// Colour map of the burst measure the panel holds (graph types 50..66) with
// lag ITau and the ISI set; relative phases that may be negative (57 with
// the option) are centred on zero.
bool BurstMeasureColourMap(Workspace& ws, int p, std::int32_t first, std::int32_t last,
                           Progress& progress);

// Cross-density colour map of a two-channel density panel: the pairs
// (Y[i + YTau], X[i]) (C0's density against C1's) for i = first .. last -
// YTau - 2, with the SDF parameter set. Standard cells (floor(SHWd / SHBi +
// 0.1) per side, not raised to 2) gain 1 / SHBi^2 per pair, kernel cells
// K x K / A2; the cells are not divided by the number of pairs. They are
// accumulated in the scratch list while Y is read and copied into the
// matrix at the end, also after a stop.
bool CrossDensityColourMap(Workspace& ws, int p, std::int32_t first, std::int32_t last,
                           Progress& progress);

// All-order joint interval map of C0's spikes first..last (graph type 2,
// plot type 5): for each spike v from first while v < last - 3, and later
// spikes w < z before `last`, the pairs of intervals (t[w] - t[v], t[z] -
// t[w]) inside CHMn .. CHMn + CHWd go into standard cells of CHBi (whatever
// the panel's bin flag) that gain 1 / (CHBi^2 (last - first - 1)). Each
// interval scan ends at the first interval that reaches the upper edge.
bool AllOrderJointIntervalMap(Workspace& ws, int p, std::int32_t first, std::int32_t last,
                              Progress& progress);

// The colour map of the panel's graph type (the wrappers above; 2 gives the
// all-order joint interval map). Other graph types have no colour map and
// leave the panel as it is.
bool ComputeColourMap(Workspace& ws, int p, std::int32_t first, std::int32_t last,
                      Progress& progress);

// Recurrence map (plot type 6): the distances between the return-map points
// (Y[i], Y[i + lag]) for i, j = first .. last, with lag ITau (STau for the
// graph types 20..49). The series is copied into X first, as the matrix
// overwrites it. The range ends where the lagged partner would leave the
// series; more than 768 points raise CapacityError before anything changes.
// The Y count is the square of the points, the Y maximum the largest
// distance; display limits first .. last (times first SDDt .. last SDDt for
// density graph types).
void RecurrenceMap(Workspace& ws, int p, std::int32_t first, std::int32_t last);

}  // namespace qv

#endif  // QUORVEX_ANALYSIS_MAPS_H
