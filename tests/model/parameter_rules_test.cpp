// tests/model/parameter_rules_test.cpp - preselection, stepping, typed entry and dependencies.
#include "model/parameter_rules.h"

#include <gtest/gtest.h>

#include <memory>

#include "model/parameter_table.h"

namespace qv {
namespace {

// One workspace for the whole suite: its series storage is large, and every
// test starts from the defaults.
class ParameterRulesTest : public ::testing::Test {
 protected:
  // The suite hook builds the workspace before the first test and the matching teardown frees it,
  // so ws_ is valid only between the two. Values a test writes stay in it until SetUp restores the
  // defaults for the next test.
  static void SetUpTestSuite() { ws_ = std::make_unique<Workspace>(); }
  static void TearDownTestSuite() { ws_.reset(); }
  void SetUp() override { ResetDefaults(*ws_); }

  // Selects panel 1 showing graph type g and steps list row `row`.
  ParameterChange Step(int g, int row, bool increase) {
    // StepParameter takes a list row but no graph type, so the type must be set on the selected
    // panel first; it decides which group the row belongs to. Panel 1 is overwritten on each call,
    // which is why tests that need a second graph, such as a colour map, set it on panel 2.
    ws().selected_panel = 1;
    ws().panel(1).graph_type = g;
    return StepParameter(ws(), row, increase);
  }

  static Workspace& ws() { return *ws_; }
  Parameters& params() { return ws_->params; }

 private:
  static std::unique_ptr<Workspace> ws_;
};
// Empty until SetUpTestSuite runs, so nothing may call ws() or params() during static
// initialisation.
std::unique_ptr<Workspace> ParameterRulesTest::ws_;

constexpr bool kUp = true;
constexpr bool kDown = false;

// A step is half the decade the value lies in: 0.15 goes up by 0.05 and 50 by 5. A value that
// starts a decade goes down by the step of the decade below, so 1.0 gives 0.95 and not 0.5. 999
// already counts as 1000 and steps by 500.
TEST(ParameterSteps, DecadeStep) {
  struct Case {
    double x;
    bool increase;
    double expected;
  };
  const Case cases[] = {
      {0.1, kUp, 0.15},    {0.15, kUp, 0.2},         {0.95, kUp, 1.0},   {1.0, kUp, 1.5},
      {0.1, kDown, 0.095}, {1.0, kDown, 0.95},       {0.15, kDown, 0.1}, {50, kUp, 55},
      {50, kDown, 45},     {0.0005, kDown, 0.00045}, {999, kUp, 1499},
  };
  for (const Case& c : cases) {
    const auto v = DecadeStep(c.x, 0.0001, 1000, c.increase);
    ASSERT_TRUE(v.has_value()) << c.x;
    // The tolerance is scaled by the expected value, because the cases run from 0.00045 to 1499
    // and one absolute bound would be too loose at one end or too tight at the other.
    EXPECT_NEAR(*v, c.expected, 1e-12 * c.expected) << c.x << (c.increase ? " up" : " down");
  }
  // The limit is compared with the value before the step: 1000 and 1499 are refused against a
  // maximum of 1000, while 999 above was let through to 1499. Zero is refused even inside its
  // limits, as it lies in no decade.
  EXPECT_FALSE(DecadeStep(1000, 0.001, 1000, kUp));
  EXPECT_FALSE(DecadeStep(1499, 0.001, 1000, kUp));
  EXPECT_FALSE(DecadeStep(0.001, 0.001, 1000, kDown));
  EXPECT_FALSE(DecadeStep(0.0, -1, 1000, kUp));
}

TEST(ParameterSteps, SummedStepsStillLeaveTheDecade) {
  // 0.1 + 18 x 0.05 falls a little short of 1.0; the next step must still be
  // the one of the decade of 1.
  double x = 0.1;
  // Dereferencing the optional directly relies on no step here being refused; x stays between 0.1
  // and 1.0, well inside 0.002 to 1000.
  for (int i = 0; i < 18; ++i) x = *DecadeStep(x, 0.002, 1000, kUp);
  EXPECT_NEAR(x, 1.0, 1e-9);
  EXPECT_NEAR(*DecadeStep(x, 0.002, 1000, kUp), 1.5, 1e-9);
  // x is still about 1.0 here, since the step to 1.5 was checked but not stored. Eighteen steps of
  // 0.05 then lead back to 0.1.
  for (int i = 0; i < 18; ++i) x = *DecadeStep(x, 0.002, 1000, kDown);
  EXPECT_NEAR(x, 0.1, 1e-9);
}

TEST(ParameterSteps, MinimumStep) {
  struct Case {
    double x;
    bool increase;
    double expected;
  };
  const Case cases[] = {
      {0.0, kDown, -0.001}, {0.0, kUp, 0.001},  {0.001, kDown, 0.0}, {-0.001, kUp, 0.0},
      {0.5, kDown, 0.45},   {-0.5, kUp, -0.45}, {0.0095, kUp, 0.01}, {-0.0095, kDown, -0.01},
      {0.01, kDown, 0.009}, {3.0, kUp, 3.5},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(*MinimumStep(c.x, -50, 50, c.increase), c.expected, 1e-12) << c.x;
  EXPECT_FALSE(MinimumStep(50, -50, 50, kUp));
  EXPECT_FALSE(MinimumStep(-50, -50, 50, kDown));

  // 0.1 down by 0.05, 0.005 and 0.001 steps sums to a few 1e-18, shown as 0.
  double x = 0.1;
  // The 19 steps are one of 0.05 to 0.05, eight of 0.005 to 0.01 and ten of 0.001 to zero. The
  // exact comparison below is deliberate: a tolerance would also accept the tiny remainder that
  // has to become 0.
  for (int i = 0; i < 19; ++i) x = *MinimumStep(x, -50, 50, kDown);
  EXPECT_EQ(x, 0.0);
}

// The values accepted as round are 1, 3 or 6 times a power of ten; 0.2, 0.25 and 5 are not, nor
// are zero and negative numbers. Width steps rely on this to decide when the resolution follows.
TEST(ParameterSteps, RoundValues) {
  const std::pair<double, bool> cases[] = {
      {0.3, true},  {0.1, true},    {0.6, true},   {1.0, true},   {60, true},
      {3000, true}, {0.0003, true}, {0.25, false}, {0.15, false}, {0.2, false},
      {5.0, false}, {0.45, false},  {0.0, false},  {-0.3, false},
  };
  for (auto [v, round] : cases) EXPECT_EQ(IsRoundValue(v), round) << v;
}

// A width that lands on a round value sets its resolution to a hundredth of itself, so 0.3 gives
// 0.003. The steps to 0.15 and 0.2 are not round: the resolution keeps its 0.001 and coupled_id
// stays 0.
TEST_F(ParameterRulesTest, WidthSteppedToARoundValueSetsTheResolution) {
  auto c = Step(1, 3, kUp);
  EXPECT_TRUE(c.changed);
  EXPECT_NEAR(params().isi_histogram_width, 0.15, 1e-12);
  EXPECT_EQ(params().isi_histogram_step, 0.001);
  EXPECT_EQ(c.coupled_id, 0);
  c = Step(1, 3, kUp);
  EXPECT_NEAR(params().isi_histogram_width, 0.2, 1e-12);
  EXPECT_EQ(params().isi_histogram_step, 0.001);

  params().isi_histogram_width = 0.25;
  c = Step(1, 3, kUp);
  EXPECT_NEAR(params().isi_histogram_width, 0.3, 1e-12);
  EXPECT_NEAR(params().isi_histogram_step, 0.003, 1e-15);
  EXPECT_EQ(c.coupled_id, 5);
  EXPECT_EQ(ws().parameter_id, 3);

  // The same row of the post-stimulus group reports its own group's ID.
  params().isi_histogram_width = 0.25;
  // The group of type 75 starts at offset 40, so row 8 is ID 48, which shares its field with ID 3.
  // The coupled resolution is likewise reported as 50 instead of 5, so that the row belonging to
  // this list can be refreshed.
  c = Step(75, 8, kUp);
  EXPECT_EQ(ws().parameter_id, 48);
  EXPECT_EQ(c.coupled_id, 50);

  params().cumulative_histogram_width = 0.55;
  c = Step(1, 7, kUp);
  EXPECT_NEAR(params().cumulative_histogram_width, 0.6, 1e-12);
  EXPECT_NEAR(params().cumulative_histogram_step, 0.006, 1e-15);
  EXPECT_EQ(c.coupled_id, 9);
}

TEST_F(ParameterRulesTest, ResolutionAboveTheBinWidthRaisesIt) {
  auto c = Step(1, 5, kUp);
  EXPECT_TRUE(c.changed);
  EXPECT_NEAR(params().isi_histogram_step, 0.0015, 1e-15);
  EXPECT_EQ(params().isi_histogram_bin, params().isi_histogram_step);
  EXPECT_EQ(c.coupled_id, 4);

  params().density_histogram_bin = 0.5;
  params().density_histogram_step = 0.01;
  c = Step(30, 6, kUp);
  EXPECT_NEAR(params().density_histogram_step, 0.015, 1e-15);
  EXPECT_EQ(params().density_histogram_bin, 0.5);
  EXPECT_EQ(c.coupled_id, 0);
}

TEST_F(ParameterRulesTest, ColourMapsCapTheHistogramResolution) {
  // IHWd 0.1 over IHDt 0.0001 would be 1000 cells.
  params().isi_histogram_step = 0.00015;
  ws().panel(2).graph_type = 30;
  ws().panel(2).plot_type = 5;  // a density colour map does not cap the ISI resolution
  EXPECT_TRUE(Step(1, 5, kDown).changed);
  EXPECT_NEAR(params().isi_histogram_step, 0.0001, 1e-15);

  params().isi_histogram_step = 0.00015;
  // Plot type 5 is still set on panel 2, so changing the graph type alone turns it into an ISI
  // colour map. The same step that was accepted above is now refused, and the old value must
  // survive exactly.
  ws().panel(2).graph_type = 1;
  EXPECT_FALSE(Step(1, 5, kDown).changed);
  EXPECT_EQ(params().isi_histogram_step, 0.00015);

  // SHWd 50 over SHDt 0.065 is 769 cells: refused only by a density colour map.
  params().density_histogram_step = 0.07;
  EXPECT_TRUE(Step(30, 6, kDown).changed);
  params().density_histogram_step = 0.07;
  // Type 40 makes panel 2 a density colour map. At 0.065 the map would need 769 cells, one more
  // than the 768 per side that a panel's colour map view accepts.
  ws().panel(2).graph_type = 40;
  EXPECT_FALSE(Step(30, 6, kDown).changed);
  EXPECT_EQ(params().density_histogram_step, 0.07);

  // Without colour maps only the series capacity limits it.
  ws().panel(2).plot_type = 1;
  params().isi_histogram_width = 40;
  // Even at 0.0001 a width of 40 takes 400000 points, more than the 393216 values a panel series
  // holds, and a finer step needs more still. The table minimum of 0.00001 is not what stops it.
  params().isi_histogram_step = 0.0001;
  EXPECT_FALSE(Step(1, 5, kDown).changed);
}

// The number of points is the duration over the resolution and has to fit the 393216 places of a
// series. The same step from 0.025 to 0.02 is therefore refused for 10000 s and accepted for 10 s,
// where it takes 500 points.
TEST_F(ParameterRulesTest, SeriesResolutionsAreCappedByTheRecordingDuration) {
  ws().recording_duration = 10000;  // 10000 s / 0.02 s = 500000 points
  EXPECT_FALSE(Step(30, 2, kDown).changed);
  EXPECT_EQ(params().sample_step, 0.025);
  ws().recording_duration = 10;
  EXPECT_TRUE(Step(30, 2, kDown).changed);
  EXPECT_NEAR(params().sample_step, 0.02, 1e-15);

  ws().recording_duration = 50;  // 50 s / 0.00045 s = 111111 points
  EXPECT_TRUE(Step(70, 2, kDown).changed);
  ws().recording_duration = 150;  // 150 s / 0.00035 s = 428571 points
  params().psth_step = 0.0004;
  EXPECT_FALSE(Step(70, 2, kDown).changed);

  // SDWd 0.25 -> 0.3 would set SDDt 0.015, which 10000 s cannot afford.
  ws().recording_duration = 10000;
  params().sample_step = 0.1;
  // A round density window asks for a resolution of a twentieth, here 0.3 / 20 = 0.015. When the
  // recording is too long for that, the width still changes and only the coupling is dropped:
  // coupled_id is 0 and the old resolution stays.
  const auto c = Step(30, 1, kUp);
  EXPECT_TRUE(c.changed);
  EXPECT_NEAR(params().density_window, 0.3, 1e-12);
  EXPECT_EQ(params().sample_step, 0.1);
  EXPECT_EQ(c.coupled_id, 0);
  ws().recording_duration = 10;
  params().density_window = 0.25;
  EXPECT_EQ(Step(30, 1, kUp).coupled_id, 22);
  EXPECT_NEAR(params().sample_step, 0.015, 1e-15);
}

// With a waveform loaded the time constant has to be strictly greater than its interval, so the
// step from 0.0015 to 0.001 fails at an interval of 0.001 and passes at 0.0005. Without one,
// inw_dt is ignored, even at 0.5.
TEST_F(ParameterRulesTest, LeakTimeConstantStaysAboveTheWaveformInterval) {
  params().leak_time_constant = 0.0015;
  ws().inw_loaded = true;
  ws().inw_dt = 0.001;
  EXPECT_FALSE(Step(70, 3, kDown).changed);  // 0.001 is not above dt
  ws().inw_dt = 0.0005;
  EXPECT_TRUE(Step(70, 3, kDown).changed);
  EXPECT_NEAR(params().leak_time_constant, 0.001, 1e-15);
  ws().inw_loaded = false;  // the interval of an unloaded waveform is 0
  ws().inw_dt = 0.5;
  EXPECT_TRUE(Step(70, 3, kDown).changed);
}

TEST_F(ParameterRulesTest, HistogramMinimaStepThroughZero) {
  EXPECT_TRUE(Step(1, 2, kDown).changed);
  EXPECT_EQ(params().isi_histogram_min, -0.001);
  params().isi_histogram_min = 0.001;
  Step(1, 2, kDown);
  EXPECT_EQ(params().isi_histogram_min, 0.0);
  params().cumulative_histogram_min = -0.001;
  Step(1, 6, kUp);
  EXPECT_EQ(params().cumulative_histogram_min, 0.0);
  // The density minimum crosses zero in whole units, so 0.5 goes to -0.5. From 1.000001 the
  // remainder of 0.000001 has to become exactly 0.
  params().density_histogram_min = 0.5;
  Step(30, 3, kDown);
  EXPECT_NEAR(params().density_histogram_min, -0.5, 1e-12);
  params().density_histogram_min = 1.000001;
  Step(30, 3, kDown);
  EXPECT_EQ(params().density_histogram_min, 0.0);
  params().density_histogram_min = 500;
  EXPECT_FALSE(Step(30, 3, kUp).changed);
}

// BEnd starts at 1 and can move up to 4 while BPos is 0. Stepping BPos carries BEnd along at the
// same distance, so 0 and 4 become 1 and 5, and coupled_id names the second row that changed.
TEST_F(ParameterRulesTest, BurstPositionsMoveTogether) {
  for (int expected : {2, 3, 4}) {
    EXPECT_TRUE(Step(1, 15, kUp).changed);
    EXPECT_EQ(params().burst_end, expected);
  }
  EXPECT_FALSE(Step(1, 15, kUp).changed);
  EXPECT_EQ(params().burst_end, 4);
  const auto c = Step(1, 14, kUp);
  EXPECT_EQ(params().burst_position, 1);
  EXPECT_EQ(params().burst_end, 5);
  EXPECT_EQ(c.coupled_id, 15);

  params().burst_position = 3;
  params().burst_end = 4;
  EXPECT_FALSE(Step(1, 15, kDown).changed);  // BEnd stays after BPos
  Step(1, 14, kDown);
  EXPECT_EQ(params().burst_position, 2);
  EXPECT_EQ(params().burst_end, 3);
  // BPos is already at its lower bound of 0, so there is nothing to carry BEnd down with.
  params().burst_position = 0;
  EXPECT_FALSE(Step(1, 14, kDown).changed);
}

// IOrd, ITau and PkNL step by 1, EDim and NmEv by 2, which keeps them odd. ISmp steps by 5 below
// 100 and by 50 from 100 on: 95 gives 100, then 150. YTau can be stepped down to 0, although typed
// entry refuses 0 for it.
TEST_F(ParameterRulesTest, CountersStopAtTheirBounds) {
  struct Case {
    int g, row;
    bool increase;
    double from, to;  // to == from: refused
    bool changed;
  };
  const Case cases[] = {
      {1, 1, kUp, 1, 2, true},      {1, 1, kDown, 1, 1, false},      {1, 1, kUp, 250, 250, false},
      {1, 11, kUp, 249, 250, true}, {30, 7, kDown, 1, 1, false},     {30, 8, kDown, 1, 0, true},
      {30, 8, kDown, 0, 0, false},  {1, 13, kUp, 5, 7, false},       {1, 13, kUp, 25, 25, false},
      {1, 13, kDown, 3, 3, false},  {70, 6, kDown, 7, 5, false},     {70, 6, kDown, 5, 5, false},
      {70, 11, kUp, 50, 50, false}, {70, 11, kDown, 20, 19, false},  {1, 10, kUp, 50, 55, true},
      {1, 10, kUp, 95, 100, true},  {1, 10, kUp, 100, 150, true},    {1, 10, kDown, 20, 20, false},
      {1, 10, kDown, 25, 20, true}, {1, 10, kUp, 1000, 1000, false},
  };
  for (const Case& c : cases) {
    const int id = ParameterIdOfRow(c.g, c.row);
    // The start value is written straight into the record, without coupling or redrawing, so that
    // what follows is the effect of the step alone.
    SetParameterValue(params(), id, c.from);
    const auto change = Step(c.g, c.row, c.increase);
    EXPECT_EQ(ParameterValue(params(), id), c.to) << "ID " << id << " from " << c.from;
    EXPECT_EQ(change.changed, c.changed) << "ID " << id << " from " << c.from;
    // EDim, NmEv and PkNL recompute nothing but their cell shows the new value.
    EXPECT_EQ(change.refresh_cell, c.to != c.from) << "ID " << id << " from " << c.from;
  }
  // The cases above left both ITau and IOrd at 250, so both steps really move a value. Only the
  // one on ITau asks for the lag display.
  EXPECT_TRUE(Step(1, 11, kDown).lag_display);
  EXPECT_FALSE(Step(1, 1, kDown).lag_display);
}

// Both rows edit the same field in steps of 5 but treat the ends differently. In the ISI list 98
// is cut to 100 and 3 to 0; in the density list 98 + 5 would pass 100 and the step is refused as a
// whole.
TEST_F(ParameterRulesTest, ColourMapLevelBoundsDifferByGroup) {
  params().recurrence_level = 100;
  EXPECT_FALSE(Step(1, 12, kUp).changed);
  params().recurrence_level = 98;
  EXPECT_TRUE(Step(1, 12, kUp).changed);  // the ISI row stops at 100
  EXPECT_EQ(params().recurrence_level, 100);
  params().recurrence_level = 3;
  Step(1, 12, kDown);
  EXPECT_EQ(params().recurrence_level, 0);

  params().recurrence_level = 98;
  EXPECT_FALSE(Step(30, 12, kUp).changed);  // the SDF row refuses the step
  EXPECT_EQ(params().recurrence_level, 98);
  EXPECT_TRUE(Step(30, 12, kDown).changed);
  EXPECT_EQ(params().recurrence_level, 93);
  EXPECT_EQ(ws().parameter_id, 32);
}

TEST_F(ParameterRulesTest, EmptyRowsChangeNothing) {
  // The density list ends at row 13 and the post-stimulus list at row 11, so these rows hold no
  // parameter. Rows 0 and 16 lie outside the 15 rows of any list.
  for (auto [g, row] : {std::pair{30, 14}, {30, 15}, {70, 12}, {70, 15}, {1, 0}, {1, 16}}) {
    const auto c = Step(g, row, kUp);
    EXPECT_FALSE(c.changed || c.refresh_cell) << g << " row " << row;
  }
  const Parameters defaults;
  EXPECT_EQ(params().density_window, defaults.density_window);
  EXPECT_EQ(params().psth_window, defaults.psth_window);
}

// Results are list rows, not IDs: 8 for type 75 means ID 48. Type 70 gives row 3 only with a
// loaded waveform and stimulus display 3; without either it gives row 1. The last case passes 9 as
// the previous row and gets it back, which shows that the selection is kept when no rule applies.
TEST(ParameterPreselection, RulesInOrder) {
  struct Case {
    int g, p;
    bool inw;
    int stim, previous, expected;
  };
  const Case cases[] = {
      {1, 1, false, 0, 5, 1},   {3, 13, false, 0, 5, 1},  {1, 2, false, 0, 5, 11},
      {55, 6, false, 0, 5, 11}, {60, 2, false, 0, 5, 5},  {1, 4, false, 0, 5, 3},
      {64, 5, false, 0, 5, 3},  {12, 4, false, 0, 5, 10}, {25, 1, false, 0, 5, 10},
      {2, 2, false, 0, 5, 7},   {18, 3, false, 0, 5, 5},  {30, 1, false, 0, 5, 1},
      {66, 1, false, 0, 5, 1},  {19, 1, false, 0, 5, 4},  {20, 2, false, 0, 5, 7},
      {47, 7, false, 0, 5, 7},  {30, 9, false, 0, 5, 8},  {40, 5, false, 0, 5, 4},
      {19, 4, false, 0, 5, 4},  {33, 1, false, 0, 5, 10}, {43, 12, false, 0, 5, 10},
      {71, 1, false, 0, 5, 1},  {70, 1, true, 3, 5, 3},   {70, 1, true, 2, 5, 1},
      {70, 1, false, 3, 5, 1},  {75, 4, false, 0, 5, 8},  {46, 12, false, 0, 5, 12},
      {73, 1, false, 0, 5, 5},  {7, 1, false, 0, 9, 9},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PreselectedRow(c.g, c.p, c.inw, c.stim, c.previous), c.expected)
        << "G " << c.g << " P " << c.p;
}

// The dialog shows a plain number that can be typed back: .0005, where the list row of the same
// parameter shows .500^m. A colour map level of 0 gives empty text, while YTau's 0 is written out.
TEST(ParameterEntry, PromptShowsDescriptionAndShortenedValue) {
  Parameters p;
  const int id = ParameterIdOfRow(30, 1);
  const auto prompt = ParameterPromptFor(p, id);
  EXPECT_TRUE(prompt.editable);
  EXPECT_EQ(prompt.description, "SDWd: Window width for spike density function [s]");
  EXPECT_EQ(prompt.value, ".25");

  p.isi_histogram_min = -0.5;
  p.recurrence_level = 0;
  const std::pair<int, const char*> values[] = {
      {2, "-.500"}, {12, ""}, {5, ".00100"}, {33, "40.0"}, {42, ".0005"}, {10, "50"}, {28, "0"},
  };
  for (auto [pid, text] : values) EXPECT_EQ(ParameterDialogValueText(p, pid), text) << pid;

  // IDs 47 to 50 share the fields of 2 to 5 but cannot be edited under these numbers, and neither
  // can 51. IDs 34 and 52 have no parameter at all, yet asking for their prompt is allowed.
  for (int locked : {34, 47, 48, 49, 50, 51, 52}) {
    const auto none = ParameterPromptFor(p, locked);
    EXPECT_FALSE(none.editable) << locked;
    EXPECT_TRUE(none.description.empty()) << locked;
  }
}

// EDim takes a typed number down to an odd one: 8 is stored as 7, and 24.9 is cut to 24 and then
// stored as 23. NmEv refuses an even number instead, and IOrd refuses a fraction. Blanks around a
// number are accepted; a decimal comma, trailing letters, nan and inf are not.
TEST(ParameterEntry, TextIsStoredOnlyWhenItIsAValueInRange) {
  struct Case {
    int id;
    const char* text;
    bool stored;
    double value;  // the parameter afterwards
  };
  const Case cases[] = {
      {13, "7", true, 7},
      {13, "8", true, 7},
      {13, "26", false, 5},
      {13, "24.9", true, 23},
      {13, "2.5", false, 5},
      {46, "9", true, 9},
      {46, "8", false, 7},
      {46, "27", false, 7},
      {1, "12", true, 12},
      {1, "2.5", false, 1},
      {1, "0", false, 1},
      {1, "300", false, 1},
      {28, "0", false, 0},
      {28, "3", true, 3},
      {21, ".5", true, 0.5},
      {21, " 0.5 ", true, 0.5},
      {21, "+2", true, 2},
      {21, "1e-2", true, 0.01},
      {2, "-.25", true, -0.25},
      {2, "", false, 0},
      {2, " ", false, 0},
      {2, "   ", false, 0},
      {2, "abc", false, 0},
      {2, "7abc", false, 0},
      {2, "0,5", false, 0},
      {2, "+-1", false, 0},
      {2, "nan", false, 0},
      {2, "inf", false, 0},
      {3, "1001", false, 0.1},
      {3, "0.001", false, 0.1},
      {10, "99999999999999999999", false, 50},
      {32, "55", true, 55},
      {48, "0.3", false, 0.1},
      {51, "30", false, 20},
      {35, "1", false, 0},
  };
  for (const Case& c : cases) {
    // A fresh record per case makes the expected value of a refused entry the default. Where that
    // default is 0, as for ID 2, the changed flag is what tells a refusal from a stored zero.
    Parameters p;
    const auto change = AcceptParameterText(p, c.id, c.text);
    EXPECT_EQ(change.changed, c.stored) << c.id << " \"" << c.text << '"';
    // ID 35 has no parameter, and ParameterValue throws for such an ID instead of returning a
    // value.
    if (FindParameter(c.id) != nullptr) {
      EXPECT_EQ(ParameterValue(p, c.id), c.value) << c.id << " \"" << c.text << '"';
    }
  }
}

// Typing either position puts the other right beside it: BPos 5 gives BEnd 6, and BEnd 3 gives
// BPos 2. A BEnd of 0 would need BPos -1, so the entry is refused and both stay.
TEST(ParameterEntry, BurstPositionsSetEachOther) {
  Parameters p;
  auto c = AcceptParameterText(p, 14, "5");
  EXPECT_EQ(p.burst_position, 5);
  EXPECT_EQ(p.burst_end, 6);
  EXPECT_EQ(c.coupled_id, 15);
  c = AcceptParameterText(p, 15, "3");
  EXPECT_EQ(p.burst_position, 2);
  EXPECT_EQ(p.burst_end, 3);
  EXPECT_EQ(c.coupled_id, 14);
  EXPECT_FALSE(AcceptParameterText(p, 15, "0").changed);
  EXPECT_EQ(p.burst_position, 2);
}

TEST_F(ParameterRulesTest, DependencyTable) {
  struct Case {
    int id, g, p;
    PanelUpdate expected;
  };
  using U = PanelUpdate;
  // The answer depends on graph and plot type together. ITau, ID 11, recomputes G 1 P 6, repaints
  // G 1 P 2 and leaves G 1 P 4 alone. IDs 12 and 32 share one field, and each is tried on the
  // other group's panels too.
  const Case cases[] = {
      {1, 19, 1, U::kRecompute},   {1, 30, 1, U::kNone},        {2, 1, 4, U::kRecompute},
      {2, 1, 1, U::kNone},         {2, 3, 4, U::kNone},         {3, 3, 4, U::kRecompute},
      {3, 25, 11, U::kRecompute},  {4, 64, 5, U::kRecompute},   {5, 1, 6, U::kNone},
      {6, 2, 3, U::kNone},         {7, 18, 3, U::kRecompute},   {9, 2, 5, U::kRecompute},
      {10, 14, 1, U::kRecompute},  {10, 1, 1, U::kNone},        {11, 1, 6, U::kRecompute},
      {11, 1, 2, U::kRepaint},     {11, 59, 2, U::kNone},       {11, 1, 4, U::kNone},
      {12, 30, 5, U::kRepaint},    {12, 1, 4, U::kNone},        {13, 1, 1, U::kNone},
      {14, 27, 5, U::kRecompute},  {14, 27, 6, U::kNone},       {15, 68, 9, U::kRecompute},
      {15, 1, 1, U::kNone},        {21, 45, 1, U::kRecompute},  {22, 19, 1, U::kNone},
      {23, 20, 4, U::kNone},       {24, 20, 4, U::kRecompute},  {27, 47, 3, U::kRecompute},
      {27, 30, 2, U::kRepaint},    {28, 30, 9, U::kRepaint},    {28, 30, 5, U::kNone},
      {29, 46, 12, U::kRecompute}, {31, 33, 4, U::kNone},       {32, 1, 12, U::kRepaint},
      {32, 1, 4, U::kNone},        {33, 46, 12, U::kRecompute}, {41, 73, 1, U::kRecompute},
      {42, 72, 1, U::kNone},       {43, 70, 1, U::kNone},       {46, 70, 1, U::kNone},
      {47, 75, 4, U::kRecompute},  {50, 1, 4, U::kNone},        {51, 75, 4, U::kNone},
      {34, 30, 1, U::kNone},
  };
  for (const Case& c : cases) {
    ws().panel(2).graph_type = c.g;
    ws().panel(2).plot_type = c.p;
    EXPECT_EQ(PanelUpdateForParameter(ws(), 2, c.id), c.expected)
        << "ID " << c.id << " G " << c.g << " P " << c.p;
  }
}

TEST_F(ParameterRulesTest, DependenciesFollowOptionsChannelsAndWaveform) {
  Panel& panel = ws().panel(3);
  auto update = [&](int id, int g, int p) {
    panel.graph_type = g;
    panel.plot_type = p;
    return PanelUpdateForParameter(ws(), 3, id);
  };
  // Each setting from here on turns a kNone of the default state into an update, and the settings
  // add up since nothing resets them within the test. A new check has to allow for those already
  // switched on.
  ws().options.isi_max_to_ihwd = true;
  EXPECT_EQ(update(2, 1, 1), PanelUpdate::kRecompute);
  EXPECT_EQ(update(3, 50, 13), PanelUpdate::kRecompute);
  ws().options.show_cmap_level = true;
  EXPECT_EQ(update(12, 1, 4), PanelUpdate::kRepaint);

  // With BPos at 0 the same query for BEnd gave kNone in the table test; a burst position above 0
  // is what ties the sequence plot to it.
  ws().params.burst_position = 1;
  EXPECT_EQ(update(15, 1, 1), PanelUpdate::kRecompute);

  panel.c1 = 2;  // two channels: the cross return map of STau is not used, YTau's colour map is
  EXPECT_EQ(update(27, 30, 3), PanelUpdate::kNone);
  EXPECT_EQ(update(28, 30, 5), PanelUpdate::kRecompute);

  panel.stimulus_display = 3;
  EXPECT_EQ(update(44, 70, 1), PanelUpdate::kNone);
  ws().inw_loaded = true;
  EXPECT_EQ(update(44, 70, 1), PanelUpdate::kRecompute);
  panel.stimulus_display = 2;
  EXPECT_EQ(update(45, 70, 1), PanelUpdate::kNone);

  // Arrangements 3 and 4 hide panels 3, 4, 7 and 8.
  panel.stimulus_display = 3;
  ws().panel_arrangement = 3;
  EXPECT_EQ(update(44, 70, 1), PanelUpdate::kNone);
  // Dependency and visibility are separate answers: a hidden panel still depends on the parameter
  // but gets no update. Panel 5 with the same settings stays visible and is recomputed, and
  // arrangement 2 brings the update of panel 3 back.
  EXPECT_TRUE(PanelDependsOnParameter(ws(), 3, 44));
  ws().panel(5).graph_type = 70;
  ws().panel(5).stimulus_display = 3;
  EXPECT_EQ(PanelUpdateForParameter(ws(), 5, 44), PanelUpdate::kRecompute);
  ws().panel_arrangement = 2;
  EXPECT_EQ(update(44, 70, 1), PanelUpdate::kRecompute);
}

}  // namespace
}  // namespace qv
