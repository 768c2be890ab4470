// analysis/psth_spreading.h - the sample grid of a PSTH and the spreading of trial spikes over it.
#ifndef QUORVEX_ANALYSIS_PSTH_SPREADING_H
#define QUORVEX_ANALYSIS_PSTH_SPREADING_H

#include <cstdint>
#include <span>

#include "analysis/bin_kernels.h"
#include "analysis/post_stimulus.h"
#include "analysis/spread.h"

namespace qv {

// Samples first_sample .. first_sample + samples - 1 of a PSTH's Y series,
// at first_time + j PSDt of its range. `fits` is false when they would not
// fit a series of `capacity` values (nothing is then computed).
struct PsthSamples {
  std::int32_t first_sample = 0;
  std::int32_t samples = 0;
  bool fits = false;
};
PsthSamples PsthSampleRange(const StimulusRange& r, double psdt, std::size_t capacity);

// Adds each spike's kernel weight to the samples whose window holds it, in
// the order the spikes come; the sums are those of one visit of every
// sample's window in that order (the Gauss weights of long runs stepped
// along, GaussSteps).
class PsthSpreader {
 public:
  PsthSpreader(const SampleGrid& grid, const BinKernel& kernel)
      : grid_(grid), kernel_(kernel), gauss_steps_(grid, kernel.gauss) {}

  void Add(std::span<const double> spikes, std::span<double> sums) const;

 private:
  const SampleGrid& grid_;
  const BinKernel& kernel_;
  GaussSteps gauss_steps_;
};

}  // namespace qv

#endif  // QUORVEX_ANALYSIS_PSTH_SPREADING_H
