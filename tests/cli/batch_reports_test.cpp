// tests/cli/batch_reports_test.cpp - what the series reports hold of a panel.
#include "cli/batch_reports.h"

#include <gtest/gtest.h>

#include "app/application.h"
#include "cli/batch_session.h"
#include "model/code_tables.h"
#include "support/temp_folder.h"

namespace qv {
namespace {

// The spike count per trial is a list of (trial, count) pairs: the extent
// holds every pair, not the first half of them.
TEST(SeriesExtent, APairSeriesFillsTwoValuesPerPoint) {
  test_support::TempFolder work;
  BatchSession s;
  ASSERT_TRUE(s.StartUp(work.path().string(), nullptr).ok());
  ASSERT_TRUE(s.Load(std::string(QV_SOURCE_DIR) + "/examples/stim_trials.txt", nullptr).ok());
  ASSERT_TRUE(s.SetPanel({6, gt::kSpikeNumberPerTrial, pt::kScatter, 1, 1, std::nullopt}).ok());
  ASSERT_TRUE(s.RecomputeAll().ok());
  const Panel& pn = s.app().ws().panel(6);
  ASSERT_GT(pn.y_count, 2);
  const SeriesExtent e = SeriesExtentOf(s.app().ws(), 6);
  EXPECT_TRUE(e.pairs);
  EXPECT_EQ(e.y_count, 2 * pn.y_count);
  // The last pair names the last trial.
  EXPECT_EQ(pn.y[e.y_count - 2], pn.y_count);
  const std::string json = SeriesReport(s.app().ws(), 6, true);
  const std::string last = "[" + std::to_string(pn.y_count) + ", ";
  EXPECT_NE(json.find(last), std::string::npos) << json;
}

}  // namespace
}  // namespace qv
