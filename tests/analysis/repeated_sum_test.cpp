// tests/analysis/repeated_sum_test.cpp - a run of equal additions summed at once, bit for bit.
#include "analysis/repeated_sum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>

namespace qv {
namespace {

double AddOneByOne(double w, std::int64_t count) {
  double s = 0.0;
  for (std::int64_t i = 0; i < count; ++i) s += w;
  return s;
}

TEST(RepeatedSumTest, EqualsAdditionOneByOne) {
  struct Case {
    double w;
    std::int64_t count;
  };
  const Case cases[] = {
      {0.1, 0},
      {0.1, 1},
      {0.1, 1000000},
      {1.0 / 3.0, 777777},
      {500.0, 3},
      {1.0 / (0.001 * 131069), 131070},  // an ISI histogram's weight
      {1.0 + 0x1p-52, 300000},           // halfway cases from the second binade on
      {0x1p-60, 5000},                   // far below 1: stays exact longer
      {3.0, 100000},                     // whole numbers, exact throughout
      {1e300, 1000},                     // runs into infinity
      {-0.25, 1000},                     // not a bin weight, summed all the same
      {0.0, 5},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RepeatedSum(c.w, c.count), AddOneByOne(c.w, c.count)) << c.w << " x " << c.count;
}

// Random mantissas: about half of them end in a 1 bit, so that the sum meets
// halfway roundings (ties to even) in the binade above w.
TEST(RepeatedSumTest, RandomWeightsAndCounts) {
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> mantissa(1.0, 2.0);
  std::uniform_int_distribution<int> exponent(-40, 20);
  std::uniform_int_distribution<std::int64_t> count(0, 40000);
  for (int i = 0; i < 300; ++i) {
    const double w = std::ldexp(mantissa(rng), exponent(rng));
    const std::int64_t n = count(rng);
    ASSERT_EQ(RepeatedSum(w, n), AddOneByOne(w, n)) << std::hexfloat << w << " x " << n;
  }
}

TEST(RepeatedSumTest, StopsWhereAdditionsNoLongerChangeTheSum) {
  // Ones sum exactly up to 2^53, where 2^53 + 1 is halfway and rounds back
  // to 2^53: too many additions to make one by one, the same sum.
  EXPECT_EQ(RepeatedSum(1.0, 9007199254740992LL + 1000), 9007199254740992.0);
}

}  // namespace
}  // namespace qv
