// analysis/burst_methods.cpp - MaxInterval, Poisson surprise and rank surprise burst detection.
#include "analysis/burst_methods.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <numeric>

#include "model/errors.h"
#include "model/named_values.h"
#include "model/text_format.h"

namespace qv {
namespace {

// Two spikes at the same time make any surprise infinite and any rate
// undefined; say where, so that the user can remove them.

[[noreturn]] void RefuseDuplicate(double at) {
  throw ComputationError("Division by zero: two spikes at " + ShortestNumberText(at) +
                         " s. Use \"Remove oversampled spikes\" first.");
}

// log10 of a sum of terms given by their natural logs, largest first.
double Log10Sum(double log_largest, double sum_of_ratios) {
  // ln(a * S) is ln a + ln S, and dividing by ln 10 changes the base. Staying in logs means a
  // probability too small for a double still gives a finite surprise.
  return (log_largest + std::log(sum_of_ratios)) / std::log(10.0);
}

}  // namespace

// A count of at least zero is certain, so n <= 0 gives surprise 0; with a mean of zero or less, a
// positive n is impossible and gives infinity. The mean must be positive from here on because its
// logarithm is taken.
double PoissonSurprise(std::int64_t n, double mean) {
  if (n <= 0) return 0.0;
  if (mean <= 0.0) return std::numeric_limits<double>::infinity();
  const double log_mean = std::log(mean);
  // ln of e^-m m^i / i!
  auto log_term = [&](std::int64_t i) {
    // lgamma(i + 1) is ln i!, which avoids the overflow that the factorial itself would reach at
    // large i.
    return -mean + static_cast<double>(i) * log_mean - std::lgamma(static_cast<double>(i) + 1.0);
  };
  if (static_cast<double>(n) > mean) {
    // Upper tail: terms from n on fall, at least by m / (n + 1) each.
    const double first = log_term(n);
    // The sum is kept relative to the first term. For n = 3 and mean 1 the first term is e^-1 / 6
    // = 0.0613 and the sum 1 + 1/4 + 1/20 + ... = 1.3097, so P = 0.0803 and the surprise is about
    // 1.10.
    double sum = 1.0, term = 1.0;
    // Since i > n > mean, each factor is below 1 and the loop ends; a term under 1e-17 of the sum
    // no longer changes a double.
    for (std::int64_t i = n + 1; term > 1e-17 * sum; ++i) {
      term *= mean / static_cast<double>(i);
      sum += term;
    }
    return -Log10Sum(first, sum);
  }
  // n at or below the mean: P(N >= n) is at least about a half, so one minus
  // the lower tail loses nothing that matters.
  double lower = 0.0;
  for (std::int64_t i = 0; i < n; ++i) lower += std::exp(log_term(i));
  // Rounding could bring 1 - lower to zero or below, where the logarithm fails, so the smallest
  // normal double is the floor.
  const double p = std::max(1.0 - lower, std::numeric_limits<double>::min());
  return -std::log10(p);
}

// Small q uses the exact distribution and larger q the normal approximation. An empty run or an
// empty set of ranks carries no surprise.
double RankSumSurprise(std::int32_t q, std::int64_t n_ranks, double u) {
  if (q <= 0 || n_ranks <= 0) return 0.0;
  const double n = static_cast<double>(n_ranks);
  double p;
  if (q < 30) {
    // P(U <= u) = n^-q sum_k (-1)^k C(q,k) C(u - kn, q), over k with u - kn >= q.
    // Above the mean the terms grow far beyond the result and cancel, so
    // the upper tail is summed instead: q(n + 1) - U has U's distribution.
    long double top = std::floor(static_cast<long double>(u));
    const long double sum_of_all = static_cast<long double>(q) * (n + 1.0);
    const bool upper = top > sum_of_all / 2;
    // P(U <= u) = 1 - P(U >= u + 1), and by symmetry that tail is P(U <= q(n + 1) - u - 1). For q
    // = 2, n = 3, u = 5 the mirrored bound is 8 - 5 - 1 = 2, its probability 1/9, and the result
    // 8/9.
    if (upper) top = sum_of_all - top - 1;
    long double sum = 0.0L;
    long double choose_qk = 1.0L;  // C(q, k)
    for (std::int32_t k = 0; k <= q; ++k) {
      const long double m = top - static_cast<long double>(k) * n;
      // C(m, q) is zero for m below q, and m only falls as k grows, so no later term contributes.
      if (m < q) break;
      long double c = 1.0L;  // C(m, q) / n^q
      // Each factor takes its own division by n, so neither C(m, q) nor n^q is ever formed at full
      // size.
      for (std::int32_t i = 0; i < q; ++i) c *= (m - i) / ((i + 1) * static_cast<long double>(n));
      sum += (k % 2 == 0 ? 1.0L : -1.0L) * choose_qk * c;
      // Steps from C(q, k) to C(q, k + 1).
      choose_qk = choose_qk * (q - k) / (k + 1);
    }
    // The alternating sum can land slightly outside 0..1 through rounding.
    sum = std::clamp(sum, 0.0L, 1.0L);
    p = static_cast<double>(upper ? 1.0L - sum : sum);
  } else {
    const double mean = q * (n + 1.0) / 2.0;
    // One uniform rank from 1..n has variance (n^2 - 1) / 12, and the variances of q independent
    // ranks add.
    const double sd = std::sqrt(q * (n * n - 1.0) / 12.0);
    // With a single rank (n = 1) the deviation is zero and U equals its mean, so the probability
    // is a plain step there.
    p = sd > 0.0 ? 0.5 * std::erfc(-(u - mean) / (sd * std::sqrt(2.0))) : (u >= mean ? 1.0 : 0.0);
  }
  // The normal tail can underflow to zero; this floor limits the surprise to about 307.7.
  p = std::max(p, std::numeric_limits<double>::min());
  return -std::log10(p);
}

// Works in three passes whose order matters: collect runs, merge close ones, then filter. Spike
// times must ascend. Fewer than two spikes give no burst.
std::vector<DetectedBurst> DetectMaxIntervalBursts(std::span<const double> t,
                                                   const MaxIntervalSettings& s) {
  std::vector<DetectedBurst> found;
  const auto n = static_cast<std::int32_t>(t.size());
  for (std::int32_t i = 0; i + 1 < n;) {
    if (t[i + 1] - t[i] > s.max_start) {
      ++i;
      continue;
    }
    // The opening interval has passed max_start and is not tested against max_end; only the
    // following ones are. With max_start 0.15 and max_end 0.3, the times 0, 0.1, 0.35, 1.0 give
    // the burst of spikes 0..2.
    std::int32_t e = i + 1;
    while (e + 1 < n && t[e + 1] - t[e] <= s.max_end) ++e;
    found.push_back({i, e, 0.0});
    // Resuming after the last spike keeps the runs disjoint.
    i = e + 1;
  }
  // Merge bursts that follow each other too closely.
  std::vector<DetectedBurst> merged;
  // The gap is measured from the end of the burst merged so far, so several bursts can chain into
  // one. Moving only the last index also takes in any single spikes lying between them.
  for (const DetectedBurst& b : found) {
    if (!merged.empty() && t[b.first] - t[merged.back().last] < s.min_gap)
      merged.back().last = b.last;
    else
      merged.push_back(b);
  }
  // Filtering comes after merging so that pieces too small on their own can survive as part of a
  // larger burst.
  std::erase_if(merged, [&](const DetectedBurst& b) {
    return t[b.last] - t[b.first] < s.min_duration || b.last - b.first + 1 < s.min_spikes;
  });
  return merged;
}

// A greedy search: each candidate grows at its end, then shrinks at its front, and is judged only
// after both. The rate comes from the whole span given, so a different analysis range changes the
// surprise of the same spikes.
std::vector<DetectedBurst> DetectPoissonSurpriseBursts(std::span<const double> t,
                                                       const PoissonSurpriseSettings& s) {
  std::vector<DetectedBurst> found;
  const auto n = static_cast<std::int32_t>(t.size());
  if (n < 3) return found;
  const double span = t[n - 1] - t[0];
  // Written as a negation so that a NaN span is turned away as well as a zero one.
  if (!(span > 0.0)) return found;
  // Counts intervals, not spikes: 11 spikes over 5 s give a rate of 2 and half_mean 0.25. Three
  // spikes spanning 0.2 s then have an expected count of 0.4 and a surprise of about 2.1.
  const double rate = (n - 1) / span;
  const double half_mean = 0.5 / rate;
  auto surprise = [&](std::int32_t b, std::int32_t e) {
    const double d = t[e] - t[b];
    if (!(d > 0.0)) RefuseDuplicate(t[b]);
    return PoissonSurprise(e - b + 1, rate * d);
  };
  constexpr std::int32_t kLookAhead = 10;
  for (std::int32_t i = 0; i + 2 < n;) {
    if (!(t[i + 1] - t[i] < half_mean && t[i + 2] - t[i + 1] < half_mean)) {
      ++i;
      continue;
    }
    std::int32_t b = i, e = i + 2;
    double best = surprise(b, e);
    for (;;) {
      std::int32_t best_end = e;
      // All spikes within reach are tried and the best end is kept, so a spike that lowers the
      // surprise is passed over when a later one more than makes up for it. The scan then repeats
      // from the new end until none improves.
      for (std::int32_t k = 1; k <= kLookAhead && e + k < n; ++k) {
        const double v = surprise(b, e + k);
        if (v > best) {
          best = v;
          best_end = e + k;
        }
      }
      if (best_end == e) break;
      e = best_end;
    }
    // At least three spikes stay, and the trimming stops at the first removal that does not raise
    // the surprise.
    while (e - b + 1 > 3) {
      const double v = surprise(b + 1, e);
      if (!(v > best)) break;
      best = v;
      ++b;
    }
    if (best >= s.threshold && e - b + 1 >= s.min_spikes) {
      found.push_back({b, e, best});
      i = e + 1;
    } else {
      // A rejected candidate uses up no spikes; the next start may lie inside it.
      ++i;
    }
  }
  return found;
}

namespace {

// A maximum over positions that can be changed one at a time.
class MaxTree {
 public:
  explicit MaxTree(std::size_t n) : size_(std::bit_ceil(std::max<std::size_t>(n, 1))) {
    // Minus infinity in unused leaves keeps them from winning against a real value.
    value_.assign(2 * size_, -std::numeric_limits<double>::infinity());
  }
  void Set(std::size_t i, double v) {
    i += size_;
    value_[i] = v;
    for (i /= 2; i >= 1; i /= 2) value_[i] = std::max(value_[2 * i], value_[2 * i + 1]);
  }
  double Max() const { return value_[1]; }
  // The first position holding the maximum.
  std::size_t ArgMax() const {
    std::size_t i = 1;
    while (i < size_) i = value_[2 * i] >= value_[2 * i + 1] ? 2 * i : 2 * i + 1;
    return i - size_;
  }

 private:
  std::size_t size_;
  std::vector<double> value_;
};

// Mean ranks (1-based, ties shared) of the values.
std::vector<double> MeanRanks(std::span<const double> v) {
  // Sorts positions rather than values, so that each rank can be written back to its interval's
  // place. A NaN would break the ordering, so the caller rejects it beforehand.
  std::vector<std::int32_t> order(v.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](auto a, auto b) { return v[a] < v[b]; });
  std::vector<double> rank(v.size());
  for (std::size_t i = 0; i < order.size();) {
    std::size_t j = i;
    while (j + 1 < order.size() && v[order[j + 1]] == v[order[i]]) ++j;
    // Zero-based positions i..j share the middle one-based rank: for the values 5, 3, 3 the two
    // threes get (0 + 1) / 2 + 1 = 1.5 and the five gets 3.
    const double mean = (static_cast<double>(i) + static_cast<double>(j)) / 2.0 + 1.0;
    for (std::size_t k = i; k <= j; ++k) rank[order[k]] = mean;
    i = j + 1;
  }
  return rank;
}

}  // namespace

// Takes the strongest run in the whole train, removes its intervals, re-evaluates the starts that
// this affects, and repeats until the best falls below the threshold. Ranks, limit and N are fixed
// at the outset and do not change as bursts are taken.
std::vector<DetectedBurst> DetectRankSurpriseBursts(std::span<const double> t,
                                                    const RankSurpriseSettings& s) {
  std::vector<DetectedBurst> found;
  const auto spikes = static_cast<std::int32_t>(t.size());
  const std::int32_t n = spikes - 1;  // intervals
  // A run of q intervals joins q + 1 spikes, hence the one less.
  const std::int32_t min_q = std::max(s.min_spikes - 1, 1);
  if (n < min_q) return found;
  std::vector<double> isi(static_cast<std::size_t>(n));
  for (std::int32_t i = 0; i < n; ++i) {
    isi[i] = t[i + 1] - t[i];
    if (std::isnan(isi[i])) throw ComputationError("rank surprise: a spike time is not a number");
  }
  double limit = s.limit;
  if (!(limit > 0.0)) {
    std::vector<double> sorted = isi;
    // For n = 10 this is ceil(7.5) - 1 = 7, the eighth smallest interval. The selection reorders
    // its input, so it works on a copy; isi must stay in time order.
    const auto at = static_cast<std::size_t>(std::ceil(0.75 * n)) - 1;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(at), sorted.end());
    limit = sorted[at];
  }
  const std::vector<double> rank = MeanRanks(isi);
  std::vector<double> prefix(static_cast<std::size_t>(n) + 1, 0.0);
  // The rank sum of intervals a..e is then prefix[e + 1] - prefix[a], without a loop for each run
  // tried.
  for (std::int32_t i = 0; i < n; ++i) prefix[i + 1] = prefix[i] + rank[i];
  const double threshold = -std::log10(s.alpha);

  // Intervals below the limit and not yet taken by a burst are free; every
  // run of free intervals is one piece of a stretch.
  std::vector<char> free(static_cast<std::size_t>(n));
  // The comparison is strict, so intervals equal to the limit are not free; if all intervals are
  // equal and the limit is their percentile, there are no bursts.
  for (std::int32_t i = 0; i < n; ++i) free[i] = isi[i] < limit;
  std::vector<std::int32_t> piece_end(static_cast<std::size_t>(n), -1);
  auto mark_piece_ends = [&](std::int32_t from, std::int32_t to) {  // free intervals from..to-1
    // Going from right to left, each free interval inherits the end of its run. The interval at
    // `to` must be taken or past the end, as the scan starts without a run.
    for (std::int32_t i = to - 1, end = -1; i >= from; --i) {
      if (!free[i]) {
        end = -1;
        continue;
      }
      if (end < 0) end = i;
      piece_end[i] = end;
    }
  };
  mark_piece_ends(0, n);

  // The best run that starts at each free interval and stays in its piece.
  std::vector<std::int32_t> best_end(static_cast<std::size_t>(n), -1);
  MaxTree tree(static_cast<std::size_t>(n));
  auto evaluate = [&](std::int32_t a) {
    best_end[a] = -1;
    double best = -std::numeric_limits<double>::infinity();
    if (free[a]) {
      const std::int32_t last = std::min(piece_end[a], a + kRankSurpriseMaxIntervals - 1);
      // The first end tried already gives min_q intervals; if the piece is shorter, nothing is
      // tried and the start gets minus infinity.
      for (std::int32_t e = a + min_q - 1; e <= last; ++e) {
        const std::int32_t q = e - a + 1;
        const double v = RankSumSurprise(q, n, prefix[e + 1] - prefix[a]);
        // On equal surprise the shorter run stays.
        if (v > best) {
          best = v;
          best_end[a] = e;
        }
      }
    }
    tree.Set(static_cast<std::size_t>(a), best_end[a] >= 0 ? best : -std::numeric_limits<double>::infinity());
  };
  for (std::int32_t a = 0; a < n; ++a) evaluate(a);

  // Pieces do not influence each other, so taking the best run of all pieces
  // first finds the same bursts as searching each piece on its own.
  while (tree.Max() >= threshold) {
    const auto a = static_cast<std::int32_t>(tree.ArgMax());
    const std::int32_t e = best_end[a];
    // Intervals a..e lie between spikes a..e + 1.
    found.push_back({a, e + 1, tree.Max()});
    for (std::int32_t i = a; i <= e; ++i) free[i] = 0;
    // Only starts within the longest run before it see their piece change.
    const std::int32_t from = std::max(a - kRankSurpriseMaxIntervals, 0);
    mark_piece_ends(from, a);
    // Includes the taken intervals themselves, whose value drops to minus infinity so that they
    // cannot be picked again.
    for (std::int32_t i = from; i <= e; ++i) evaluate(i);
  }
  // Bursts were found in order of surprise; callers get them in order of time.
  std::sort(found.begin(), found.end(),
            [](const DetectedBurst& x, const DetectedBurst& y) { return x.first < y.first; });
  return found;
}

std::vector<DetectedBurst> DetectBurstsBy(const BurstMethodSettings& s, std::span<const double> t) {
  switch (s.method) {
    case BurstMethod::kMaxInterval:
      return DetectMaxIntervalBursts(t, s.max_interval);
    case BurstMethod::kPoissonSurprise:
      return DetectPoissonSurpriseBursts(t, s.poisson);
    case BurstMethod::kRankSurprise:
      return DetectRankSurpriseBursts(t, s.rank);
    case BurstMethod::kThreshold:
      break;
  }
  return {};
}

std::string BurstMethodName(BurstMethod m) {
  switch (m) {
    case BurstMethod::kMaxInterval:
      return "maxinterval";
    case BurstMethod::kPoissonSurprise:
      return "poisson";
    case BurstMethod::kRankSurprise:
      return "rank";
    case BurstMethod::kThreshold:
      break;
  }
  return "quorvex";
}

// The parameter names must match the tables in ParseBurstMethod, or the text could not be read
// back. The threshold method gives an empty text, as its minimum number of spikes is not part of
// these settings.
std::string BurstMethodParameters(const BurstMethodSettings& s) {
  auto pair = [](const char* name, double v) {
    return std::string(name) + "=" + ShortestNumberText(v);
  };
  switch (s.method) {
    case BurstMethod::kMaxInterval: {
      const MaxIntervalSettings& m = s.max_interval;
      return pair("max_start", m.max_start) + "," + pair("max_end", m.max_end) + "," +
             pair("min_gap", m.min_gap) + "," + pair("min_duration", m.min_duration) + "," +
             pair("min_spikes", m.min_spikes);
    }
    case BurstMethod::kPoissonSurprise:
      return pair("threshold", s.poisson.threshold) + "," +
             pair("min_spikes", s.poisson.min_spikes);
    case BurstMethod::kRankSurprise:
      return pair("limit", s.rank.limit) + "," + pair("alpha", s.rank.alpha) + "," +
             pair("min_spikes", s.rank.min_spikes);
    case BurstMethod::kThreshold:
      break;
  }
  return "";
}

std::string ParseBurstMethod(std::string_view text, BurstMethodSettings& s,
                             int& quorvex_min_spikes) {
  const std::size_t colon = text.find(':');
  const std::string_view method = text.substr(0, colon);
  // The table below points into these copies, so a text that fails halfway leaves the caller's
  // settings untouched.
  BurstMethodSettings out = s;
  int quorvex_min = quorvex_min_spikes;
  std::vector<NamedValue> names;
  if (method == "quorvex") {
    out.method = BurstMethod::kThreshold;
    names = {{"min_spikes", nullptr, &quorvex_min, 2, 1000}};
  } else if (method == "maxinterval") {
    out.method = BurstMethod::kMaxInterval;
    MaxIntervalSettings& m = out.max_interval;
    names = {{"max_start", &m.max_start, nullptr, 0, 1e6, true},
             {"max_end", &m.max_end, nullptr, 0, 1e6, true},
             {"min_gap", &m.min_gap, nullptr, 0, 1e6},
             {"min_duration", &m.min_duration, nullptr, 0, 1e6},
             {"min_spikes", nullptr, &m.min_spikes, 2, 1000}};
  } else if (method == "poisson") {
    out.method = BurstMethod::kPoissonSurprise;
    names = {{"threshold", &out.poisson.threshold, nullptr, 0, 1e6},
             {"min_spikes", nullptr, &out.poisson.min_spikes, 3, 1000}};
  } else if (method == "rank") {
    out.method = BurstMethod::kRankSurprise;
    // A limit of 0 is accepted because the detector then takes the percentile instead.
    names = {{"limit", &out.rank.limit, nullptr, 0, 1e6},
             {"alpha", &out.rank.alpha, nullptr, 0, 0.5, true},
             {"min_spikes", nullptr, &out.rank.min_spikes, 3, 1000}};
  } else {
    return "unknown burst method \"" + std::string(method) +
           "\" (quorvex, maxinterval, poisson or rank)";
  }
  // Without a colon the position is npos, and npos + 1 wraps to 0, which would read the method
  // name as a parameter.
  const std::string_view rest = colon == std::string_view::npos ? "" : text.substr(colon + 1);
  if (const NamedValuesError e = ReadNamedValues(rest, names)) {
    if (e.kind == NamedValuesError::Kind::kUnknownName)
      return "burst method " + std::string(method) + " has no parameter \"" + e.pair + "\"";
    return "bad value for " + e.name + ": " + e.value + " (" +
           ShortestNumberText(e.named->min) + (e.named->above_min ? " < " : " <= ") + e.name +
           " <= " + ShortestNumberText(e.named->max) + ")";
  }
  s = out;
  quorvex_min_spikes = quorvex_min;
  return "";
}

}  // namespace qv
