// analysis/kernel_exp.h - the exponential of the Gauss-type kernel weights, one value or many.
#ifndef QUORVEX_ANALYSIS_KERNEL_EXP_H
#define QUORVEX_ANALYSIS_KERNEL_EXP_H

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <span>

namespace qv {

// e^x to within about half a unit in the last place, computed the same way
// for one value and for a whole list: the densities and histograms weigh
// millions of spikes with it, and a value must not depend on whether it was
// computed alone (an adaptive window, a single bin) or in a batch.
//
// x = (k + j / 128) ln 2 + r with |r| <= ln 2 / 256; e^x = 2^k 2^(j/128) e^r,
// 2^(j/128) from a table as a double plus its relative tail, e^r - 1 by its
// Taylor polynomial of degree 5 (the first term left out is below 1e-18).
namespace kernel_exp {

inline constexpr int kTableBits = 7;
inline constexpr int kTableSize = 1 << kTableBits;

struct Entry {
  // Bits of 2^(j/128) less j << 45, so that adding k << 45 (k the whole
  // number of 128ths) also puts k div 128 into the exponent field.
  std::uint64_t scale_bits;
  double tail;  // (2^(j/128) - the double) / the double
};
extern const std::array<Entry, kTableSize> kTable;

// |x| <= 708, where the scale stays a normal number; other x (and NaN) go to
// std::exp.
inline bool InDomain(double x) { return x >= -708.0 && x <= 708.0; }

inline double Reduced(double x) {
  constexpr double kShift = 0x1.8p52;  // adding it rounds to a whole number
  constexpr double kInverseStep = 0x1.71547652b82fep0 * kTableSize;  // 128 / ln 2
  // ln 2 / 128 in two parts; the first has trailing zeros, so its product
  // with any k of the domain is exact.
  constexpr double kStepHigh = 0x1.62e42fefa0000p-8;
  constexpr double kStepLow = 0x1.cf79abc9e3b3ap-47;
  const double shifted = x * kInverseStep + kShift;
  const std::uint64_t k = std::bit_cast<std::uint64_t>(shifted);
  const double kd = shifted - kShift;
  const double r = (x - kd * kStepHigh) - kd * kStepLow;
  const double r2 = r * r;
  const Entry& e = kTable[k & (kTableSize - 1)];
  const double tail =
      e.tail + r + r2 * (0.5 + r * (1.0 / 6.0)) + r2 * r2 * (1.0 / 24.0 + r * (1.0 / 120.0));
  const double scale = std::bit_cast<double>(e.scale_bits + (k << (52 - kTableBits)));
  return scale + scale * tail;
}

// The batch's two forms: out[i] = Reduced(x[i]) for i < n, returning false
// when some value lies outside the domain (out is then partly written).
// ReduceAvx2 exists where the compiler can build it and may only run where
// HasAvx2 says so.
bool ReducePlain(const double* x, double* out, std::size_t n);
#if defined(__GNUC__) && defined(__x86_64__) && !defined(__clang__)
#define QV_KERNEL_EXP_AVX2 1
bool ReduceAvx2(const double* x, double* out, std::size_t n);
bool HasAvx2();
#else
#define QV_KERNEL_EXP_AVX2 0
#endif

}  // namespace kernel_exp

inline double KernelExp(double x) {
  if (!kernel_exp::InDomain(x)) return std::exp(x);
  return kernel_exp::Reduced(x);
}

// out[i] = KernelExp(x[i]), several values at a time; `out` holds as many
// values as `x` and does not overlap it.
void KernelExp(std::span<const double> x, std::span<double> out);

}  // namespace qv

#endif  // QUORVEX_ANALYSIS_KERNEL_EXP_H
