// analysis/burst_methods.h - burst detection by the published methods users compare across tools.
#ifndef QUORVEX_ANALYSIS_BURST_METHODS_H
#define QUORVEX_ANALYSIS_BURST_METHODS_H

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/parameters.h"

namespace qv {

// One detected burst: spikes first..last (inclusive) of the train the
// detector was given, and the surprise -log10 P of the methods that have one
// (0 for the others).
struct DetectedBurst {
  std::int32_t first = 0;
  std::int32_t last = 0;
  double surprise = 0.0;
  friend bool operator==(const DetectedBurst&, const DetectedBurst&) = default;
};

// MaxInterval (as in NeuroExplorer): a burst starts at an interval of at most
// max_start and goes on while the intervals stay at most max_end; bursts less
// than min_gap apart (end to next start) are merged; then bursts shorter than
// min_duration or with fewer than min_spikes spikes are dropped.
std::vector<DetectedBurst> DetectMaxIntervalBursts(std::span<const double> t,
                                                   const MaxIntervalSettings& s);

// Poisson surprise (Legendy and Salcman 1985). With r the mean rate of the
// train, the surprise of n spikes in a span T is -log10 P(N >= n) for a
// Poisson count N of mean rT. A candidate starts at two consecutive
// intervals below half the mean interval; spikes are added at the end while
// one of the next ten raises the surprise, then removed from the front while
// that raises it. Bursts of at least min_spikes spikes and a surprise of at
// least `threshold` are kept; the search goes on after each burst.
std::vector<DetectedBurst> DetectPoissonSurpriseBursts(std::span<const double> t,
                                                       const PoissonSurpriseSettings& s);

// Rank surprise (Gourevitch and Eggermont 2007). The intervals are ranked
// (ties share their mean rank); a run of q intervals with rank sum u has the
// surprise -log10 P(U <= u), U the sum of q independent ranks drawn uniformly
// from 1..N (exact for q < 30, normal beyond). Inside each stretch of
// intervals below `limit` (0: the 75th percentile of the intervals) the run
// of at least min_spikes - 1 intervals with the largest surprise becomes a
// burst when P is below alpha; the stretch's pieces left and right of it are
// searched the same way. Runs longer than kRankSurpriseMaxIntervals intervals
// are not considered, which keeps the search linear in the train's length.
inline constexpr std::int32_t kRankSurpriseMaxIntervals = 500;
std::vector<DetectedBurst> DetectRankSurpriseBursts(std::span<const double> t,
                                                    const RankSurpriseSettings& s);

// The bursts of the chosen method; kThreshold is not handled here (it lives
// with the burst measures) and gives an empty list.
std::vector<DetectedBurst> DetectBurstsBy(const BurstMethodSettings& s, std::span<const double> t);

// -log10 P(N >= n) for a Poisson count N of mean `mean`.
double PoissonSurprise(std::int64_t n, double mean);

// -log10 P(U <= u) for U the sum of q independent draws from 1..n_ranks.
double RankSumSurprise(std::int32_t q, std::int64_t n_ranks, double u);

// The method's name as the batch tool and the statistics list write it
// ("quorvex", "maxinterval", "poisson", "rank"), and its parameters as
// "name=value" pairs joined by commas.
std::string BurstMethodName(BurstMethod m);
std::string BurstMethodParameters(const BurstMethodSettings& s);

// Reads "METHOD[:NAME=VALUE,...]" (the names of BurstMethodParameters) into
// `s`: the method, then each named parameter; min_spikes of "quorvex" is
// `quorvex_min_spikes`. Returns what is wrong, or an empty text; `s` is only
// changed when the whole text is sound.
std::string ParseBurstMethod(std::string_view text, BurstMethodSettings& s,
                             int& quorvex_min_spikes);

}  // namespace qv

#endif  // QUORVEX_ANALYSIS_BURST_METHODS_H
