// analysis/fft.h - sliding dot products and chirp-z Fourier sums by fast transforms.
#ifndef QUORVEX_ANALYSIS_FFT_H
#define QUORVEX_ANALYSIS_FFT_H

#include <complex>
#include <cstdint>
#include <span>
#include <vector>

namespace qv {

// The smallest length >= n whose only prime factors are 2, 3, 5 and 7, the
// lengths the transform handles fastest.
std::int64_t FastTransformLength(std::int64_t n);

// out[k] = sum over j of x[k + j] y[j], for k = 0 .. x.size() - y.size(),
// in O(n log n) by a real transform of FastTransformLength(x.size()) points.
// Each value carries a rounding error of a few units in the last place of
// the norms |x| |y|, not of the value itself. `out` holds at least
// x.size() - y.size() + 1 values; y must not be longer than x. Safe to call
// from several threads at once.
void SlidingDotProducts(std::span<const double> x, std::span<const double> y,
                        std::span<double> out);

// The Fourier sums of a series of n samples at `count` equally spaced
// frequencies, by Bluestein's chirp-z evaluation: three transforms of about
// n + count points instead of n x count cosines and sines:
//   out[k] = sum over j of v[j] e^(-2 pi i (first_turns + k step_turns) j),
// frequencies in cycles per sample. Made once for a length and a grid, it
// transforms any number of series of that length (from several threads at
// once, each with its own `out`). The chirp's phases j^2 step / 2 are
// reduced to a turn exactly (the product split in two by a fused
// multiply-add), so that long series lose nothing to phases of millions of
// turns; each sum is within a few units in the last place of |v| sqrt(n).
class ChirpZ {
 public:
  ChirpZ(std::int64_t n, std::int64_t count, double first_turns, double step_turns);

  std::int64_t length() const { return n_; }
  std::int64_t count() const { return count_; }

  // v holds length() samples, out count() sums.
  void Transform(std::span<const double> v, std::span<std::complex<double>> out) const;

 private:
  std::int64_t n_, count_, m_;
  std::vector<std::complex<double>> weights_;  // e^(-2 pi i (first j + step j^2 / 2))
  std::vector<std::complex<double>> kernel_;   // the transform of e^(+2 pi i step m^2 / 2)
  std::vector<std::complex<double>> outputs_;  // e^(-2 pi i step k^2 / 2) / m
};

// e^(-2 pi i turns), exactly reduced to one turn first for turns = a x b.
std::complex<double> TurnsOfProduct(double a, double b);

}  // namespace qv

#endif  // QUORVEX_ANALYSIS_FFT_H
