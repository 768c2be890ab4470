// analysis/spread.h - spreading each spike's kernel over the samples of a regular grid.
#ifndef QUORVEX_ANALYSIS_SPREAD_H
#define QUORVEX_ANALYSIS_SPREAD_H

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <span>

#include "analysis/kernel_exp.h"
#include "model/errors.h"

namespace qv {

// Samples k = 0 .. n - 1 at start + k x step, as the densities place them.
//
// A density sample sums the kernel weights of the spikes in its window in
// spike order. Visiting the spikes instead and adding each one's weights to
// the samples whose window holds it gives every sample the same additions in
// the same order, so the same value; but finding the samples of a spike is a
// guess and one exact test at each end, where a window moved from sample to
// sample takes a branch the processor cannot foresee at every spike it passes.
class SampleGrid {
 public:
  SampleGrid(double start, double step, std::int32_t n)
      : start_(start), step_(step), inverse_(1.0 / step), n_(n) {}

  double start() const { return start_; }
  double step() const { return step_; }
  std::int32_t n() const { return n_; }
  void set_n(std::int32_t n) { n_ = n; }
  double time(std::int32_t k) const { return start_ + static_cast<double>(k) * step_; }

  // The samples s whose window s - before <= t <= s + after holds t (the
  // test of CountSpikesInWindow): a .. b, empty when b < a. The times grow
  // with k, so the test holds on one run of samples; the guesses by the
  // product with 1 / step are off by one at most, and the exact tests that
  // follow decide.
  void Reached(double t, double before, double after, std::int32_t& a, std::int32_t& b) const {
    a = 0;
    b = -1;
    if (t != t) return;  // not a number: in no window, as the window test says
    const auto last = static_cast<double>(n_);
    a = static_cast<std::int32_t>(std::min(std::max((t - after - start_) * inverse_, -1.0), last)) +
        1;
    while (a > 0 && t <= time(a - 1) + after) --a;
    while (a < n_ && !(t <= time(a) + after)) ++a;
    b = static_cast<std::int32_t>(
        std::min(std::max((t + before - start_) * inverse_, 0.0), last - 1.0));
    while (b + 1 < n_ && time(b + 1) - before <= t) ++b;
    while (b >= 0 && !(time(b) - before <= t)) --b;
  }

 private:
  double start_, step_, inverse_;
  std::int32_t n_;
};

// Weights e^x spread over samples, batched: the exponents of each spike's
// run of samples are collected in spike order; when the batch is full,
// KernelExp turns them all into weights, which are added to their samples
// in that order.
class SpreadBatch {
 public:
  static constexpr std::int32_t kCapacity = 2048;

  explicit SpreadBatch(std::span<double> samples) : samples_(samples) {}
  SpreadBatch(const SpreadBatch&) = delete;
  SpreadBatch& operator=(const SpreadBatch&) = delete;

  // Room for the exponents of samples first .. first + n - 1, n <= kCapacity.
  double* Add(std::int32_t first, std::int32_t n) {
    if (used_ + n > kCapacity || runs_used_ == kCapacity) Finish();
    runs_[static_cast<std::size_t>(runs_used_++)] = {first, n};
    double* room = exponents_.data() + used_;
    used_ += n;
    return room;
  }

  void Finish() {
    if (runs_used_ == 0) return;  // as before every run that bypasses the batch
    const auto n = static_cast<std::size_t>(used_);
    KernelExp(std::span<const double>(exponents_.data(), n), std::span<double>(weights_.data(), n));
    const double* w = weights_.data();
    for (const Run& r : std::span<const Run>(runs_.data(), static_cast<std::size_t>(runs_used_))) {
      double* y = samples_.data() + r.first;
      for (std::int32_t k = 0; k < r.count; ++k) y[k] += w[k];
      w += r.count;
    }
    used_ = runs_used_ = 0;
  }

 private:
  struct Run {
    std::int32_t first, count;
  };
  std::span<double> samples_;
  std::array<double, kCapacity> exponents_;
  std::array<double, kCapacity> weights_;
  std::array<Run, kCapacity> runs_;
  std::int32_t used_ = 0, runs_used_ = 0;
};

// Adds weight(d), d = sample time - t, to the samples a .. b of `y`.
template <typename Weight>
void AddWeights(const SampleGrid& grid, std::span<double> y, double t, std::int32_t a,
                std::int32_t b, Weight weight) {
  for (std::int32_t k = a; k <= b; ++k) y[static_cast<std::size_t>(k)] += weight(grid.time(k) - t);
}

// The same for the weights e^exponent(d), through the batch. A run longer
// than the batch goes straight to the samples, after the spikes before it.
template <typename Exponent>
void AddExpWeights(const SampleGrid& grid, SpreadBatch& batch, std::span<double> y, double t,
                   std::int32_t a, std::int32_t b, Exponent exponent) {
  if (b < a) return;
  if (b - a + 1 > SpreadBatch::kCapacity) {
    batch.Finish();
    AddWeights(grid, y, t, a, b, [&](double d) { return KernelExp(exponent(d)); });
    return;
  }
  double* e = batch.Add(a, b - a + 1);
  for (std::int32_t k = a; k <= b; ++k) *e++ = exponent(grid.time(k) - t);
}

// Runs at least this long go straight to the samples in one loop, several
// samples at a time; shorter ones are gathered in the batch.
inline constexpr std::int32_t kLongRun = 24;

// A long run of AddGaussWeights: its weights computed and added in one loop.
void AddLongGaussRun(const SampleGrid& grid, SpreadBatch& batch, std::span<double> y, double t,
                     double u, std::int32_t a, std::int32_t b);

// AddExpWeights for the Gauss weights e^(-u d^2), the form of every Gauss
// kernel here; a long run computes and adds its weights in one loop, with the
// same bits as through the batch.
inline void AddGaussWeights(const SampleGrid& grid, SpreadBatch& batch, std::span<double> y,
                            double t, double u, std::int32_t a, std::int32_t b) {
  if (b - a + 1 >= kLongRun)
    AddLongGaussRun(grid, batch, y, t, u, a, b);
  else
    AddExpWeights(grid, batch, y, t, a, b, [u](double d) { return -u * d * d; });
}

// The Gauss weights e^(-u d^2) of one spike's successive samples, stepped
// along instead of one exponential each. With S four grid steps,
//   w(d + S) = w(d) e^(-u S (2 d + S)),
// and the ratio itself shrinks by e^(-2 u S^2) from stride to stride, so four
// lanes (samples k .. k + 3) move on by one product per stride. Each start of
// kStrides strides is exact: three exponentials of the start's own distance
// give the lanes and their ratio. The products follow the exact lattice
// d0 + j step; the grid's times are rounded, and the weight of the rounded
// distance d differs from the lattice's by the factor e^(-u (d - L)(d + L)),
// which is 1 - 2 u L (d - L) to far below a unit in the last place and is
// applied to every weight. So each weight stays within about 300 units in
// the last place (3.5e-14) of e^(-u d^2) at the distance the grid gives.
class GaussSteps {
 public:
  static constexpr int kLanes = 4;
  static constexpr int kStrides = 32;

  // The lattice of `grid` for the Gauss weights e^(-u d^2).
  GaussSteps(const SampleGrid& grid, double u);

  // False when u or the grid's step are unusable or their constants do not
  // lie in KernelExp's reduced domain; the weights are then computed one by
  // one.
  bool usable() const { return usable_; }
  // Whether the exponentials of a start at distance d lie in the domain.
  bool Starts(double d) const {
    return kernel_exp::InDomain(-u * d * d) && kernel_exp::InDomain(-2.0 * u * stride * d);
  }

  double u, step, stride;
  std::array<double, kLanes> lane_weight{};  // e^(-u (l step)^2)
  std::array<double, kLanes> lane_ratio{};   // e^(-u S (2 l step + S))
  std::array<double, kStrides> shrink{};     // e^(-2 u S^2 i)

 private:
  bool usable_ = false;
};

// Runs at least this long are stepped along; shorter ones go through
// AddGaussWeights, as a start costs three exponentials.
inline constexpr std::int32_t kSteppedRun = 16;

// A run of AddSteppedGaussWeights, the ends known to start inside the domain.
void AddSteppedGaussRun(const SampleGrid& grid, const GaussSteps& steps, SpreadBatch& batch,
                        std::span<double> y, double t, std::int32_t a, std::int32_t b);

// AddGaussWeights with the weights of long runs stepped along (GaussSteps):
// the same sums to within the weights' few hundred units in the last place,
// in the same order.
inline void AddSteppedGaussWeights(const SampleGrid& grid, const GaussSteps& steps,
                                   SpreadBatch& batch, std::span<double> y, double t,
                                   std::int32_t a, std::int32_t b) {
  if (b - a + 1 >= kSteppedRun && steps.usable() && steps.Starts(grid.time(a) - t) &&
      steps.Starts(grid.time(b) - t))
    AddSteppedGaussRun(grid, steps, batch, y, t, a, b);
  else
    AddGaussWeights(grid, batch, y, t, steps.u, a, b);
}

// The two forms of a stepped run's loop, y[k] += weight for k = a .. b; both
// do the same operations on each lane (no fused multiply-add), so they give
// the same bits. The Avx2 form exists where kernel_exp's does and may only
// run where kernel_exp::HasAvx2 says so.
namespace gauss_steps {
void AddPlain(const GaussSteps& steps, double start, double t, std::int32_t a, std::int32_t b,
              double* y);
#if QV_KERNEL_EXP_AVX2
void AddAvx2(const GaussSteps& steps, double start, double t, std::int32_t a, std::int32_t b,
             double* y);
#endif
}  // namespace gauss_steps

}  // namespace qv

#endif  // QUORVEX_ANALYSIS_SPREAD_H
