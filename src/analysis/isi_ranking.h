// analysis/isi_ranking.h - rewriting a spike train from the ranks of its intervals.
#ifndef QUORVEX_ANALYSIS_ISI_RANKING_H
#define QUORVEX_ANALYSIS_ISI_RANKING_H

#include "model/workspace.h"

namespace qv {

// Replaces panel p's ISI sequence by the ranks 1..n of its values (tied
// values take successive ranks in series order) and rewrites C0's spike list
// as the running sums of the ranks: t[0] = 0, t[k] = f x (rank_1 + .. +
// rank_k). f is 1, or with "ISI ranking normalized" E / (n (n + 1) / 2), so
// that the new train keeps the channel's duration E. Later entries and the
// count stay; the panel's X series is used as scratch. The caller recomputes
// all panels afterwards.
void RankingIsis(Workspace& ws, int p);

}  // namespace qv

#endif  // QUORVEX_ANALYSIS_ISI_RANKING_H
