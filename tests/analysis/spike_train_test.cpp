// tests/analysis/spike_train_test.cpp - preparing spike trains and the commands that rewrite them.
#include "analysis/spike_train.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace qv {
namespace {

// Checks how spike trains are prepared, masked, ranged, thinned, turned into burst onsets and
// sorted, and what those commands leave behind in the workspace. The fixture owns one Workspace,
// and googletest builds a new fixture for each test, so nothing carries over between tests, though
// repeated loads within a test do share it. Tests fill trains and series directly, set the options
// they need, run a command and read the same workspace back. Burst detection and the sequence
// range use values that PrepareSpikeData derives (end time, threshold, window), so their tests
// prepare first.
class SpikeTrainTest : public ::testing::Test {
 protected:
  // Replaces channel c's train but leaves its trial numbers, grayed sections and derived values
  // alone. The channel count only grows here, so loading channel 2 alone also brings channel 1
  // into the count.
  void Load(int c, const std::vector<double>& times) {
    SpikeTrain& s = ws->channel(c).spikes;
    s.Clear();
    for (double t : times) s.Append(t);
    ws->channel_count = std::max(ws->channel_count, c);
  }
  std::vector<double> Times(int c) const {
    auto v = ws->channel(c).spikes.view();
    return {v.begin(), v.end()};
  }
  // Sets the two counts separately, so x and y may differ in length, and an empty x leaves just a
  // y series. Values beyond the new counts stay from earlier calls.
  void Series(int p, const std::vector<double>& x, const std::vector<double>& y) {
    Panel& pn = ws->panel(p);
    for (std::size_t i = 0; i < x.size(); ++i) pn.x[static_cast<std::ptrdiff_t>(i)] = x[i];
    for (std::size_t i = 0; i < y.size(); ++i) pn.y[static_cast<std::ptrdiff_t>(i)] = y[i];
    pn.x_count = static_cast<std::int32_t>(x.size());
    pn.y_count = static_cast<std::int32_t>(y.size());
  }
  std::unique_ptr<Workspace> ws = std::make_unique<Workspace>();
};

// The last entry of channel 1, 3.0, lies below 4.0 and is dropped, so the threshold is twice the
// end time over the three spikes left: 2 x 4 / 3. The duration is the larger end time, 5.0 of
// channel 2, and the window set beforehand is widened to 0..5.
TEST_F(SpikeTrainTest, PreparationSetsEndTimesDurationAndThresholds) {
  Load(1, {1.0, 2.0, 4.0, 3.0});  // an unordered closing entry
  Load(2, {5.0});                 // one spike: E / count is its time
  ws->t0 = 1.0;
  ws->t1 = 2.0;
  ws->window_width = 1.0;
  PrepareSpikeData(*ws);
  EXPECT_EQ(Times(1), (std::vector<double>{1.0, 2.0, 4.0}));
  EXPECT_DOUBLE_EQ(ws->channel(1).end_time, 4.0);
  EXPECT_DOUBLE_EQ(ws->channel(1).burst_threshold, 2.0 * 4.0 / 3.0);
  EXPECT_DOUBLE_EQ(ws->channel(2).burst_threshold, 10.0);
  EXPECT_DOUBLE_EQ(ws->recording_duration, 5.0);
  EXPECT_EQ(ws->t0, 0.0);
  EXPECT_EQ(ws->t1, 5.0);
  EXPECT_EQ(ws->window_width, 5.0);
  EXPECT_FALSE(ws->post_stimulus_mode);
}

TEST_F(SpikeTrainTest, SddtDoublesUntilTheRecordingFitsASeries) {
  // The limit falls between 78.6 / 0.0002 = 393000 and 78.7 / 0.0002 = 393500 samples. For 1000 s,
  // 0.0016 would still need 625000 samples, while 0.0032 needs 312500.
  const std::pair<double, double> cases[] = {
      {100.0, 0.0004}, {78.6, 0.0002}, {78.7, 0.0004}, {1000.0, 0.0032}};
  for (auto [duration, sddt] : cases) {
    Load(1, {0.0, duration});
    // Preparation writes the doubled step back, so it has to be reset or the next case would start
    // from the previous result.
    ws->params.sample_step = 0.0002;
    PrepareSpikeData(*ws);
    EXPECT_DOUBLE_EQ(ws->params.sample_step, sddt) << duration;
  }
}

TEST_F(SpikeTrainTest, TrialDataSwitchPostStimulusModeOnAndOff) {
  // A fall in the first half: trials. Channel 1's upper half is cleared.
  ws->channel(1).spikes.times[70000] = 9.0;
  ws->panel(2).graph_type = 70;
  Load(1, {0.1, 0.5, 0.2, 0.6, 0.3, 0.7});
  PrepareSpikeData(*ws);
  EXPECT_TRUE(ws->post_stimulus_mode);
  EXPECT_EQ(ws->channel(1).spikes.times[70000], 0.0);
  EXPECT_EQ(ws->panel(2).graph_type, 70);

  // A fall only in the second half is no trial structure: the layout returns.
  Load(1, {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.65});
  PrepareSpikeData(*ws);  // drops the closing 0.65 first: no fall is left
  EXPECT_FALSE(ws->post_stimulus_mode);
  // Type 70 was kept while the mode was on; leaving the mode gives panel 2 type 3.
  EXPECT_EQ(ws->panel(2).graph_type, 3);
  // m is the zero-based index of the entry before the fall: 0.5 is entry 4 of 8, and 4 < 4 fails.
  // In the next train 0.35 is entry 3, which passes.
  Load(1, {0.1, 0.2, 0.3, 0.4, 0.5, 0.45, 0.7, 0.8});
  PrepareSpikeData(*ws);  // the fall at m = 4 is not below 8 / 2
  EXPECT_FALSE(ws->post_stimulus_mode);
  Load(1, {0.1, 0.2, 0.3, 0.35, 0.2, 0.5, 0.7, 0.8});
  PrepareSpikeData(*ws);  // m = 3
  EXPECT_TRUE(ws->post_stimulus_mode);
}

TEST_F(SpikeTrainTest, TrialsEndWhereThePrecisionListBegins) {
  SpikeTrain& s = ws->channel(1).spikes;
  // Each trial is a ramp from 0 to 0.99. The final entry, i = 69999, is 0.99 and no fall, so the
  // closing entry is not dropped and the cut is exactly 70000 - 65536 = 4464.
  for (int i = 0; i < 70000; ++i) s.Append((i % 100) * 0.01);
  ws->channel_count = 1;
  PrepareSpikeData(*ws);
  ASSERT_TRUE(ws->post_stimulus_mode);
  EXPECT_EQ(s.count, kTrialHalf);
  // The cut is told, never silent; trials end at their largest time.
  EXPECT_EQ(ws->preparation.trial_spikes_cut, 70000 - kTrialHalf);
  EXPECT_NE(PreparationNote(*ws).find("4464 trial spikes beyond 65536 were left out"),
            std::string::npos);
  // The cut falls inside a trial: entry 65535 is 0.35, so the end time cannot be read from the
  // last spike kept.
  EXPECT_DOUBLE_EQ(ws->channel(1).end_time, 0.99);
}

TEST_F(SpikeTrainTest, MaskBlanksPointsInsideGrayedSections) {
  Series(1, {0, 1, 2, 3, 4, 5, 6, 7}, {10, 11, 12, 13, 14, 15, 16, 17});
  Channel& c1 = ws->channel(1);
  c1.grayed_count = 3;
  c1.section(1) = {0.5, 0.7};  // holds no point: later sections still count
  c1.section(2) = {1.0, 2.0};  // both ends belong to the section
  c1.section(3) = {5.5, 6.5};
  ws->channel(2).grayed_count = 1;
  // A section of zero width still blanks a point lying exactly on it, here x = 4.
  ws->channel(2).section(1) = {4.0, 4.0};
  ws->panel(1).c1 = 2;
  auto masked = [&] {
    auto m = ws->panel(1).masked_y.span(0, ws->panel(1).y_count);
    return std::vector<double>(m.begin(), m.end());
  };
  const double b = kBlankValue;
  MaskGrayedSections(*ws, 1, 1);
  EXPECT_TRUE(ws->panel(1).masked);
  EXPECT_EQ(masked(), (std::vector<double>{10, b, b, 13, 14, 15, b, 17}));
  MaskGrayedSections(*ws, 1, 5);  // another panel: C1's sections too
  EXPECT_EQ(masked(), (std::vector<double>{10, b, b, 13, b, 15, b, 17}));
  // With hide_grayed set, the masked series holds the plain values again; blanks from the earlier
  // calls do not linger.
  ws->options.hide_grayed = true;
  MaskGrayedSections(*ws, 1, 5);
  EXPECT_EQ(masked(), (std::vector<double>{10, 11, 12, 13, 14, 15, 16, 17}));
}

// The flag forces 0 into the range. A maximum of 0 is replaced by 1, which keeps an all-zero
// series from having an empty range; a negative maximum such as -1 stays unless the flag first
// raises it to 0.
TEST_F(SpikeTrainTest, ValueRanges) {
  Series(2, {-3, 2}, {0, 0, 0});
  YRange(*ws, 2, false);
  EXPECT_EQ(ws->panel(2).y_min, 0.0);
  EXPECT_EQ(ws->panel(2).y_max, 1.0);
  Series(2, {2, 3}, {-2, -1});
  YRange(*ws, 2, false);
  EXPECT_EQ(ws->panel(2).y_min, -2.0);
  EXPECT_EQ(ws->panel(2).y_max, -1.0);
  YRange(*ws, 2, true);
  EXPECT_EQ(ws->panel(2).y_max, 1.0);  // 0 forced in, then the zero maximum rule
  XRange(*ws, 2, false);
  EXPECT_EQ(ws->panel(2).x_min, 2.0);
  EXPECT_EQ(ws->panel(2).x_max, 3.0);
  XRange(*ws, 2, true);
  EXPECT_EQ(ws->panel(2).x_min, 0.0);
}

// Keeps the percentages in the order reported, ignores the text and never asks for a stop, so the
// commands under test run to their end.
class RecordingProgress final : public Progress {
 public:
  void Report(int percent, std::string_view) override { percents.push_back(percent); }
  bool Cancelled() override { return false; }
  std::vector<int> percents;
};

TEST_F(SpikeTrainTest, RemoveOversampledSpikesKeepsTheFirstOfACloseGroup) {
  Load(2, {0.0, 0.001, 0.004, 0.010, 0.012, 0.020, 0.0, 0.03});
  // Numbering the spikes 0..7 shows which entries survive, since trial numbers must move together
  // with their times.
  for (int i = 0; i < 8; ++i) ws->channel(2).trials[i] = static_cast<std::uint16_t>(i);
  ws->panel(3).c0 = 2;
  RecordingProgress progress;
  EXPECT_TRUE(RemoveOversampledSpikes(*ws, 3, progress));
  // 0.0 after 0.020 is a fall in time (a new trial): closer than the limit.
  EXPECT_EQ(Times(2), (std::vector<double>{0.0, 0.010, 0.020, 0.03}));
  auto kept = ws->channel(2).trials.span(0, 4);
  EXPECT_EQ(std::vector<int>(kept.begin(), kept.end()), (std::vector<int>{0, 3, 5, 7}));
  // The return value tells whether anything was removed; the spikes left are 10 ms apart, so a
  // second pass finds nothing.
  EXPECT_FALSE(RemoveOversampledSpikes(*ws, 3, progress));
  // Distances are taken from the last spike kept, not from the preceding entry: 0.010 goes, then
  // 0.020 is 20 ms after 0.0 and stays, though it is only 10 ms after the removed one. 0.03 is 10
  // ms after 0.020 and goes.
  ws->options.oversampling_limit_ms = 15.0;
  EXPECT_TRUE(RemoveOversampledSpikes(*ws, 3, progress));
  EXPECT_EQ(Times(2), (std::vector<double>{0.0, 0.020}));
  EXPECT_EQ(ws->channel(2).trials[1], 5);
}

TEST_F(SpikeTrainTest, RemovalReportsProgressEveryFivePercent) {
  std::vector<double> t;
  // Pairs 1 ms apart start every 10 ms, so the second of each pair goes and 500 of 1000 spikes
  // remain.
  for (int i = 0; i < 1000; ++i) t.push_back((i / 2) * 0.01 + (i % 2) * 0.001);  // pairs
  Load(1, t);
  RecordingProgress progress;
  RemoveOversampledSpikes(*ws, 1, progress);
  ASSERT_FALSE(progress.percents.empty());
  EXPECT_EQ(progress.percents.front(), 0);
  for (std::size_t i = 0; i < progress.percents.size(); ++i) {
    EXPECT_EQ(progress.percents[i] % 5, 0);
    if (i > 0) {
      EXPECT_GT(progress.percents[i], progress.percents[i - 1]);
    }
  }
  EXPECT_EQ(progress.percents.size(), 20u);  // 0, 5, .., 95
  EXPECT_EQ(ws->channel(1).spikes.count, 500);
}

TEST_F(SpikeTrainTest, AddedSpikesAndTheirRefusalOnAFullList) {
  Load(1, {0.5, 1.0, 2.0});
  // Both commands find their channel through c0 of the selected panel.
  ws->selected_panel = 5;
  ws->panel(5).c0 = 1;
  AddSpikeAtZero(*ws);
  EXPECT_EQ(Times(1), (std::vector<double>{0.0, 0.5, 1.0, 2.0}));
  AddSpikeAtZero(*ws);  // starts at 0 already
  EXPECT_EQ(Times(1), (std::vector<double>{0.0, 0.5, 1.0, 2.0}));
  AddClosingSpike(*ws);
  EXPECT_EQ(Times(1), (std::vector<double>{0.0, 0.5, 1.0, 2.0, 2.1}));
  EXPECT_DOUBLE_EQ(ws->recording_duration, 2.1);  // prepared again
  EXPECT_DOUBLE_EQ(ws->channel(1).burst_threshold, 2.0 * 2.1 / 5.0);

  SpikeTrain& s = ws->channel(1).spikes;
  // Raising the count alone makes the list full. The first entry must not be 0, because a train
  // that starts at 0 needs no insertion and would not test the refusal.
  s.count = static_cast<std::int32_t>(kSpikeCapacity);
  s.times[0] = 0.25;
  s.times[s.count - 1] = 7.0;
  EXPECT_THROW(AddSpikeAtZero(*ws), CapacityError);
  EXPECT_THROW(AddClosingSpike(*ws), CapacityError);
  // A refused insertion must leave the count and both ends of the list as they were.
  EXPECT_EQ(s.count, static_cast<std::int32_t>(kSpikeCapacity));
  EXPECT_EQ(s.times[0], 0.25);
  EXPECT_EQ(s.times[s.count - 1], 7.0);
}

TEST_F(SpikeTrainTest, DetectBurstsReplacesTrainsByOnsets) {
  Load(1, {0, 3.0, 3.01, 3.02, 6.0, 6.01, 9.0});
  Load(2, {0, 2.5, 2.501, 6, 6.001, 6.002, 7});  // B = 2
  PrepareSpikeData(*ws);                         // B = 2 x 9 / 7 = 2.571 for channel 1
  ws->panel(2).graph_type = 55;
  ws->panel(3).graph_type = 68;
  ASSERT_TRUE(DetectBursts(*ws));
  // Onsets follow a gap longer than B: 3.0 after 3.0 s and 6.0 after 2.98 s. The gap before 9.0 is
  // 2.99 s, but no spike follows it, so it starts no burst.
  EXPECT_EQ(Times(1), (std::vector<double>{3.0, 6.0}));
  EXPECT_EQ(ws->channel(1).end_time, 6.0);
  EXPECT_EQ(Times(2), (std::vector<double>{2.5, 6.0}));
  // Once the trains hold onsets, panel 2 changes from type 55 to 1, while type 68 is left as it
  // is.
  EXPECT_EQ(ws->panel(2).graph_type, 1);
  EXPECT_EQ(ws->panel(3).graph_type, 68);
  EXPECT_TRUE(ws->burst_onsets_only);
}

TEST_F(SpikeTrainTest, DetectBurstsStopsAtAChannelWithoutBursts) {
  Load(1, {0, 3.0, 3.01, 3.02, 6.0, 6.01, 9.0});
  // B is 2 x 4 / 5 = 1.6 and the intervals are 1 s, so no gap is long enough to precede a burst.
  Load(2, {0, 1, 2, 3, 4});
  PrepareSpikeData(*ws);
  ws->panel(2).graph_type = 55;
  EXPECT_FALSE(DetectBursts(*ws));
  EXPECT_EQ(Times(1), (std::vector<double>{3.0, 6.0}));  // converted before the stop
  EXPECT_EQ(Times(2), (std::vector<double>{0, 1, 2, 3, 4}));
  // Graph types and the onset flag change only after success in both channels, so a false return
  // can leave channel 1 converted while these still have their old values.
  EXPECT_EQ(ws->panel(2).graph_type, 55);
  EXPECT_FALSE(ws->burst_onsets_only);
}

TEST_F(SpikeTrainTest, SortRangeWritesAscendingValues) {
  Series(4, {}, {9, 3, 7, 1, 8, 3, -2, 5});
  // The arguments are a start index and a count: entries 1..6 are sorted, and the result is
  // written from index 0 of the target, not from index 1.
  SortRange(*ws, 1, 6, 4, SortTarget::kScratch);
  EXPECT_EQ(std::vector<double>(ws->scratch.span(0, 6).begin(), ws->scratch.span(0, 6).end()),
            (std::vector<double>{-2, 1, 3, 3, 7, 8}));
  SortRange(*ws, 0, 8, 4, SortTarget::kXSeries);
  EXPECT_EQ(std::vector<double>(ws->panel(4).x.span(0, 8).begin(), ws->panel(4).x.span(0, 8).end()),
            (std::vector<double>{-2, 1, 3, 3, 5, 7, 8, 9}));
  EXPECT_EQ(ws->panel(4).y[0], 9.0);  // the series itself stays
  // Ten values would fit the target, but the range would end at 393220, past the capacity of the
  // series.
  EXPECT_THROW(SortRange(*ws, 393210, 10, 4, SortTarget::kScratch), CapacityError);
}

TEST_F(SpikeTrainTest, SequenceRangeCoversTheWholeListWhileTheWindowSpansTheRecording) {
  Load(1, {0.5, 1.0, 2.0, 4.0});
  PrepareSpikeData(*ws);
  SequenceAnalysisRange(*ws, 1);
  EXPECT_EQ(ws->analysis_first, 0);
  EXPECT_EQ(ws->analysis_last, 3);  // the spike at t1 = T counts
  ws->t0 = 0.8;
  ws->t1 = 2.5;
  // The three window fields are set together and agree: 2.5 - 0.8 = 1.7. The range is then given
  // by inclusive indices, 1 and 2 for the spikes at 1.0 and 2.0.
  ws->window_width = 1.7;
  SequenceAnalysisRange(*ws, 1);
  EXPECT_EQ(ws->analysis_first, 1);
  EXPECT_EQ(ws->analysis_last, 2);
}

}  // namespace
}  // namespace qv
