// tests/analysis/interval_sweeps_test.cpp - the sweeps and walks find what comparing one interval
// or one list entry at a time finds, across chunk and batch boundaries.
#include "analysis/interval_sweeps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "model/errors.h"
#include "support/case_printing.h"

namespace qv {
namespace {

// Checks the sweeps over spike trains and the walks along sorted or unsorted lists against plain
// loops that judge one spike or one entry at a time. Generators with fixed seeds build the trains
// and lists, the case tables pair them with thresholds and ranges, and the parameterised tests run
// each case with wide lanes allowed and again without. Results must equal the reference exactly,
// with NaN matching NaN. Separate limit tests expect CapacityError when a range touches an outer
// spike or an output buffer is too small.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// ---- Reference computations, one spike or one entry at a time ---------------

bool Matches(SpikeRule rule, const std::vector<double>& t, std::int32_t j, double b) {
  // Reads a neighbour on each side, so j must lie in 1..size - 2. An interval equal to b tells the
  // rules apart: kOnsetAtMost accepts it after the spike, kOnset does not. So does NaN, for which
  // every ordered comparison is false: the negated forms !(after > b) and !(after < b) hold for a
  // NaN interval, the plain ones fail.
  const double before = t[j] - t[j - 1];
  const double after = t[j + 1] - t[j];
  switch (rule) {
    case SpikeRule::kOnsetAtMost:
      return before > b && !(after > b);
    case SpikeRule::kOnset:
      return before > b && after < b;
    case SpikeRule::kEnd:
      return before < b && after > b;
    case SpikeRule::kLongAfter:
      return after > b;
    case SpikeRule::kNotShortAfter:
      return !(after < b);
  }
  return false;
}

// The range from..to includes both ends; from > to gives an empty result without reading t.
std::vector<double> ReferenceTimes(SpikeRule rule, const std::vector<double>& t, std::int32_t from,
                                   std::int32_t to, double b) {
  std::vector<double> found;
  for (std::int32_t j = from; j <= to; ++j)
    if (Matches(rule, t, j, b)) found.push_back(t[j]);
  return found;
}

// The spikes where long and short intervals meet, and whether a first long-to-short change was
// found at all.
struct Changes {
  bool started = false;
  std::vector<std::int32_t> at;
};

// Nothing counts until the first spike with a long interval before it and a short one after it;
// that spike is itself recorded, and from then on changes in both directions are. An interval
// equal to b is long, a NaN interval short. With b = 2 and times 0, 1, 3, 4, 6, spike 1 (short to
// long) is passed over and spikes 2 and 3 are recorded.
Changes ReferenceChanges(const std::vector<double>& t, std::int32_t from, std::int32_t to,
                         double b) {
  Changes changes;
  for (std::int32_t j = from; j <= to; ++j) {
    const bool long_before = t[j] - t[j - 1] >= b;
    const bool long_after = t[j + 1] - t[j] >= b;
    if (!changes.started && !(long_before && !long_after)) continue;
    changes.started = true;
    if (long_before != long_after) changes.at.push_back(j);
  }
  return changes;
}

// Parallel lists: ends[i] belongs to the burst that starts at times[i], and holds a time or a
// spike count depending on EndAs.
struct Bursts {
  std::vector<double> times, ends;
};

// Each onset among first..last, and the first spike after it that ends a
// burst (or the last spike).
Bursts ReferenceBursts(SpikeRule onset, SpikeRule end, EndAs end_as, const std::vector<double>& t,
                       double b, std::int32_t first, std::int32_t last) {
  // Onsets are clamped to the spikes with an interval on both sides, but the search for an end may
  // run past `last` to the end of the train.
  Bursts bursts;
  const auto n = static_cast<std::int32_t>(t.size());
  for (std::int32_t j = std::max(first, 1); j <= std::min(last, n - 2); ++j) {
    if (!Matches(onset, t, j, b)) continue;
    // The search starts after the onset and stops at n - 1 at the latest, since Matches would read
    // t[k + 1] there. The last spike therefore closes a burst that no other spike ends.
    std::int32_t k = j + 1;
    while (k <= n - 2 && !Matches(end, t, k, b)) ++k;
    k = std::min(k, n - 1);
    bursts.times.push_back(t[j]);
    // The count includes both the onset and the end: onset 4 and end 6 give 3 spikes.
    bursts.ends.push_back(end_as == EndAs::kTime ? t[k] : static_cast<double>(k - j + 1));
  }
  return bursts;
}

// Both forms agree on ordinary numbers and differ on NaN. With kAtMost a NaN entry or query stops
// the walk; with kNotLater a NaN entry is passed over, and a NaN query passes everything that is
// left in the list.
bool Passes(WalkPass pass, double entry, double q) {
  return pass == WalkPass::kAtMost ? entry <= q : !(q < entry);
}

std::vector<double> ReferenceWalk(const std::vector<double>& queries,
                                  const std::vector<double>& list, WalkPass pass) {
  std::vector<double> at;
  // The place carries over from query to query and never moves back, so a query smaller than the
  // one before it gets the same place again. Each result is the number of entries passed so far:
  // the list 1, 2, 3 with queries 2, 1 gives 2, 2.
  std::size_t m = 0;
  for (const double q : queries) {
    while (m < list.size() && Passes(pass, list[m], q)) ++m;
    at.push_back(static_cast<double>(m));
  }
  return at;
}

// Doubles compare as equal when both are NaN.
::testing::AssertionResult SameValues(const std::vector<double>& expected,
                                      std::span<const double> found) {
  if (expected.size() != found.size())
    return ::testing::AssertionFailure()
           << "found " << found.size() << " values, expected " << expected.size();
  for (std::size_t i = 0; i < expected.size(); ++i) {
    // No tolerance: the sweeps hand back values taken from the input or computed from whole
    // indexes, so any difference is an error. The NaN branch is needed because NaN == NaN is
    // false.
    const bool same = expected[i] == found[i] || (std::isnan(expected[i]) && std::isnan(found[i]));
    if (!same)
      return ::testing::AssertionFailure()
             << "value " << i << " is " << found[i] << ", expected " << expected[i];
  }
  return ::testing::AssertionSuccess();
}

// ---- Trains --------------------------------------------------------------------

// n spikes whose intervals are drawn from b - 1, b and b + 1 (whole numbers,
// so that many intervals equal the threshold exactly).
std::vector<double> WholeIntervals(std::int32_t n, int b, unsigned seed) {
  // A fixed seed gives the same train on every run. Sums of small whole numbers are exact in a
  // double, so an interval drawn as b really compares equal to the threshold.
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> step(b - 1, b + 1);
  std::vector<double> t;
  double now = 1000.0;
  for (std::int32_t i = 0; i < n; ++i) {
    t.push_back(now);
    now += step(random);
  }
  return t;
}

// One NaN time spoils the intervals on both of its sides, so it also affects how the spikes before
// and after it are judged. Works on its own copy; the positions must lie inside the train.
std::vector<double> WithNaN(std::vector<double> t, const std::vector<std::size_t>& at) {
  for (const std::size_t i : at) t[i] = kNaN;
  return t;
}

// Bursts of 2 to 9 spikes a few ms apart, separated by pauses of tenths of
// a second, with a threshold of 0.1 s.
std::vector<double> Bursting(std::int32_t n) {
  std::mt19937 random(5);
  std::uniform_int_distribution<int> size(2, 9);
  std::uniform_real_distribution<double> within(0.002, 0.02);
  std::uniform_real_distribution<double> pause(0.05, 0.6);
  std::vector<double> t;
  double now = 0.0;
  while (static_cast<std::int32_t>(t.size()) < n) {
    // The size check in the inner loop cuts the last burst short so that the train has exactly n
    // spikes.
    for (int k = size(random); k > 0 && static_cast<std::int32_t>(t.size()) < n; --k) {
      t.push_back(now);
      now += within(random);
    }
    // This comes on top of the step already added after the burst's last spike, so gaps run from
    // about 0.052 to 0.62 s. Some stay below the 0.1 s threshold and join two bursts into one.
    now += pause(random);
  }
  return t;
}

// Long and short intervals in turn: every spike changes from one to the
// other, more of them than one batch holds.
std::vector<double> Alternating(std::int32_t n) {
  std::vector<double> t;
  // The integer division makes pairs: 0, 1, 3, 4, 6, 7, with intervals 1, 2, 1, 2. At a threshold
  // of 2 the longer ones are long only where equality counts as long.
  for (std::int32_t i = 0; i < n; ++i) t.push_back(3.0 * (i / 2) + (i % 2));
  return t;
}

std::vector<double> AllEqualIntervals(std::int32_t n, double step) {
  std::vector<double> t;
  // Multiplying instead of adding up keeps rounding errors from accumulating along the train.
  for (std::int32_t i = 0; i < n; ++i) t.push_back(step * i);
  return t;
}

// ---- The sweeps --------------------------------------------------------------

// A train, a threshold and the spikes from..to a sweep looks at (for the
// bursts: the spikes their onsets may be).
struct SweepCase {
  const char* name;
  std::vector<double> t;
  double b;
  std::int32_t from, to;
};
using test_support::PrintTo;

// Covers every spike that has an interval on both sides. Trains of fewer than three spikes give to
// < from, an empty range: two spikes give 1..0.
SweepCase WholeTrain(const char* name, std::vector<double> t, double b) {
  // The size has to be read before t is moved from in the next statement.
  const auto n = static_cast<std::int32_t>(t.size());
  return {name, std::move(t), b, 1, n - 2};
}

// Sizes are two more than the number of inner spikes: 66 spikes have 64 to judge, 65 and 67 one
// fewer and one more, and 64 * 5 + 2 + 13 leaves a tail of 13. The names become test names, so
// they must be unique and contain only letters, digits and underscores.
std::vector<SweepCase> SweepCases() {
  return {
      WholeTrain("EmptyTrain", {}, 2.0),
      WholeTrain("OneSpike", {5.0}, 2.0),
      WholeTrain("TwoSpikes", {0.0, 3.0}, 2.0),
      WholeTrain("OneInnerSpike", {0.0, 3.0, 4.0}, 2.0),
      WholeTrain("OneChunkLessOne", WholeIntervals(65, 2, 1), 2.0),
      WholeTrain("ExactlyOneChunk", WholeIntervals(66, 2, 2), 2.0),
      WholeTrain("OneChunkAndOneSpike", WholeIntervals(67, 2, 3), 2.0),
      WholeTrain("ChunksAndAShortTail", WholeIntervals(64 * 5 + 2 + 13, 2, 4), 2.0),
      WholeTrain("EveryIntervalAtTheThreshold", AllEqualIntervals(200, 2.0), 2.0),
      {"InsideTheTrainOffChunkEdges", WholeIntervals(400, 2, 6), 2.0, 37, 300},
      {"OneSpikeInside", WholeIntervals(200, 2, 7), 2.0, 65, 65},
      {"UpToTheLastSpikeOfTheFirstChunk", WholeIntervals(200, 2, 8), 2.0, 3, 64},
      {"FromTheFirstSpikeOfTheSecondChunk", WholeIntervals(200, 2, 12), 2.0, 65, 197},
      WholeTrain("NaNTimesAtChunkEdges",
                 WithNaN(WholeIntervals(300, 2, 9), {0, 63, 64, 65, 128, 299}), 2.0),
      WholeTrain("LongAndShortInTurnOverManyBatches", Alternating(3000), 2.0),
      WholeTrain("BurstingCell", Bursting(1000), 0.1),
  };
}

class SweepTest : public ::testing::TestWithParam<std::tuple<SweepCase, bool>> {
 protected:
  void SetUp() override { AllowWideLanes(std::get<1>(GetParam())); }
  // Puts the wide lanes back after each test, also a failed one, so that the setting does not
  // carry over into the tests that follow.
  void TearDown() override { AllowWideLanes(true); }
  const SweepCase& Case() const { return std::get<0>(GetParam()); }
  // Room for the case that every spike in the range is found. The clamp matters for the empty
  // train, where 1..-2 would otherwise turn into a huge unsigned size.
  std::size_t Room() const {
    return static_cast<std::size_t>(std::max(Case().to - Case().from + 1, 0));
  }
};

std::string SweepName(const ::testing::TestParamInfo<std::tuple<SweepCase, bool>>& info) {
  return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "" : "TwoLanes");
}

// Each rule is a template argument, so a function pointer of one common type lets a loop run over
// all the instantiations.
struct RuleForm {
  const char* name;
  SpikeRule rule;
  std::span<const double> (*times)(std::span<const double>, std::int32_t, std::int32_t, double,
                                   std::span<double>);
};

TEST_P(SweepTest, SpikeTimesAreThoseOfEachSpikeJudgedAlone) {
  const SweepCase& c = Case();
  for (const RuleForm& form : {
           RuleForm{"onset at most", SpikeRule::kOnsetAtMost, &SpikeTimes<SpikeRule::kOnsetAtMost>},
           RuleForm{"onset", SpikeRule::kOnset, &SpikeTimes<SpikeRule::kOnset>},
           RuleForm{"end", SpikeRule::kEnd, &SpikeTimes<SpikeRule::kEnd>},
           RuleForm{"long after", SpikeRule::kLongAfter, &SpikeTimes<SpikeRule::kLongAfter>},
           RuleForm{"not short after", SpikeRule::kNotShortAfter,
                    &SpikeTimes<SpikeRule::kNotShortAfter>},
       }) {
    SCOPED_TRACE(form.name);
    std::vector<double> out(Room(), -1.0);
    const std::span<const double> found = form.times(c.t, c.from, c.to, c.b, out);
    // The result must be a view of the caller's buffer, not of other storage, even when nothing is
    // found.
    EXPECT_EQ(found.data(), out.data());
    EXPECT_TRUE(SameValues(ReferenceTimes(form.rule, c.t, c.from, c.to, c.b), found));
  }
}

TEST_P(SweepTest, LongShortChangesAreThoseOfEachSpikeJudgedAlone) {
  const SweepCase& c = Case();
  const Changes expected = ReferenceChanges(c.t, c.from, c.to, c.b);
  std::vector<double> expected_times, expected_indexes;
  for (const std::int32_t j : expected.at) {
    expected_times.push_back(c.t[j]);
    // Indexes are expected with 0.1 added: spike 2 is reported as 2.1.
    expected_indexes.push_back(static_cast<double>(j) + 0.1);
  }
  for (const bool with_indexes : {true, false}) {
    SCOPED_TRACE(with_indexes ? "with indexes" : "times only");
    std::vector<double> times(Room(), -1.0);
    // An empty index buffer asks for the times alone; count and times must come out the same.
    std::vector<double> indexes(with_indexes ? Room() : 0, -1.0);
    const LongShortFound found = LongShortChanges(c.t, c.from, c.to, c.b, times, indexes);
    EXPECT_EQ(found.started, expected.started);
    ASSERT_EQ(found.count, static_cast<std::int32_t>(expected.at.size()));
    EXPECT_TRUE(
        SameValues(expected_times, std::span<const double>(times).first(expected.at.size())));
    if (with_indexes) {
      EXPECT_TRUE(
          SameValues(expected_indexes, std::span<const double>(indexes).first(expected.at.size())));
    }
  }
}

TEST_P(SweepTest, BurstsEndAtTheFirstSpikeThatEndsOneAfterTheirOnset) {
  const SweepCase& c = Case();
  // One place per inner spike. The test on the size keeps the unsigned subtraction from wrapping
  // for trains of two spikes or fewer.
  const std::size_t room = c.t.size() > 2 ? c.t.size() - 2 : 0;
  {
    SCOPED_TRACE("ends as times");
    std::vector<double> times(room), ends(room);
    const TrainBursts found =
        BurstsIn<SpikeRule::kOnsetAtMost, SpikeRule::kLongAfter, EndAs::kTime>(
            c.t, c.b, c.from, c.to, {times, {}, ends});
    const Bursts expected = ReferenceBursts(SpikeRule::kOnsetAtMost, SpikeRule::kLongAfter,
                                            EndAs::kTime, c.t, c.b, c.from, c.to);
    EXPECT_TRUE(SameValues(expected.times, found.times));
    EXPECT_TRUE(SameValues(expected.ends, found.ends));
  }
  {
    // This pair treats an interval equal to the threshold the other way round. For b = 2 and
    // intervals 3, 1, 2, 3, both pairs start a burst at spike 1; the first pair ends it at spike
    // 3, this one already at spike 2, a count of 2.
    SCOPED_TRACE("ends as spike counts");
    std::vector<double> times(room), indexes(room), ends(room);
    const TrainBursts found =
        BurstsIn<SpikeRule::kOnset, SpikeRule::kNotShortAfter, EndAs::kSpikes>(
            c.t, c.b, c.from, c.to, {times, indexes, ends});
    const Bursts expected = ReferenceBursts(SpikeRule::kOnset, SpikeRule::kNotShortAfter,
                                            EndAs::kSpikes, c.t, c.b, c.from, c.to);
    EXPECT_TRUE(SameValues(expected.times, found.times));
    EXPECT_TRUE(SameValues(expected.ends, found.ends));
  }
}

INSTANTIATE_TEST_SUITE_P(Trains, SweepTest,
                         ::testing::Combine(::testing::ValuesIn(SweepCases()), ::testing::Bool()),
                         SweepName);

TEST(SweepLimitsTest, RefusesSpikesWithoutAnIntervalOnBothSides) {
  const std::vector<double> t = WholeIntervals(100, 2, 11);
  std::vector<double> out(t.size());
  // Spike 0 has no interval before it and spike 99 none after it, so only 1..98 is allowed for 100
  // spikes.
  EXPECT_THROW(SpikeTimes<SpikeRule::kOnset>(t, 0, 50, 2.0, out), CapacityError);
  EXPECT_THROW(SpikeTimes<SpikeRule::kOnset>(t, 1, 99, 2.0, out), CapacityError);
  EXPECT_THROW(LongShortChanges(t, 0, 98, 2.0, out, {}), CapacityError);
  // An empty range reads nothing, wherever it lies.
  EXPECT_TRUE(SpikeTimes<SpikeRule::kOnset>(t, 500, 20, 2.0, out).empty());
}

TEST(SweepLimitsTest, RefusesMoreSpikesThanTheRoomHolds) {
  const std::vector<double> t = AllEqualIntervals(100, 3.0);  // every interval above 2
  // One place short of the 98 spikes found; the exact size below must be accepted.
  std::vector<double> small(97);
  EXPECT_THROW(SpikeTimes<SpikeRule::kLongAfter>(t, 1, 98, 2.0, small), CapacityError);
  std::vector<double> room(98);
  EXPECT_EQ(SpikeTimes<SpikeRule::kLongAfter>(t, 1, 98, 2.0, room).size(), 98u);

  // From the first onset (spike 2) on every spike is a change: 2997 of them.
  const std::vector<double> alternating = Alternating(3000);
  // The times just fit and the indexes are one short, so this checks the index buffer on its own.
  // After the pop_back the times are one short, with no indexes asked for.
  std::vector<double> change_times(2997), change_indexes(2996);
  EXPECT_THROW(LongShortChanges(alternating, 1, 2998, 2.0, change_times, change_indexes),
               CapacityError);
  change_times.pop_back();
  EXPECT_THROW(LongShortChanges(alternating, 1, 2998, 2.0, change_times, {}), CapacityError);

  const std::vector<double> bursting = Bursting(500);
  // Only the times are too small here; the ends have a place for each of the 498 inner spikes.
  std::vector<double> times(2), ends(498);
  // The extra parentheses keep the macro from splitting its argument at the commas between the
  // template arguments.
  EXPECT_THROW((BurstsIn<SpikeRule::kOnsetAtMost, SpikeRule::kLongAfter, EndAs::kTime>(
                   bursting, 0.1, 1, 498, {times, {}, ends})),
               CapacityError);
}

// ---- The walks ---------------------------------------------------------------

struct WalkCase {
  const char* name;
  std::vector<double> values;  // the queries are every stride-th of these
  std::size_t stride;
  std::vector<double> list;
};

// Gaps are drawn from 0 to step, so they average half of step. Queries with step 3 against a list
// with step 1 thus pass about three entries each, and with step 50 about fifty.
std::vector<double> Ascending(std::size_t n, double step, double start, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> jitter(0.0, step);
  std::vector<double> v;
  double now = start;
  for (std::size_t i = 0; i < n; ++i) {
    now += jitter(random);
    v.push_back(now);
  }
  return v;
}

std::vector<double> Shuffled(std::vector<double> v, unsigned seed) {
  std::shuffle(v.begin(), v.end(), std::mt19937(seed));
  return v;
}

std::vector<double> Wholes(std::size_t n, int repeat) {
  std::vector<double> v;
  // Divides as integers before converting, which yields each whole number `repeat` times: 0, 0, 0,
  // 1, 1, 1 for 3.
  for (std::size_t i = 0; i < n; ++i) v.push_back(static_cast<double>(i / repeat));
  return v;
}

std::vector<double> Descending(std::size_t n) {
  std::vector<double> v = Wholes(n, 1);
  std::reverse(v.begin(), v.end());
  return v;
}

std::vector<WalkCase> WalkCases() {
  std::vector<double> nan_list = Ascending(500, 1.0, 0.0, 21);
  // NaN at both ends, inside the list's first 16 entries, and on either side of the step from
  // entry 15 to 16.
  for (const std::size_t i : {0, 3, 15, 16, 17, 250, 499}) nan_list[i] = kNaN;
  std::vector<double> nan_queries = Ascending(150, 3.0, 0.0, 22);
  for (const std::size_t i : {0, 37, 38, 75, 149}) nan_queries[i] = kNaN;
  // Where values equal entries, a query must pass all the equal ones: 0 against 0, 0, 0, 1 gives
  // place 3. With stride 2 the 299 values give 150 queries and end on the last one; with stride 3
  // the 270 values give 90 and leave two values unused after it.
  return {
      {"NoQueries", {}, 1, {1.0, 2.0, 3.0}},
      {"EmptyList", {1.0, 2.0}, 1, {}},
      {"OneQueryPastTheList", {10.0}, 1, {1.0, 2.0, 3.0}},
      {"ListShorterThanALook", Ascending(30, 1.0, 0.0, 1), 1, {3.0, 7.0, 12.0}},
      {"ListNotAWholeNumberOfLooks", Ascending(20, 2.0, 0.0, 2), 1, Ascending(37, 1.0, 0.0, 3)},
      {"FewEntriesPerQueryOneWalk", Ascending(40, 3.0, 0.0, 4), 1, Ascending(200, 1.0, 0.0, 5)},
      {"SixtyThreeQueries", Ascending(63, 3.0, 0.0, 6), 1, Ascending(300, 1.0, 0.0, 7)},
      {"SixtyFourQueriesInFourWalks", Ascending(64, 3.0, 0.0, 8), 1, Ascending(300, 1.0, 0.0, 9)},
      {"FourWalksWithUnevenStretches", Ascending(301, 3.0, 0.0, 10), 1,
       Ascending(1000, 1.0, 0.0, 11)},
      {"ManyEntriesPerQuery", Ascending(100, 50.0, 0.0, 12), 1, Ascending(5000, 1.0, 0.0, 13)},
      {"QueriesBeforeAndAfterTheList", Ascending(200, 3.0, -100.0, 14), 1,
       Ascending(100, 1.0, 0.0, 15)},
      {"QueriesEqualToEntries", Wholes(300, 1), 1, Wholes(900, 3)},
      {"DescendingQueries", Descending(200), 1, Wholes(400, 2)},
      {"QueriesAndListInAnyOrder", Shuffled(Ascending(500, 2.0, 0.0, 16), 17), 1,
       Shuffled(Ascending(800, 1.0, 0.0, 18), 19)},
      {"NaNInTheListAndTheQueries", nan_queries, 1, nan_list},
      {"EveryOtherValue", Ascending(2 * 150 - 1, 2.0, 0.0, 20), 2, Ascending(600, 1.0, 0.0, 23)},
      {"EveryThirdValue", Ascending(3 * 90, 2.0, 0.0, 24), 3, Ascending(600, 1.0, 0.0, 25)},
  };
}

class WalkTest : public ::testing::TestWithParam<std::tuple<WalkCase, bool>> {
 protected:
  void SetUp() override { AllowWideLanes(std::get<1>(GetParam())); }
  void TearDown() override { AllowWideLanes(true); }
};

std::string WalkName(const ::testing::TestParamInfo<std::tuple<WalkCase, bool>>& info) {
  return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "" : "TwoLanes");
}

struct WalkForm {
  const char* name;
  std::size_t look;
  WalkPass pass;
  void (*walk)(WalkQueries, std::span<const double>, std::span<double>);
};

TEST_P(WalkTest, FindsWhatOneStepAtATimeFinds) {
  const WalkCase& c = std::get<0>(GetParam());
  std::vector<double> queries;
  // Picks out the queries for the reference only; the walk gets all the values and the stride and
  // must do the skipping itself.
  for (std::size_t i = 0; i < c.values.size(); i += c.stride) queries.push_back(c.values[i]);
  for (const WalkForm& form : {
           WalkForm{"4 at most", 4, WalkPass::kAtMost, &Walk<4, WalkPass::kAtMost>},
           WalkForm{"4 not later", 4, WalkPass::kNotLater, &Walk<4, WalkPass::kNotLater>},
           WalkForm{"16 at most", 16, WalkPass::kAtMost, &Walk<16, WalkPass::kAtMost>},
           WalkForm{"16 not later", 16, WalkPass::kNotLater, &Walk<16, WalkPass::kNotLater>},
       }) {
    SCOPED_TRACE(form.name);
    // Three spare places show writes past the end. A place counts entries and is never negative,
    // so -1 cannot be mistaken for a result.
    std::vector<double> at(queries.size() + 3, -1.0);
    form.walk({c.values, c.stride}, c.list, at);
    EXPECT_TRUE(SameValues(ReferenceWalk(queries, c.list, form.pass),
                           std::span<const double>(at).first(queries.size())));
    // Nothing past the queries' places is written.
    EXPECT_TRUE(SameValues({-1.0, -1.0, -1.0}, std::span<const double>(at).last(3)));
  }
}

INSTANTIATE_TEST_SUITE_P(Lists, WalkTest,
                         ::testing::Combine(::testing::ValuesIn(WalkCases()), ::testing::Bool()),
                         WalkName);

TEST(WalkLimitsTest, RefusesTooLittleRoomForThePlaces) {
  const std::vector<double> queries = {1.0, 2.0, 3.0};
  const std::vector<double> list = {0.5, 1.5};
  std::vector<double> at(2);
  // Three queries need three places, however short the list is.
  EXPECT_THROW((Walk<4, WalkPass::kAtMost>({queries}, list, at)), CapacityError);
}

}  // namespace
}  // namespace qv
