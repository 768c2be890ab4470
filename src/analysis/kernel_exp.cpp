// analysis/kernel_exp.cpp - the exponential of the Gauss-type kernel weights, one value or many.
#include "analysis/kernel_exp.h"

#include <algorithm>
#include <cstring>

namespace qv {
namespace kernel_exp {

// 2^(j/128) for j = 0..127, rounded to doubles (less j << 45), and the
// relative error of each rounding; side by side, as they are read together.
const std::array<Entry, kTableSize> kTable = {{
    {0x3ff0000000000000ULL, 0x0p+0},
    {0x3feff63da9fb3335ULL, 0x1.b3a271b43b67ap-54},
    {0x3fefec9a3e778061ULL, -0x1.16f65946455c7p-56},
    {0x3fefe315e86e7f85ULL, -0x1.05b6acb326ecp-54},
    {0x3fefd9b0d3158574ULL, 0x1.cce84e11bf0b5p-55},
    {0x3fefd06b29ddf6deULL, -0x1.bccad12f7a80cp-55},
    {0x3fefc74518759bc8ULL, 0x1.0f0c7465d3d4ep-57},
    {0x3fefbe3ecac6f383ULL, 0x1.0a370ba9a27a2p-54},
    {0x3fefb5586cf9890fULL, 0x1.79c6454114c9cp-54},
    {0x3fefac922b7247f7ULL, 0x1.eb7469fbedb1dp-55},
    {0x3fefa3ec32d3d1a2ULL, 0x1.e502ee78b3ff6p-60},
    {0x3fef9b66affed31bULL, -0x1.9e8e43a03167fp-57},
    {0x3fef9301d0125b51ULL, -0x1.55912a466bf5cp-54},
    {0x3fef8abdc06c31ccULL, -0x1.04f7690e4eea5p-58},
    {0x3fef829aaea92de0ULL, -0x1.1c95f6b4feecbp-54},
    {0x3fef7a98c8a58e51ULL, 0x1.0d38182feed0dp-55},
    {0x3fef72b83c7d517bULL, -0x1.01ad9a5481bccp-55},
    {0x3fef6af9388c8deaULL, -0x1.f1faeff96701ap-55},
    {0x3fef635beb6fcb75ULL, 0x1.b8dcffd452781p-55},
    {0x3fef5be084045cd4ULL, -0x1.6d66e7706ab85p-54},
    {0x3fef54873168b9aaULL, 0x1.aebaecf209763p-54},
    {0x3fef4d5022fcd91dULL, -0x1.fe83c6b5fb6dcp-55},
    {0x3fef463b88628cd6ULL, 0x1.a68a23915a494p-55},
    {0x3fef3f49917ddc96ULL, 0x1.07fc4148fe44p-55},
    {0x3fef387a6e756238ULL, 0x1.68e8e9e5285d1p-54},
    {0x3fef31ce4fb2a63fULL, 0x1.75cee78c5d31bp-55},
    {0x3fef2b4565e27cddULL, 0x1.04999e88c6391p-55},
    {0x3fef24dfe1f56381ULL, -0x1.6bbbd5ffc67abp-54},
    {0x3fef1e9df51fdee1ULL, 0x1.2f56182864e8p-55},
    {0x3fef187fd0dad990ULL, -0x1.d0f09b6c3aecdp-60},
    {0x3fef1285a6e4030bULL, 0x1.b33a2b84f15fbp-55},
    {0x3fef0cafa93e2f56ULL, 0x1.e038ff2193659p-57},
    {0x3fef06fe0a31b715ULL, 0x1.349be666c9abbp-55},
    {0x3fef0170fc4cd831ULL, 0x1.64498a69b5995p-55},
    {0x3feefc08b26416ffULL, 0x1.fdeab81d68e4ep-55},
    {0x3feef6c55f929ff1ULL, -0x1.6a60a3a6aa96cp-55},
    {0x3feef1a7373aa9cbULL, -0x1.248875102a671p-54},
    {0x3feeecae6d05d866ULL, -0x1.909f91227eab6p-54},
    {0x3feee7db34e59ff7ULL, -0x1.1ce7a0e552fdp-56},
    {0x3feee32dc313a8e5ULL, -0x1.9192001140a09p-54},
    {0x3feedea64c123422ULL, 0x1.5a41634b7af09p-55},
    {0x3feeda4504ac801cULL, -0x1.31243aa6e56bfp-54},
    {0x3feed60a21f72e2aULL, -0x1.8b1968adf5bddp-58},
    {0x3feed1f5d950a897ULL, -0x1.c202452123b08p-56},
    {0x3feece086061892dULL, 0x1.2e969c49a546cp-59},
    {0x3feeca41ed1d0057ULL, 0x1.662ab43d3d0ccp-54},
    {0x3feec6a2b5c13cd0ULL, 0x1.eca5384f67f27p-57},
    {0x3feec32af0d7d3deULL, 0x1.40321e75137cbp-54},
    {0x3feebfdad5362a27ULL, 0x1.68e098e7af709p-56},
    {0x3feebcb299fddd0dULL, 0x1.32026be075af5p-54},
    {0x3feeb9b2769d2ca7ULL, -0x1.f8f915bc1a9f7p-55},
    {0x3feeb6daa2cf6642ULL, -0x1.7e5fddd0b388ep-55},
    {0x3feeb42b569d4f82ULL, -0x1.8e6b5e6173483p-56},
    {0x3feeb1a4ca5d920fULL, -0x1.60bd01a5501eep-55},
    {0x3feeaf4736b527daULL, 0x1.3389fb61ad113p-54},
    {0x3feead12d497c7fdULL, 0x1.b8ffbf6619024p-56},
    {0x3feeab07dd485429ULL, 0x1.0622fae5f718fp-54},
    {0x3feea9268a5946b7ULL, 0x1.4905c25e29197p-60},
    {0x3feea76f15ad2148ULL, 0x1.433a6244ce433p-54},
    {0x3feea5e1b976dc09ULL, -0x1.ce101a63d96cdp-55},
    {0x3feea47eb03a5585ULL, -0x1.c2e57b3e01455p-55},
    {0x3feea34634ccc320ULL, -0x1.44d8d361a051cp-55},
    {0x3feea23882552225ULL, -0x1.3d044a3d0936ep-54},
    {0x3feea155d44ca973ULL, 0x1.71b12bee00a2ap-58},
    {0x3feea09e667f3bcdULL, -0x1.3b5e9fb48d517p-54},
    {0x3feea012750bdabfULL, -0x1.a058b3d78a3edp-57},
    {0x3fee9fb23c651a2fULL, -0x1.3692d0105d39cp-57},
    {0x3fee9f7df9519484ULL, -0x1.0defb34032bdep-55},
    {0x3fee9f75e8ec5f74ULL, -0x1.821c6120f9333p-56},
    {0x3fee9f9a48a58174ULL, -0x1.6ed1f7b923c0fp-55},
    {0x3fee9feb564267c9ULL, -0x1.6133df3d87b8bp-55},
    {0x3feea0694fde5d3fULL, 0x1.09daaa504972fp-54},
    {0x3feea11473eb0187ULL, -0x1.b411fe454f9dcp-56},
    {0x3feea1ed0130c132ULL, 0x1.4eb70c75d55a2p-54},
    {0x3feea2f336cf4e62ULL, 0x1.5efe2e1fd66cap-57},
    {0x3feea427543e1a12ULL, -0x1.8a66689fc30e1p-55},
    {0x3feea589994cce13ULL, -0x1.36c49b2d71954p-54},
    {0x3feea71a4623c7adULL, -0x1.064c3f48f387dp-55},
    {0x3feea8d99b4492edULL, -0x1.4d4fd7e4d9998p-54},
    {0x3feeaac7d98a6699ULL, 0x1.0aa4cac034b15p-54},
    {0x3feeace5422aa0dbULL, 0x1.db4aaca3e0b59p-55},
    {0x3feeaf3216b5448cULL, -0x1.5c4174a03a175p-57},
    {0x3feeb1ae99157736ULL, 0x1.bfb8bd1c86fe8p-56},
    {0x3feeb45b0b91ffc6ULL, -0x1.30a18fbe2cc11p-54},
    {0x3feeb737b0cdc5e5ULL, -0x1.dd29c4d8f417ap-58},
    {0x3feeba44cbc8520fULL, -0x1.c1579e2342a72p-57},
    {0x3feebd829fde4e50ULL, -0x1.24309b6617b38p-54},
    {0x3feec0f170ca07baULL, -0x1.5c5c13817ff9ep-55},
    {0x3feec49182a3f090ULL, 0x1.1b24c1bc0366fp-56},
    {0x3feec86319e32323ULL, 0x1.dcc4b0023a4a9p-57},
    {0x3feecc667b5de565ULL, -0x1.7c36f84739ce5p-55},
    {0x3feed09bec4a2d33ULL, 0x1.b1c15e12f1b15p-55},
    {0x3feed503b23e255dULL, -0x1.1bc2a04e001dep-54},
    {0x3feed99e1330b358ULL, 0x1.0ceea8b90f003p-54},
    {0x3feede6b5579fdbfULL, 0x1.4662b39312664p-55},
    {0x3feee36bbfd3f37aULL, -0x1.2de7bf0d9cb3cp-55},
    {0x3feee89f995ad3adULL, 0x1.c18531b0d6856p-55},
    {0x3feeee07298db666ULL, -0x1.07c2d046d2b3cp-54},
    {0x3feef3a2b84f15fbULL, -0x1.5c36a88f7a385p-58},
    {0x3feef9728de5593aULL, -0x1.0a2f5961a7c57p-54},
    {0x3feeff76f2fb5e47ULL, -0x1.8dfe7057893c1p-57},
    {0x3fef05b030a1064aULL, -0x1.1f0b8e2e5b864p-54},
    {0x3fef0c1e904bc1d2ULL, 0x1.5025b2836566cp-56},
    {0x3fef12c25bd71e09ULL, -0x1.1bf3fdd35110dp-54},
    {0x3fef199bdd85529cULL, 0x1.36e3a8fcb2dbep-56},
    {0x3fef20ab5fffd07aULL, 0x1.ee658f0931a9ep-55},
    {0x3fef27f12e57d14bULL, 0x1.4e037f376241ep-55},
    {0x3fef2f6d9406e7b5ULL, 0x1.3bf6a468a872ap-57},
    {0x3fef3720dcef9069ULL, 0x1.766f170d973bp-57},
    {0x3fef3f0b555dc3faULL, -0x1.08e669b4012a9p-55},
    {0x3fef472d4a07897cULL, -0x1.fb1892b0ce196p-55},
    {0x3fef4f87080d89f2ULL, -0x1.00d6a8bfe9cdbp-54},
    {0x3fef5818dcfba487ULL, 0x1.4a6c80f985371p-56},
    {0x3fef60e316c98398ULL, -0x1.292f786c13253p-55},
    {0x3fef69e603db3285ULL, 0x1.e5713e70562a4p-55},
    {0x3fef7321f301b460ULL, 0x1.437d67a1f6ca6p-55},
    {0x3fef7c97337b9b5fULL, -0x1.2d779801c41c4p-55},
    {0x3fef864614f5a129ULL, -0x1.92caeb9e641f2p-55},
    {0x3fef902ee78b3ff6ULL, 0x1.4b78fb657cf21p-56},
    {0x3fef9a51fbc74c83ULL, 0x1.3c8ee262b17c2p-55},
    {0x3fefa4afa2a490daULL, -0x1.ffb1b4095a057p-55},
    {0x3fefaf482d8e67f1ULL, -0x1.daa7e17fd28b5p-55},
    {0x3fefba1bee615a27ULL, 0x1.ec3c81c06e876p-55},
    {0x3fefc52b376bba97ULL, 0x1.429e3715a40ccp-55},
    {0x3fefd0765b6e4540ULL, 0x1.a60b24489b84dp-55},
    {0x3fefdbfdad9cbe14ULL, -0x1.e349b31393ddbp-55},
    {0x3fefe7c1819e90d8ULL, 0x1.790fcbd041e0dp-56},
    {0x3feff3c22b8f71f1ULL, 0x1.31a6939da4ccfp-58},
}};

namespace {
using LanePair = double __attribute__((vector_size(2 * sizeof(double))));
using LaneMask = std::int64_t __attribute__((vector_size(2 * sizeof(std::int64_t))));
}  // namespace

// The two forms of the batch run two values at a time with SSE2 and four
// with AVX2; both do the same operations on each value (no fused
// multiply-add), so they give the same bits as the one-value form.
//
// Without AVX2 the range is tested in a pass of its own: the compiler does
// not run the test and the table lookups of one loop together two at a time.
bool ReducePlain(const double* x, double* out, std::size_t n) {
  // Each lane starts as all ones, which is how a vector comparison marks true; a false comparison
  // gives 0. ANDing every pair into it keeps a lane at -1 only while each value seen in that lane
  // passed, and a lane that has dropped to 0 cannot recover.
  LaneMask inside = {-1, -1};
  std::size_t i = 0;
  // Written as i + 2 <= n because n is unsigned: n - 2 would wrap round for n below 2. With n = 5
  // the loop takes i = 0 and 2 and leaves i = 4 for the scalar loop below.
  for (; i + 2 <= n; i += 2) {
    LanePair v;
    // A copy rather than a cast of the pointer: x is only aligned for a double, while a LanePair
    // expects 16 bytes.
    std::memcpy(&v, x + i, sizeof v);
    // The same limits as InDomain, so a change there has to be made here and in ReduceAvx2 too. A
    // NaN fails both comparisons and clears its lane like a value that is too large.
    inside &= (v >= -708.0) & (v <= 708.0);
  }
  // Stays -1 only if both lanes passed, as -1 & 0 is 0. With fewer than two values the mask is
  // still at its start value, so the answer rests on the scalar loop alone, and an empty list
  // passes.
  bool all = (inside[0] & inside[1]) != 0;
  for (; i < n; ++i) all &= InDomain(x[i]);
  // Leaves before the first write, so out still holds its old contents on failure here, unlike in
  // ReduceAvx2.
  if (!all) return false;
  // No test is left in this loop, only Reduced, which has no branches. For x = 0 it finds k = 0
  // and r = 0, takes entry 0 with scale 1 and tail 0, and gives exactly 1; for x near ln 2, k is
  // 128, so j is 0 and the shifted k adds one to the exponent, giving a scale of 2.
  for (std::size_t k = 0; k < n; ++k) out[k] = Reduced(x[k]);
  return true;
}

#if QV_KERNEL_EXP_AVX2
// The test as bits of a lane-wide integer, which keeps the loop one loop.
__attribute__((target("avx2"))) bool ReduceAvx2(const double* x, double* out, std::size_t n) {
  // Collects failures, the opposite sense to the mask in ReducePlain: 0 means that no value has
  // fallen outside so far.
  std::int64_t outside = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const double v = x[i];
    // Joined with | instead of ||, so there is no short-circuit branch inside the loop. The test v
    // != v is needed for NaN, for which both range comparisons are false: 709 and NaN each give 1,
    // while -708 gives 0.
    outside |= static_cast<std::int64_t>((v < -708.0) | (v > 708.0) | (v != v));
    // Runs for outside values as well. Their result is meaningless, but the table index is masked
    // to 0..127, so even an infinity or a NaN reads within kTable. The caller has to discard the
    // whole output when the return value is false.
    out[i] = Reduced(v);
  }
  return outside == 0;
}

// Has to be asked before ReduceAvx2 is called: that function is built with AVX2 instructions
// whatever the rest of the program targets, and a processor without them would stop on an illegal
// instruction.
bool HasAvx2() {
  // The processor is asked on the first call only; later batches read the stored answer.
  // Initialisation of a local static is thread-safe, so the first calls may come from several
  // threads.
  static const bool avx2 = __builtin_cpu_supports("avx2");
  return avx2;
}
#endif

}  // namespace kernel_exp

// Tries the whole list with the fast reduction and falls back to the one-value form if any element
// lies outside the domain. For x = {0, 800} the reduction reports failure, then the loop gives 1
// through Reduced and infinity through std::exp. The fallback reads x again after out may have
// been written, which is one reason why the two must not overlap. A single outlier costs the batch
// its speed, not its accuracy.
void KernelExp(std::span<const double> x, std::span<double> out) {
  // Bounds both reads and writes by the shorter list; elements of out beyond that keep their
  // values.
  const std::size_t n = std::min(x.size(), out.size());
#if QV_KERNEL_EXP_AVX2
  // The choice affects speed only, since both forms pass each value through Reduced. After a
  // failure the two leave out in different states, but the fallback overwrites all n elements
  // either way.
  const bool reduced = kernel_exp::HasAvx2() ? kernel_exp::ReduceAvx2(x.data(), out.data(), n)
                                             : kernel_exp::ReducePlain(x.data(), out.data(), n);
#else
  // Here ReduceAvx2 and HasAvx2 are not even declared, so this branch must not name them.
  const bool reduced = kernel_exp::ReducePlain(x.data(), out.data(), n);
#endif
  // Some value outside the domain: all of them one at a time.
  if (!reduced)
    for (std::size_t i = 0; i < n; ++i) out[i] = KernelExp(x[i]);
}

}  // namespace qv
