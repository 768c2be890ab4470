// analysis/isi_ranking.cpp - rewriting a spike train from the ranks of its intervals.
#include "analysis/isi_ranking.h"

#include <algorithm>
#include <span>

#include "analysis/intervals.h"
#include "analysis/spike_train.h"

namespace qv {

void RankingIsis(Workspace& ws, int p) {
  IsiSequence(ws, p);
  Panel& pn = ws.panel(p);
  const std::int32_t n = pn.y_count;
  SortRange(ws, 0, n, p, SortTarget::kScratch);
  const std::span<const double> sorted = ws.scratch.span(0, n);
  const std::span<double> y = pn.y.span(0, n);
  // handed[i] counts the ranks already given to the value at sorted[i], so
  // that tied values take successive ranks.
  const std::span<double> handed = pn.x.span(0, n);
  std::fill(handed.begin(), handed.end(), 0.0);
  for (double& v : y) {
    const auto i = static_cast<std::size_t>(std::lower_bound(sorted.begin(), sorted.end(), v) -
                                            sorted.begin());
    v = static_cast<double>(i) + handed[i] + 1.0;
    handed[i] += 1.0;
  }
  Channel& ch = ws.channel(pn.c0);
  const double rank_total = 0.5 * static_cast<double>(n) * (static_cast<double>(n) + 1.0);
  const double factor = ws.options.ranking_normalized && n > 0 ? ch.end_time / rank_total : 1.0;
  const std::span<double> t = ch.spikes.times.span(0, n + 1);
  t[0] = 0.0;
  double sum = 0.0;
  for (std::int32_t k = 1; k <= n; ++k) {
    sum += y[static_cast<std::size_t>(k - 1)];
    t[static_cast<std::size_t>(k)] = factor * sum;
  }
}

}  // namespace qv
