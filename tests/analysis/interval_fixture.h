// tests/analysis/interval_fixture.h - spike trains loaded into a workspace for the interval tests.
#ifndef QUORVEX_TESTS_ANALYSIS_INTERVAL_FIXTURE_H
#define QUORVEX_TESTS_ANALYSIS_INTERVAL_FIXTURE_H

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "analysis/bin_kernels.h"
#include "analysis/spike_train.h"
#include "model/workspace.h"

namespace qv::testing {

// A workspace with channels loaded and prepared as after opening a file.
class IntervalTest : public ::testing::Test {
 protected:
  IntervalTest() : ws_(std::make_unique<Workspace>()) {}

  Workspace& ws() { return *ws_; }
  Panel& panel(int p = 1) { return ws_->panel(p); }

  // Values placed in the panel's X series, the source of histograms and maps
  // while no masked copy is current, as the density analyses leave them.
  void Source(const std::vector<double>& values, bool standard, int kernel = bin_kernel::kRect) {
    Panel& pn = panel();
    pn.masked = false;
    pn.standard_bin = standard;
    pn.bin_kernel = kernel;
    for (std::size_t i = 0; i < values.size(); ++i) pn.x[static_cast<std::ptrdiff_t>(i)] = values[i];
    pn.x_count = static_cast<std::int32_t>(values.size());
  }

  // Loads each list into channels 1, 2, ... and prepares the spike data.
  void Load(const std::vector<std::vector<double>>& channels) {
    for (std::size_t c = 0; c < channels.size(); ++c) {
      SpikeTrain& s = ws_->channel(static_cast<int>(c) + 1).spikes;
      s.Clear();
      for (const double t : channels[c]) s.Append(t);
    }
    ws_->channel_count = static_cast<int>(channels.size());
    ws_->data_loaded = true;
    PrepareSpikeData(*ws_);
  }

  // The first `count` values of a series.
  static std::vector<double> Values(const FixedArray<double>& a, std::int32_t count) {
    std::vector<double> v;
    for (std::int32_t i = 0; i < count; ++i) v.push_back(a[i]);
    return v;
  }
  std::vector<double> Y(int p = 1) { return Values(panel(p).y, panel(p).y_count); }
  std::vector<double> X(int p = 1) { return Values(panel(p).x, panel(p).x_count); }

 private:
  std::unique_ptr<Workspace> ws_;
};

// Element-wise comparison with a relative tolerance of a few rounding steps.
inline void ExpectSeries(const std::vector<double>& actual, const std::vector<double>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_DOUBLE_EQ(actual[i], expected[i]) << "at " << i;
}

}  // namespace qv::testing

#endif  // QUORVEX_TESTS_ANALYSIS_INTERVAL_FIXTURE_H
