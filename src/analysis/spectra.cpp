// analysis/spectra.cpp - Fourier spectra of intervals and densities, correlations, spectrogram.
#include "analysis/spectra.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <complex>
#include <functional>
#include <map>
#include <optional>
#include <numbers>
#include <vector>

#include "analysis/density.h"
#include "analysis/fft.h"
#include "analysis/loop_progress.h"
#include "analysis/parallel.h"
#include "analysis/spike_train.h"
#include "model/code_tables.h"
#include "model/errors.h"
#include "model/text_format.h"

namespace qv {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// The sums are plain Fourier sums on a free frequency grid, so no fast
// transform applies; what costs is the cosine and sine of every sample at
// every frequency. The sum is evaluated instead by Goertzel's recurrence
// s_n = u_n + 2 cos(phi) s_(n-1) - s_(n-2), one multiplication and two
// additions per sample, whose last two states give sum u_n e^(-i phi n)
// exactly in exact arithmetic. kLanes recurrences run side by side over
// interleaved samples (lane l takes the samples l, l + kLanes, ..., with
// phi = kLanes theta): their chains are independent, so the processor
// overlaps them instead of waiting on one chain. The recurrence's rounding
// grows with its length, and fastest where sin(phi) is small, so each lane
// restarts every kStepsPerBlock steps; the blocks are combined with phase
// factors from an exact cosine and sine of the block's first sample. That
// bounds the error to a few thousand rounding steps of the block sums,
// however long the series. (A rotating phasor, z_(n+1) = z_n e^(-i theta),
// costs three times the arithmetic per sample; a chirp-z evaluation needs
// buffers of twice the window and FFTs for every spectrum, for no gain at a
// few hundred frequencies.)
constexpr int kLanes = 16;
constexpr std::size_t kStepsPerBlock = 32;

// Four lanes as one value: two registers with SSE2 (or NEON), one with AVX2
// where the processor has it. Spelled out, because the compiler keeps
// sixteen scalar chains in scalar registers.
using LaneQuad = double __attribute__((vector_size(4 * sizeof(double))));

// cos(a) - i sin(a) times (re + i im).
FourierTerms Turn(double a_cos, double a_sin, double re, double im) {
  return {re * a_cos + im * a_sin, im * a_cos - re * a_sin};
}

int ZoomSource(int p) {
  if (p <= kPanelCount / 2 || p > kPanelCount)
    throw CapacityError("Range check error: panel " + std::to_string(p) +
                        " is not a zoomed panel");
  return p - kPanelCount / 2;
}

double PowerOf(const FourierTerms& t) { return t.re * t.re + t.im * t.im; }

// The logarithm of a zero power and the phase at re = 0 have no finite value.
void CheckFinite(int mode, const FourierTerms& t) {
  if (mode == fourier_mode::kLnPower && !(PowerOf(t) > 0.0))
    throw ComputationError("Invalid floating point operation: ln of a zero power");
  if (mode == fourier_mode::kPhase && t.re == 0.0)
    throw ComputationError("Division by zero: phase at a frequency with re = 0");
}

// The value of one bin in the panel's Fourier mode (1 .. 4).
double ModeValue(int mode, const FourierTerms& t) {
  CheckFinite(mode, t);
  const double power = PowerOf(t);
  switch (mode) {
    case fourier_mode::kAmplitude:
      return std::sqrt(power);
    case fourier_mode::kPower:
      return power;
    case fourier_mode::kLnPower:
      return std::log(power);
    default:
      return std::atan(t.im / t.re) * 360.0 / kTwoPi;
  }
}

bool ModeWritesBins(int mode) { return mode >= fourier_mode::kAmplitude && mode <= fourier_mode::kPhase; }

// floor(FrWd / Dfrq), the number of frequencies of a density spectrum.
std::int32_t FrequencyCount(const Parameters& q) {
  const double f = std::floor(q.spectrum_width / q.spectrum_step);
  if (!(f >= 0.0)) return 0;
  if (f >= static_cast<double>(kSeriesCapacity))
    throw CapacityError("Range check error: " + std::to_string(f) + " frequencies");
  return static_cast<std::int32_t>(f);
}

// Samples first .. first + n - 1 of `density`, less their mean with
// "Subtract mean" and weighted by the Hanning window, into `out` (n values).
// The weights do not depend on the frequency, so they are applied once.
void ShapeSamplesInto(const Options& options, const FixedArray<double>& density,
                      std::int32_t first, std::int32_t n, std::span<double> out) {
  const std::span<const double> d = density.span(first, n);
  double mean = 0.0;
  if (options.subtract_mean && n > 0) {
    double sum = 0.0;
    for (const double v : d) sum += v;
    mean = sum / n;
  }
  if (options.hanning_window) {
    const double centre = first + n / 2;
    for (std::int32_t j = 0; j < n; ++j) {
      const double c = std::cos((first + j - centre) * std::numbers::pi / n);
      out[j] = c * c * std::numbers::pi / 2.0 * (d[j] - mean);
    }
  } else {
    for (std::int32_t j = 0; j < n; ++j) out[j] = d[j] - mean;
  }
}

// The same into the scratch list.
std::span<const double> ShapeSamples(Workspace& ws, const FixedArray<double>& density,
                                     std::int32_t first, std::int32_t n) {
  const std::span<double> out = ws.scratch.span(0, n);
  ShapeSamplesInto(ws.options, density, first, n, out);
  return out;
}

bool AllZero(std::span<const double> v) {
  return std::all_of(v.begin(), v.end(), [](double x) { return x == 0.0; });
}

// Phase step per sample of the density frequency k: omega SDDt.
double DensityPhaseStep(const Parameters& q, std::int32_t k) {
  return kTwoPi * (q.spectrum_min_frequency + k * q.spectrum_step) * q.sample_step;
}

// Windows from this many samples and frequencies on are summed by the
// chirp-z evaluation (three transforms of n + count points); shorter ones
// by the Goertzel sums, which need no buffers.
constexpr std::int64_t kChirpSamples = 256;
constexpr std::int64_t kChirpFrequencies = 16;

bool ByChirp(std::int64_t samples, std::int64_t frequencies) {
  return samples >= kChirpSamples && frequencies >= kChirpFrequencies;
}

// The Fourier sums of `v` (samples at the absolute indexes origin,
// origin + 1, ...) at the frequencies (first_turns + k step_turns) cycles
// per sample, k = 0 .. count - 1, by one chirp-z evaluation. `turns_of(k)`
// gives that frequency as the grid computes it, for the phase of the origin.
template <typename TurnsOf>
void ChirpSums(const ChirpZ& chirp, std::span<const double> v, std::int64_t origin,
               TurnsOf turns_of, std::span<FourierTerms> out) {
  std::vector<std::complex<double>> sums(static_cast<std::size_t>(chirp.count()));
  chirp.Transform(v, sums);
  for (std::size_t k = 0; k < sums.size(); ++k) {
    const std::complex<double> at =
        TurnsOfProduct(turns_of(static_cast<std::int64_t>(k)), static_cast<double>(origin));
    const std::complex<double> s = sums[k];
    out[k] = {s.real() * at.real() - s.imag() * at.imag(),
              s.real() * at.imag() + s.imag() * at.real()};
  }
}

// Cycles per sample of the density frequency k: (FrMn + k Dfrq) SDDt.
double DensityTurns(const Parameters& q, std::int64_t k) {
  return (q.spectrum_min_frequency + static_cast<double>(k) * q.spectrum_step) * q.sample_step;
}

ChirpZ DensityChirp(const Parameters& q, std::int64_t samples, std::int64_t count) {
  return ChirpZ(samples, count, q.spectrum_min_frequency * q.sample_step,
                q.spectrum_step * q.sample_step);
}

// The density spectrum's sums of a shaped window at every frequency.
std::vector<FourierTerms> DensitySums(const Parameters& q, const ChirpZ* chirp,
                                      std::span<const double> shaped, std::int64_t origin,
                                      std::int32_t count) {
  std::vector<FourierTerms> terms(static_cast<std::size_t>(count));
  if (chirp != nullptr) {
    ChirpSums(*chirp, shaped, origin, [&](std::int64_t k) { return DensityTurns(q, k); }, terms);
  } else {
    for (std::int32_t k = 0; k < count; ++k)
      terms[static_cast<std::size_t>(k)] = FourierSum(shaped, origin, DensityPhaseStep(q, k));
  }
  return terms;
}

}  // namespace

// Both forms do the same operations on each lane (no fused multiply-add), so
// they give the same sums.
#if defined(__GNUC__) && defined(__x86_64__) && !defined(__clang__)
__attribute__((target_clones("avx2", "default")))
#endif
FourierTerms FourierSum(std::span<const double> v, std::int64_t origin, double theta) {
  // The lane offsets e^(i theta l) by repeated rotation: sixteen rounding
  // steps at most, and no transcendental calls that short windows (the
  // spectrogram's) would pay for at every frequency.
  std::array<double, kLanes> lane_cos{}, lane_sin{};
  const double step_cos = std::cos(theta), step_sin = std::sin(theta);
  lane_cos[0] = 1.0;
  for (int l = 1; l < kLanes; ++l) {
    lane_cos[l] = lane_cos[l - 1] * step_cos - lane_sin[l - 1] * step_sin;
    lane_sin[l] = lane_sin[l - 1] * step_cos + lane_cos[l - 1] * step_sin;
  }
  const double phi = theta * kLanes;
  const double phi_cos = std::cos(phi), phi_sin = std::sin(phi);
  const double full_back = phi * static_cast<double>(kStepsPerBlock - 1);
  const double full_back_cos = std::cos(full_back), full_back_sin = std::sin(full_back);
  const double twice_cos = 2.0 * phi_cos;
  const double* d = v.data();
  const std::size_t n = v.size();
  double re = 0.0, im = 0.0;
  std::size_t j = 0;
  while (n - j >= kLanes) {
    const std::size_t steps = std::min(kStepsPerBlock, (n - j) / kLanes);
    std::array<LaneQuad, kLanes / 4> s1{}, s2{};
    const double* b = d + j;
    for (std::size_t m = 0; m < steps; ++m, b += kLanes) {
      for (std::size_t q = 0; q < s1.size(); ++q) {
        LaneQuad u;
        std::memcpy(&u, b + 4 * q, sizeof u);
        const LaneQuad s0 = u + twice_cos * s1[q] - s2[q];
        s2[q] = s1[q];
        s1[q] = s0;
      }
    }
    // Lane l: y = s1 - e^(-i phi) s2 = sum of u_m e^(i phi (steps - 1 - m)),
    // which e^(-i theta l) places at its first sample.
    double lanes_re = 0.0, lanes_im = 0.0;
    for (int l = 0; l < kLanes; ++l) {
      const double a1 = s1[static_cast<std::size_t>(l / 4)][l % 4];
      const double a2 = s2[static_cast<std::size_t>(l / 4)][l % 4];
      const FourierTerms t = Turn(lane_cos[l], lane_sin[l], a1 - phi_cos * a2, phi_sin * a2);
      lanes_re += t.re;
      lanes_im += t.im;
    }
    const double back = phi * static_cast<double>(steps - 1);
    const FourierTerms lanes =
        steps == kStepsPerBlock ? Turn(full_back_cos, full_back_sin, lanes_re, lanes_im)
                                : Turn(std::cos(back), std::sin(back), lanes_re, lanes_im);
    const double a = theta * static_cast<double>(origin + static_cast<std::int64_t>(j));
    const FourierTerms block = Turn(std::cos(a), std::sin(a), lanes.re, lanes.im);
    re += block.re;
    im += block.im;
    j += steps * kLanes;
  }
  for (; j < n; ++j) {
    const double a = theta * static_cast<double>(origin + static_cast<std::int64_t>(j));
    re += d[j] * std::cos(a);
    im -= d[j] * std::sin(a);
  }
  return {re, im};
}

bool IsiSpectrum(Workspace& ws, int p, std::int32_t first, std::int32_t last, Progress& progress) {
  const Panel& source = ws.panel(ZoomSource(p));
  Panel& pn = ws.panel(p);
  const std::int32_t a = std::max<std::int32_t>(0, (last - first) / 2);
  const std::span<double> bins = pn.y.span(0, a + 1);
  const std::span<const double> intervals =
      a > 0 ? source.y.span(first, last - first) : std::span<const double>();
  std::fill(bins.begin(), bins.end(), 0.0);
  pn.y_count = a;
  pn.masked = false;

  bool completed = true;
  const int mode = pn.fourier_mode;
  if (mode == fourier_mode::kAmplitude || mode == fourier_mode::kPower) {
    // Frequency k is k / (2a) cycles per interval: k = 1 .. a.
    std::vector<FourierTerms> terms;
    if (ByChirp(static_cast<std::int64_t>(intervals.size()), a)) {
      terms.resize(static_cast<std::size_t>(a));
      const ChirpZ chirp(static_cast<std::int64_t>(intervals.size()), a, 0.5 / a, 0.5 / a);
      ChirpSums(chirp, intervals, first,
                [a](std::int64_t k) { return static_cast<double>(k + 1) * (0.5 / a); }, terms);
    }
    LoopProgress steps(progress, a);
    for (std::int32_t k = 1; k <= a; ++k) {
      if (steps.Stop(k - 1)) {
        completed = false;
        break;
      }
      const double w = kTwoPi * k * (0.5 / a);
      bins[k] = ModeValue(mode, terms.empty() ? FourierSum(intervals, first, w)
                                              : terms[static_cast<std::size_t>(k - 1)]);
    }
  }
  YRange(ws, p, true);
  pn.display_first = a > 0 ? 0.5 / a : 0.0;
  pn.display_last = 0.5;
  return completed;
}

bool DensitySpectrum(Workspace& ws, int p, std::int32_t first, std::int32_t last,
                     Progress& progress) {
  const Panel& source = ws.panel(ZoomSource(p));
  Panel& pn = ws.panel(p);
  const Parameters& q = ws.params;
  const std::int32_t count = FrequencyCount(q);
  const std::span<double> bins = pn.y.span(0, count + 1);
  const int mode = pn.fourier_mode;
  const std::span<const double> shaped =
      ShapeSamples(ws, source.y, first, std::max<std::int32_t>(0, last - first));
  // A window without any signal (silence, or a constant less its mean) has
  // zero sums at every frequency: refused before anything changes.
  if (AllZero(shaped)) CheckFinite(mode, FourierTerms{});

  std::fill(bins.begin(), bins.end(), 0.0);
  pn.y_count = count;
  pn.masked = false;
  ws.spectral_area = 0.0;
  bool completed = true;
  const auto finish = [&] {
    YRange(ws, p, true);
    pn.display_first = q.spectrum_min_frequency;
    pn.display_last = q.spectrum_min_frequency + q.spectrum_width;
  };
  if (ModeWritesBins(mode)) {
    const auto samples = static_cast<std::int64_t>(shaped.size());
    std::optional<ChirpZ> chirp;
    if (ByChirp(samples, count)) chirp.emplace(DensityChirp(q, samples, count));
    const std::vector<FourierTerms> terms =
        DensitySums(q, chirp ? &*chirp : nullptr, shaped, first, count);
    LoopProgress steps(progress, count);
    for (std::int32_t k = 0; k < count; ++k) {
      if (steps.Stop(k)) {
        completed = false;
        break;
      }
      try {
        bins[k] = ModeValue(mode, terms[static_cast<std::size_t>(k)]);
      } catch (const ComputationError&) {
        // The bins before this frequency are drawn as after a stop.
        finish();
        throw;
      }
    }
  }
  if (mode == fourier_mode::kAmplitude) {
    double area = 0.0;
    for (std::int32_t k = 0; k + 1 < count; ++k)
      area += (bins[k] + bins[k + 1]) * q.spectrum_step / 2.0;
    ws.spectral_area = area;
  }
  finish();
  return completed;
}

namespace {

// Values less `shift`, into a list of their own.
std::vector<double> Shifted(std::span<const double> v, double shift) {
  std::vector<double> out(v.size());
  for (std::size_t j = 0; j < v.size(); ++j) out[j] = v[j] - shift;
  return out;
}

double MeanOf(std::span<const double> v) {
  double sum = 0.0;
  for (const double value : v) sum += value;
  return v.empty() ? 0.0 : sum / static_cast<double>(v.size());
}

// The Pearson coefficient of X's window at each lag against Y's window. The
// coefficient does not change when a constant is taken from either series,
// so both lose their means first: the sums then stay near the size of the
// spread instead of the square of the mean, and n Sxy - Sx Sy keeps its
// digits, and the running sums of X over the lags stay small (the deviations
// cancel), so that their differences, the window sums, lose nothing. The
// products come from the transform.
void NormalisedCorrelation(std::span<const double> x, std::span<const double> y,
                           std::span<double> out) {
  const std::size_t d = y.size();
  const std::size_t lags = out.size();
  // A constant window has Sxx n = Sx^2 and n Sxy = Sx Sy exactly: the
  // coefficient's numerator is 0, so it is 0, whatever the rounding of the
  // transform would leave.
  const bool y_constant = std::adjacent_find(y.begin(), y.end(), std::not_equal_to<>()) == y.end();
  if (y_constant) {
    std::fill(out.begin(), out.end(), 0.0);
    return;
  }
  const std::vector<double> xs = Shifted(x, MeanOf(x));
  const std::vector<double> ys = Shifted(y, MeanOf(y));
  SlidingDotProducts(xs, ys, out);

  double sy = 0.0, syy = 0.0;
  for (const double v : ys) {
    sy += v;
    syy += v * v;
  }
  const double n = static_cast<double>(d);
  const double y_spread = std::abs(n * syy - sy * sy);

  // Running sums of X and X^2, and the number of changes between neighbours.
  const std::size_t m = x.size();
  std::vector<double> sum(m + 1), square(m + 1);
  std::vector<std::uint32_t> changes(m);
  for (std::size_t k = 0; k < m; ++k) {
    sum[k + 1] = sum[k] + xs[k];
    square[k + 1] = square[k] + xs[k] * xs[k];
    changes[k] = k == 0 ? 0u : changes[k - 1] + (x[k] != x[k - 1] ? 1u : 0u);
  }
  for (std::size_t i = 0; i < lags; ++i) {
    // The window x[i .. i + d - 1] is constant when no neighbour in it differs.
    if (changes[i + d - 1] == changes[i]) {
      out[i] = 0.0;
      continue;
    }
    const double sx = sum[i + d] - sum[i];
    const double sxx = square[i + d] - square[i];
    const double h = n * out[i] - sx * sy;
    if (h == 0.0) {
      out[i] = 0.0;
      continue;
    }
    const double x_spread = std::abs(n * sxx - sx * sx);
    const double denominator = std::sqrt(x_spread * y_spread);
    if (denominator == 0.0)
      throw ComputationError("Division by zero: correlation of a constant window");
    out[i] = h / denominator;
  }
}

}  // namespace

bool Correlation(Workspace& ws, int p, std::int32_t first, std::int32_t last, Progress& progress) {
  const Panel& source = ws.panel(ZoomSource(p));
  Panel& pn = ws.panel(p);
  const std::int32_t length = std::max<std::int32_t>(0, last - first);
  const std::int32_t half = length / 2;
  const std::int32_t a = length / 4;
  if (half == 0) throw ComputationError("Division by zero: a correlation needs two samples");
  const std::int32_t d = 2 * a + 1;
  // X is read at j + i for the window j = first + a .. first + 3a and the
  // lags i = -a .. a, that is from first to first + 4a.
  const std::span<const double> x = source.x.span(first, 4 * a + 1);
  const std::span<const double> y = source.y.span(first + a, d);
  const std::span<double> out = pn.y.span(0, d);
  pn.y_count = half;
  pn.masked = false;

  // One transform does every lag at once, in milliseconds even over the
  // longest density, so Escape is heard once, before it starts.
  LoopProgress steps(progress, 1);
  const bool completed = !steps.Stop(0);
  if (completed) {
    if (ws.options.normalized_correlation) {
      NormalisedCorrelation(x, y, out);
    } else {
      SlidingDotProducts(x, y, out);
      for (double& c : out) c /= half;
    }
  }
  YRange(ws, p, true);
  pn.display_first = -a * ws.params.sample_step;
  pn.display_last = a * ws.params.sample_step;
  return completed;
}

std::string SpectrogramProgressText(double start) { return "WTim\t" + ShortValueText(start); }

bool SdfSpectrogram(Workspace& ws, int p, Progress& progress) {
  Panel& pn = ws.panel(p);
  const Parameters& q = ws.params;
  const double step = q.spectrogram_window * ws.options.spectrogram_step;
  if (!(step > 0.0) || !(q.sample_step > 0.0))
    throw ComputationError("Division by zero: the spectrogram windows do not advance");
  const double frequencies = std::floor(q.spectrum_width / q.spectrum_step);
  // The windows cover the analysed time window, which the density spans and
  // the spectrogram's time axis shows.
  const double duration = ws.t1 - ws.t0;
  const double windows = std::floor((duration - q.spectrogram_window) / step);
  if (!(windows <= kSpectrogramRows) || !(frequencies <= kSpectrogramColumns)) {
    ws.calculation_succeeded = false;
    return true;
  }
  const int w_count = windows > 0.0 ? static_cast<int>(windows) : 0;
  const int f_count = frequencies > 0.0 ? static_cast<int>(frequencies) : 0;

  pn.c1 = pn.c0;
  pn.computed_first = pn.computed_second = pn.c0;
  SpikeDensity(ws, p, density_kernel::kGauss);
  // The density's unmasked copy in X is read, as the matrix overwrites Y.
  const std::int32_t computed = pn.x_count + 1;
  FloatMatrixView cells = pn.Spectrogram();
  for (int i = 0; i < w_count; ++i)
    for (int k = 0; k < f_count; ++k) cells.set(i, k, 0.0f);
  pn.fourier_mode = fourier_mode::kAmplitude;
  pn.graph_type = gt::kSdfSpectrogram;
  pn.plot_type = pt::kSpectrogram;

  // The windows, their starts advanced by repeated steps as the time axis
  // reads them, and one chirp for each of their lengths (they differ by a
  // sample at most).
  struct Window {
    double start;
    std::int32_t first, length;
  };
  std::vector<Window> spans;
  double s = 0.0;
  double e = q.spectrogram_window;
  for (int i = 0; i < w_count && e <= duration; ++i) {
    const auto first = static_cast<std::int32_t>(std::floor(s / q.sample_step));
    const auto last = std::min(static_cast<std::int32_t>(std::floor(e / q.sample_step)), computed);
    spans.push_back({s, first, std::max<std::int32_t>(0, last - first)});
    s += step;
    e += step;
  }
  std::map<std::int64_t, ChirpZ> chirps;
  for (const Window& w : spans)
    if (ByChirp(w.length, f_count) && !chirps.contains(w.length))
      chirps.emplace(w.length, DensityChirp(q, w.length, f_count));

  // The windows' spectra on all cores, each into its own row of amplitudes;
  // every row is computed as on one core, so the matrix is the same to the bit.
  const auto columns = static_cast<std::size_t>(f_count);
  std::vector<float> amplitudes(spans.size() * columns);
  ParallelFor(static_cast<std::int64_t>(spans.size()), [&](std::int64_t i) {
    const Window& w = spans[static_cast<std::size_t>(i)];
    std::vector<double> shaped(static_cast<std::size_t>(w.length));
    ShapeSamplesInto(ws.options, pn.x, w.first, w.length, shaped);
    const auto found = chirps.find(w.length);
    const ChirpZ* chirp = found == chirps.end() ? nullptr : &found->second;
    const std::vector<FourierTerms> terms = DensitySums(q, chirp, shaped, w.first, f_count);
    float* row = amplitudes.data() + static_cast<std::size_t>(i) * columns;
    for (std::size_t k = 0; k < columns; ++k)
      row[k] = static_cast<float>(std::sqrt(PowerOf(terms[k])));
  });

  // The rows enter the matrix window by window, with the progress bar and the
  // Escape poll before every frequency as while they are computed.
  bool completed = true;
  for (std::size_t i = 0; i < spans.size() && completed; ++i) {
    const int percent = static_cast<int>(100 * static_cast<std::int64_t>(i) / w_count);
    progress.Report(percent - percent % 5, SpectrogramProgressText(spans[i].start));
    for (int k = 0; k < f_count; ++k) {
      if (progress.Cancelled()) {
        completed = false;
        break;
      }
      cells.set(static_cast<int>(i), k, amplitudes[i * columns + static_cast<std::size_t>(k)]);
    }
  }
  return completed;
}

}  // namespace qv
