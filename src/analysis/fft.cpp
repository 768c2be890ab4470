// analysis/fft.cpp - sliding dot products and chirp-z Fourier sums by fast transforms.
#include "analysis/fft.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <utility>

#include "analysis/parallel.h"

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

// The forward and backward transforms of one length, real (to and from
// n / 2 + 1 bins) or complex. FFTW_ESTIMATE plans without measuring, so the
// same length always gets the same plan (results do not depend on the
// machine's load) and no wisdom is kept on disk. Plans are executed on the
// caller's buffers (fftw_malloc gives them the alignment the plans were made
// with), out of place as they were made.
struct Plans {
  fftw_plan forward = nullptr;
  fftw_plan backward = nullptr;
};

// Making a plan is not thread-safe in FFTW, executing one is; the plans of
// each length are made once and kept until the program ends (a zoom window
// dragged across a panel asks for the same few lengths again and again).
struct PlanCache {
  std::mutex guard;
  std::map<std::pair<std::int64_t, bool>, Plans> plans;
  ~PlanCache() {
    for (const auto& entry : plans) {
      fftw_destroy_plan(entry.second.forward);
      fftw_destroy_plan(entry.second.backward);
    }
    fftw_cleanup();
  }
};

Plans PlansFor(std::int64_t n, bool complex) {
  static PlanCache cache;
  const std::lock_guard<std::mutex> lock(cache.guard);
  auto found = cache.plans.find({n, complex});
  if (found != cache.plans.end()) return found->second;
  FftwBuffer<fftw_complex> a = Allocate<fftw_complex>(n);
  FftwBuffer<fftw_complex> b = Allocate<fftw_complex>(n);
  const int size = static_cast<int>(n);
  Plans made;
  if (complex) {
    made.forward = fftw_plan_dft_1d(size, a.get(), b.get(), FFTW_FORWARD, FFTW_ESTIMATE);
    made.backward = fftw_plan_dft_1d(size, b.get(), a.get(), FFTW_BACKWARD, FFTW_ESTIMATE);
  } else {
    double* real = reinterpret_cast<double*>(a.get());
    made.forward = fftw_plan_dft_r2c_1d(size, real, b.get(), FFTW_ESTIMATE);
    made.backward = fftw_plan_dft_c2r_1d(size, b.get(), real, FFTW_ESTIMATE);
  }
  if (made.forward == nullptr || made.backward == nullptr) throw std::bad_alloc();
  return cache.plans.emplace(std::make_pair(n, complex), made).first->second;
}

fftw_complex* AsFftw(std::complex<double>* p) { return reinterpret_cast<fftw_complex*>(p); }

// The plain product: std::complex's operator* checks for infinities and NaN
// at every call, which no value here can be.
std::complex<double> Times(std::complex<double> a, std::complex<double> b) {
  return {a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real()};
}

}  // namespace

namespace {

// a b in turns, less a whole number of turns: hi + lo is a b exactly, and hi
// less its nearest integer is exact too.
double ReducedTurns(double a, double b) {
  const double hi = a * b;
  const double lo = std::fma(a, b, -hi);
  return (hi - std::nearbyint(hi)) + lo;
}

std::complex<double> OfTurns(double turns) {
  const double angle = -2.0 * std::numbers::pi * turns;
  return {std::cos(angle), std::sin(angle)};
}

// Buffers of the transforms, kept per thread: fresh pages of a few megabytes
// at every spectrum cost more than the transforms themselves.
struct TransformBuffers {
  FftwBuffer<fftw_complex> a, b, c;
  std::int64_t size = 0;
  void Reserve(std::int64_t m) {
    if (m <= size) return;
    a = Allocate<fftw_complex>(m);
    b = Allocate<fftw_complex>(m);
    c = Allocate<fftw_complex>(m);
    size = m;
  }
};

TransformBuffers& ThreadBuffers() {
  thread_local TransformBuffers buffers;
  return buffers;
}

}  // namespace

std::complex<double> TurnsOfProduct(double a, double b) { return OfTurns(ReducedTurns(a, b)); }

ChirpZ::ChirpZ(std::int64_t n, std::int64_t count, double first_turns, double step_turns)
    : n_(n), count_(count), m_(FastTransformLength(std::max<std::int64_t>(1, n + count - 1))) {
  const double half_step = step_turns / 2.0;
  // The chirp e^(-2 pi i step j^2 / 2) serves the samples, the outputs and,
  // conjugated, the kernel at offsets -(n - 1) .. count - 1 (it is even in j).
  const std::int64_t reach = std::max(n, count);
  std::vector<double> chirp_turns(static_cast<std::size_t>(reach));
  std::vector<std::complex<double>> chirp(static_cast<std::size_t>(reach));
  weights_.resize(static_cast<std::size_t>(n));
  // The cosines and sines are most of the work; each is its sample's own, so
  // blocks of them go to all cores with the same values as on one.
  constexpr std::int64_t kBlock = 16384;
  ParallelFor((reach + kBlock - 1) / kBlock, [&](std::int64_t block) {
    const std::int64_t end = std::min(reach, (block + 1) * kBlock);
    for (std::int64_t j = block * kBlock; j < end; ++j) {
      const auto at = static_cast<std::size_t>(j);
      chirp_turns[at] = ReducedTurns(half_step, static_cast<double>(j) * static_cast<double>(j));
      chirp[at] = OfTurns(chirp_turns[at]);
      if (j < n)
        weights_[at] = OfTurns(ReducedTurns(first_turns, static_cast<double>(j)) + chirp_turns[at]);
    }
  });
  outputs_.resize(static_cast<std::size_t>(count));
  const double scale = 1.0 / static_cast<double>(m_);
  for (std::int64_t k = 0; k < count; ++k)
    outputs_[static_cast<std::size_t>(k)] = chirp[static_cast<std::size_t>(k)] * scale;
  TransformBuffers& buffers = ThreadBuffers();
  buffers.Reserve(m_);
  auto* in = reinterpret_cast<std::complex<double>*>(buffers.a.get());
  std::fill(in, in + m_, std::complex<double>());
  for (std::int64_t d = -(n - 1); d < count; ++d)
    in[d < 0 ? d + m_ : d] = std::conj(chirp[static_cast<std::size_t>(d < 0 ? -d : d)]);
  const Plans plans = PlansFor(m_, true);
  fftw_execute_dft(plans.forward, buffers.a.get(), buffers.b.get());
  const auto* transformed = reinterpret_cast<const std::complex<double>*>(buffers.b.get());
  kernel_.assign(transformed, transformed + m_);
}

void ChirpZ::Transform(std::span<const double> v, std::span<std::complex<double>> out) const {
  const Plans plans = PlansFor(m_, true);
  TransformBuffers& buffers = ThreadBuffers();
  buffers.Reserve(m_);
  auto* ac = reinterpret_cast<std::complex<double>*>(buffers.a.get());
  auto* bc = reinterpret_cast<std::complex<double>*>(buffers.b.get());
  for (std::int64_t j = 0; j < n_; ++j)
    ac[j] = v[static_cast<std::size_t>(j)] * weights_[static_cast<std::size_t>(j)];
  std::fill(ac + n_, ac + m_, std::complex<double>());
  fftw_execute_dft(plans.forward, AsFftw(ac), AsFftw(bc));
  for (std::int64_t f = 0; f < m_; ++f) bc[f] = Times(bc[f], kernel_[static_cast<std::size_t>(f)]);
  fftw_execute_dft(plans.backward, AsFftw(bc), AsFftw(ac));
  for (std::int64_t k = 0; k < count_; ++k)
    out[static_cast<std::size_t>(k)] = Times(ac[k], outputs_[static_cast<std::size_t>(k)]);
}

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
  const Plans plans = PlansFor(n, false);
  const std::size_t bins = static_cast<std::size_t>(n / 2 + 1);
  TransformBuffers& buffers = ThreadBuffers();
  buffers.Reserve(n / 2 + 1);
  double* real = reinterpret_cast<double*>(buffers.a.get());
  fftw_complex* fx = buffers.b.get();
  fftw_complex* fy = buffers.c.get();

  const auto load = [&](std::span<const double> v, fftw_complex* into) {
    std::memcpy(real, v.data(), v.size_bytes());
    std::fill(real + v.size(), real + n, 0.0);
    fftw_execute_dft_r2c(plans.forward, real, into);
  };
  load(x, fx);
  load(y, fy);
  // X times the conjugate of Y is the transform of sum x[k + j] y[j].
  for (std::size_t f = 0; f < bins; ++f) {
    const double xr = fx[f][0], xi = fx[f][1], yr = fy[f][0], yi = fy[f][1];
    fx[f][0] = xr * yr + xi * yi;
    fx[f][1] = xi * yr - xr * yi;
  }
  fftw_execute_dft_c2r(plans.backward, fx, real);
  const double scale = 1.0 / static_cast<double>(n);
  for (std::size_t k = 0; k < lags; ++k) out[k] = real[k] * scale;
}

}  // namespace qv
