// analysis/bin_kernels.h - the binning kernels of histograms and colour maps.
#ifndef QUORVEX_ANALYSIS_BIN_KERNELS_H
#define QUORVEX_ANALYSIS_BIN_KERNELS_H

#include <cstdint>
#include <optional>

namespace qv {

// Codes of a panel's bin kernel (the items of the kernel box).
namespace bin_kernel {
inline constexpr int kRect = 1;
inline constexpr int kTriang = 2;
inline constexpr int kGauss = 3;
inline constexpr int kHann = 4;
inline constexpr int kSinc = 5;
inline constexpr int kAlpha = 6;
}  // namespace bin_kernel

// Most bins a histogram may have: the bins are 0 .. count, one more than
// counted, and must fit into a series.
inline constexpr std::int32_t kMaxHistogramBins = 393215;

// floor(width / step + 0.1), the bin count of a histogram (the 0.1 absorbs
// widths such as 0.0999999 that are meant as whole multiples of the step),
// 0 for a negative width; nullopt when it exceeds `limit` or is not a number.
std::optional<std::int32_t> BinCount(double width, double step,
                                     std::int32_t limit = kMaxHistogramBins);

// Integral of the Hann window cos^2(pi x / (2 t)) over -t..t, by 200
// trapezoids per side starting at x = s / 2 (s = t / 200), doubled.
double HannIntegral(double t);

// Integral of sin(v x) / (v x) over -t..t, by 400 trapezoids per side
// starting at x = s / 10 (s = t / 400), doubled.
double SincIntegral(double t, double v);

// One kernel of width Bi (doubled for Sinc) spread over bins.
struct BinKernel {
  int code = bin_kernel::kRect;
  double width = 0.0;  // b
  double half = 0.0;   // t = b / 2
  double gauss = 0.0;  // u = -ln(0.005) / t^2: the Gaussian is 0.5 % at the half width
  double sinc = 0.0;   // v = 4 pi / t

  // The kernel of `code` for the bin width `bi`; a zero or negative width
  // raises ComputationError, as its constants would divide by zero.
  static BinKernel Make(int code, double bi);

  // Weight of a value at distance c from a bin centre (|c| <= t).
  double Weight(double c) const;
  // The Gauss weight is KernelExp of this.
  double Exponent(double c) const { return -gauss * c * c; }
  // Area of the kernel, which makes each value's contribution integrate to 1:
  // b (Rect, Alpha), t (Triang), sqrt(pi / u) (Gauss), the Hann and Sinc integrals.
  double Normaliser() const;
};

}  // namespace qv

#endif  // QUORVEX_ANALYSIS_BIN_KERNELS_H
