// analysis/parallel.h - long computations split over the processor's cores.
#ifndef QUORVEX_ANALYSIS_PARALLEL_H
#define QUORVEX_ANALYSIS_PARALLEL_H

#include <cstdint>
#include <functional>

namespace qv {

// How many threads ParallelFor uses: the processor's cores (at most 16) unless
// set otherwise; 1 computes everything on the calling thread.
int ComputeThreads();
void SetComputeThreads(int threads);

// Runs body(i) for every i in 0 .. count - 1, on ComputeThreads() threads of
// which the caller is one, each taking the next item from a shared counter.
// Each item must write only what belongs to it, so that the results are the
// same to the bit however many threads run. Returns when every item is done;
// the first exception an item throws is thrown again here once the other
// threads have stopped taking items. The caller's Progress must not be used
// from `body`: report and poll before or after.
void ParallelFor(std::int64_t count, const std::function<void(std::int64_t)>& body);

}  // namespace qv

#endif  // QUORVEX_ANALYSIS_PARALLEL_H
