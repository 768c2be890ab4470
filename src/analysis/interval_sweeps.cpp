// analysis/interval_sweeps.cpp - spikes picked by their intervals against a threshold, and walks
// through ascending lists.
#include "analysis/interval_sweeps.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <type_traits>

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "model/errors.h"

namespace qv {
namespace {

// How the intervals after up to 64 spikes in a row compare with a threshold
// b: bit i stands for the interval t[i + 1] - t[i]. Judging 64 spikes in one
// go lets the sweeps below skip the spikes that nothing happens at a word at
// a time, and spend work only on onsets and ends. A NaN interval is neither
// above, below nor at least b, as with single comparisons.
struct IntervalBits {
  std::uint64_t above = 0;
  std::uint64_t below = 0;
  std::uint64_t at_least = 0;
};

// The comparisons a sweep needs; the bits of the others stay clear.
enum Comparisons : unsigned { kAbove = 1, kBelow = 2, kAtLeast = 4 };

// The bits of the intervals after t[0 .. n - 1] (n <= 64; t[n] is read).
template <unsigned C>
inline IntervalBits CompareIntervals(const double* t, int n, double b) {
  IntervalBits bits;
  int i = 0;
#if defined(__SSE2__)
  const __m128d bb = _mm_set1_pd(b);
  const auto mask = [](__m128d m, int at) {
    return static_cast<std::uint64_t>(_mm_movemask_pd(m)) << at;
  };
#pragma GCC unroll 32
  for (; i + 2 <= n; i += 2) {
    const __m128d d = _mm_sub_pd(_mm_loadu_pd(t + i + 1), _mm_loadu_pd(t + i));
    if constexpr ((C & kAbove) != 0) bits.above |= mask(_mm_cmpgt_pd(d, bb), i);
    if constexpr ((C & kBelow) != 0) bits.below |= mask(_mm_cmplt_pd(d, bb), i);
    if constexpr ((C & kAtLeast) != 0) bits.at_least |= mask(_mm_cmpge_pd(d, bb), i);
  }
#endif
  for (; i < n; ++i) {
    const double d = t[i + 1] - t[i];
    if constexpr ((C & kAbove) != 0) bits.above |= static_cast<std::uint64_t>(d > b) << i;
    if constexpr ((C & kBelow) != 0) bits.below |= static_cast<std::uint64_t>(d < b) << i;
    if constexpr ((C & kAtLeast) != 0) bits.at_least |= static_cast<std::uint64_t>(d >= b) << i;
  }
  return bits;
}

template <WalkPass P>
bool Passes(double entry, double q) {
  if constexpr (P == WalkPass::kAtMost) return entry <= q;
  return !(q < entry);
}

// The positions of the set bits of the bytes, for finding a mask's spikes
// a byte at a time without a branch per spike.
struct BytePositions {
  std::array<std::array<std::uint8_t, 8>, 256> at{};
  std::array<std::uint8_t, 256> count{};
};

constexpr BytePositions MakeBytePositions() {
  BytePositions table;
  for (int byte = 0; byte < 256; ++byte) {
    int k = 0;
    for (int bit = 0; bit < 8; ++bit)
      if (((byte >> bit) & 1) != 0) table.at[byte][k++] = static_cast<std::uint8_t>(bit);
    table.count[byte] = static_cast<std::uint8_t>(k);
  }
  return table;
}

constexpr BytePositions kBytePositions = MakeBytePositions();

// The vector steps of the sweeps and walks, in two widths: two lanes with
// SSE2 (one at a time elsewhere) and four with AVX2, the same comparisons
// either way. The AVX2 forms are only inlined into code built for AVX2.
struct PlainLanes {
  // Bit i tells whether q stops at v[i], for kLook values (a multiple of 4).
  template <std::size_t kLook, WalkPass P>
  static unsigned Stops(const double* v, double q) {
    unsigned stops = 0;
#if defined(__SSE2__)
    const __m128d qq = _mm_set1_pd(q);
    for (std::size_t i = 0; i < kLook; i += 2) {
      const __m128d e = _mm_loadu_pd(v + i);
      const __m128d stop = P == WalkPass::kAtMost ? _mm_cmpnle_pd(e, qq) : _mm_cmplt_pd(qq, e);
      stops |= static_cast<unsigned>(_mm_movemask_pd(stop)) << i;
    }
#else
    for (std::size_t i = 0; i < kLook; ++i)
      stops |= static_cast<unsigned>(!Passes<P>(v[i], q)) << i;
#endif
    return stops;
  }

  // Writes j0 + i for the set bits i of m into out, in order; returns their
  // number.
  static std::size_t Positions(std::int32_t j0, std::uint64_t m, std::int32_t* out) {
    std::size_t k = 0;
    for (; m != 0; m &= m - 1) out[k++] = j0 + std::countr_zero(m);
    return k;
  }
};

std::atomic<bool> wide_lanes_allowed{true};

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define QV_SWEEP_AVX2 1
struct Avx2Lanes {
  template <std::size_t kLook, WalkPass P>
  __attribute__((target("avx2"))) static unsigned Stops(const double* v, double q) {
    unsigned stops = 0;
    const __m256d qq = _mm256_set1_pd(q);
    for (std::size_t i = 0; i < kLook; i += 4) {
      const __m256d e = _mm256_loadu_pd(v + i);
      const __m256d stop = P == WalkPass::kAtMost ? _mm256_cmp_pd(e, qq, _CMP_NLE_US)
                                                  : _mm256_cmp_pd(qq, e, _CMP_LT_OS);
      stops |= static_cast<unsigned>(_mm256_movemask_pd(stop)) << i;
    }
    return stops;
  }

  // As PlainLanes::Positions, a byte of m at a time; writes up to 7 entries
  // past those it returns.
  __attribute__((target("avx2"))) static std::size_t Positions(std::int32_t j0, std::uint64_t m,
                                                               std::int32_t* out) {
    std::size_t k = 0;
    for (int i = 0; i < 8; ++i) {
      const auto byte = static_cast<unsigned>((m >> (8 * i)) & 0xff);
      const __m128i bits =
          _mm_loadl_epi64(reinterpret_cast<const __m128i*>(kBytePositions.at[byte].data()));
      const __m256i at =
          _mm256_add_epi32(_mm256_cvtepu8_epi32(bits), _mm256_set1_epi32(j0 + 8 * i));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k), at);
      k += kBytePositions.count[byte];
    }
    return k;
  }

  // The bits of a whole chunk's intervals, four at a time: the same
  // comparisons, ordered and false for NaN, on the same differences.
  template <unsigned C>
  __attribute__((target("avx2"))) static IntervalBits Compare(const double* t, double b) {
    IntervalBits bits;
    const __m256d bb = _mm256_set1_pd(b);
#pragma GCC unroll 16
    for (int i = 0; i < 64; i += 4) {
      const __m256d d = _mm256_sub_pd(_mm256_loadu_pd(t + i + 1), _mm256_loadu_pd(t + i));
      if constexpr ((C & kAbove) != 0)
        bits.above |=
            static_cast<std::uint64_t>(_mm256_movemask_pd(_mm256_cmp_pd(d, bb, _CMP_GT_OS))) << i;
      if constexpr ((C & kBelow) != 0)
        bits.below |=
            static_cast<std::uint64_t>(_mm256_movemask_pd(_mm256_cmp_pd(d, bb, _CMP_LT_OS))) << i;
      if constexpr ((C & kAtLeast) != 0)
        bits.at_least |=
            static_cast<std::uint64_t>(_mm256_movemask_pd(_mm256_cmp_pd(d, bb, _CMP_GE_OS))) << i;
    }
    return bits;
  }
};

bool HasAvx2() {
  static const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
                           __builtin_cpu_supports("popcnt");
  return avx2 && wide_lanes_allowed.load(std::memory_order_relaxed);
}
#else
#define QV_SWEEP_AVX2 0
#endif

// A chunk of up to 64 spikes j0 .. j0 + 63: the bits of the intervals after
// them and before them (the interval before a spike is the one after the
// spike before it), and which of them lie inside the sweep.
struct SpikeChunk {
  std::int32_t j0;
  IntervalBits after, before;
  std::uint64_t inside;
};

// The chunk of n spikes from j0 whose intervals compare as `after`; `carry`
// holds the bits of the interval before j0 and moves on to the chunk's last.
inline SpikeChunk MakeChunk(std::int32_t j0, int n, const IntervalBits& after,
                            IntervalBits& carry) {
  SpikeChunk c;
  c.j0 = j0;
  c.after = after;
  c.before = {after.above << 1 | carry.above, after.below << 1 | carry.below,
              after.at_least << 1 | carry.at_least};
  c.inside = n == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1;
  carry = {after.above >> 63, after.below >> 63, after.at_least >> 63};
  return c;
}

// The sweep's loop; visit(chunk, lanes) gets the lanes to find its spikes
// with.
template <typename Lanes, unsigned C, typename Visit>
__attribute__((always_inline)) inline void SweepWith(const double* t, std::int32_t from,
                                                     std::int32_t to, double b, Visit& visit) {
  IntervalBits carry = CompareIntervals<C>(t + from - 1, 1, b);
  for (std::int32_t j0 = from; j0 <= to; j0 += 64) {
    const int n = static_cast<int>(std::min<std::int32_t>(64, to - j0 + 1));
    IntervalBits after;
#if QV_SWEEP_AVX2
    if constexpr (std::is_same_v<Lanes, Avx2Lanes>) {
      after = n == 64 ? Lanes::template Compare<C>(t + j0, b) : CompareIntervals<C>(t + j0, n, b);
    } else
#endif
    {
      after = n == 64 ? CompareIntervals<C>(t + j0, 64, b) : CompareIntervals<C>(t + j0, n, b);
    }
    visit(MakeChunk(j0, n, after, carry), Lanes{});
  }
}

// Where the processor has AVX2 the whole sweep is built for it, with
// single-instruction bit scans and counts. No fused multiply-add is
// enabled, so the arithmetic of the visits is that of the plain sweep.
#if QV_SWEEP_AVX2
template <unsigned C, typename Visit>
__attribute__((target("avx2,bmi,popcnt"))) void SweepAvx2(const double* t, std::int32_t from,
                                                          std::int32_t to, double b, Visit& visit) {
  SweepWith<Avx2Lanes, C>(t, from, to, b, visit);
}
#endif

// Calls visit(chunk, lanes) for the spikes from..to (1 <= from,
// to <= count - 2) in order, with the comparisons C.
template <unsigned C, typename Visit>
void ForEachChunk(std::span<const double> t, std::int32_t from, std::int32_t to, double b,
                  Visit&& visit) {
  if (to < from) return;
  if (from < 1 || static_cast<std::size_t>(to) + 2 > t.size())
    throw CapacityError("burst detection outside the spike list");
#if QV_SWEEP_AVX2
  if (HasAvx2()) return SweepAvx2<C>(t.data(), from, to, b, visit);
#endif
  SweepWith<PlainLanes, C>(t.data(), from, to, b, visit);
}

// The comparisons that a rule reads.
template <SpikeRule R>
constexpr unsigned ComparisonsOf() {
  if constexpr (R == SpikeRule::kOnsetAtMost || R == SpikeRule::kLongAfter) return kAbove;
  if constexpr (R == SpikeRule::kNotShortAfter) return kBelow;
  return kAbove | kBelow;
}

// The spikes of a chunk that match a rule.
template <SpikeRule R>
std::uint64_t Matching(const SpikeChunk& c) {
  std::uint64_t m = 0;
  if constexpr (R == SpikeRule::kOnsetAtMost) m = c.before.above & ~c.after.above;
  if constexpr (R == SpikeRule::kOnset) m = c.before.above & c.after.below;
  if constexpr (R == SpikeRule::kEnd) m = c.before.below & c.after.above;
  if constexpr (R == SpikeRule::kLongAfter) m = c.after.above;
  if constexpr (R == SpikeRule::kNotShortAfter) m = ~c.after.below;
  return m & c.inside;
}

// A list of spikes (their times or indexes) in the room given; `next` is
// where the next one goes.
struct SpikeList {
  explicit SpikeList(std::span<double> out) : room(out), next(room.data()) {}
  // Makes sure that `more` spikes fit.
  void Expect(std::size_t more) const {
    if (static_cast<std::ptrdiff_t>(more) > room.data() + room.size() - next)
      throw CapacityError("burst detection: spike list full");
  }
  std::span<const double> list() const {
    return room.first(static_cast<std::size_t>(next - room.data()));
  }

  std::span<double> room;
  double* next;
};

// The spike indexes that a sweep finds, gathered and handed to flush(span)
// in batches, so that the loop that writes them runs long and seldom
// mispredicts where it ends (a loop per chunk would, at every chunk).
template <typename Flush>
class SpikeBatch {
 public:
  explicit SpikeBatch(Flush flush) : flush_(flush) {}
  template <typename Lanes>
  void Add(std::int32_t j0, std::uint64_t m, Lanes) {
    count_ += Lanes::Positions(j0, m, at_.data() + count_);
    if (count_ >= kBatch) Finish();
  }
  void Finish() {
    flush_(std::span<const std::int32_t>(at_.data(), count_));
    count_ = 0;
  }

 private:
  static constexpr std::size_t kBatch = 1024;
  std::array<std::int32_t, kBatch + 64 + 8> at_;  // a chunk's spikes and a byte's overshoot
  std::size_t count_ = 0;
  Flush flush_;
};

// The times of the spikes at `indexes` of t, appended to a list.
void AppendTimes(std::span<const double> t, std::span<const std::int32_t> indexes,
                 SpikeList& list) {
  list.Expect(indexes.size());
  for (std::size_t i = 0; i < indexes.size(); ++i)
    list.next[i] = t[static_cast<std::size_t>(indexes[i])];
  list.next += indexes.size();
}

// The bits of a chunk's spikes from..to.
std::uint64_t SpikesFromTo(const SpikeChunk& c, std::int32_t from, std::int32_t to) {
  const std::int64_t lo = std::max<std::int64_t>(std::int64_t{from} - c.j0, 0);
  const std::int64_t hi = std::min<std::int64_t>(std::int64_t{to} - c.j0, 63);
  if (lo > hi) return 0;
  const std::uint64_t up_to_hi = hi == 63 ? ~std::uint64_t{0} : (std::uint64_t{1} << (hi + 1)) - 1;
  return up_to_hi & ~((std::uint64_t{1} << lo) - 1);
}

// The first entry of `list` from m on that q does not pass, or the list's
// length. kLook entries are looked at a time, so that a walk whose usual
// step is shorter than that finds its place without a branch that the
// processor cannot foresee.
template <typename Lanes, std::size_t kLook, WalkPass P>
__attribute__((always_inline)) inline std::size_t Stop(std::span<const double> list, std::size_t m,
                                                       double q) {
  for (; m + kLook <= list.size(); m += kLook) {
    const unsigned stops = Lanes::template Stops<kLook, P>(list.data() + m, q);
    if (stops != 0) return m + static_cast<std::size_t>(std::countr_zero(stops));
  }
  while (m < list.size() && Passes<P>(list[m], q)) ++m;
  return m;
}

// The number of entries that q passes if the list ascends, by bisection;
// for a list that does not, only some place in it.
template <WalkPass P>
std::size_t Bisect(std::span<const double> list, double q) {
  std::size_t lo = 0;
  std::size_t hi = list.size();
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    if (Passes<P>(list[mid], q))
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

// A walk through `list` with the queries query(0 .. count - 1) in turn, as
// a pointer that never moves back: at[i] is the first entry, from the one
// found for the query before on, that query i does not pass, or the list's
// length.
//
// Four walks run side by side over four stretches of the queries, so that
// the processor overlaps their loads and comparisons instead of waiting on
// one step after another. Each starts where bisection says the walk before
// ends, which is right when queries and list ascend; a walk whose start
// turns out not to be where the one before it ended is walked again from
// there, so the result is that of one walk whatever the values.
template <typename Lanes, std::size_t kLook, WalkPass P, typename Query>
__attribute__((always_inline)) inline void WalkWith(std::size_t count, Query& query,
                                                    std::span<const double> list,
                                                    std::span<double> at) {
  const auto walk = [&](std::size_t from, std::size_t to, std::size_t m) {
    for (std::size_t i = from; i < to; ++i) {
      m = Stop<Lanes, kLook, P>(list, m, query(i));
      at[i] = static_cast<double>(m);
    }
    return m;
  };
  constexpr std::size_t kWalks = 4;
  if (count < 16 * kWalks) {
    walk(0, count, 0);
    return;
  }
  std::array<std::size_t, kWalks + 1> from;
  for (std::size_t w = 0; w <= kWalks; ++w) from[w] = count * w / kWalks;
  std::array<std::size_t, kWalks> start;
  for (std::size_t w = 0; w < kWalks; ++w)
    start[w] = w == 0 ? 0 : Bisect<P>(list, query(from[w] - 1));
  std::array<std::size_t, kWalks> m = start;
  const std::size_t steps = count / kWalks;
  for (std::size_t s = 0; s < steps; ++s) {
#pragma GCC unroll 4
    for (std::size_t w = 0; w < kWalks; ++w) {
      const std::size_t i = from[w] + s;
      m[w] = Stop<Lanes, kLook, P>(list, m[w], query(i));
      at[i] = static_cast<double>(m[w]);
    }
  }
  for (std::size_t w = 0; w < kWalks; ++w) m[w] = walk(from[w] + steps, from[w + 1], m[w]);
  for (std::size_t w = 1; w < kWalks; ++w)
    if (start[w] != m[w - 1]) m[w] = walk(from[w], from[w + 1], m[w - 1]);
}

#if QV_SWEEP_AVX2
template <std::size_t kLook, WalkPass P, typename Query>
__attribute__((target("avx2,bmi"))) void WalkAvx2(std::size_t count, Query& query,
                                                  std::span<const double> list,
                                                  std::span<double> at) {
  WalkWith<Avx2Lanes, kLook, P>(count, query, list, at);
}
#endif

}  // namespace

template <SpikeRule R>
std::span<const double> SpikeTimes(std::span<const double> t, std::int32_t from, std::int32_t to,
                                   double b, std::span<double> out) {
  SpikeList times(out);
  ForEachChunk<ComparisonsOf<R>()>(t, from, to, b, [&](const SpikeChunk& c, auto) {
    std::uint64_t m = Matching<R>(c);
    times.Expect(static_cast<std::size_t>(std::popcount(m)));
    double* next = times.next;
    for (; m != 0; m &= m - 1) *next++ = t[static_cast<std::size_t>(c.j0 + std::countr_zero(m))];
    times.next = next;
  });
  return times.list();
}

LongShortFound LongShortChanges(std::span<const double> t, std::int32_t from, std::int32_t to,
                                double b, std::span<double> times, std::span<double> indexes) {
  LongShortFound found;
  const bool with_indexes = !indexes.empty();
  SpikeBatch batch([&](std::span<const std::int32_t> at) {
    const auto entries = static_cast<std::size_t>(found.count);
    if (entries + at.size() > times.size() ||
        (with_indexes && entries + at.size() > indexes.size()))
      throw CapacityError("burst detection: burst list full");
    double* to_times = times.data() + entries;
    for (std::size_t i = 0; i < at.size(); ++i) to_times[i] = t[static_cast<std::size_t>(at[i])];
    if (with_indexes) {
      double* to_indexes = indexes.data() + entries;
      for (std::size_t i = 0; i < at.size(); ++i) to_indexes[i] = static_cast<double>(at[i]) + 0.1;
    }
    found.count += static_cast<std::int32_t>(at.size());
  });
  ForEachChunk<kAtLeast>(t, from, to, b, [&](const SpikeChunk& c, auto lanes) {
    const std::uint64_t long_after = c.after.at_least;
    const std::uint64_t long_before = c.before.at_least;
    std::uint64_t changes = (long_after ^ long_before) & c.inside;
    if (!found.started) {
      const std::uint64_t onsets = long_before & ~long_after & c.inside;
      if (onsets == 0) return;
      found.started = true;
      changes &= ~((onsets & (~onsets + 1)) - 1);  // from the first onset on
    }
    batch.Add(c.j0, changes, lanes);
  });
  batch.Finish();
  return found;
}

template <SpikeRule O, SpikeRule E, EndAs kEnd>
TrainBursts BurstsIn(std::span<const double> t, double b, std::int32_t first, std::int32_t last,
                     const BurstRooms& rooms) {
  const auto n = static_cast<std::int32_t>(t.size());
  SpikeList times(rooms.times);
  SpikeList ends(rooms.ends);
  // The onsets' indexes, for counting the spikes of their bursts.
  SpikeList onsets_at(kEnd == EndAs::kSpikes ? rooms.onset_indexes : std::span<double>());
  SpikeBatch onset_batch([&](std::span<const std::int32_t> found) {
    AppendTimes(t, found, times);
    if constexpr (kEnd == EndAs::kSpikes) {
      onsets_at.Expect(found.size());
      for (const std::int32_t j : found) *onsets_at.next++ = j;
    }
  });
  SpikeBatch end_batch([&](std::span<const std::int32_t> found) {
    if constexpr (kEnd == EndAs::kTime) {
      AppendTimes(t, found, ends);
    } else {
      ends.Expect(found.size());
      for (const std::int32_t j : found) *ends.next++ = j;
    }
  });
  // Between two onsets there is always a spike that ends a burst, so the
  // onsets and the ends that close them alternate. Adding an onset's bit to
  // the spikes that do not end one carries it to the first spike that does;
  // a burst still open at the end of a chunk carries into the next.
  std::uint64_t carry = 0;
  ForEachChunk<ComparisonsOf<O>() | ComparisonsOf<E>()>(
      t, 1, n - 2, b, [&](const SpikeChunk& c, auto lanes) {
        const std::uint64_t onsets = Matching<O>(c) & SpikesFromTo(c, first, last);
        const std::uint64_t enders = Matching<E>(c);
        const std::uint64_t started = ~enders + onsets;
        const std::uint64_t carried = started + carry;
        onset_batch.Add(c.j0, onsets, lanes);
        end_batch.Add(c.j0, carried & enders, lanes);
        carry = static_cast<std::uint64_t>(started < onsets) |
                static_cast<std::uint64_t>(carried < carry);
      });
  onset_batch.Finish();
  end_batch.Finish();
  if (carry != 0) {
    ends.Expect(1);
    *ends.next++ = kEnd == EndAs::kTime ? t[static_cast<std::size_t>(n - 1)] : n - 1;
  }
  if constexpr (kEnd == EndAs::kSpikes) {
    // The k-th end closes the k-th onset.
    const std::span<double> spikes =
        ends.room.first(static_cast<std::size_t>(ends.next - ends.room.data()));
    const std::span<const double> from = onsets_at.list();
    for (std::size_t k = 0; k < spikes.size(); ++k) spikes[k] = spikes[k] - from[k] + 1.0;
  }
  return {times.list(), ends.list()};
}

template <std::size_t kLook, WalkPass P>
void Walk(WalkQueries queries, std::span<const double> list, std::span<double> at) {
  const std::size_t count = queries.size();
  if (at.size() < count) throw CapacityError("burst detection: no room for the walk");
  const auto query = [&queries](std::size_t i) { return queries[i]; };
#if QV_SWEEP_AVX2
  if (HasAvx2()) return WalkAvx2<kLook, P>(count, query, list, at);
#endif
  WalkWith<PlainLanes, kLook, P>(count, query, list, at);
}

void AllowWideLanes(bool allow) { wide_lanes_allowed.store(allow, std::memory_order_relaxed); }

#define QV_SPIKE_TIMES(R)                                                               \
  template std::span<const double> SpikeTimes<R>(std::span<const double>, std::int32_t, \
                                                 std::int32_t, double, std::span<double>)
QV_SPIKE_TIMES(SpikeRule::kOnsetAtMost);
QV_SPIKE_TIMES(SpikeRule::kOnset);
QV_SPIKE_TIMES(SpikeRule::kEnd);
QV_SPIKE_TIMES(SpikeRule::kLongAfter);
QV_SPIKE_TIMES(SpikeRule::kNotShortAfter);
#undef QV_SPIKE_TIMES

template TrainBursts BurstsIn<SpikeRule::kOnsetAtMost, SpikeRule::kLongAfter, EndAs::kTime>(
    std::span<const double>, double, std::int32_t, std::int32_t, const BurstRooms&);
template TrainBursts BurstsIn<SpikeRule::kOnset, SpikeRule::kNotShortAfter, EndAs::kSpikes>(
    std::span<const double>, double, std::int32_t, std::int32_t, const BurstRooms&);

template void Walk<4, WalkPass::kAtMost>(WalkQueries, std::span<const double>, std::span<double>);
template void Walk<4, WalkPass::kNotLater>(WalkQueries, std::span<const double>, std::span<double>);
template void Walk<16, WalkPass::kAtMost>(WalkQueries, std::span<const double>, std::span<double>);
template void Walk<16, WalkPass::kNotLater>(WalkQueries, std::span<const double>,
                                            std::span<double>);

}  // namespace qv
