// analysis/fft.cpp - sliding dot products of two series by a fast transform.
#include "analysis/fft.h"

#include <fftw3.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <new>

namespace qv {
namespace {

struct FftwFree {
  void operator()(void* p) const { fftw_free(p); }
};
template <typename T>
using FftwBuffer = std::unique_ptr<T[], FftwFree>;

template <typename T>
FftwBuffer<T> Allocate(std::int64_t count) {
  void* p = fftw_malloc(sizeof(T) * static_cast<std::size_t>(count));
  if (p == nullptr) throw std::bad_alloc();
  return FftwBuffer<T>(static_cast<T*>(p));
}

// The forward and backward real transforms of one length. FFTW_ESTIMATE
// plans without measuring, so the same length always gets the same plan
// (results do not depend on the machine's load) and no wisdom is kept on
// disk. Plans are executed on the caller's buffers (fftw_malloc gives them
// the alignment the plans were made with).
struct RealPlans {
  fftw_plan forward = nullptr;
  fftw_plan backward = nullptr;
};

// Making a plan is not thread-safe in FFTW, executing one is; the plans of
// each length are made once and kept for the program's life (a zoom window
// dragged across a panel asks for the same few lengths again and again).
RealPlans PlansFor(std::int64_t n) {
  static std::mutex guard;
  static std::map<std::int64_t, RealPlans> plans;
  const std::lock_guard<std::mutex> lock(guard);
  auto found = plans.find(n);
  if (found != plans.end()) return found->second;
  FftwBuffer<double> real = Allocate<double>(n);
  FftwBuffer<fftw_complex> spectrum = Allocate<fftw_complex>(n / 2 + 1);
  const int size = static_cast<int>(n);
  RealPlans made;
  made.forward = fftw_plan_dft_r2c_1d(size, real.get(), spectrum.get(), FFTW_ESTIMATE);
  made.backward = fftw_plan_dft_c2r_1d(size, spectrum.get(), real.get(), FFTW_ESTIMATE);
  if (made.forward == nullptr || made.backward == nullptr) throw std::bad_alloc();
  return plans.emplace(n, made).first->second;
}

}  // namespace

std::int64_t FastTransformLength(std::int64_t n) {
  std::int64_t best = 1;
  while (best < n) best *= 2;
  for (std::int64_t p7 = 1; p7 < best; p7 *= 7)
    for (std::int64_t p5 = p7; p5 < best; p5 *= 5)
      for (std::int64_t p3 = p5; p3 < best; p3 *= 3) {
        std::int64_t m = p3;
        while (m < n) m *= 2;
        best = std::min(best, m);
      }
  return std::max<std::int64_t>(best, 1);
}

void SlidingDotProducts(std::span<const double> x, std::span<const double> y,
                        std::span<double> out) {
  if (y.empty() || y.size() > x.size()) return;
  const std::size_t lags = x.size() - y.size() + 1;
  // A circular correlation of length n >= |x| wraps only for k + j >= n,
  // which the lags k <= |x| - |y| never reach.
  const std::int64_t n = FastTransformLength(static_cast<std::int64_t>(x.size()));
  const RealPlans plans = PlansFor(n);
  const std::size_t bins = static_cast<std::size_t>(n / 2 + 1);
  FftwBuffer<double> real = Allocate<double>(n);
  FftwBuffer<fftw_complex> fx = Allocate<fftw_complex>(n / 2 + 1);
  FftwBuffer<fftw_complex> fy = Allocate<fftw_complex>(n / 2 + 1);

  const auto load = [&](std::span<const double> v, fftw_complex* into) {
    std::memcpy(real.get(), v.data(), v.size_bytes());
    std::fill(real.get() + v.size(), real.get() + n, 0.0);
    fftw_execute_dft_r2c(plans.forward, real.get(), into);
  };
  load(x, fx.get());
  load(y, fy.get());
  // X times the conjugate of Y is the transform of sum x[k + j] y[j].
  for (std::size_t f = 0; f < bins; ++f) {
    const double xr = fx[f][0], xi = fx[f][1], yr = fy[f][0], yi = fy[f][1];
    fx[f][0] = xr * yr + xi * yi;
    fx[f][1] = xi * yr - xr * yi;
  }
  fftw_execute_dft_c2r(plans.backward, fx.get(), real.get());
  const double scale = 1.0 / static_cast<double>(n);
  for (std::size_t k = 0; k < lags; ++k) out[k] = real[k] * scale;
}

}  // namespace qv
