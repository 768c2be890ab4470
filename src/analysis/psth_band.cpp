// analysis/psth_band.cpp - the jitter band of a PSTH: what trials without stimulus locking would give.
#include "analysis/psth_band.h"

#include <algorithm>
#include <random>
#include <string>
#include <thread>

#include "analysis/psth_spreading.h"
#include "model/errors.h"

namespace qv {
namespace {

// Estimates how high a PSTH would reach by chance, by recomputing it many times from spikes moved
// at random and comparing the real one with the spread of the results. PsthJitterBand gathers the
// spikes and options of a panel and hands them to JitterBand, which works in two parallel passes
// over one shared table with a row per shuffle and a column per sample. The first pass fills rows,
// the second sorts columns into quantiles, so the first must end before the second starts.
// SplitMix scrambles the seeds of the shuffles.
std::uint64_t SplitMix(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ULL;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
  return x ^ (x >> 31);
}

// The q quantile of sorted values, linear between order statistics.
double Quantile(std::span<const double> sorted, double q) {
  // Needs at least one value. With 200 values and q = 0.99, h is 197.01, so the result lies 1 % of
  // the way from sorted[197] to sorted[198].
  const double h = (static_cast<double>(sorted.size()) - 1.0) * q;
  const auto lo = static_cast<std::size_t>(h);
  if (lo + 1 >= sorted.size()) return sorted.back();
  return sorted[lo] + (h - static_cast<double>(lo)) * (sorted[lo + 1] - sorted[lo]);
}

// Runs work(i) for i = 0 .. n - 1 on up to `threads` threads, each taking
// every threads-th index.
template <typename Work>
void Parallel(std::int64_t n, unsigned threads, Work work) {
  if (threads <= 1 || n <= 1) {
    for (std::int64_t i = 0; i < n; ++i) work(i);
    return;
  }
  // The jthreads join when the pool is destroyed, so Parallel returns only after all work is done
  // and the captured references stay valid until then.
  std::vector<std::jthread> pool;
  for (unsigned w = 0; w < threads; ++w)
    pool.emplace_back([&, w] {
      for (std::int64_t i = w; i < n; i += threads) work(i);
    });
}

}  // namespace

void JitterBand(std::span<const std::vector<double>> trials, const SampleGrid& grid,
                const BinKernel& kernel, double normaliser, const JitterBandSettings& settings,
                std::span<const double> psth, PsthBand& band) {
  // Resetting first means that an early return or the exception below leaves no results of an
  // earlier PSTH behind.
  band = PsthBand{};
  const std::int64_t n = grid.n();
  const std::int64_t shuffles = settings.shuffles;
  if (shuffles < 1 || n < 1) return;
  if (shuffles * n > kMaxJitterBandValues)
    throw ComputationError("The PSTH band needs " + std::to_string(shuffles) + " x " +
                           std::to_string(n) +
                           " values; use fewer shuffles, a larger PSDt or a shorter range");
  // hardware_concurrency may return 0, which the clamp raises to 1; more threads than shuffles
  // would have no row to fill.
  unsigned threads = settings.threads != 0 ? settings.threads : std::thread::hardware_concurrency();
  threads = std::clamp<unsigned>(threads, 1, static_cast<unsigned>(shuffles));

  std::vector<double> values(static_cast<std::size_t>(shuffles * n), 0.0);
  const PsthSpreader spreader(grid, kernel);
  Parallel(shuffles, threads, [&](std::int64_t s) {
    // Seeding by shuffle rather than by thread keeps the draws independent of which thread runs
    // the shuffle.
    std::mt19937_64 rng(SplitMix(settings.seed ^ SplitMix(static_cast<std::uint64_t>(s))));
    std::uniform_real_distribution<double> move(-settings.jitter, settings.jitter);
    // Each shuffle writes only its own row, so no lock is needed.
    const std::span<double> sums(values.data() + s * n, static_cast<std::size_t>(n));
    std::vector<double> moved;
    for (const std::vector<double>& trial : trials) {
      moved.resize(trial.size());
      for (std::size_t i = 0; i < trial.size(); ++i) moved[i] = trial[i] + move(rng);
      spreader.Add(moved, sums);
    }
    for (double& v : sums) v /= normaliser;
  });

  band.mean.resize(static_cast<std::size_t>(n));
  band.low.resize(static_cast<std::size_t>(n));
  band.high.resize(static_cast<std::size_t>(n));
  band.above.assign(static_cast<std::size_t>(n), 0);
  // Here an index stands for a whole worker, which lets it reuse one column buffer for samples w,
  // w + threads and so on.
  Parallel(threads, threads, [&](std::int64_t w) {
    std::vector<double> column(static_cast<std::size_t>(shuffles));
    for (std::int64_t j = w; j < n; j += threads) {
      double sum = 0.0;
      for (std::int64_t s = 0; s < shuffles; ++s) {
        column[static_cast<std::size_t>(s)] = values[static_cast<std::size_t>(s * n + j)];
        sum += column[static_cast<std::size_t>(s)];
      }
      std::sort(column.begin(), column.end());
      const auto k = static_cast<std::size_t>(j);
      band.mean[k] = sum / static_cast<double>(shuffles);
      band.low[k] = Quantile(column, 0.01);
      band.high[k] = Quantile(column, 0.99);
      // The size test comes first, so samples past the end of psth are left unmarked instead of
      // being read.
      band.above[k] = k < psth.size() && psth[k] > band.high[k];
    }
  });
  band.samples_above =
      static_cast<std::int32_t>(std::count(band.above.begin(), band.above.end(), 1));
  band.shuffles = settings.shuffles;
  band.jitter = settings.jitter;
  band.valid = true;
}

void PsthJitterBand(Workspace& ws, int p, const CountedTrials& trials,
                    std::span<const int> included, const SampleGrid& grid, const BinKernel& kernel,
                    double normaliser, std::int32_t first_sample) {
  std::vector<std::vector<double>> spikes;
  for (const int k : included) {
    const std::span<const double> t = trials.times(k);
    spikes.emplace_back(t.begin(), t.end());
  }
  const Panel& pn = ws.panel(p);
  JitterBandSettings settings;
  settings.shuffles = ws.options.psth_band_shuffles;
  settings.jitter = ws.options.psth_band_jitter;
  settings.seed = ws.options.psth_band_seed;
  PsthBand& band = ws.psth_bands[static_cast<std::size_t>(p - 1)];
  // Y must already hold the finished PSTH, divided by the same normaliser, or the comparison with
  // the band is meaningless.
  JitterBand(spikes, grid, kernel, normaliser, settings,
             pn.y.span(static_cast<std::size_t>(first_sample), static_cast<std::size_t>(grid.n())),
             band);
  // Set after the call, because JitterBand resets the whole band.
  band.first = first_sample;
}

}  // namespace qv
