// analysis/entropy.h - entropy, area and mutual information of histograms and maps.
#ifndef QUORVEX_ANALYSIS_ENTROPY_H
#define QUORVEX_ANALYSIS_ENTROPY_H

#include "model/workspace.h"

namespace qv {

// Each routine fills the "Entr." and "Area" values of ws.statistics for
// panel p; an entropy of -1 means none is available.

// Shannon entropy -sum p log2 p of the bins of panel p's histogram (or
// spectrum), p = bin / sum of bins, divided by log2(bins) with "Histograms
// and entropy normalized"; none below 2 bins or for a zero sum. Area: the
// bin width times the number of bins above the colour-map level
// (1 - 1 / levels) x Y max x CMLv / 100 (level 0 for the peristimulus ISI
// histogram); the bin width is known for interval and frequency histograms
// only, so other graph types get no area.
void HistogramEntropy(Workspace& ws, int p);

// The same over the s x s cells of panel p's colour map (s = sqrt(Y count)),
// normalised by log2(s^2); area in cell areas, counting the cells at or above
// the level.
void MapEntropy(Workspace& ws, int p);

// Mutual information in bits between the row and column bins of panel p's
// s x s colour map: H(column) - H(column | row), stored in the "Area" value.
// Nothing is stored for an empty map.
void MapMutualInformation(Workspace& ws, int p);

}  // namespace qv

#endif  // QUORVEX_ANALYSIS_ENTROPY_H
