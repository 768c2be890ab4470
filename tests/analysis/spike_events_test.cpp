// tests/analysis/spike_events_test.cpp - event detection, reliability, precision and peak trimming.
#include "analysis/spike_events.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "analysis/density.h"
#include "analysis/trial_fixture.h"
#include "model/errors.h"

namespace qv {
namespace {

using testing::Trials;
using testing::TrialTest;

// A PSTH of zeros with a five-sample bump of each height at each index.
void SetPsth(Panel& pn, std::int32_t samples,
             const std::vector<std::pair<std::int32_t, double>>& bumps) {
  for (std::int32_t i = 0; i < samples; ++i) pn.y[i] = 0.0;
  for (const auto& [at, height] : bumps) {
    const double shape[] = {0.2, 0.6, 1.0, 0.6, 0.2};
    for (int d = -2; d <= 2 && at + d < samples; ++d)
      pn.y[at + d] = std::max(pn.y[at + d], shape[d + 2] * height);
  }
  pn.y_count = samples;
}

struct DetectCase {
  const char* what;
  std::vector<std::pair<std::int32_t, double>> bumps;
  std::vector<std::int32_t> events;
};

TEST_F(TrialTest, PeaksCloserThanTheWindowAreOneEvent) {
  ws().params.psth_step = 0.0005;
  ws().params.psth_window = 0.02;
  const DetectCase cases[] = {
      {"0.003 s apart: the higher", {{100, 10.0}, {106, 12.0}}, {106}},
      {"higher first", {{100, 12.0}, {106, 10.0}}, {100}},
      {"equal: the earlier", {{100, 10.0}, {106, 10.0}}, {100}},
      {"a chain", {{100, 10.0}, {106, 12.0}, {112, 11.0}}, {106}},
      {"0.03 s apart: two", {{100, 10.0}, {160, 12.0}}, {100, 160}},
      {"still open at the end", {{100, 10.0}, {198, 10.0}}, {100}},
  };
  for (const DetectCase& c : cases) {
    SetPsth(panel(2), 200, c.bumps);
    const std::int32_t n = DetectEvents(ws(), 2, 0, 199);
    std::vector<std::int32_t> got;
    for (std::int32_t i = 0; i < n; ++i) got.push_back(ws().index_list[i]);
    EXPECT_EQ(got, c.events) << c.what;
  }
}

// Two peaks `distance` PSTH steps apart merge when they are closer than PSWd,
// wherever along the axis they sit.
struct MergeCase {
  const char* name;
  double psth_window;
  std::int32_t distance;
  std::int32_t events;
};

void PrintTo(const MergeCase& c, std::ostream* os) { *os << c.name; }

class MergeByDistance : public TrialTest, public ::testing::WithParamInterface<MergeCase> {};

TEST_P(MergeByDistance, DoesNotDependOnWhereThePeaksSit) {
  const MergeCase& c = GetParam();
  ws().params.psth_step = 0.0005;
  ws().params.psth_window = c.psth_window;
  constexpr std::int32_t kSamples = 60000;
  Panel& pn = panel(2);
  for (std::int32_t i = 0; i < kSamples; ++i) pn.y[i] = 0.0;
  pn.y_count = kSamples;
  std::int32_t wrong = 0, first_wrong = -1;
  for (std::int32_t at = 1; at + c.distance + 1 < kSamples; ++at) {
    pn.y[at] = pn.y[at + c.distance] = 1.0;
    if (DetectEvents(ws(), 2, at - 1, at + c.distance + 1) != c.events) {
      if (wrong++ == 0) first_wrong = at;
    }
    pn.y[at] = pn.y[at + c.distance] = 0.0;
  }
  EXPECT_EQ(wrong, 0) << "first at sample " << first_wrong;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MergeByDistance,
    ::testing::Values(MergeCase{"exactly_PSWd_apart_stay_two", 0.02, 40, 2},
                      MergeCase{"one_step_closer_merge", 0.02, 39, 1},
                      MergeCase{"PSWd_between_steps_40_of_40_6_merge", 0.0203, 40, 1},
                      MergeCase{"PSWd_between_steps_41_of_40_6_stay_two", 0.0203, 41, 2}),
    [](const ::testing::TestParamInfo<MergeCase>& info) { return std::string(info.param.name); });

// Ten trials: event A near 0.102 s in trials 1..3, event B near 0.302 s in
// trials 1..2, and two spikes late in every trial, past the events' range.
Trials TenTrials() {
  Trials trials;
  for (int k = 1; k <= 10; ++k) {
    std::vector<double> t;
    if (k <= 3) t.push_back(0.1003 + 0.001 * k);
    if (k <= 2) t.push_back(0.3003 + 0.001 * k);
    t.push_back(0.8);
    t.push_back(0.9);
    trials.push_back(t);
  }
  return trials;
}

constexpr std::int32_t kBeforeLateSpikes = 1000;  // PSTH index of 0.5 s

struct ThresholdCase {
  int threshold;
  bool weighted;
  double spikes_in_events, possible, reliability, precision_ms;
};

TEST_F(TrialTest, EventsNeedTheThresholdShareOfTrials) {
  Load(TenTrials());
  ws().params.psth_window = 0.02;
  ws().params.psth_step = 0.0005;
  panel(2).kernel = density_kernel::kRect;
  const double sd_b = 0.001 / std::sqrt(2.0);  // two spikes 1 ms apart
  const ThresholdCase cases[] = {
      // floor(10 x 33 / 100) = 3: A's three spikes count, B's two do not.
      {33, true, 3, 10, 30.0, 1.0},
      {20, true, 5, 20, 25.0, 1000.0 * (0.001 * 3 + sd_b * 2) / 5},
      {20, false, 5, 20, 25.0, 1000.0 * (0.001 + sd_b) / 2},
      {40, true, 0, 0, 0.0, 0.0},
  };
  for (const ThresholdCase& c : cases) {
    ws().options.precision_threshold = c.threshold;
    ws().options.precision_weighted = c.weighted;
    const StimulusRange r = FullStimulusRange(ws(), 2);
    Psth(ws(), 2, r);
    EventStatistics(ws(), 2, 0, kBeforeLateSpikes, r);
    const StatisticsValues& s = ws().statistics;
    EXPECT_EQ(s[event_stat::kNmPk], 2) << c.threshold;
    EXPECT_EQ(s[event_stat::kNmSp], 25) << c.threshold;
    EXPECT_DOUBLE_EQ(s[event_stat::kNmSpT], 2.5) << c.threshold;
    EXPECT_EQ(s[event_stat::kNmEv], c.spikes_in_events) << c.threshold;
    EXPECT_EQ(s[event_stat::kNmPrS], c.possible) << c.threshold;
    EXPECT_NEAR(s[event_stat::kRelb], c.reliability, 1e-9) << c.threshold;
    EXPECT_NEAR(s[event_stat::kPrec], c.precision_ms, 1e-9) << c.threshold;
    EXPECT_EQ(s[event_stat::kOvsmp], 0) << c.threshold;
  }
}

TEST_F(TrialTest, AcceptedEventsGiveTheirSpikesTheirDeviation) {
  Load(TenTrials());
  ws().params.psth_window = 0.02;
  ws().params.psth_step = 0.0005;
  panel(2).kernel = density_kernel::kRect;
  ws().options.precision_threshold = 33;
  const StimulusRange r = FullStimulusRange(ws(), 2);
  Psth(ws(), 2, r);
  EventStatistics(ws(), 2, 0, kBeforeLateSpikes, r);
  const FixedArray<double>& list = ws().channel(1).spikes.times;
  // A's spikes are entries 0, 4 and 8; B's (1 and 5) were rejected.
  for (const std::int32_t i : {0, 4, 8}) EXPECT_NEAR(list[kTrialHalf + i], 0.001, 1e-12) << i;
  for (const std::int32_t i : {1, 2, 5}) EXPECT_EQ(list[kTrialHalf + i], 0.0) << i;

  // Precision vs. input: the first trial's spikes with a precision, against
  // the largest input sample from 2 PSWd before to PSWd after each.
  std::vector<double> ramp(1000);
  std::iota(ramp.begin(), ramp.end(), 0.0);
  LoadWaveform(ramp, 0.001);
  ws().options.precision_threshold = 20;
  panel(3).kernel = density_kernel::kRect;
  Psth(ws(), 3, r);
  EventStatistics(ws(), 3, 0, kBeforeLateSpikes, r);
  PrecisionVsInput(ws(), 3, r);
  ASSERT_EQ(panel(3).y_count, 2);
  EXPECT_EQ(panel(3).y[0], 121.0);  // floor((0.1013 + 0.02) / 0.001)
  EXPECT_NEAR(panel(3).y[1], 1.0, 1e-9);
  EXPECT_EQ(panel(3).y[2], 321.0);
  EXPECT_NEAR(panel(3).y[3], 1000.0 * 0.001 / std::sqrt(2.0), 1e-9);
  EXPECT_NEAR(panel(3).y_min, panel(3).y[3], 1e-12);
  EXPECT_NEAR(panel(3).y_max, panel(3).y[1], 1e-12);
  EXPECT_DOUBLE_EQ(panel(3).display_first, 0.95 * 121.0);
  EXPECT_DOUBLE_EQ(panel(3).display_last, 1.05 * 321.0);
  EXPECT_EQ(panel(3).graph_type, 73);
}

TEST_F(TrialTest, ASecondSpikeOfOneTrialInAnEventIsOversampling) {
  Load({{0.1013, 0.1043, 0.8, 0.9}, {0.1023, 0.8, 0.9}, {0.8, 0.9}});
  ws().params.psth_window = 0.02;
  ws().params.psth_step = 0.0005;
  panel(2).kernel = density_kernel::kRect;
  const StimulusRange r = FullStimulusRange(ws(), 2);
  Psth(ws(), 2, r);
  EventStatistics(ws(), 2, 0, kBeforeLateSpikes, r);
  EXPECT_EQ(ws().statistics[event_stat::kNmPk], 1);
  EXPECT_EQ(ws().statistics[event_stat::kNmEv], 3);
  EXPECT_EQ(ws().statistics[event_stat::kOvsmp], 1);
}

TEST_F(TrialTest, NoSpikesInRangeClearTheEventValues) {
  Load(TenTrials());
  ws().statistics.fill(7.0);
  Psth(ws(), 2, FullStimulusRange(ws(), 2));
  EventStatistics(ws(), 2, 0, kBeforeLateSpikes, {2.0, 3.0, 1, 10});
  for (int row = event_stat::kNmEv; row <= event_stat::kOvsmp; ++row)
    EXPECT_EQ(ws().statistics[static_cast<std::size_t>(row)], 0.0) << row;
}

// Ten trials with one spike 0.1 ms later per trial near 0.1 s, and one at
// 0.5003 s in every trial; trial 10 has its early spike at 0.3 s instead,
// and a last one at 0.8 s, so that the PSTH falls again after 0.5 s.
Trials SlidingTrials() {
  Trials trials;
  for (int k = 1; k < 10; ++k) trials.push_back({0.1 + 0.0001 * k, 0.5003});
  trials.push_back({0.3, 0.5003, 0.8});
  return trials;
}

TEST_F(TrialTest, EventFileSlidesAWindowOfNmEvTrials) {
  Load(SlidingTrials());
  ws().params.psth_window = 0.02;
  ws().params.psth_step = 0.0005;
  ws().params.event_window_spikes = 7;
  panel(2).kernel = density_kernel::kRect;
  Psth(ws(), 2, FullStimulusRange(ws(), 2));
  const std::optional<SpikeEventTable> table = SpikeEventFileTable(ws(), 2);
  ASSERT_TRUE(table);
  EXPECT_EQ(table->first_centre, 4);
  EXPECT_EQ(table->last_centre, 7);
  // The lone spikes at 0.3 and 0.8 s make peaks below half of the highest one.
  ASSERT_EQ(table->times.size(), 2u);
  EXPECT_NEAR(table->times[0], 0.091, 1e-12);  // the first sample whose window holds all nine
  EXPECT_NEAR(table->values[0], 9 / (10 * 0.02), 1e-9);
  EXPECT_NEAR(table->times[1], 0.4905, 1e-12);
  ASSERT_EQ(table->jitter_ms.size(), 4u * 2u);
  // Seven consecutive times 0.1 ms apart: S.D. 0.1 ms x sqrt(28 / 6).
  const double spread = 0.1 * std::sqrt(28.0 / 6.0);
  const std::vector<double> expected = {spread, 0.0, spread, 0.0, spread, 0.0, 0.0, 0.0};
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_NEAR(table->jitter_ms[i], expected[i], 1e-9) << i;

  ws().params.event_window_spikes = 9;
  EXPECT_EQ(SpikeEventFileTable(ws(), 2)->last_centre, 6);
  ws().params.event_window_spikes = 11;
  EXPECT_FALSE(SpikeEventFileTable(ws(), 2));
}

TEST_F(TrialTest, TrimmingKeepsSpikesNearTheHighestPeaksOncePerPeak) {
  Load({{0.041, 0.052, 0.2}, {0.062, 0.3}, {0.1, 0.4}});
  ws().params.psth_window = 0.02;
  ws().params.psth_step = 0.0005;
  Channel& ch = ws().channel(1);
  struct Case {
    int peaks;
    std::vector<double> times;
    std::vector<int> trials;
  };
  // Peaks at 0.050 s and 0.055 s; 0.052 lies within 0.01 s of both.
  const Case cases[] = {
      {20, {0.041, 0.052, 0.052, 0.062}, {1, 1, 1, 2}},
      {1, {0.041, 0.052}, {1, 1}},
  };
  for (const Case& c : cases) {
    Load({{0.041, 0.052, 0.2}, {0.062, 0.3}, {0.1, 0.4}});
    ch.spikes.times[kTrialHalf + 1] = 0.5;  // a precision of the old train
    ws().params.removed_peak_count = static_cast<std::uint8_t>(c.peaks);
    SetPsth(panel(2), 200, {{100, 10.0}, {110, 8.0}});
    EXPECT_EQ(RemoveEventsBelowLimit(ws(), 2), std::min(c.peaks, 2));
    ASSERT_EQ(ch.spikes.count, static_cast<std::int32_t>(c.times.size()));
    std::vector<int> trials;
    for (std::int32_t i = 0; i < ch.spikes.count; ++i) trials.push_back(ch.trials[i]);
    EXPECT_EQ(Values(ch.spikes.times, 0, ch.spikes.count), c.times);
    EXPECT_EQ(trials, c.trials);
    EXPECT_EQ(ch.spikes.times[kTrialHalf + 1], 0.0);
  }
}

}  // namespace
}  // namespace qv
