// analysis/spread.cpp - spreading each spike's kernel over the samples of a regular grid.
#include "analysis/spread.h"

namespace qv {
namespace {

// y[k] += e^(-u d^2), d = start + k step - t, for k = a .. b, the exponents
// known to lie inside KernelExp's reduced domain. Compiled for SSE2 and for
// AVX2, with the same operations on each sample (no fused multiply-add).
inline void AddGaussLoop(double start, double step, double t, double u, std::int32_t a,
                         std::int32_t b, double* y) {
  for (std::int32_t k = a; k <= b; ++k) {
    const double d = start + static_cast<double>(k) * step - t;
    y[k] += kernel_exp::Reduced(-u * d * d);
  }
}

#if QV_KERNEL_EXP_AVX2
__attribute__((target("avx2"))) void AddGaussAvx2(double start, double step, double t, double u,
                                                  std::int32_t a, std::int32_t b, double* y) {
  AddGaussLoop(start, step, t, u, a, b, y);
}
#endif

}  // namespace

void AddLongGaussRun(const SampleGrid& grid, SpreadBatch& batch, std::span<double> y, double t,
                     double u, std::int32_t a, std::int32_t b) {
  const auto exponent = [u](double d) { return -u * d * d; };
  // The exponent is largest in magnitude at an end of the run, as the
  // distance to the spike grows towards both ends.
  if (!(u >= 0.0 && kernel_exp::InDomain(exponent(grid.time(a) - t)) &&
        kernel_exp::InDomain(exponent(grid.time(b) - t)))) {
    AddExpWeights(grid, batch, y, t, a, b, exponent);
    return;
  }
  // The spikes before this one first, so that every sample gets its weights
  // in spike order.
  batch.Finish();
  const auto size = static_cast<std::int32_t>(y.size());
  if (a < 0 || b >= size) throw CapacityError("Range check error: samples beyond the series");
#if QV_KERNEL_EXP_AVX2
  if (kernel_exp::HasAvx2()) return AddGaussAvx2(grid.start(), grid.step(), t, u, a, b, y.data());
#endif
  AddGaussLoop(grid.start(), grid.step(), t, u, a, b, y.data());
}

}  // namespace qv
