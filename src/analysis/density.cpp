// analysis/density.cpp - spike density: seven kernels, adaptive widths, derivative, phase plot.
#include "analysis/density.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "analysis/bin_kernels.h"
#include "analysis/kernel_exp.h"
#include "analysis/spike_train.h"
#include "analysis/spread.h"
#include "model/code_tables.h"
#include "model/errors.h"
#include "model/ranges.h"

namespace qv {
namespace {

namespace dk = density_kernel;

// ln(1 / 0.005): the Gauss and Exp3 weights are 0.5 % at the window edge.
const double kEdgeExponent = -std::log(0.005);

// Only the first samples before and after the lead are cleared; the Rect and
// Triang passes keep to the smaller limit they were written for.
constexpr std::int32_t kClearMargin = 100;
constexpr std::int32_t kNarrowClearLimit = 32750;
constexpr std::int32_t kClearLimit = 393215;
// A wide window over many spikes takes seconds: Escape is polled once every
// 1024 spikes or samples, too seldom to slow the sweep.
constexpr std::size_t kPollMask = 1023;

void CheckWidth(double w) {
  if (!(w > 0.0) || !std::isfinite(w))
    throw ComputationError("the spike density window width must be positive");
}

double CheckNormaliser(double a) {
  if (!(a > 0.0) || !std::isfinite(a))
    throw ComputationError("the spike density kernel has no area");
  return a;
}

// Each kernel knows its window around a sample at time s (spikes with
// s - before <= t <= s + after), its lead and its normaliser for a window
// width w (SDWd, or an adaptive width), and its weight at d = s - t. The
// flags tell the sweep how to treat it.
template <int Code, bool CountOnly, bool StrictEnd, bool TakesWidths>
struct KernelWindow {
  static constexpr int kCode = Code;
  static constexpr bool kExpWeight = false;
  static constexpr bool kCountOnly = CountOnly;      // the weight is 1: count the spikes
  static constexpr bool kStrictEnd = StrictEnd;      // samples stop before t1, not at it
  static constexpr bool kTakesWidths = TakesWidths;  // follows adaptive widths
  double width = 0, h = 0, before = 0, after = 0, lead = 0, norm = 0;

  // A window of half width w / 2 to each side, led by its half width.
  void Symmetric(double w) {
    CheckWidth(w);
    width = w;
    h = w / 2.0;
    before = after = lead = h;
  }
};

struct RectKernel : KernelWindow<dk::kRect, true, false, true> {
  void SetWidth(double w) {
    Symmetric(w);
    norm = CheckNormaliser(2.0 * h);
  }
  double Weight(double) const { return 1.0; }
};

struct TriangKernel : KernelWindow<dk::kTriang, false, false, true> {
  void SetWidth(double w) {
    Symmetric(w);
    norm = CheckNormaliser(h);
  }
  double Weight(double d) const { return (h - std::abs(d)) / h; }
};

// The kernels whose weight is e^Exponent(d) are summed through KernelExp
// (kExpWeight), many contributions at a time.
struct GaussKernel : KernelWindow<dk::kGauss, false, false, true> {
  static constexpr bool kExpWeight = true;
  double u = 0;
  void SetWidth(double w) {
    Symmetric(w);
    u = kEdgeExponent / (h * h);
    norm = CheckNormaliser(std::sqrt(std::numbers::pi / u));
  }
  double Exponent(double d) const { return -u * d * d; }
  double Weight(double d) const { return KernelExp(Exponent(d)); }
};

struct Exp3Kernel : KernelWindow<dk::kExp3, false, false, true> {
  static constexpr bool kExpWeight = true;
  double u = 0;
  void SetWidth(double w) {
    Symmetric(w);
    u = kEdgeExponent / (h * h * h);
    norm = CheckNormaliser(Exp3Integral(h, u));
  }
  double Exponent(double d) const {
    const double a = std::abs(d);
    return -u * a * a * a;
  }
  double Weight(double d) const { return KernelExp(Exponent(d)); }
};

struct HanningKernel : KernelWindow<dk::kHanning, false, false, true> {
  void SetWidth(double w) {
    Symmetric(w);
    norm = CheckNormaliser(HannIntegral(h));
  }
  double Weight(double d) const {
    const double c = std::cos(std::numbers::pi * d / (2.0 * h));
    return c * c;
  }
};

// The sinc window reaches H = 2 SDWd to each side (h holds H), and its
// frequency puts two full periods into the window on each side.
struct SincKernel : KernelWindow<dk::kSinc, false, true, false> {
  double f = 0;
  void SetWidth(double w) {
    Symmetric(4.0 * w);
    width = w;
    f = 4.0 * std::numbers::pi / h;
    norm = CheckNormaliser(SincIntegral(h, f));
  }
  double Weight(double d) const {
    const double fd = f * d;
    return std::abs(fd) <= 1e-10 ? 1.0 : std::sin(fd) / fd;
  }
};

// The alpha kernel of one spike starts 3 tau before it, peaks at the spike
// and has decayed 11 tau after it; a sample at s sees the spikes from
// s - 11 tau to s + 3 tau.
struct AlphaKernel : KernelWindow<dk::kAlpha, false, true, true> {
  double tau = 0;
  void SetWidth(double w) {
    CheckWidth(w);
    width = w;
    tau = w / 14.0;
    before = lead = 11.0 * tau;
    after = 3.0 * tau;
    norm = CheckNormaliser(AlphaIntegral(tau));
  }
  double Weight(double d) const {
    const double q = (d + 3.0 * tau) / tau;
    return q * q * q * std::exp(-q);
  }
};

std::int32_t FirstSample(double lead, double dt) {
  const double i0 = std::floor(lead / dt);
  if (!(i0 >= 0.0) || i0 > kClearLimit)
    throw CapacityError("Range check error: density sample " + std::to_string(i0));
  return static_cast<std::int32_t>(i0);
}

// Samples 0 .. i0 + 100 are cleared (0 .. i0 near the end of the series).
void ClearLead(FixedArray<double>& series, std::int32_t i0, std::int32_t limit) {
  const std::int32_t last = i0 + kClearMargin >= limit ? i0 : i0 + kClearMargin;
  for (double& v : series.span(0, last + 1)) v = 0.0;
}

// The samples of a sweep whose sums wait for their weights: each sample's
// exponents are collected in spike order, and once the batch is full
// KernelExp turns them all into weights and each sample sums its own, in the
// order one sample at a time would. A sample's value only depends on its
// own contributions, so computing it later changes nothing.
class WeightBatch {
 public:
  WeightBatch(FixedArray<double>& out, FixedArray<double>* copy) : out_(out), copy_(copy) {}
  static constexpr std::int32_t kCapacity = 2048;

  // Room for the `n` exponents of one more sample, after the samples waiting
  // have been finished when they would not fit.
  std::span<double> Add(std::int32_t sample, std::int32_t n, double norm) {
    if (used_ + n > kCapacity || samples_ == kCapacity) Finish();
    pending_[static_cast<std::size_t>(samples_++)] = {sample, n, norm};
    const std::span<double> room(exponents_.data() + used_, static_cast<std::size_t>(n));
    used_ += n;
    return room;
  }

  void Finish() {
    const auto n = static_cast<std::size_t>(used_);
    const std::span<double> weights(weights_.data(), n);
    KernelExp(std::span<const double>(exponents_.data(), n), weights);
    std::size_t k = 0;
    for (const Pending& p :
         std::span<const Pending>(pending_.data(), static_cast<std::size_t>(samples_))) {
      double sum = 0.0;
      for (std::int32_t c = 0; c < p.count; ++c) sum += weights[k++];
      Store(p.sample, sum / p.norm);
    }
    used_ = samples_ = 0;
  }

  void Store(std::int32_t sample, double v) {
    out_[sample] = v;
    if (copy_ != nullptr) (*copy_)[sample] = v;
  }

 private:
  struct Pending {
    std::int32_t sample, count;
    double norm;
  };
  FixedArray<double>& out_;
  FixedArray<double>* copy_;
  std::array<double, kCapacity> exponents_;
  std::array<double, kCapacity> weights_;
  std::array<Pending, kCapacity> pending_;
  std::int32_t used_ = 0, samples_ = 0;
};

// One sweep of samples i = i0, i0 + 1, ... at s = origin + L + (i - i0) dt
// while s <= end (s < end for Sinc and Alpha), sample by sample, for windows
// whose width may change from one sample to the next. Adaptive widths are
// read from `widths[i]` before `copy[i]` is written, which may be the same
// series. Returns the index of the first sample that failed the time test.
template <class K>
std::int32_t SampleSweep(K& kernel, std::span<const double> times, double origin, double end,
                         double dt, FixedArray<double>& out, FixedArray<double>* copy,
                         const FixedArray<double>* widths, Progress* progress) {
  const double lead = kernel.lead;
  const std::int32_t i0 = FirstSample(lead, dt);
  std::int32_t first = 0;
  std::int32_t last = -1;
  std::int32_t i = i0;
  WeightBatch batch(out, copy);  // used by the kernels with kExpWeight
  for (;; ++i) {
    const double s = origin + lead + static_cast<double>(i - i0) * dt;
    if (K::kStrictEnd ? !(s < end) : !(s <= end)) break;
    if (progress != nullptr && (i & kPollMask) == 0 && progress->Cancelled()) break;
    if constexpr (K::kTakesWidths) {
      if (widths != nullptr) {
        const double w = (*widths)[i];
        if (w > 0.0 && w != kernel.width) kernel.SetWidth(w);
      }
    }
    const std::int32_t n =
        CountSpikesInWindow(first, last, times, s + kernel.after, s - kernel.before);
    double v;
    if constexpr (K::kCountOnly) {
      v = n / kernel.norm;
    } else if constexpr (K::kExpWeight) {
      if (n <= WeightBatch::kCapacity) {
        const std::span<double> room = batch.Add(i, n, kernel.norm);
        for (std::int32_t j = 0; j < n; ++j) room[j] = kernel.Exponent(s - times[first + j]);
        continue;
      }
      double sum = 0.0;
      for (std::int32_t j = first, stop = first + n; j < stop; ++j)
        sum += kernel.Weight(s - times[j]);
      v = sum / kernel.norm;
    } else {
      double sum = 0.0;
      for (std::int32_t j = first, stop = first + n; j < stop; ++j)
        sum += kernel.Weight(s - times[j]);
      v = sum / kernel.norm;
    }
    out[i] = v;
    if (copy != nullptr) (*copy)[i] = v;
  }
  if constexpr (K::kExpWeight) batch.Finish();
  return i;
}

// The same sweep for a window of fixed width, spike by spike (SampleGrid):
// each spike adds its weight to the samples whose window holds it, and the
// samples are divided by the normaliser last.
template <class K>
std::int32_t SpreadSweep(const K& kernel, std::span<const double> times, double origin, double end,
                         double dt, FixedArray<double>& out, FixedArray<double>* copy,
                         Progress* progress) {
  const std::int32_t i0 = FirstSample(kernel.lead, dt);
  const double start = origin + kernel.lead;
  SampleGrid grid(start, dt, 0);
  const auto in_time = [end](double s) { return K::kStrictEnd ? s < end : s <= end; };
  // Samples k = 0 .. n - 1 from i0 pass the time test; a guess, then exact steps.
  const auto capacity = static_cast<std::int32_t>(out.capacity());
  const double guess = std::floor((end - start) / dt);
  auto n = static_cast<std::int32_t>(guess >= 0.0 ? std::min(guess, static_cast<double>(capacity))
                                                  : 0.0);
  while (n > 0 && !in_time(grid.time(n - 1))) --n;
  while (n <= capacity && in_time(grid.time(n))) ++n;
  grid.set_n(n);
  // More samples than a series holds: refused here, before anything is written.
  const std::span<double> y = out.span(i0, n);
  std::fill(y.begin(), y.end(), 0.0);

  SpreadBatch batch(y);
  for (std::size_t k = 0; k < times.size(); ++k) {
    if (progress != nullptr && (k & kPollMask) == 0 && progress->Cancelled()) break;
    const double t = times[k];
    std::int32_t a = 0, b = -1;
    grid.Reached(t, kernel.before, kernel.after, a, b);
    if constexpr (K::kCountOnly) {
      // The counts as steps: up at the first sample of the run, down after its last.
      if (a <= b) {
        y[static_cast<std::size_t>(a)] += 1.0;
        if (b + 1 < n) y[static_cast<std::size_t>(b + 1)] -= 1.0;
      }
    } else if constexpr (K::kCode == dk::kGauss) {
      AddGaussWeights(grid, batch, y, t, kernel.u, a, b);
    } else if constexpr (K::kExpWeight) {
      AddExpWeights(grid, batch, y, t, a, b, [&kernel](double d) { return kernel.Exponent(d); });
    } else {
      AddWeights(grid, y, t, a, b, [&kernel](double d) { return kernel.Weight(d); });
    }
  }
  batch.Finish();
  // The samples divided by the normaliser, and the copy, in one pass.
  const double norm = kernel.norm;
  const std::span<double> c = copy != nullptr ? copy->span(i0, n) : y;
  if constexpr (K::kCountOnly) {
    // count / norm, as the window's count divided; the quotients of the
    // usual small counts are divided once.
    std::array<double, 64> quotient;
    for (std::size_t q = 0; q < quotient.size(); ++q) quotient[q] = static_cast<double>(q) / norm;
    std::int64_t count = 0;
    for (std::size_t k = 0; k < y.size(); ++k) {
      count += static_cast<std::int64_t>(y[k]);
      c[k] = y[k] = count >= 0 && count < 64 ? quotient[static_cast<std::size_t>(count)]
                                             : static_cast<double>(count) / norm;
    }
  } else {
    for (std::size_t k = 0; k < y.size(); ++k) c[k] = y[k] /= norm;
  }
  return i0 + n;
}

// A sweep as the width demands: spike by spike for a fixed window, sample by
// sample when adaptive widths may change it.
template <class K>
std::int32_t Sweep(K& kernel, std::span<const double> times, double origin, double end, double dt,
                   FixedArray<double>& out, FixedArray<double>* copy,
                   const FixedArray<double>* widths, Progress* progress) {
  if (widths != nullptr)
    return SampleSweep(kernel, times, origin, end, dt, out, copy, widths, progress);
  return SpreadSweep(kernel, times, origin, end, dt, out, copy, progress);
}

std::int32_t CountFrom(std::int32_t stop) { return stop > 0 ? stop - 1 : 0; }

template <class K>
void DensityPass(Workspace& ws, int p, Progress* progress) {
  Panel& pn = ws.panel(p);
  constexpr bool kNarrow = K::kCode == dk::kRect || K::kCode == dk::kTriang;
  if constexpr (kNarrow) {
    pn.c1 = pn.c0;
    pn.computed_first = pn.computed_second = pn.c0;
  }
  const double dt = ws.params.sample_step;
  CheckWidth(dt);
  K kernel;
  kernel.SetWidth(ws.params.density_window);
  const std::int32_t i0 = FirstSample(kernel.lead, dt);
  const std::int32_t limit = kNarrow ? kNarrowClearLimit : kClearLimit;
  ClearLead(pn.x, i0, limit);
  ClearLead(pn.y, i0, limit);
  pn.y_max = 0.0;

  const bool single = SingleChannel(ws, p);
  const SpikeTrain& spikes = ws.channel(pn.c0).spikes;
  const bool adaptive = K::kTakesWidths && ws.adaptive_widths_armed;
  const std::int32_t stop = Sweep(kernel, spikes.view(), ws.t0, ws.t1, dt, pn.y,
                                  single ? &pn.x : nullptr, adaptive ? &pn.x : nullptr, progress);
  pn.y_count = pn.x_count = CountFrom(stop);

  // With two channels the X series carries C1's density over the whole
  // recording, so that both can be compared whatever the time window. C1's
  // first spike is left out. The widths of an adaptive pass follow C0's rate
  // and do not apply to C1, which keeps the plain width. Every kernel that
  // keeps C1 does this: the cross-density map and the cross-correlation read
  // C1's density from X, and would otherwise read whatever X held before.
  if constexpr (!kNarrow) {
    if (!single) {
      pn.x_max = 0.0;
      K second;
      second.SetWidth(ws.params.density_window);
      ClearLead(pn.x, i0, limit);
      const std::span<const double> c1 = ws.channel(pn.c1).spikes.view();
      const std::int32_t x_stop =
          Sweep(second, c1.empty() ? c1 : c1.subspan(1), 0.0, ws.recording_duration, dt, pn.x,
                nullptr, nullptr, progress);
      pn.x_count = CountFrom(x_stop);
    }
  }

  constexpr bool kWithZero = K::kCode != dk::kSinc;
  YRange(ws, p, kWithZero);
  if constexpr (!kNarrow) {
    // One channel: X is a copy of Y, with the same count, so its range is Y's.
    if (single && pn.x_count == pn.y_count) {
      pn.x_min = pn.y_min;
      pn.x_max = pn.y_max;
    } else {
      XRange(ws, p, kWithZero);
    }
  }
  pn.display_first = ws.t0;
  pn.display_last = ws.t1;
  pn.graph_type = gt::kSdf;
  pn.kernel = K::kCode;
  // The density is new; the masked copy of an earlier sequence no longer
  // belongs to it.
  pn.masked = false;
  if constexpr (K::kTakesWidths) ws.adaptive_widths_armed = false;
}

}  // namespace

double Exp3Integral(double h, double u) {
  const double s = h / 200.0;
  double sum = 0.0;
  double x = s / 2.0;
  for (int j = 0; j < 200; ++j, x += s) {
    const double x1 = x + s;
    sum += (std::exp(-u * x * x * x) + std::exp(-u * x1 * x1 * x1)) / 2.0 * s;
  }
  return 2.0 * sum;
}

double AlphaIntegral(double tau) {
  const double s = 14.0 * tau / 400.0;
  double sum = 0.0;
  double x = s / 2.0;
  for (int j = 0; j < 400; ++j, x += s) {
    const double q = x / tau;
    sum += q * q * q * std::exp(-q);
  }
  return sum * s;
}

void SpikeDensity(Workspace& ws, int p, int code, Progress* progress) {
  switch (code) {
    case dk::kGauss:
      return DensityPass<GaussKernel>(ws, p, progress);
    case dk::kRect:
      return DensityPass<RectKernel>(ws, p, progress);
    case dk::kSinc:
      return DensityPass<SincKernel>(ws, p, progress);
    case dk::kHanning:
      return DensityPass<HanningKernel>(ws, p, progress);
    case dk::kAlpha:
      return DensityPass<AlphaKernel>(ws, p, progress);
    case dk::kTriang:
      return DensityPass<TriangKernel>(ws, p, progress);
    case dk::kExp3:
      return DensityPass<Exp3Kernel>(ws, p, progress);
    default:
      throw ComputationError("no spike density for kernel " + std::to_string(code));
  }
}

double AdaptiveWidth(double rate) {
  const double d = rate + 0.2;
  if (d == 0.0 || !std::isfinite(d)) throw ComputationError("no adaptive width for this rate");
  return 4.0 / d + 0.02;
}

void AdaptiveDensity(Workspace& ws, int p, Progress* progress) {
  Panel& pn = ws.panel(p);
  const int code = pn.kernel;
  const double floor_rate = pn.y_max / 20.0;
  const std::int32_t n = pn.y_count;
  for (std::int32_t i = 0; i < n; ++i) {
    const double y = pn.y[i];
    pn.x[i] = AdaptiveWidth(y >= floor_rate ? y : floor_rate);
  }
  ws.adaptive_widths_armed = true;
  switch (code) {
    case dk::kGaussAdaptive:
      return SpikeDensity(ws, p, dk::kGauss, progress);
    case dk::kRectAdaptive:
      return SpikeDensity(ws, p, dk::kRect, progress);
    case dk::kHanningAdaptive:
      return SpikeDensity(ws, p, dk::kHanning, progress);
    case dk::kAlphaAdaptive:
      return SpikeDensity(ws, p, dk::kAlpha, progress);
    default:
      return;  // Triang-ad.: the widths stay armed, no density
  }
}

bool ComputeDensity(Workspace& ws, int p, Progress* progress) {
  switch (const int code = ws.panel(p).kernel) {
    case dk::kGauss:
    case dk::kRect:
    case dk::kSinc:
    case dk::kHanning:
    case dk::kAlpha:
    case dk::kTriang:
    case dk::kExp3:
      SpikeDensity(ws, p, code, progress);
      return true;
    case dk::kGaussAdaptive:
    case dk::kRectAdaptive:
    case dk::kHanningAdaptive:
    case dk::kAlphaAdaptive:
      AdaptiveDensity(ws, p, progress);
      return true;
    case dk::kTriangAdaptive:
      AdaptiveDensity(ws, p, progress);
      return false;
    default:
      return false;
  }
}

void SdfDerivative(Workspace& ws, int p) {
  Panel& pn = ws.panel(p);
  const double two_dt = 2.0 * ws.params.sample_step;
  CheckWidth(two_dt);
  const std::int32_t n = pn.y_count > 0 ? pn.y_count - 1 : 0;
  pn.y_count = n;
  pn.y[0] = 0.0;
  pn.y[1] = 0.0;
  for (std::int32_t i = 2; i < n - 1; ++i) {
    const bool silent_before = pn.x[i - 2] == 0.0 && pn.x[i - 1] == 0.0;
    const bool silent_after = pn.x[i + 1] == 0.0 && pn.x[i + 2] == 0.0;
    pn.y[i] = silent_before || silent_after ? 0.0 : (pn.x[i + 1] - pn.x[i - 1]) / two_dt;
  }
  // The last sample has no neighbours on both sides; like the first two it
  // is an edge, not a density value.
  if (n > 2) pn.y[n - 1] = 0.0;
  for (std::int32_t i = 0; i < n; ++i) pn.x[i] = pn.y[i];
  pn.x_count = n;
  pn.masked = false;
  YRange(ws, p, false);
  pn.display_first = 0.0;
  pn.display_last = ws.recording_duration;
  pn.graph_type = gt::kSdd;
}

void SdfPhasePlot(Workspace& ws, int p) {
  Panel& pn = ws.panel(p);
  switch (pn.kernel) {
    case dk::kGauss:
    case dk::kRect:
    case dk::kSinc:
    case dk::kHanning:
      SpikeDensity(ws, p, pn.kernel);
      break;
    default:
      break;
  }
  const double two_dt = 2.0 * ws.params.sample_step;
  CheckWidth(two_dt);
  const std::int32_t n = pn.y_count > 0 ? pn.y_count - 1 : 0;
  pn.y_count = n;
  // The derivative starts three samples after the density first rises, so
  // that the onset does not draw a spike in the phase plot.
  pn.x[0] = 0.0;
  std::int32_t i = 1;
  while (i < n && pn.y[i] == 0.0) pn.x[i++] = 0.0;
  for (std::int32_t k = i; k <= i + 3 && k < n; ++k) pn.x[k] = 0.0;
  for (std::int32_t j = i + 3; j < n - 1; ++j) pn.x[j] = (pn.y[j + 1] - pn.y[j - 1]) / two_dt;
  if (n > 1) pn.x[n - 1] = 0.0;
  pn.x_count = n;
  pn.masked = false;
  XRange(ws, p, false);
  pn.display_first = 0.0;
  pn.display_last = ws.recording_duration;
  pn.graph_type = gt::kSdfPhase;
  pn.plot_type = pt::kPhasePlot;
}

}  // namespace qv
