// tests/analysis/voltage_trace_test.cpp - reading a channel's voltage trace from a DDF file.
#include "analysis/voltage_trace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace qv {
namespace {

// A voltage-trace file in memory: blocks of `block` bytes, each followed by a
// trailer, the channels' blocks alternating. Sample j of channel c holds
// c * 1000 + j; trailers, and with `only` the channels other than it, hold a
// value no recording has.
constexpr float kNoVoltage = 3.0e9f;

class MemoryVoltageFile final : public VoltageFile {
 public:
  MemoryVoltageFile(int channels, int block, int trailer, int samples_per_channel,
                    std::int64_t data_offset, int only)
      : bytes_(static_cast<std::size_t>(data_offset), 0) {
    const int per_block = block / 4;
    for (int e = 0; e * per_block < samples_per_channel; ++e)
      for (int c = 1; c <= channels; ++c) {
        for (int k = 0; k < per_block; ++k)
          Put(only == 0 || c == only ? static_cast<float>(c * 1000 + e * per_block + k)
                                     : kNoVoltage);
        for (int k = 0; k < trailer / 4; ++k) Put(kNoVoltage);
      }
  }
  std::int64_t size() const override { return static_cast<std::int64_t>(bytes_.size()); }
  float ReadFloat(std::int64_t offset) override {
    float v;
    std::memcpy(&v, bytes_.data() + offset, sizeof v);
    return v;
  }

 private:
  void Put(float v) {
    const auto* b = reinterpret_cast<const char*>(&v);
    bytes_.insert(bytes_.end(), b, b + sizeof v);
  }
  std::vector<char> bytes_;
};

constexpr double kDt = 1.0 / 128;

class VoltageTraceTest : public ::testing::Test {
 protected:
  VoltageTraceTest() : ws_(std::make_unique<Workspace>()) {}

  // Opens a two-channel file sampled at 128 Hz (sample times are exact) with
  // the given block size; with `only`, the other channel holds no voltages.
  void Open(int block, int samples_per_channel, int only = 0) {
    DdfState& ddf = ws_->ddf;
    ddf.file = std::make_unique<MemoryVoltageFile>(2, block, 20, samples_per_channel, 512, only);
    ddf.sample_interval = kDt;
    ddf.channels = 2;
    ddf.data_offset = 512;
    ws_->ddf_open = true;
  }
  Workspace& ws() { return *ws_; }
  Panel& panel() { return ws_->panel(1); }

 private:
  std::unique_ptr<Workspace> ws_;
};

TEST_F(VoltageTraceTest, ReadsTheSamplesOfThePanelsChannel) {
  Open(200, 1000);
  panel().c0 = 2;
  EXPECT_FALSE(VoltageTrace(ws(), 1, 0.0, 1.0));
  const Panel& pn = panel();
  ASSERT_EQ(pn.y_count, 127);  // 128 samples, the first replaced by the second
  EXPECT_EQ(pn.y[0], 2001.0);
  EXPECT_EQ(pn.y[1], 2001.0);
  EXPECT_EQ(pn.y[60], 2060.0);  // past the first block of 50 samples
  EXPECT_EQ(pn.y[126], 2126.0);
  EXPECT_EQ(pn.graph_type, 47);
  EXPECT_EQ(pn.display_first, 0.0);
  EXPECT_EQ(pn.display_last, 1.0);
  EXPECT_DOUBLE_EQ(pn.y_min, 2001.0 - 2001.0 * 0.05);
  EXPECT_DOUBLE_EQ(pn.y_max, 2126.0 + 2126.0 * 0.05);
}

TEST_F(VoltageTraceTest, StartsAtTheGivenTime) {
  Open(200, 1000);
  VoltageTrace(ws(), 1, 2.0, 3.0);
  EXPECT_EQ(panel().y[5], 1000.0 + 256 + 5);
}

TEST_F(VoltageTraceTest, StopsAtTheEndOfTheFile) {
  Open(200, 100);  // two blocks per channel: 1 s
  panel().c0 = 2;
  EXPECT_TRUE(VoltageTrace(ws(), 1, 0.5, 3.5));
  // Samples 64 .. 99 of channel 2.
  EXPECT_EQ(panel().y_count, 35);
  EXPECT_EQ(panel().y[35], 2099.0);
  EXPECT_EQ(panel().display_last, 100 * kDt);
}

TEST_F(VoltageTraceTest, FewerThanTenSamplesGiveAFlatTraceOfTenPoints) {
  Open(200, 1000);
  VoltageTrace(ws(), 1, 0.0, 5 * kDt);
  const Panel& pn = panel();
  ASSERT_EQ(pn.y_count, 10);
  for (std::int32_t i = 0; i <= 10; ++i) EXPECT_EQ(pn.y[i], 0.0);
  EXPECT_EQ(pn.display_last, 5 * kDt);
  EXPECT_EQ(pn.y_min, 0.0);
  EXPECT_DOUBLE_EQ(pn.y_max, 1.05);
}

TEST_F(VoltageTraceTest, WrongBlockSizeIsCorrectedAndTheTraceReadAgain) {
  // The layout starts at table position 8 with 200 bytes; the size tried next
  // is that of position 9.
  Open(512, 1000, 1);
  VoltageTrace(ws(), 1, 0.0, 2.0);
  EXPECT_EQ(ws().ddf.block_position, 9);
  EXPECT_EQ(ws().ddf.block_size, 512);
  ASSERT_EQ(panel().y_count, 255);
  EXPECT_EQ(panel().y[150], 1150.0);
}

TEST_F(VoltageTraceTest, SecondWrongSizeEndsTheTraceAndLeavesTheNextSizeForTheNextRead) {
  Open(1000, 1000, 1);  // position 10, two after the start
  VoltageTrace(ws(), 1, 0.0, 5.0);
  EXPECT_EQ(ws().ddf.block_size, 1000);
  // The reading with 512 bytes stopped in channel 2's first block.
  EXPECT_EQ(panel().y_count, 127);
  for (std::int32_t i = 1; i <= panel().y_count; ++i) ASSERT_EQ(panel().y[i], 1000.0 + i);
  VoltageTrace(ws(), 1, 0.0, 5.0);
  EXPECT_EQ(panel().y_count, 639);
  EXPECT_EQ(panel().y[400], 1400.0);
}

TEST_F(VoltageTraceTest, VoltageAtReadsOneSample) {
  Open(200, 100);
  panel().c0 = 2;
  const VoltageSample inside = VoltageAt(ws(), 1, 57 * kDt);
  EXPECT_EQ(inside.value, 2057.0f);
  EXPECT_FALSE(inside.end_of_file);
  const VoltageSample beyond = VoltageAt(ws(), 1, 1.5);
  EXPECT_EQ(beyond.value, 0.0f);
  EXPECT_TRUE(beyond.end_of_file);
}

}  // namespace
}  // namespace qv
