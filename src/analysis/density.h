// analysis/density.h - spike density: seven kernels, adaptive widths, derivative, phase plot.
#ifndef QUORVEX_ANALYSIS_DENSITY_H
#define QUORVEX_ANALYSIS_DENSITY_H

#include <cstdint>
#include <span>

#include "analysis/progress.h"
#include "model/workspace.h"

namespace qv {

// Kernel codes of a panel's spike density (odd: fixed width, even: adaptive).
namespace density_kernel {
inline constexpr int kNone = 0;
inline constexpr int kGauss = 1;
inline constexpr int kGaussAdaptive = 2;
inline constexpr int kRect = 3;
inline constexpr int kRectAdaptive = 4;
inline constexpr int kSinc = 5;
inline constexpr int kSincAdaptive = 6;
inline constexpr int kHanning = 7;
inline constexpr int kHanningAdaptive = 8;
inline constexpr int kAlpha = 9;
inline constexpr int kAlphaAdaptive = 10;
inline constexpr int kTriang = 11;
inline constexpr int kTriangAdaptive = 12;
inline constexpr int kExp3 = 13;
inline constexpr int kExp3Adaptive = 14;
}  // namespace density_kernel

// The number of spikes with lower <= t <= upper; the counted spikes are
// times[first .. first + count - 1]. `first` is left at the first spike not
// before `lower`, `last` at the furthest spike the scan has reached. For
// windows that move forward both indices only move forward, so a sweep costs
// one pass over the list; a window that widens backwards steps `first` back
// over spikes it then counts. Start a sweep with first = s, last = s - 1.
inline std::int32_t CountSpikesInWindow(std::int32_t& first, std::int32_t& last,
                                        std::span<const double> times, double upper, double lower) {
  const auto n = static_cast<std::int32_t>(times.size());
  // A window that widened backwards (a wider adaptive window) takes in the
  // spikes before `first` again; each step back is a spike of this window.
  while (first > 0 && times[first - 1] >= lower) --first;
  while (first < n && times[first] < lower) ++first;
  if (last < first - 1) last = first - 1;
  while (last + 1 < n && times[last + 1] <= upper) ++last;
  // An upper edge that moved back (a narrower adaptive window) leaves `last`
  // beyond it; those spikes are not in this window.
  std::int32_t end = last;
  while (end >= first && times[end] > upper) --end;
  return end - first + 1;
}

// Exp3 normaliser: the area under exp(-u |x|^3) over -h..h, as 200 trapezoids
// of step h / 200 from x = h / 400, doubled.
double Exp3Integral(double h, double u);

// Alpha normaliser: the area under (x / tau)^3 exp(-x / tau) over 0..14 tau,
// as 400 midpoint terms (about 6 tau).
double AlphaIntegral(double tau);

// The density of the panel's C0 with the fixed-width kernel `code` (1, 3, 5,
// 7, 9, 11 or 13) over the time window t0..t1 on the SDDt grid, into Y; X
// gets the unmasked copy (one channel) or the density of C1 over 0..T (two
// channels, Gauss and Exp3). Ends with graph type 30 and the plain kernel code.
// Adaptive widths armed in the workspace are used and disarmed (not by Sinc).
// With a progress the sweeps poll it for Escape; a cancelled density stops
// with the samples summed so far.
void SpikeDensity(Workspace& ws, int p, int code, Progress* progress = nullptr);

// The adaptive ("Reciprocal") density for codes 2, 4, 8, 10 and 12: window
// widths from the density the panel shows, then the plain kernel's pass
// (none for 12, whose plain kernel takes no widths from here).
void AdaptiveDensity(Workspace& ws, int p, Progress* progress = nullptr);

// Width of the adaptive window for the rate r (1/s): 4 / (r + 0.2) + 0.02 s.
double AdaptiveWidth(double rate);

// The density of the panel's kernel code as the SDF panel computes it; codes
// 0, 6 and 14 compute nothing. Returns whether a density was computed.
bool ComputeDensity(Workspace& ws, int p, Progress* progress = nullptr);

// Derivative of the density in the panel (graph type 40), from the unmasked
// copy in X; the samples beside a silent stretch are 0.
void SdfDerivative(Workspace& ws, int p);

// The density (kernels 1, 3, 5, 7) against its derivative (graph type 45,
// plot type 8); the derivative goes into X.
void SdfPhasePlot(Workspace& ws, int p);

}  // namespace qv

#endif  // QUORVEX_ANALYSIS_DENSITY_H
