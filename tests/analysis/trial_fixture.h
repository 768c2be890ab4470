// tests/analysis/trial_fixture.h - stimulus trials loaded into a workspace for the post-stimulus
// tests.
#ifndef QUORVEX_TESTS_ANALYSIS_TRIAL_FIXTURE_H
#define QUORVEX_TESTS_ANALYSIS_TRIAL_FIXTURE_H

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "analysis/post_stimulus.h"
#include "analysis/spike_train.h"
#include "model/workspace.h"

namespace qv::testing {

using Trials = std::vector<std::vector<double>>;

class TrialTest : public ::testing::Test {
 protected:
  TrialTest() : ws_(std::make_unique<Workspace>()) {}

  Workspace& ws() { return *ws_; }
  Panel& panel(int p = 1) { return ws_->panel(p); }

  // Fills channel c with the trials one after another, numbering them from 1
  // as the ASCII import does, and prepares the data as after an import.
  void Load(const Trials& trials, int c = 1) {
    Channel& ch = ws_->channel(c);
    ch.spikes.Clear();
    int number = 0;
    for (const std::vector<double>& trial : trials) {
      ++number;
      for (const double t : trial) {
        ch.trials[ch.spikes.count] = static_cast<std::uint16_t>(number);
        ch.spikes.Append(t);
      }
    }
    ws_->channel_count = std::max(ws_->channel_count, c);
    ws_->data_loaded = true;
    PrepareSpikeData(*ws_);
    for (int p = 1; p <= kPanelCount; ++p) ws_->panel(p).c0 = ws_->panel(p).c1 = 1;
    ASSERT_TRUE(SpikeScatter(*ws_, 1));
  }

  // An input waveform of `samples` values dt apart.
  void LoadWaveform(const std::vector<double>& samples, double dt) {
    Panel& input = ws_->panel(1);
    for (std::size_t i = 0; i < samples.size(); ++i)
      input.x[static_cast<std::ptrdiff_t>(i)] = samples[i];
    input.x_count = static_cast<std::int32_t>(samples.size());
    ws_->inw_dt = dt;
    ws_->inw_loaded = true;
  }

  static std::vector<double> Values(const FixedArray<double>& a, std::int32_t first,
                                    std::int32_t count) {
    std::vector<double> v;
    for (std::int32_t i = first; i < first + count; ++i) v.push_back(a[i]);
    return v;
  }
  std::vector<double> Y(int p = 1) { return Values(panel(p).y, 0, panel(p).y_count); }

 private:
  std::unique_ptr<Workspace> ws_;
};

// Three trials: 0.010, 0.020 | 0.012 | 0.011, 0.030.
inline const Trials kThreeTrials = {{0.010, 0.020}, {0.012}, {0.011, 0.030}};

}  // namespace qv::testing

#endif  // QUORVEX_TESTS_ANALYSIS_TRIAL_FIXTURE_H
