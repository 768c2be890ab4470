// analysis/repeated_sum.cpp - the rounded sum of one value added many times.
#include "analysis/repeated_sum.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace qv {
namespace {

constexpr std::uint64_t kExponentMask = 0x7ff0000000000000ULL;
constexpr int kMantissaBits = 52;

// The spacing of doubles in the binade of a positive normal s, and the
// binade's upper end; false where that does not hold (zero, subnormal, too
// close to the largest double, not finite).
bool Binade(double s, double& spacing, double& end) {
  const std::uint64_t exponent = (std::bit_cast<std::uint64_t>(s) & kExponentMask) >> kMantissaBits;
  if (exponent <= kMantissaBits || exponent >= 0x7fe) return false;
  spacing = std::bit_cast<double>((exponent - kMantissaBits) << kMantissaBits);
  end = std::bit_cast<double>((exponent + 1) << kMantissaBits);
  return true;
}

}  // namespace

// While s stays in one binade (spacing u, end e) and w < s, s + w rounds to
// s + d with d the multiple of u nearest to w, the same d for every s of the
// binade, as long as w is not halfway between two multiples (then the even
// neighbour wins, which alternates) and s + d stays at most e - u (beyond it
// the spacing doubles). Runs of additions that keep those conditions are one
// multiplication, exact because every sum involved is a multiple of u below
// e. The rest goes addition by addition.
double RepeatedSum(double w, std::int64_t count) {
  double s = 0.0;
  if (!(w > 0.0) || !std::isfinite(w)) {
    for (std::int64_t i = 0; i < count; ++i) s += w;
    return s;
  }
  std::int64_t left = count;
  while (left > 0) {
    s += w;
    --left;
    double u = 0.0, e = 0.0;
    if (left == 0 || !(w < s) || !Binade(s, u, e)) continue;
    const double d = (s + w) - s;  // exact, as s <= s + w <= 2s
    // s + w rounding back to s leaves s where it is for every addition left.
    if (d == 0.0) return s;
    const double r = w - d;  // exact, as d lies within u / 2 of w
    if (std::fabs(r) * 2.0 == u) continue;
    const double room = (e - u) - s;  // exact: multiples of u inside the binade
    auto m = static_cast<std::int64_t>(room / d);
    if (m > left) m = left;
    while (m > 0 && s + static_cast<double>(m) * d > e - u) --m;
    s += static_cast<double>(m) * d;
    left -= m;
  }
  return s;
}

}  // namespace qv
