// tests/analysis/isi_ranking_test.cpp - a spike train rebuilt from the ranks of its intervals.
#include "analysis/isi_ranking.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interval_fixture.h"
#include "support/case_printing.h"

namespace qv {
namespace {

using test_support::PrintTo;

using testing::IntervalTest;

struct RankingCase {
  std::string name;
  std::vector<double> train;
  bool normalized;
  std::vector<double> result;  // the whole list afterwards
};

class RankingTest : public IntervalTest, public ::testing::WithParamInterface<RankingCase> {};

TEST_P(RankingTest, RewritesTheTrainFromTheRanks) {
  const RankingCase& c = GetParam();
  Load({c.train});
  ws().options.ranking_normalized = c.normalized;
  RankingIsis(ws(), 1);
  const SpikeTrain& s = ws().channel(1).spikes;
  ASSERT_EQ(s.count, static_cast<std::int32_t>(c.train.size()));
  for (std::size_t i = 0; i < c.result.size(); ++i)
    EXPECT_DOUBLE_EQ(s.times[static_cast<std::ptrdiff_t>(i)], c.result[i]) << i;
}

INSTANTIATE_TEST_SUITE_P(Trains, RankingTest,
                         ::testing::Values(
                             // Intervals 1, 2, 3 rank 1, 2, 3; the closing spike keeps its time.
                             RankingCase{"Ascending", {0, 1, 3, 6, 10}, false, {0, 1, 3, 6, 10}},
                             // The ranks add up to E = 10.
                             RankingCase{
                                 "Normalized", {0, 1, 3, 6, 10}, true, {0, 10.0 / 6, 5, 10, 10}},
                             RankingCase{"Descending", {2, 5, 7, 8, 9}, false, {0, 3, 5, 6, 9}},
                             // Tied intervals 2, 1, 2 take ranks 2, 1, 3.
                             RankingCase{"Ties", {0, 2, 3, 5, 9}, false, {0, 2, 3, 6, 9}},
                             RankingCase{"TooShort", {4, 7}, true, {0, 7}}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace qv
