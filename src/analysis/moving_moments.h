// analysis/moving_moments.h - mean, S.D., skewness and kurtosis in windows along a spike train.
#ifndef QUORVEX_ANALYSIS_MOVING_MOMENTS_H
#define QUORVEX_ANALYSIS_MOVING_MOMENTS_H

#include "model/workspace.h"

namespace qv {

// Moving moments of the first-order intervals I_j = t[j+1] - t[j] of C0's
// whole spike list (graph types 10..13), or of their differences
// D_j = I_j - I_(j-1) (graph types 14..17), in windows of ISmp values that
// advance by ISmp div 2. Per window, with mean m and e = value - m:
//   mean m; S.D. sqrt(sum e^2 / (ISmp - 1));
//   skewness sqrt(ISmp) sum e^3 / (sum e^2)^(3/2);
//   kurtosis ISmp sum e^4 / (sum e^2)^2 (3 is not subtracted).
// One Y value per window (no X series); Y range with zero, display limits
// 0 .. count - 1. A window without spread makes skewness and kurtosis 0 / 0
// and raises ComputationError, leaving the panel's series as it was.
void MovingMoments(Workspace& ws, int p, int graph_type);

}  // namespace qv

#endif  // QUORVEX_ANALYSIS_MOVING_MOMENTS_H
