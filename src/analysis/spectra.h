// analysis/spectra.h - Fourier spectra of intervals and densities, correlations, spectrogram.
#ifndef QUORVEX_ANALYSIS_SPECTRA_H
#define QUORVEX_ANALYSIS_SPECTRA_H

#include <cstdint>
#include <span>
#include <string>

#include "analysis/progress.h"
#include "model/workspace.h"

namespace qv {

// Fourier modes of a panel.
namespace fourier_mode {
inline constexpr int kAmplitude = 1;
inline constexpr int kPower = 2;
inline constexpr int kLnPower = 3;
inline constexpr int kPhase = 4;
}  // namespace fourier_mode

struct FourierTerms {
  double re = 0.0;
  double im = 0.0;
};

// re = sum of v[j] cos(theta (origin + j)), im = -sum of v[j] sin(theta
// (origin + j)): one frequency of a plain discrete Fourier sum whose samples
// sit at the absolute indexes origin, origin + 1, ...
FourierTerms FourierSum(std::span<const double> v, std::int64_t origin, double theta);

// The spectra and correlations below belong to a zoomed panel p (5..8) and
// read the series of the panel it zooms, p - 4; any other p raises
// CapacityError. Each reports progress every 5 percent and asks `progress`
// before every frequency (or lag) whether to stop; a stopped computation
// keeps the values computed so far, still finishes the Y range and display
// limits, and returns false.

// Spectrum of the interval sequence Y[first .. last - 1] of the source
// (graph type 5): a = (last - first) div 2 frequencies of k / (2a) cycles per
// interval, k = 1 .. a, into Y[k] (Y[0] stays 0, the Y count is a). Amplitude
// in Fourier mode 1, power in mode 2; other modes leave the bins at 0.
// Display limits 0.5 / a .. 0.5 (0 .. 0.5 without frequencies).
bool IsiSpectrum(Workspace& ws, int p, std::int32_t first, std::int32_t last, Progress& progress);

// Spectrum of the density (or its derivative) in the source's Y series over
// the samples first .. last - 1 (graph types 33 and 43): F = floor(FrWd /
// Dfrq) frequencies FrMn + k Dfrq, the time of sample i being i SDDt. The
// options "Subtract mean" and "Hanning window" shape the samples. Mode 1
// amplitude, 2 power, 3 ln(power), 4 phase in degrees (-90 .. 90); other
// modes leave the bins at 0. The spectral area is the trapezoid integral in
// mode 1 and 0 otherwise. Mode 3 at a frequency of zero power and mode 4 at
// re = 0 raise ComputationError: before anything is written when every
// shaped sample is 0, otherwise with the bins before that frequency kept.
// More frequencies than a series holds raise CapacityError first.
bool DensitySpectrum(Workspace& ws, int p, std::int32_t first, std::int32_t last,
                     Progress& progress);

// Correlation of the source's X series against its Y series (the density
// of C0) over first .. last (graph types 31 and 32; X holds the unmasked copy
// of the density, or C1's density): with L = last - first and a = L div 4,
// the lags i = -a .. a over the window first + a .. first + 3a go to
// Y[a + i], the Y count being L div 2. Plain: sum X[j + i] Y[j] / (L div 2).
// With "Normalized correlation": the Pearson coefficient of the two windows
// (0 where its numerator is 0; a zero denominator under a non-zero numerator
// raises ComputationError; a constant window gives 0). Display limits
// -a SDDt .. a SDDt. Computed by a fast transform (the products) and running
// sums (the window sums of the normalised form); each value agrees with the
// direct sums within about 1e-12 of the largest. Escape is polled once, before
// the transform.
bool Correlation(Workspace& ws, int p, std::int32_t first, std::int32_t last, Progress& progress);

// The text the statistics list shows while the spectrogram window starting
// at `start` seconds is computed: "WTim", a tab, the time.
std::string SpectrogramProgressText(double start);

// Amplitude spectrogram of the Gauss density of panel p's C0 (graph type 46,
// plot type 12), computed for any panel. Windows of WdSp seconds advancing
// by WdSp x the spectrogram step over the analysed time window (t1 - t0),
// W = floor((t1 - t0 - WdSp) / step) of them; row i of the panel's
// spectrogram matrix holds the F amplitudes of window i as the density
// spectrum computes them. More than 288 windows or 2048 frequencies clear
// ws.calculation_succeeded and compute nothing. The panel's Fourier mode
// becomes 1. Progress reports carry SpectrogramProgressText of the window.
bool SdfSpectrogram(Workspace& ws, int p, Progress& progress);

}  // namespace qv

#endif  // QUORVEX_ANALYSIS_SPECTRA_H
