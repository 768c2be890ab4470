// tests/app/voltage_trace_example_test.cpp - the voltage trace of the bursting example.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "analysis/voltage_trace.h"
#include "app/loader.h"

namespace qv {
namespace {

// bursting.DDF records cell A (channel 1 of bursting.qvf) at 5 kHz: a
// potential near -60 mV, depolarised by 6 mV steps on the plateaus of its
// bursts, with an action potential peaking 2 samples after each spike.
class BurstingTraceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ws_ = std::make_unique<Workspace>();
    const LoadResult r = LoadDataFile(*ws_, std::string(QV_SOURCE_DIR) + "/examples/bursting.qvf");
    ASSERT_TRUE(r.loaded) << r.error;
    ASSERT_TRUE(ws_->ddf_open);
  }
  std::unique_ptr<Workspace> ws_;
};

TEST_F(BurstingTraceTest, ActionPotentialsStandAtTheCellsSpikes) {
  Workspace& ws = *ws_;
  EXPECT_FALSE(VoltageTrace(ws, 1, 0.0, 3.0));
  const Panel& pn = ws.panel(1);
  ASSERT_EQ(pn.y_count, 14999);  // 3 s at 5 kHz, less the first sample
  EXPECT_EQ(pn.display_first, 0.0);
  EXPECT_NEAR(pn.display_last, 3.0, 1e-9);
  EXPECT_EQ(ws.ddf.block_size, 200);  // the layout the file was written with

  const std::span<const double> spikes = ws.channel(1).spikes.view();
  int inside = 0;
  for (const double t : spikes) {
    if (t >= 2.99) break;
    // The spike's sample; a sample time may round down to the sample before.
    const std::int32_t s = static_cast<std::int32_t>(std::lround(t * 10000.0)) / 2;
    if (s < 2) continue;
    EXPECT_GT(std::max({pn.y[s + 1], pn.y[s + 2], pn.y[s + 3]}), 0.0)
        << "no action potential at " << t << " s";
    ++inside;
  }
  ASSERT_GT(inside, 5);

  // Away from every spike there is no action potential.
  for (std::int32_t i = 1; i < pn.y_count; ++i) {
    const double time = i / 5000.0;
    const auto near = std::lower_bound(spikes.begin(), spikes.end(), time - 0.005);
    if (near != spikes.end() && *near < time + 0.005) continue;
    ASSERT_GE(pn.y[i], -60.25) << i;
    ASSERT_LT(pn.y[i], -40.0) << i;
  }
  // The range leaves 5 % room beyond the lowest and highest sample.
  EXPECT_LT(pn.y_min, -60.0 * 1.05 + 0.5);
  EXPECT_GT(pn.y_max, 20.0);
}

TEST_F(BurstingTraceTest, TraceEndsWithTheRecording) {
  Workspace& ws = *ws_;
  // The file holds the first minute.
  EXPECT_TRUE(VoltageTrace(ws, 1, 58.0, 61.0));
  EXPECT_LT(ws.panel(1).y_count, 10000);
  EXPECT_GT(ws.panel(1).y_count, 9900);
  EXPECT_LE(ws.panel(1).display_last, 60.0);
  const VoltageSample beyond = VoltageAt(ws, 1, 61.0);
  EXPECT_TRUE(beyond.end_of_file);
  EXPECT_NEAR(VoltageAt(ws, 1, 30.0).value, -60.0, 8.0);
}

}  // namespace
}  // namespace qv
