// tests/analysis/post_stimulus_examples_test.cpp - graphs and events of the example trials.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "analysis/density.h"
#include "analysis/post_stimulus.h"
#include "analysis/spike_events.h"
#include "analysis/spike_train.h"
#include "io/ascii_import.h"
#include "io/event_file.h"
#include "io/input_waveform.h"
#include "model/code_tables.h"
#include "support/temp_folder.h"

namespace qv {
namespace {

// The example's cell answers 5 ms after the step onset (0.208 and 0.214 s)
// and after the triangle peaks, with about 0.6 ms of jitter.
constexpr double kLockedTimes[] = {0.705, 0.905, 1.105, 1.305, 1.505};

// The tests share one workspace, which is loaded once. What a test changes in a panel or channel
// stays for the tests after it, so they mostly work in panels of their own, compute the graphs
// they build on themselves, and put back settings such as standard_bin.
class ExampleTrials : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Held by a raw static pointer from here on; TearDownTestSuite deletes it.
    ws_ = std::make_unique<Workspace>().release();
    ws_->ascii_import_path = ws_->data_file_path =
        std::string(QV_SOURCE_DIR) + "/examples/stim_trials.txt";
    bool loaded = false;
    ImportAsciiFile(*ws_, loaded);
    ASSERT_TRUE(loaded);
    ws_->data_loaded = true;
    PrepareSpikeData(*ws_);
    ASSERT_TRUE(ReadInputWaveform(*ws_, ""));
    for (int p = 1; p <= kPanelCount; ++p) ws_->panel(p).c0 = ws_->panel(p).c1 = 1;
    // Runs last because it needs the imported spikes, and it sets the trial count and end time
    // that the tests read.
    ASSERT_TRUE(SpikeScatter(*ws_, 1));
  }
  static void TearDownTestSuite() {
    delete ws_;
    ws_ = nullptr;
  }

  Workspace& ws() { return *ws_; }
  const Channel& cell() { return ws_->channel(1); }
  Panel& panel(int p) { return ws_->panel(p); }
  StimulusRange full(int p) { return FullStimulusRange(*ws_, p); }

  // Consecutive spikes of one trial: the intervals within trials.
  std::int32_t WithinTrialPairs() {
    // Neighbours in the list count if they carry the same trial number: trials 1, 1, 2, 3, 3 give
    // 2 pairs. The step from one trial to the next is not an interval.
    std::int32_t n = 0;
    for (std::int32_t i = 0; i + 1 < cell().spikes.count; ++i)
      n += cell().trials[i] == cell().trials[i + 1];
    return n;
  }

  static Workspace* ws_;
};
Workspace* ExampleTrials::ws_ = nullptr;

TEST_F(ExampleTrials, ScatterFindsThirtyTrialsInPostStimulusMode) {
  EXPECT_TRUE(ws().post_stimulus_mode);
  EXPECT_EQ(cell().trial_count, 30);
  const std::span<const double> t = cell().spikes.view();
  // Times start again with each trial, so the end time is the largest of them and need not be the
  // last in the list.
  EXPECT_EQ(cell().end_time, *std::max_element(t.begin(), t.end()));
  EXPECT_EQ(panel(1).plot_type, pt::kSpikeScatter);

  TrialReturnMap(ws(), 5, full(5));
  EXPECT_EQ(panel(5).y_count, WithinTrialPairs());
}

TEST_F(ExampleTrials, PsthHoldsTheSpikesPerTrialWithEveryKernel) {
  // A PSTH is a rate per trial, so its area over time must give back the mean number of spikes in
  // a trial.
  const double per_trial = static_cast<double>(cell().spikes.count) / cell().trial_count;
  for (const int kernel :
       {density_kernel::kRect, density_kernel::kGauss, density_kernel::kHanning}) {
    panel(2).kernel = kernel;
    Psth(ws(), 2, full(2));
    EXPECT_EQ(panel(2).y_count, static_cast<std::int32_t>(
                                    std::floor(1.02 * cell().end_time / ws().params.psth_step)));
    const std::span<const double> y = panel(2).y.span(0, panel(2).y_count);
    const double area = std::accumulate(y.begin(), y.end(), 0.0) * ws().params.psth_step;
    // The rectangle spans one sample more than its width on the grid; the
    // Hann normaliser's trapezoids start half a step off the centre and come
    // out 0.5 % short.
    const double tolerance = kernel == density_kernel::kRect ? 0.03 : 0.01;
    EXPECT_NEAR(area, per_trial, tolerance * per_trial) << kernel;
  }
}

TEST_F(ExampleTrials, EventStatisticsFindTheLockedAnswers) {
  panel(2).kernel = density_kernel::kGauss;
  const StimulusRange r = full(2);
  // The event statistics work on the PSTH in the panel, so it has to be computed first and over
  // the same range.
  Psth(ws(), 2, r);
  EventStatistics(ws(), 2, 0, panel(2).y_count - 1, r);
  const StatisticsValues& s = ws().statistics;
  EXPECT_EQ(s[event_stat::kNmSp], cell().spikes.count);
  EXPECT_DOUBLE_EQ(s[event_stat::kNmSpT], s[event_stat::kNmSp] / 30.0);
  // The five locked times and at least one answer to the step.
  EXPECT_GE(s[event_stat::kNmPk], 6);
  EXPECT_GT(s[event_stat::kRelb], 50.0);
  EXPECT_GT(s[event_stat::kPrec], 0.0);
  // The precision is in milliseconds and the window in seconds, hence the factor 1000.
  EXPECT_LT(s[event_stat::kPrec], 1000.0 * ws().params.psth_window);
  // The spikes of the locked answers carry their event's precision.
  for (const double locked : kLockedTimes) {
    int with_precision = 0;
    // The second half of the times array, from kTrialHalf on, holds a precision for the spike at
    // the same index in the first half. It is above 0 for spikes that belong to an event.
    for (std::int32_t i = 0; i < cell().spikes.count; ++i)
      if (std::fabs(cell().spikes.times[i] - locked) < 0.003)
        with_precision += cell().spikes.times[kTrialHalf + i] > 0.0;
    // Thirty trials with about one locked spike each would give 30; the limit of 20 leaves room
    // for failures.
    EXPECT_GE(with_precision, 20) << locked;
  }

  // Precision vs. input: the first trial's locked spikes against the current.
  Psth(ws(), 3, r);
  EventStatistics(ws(), 3, 0, panel(3).y_count - 1, r);
  PrecisionVsInput(ws(), 3, r);
  // Without a point the loop below would pass without checking anything.
  ASSERT_GT(panel(3).y_count, 0);
  // Points are stored in pairs: the input current at 2k and the precision at 2k + 1.
  for (std::int32_t k = 0; k < panel(3).y_count; ++k) {
    EXPECT_GE(panel(3).y[2 * k], 0.5) << k;  // the step and the triangle reach 0.5 .. 1.5 nA
    EXPECT_LE(panel(3).y[2 * k], 1.5) << k;
    EXPECT_GT(panel(3).y[2 * k + 1], 0.0) << k;
  }
}

TEST_F(ExampleTrials, EventFileListsTheLockedEventsPerSlidingWindow) {
  panel(2).kernel = density_kernel::kGauss;
  Psth(ws(), 2, full(2));
  const std::optional<SpikeEventTable> table = SpikeEventFileTable(ws(), 2);
  ASSERT_TRUE(table);
  for (const double locked : kLockedTimes) {
    const auto near = std::find_if(table->times.begin(), table->times.end(),
                                   [&](double t) { return std::fabs(t - locked) < 0.003; });
    ASSERT_NE(near, table->times.end()) << locked;
    // A window of seven trials with one clean answer each spreads like the
    // jitter; others catch a spontaneous spike instead of a failure.
    const auto e = static_cast<std::size_t>(near - table->times.begin());
    std::vector<double> column;
    // The jitter table is flat, with one row per window and one column per event. With 7 events,
    // row 2 of event 3 is at 2 x 7 + 3 = 17. Entries of 0 are passed over.
    for (std::size_t row = 0; row * table->times.size() < table->jitter_ms.size(); ++row)
      if (const double j = table->jitter_ms[row * table->times.size() + e]; j > 0.0)
        column.push_back(j);
    ASSERT_FALSE(column.empty()) << locked;
    const double cleanest = *std::min_element(column.begin(), column.end());
    // The bounds enclose the jitter of about 0.6 ms that the locked spikes have.
    EXPECT_GT(cleanest, 0.1) << locked;
    EXPECT_LT(cleanest, 1.0) << locked;
  }

  test_support::TempFolder folder;
  const std::string path = SpikeEventFilePath(folder.File("stim_trials.txt"));
  WriteSpikeEventFile(path, table->times, table->values, table->first_centre, table->jitter_ms);
  // Opened as binary so that the carriage returns reach the text unchanged and can be counted.
  std::ifstream in(path, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_EQ(text.rfind("EvTim     ", 0), 0u);
  // Two event lines, an empty one and the centre trials 4 .. 27.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3 + 24);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), 3 + 24);
  // The first line has a label of 10 characters, 10 more per event, and the two line-end
  // characters. With 7 events that is 82, and the line end starts at 80.
  const std::size_t line = 10 + 10 * table->times.size() + 2;
  EXPECT_EQ(text.find("\r\n"), line - 2);
}

TEST_F(ExampleTrials, TrialGraphsCountTheirSpikesAndIntervals) {
  SpikeNumberVsTrial(ws(), 6);
  ASSERT_EQ(panel(6).y_count, 30);
  double spikes = 0.0;
  // Odd places hold the spike counts; the trial numbers stand before them.
  for (int k = 0; k < 30; ++k) spikes += panel(6).y[2 * k + 1];
  EXPECT_EQ(spikes, cell().spikes.count);

  // Standard bins of 1 ms up to 0.1 s: the intervals up to 0.1 s, each
  // weighing 1 / (intervals - 1) per bin width.
  panel(8).standard_bin = true;
  PeristimulusIsiHistogram(ws(), 8, full(8));
  EXPECT_EQ(panel(8).graph_type, 75);
  ASSERT_EQ(panel(8).y_count, 100);
  std::int32_t short_ones = 0;
  for (std::int32_t i = 0; i + 1 < cell().spikes.count; ++i) {
    const double d = cell().spikes.times[i + 1] - cell().spikes.times[i];
    // Both conditions must hold: the same trial, and an interval no longer than the histogram's
    // width, whose upper edge is included.
    short_ones += cell().trials[i] == cell().trials[i + 1] && d <= ws().params.isi_histogram_width;
  }
  ASSERT_GT(short_ones, 0);
  const std::span<const double> bins = panel(8).y.span(0, 100);
  // Multiplying by the bin width cancels the division by it. With 91 intervals, 50 of them short,
  // the sum would be 50 / 90.
  EXPECT_NEAR(std::accumulate(bins.begin(), bins.end(), 0.0) * ws().params.isi_histogram_bin,
              static_cast<double>(short_ones) / (WithinTrialPairs() - 1), 1e-9);
  // Put back because the panel outlives this test.
  panel(8).standard_bin = false;
}

TEST_F(ExampleTrials, AverageInputBeforeASpikeRisesAboveTheMean) {
  SpikeTriggeredAverage(ws(), 4, full(4));
  const std::int32_t m = panel(4).y_count;
  // The series spans 20 PSTH windows with the spike at m / 2. The mean fills places 0 to m - 1 and
  // the spread m to 2m - 1.
  ASSERT_EQ(m, static_cast<std::int32_t>(std::floor(20.0 * ws().params.psth_window / ws().inw_dt)));
  const Panel& input = ws().panel(1);
  const double mean_input =
      std::accumulate(&input.x[0], &input.x[0] + input.x_count, 0.0) / input.x_count;
  // The locked spikes follow the current's peaks by 5 ms.
  const double at_peak = panel(4).y[m / 2 - static_cast<std::int32_t>(0.005 / ws().inw_dt)];
  EXPECT_GT(at_peak, mean_input);
  for (std::int32_t k = 0; k < m; ++k) EXPECT_GE(panel(4).y[m + k], 0.0);
}

TEST_F(ExampleTrials, LatencyToAShiftedCopyIsTheShift) {
  Channel& copy = ws().channel(2);
  copy.spikes.Clear();
  // Every spike keeps its trial number and moves 3 ms later, so each copy has an earlier spike of
  // the cell in its own trial and none is left out.
  for (std::int32_t i = 0; i < cell().spikes.count; ++i) {
    copy.trials[i] = cell().trials[i];
    copy.spikes.Append(cell().spikes.times[i] + 0.003);
  }
  panel(7).c1 = 2;
  PeristimulusLatency(ws(), 7, full(7));
  // Put back before the assertions, since a failing one leaves the test at once.
  panel(7).c1 = 1;
  ASSERT_EQ(panel(7).y_count, cell().spikes.count);
  for (std::int32_t k = 0; k < panel(7).y_count; ++k) {
    EXPECT_GE(panel(7).y[k], 0.0);
    // Latency runs from the nearest earlier spike, so it can be shorter than the shift. With cell
    // spikes at 0.100 and 0.102 s, the copy at 0.103 s has a latency of 1 ms. The small margin
    // allows for rounding.
    EXPECT_LE(panel(7).y[k], 3.0 + 1e-9);
  }
  EXPECT_EQ(panel(7).graph_type, gt::kPeristimulusLatency);
}

}  // namespace
}  // namespace qv
