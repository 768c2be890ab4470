// analysis/psth_band.h - the jitter band of a PSTH: what trials without stimulus locking would give.
#ifndef QUORVEX_ANALYSIS_PSTH_BAND_H
#define QUORVEX_ANALYSIS_PSTH_BAND_H

#include <cstdint>
#include <span>
#include <vector>

#include "analysis/bin_kernels.h"
#include "analysis/post_stimulus.h"
#include "analysis/spread.h"
#include "model/workspace.h"

namespace qv {

// The band may hold this many values (shuffles x samples) at most.
inline constexpr std::int64_t kMaxJitterBandValues = std::int64_t{1} << 24;

struct JitterBandSettings {
  int shuffles = 200;
  double jitter = 0.05;    // s: each spike moves uniformly within +-jitter
  std::uint64_t seed = 1;  // shuffle s draws from a generator seeded by (seed, s)
  unsigned threads = 0;    // 0: every core
};

// Every shuffle moves each spike of `trials` by its own uniform jitter and
// spreads the moved spikes over `grid` as the PSTH does (divided by
// `normaliser`); the band holds per sample the mean and the 1 % and 99 %
// quantiles (linear between order statistics, as numpy's default) of the
// shuffles, and marks the samples of `psth` above the 99 % quantile. The
// shuffles are independent, so they run on several threads and the band is
// the same for any number of them. More than kMaxJitterBandValues values
// raise ComputationError.
void JitterBand(std::span<const std::vector<double>> trials, const SampleGrid& grid,
                const BinKernel& kernel, double normaliser, const JitterBandSettings& settings,
                std::span<const double> psth, PsthBand& band);

// The band of the PSTH just computed on panel p (Psth calls it when the
// option is on), over the counted trials `included` with the options'
// shuffles, jitter and seed; the PSTH's samples start at Y[first_sample].
void PsthJitterBand(Workspace& ws, int p, const CountedTrials& trials,
                    std::span<const int> included, const SampleGrid& grid, const BinKernel& kernel,
                    double normaliser, std::int32_t first_sample);

}  // namespace qv

#endif  // QUORVEX_ANALYSIS_PSTH_BAND_H
