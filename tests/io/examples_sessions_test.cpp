// tests/io/examples_sessions_test.cpp - the example NWB file, Phy folder and tables agree spike for
// spike.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "io/unit_source.h"

namespace qv {
namespace {

const std::string kExamples = std::string(QV_SOURCE_DIR) + "/examples/";

TEST(SessionExamples, NwbHoldsTwentyUnitsAndThirtyOdourTrials) {
  const auto nwb = OpenUnitSource(kExamples + "odour_session.nwb");
  ASSERT_EQ(nwb->units().size(), 20u);
  EXPECT_EQ(nwb->units().front().id, "101");
  EXPECT_EQ(nwb->units().front().label, "mua");
  const TrialTable& t = nwb->trials();
  EXPECT_EQ(t.rows, 30u);
  ASSERT_NE(t.Find("stim_on_time"), nullptr);
  ASSERT_NE(t.Find("odor"), nullptr);
  EXPECT_FALSE(t.Find("odor")->numeric);
  EXPECT_EQ(t.Find("odor")->texts[1], "mint");
  for (std::size_t r = 0; r < t.rows; ++r)
    EXPECT_EQ(t.Find("stim_on_time")->numbers[r] - t.Find("start_time")->numbers[r], 1.0);
}

// The same units through three readers: the Phy folder holds the first ten
// units of the NWB file, the tables the first four over the first 30 s.
TEST(SessionExamples, ThreeReadersGiveTheSameTimesBitForBit) {
  const auto nwb = OpenUnitSource(kExamples + "odour_session.nwb");
  const auto phy = OpenUnitSource(kExamples + "phy_session");
  ASSERT_EQ(phy->units().size(), 10u);
  for (std::size_t u = 0; u < 10; ++u) {
    EXPECT_EQ(phy->units()[u].id, nwb->units()[u].id);
    EXPECT_EQ(phy->units()[u].label, nwb->units()[u].label);
    EXPECT_EQ(phy->units()[u].spike_count, nwb->units()[u].spike_count);
    EXPECT_TRUE(phy->SpikeTimes(u) == nwb->SpikeTimes(u)) << phy->units()[u].name;
  }
  const auto csv = OpenUnitSource(kExamples + "units_long.csv");
  const auto tsv = OpenUnitSource(kExamples + "units_wide.tsv");
  ASSERT_EQ(csv->units().size(), 4u);
  ASSERT_EQ(tsv->units().size(), 4u);
  for (std::size_t u = 0; u < 4; ++u) {
    EXPECT_EQ(csv->units()[u].id, nwb->units()[u].id);
    EXPECT_EQ(tsv->units()[u].id, "cell_" + nwb->units()[u].id);
    std::vector<double> early = nwb->SpikeTimes(u);
    early.erase(std::find_if(early.begin(), early.end(), [](double t) { return t >= 30.0; }),
                early.end());
    EXPECT_FALSE(early.empty());
    EXPECT_TRUE(csv->SpikeTimes(u) == early) << u;
    EXPECT_TRUE(tsv->SpikeTimes(u) == early) << u;
  }
}

}  // namespace
}  // namespace qv
