// analysis/repeated_sum.h - the rounded sum of one value added many times.
#ifndef QUORVEX_ANALYSIS_REPEATED_SUM_H
#define QUORVEX_ANALYSIS_REPEATED_SUM_H

#include <cstdint>

namespace qv {

// What `count` additions of w to 0.0 give, each addition rounded, bit for
// bit: a bin that gets w for each of its values holds this. Costs a few steps
// per power of two the sum passes through instead of one per addition.
double RepeatedSum(double w, std::int64_t count);

}  // namespace qv

#endif  // QUORVEX_ANALYSIS_REPEATED_SUM_H
