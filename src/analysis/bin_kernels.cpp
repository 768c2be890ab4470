// analysis/bin_kernels.cpp - the binning kernels of histograms and colour maps.
#include "analysis/bin_kernels.h"

#include <cmath>
#include <numbers>

#include "analysis/kernel_exp.h"
#include "model/errors.h"

namespace qv {
namespace {

// Falls from 1 at x = 0 through 0.5 at t / 2 to 0 at t.
double Hann(double x, double t) {
  const double c = std::cos(std::numbers::pi * x / (2.0 * t));
  return c * c;
}

double Sinc(double x, double v) {
  const double a = v * x;
  // Near zero the quotient would become 0 / 0, so its limit 1 is returned.
  return std::fabs(a) <= 1e-10 ? 1.0 : std::sin(a) / a;
}

// `steps` trapezoids of f of width s starting at `start`, doubled for the
// mirrored half.
template <typename F>
double DoubledTrapezoids(F f, double start, double s, int steps) {
  double sum = 0.0;
  double x = start;
  for (int k = 0; k < steps; ++k) {
    sum += 0.5 * (f(x) + f(x + s)) * s;
    x += s;
  }
  // Doubling one side is valid only for an f symmetric about 0, as Hann and Sinc are.
  return 2.0 * sum;
}

}  // namespace

std::optional<std::int32_t> BinCount(double width, double step, std::int32_t limit) {
  const double raw = std::floor(width / step + 0.1);
  // The negated comparison also rejects NaN, for instance from 0 / 0, so the cast below sees only
  // values that fit.
  if (!(raw <= static_cast<double>(limit))) return std::nullopt;
  return static_cast<std::int32_t>(raw < 0.0 ? 0.0 : raw);
}

double HannIntegral(double t) {
  const double s = t / 200.0;
  return DoubledTrapezoids([t](double x) { return Hann(x, t); }, s / 2.0, s, 200);
}

double SincIntegral(double t, double v) {
  const double s = t / 400.0;
  return DoubledTrapezoids([v](double x) { return Sinc(x, v); }, s / 10.0, s, 400);
}

BinKernel BinKernel::Make(int code, double bi) {
  BinKernel k;
  k.code = code;
  k.width = code == bin_kernel::kSinc ? 2.0 * bi : bi;
  k.half = k.width / 2.0;
  // Written as a negation so that a NaN width raises the error too.
  if (!(k.half > 0.0))
    throw ComputationError("Division by zero: the bin width of the histogram kernel is 0");
  k.gauss = -std::log(0.005) / (k.half * k.half);
  // Makes v * half equal 4 pi, so the Sinc weight reaches a zero at the kernel's edge.
  k.sinc = 4.0 * std::numbers::pi / k.half;
  return k;
}

double BinKernel::Weight(double c) const {
  switch (code) {
    case bin_kernel::kTriang:
      // Turns negative beyond half, so callers must keep to |c| <= half.
      return (half - std::fabs(c)) / half;
    case bin_kernel::kGauss:
      return KernelExp(Exponent(c));
    case bin_kernel::kHann:
      return Hann(c, half);
    case bin_kernel::kSinc:
      return Sinc(c, sinc);
    default:  // Rect, Alpha
      return 1.0;
  }
}

double BinKernel::Normaliser() const {
  switch (code) {
    case bin_kernel::kTriang:
      // A triangle of base 2 * half and height 1.
      return half;
    case bin_kernel::kGauss:
      // The area over the whole axis, including the tails beyond half.
      return std::sqrt(std::numbers::pi / gauss);
    case bin_kernel::kHann:
      return HannIntegral(half);
    case bin_kernel::kSinc:
      return SincIntegral(half, sinc);
    default:
      return width;
  }
}

}  // namespace qv
