// tests/analysis/kernel_exp_test.cpp - the exponential of the kernel weights, alone and in batches.
#include "analysis/kernel_exp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace qv {
namespace {

// Distance in units in the last place, from the bits (both finite, same sign).
std::int64_t UlpsApart(double a, double b) {
  std::int64_t ia = 0, ib = 0;
  std::memcpy(&ia, &a, sizeof a);
  std::memcpy(&ib, &b, sizeof b);
  return ia > ib ? ia - ib : ib - ia;
}

// Arguments over the whole domain, denser where the kernels use it (a Gauss
// weight's exponent lies in -ln(200) .. 0), with the table's boundaries.
std::vector<double> Arguments() {
  std::vector<double> x = {0.0,
                           -0.0,
                           -std::log(200.0),
                           -1e-300,
                           1e-300,
                           -708.0,
                           708.0,
                           std::log(2.0) / 256,
                           -std::log(2.0) / 256,
                           -std::log(2.0)};
  std::mt19937_64 random(11);
  for (const double range : {6.0, 40.0, 708.0}) {
    std::uniform_real_distribution<double> d(-range, range / 8.0);
    for (int i = 0; i < 20000; ++i) x.push_back(d(random));
  }
  return x;
}

TEST(KernelExp, AgreesWithTheLibraryToOneUnitInTheLastPlace) {
  for (const double x : Arguments()) {
    const double e = KernelExp(x);
    ASSERT_LE(UlpsApart(e, std::exp(x)), 1) << "x = " << x;
  }
  EXPECT_EQ(KernelExp(0.0), 1.0);
  EXPECT_EQ(KernelExp(-0.0), 1.0);
}

TEST(KernelExp, OutsideTheTableRangeFallsBackToTheLibrary) {
  const double inf = std::numeric_limits<double>::infinity();
  for (const double x : {-708.5, -745.0, -1000.0, 709.5, 1000.0, -inf, inf})
    EXPECT_EQ(KernelExp(x), std::exp(x)) << "x = " << x;
  EXPECT_TRUE(std::isnan(KernelExp(std::numeric_limits<double>::quiet_NaN())));
}

// A batch gives the bits of the one-value form, whatever the length of the
// list and wherever a value outside the table range sits in it.
TEST(KernelExp, BatchGivesTheSameBitsAsOneValueAtATime) {
  std::vector<double> x = Arguments();
  x.insert(x.begin() + 300, -2000.0);
  x.insert(x.begin() + 301, std::numeric_limits<double>::quiet_NaN());
  for (const std::size_t length : {std::size_t{0}, std::size_t{1}, std::size_t{3}, std::size_t{255},
                                   std::size_t{257}, x.size()}) {
    std::vector<double> batch(length);
    KernelExp(std::span<const double>(x.data(), length), std::span<double>(batch));
    for (std::size_t i = 0; i < length; ++i) {
      const double one = KernelExp(x[i]);
      if (std::isnan(one)) {
        EXPECT_TRUE(std::isnan(batch[i]));
      } else {
        ASSERT_EQ(std::memcmp(&one, &batch[i], sizeof one), 0) << "x = " << x[i] << " at " << i;
      }
    }
  }
}

// Both forms of the batch, whichever the processor runs, give those bits too.
TEST(KernelExp, EachFormOfTheBatchGivesTheSameBits) {
  const std::vector<double> x = Arguments();
  auto check = [&x](bool (*reduce)(const double*, double*, std::size_t), const char* form) {
    std::vector<double> batch(x.size());
    ASSERT_TRUE(reduce(x.data(), batch.data(), x.size())) << form;
    for (std::size_t i = 0; i < x.size(); ++i) {
      const double one = KernelExp(x[i]);
      ASSERT_EQ(std::memcmp(&one, &batch[i], sizeof one), 0) << form << ", x = " << x[i];
    }
    const std::vector<double> outside = {1.0, -800.0, 2.0};
    std::vector<double> out(outside.size());
    EXPECT_FALSE(reduce(outside.data(), out.data(), outside.size())) << form;
  };
  check(kernel_exp::ReducePlain, "plain");
#if QV_KERNEL_EXP_AVX2
  if (kernel_exp::HasAvx2()) check(kernel_exp::ReduceAvx2, "AVX2");
#endif
}

}  // namespace
}  // namespace qv
