// tests/app/unit_loading_test.cpp - chosen units become channels, whole or cut into trials.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "analysis/spike_train.h"
#include "app/loader.h"
#include "app/unit_choice.h"
#include "io/unit_source.h"
#include "model/errors.h"

namespace qv {
namespace {

// A session built in code: units with given times and an optional trial table.
class FakeSource : public UnitSource {
 public:
  // The path is only a label, as this class opens no file. The tests expect it in error messages
  // and in data_file_path.
  FakeSource() : UnitSource("/data/session.nwb", "NWB file") {}
  // units_ and times_ grow together, so one index serves both. The spike count is taken before the
  // times are moved away. Nothing is checked here, which lets a test add times that are out of
  // order.
  void Add(const std::string& id, const std::string& label, std::vector<double> times) {
    UnitInfo u;
    u.id = id;
    u.name = UnitNameOfId(id);
    u.label = label;
    u.spike_count = static_cast<std::int64_t>(times.size());
    units_.push_back(u);
    times_.push_back(std::move(times));
  }
  // The row count is read before the events are moved into the first column, and it then sizes the
  // second. The flag marks a column as numeric: "start_time" can align trials, while "odor" holds
  // text and serves the refusal of a text column.
  void Trials(std::vector<double> events) {
    trials_.rows = events.size();
    trials_.columns.push_back({"start_time", true, std::move(events), {}});
    trials_.columns.push_back({"odor", false, {}, std::vector<std::string>(trials_.rows, "mint")});
  }
  // The times are checked when they are read, not when they are added, so a faulty unit matters
  // only once it is chosen.
  std::vector<double> SpikeTimes(std::size_t index) const override {
    CheckUnitTimes(path_, units_[index].name, times_[index]);
    return times_[index];
  }

 private:
  std::vector<std::vector<double>> times_;
};

// Each time is a product and not a running sum, so rounding does not build up and a test can
// compare a late element exactly with index * step.
std::vector<double> Ramp(std::size_t n, double step, double start = 0.0) {
  std::vector<double> t(n);
  for (std::size_t i = 0; i < n; ++i) t[i] = start + static_cast<double>(i) * step;
  return t;
}

// Copies the channel's spikes into a vector, so that EXPECT_EQ can compare them with a list and
// print both.
std::vector<double> ChannelTimes(const Workspace& ws, int c) {
  auto v = ws.channel(c).spikes.view();
  return {v.begin(), v.end()};
}

TEST(DefaultUnitChoice, TakesTheFirstEightGoodUnitsOrElseTheFirstEight) {
  FakeSource s;
  // Every third unit from 0 is "mua", which leaves exactly eight good ones among the twelve: 1, 2,
  // 4, 5, 7, 8, 10 and 11.
  for (int i = 0; i < 12; ++i) s.Add(std::to_string(i), i % 3 == 0 ? "mua" : "good", {1.0});
  EXPECT_EQ(DefaultUnitChoice(s).unit_ids,
            (std::vector<std::string>{"1", "2", "4", "5", "7", "8", "10", "11"}));
  FakeSource unlabelled;
  // With no unit labelled good, the choice falls back to the first eight of the ten, starting at
  // id 0.
  for (int i = 0; i < 10; ++i) unlabelled.Add(std::to_string(i), "", {1.0});
  EXPECT_EQ(DefaultUnitChoice(unlabelled).unit_ids.size(), 8u);
  EXPECT_EQ(DefaultUnitChoice(unlabelled).unit_ids.front(), "0");
  EXPECT_FALSE(DefaultUnitChoice(unlabelled).alignment);
}

TEST(UnitChoiceText, ParsesIdsAndAlignments) {
  // The space after a comma is dropped, but the one inside "cell A" belongs to the id.
  EXPECT_EQ(*ParseUnitIds("17, 3,cell A"), (std::vector<std::string>{"17", "3", "cell A"}));
  EXPECT_FALSE(ParseUnitIds("17,,3"));
  EXPECT_FALSE(ParseUnitIds(""));
  // The last two fields are the numbers and everything before them is the column name, so a name
  // may itself contain a colon.
  const auto a = ParseAlignment("stim:on:0.5:1.25");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->column, "stim:on");
  EXPECT_EQ(a->before, 0.5);
  EXPECT_EQ(a->after, 1.25);
  EXPECT_FALSE(ParseAlignment("start_time:-1:2"));
  EXPECT_FALSE(ParseAlignment("start_time:1:0"));
  EXPECT_FALSE(ParseAlignment(":1:2"));
  EXPECT_FALSE(ParseAlignment("start_time:1"));
}

class UnitLoading : public testing::Test {
 protected:
  void SetUp() override {
    auto s = std::make_shared<FakeSource>();
    s->Add("17", "good", {0.5, 1.0, 2.5, 4.0, 6.25});
    s->Add("3", "", {0.1, 3.1, 3.2});
    // These times run backwards on purpose. Loads that leave unit 9 out still succeed.
    s->Add("9", "mua", {0.2, 0.1});
    s->Trials({1.0, 3.0, 6.0});
    source = s;
    ws = std::make_unique<Workspace>();
  }
  // Shared, because a LoadResult hands the same source back in unit_source.
  std::shared_ptr<FakeSource> source;
  std::unique_ptr<Workspace> ws;
};

TEST_F(UnitLoading, ChosenUnitsBecomeNamedChannelsInOrder) {
  // Channel 5 is not filled by this load, so its marker count returns to 0 only if the load also
  // clears channels it does not use.
  ws->channel(5).marker_count = 2;
  // The ids are given in the reverse of the source's order: channels follow the choice, not the
  // file.
  const LoadResult r = LoadUnits(*ws, source, {{"3", "17"}, std::nullopt, false});
  ASSERT_TRUE(r.loaded) << r.error;
  EXPECT_EQ(r.unit_source, source);
  EXPECT_EQ(ws->channel_count, 2);
  EXPECT_EQ(ws->channel(1).name, "unit 3");
  EXPECT_EQ(ws->channel(2).name, "unit 17 good");
  EXPECT_EQ(ChannelTimes(*ws, 1), (std::vector<double>{0.1, 3.1, 3.2}));
  EXPECT_EQ(ChannelTimes(*ws, 2), (std::vector<double>{0.5, 1.0, 2.5, 4.0, 6.25}));
  EXPECT_EQ(ws->channel(5).marker_count, 0);
  EXPECT_TRUE(ws->data_loaded);
  EXPECT_EQ(ws->data_file_path, "/data/session.nwb");
  EXPECT_FALSE(ws->post_stimulus_mode);
  // The duration is the latest spike among the chosen units: 6.25 s from unit 17, against 3.2 s
  // from unit 3.
  EXPECT_EQ(ws->recording_duration, 6.25);
}

TEST_F(UnitLoading, TrialsHoldTheSpikesOfEachWindowFromItsStart) {
  const LoadResult r =
      LoadUnits(*ws, source, {{"17"}, TrialAlignment{"start_time", 0.5, 1.0}, false});
  ASSERT_TRUE(r.loaded) << r.error;
  EXPECT_TRUE(ws->post_stimulus_mode);
  // Windows [0.5, 2), [2.5, 4), [5.5, 7): 0.5 and 1.0; 2.5; 6.25.
  EXPECT_EQ(ChannelTimes(*ws, 1), (std::vector<double>{0.0, 0.5, 0.0, 6.25 - 6.0 + 0.5}));
  const auto& trials = ws->channel(1).trials;
  // The trials array runs parallel to the spikes from index 0, while the trial numbers in it start
  // at 1.
  EXPECT_EQ((std::vector<int>{trials[0], trials[1], trials[2], trials[3]}),
            (std::vector<int>{1, 1, 2, 3}));
  EXPECT_NE(r.note.find("3 trials aligned to start_time"), std::string::npos) << r.note;
}

TEST_F(UnitLoading, OneTrialStillSwitchesToPostStimulusMode) {
  auto one = std::make_shared<FakeSource>();
  one->Add("1", "good", {0.1, 0.2, 0.3});
  one->Trials({0.0});
  // The mode has to follow from the alignment, since a single trial gives no second trial number
  // to tell it by.
  const LoadResult r = LoadUnits(*ws, one, {{"1"}, TrialAlignment{"start_time", 0.0, 1.0}, false});
  ASSERT_TRUE(r.loaded) << r.error;
  EXPECT_TRUE(ws->post_stimulus_mode);
}

// The reason is a part of the expected message, not the whole of it.
struct Refusal {
  const char* name;
  UnitChoice choice;
  const char* reason;
};
// GoogleTest finds this by overload and prints the case's name in place of the struct's raw bytes.
void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }
class UnitLoadingRefusal : public UnitLoading, public testing::WithParamInterface<Refusal> {};

TEST_P(UnitLoadingRefusal, SaysWhyAndLeavesTheLoadedDataAlone) {
  // A successful load comes first, so there is a known state of one channel with five spikes to
  // compare with after the refusal.
  ASSERT_TRUE(LoadUnits(*ws, source, {{"17"}, std::nullopt, false}).loaded);
  const LoadResult r = LoadUnits(*ws, source, GetParam().choice);
  EXPECT_FALSE(r.loaded);
  EXPECT_NE(r.error.find("/data/session.nwb"), std::string::npos) << r.error;
  EXPECT_NE(r.error.find(GetParam().reason), std::string::npos) << r.error;
  EXPECT_EQ(ws->channel_count, 1);
  EXPECT_EQ(ws->channel(1).name, "unit 17 good");
  EXPECT_EQ(ws->channel(1).spikes.count, 5);
}

// In "nine_units" entries are counted, not distinct ids. "unknown_id" and "decreasing_times" put a
// valid unit first, so the failure comes at the second unit and must still leave the workspace
// untouched. The spike number in the message counts from 1: 0.1 after 0.2 is spike 2.
INSTANTIATE_TEST_SUITE_P(
    Choices, UnitLoadingRefusal,
    testing::Values(
        Refusal{"no_unit", {{}, std::nullopt, false}, "no unit was chosen"},
        Refusal{"nine_units",
                {{"17", "3", "17", "3", "17", "3", "17", "3", "17"}, std::nullopt, false},
                "at most 8 units"},
        Refusal{"unknown_id", {{"17", "4"}, std::nullopt, false}, "holds no unit with id 4"},
        Refusal{"decreasing_times",
                {{"3", "9"}, std::nullopt, false},
                "unit 9: spike times decrease at spike 2"},
        Refusal{
            "text_column", {{"3"}, TrialAlignment{"odor", 0, 1}, false}, "no time column 'odor'"},
        Refusal{"missing_column",
                {{"3"}, TrialAlignment{"stim", 0, 1}, false},
                "no time column 'stim'"}),
    [](const testing::TestParamInfo<Refusal>& i) { return std::string(i.param.name); });

TEST(UnitLimit, ALongUnitIsRefusedOrCutWhenTheUserAgrees) {
  auto s = std::make_shared<FakeSource>();
  // Ten spikes over the limit of 131071 gives the 131081 in the messages.
  s->Add("5", "good", Ramp(kSpikesReadLimit + 10, 1e-3));
  s->Add("6", "good", Ramp(10, 1.0));
  auto ws = std::make_unique<Workspace>();
  // The last member is the consent to cut. Without it one long unit refuses the whole load,
  // although unit 6 would fit, and only the long unit is listed.
  LoadResult r = LoadUnits(*ws, s, {{"6", "5"}, std::nullopt, false});
  EXPECT_FALSE(r.loaded);
  EXPECT_EQ(r.units_over_limit, (std::vector<std::string>{"unit 5 (131081 spikes)"}));
  EXPECT_NE(r.error.find("more spikes than a channel holds (131071)"), std::string::npos)
      << r.error;
  EXPECT_FALSE(ws->data_loaded);
  r = LoadUnits(*ws, s, {{"6", "5"}, std::nullopt, true});
  ASSERT_TRUE(r.loaded);
  // Unit 5 was chosen second, so it is channel 2.
  EXPECT_EQ(ws->channel(2).spikes.count, static_cast<std::int32_t>(kSpikesReadLimit));
  EXPECT_EQ(ws->channel(2).spikes.times[kSpikesReadLimit - 1], (kSpikesReadLimit - 1) * 1e-3);
  EXPECT_EQ(r.note, "unit 5 cut at 131071 of 131081 spikes");
}

TEST(UnitLimit, TrialChannelsEndAtThePrecisionList) {
  auto s = std::make_shared<FakeSource>();
  // The 70000 spikes fit a channel's limit of 131071 and end at 6.9999 s, well inside the 100 s
  // window, so only the smaller limit for trials, 65536, can cut them.
  s->Add("1", "", Ramp(70000, 1e-4));
  s->Trials({0.0});
  auto ws = std::make_unique<Workspace>();
  const LoadResult r = LoadUnits(*ws, s, {{"1"}, TrialAlignment{"start_time", 0.0, 100.0}, true});
  ASSERT_TRUE(r.loaded) << r.error;
  EXPECT_EQ(ws->channel(1).spikes.count, kTrialHalf);
  EXPECT_NE(r.note.find("cut at 65536 of 70000"), std::string::npos) << r.note;
}

TEST(LoadDataFile, RefusesAChoiceOfUnitsForOtherFiles) {
  auto ws = std::make_unique<Workspace>();
  LoadRequest request;
  // A choice of units for a .qvf file is an error and is not silently ignored.
  request.units = std::vector<std::string>{"1"};
  const LoadResult r = LoadDataFile(*ws, "/data/rec.qvf", request);
  EXPECT_FALSE(r.loaded);
  EXPECT_NE(r.error.find("only in NWB files, Phy folders and unit tables"), std::string::npos);
}

}  // namespace
}  // namespace qv
