// analysis/fft.h - sliding dot products of two series by a fast transform.
#ifndef QUORVEX_ANALYSIS_FFT_H
#define QUORVEX_ANALYSIS_FFT_H

#include <cstdint>
#include <span>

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

}  // namespace qv

#endif  // QUORVEX_ANALYSIS_FFT_H
