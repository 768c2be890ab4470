// tests/analysis/burst_methods_test.cpp - MaxInterval, Poisson and rank surprise bursts on trains known by hand.
#include "analysis/burst_methods.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "analysis/bursts.h"
#include "analysis/interval_fixture.h"
#include "model/errors.h"

namespace qv {

void PrintTo(const DetectedBurst& b, std::ostream* os) {
  *os << "spikes " << b.first << ".." << b.last << " surprise " << b.surprise;
}

namespace {

using Bursts = std::vector<DetectedBurst>;

// Spike indexes of the bursts, without their surprise.
std::vector<std::pair<int, int>> Spans(const Bursts& found) {
  std::vector<std::pair<int, int>> s;
  for (const DetectedBurst& b : found) s.emplace_back(b.first, b.last);
  return s;
}

// ---- MaxInterval ------------------------------------------------------------

struct MaxIntervalCase {
  std::string name;
  std::vector<double> t;
  MaxIntervalSettings settings;
  std::vector<std::pair<int, int>> bursts;
};

class MaxIntervalTest : public ::testing::TestWithParam<MaxIntervalCase> {};

TEST_P(MaxIntervalTest, FindsTheBurstsKnownByHand) {
  const MaxIntervalCase& c = GetParam();
  EXPECT_EQ(Spans(DetectMaxIntervalBursts(c.t, c.settings)), c.bursts);
}

MaxIntervalSettings WithGap(double gap) {
  MaxIntervalSettings s;
  s.min_gap = gap;
  return s;
}
MaxIntervalSettings WithMinSpikes(int n) {
  MaxIntervalSettings s;
  s.min_spikes = n;
  return s;
}

// Starts at intervals <= 0.17 s, goes on through intervals <= 0.3 s.
const std::vector<double> kThreeGroups = {0.0,  1.00, 1.10, 1.20, 1.45, 3.00,
                                          3.10, 3.15, 5.00, 5.10, 6.00};
// Two bursts 0.35 s apart, merged when the gap limit exceeds that.
const std::vector<double> kCloseBursts = {0.0, 1.0, 1.1, 1.2, 1.55, 1.65, 1.75, 4.0};

INSTANTIATE_TEST_SUITE_P(
    Trains, MaxIntervalTest,
    ::testing::Values(
        MaxIntervalCase{"EndIntervalsLongerThanTheStart", kThreeGroups, {}, {{1, 4}, {5, 7}}},
        MaxIntervalCase{"TwoSpikeGroupKeptWithMinimumTwo", kThreeGroups, WithMinSpikes(2),
                        {{1, 4}, {5, 7}, {8, 9}}},
        MaxIntervalCase{"BurstsFartherThanTheGapStayApart", kCloseBursts, {}, {{1, 3}, {4, 6}}},
        MaxIntervalCase{"BurstsCloserThanTheGapMerge", kCloseBursts, WithGap(0.5), {{1, 6}}},
        MaxIntervalCase{"ShorterThanTheMinimumDurationDropped",
                        {0.0, 2.0, 2.002, 2.004, 5.0, 5.1, 5.2, 9.0},
                        {},
                        {{4, 6}}},
        MaxIntervalCase{"NoIntervalShortEnoughToStart", {0.0, 0.2, 0.4, 0.6}, {}, {}},
        MaxIntervalCase{"EmptyTrain", {}, {}, {}}),
    [](const auto& info) { return info.param.name; });

// ---- Poisson surprise ----------------------------------------------------------

struct SurpriseCase {
  std::int64_t n;
  double mean;
  double surprise;  // -log10 P(N >= n), computed to 60 digits elsewhere
};

class PoissonSurpriseValueTest : public ::testing::TestWithParam<SurpriseCase> {};

TEST_P(PoissonSurpriseValueTest, MatchesTheTailComputedExactly) {
  const SurpriseCase& c = GetParam();
  EXPECT_NEAR(PoissonSurprise(c.n, c.mean), c.surprise, 1e-10 * std::max(1.0, c.surprise));
}

INSTANTIATE_TEST_SUITE_P(
    Tails, PoissonSurpriseValueTest,
    ::testing::Values(SurpriseCase{1, 2.0, 0.0631522623469164818},
                      SurpriseCase{3, 0.5, 1.84200929136595284},
                      SurpriseCase{50, 1.0, 64.9087725182476553},
                      SurpriseCase{5, 0.05, 8.60241602661428737},
                      SurpriseCase{10, 12.0, 0.120555540702731958},
                      SurpriseCase{200, 150.0, 4.24338757900307060}),
    [](const auto& info) { return "n" + std::to_string(info.param.n) + "_case" + std::to_string(info.index); });

// Spikes each second from 0 to 20 s and five spikes 10 ms apart from 10.5 s:
// 26 spikes over 20 s, mean interval 0.8 s.
std::vector<double> OnePlantedBurst() {
  std::vector<double> t;
  for (int s = 0; s <= 20; ++s) {
    t.push_back(s);
    if (s == 10)
      for (int k = 0; k < 5; ++k) t.push_back(10.5 + 0.01 * k);
  }
  return t;
}

TEST(PoissonSurpriseBurstTest, FindsThePlantedBurstWithItsSurprise) {
  const std::vector<double> t = OnePlantedBurst();
  const Bursts found = DetectPoissonSurpriseBursts(t, {});
  ASSERT_EQ(Spans(found), (std::vector<std::pair<int, int>>{{11, 15}}));
  // Five spikes in 0.04 s at 25 spikes / 20 s.
  EXPECT_NEAR(found[0].surprise, PoissonSurprise(5, 1.25 * (10.54 - 10.5)), 1e-12);
  EXPECT_GT(found[0].surprise, 8.0);
}

TEST(PoissonSurpriseBurstTest, ThresholdAndMinimumSpikesDropBursts) {
  const std::vector<double> t = OnePlantedBurst();
  PoissonSurpriseSettings strict;
  strict.threshold = 9.0;
  EXPECT_TRUE(DetectPoissonSurpriseBursts(t, strict).empty());
  PoissonSurpriseSettings many;
  many.min_spikes = 6;
  EXPECT_TRUE(DetectPoissonSurpriseBursts(t, many).empty());
}

TEST(PoissonSurpriseBurstTest, DuplicateSpikesAreNamedWithTheRemedy) {
  // Three spikes at one time: no span to take a rate over.
  std::vector<double> t = OnePlantedBurst();
  t.insert(t.begin() + 12, 2, t[11]);
  try {
    DetectPoissonSurpriseBursts(t, {});
    FAIL() << "no error";
  } catch (const ComputationError& e) {
    EXPECT_NE(std::string(e.what()).find("10.5 s"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("Remove oversampled spikes"), std::string::npos);
  }
}

// ---- Rank surprise ---------------------------------------------------------

// P(U <= u) for sums of q draws from 1..n by counting every tuple.
double CountedRankSumProbability(int q, int n, int u) {
  std::vector<int> draw(static_cast<std::size_t>(q), 1);
  long long below = 0, all = 0;
  for (;;) {
    int sum = 0;
    for (int d : draw) sum += d;
    below += sum <= u;
    ++all;
    int i = 0;
    while (i < q && draw[i] == n) draw[i++] = 1;
    if (i == q) break;
    ++draw[i];
  }
  return static_cast<double>(below) / static_cast<double>(all);
}

TEST(RankSumSurpriseTest, ExactFormAgreesWithCountingEveryTuple) {
  for (const auto& [q, n] : {std::pair{1, 7}, {2, 5}, {3, 6}, {4, 9}, {5, 4}}) {
    for (int u = q; u <= q * n; ++u) {
      const double p = CountedRankSumProbability(q, n, u);
      EXPECT_NEAR(RankSumSurprise(q, n, u), -std::log10(p), 1e-9) << "q " << q << " n " << n << " u " << u;
    }
  }
  // Shared ranks give sums with a half; they count as the integer below.
  EXPECT_DOUBLE_EQ(RankSumSurprise(3, 6, 7.5), RankSumSurprise(3, 6, 7));
}

TEST(RankSumSurpriseTest, NormalFormTakesOverSmoothlyAtThirtyIntervals) {
  const int n = 1000;
  // The same relative rank sum on either side of the switch.
  const double exact = RankSumSurprise(29, n, 29 * 300.0);
  const double normal = RankSumSurprise(30, n, 30 * 300.0);
  EXPECT_GT(exact, 2.0);
  EXPECT_NEAR(normal / exact, 30.0 / 29.0, 0.1);
}

// Four short intervals among sixteen of about a second.
std::vector<double> FourShortIntervals() {
  const double isi[] = {1.0,  0.9,  1.1,  0.95, 0.01, 0.012, 0.011, 0.013, 1.05, 0.98,
                        1.02, 0.97, 1.03, 0.99, 1.01, 0.96,  1.04,  0.94,  1.06, 0.93};
  std::vector<double> t = {0.0};
  for (double d : isi) t.push_back(t.back() + d);
  return t;
}

TEST(RankSurpriseBurstTest, FindsTheRunOfTheLowestRanks) {
  RankSurpriseSettings s;
  s.limit = 0.5;
  const Bursts found = DetectRankSurpriseBursts(FourShortIntervals(), s);
  ASSERT_EQ(Spans(found), (std::vector<std::pair<int, int>>{{4, 8}}));
  // Ranks 1..4 of 20: C(10, 4) of 20^4 tuples sum to 10 or less.
  EXPECT_NEAR(found[0].surprise, -std::log10(210.0 / 160000.0), 1e-12);
}

TEST(RankSurpriseBurstTest, SignificanceAndLimitDecide) {
  RankSurpriseSettings strict;
  strict.limit = 0.5;
  strict.alpha = 0.001;
  EXPECT_TRUE(DetectRankSurpriseBursts(FourShortIntervals(), strict).empty());
  // With the 75th percentile (1.02 s) as the limit the stretch takes in the
  // 0.95 s before the short intervals, but the four short ones alone stay
  // the most surprising run.
  EXPECT_EQ(Spans(DetectRankSurpriseBursts(FourShortIntervals(), {})),
            (std::vector<std::pair<int, int>>{{4, 8}}));
  // A limit between the short intervals leaves no two of them side by side.
  RankSurpriseSettings cut;
  cut.limit = 0.0115;
  EXPECT_TRUE(DetectRankSurpriseBursts(FourShortIntervals(), cut).empty());
}

// ---- Long random trains ---------------------------------------------------------

// Poisson background at 1 Hz over 2000 s with 60 planted bursts of eight
// spikes 3 ms apart.
struct PlantedTrain {
  std::vector<double> t;
  std::vector<double> onsets;
};

PlantedTrain Planted(unsigned seed) {
  std::mt19937_64 rng(seed);
  std::exponential_distribution<double> gap(1.0);
  PlantedTrain p;
  for (double at = gap(rng); at < 2000.0; at += gap(rng)) p.t.push_back(at);
  for (int b = 0; b < 60; ++b) {
    const double o = 10.0 + 32.0 * b + 7.0 * std::uniform_real_distribution<double>(0, 1)(rng);
    p.onsets.push_back(o);
    // Keep the background clear of the burst so that its spikes are its own.
    std::erase_if(p.t, [&](double x) { return x > o - 0.5 && x < o + 0.5; });
    for (int k = 0; k < 8; ++k) p.t.push_back(o + 0.003 * k);
  }
  std::sort(p.t.begin(), p.t.end());
  return p;
}

// Every planted burst lies inside one detected burst; bursts are ordered and
// do not overlap.
void ExpectPlantedFound(const PlantedTrain& p, const Bursts& found) {
  for (std::size_t i = 1; i < found.size(); ++i) EXPECT_GT(found[i].first, found[i - 1].last);
  for (double o : p.onsets) {
    const auto onset = std::lower_bound(p.t.begin(), p.t.end(), o) - p.t.begin();
    const bool inside = std::any_of(found.begin(), found.end(), [&](const DetectedBurst& b) {
      return b.first <= onset && b.last >= onset + 7;
    });
    EXPECT_TRUE(inside) << "planted burst at " << o << " s";
  }
}

TEST(LongRandomTrainTest, MaxIntervalBurstsKeepTheirRules) {
  const PlantedTrain p = Planted(11);
  const MaxIntervalSettings s;
  const Bursts found = DetectMaxIntervalBursts(p.t, s);
  ExpectPlantedFound(p, found);
  for (const DetectedBurst& b : found) {
    EXPECT_GE(b.last - b.first + 1, s.min_spikes);
    EXPECT_GE(p.t[b.last] - p.t[b.first], s.min_duration);
  }
}

TEST(LongRandomTrainTest, PoissonBurstsCarryTheSurpriseOfTheirSpan) {
  const PlantedTrain p = Planted(12);
  const Bursts found = DetectPoissonSurpriseBursts(p.t, {});
  ExpectPlantedFound(p, found);
  const double rate = (p.t.size() - 1) / (p.t.back() - p.t.front());
  for (const DetectedBurst& b : found) {
    EXPECT_GE(b.surprise, 3.0);
    EXPECT_DOUBLE_EQ(b.surprise,
                     PoissonSurprise(b.last - b.first + 1, rate * (p.t[b.last] - p.t[b.first])));
  }
}

TEST(LongRandomTrainTest, RankBurstsAreSignificantAndBelowTheLimit) {
  const PlantedTrain p = Planted(13);
  RankSurpriseSettings s;
  s.limit = 0.1;
  const Bursts found = DetectRankSurpriseBursts(p.t, s);
  ExpectPlantedFound(p, found);
  for (const DetectedBurst& b : found) {
    EXPECT_GE(b.surprise, 2.0);
    for (int i = b.first; i < b.last; ++i) EXPECT_LT(p.t[i + 1] - p.t[i], s.limit);
  }
}

// ---- Feeding the burst measures ---------------------------------------------------

using BurstMethodMeasureTest = testing::IntervalTest;

TEST_F(BurstMethodMeasureTest, ChosenMethodFillsTheBurstList) {
  ws().options.bursts.method = BurstMethod::kMaxInterval;
  Load({kThreeGroups});
  ASSERT_EQ(FindBursts(ws(), 1), 2);
  const double times[] = {1.00, 1.45, 3.00, 3.15};
  const std::int32_t indexes[] = {1, 4, 5, 7};
  for (int i = 0; i < 4; ++i) {
    EXPECT_DOUBLE_EQ(panel().x[i], times[i]);
    EXPECT_EQ(static_cast<std::int32_t>(ws().scratch[i]), indexes[i]);
  }
  // The measures read that list: burst lengths and intraburst spikes.
  panel().graph_type = 51;
  BurstMeasures(ws(), 1, 0, 0);
  EXPECT_NEAR(panel().y[0], 0.45, 1e-12);
  EXPECT_NEAR(panel().y[1], 0.15, 1e-12);
  panel().graph_type = 54;
  BurstMeasures(ws(), 1, 0, 0);
  EXPECT_EQ(panel().y[0], 3);
  EXPECT_EQ(panel().y[1], 2);
}

TEST(BurstMethodTextTest, NamesAndParametersAsTheBatchToolWritesThem) {
  BurstMethodSettings s;
  EXPECT_EQ(BurstMethodName(s.method), "quorvex");
  s.method = BurstMethod::kMaxInterval;
  EXPECT_EQ(BurstMethodParameters(s),
            "max_start=0.17,max_end=0.3,min_gap=0.2,min_duration=0.01,min_spikes=3");
  s.method = BurstMethod::kRankSurprise;
  EXPECT_EQ(BurstMethodName(s.method), "rank");
  EXPECT_EQ(BurstMethodParameters(s), "limit=0,alpha=0.01,min_spikes=3");
}

}  // namespace
}  // namespace qv
