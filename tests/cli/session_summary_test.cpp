// tests/cli/session_summary_test.cpp - whole-session summaries on one and on many threads.
#include "cli/session_summary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <memory>
#include <mutex>
#include <sstream>

#include "app/application.h"
#include "cli/batch_reports.h"
#include "cli/spike_lists.h"
#include "support/temp_folder.h"

namespace qv {
namespace {

using test_support::TempFolder;

// Bursting trains of different rhythms, one per channel: a few spikes 10 ms
// apart, then a pause that grows with the channel number.
std::vector<SpikeList> BurstingTrains(int channels) {
  // The seed is fixed, so each call with the same channel count yields the same spikes. The engine
  // runs on from channel to channel, so a channel's train depends on the ones before it but not on
  // how many follow.
  std::mt19937 random(7);
  std::uniform_real_distribution<double> jitter(0.0, 0.004);
  std::vector<SpikeList> lists;
  for (int c = 0; c < channels; ++c) {
    SpikeList list;
    list.name = "cell " + std::to_string(c + 1);
    double t = 0.05;
    // Checked only between bursts: one that starts just before 60 s is still written whole and may
    // run a little past it.
    while (t < 60.0) {
      for (int k = 0; k < 3 + c % 3; ++k) {
        list.times.push_back(t);
        t += 0.01 + jitter(random);
      }
      // t already stands one interval past the last spike, so the silence for channel 0 is 0.3 s
      // plus up to 40 ms of jitter plus that interval of 10 to 14 ms.
      t += 0.3 + 0.1 * c + jitter(random) * 10;
    }
    lists.push_back(std::move(list));
  }
  return lists;
}

class SessionSummaryTest : public ::testing::Test {
 protected:
  SessionPreparer Preparer(std::vector<SpikeList> lists) {
    // The lists are captured by value, so the preparer can outlive the caller's vector. It also
    // holds this, so it must not be used after the fixture is gone.
    return [this, lists](BatchSession& s) {
      StepOutcome o = s.StartUp(work.path().string(), nullptr);
      if (!o.ok()) return o;
      // Each worker writes its lists into a folder of its own.
      TempFolder* folder;
      {
        // Workers may run the preparer at the same time and they share this vector. Growing it can
        // move the unique_ptrs but not the folders they own, so the raw pointer stays valid once
        // the lock is released, and the loading below needs no lock.
        const std::lock_guard<std::mutex> lock(folders_lock);
        folders.push_back(std::make_unique<TempFolder>());
        folder = folders.back().get();
      }
      return LoadSpikeLists(s, folder->path().string(), lists);
    };
  }

  TempFolder work;
  std::mutex folders_lock;
  // Owns every worker's folder until the fixture is destroyed, which is after the sessions of a
  // test are done with them.
  std::vector<std::unique_ptr<TempFolder>> folders;
};

// Bit for bit, NaN where NaN.
void ExpectSameRows(const std::vector<UnitSummary>& a, const std::vector<UnitSummary>& b) {
  // An ASSERT here leaves only this helper; the calling test goes on.
  ASSERT_EQ(a.size(), b.size());
  // Compared as text because NaN never equals NaN: a missing measure prints as an empty field or
  // null on both sides and so matches.
  EXPECT_EQ(SummaryCsv(a), SummaryCsv(b));
  EXPECT_EQ(SummaryJson(a), SummaryJson(b));
}

TEST_F(SessionSummaryTest, ManyThreadsGiveTheRowsOfOneInUnitOrder) {
  const SessionPreparer prepare = Preparer(BurstingTrains(6));
  // The single-threaded result is the reference that the other thread counts are held against.
  const SessionSummary one = SummariseSession(prepare, 1);
  ASSERT_TRUE(one.outcome.ok()) << one.outcome.message;
  ASSERT_EQ(one.units.size(), 6u);
  for (int threads : {2, 4, 0}) {
    const SessionSummary many = SummariseSession(prepare, threads);
    ASSERT_TRUE(many.outcome.ok()) << many.outcome.message;
    ExpectSameRows(one.units, many.units);
  }
  // Units count from 1 while rows count from 0, so row 0 must be unit 1, "cell 1". This fails if
  // rows are stored in the order in which workers finish.
  for (std::size_t u = 0; u < one.units.size(); ++u) {
    EXPECT_EQ(one.units[u].unit, static_cast<int>(u) + 1);
    EXPECT_EQ(one.units[u].name, "cell " + std::to_string(u + 1));
  }
}

// A unit's row does not depend on which units its worker summarised before.
TEST_F(SessionSummaryTest, RowsDoNotDependOnTheOrderOfTheUnits) {
  const SessionPreparer prepare = Preparer(BurstingTrains(4));
  BatchSession forward, backward;
  ASSERT_TRUE(prepare(forward).ok());
  ASSERT_TRUE(prepare(backward).ok());
  // b gets its four slots beforehand because it is filled from the back: unit 4 goes to b[3]
  // first, and both vectors end up in unit order.
  std::vector<UnitSummary> a, b(4);
  for (int u = 1; u <= 4; ++u) a.push_back(SummariseUnit(forward, u));
  for (int u = 4; u >= 1; --u) b[static_cast<std::size_t>(u - 1)] = SummariseUnit(backward, u);
  ExpectSameRows(a, b);
}

// The interval and burst measures are those the ISI and burst-length panels
// show in the statistics list for the unit.
TEST_F(SessionSummaryTest, MeasuresAreThoseOfThePanelsTheUserSees) {
  const std::vector<SpikeList> lists = BurstingTrains(3);
  const SessionPreparer prepare = Preparer(lists);
  const SessionSummary summary = SummariseSession(prepare, 2);
  ASSERT_TRUE(summary.outcome.ok());
  for (int u = 1; u <= 3; ++u) {
    // A fresh session for each unit, loaded by the same preparer, so nothing from the previous
    // unit's panels can reach these statistics.
    BatchSession s;
    ASSERT_TRUE(prepare(s).ok());
    ASSERT_TRUE(s.SetPanel({1, 1, 1, u, u, std::nullopt}).ok());
    ASSERT_TRUE(s.SetPanel({2, 51, 1, u, u, std::nullopt}).ok());
    ASSERT_TRUE(s.RecomputeAll().ok());
    ASSERT_TRUE(s.Select(1).ok());
    // Copied before the next Select, since both panels are read through the same workspace field.
    const StatisticsValues isi = s.app().ws().statistics;
    ASSERT_TRUE(s.Select(2).ok());
    const StatisticsValues bursts = s.app().ws().statistics;
    const UnitSummary& row = summary.units[static_cast<std::size_t>(u - 1)];
    EXPECT_EQ(row.spikes, static_cast<std::int32_t>(lists[u - 1].times.size()));
    // Exact equality is intended: the summary has to deliver the very numbers of the panel, not
    // close ones. It also demands that they exist, because NaN would fail.
    EXPECT_EQ(row.isi_mean, isi[stat::kMean]);
    EXPECT_EQ(row.isi_median, isi[stat::kMedian]);
    EXPECT_EQ(row.isi_cv, isi[stat::kSd] / isi[stat::kMean]);
    EXPECT_EQ(row.bursts, bursts[stat::kN]);
    EXPECT_EQ(row.burst_length_mean, bursts[stat::kMean]);
    // Every train bursts at its own rhythm, well inside the spectrum's range.
    const double period = 0.3 + 0.1 * (u - 1) + 0.01 * (2 + (u - 1) % 3) + 0.03;
    EXPECT_NEAR(row.spectrum_peak, 1.0 / period, 0.25) << u;
    // These lists carry no trial numbers, so there is no PSTH to take a peak from.
    EXPECT_TRUE(std::isnan(row.psth_peak));
  }
}

// Trial data have no interval measures in the window, but a PSTH with
// reliability and precision.
TEST_F(SessionSummaryTest, TrialDataGetThePsthMeasures) {
  std::vector<SpikeList> lists(1);
  std::mt19937 random(3);
  std::normal_distribution<double> jitter(0.0, 0.002);
  for (int trial = 1; trial <= 20; ++trial)
    for (double t : {0.1, 0.3, 0.5}) {
      // Times start afresh in each trial, so they fall from about 0.5 back to 0.1 at each new one.
      // Times and trials grow together, one trial number per spike, 60 of each in the end.
      lists[0].times.push_back(t + jitter(random));
      lists[0].trials.push_back(trial);
    }
  const SessionSummary summary = SummariseSession(Preparer(lists), 0);
  ASSERT_TRUE(summary.outcome.ok()) << summary.outcome.message;
  ASSERT_EQ(summary.units.size(), 1u);
  const UnitSummary& row = summary.units[0];
  EXPECT_TRUE(std::isnan(row.isi_mean));
  EXPECT_TRUE(std::isnan(row.bursts));
  EXPECT_GT(row.psth_peak, 0.0);
  EXPECT_GT(row.reliability, 50.0);
  EXPECT_GT(row.precision, 0.0);
  EXPECT_LT(row.precision, 10.0);  // ms, for a jitter of 2 ms
  // The duration is that of one trial: 60 spikes are spread over 20 such spans. With a duration of
  // 0.5 s the rate would be 60 / 10 = 6.
  EXPECT_NEAR(row.mean_rate, 60.0 / (20 * row.duration), 1e-12);
}

TEST_F(SessionSummaryTest, CsvLeavesMissingMeasuresEmptyAndQuotesNames) {
  UnitSummary s;
  s.unit = 2;
  s.id = "17";
  s.name = "a, \"b\"";
  s.spikes = 7;
  s.duration = 1.5;
  s.mean_rate = 7 / 1.5;
  s.isi_mean = s.isi_cv = s.isi_median = std::nan("");
  // Zero bursts is a result, not a missing measure, and has to be printed as 0 among the empty
  // fields.
  s.bursts = 0;
  s.burst_length_mean = s.spectrum_peak = s.psth_peak = s.reliability = s.precision =
      std::nan("");
  const std::string csv = SummaryCsv({s});
  // The name holds a comma and quotes, so the field is quoted and its inner quotes are doubled.
  // Three empty fields stand before the 0 and five after it, so each row keeps as many fields as
  // the header.
  EXPECT_EQ(csv,
            "unit,id,name,spikes,duration,mean_rate,isi_mean,isi_cv,isi_median,bursts,"
            "burst_length_mean,spectrum_peak,psth_peak,reliability,precision\n"
            "2,17,\"a, \"\"b\"\"\",7,1.5,4.666666666666667,,,,0,,,,,\n");
  const std::string json = SummaryJson({s});
  EXPECT_NE(json.find("\"name\": \"a, \\\"b\\\"\""), std::string::npos) << json;
  // JSON has no NaN, so a missing measure becomes null.
  EXPECT_NE(json.find("\"isi_mean\": null"), std::string::npos) << json;
  EXPECT_NE(json.find("\"id\": \"17\""), std::string::npos) << json;
  // The comma belongs to the match: without it a value such as 0.5 would pass too.
  EXPECT_NE(json.find("\"bursts\": 0,"), std::string::npos) << json;
}

TEST_F(SessionSummaryTest, AFileThatCannotBeReadEndsTheSummary) {
  const SessionSummary summary = SummariseSession(
      [&](BatchSession& s) {
        StepOutcome o = s.StartUp(work.path().string(), nullptr);
        return o.ok() ? s.Load(work.File("missing.qvf"), nullptr) : o;
      },
      4);
  EXPECT_EQ(summary.outcome.failure, StepFailure::kFile);
  EXPECT_NE(summary.outcome.message.find("missing.qvf"), std::string::npos);
  // No rows at all are handed out after a failure, whichever of the four threads met it.
  EXPECT_TRUE(summary.units.empty());
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

// quorvex-batch --summary FILE: a header and a row per channel, the same on
// one thread as on all.
TEST(RunSummary, PrintsOneRowPerChannelOfTheFile) {
  TempFolder work;
  // Returns the printed text. GoogleTest's ASSERT macros need a void function, so the checks in
  // here are EXPECTs and a failed run still returns what it printed.
  auto run = [&](std::vector<std::string> args) {
    args.insert(args.begin(), {"--summary", "--workdir", work.path().string()});
    args.push_back(std::string(QV_SOURCE_DIR) + "/examples/bursting.qvf");
    const BatchOptions o = ParseBatchOptions(args);
    EXPECT_EQ(o.error, "");
    EXPECT_EQ(o.action, BatchAction::kSummary);
    std::ostringstream out, err;
    EXPECT_EQ(RunSummary(o, "", out, err), kExitSuccess) << err.str();
    return out.str();
  };
  const std::string all = run({});
  EXPECT_EQ(run({"--threads", "1"}), all);
  // The header and two channels, each ended by a line feed.
  EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 3);
  EXPECT_EQ(all.find("unit,id,name,spikes,"), 0u);
  // The leading line feed ties the match to the start of a row.
  EXPECT_NE(all.find("\n1,1,Bursting cell A,3021,"), std::string::npos) << all;
  const std::string json = run({"--json"});
  EXPECT_EQ(
      json.find("{\"unit\": 1, \"id\": \"1\", \"name\": \"Bursting cell A\", \"spikes\": 3021,"),
      0u);
}

// A spike-sorted session holds more units than a session has channels: they
// are summarised eight at a time, every one of them, in the file's order.
TEST(RunSummary, SummarisesEveryUnitOfASortedSessionEightAtATime) {
  const std::string file = std::string(QV_SOURCE_DIR) + "/examples/odour_session.nwb";
  SummarySource source;
  source.file = file;
  const SessionSummary all = SummariseFile(source, 0);
  ASSERT_TRUE(all.outcome.ok()) << all.outcome.message;
  const SessionSummary one = SummariseFile(source, 1);
  ASSERT_TRUE(one.outcome.ok());
  EXPECT_EQ(SummaryCsv(all.units), SummaryCsv(one.units));
  // With eight units or fewer a single round would do, and the numbering across rounds would go
  // untested.
  ASSERT_GT(all.units.size(), 8u);
  for (std::size_t k = 0; k < all.units.size(); ++k) {
    // Numbers run on across the rounds: the ninth row is unit 9, not unit 1 again.
    EXPECT_EQ(all.units[k].unit, static_cast<int>(k) + 1);
    EXPECT_EQ(all.units[k].name.rfind("unit " + all.units[k].id, 0), 0u) << all.units[k].name;
    if (k > 0) {
      // Compared as numbers, since as text "10" would sort before "9".
      EXPECT_LT(std::stoi(all.units[k - 1].id), std::stoi(all.units[k].id));
    }
  }
  // Chosen units come in the order chosen, and only they.
  source.request.units = std::vector<std::string>{all.units[9].id, all.units[2].id};
  const SessionSummary chosen = SummariseFile(source, 2);
  ASSERT_TRUE(chosen.outcome.ok()) << chosen.outcome.message;
  ASSERT_EQ(chosen.units.size(), 2u);
  EXPECT_EQ(chosen.units[0].id, all.units[9].id);
  // The same unit gives the same row although other units are now loaded beside it.
  EXPECT_EQ(chosen.units[0].spikes, all.units[9].spikes);
  EXPECT_EQ(chosen.units[0].isi_mean, all.units[9].isi_mean);
  EXPECT_EQ(chosen.units[1].id, all.units[2].id);
}

TEST(RunSummary, RefusesAThreadCountBelowOne) {
  // Zero is refused on the command line only; SummariseFile itself is called with 0 above.
  EXPECT_NE(ParseBatchOptions({"--summary", "--threads", "0", "f.qvf"}).error, "");
  // Two actions in one call are refused rather than one of them being dropped.
  EXPECT_NE(ParseBatchOptions({"--summary", "--info", "f.qvf"}).error, "");
}

}  // namespace
}  // namespace qv
