// analysis/spread.cpp - spreading each spike's kernel over the samples of a regular grid.
#include "analysis/spread.h"

#include <cstring>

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

using Quad = double __attribute__((vector_size(GaussSteps::kLanes * sizeof(double))));

// The loop of a stepped run (GaussSteps), written once for both forms and
// inlined into each, so that each is compiled for its own instructions.
[[gnu::always_inline]] inline void StepGaussRun(const GaussSteps& g, double start, double t,
                                                std::int32_t a, std::int32_t b, double* y) {
  constexpr std::int32_t kLanes = GaussSteps::kLanes;
  const double u = g.u, step = g.step, twice_u = 2.0 * g.u;
  const Quad lane = {0.0, 1.0, 2.0, 3.0};
  Quad lane_weight, lane_ratio;
  std::memcpy(&lane_weight, g.lane_weight.data(), sizeof lane_weight);
  std::memcpy(&lane_ratio, g.lane_ratio.data(), sizeof lane_ratio);
  std::int32_t k = a;
  std::int32_t left = b - a + 1;
  while (left > 0) {
    const double d0 = start + static_cast<double>(k) * step - t;
    const double w0 = kernel_exp::Reduced(-u * d0 * d0);
    const double f = kernel_exp::Reduced(-twice_u * step * d0);
    const double f4 = kernel_exp::Reduced(-twice_u * g.stride * d0);
    const double f2 = f * f;
    const Quad powers = {1.0, f, f2, f2 * f};
    Quad w = (w0 * powers) * lane_weight;  // e^(-u (d0 + l step)^2)
    const Quad ratio = f4 * lane_ratio;    // e^(-u S (2 (d0 + l step) + S))
    Quad sample = static_cast<double>(k) + lane;
    Quad offset = lane;  // j of the lattice d0 + j step
    // The lanes' weights at the distances of the grid.
    const auto at_grid = [&](Quad& weight) {
      const Quad d = (start + sample * step) - t;
      const Quad lattice = d0 + offset * step;
      weight = w - w * ((twice_u * lattice) * (d - lattice));
    };
    const std::int32_t strides = std::min<std::int32_t>(GaussSteps::kStrides, left / kLanes);
    for (std::int32_t i = 0; i < strides; ++i) {
      Quad weight;
      at_grid(weight);
      Quad sums;
      std::memcpy(&sums, y + k, sizeof sums);
      sums += weight;
      std::memcpy(y + k, &sums, sizeof sums);
      w *= ratio * g.shrink[static_cast<std::size_t>(i)];
      sample += static_cast<double>(kLanes);
      offset += static_cast<double>(kLanes);
      k += kLanes;
    }
    left -= strides * kLanes;
    if (strides < GaussSteps::kStrides) {
      // The last samples of the run, fewer than a stride.
      Quad weight;
      at_grid(weight);
      for (std::int32_t l = 0; l < left; ++l) y[k + l] += weight[l];
      left = 0;
    }
  }
}

}  // namespace

namespace gauss_steps {
void AddPlain(const GaussSteps& steps, double start, double t, std::int32_t a, std::int32_t b,
              double* y) {
  StepGaussRun(steps, start, t, a, b, y);
}

#if QV_KERNEL_EXP_AVX2
__attribute__((target("avx2"))) void AddAvx2(const GaussSteps& steps, double start, double t,
                                             std::int32_t a, std::int32_t b, double* y) {
  StepGaussRun(steps, start, t, a, b, y);
}
#endif
}  // namespace gauss_steps

GaussSteps::GaussSteps(const SampleGrid& grid, double u_value)
    : u(u_value), step(grid.step()), stride(kLanes * grid.step()) {
  if (!(u > 0.0 && std::isfinite(u) && step > 0.0 && std::isfinite(stride))) return;
  bool inside = true;
  const auto weight = [&inside](double x) {
    inside &= kernel_exp::InDomain(x);
    return KernelExp(x);
  };
  for (int l = 0; l < kLanes; ++l) {
    const double lag = l * step;
    lane_weight[static_cast<std::size_t>(l)] = weight(-u * lag * lag);
    lane_ratio[static_cast<std::size_t>(l)] = weight(-u * stride * (2.0 * lag + stride));
  }
  for (int i = 0; i < kStrides; ++i)
    shrink[static_cast<std::size_t>(i)] = weight(-2.0 * u * stride * stride * i);
  usable_ = inside;
}

void AddSteppedGaussRun(const SampleGrid& grid, const GaussSteps& steps, SpreadBatch& batch,
                        std::span<double> y, double t, std::int32_t a, std::int32_t b) {
  // The spikes before this one first, so that every sample gets its weights
  // in spike order.
  batch.Finish();
  const auto size = static_cast<std::int32_t>(y.size());
  if (a < 0 || b >= size) throw CapacityError("Range check error: samples beyond the series");
#if QV_KERNEL_EXP_AVX2
  if (kernel_exp::HasAvx2()) return gauss_steps::AddAvx2(steps, grid.start(), t, a, b, y.data());
#endif
  gauss_steps::AddPlain(steps, grid.start(), t, a, b, y.data());
}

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
