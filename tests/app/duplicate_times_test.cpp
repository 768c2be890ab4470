// tests/app/duplicate_times_test.cpp - analyses that divide by an interval refuse duplicate times
// and say how to remove them.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "app/app_fixture.h"
#include "app/compute_panel.h"
#include "app/recompute.h"
#include "model/code_tables.h"

namespace qv {
namespace {

using test_support::AppTest;
using test_support::BurstTrain;

struct DuplicateCase {
  const char* name;
  int graph_type;
};

void PrintTo(const DuplicateCase& c, std::ostream* os) { *os << c.name; }

class DuplicateTimes : public AppTest, public ::testing::WithParamInterface<DuplicateCase> {};

// Bursts of four spikes every second; the third burst is two spikes at one
// time, 2.5 s, and a lone spike at 7.25 s is recorded twice.
std::vector<double> TrainWithDuplicates() {
  std::vector<double> t;
  for (double x : BurstTrain(10)) {
    if (x >= 2.5 && x < 2.6) continue;
    t.push_back(x);
  }
  t.push_back(2.5);
  t.push_back(2.5);
  t.push_back(7.25);
  t.push_back(7.25);
  std::sort(t.begin(), t.end());
  return t;
}

TEST_P(DuplicateTimes, NameTheTimesAndPointToTheRemedy) {
  const DuplicateCase& c = GetParam();
  Load({TrainWithDuplicates()});
  panel(1).graph_type = c.graph_type;
  panel(1).plot_type = pt::kYn;
  EXPECT_FALSE(app.RunCommand([&] { ComputePanel(app, 1); }));
  ASSERT_EQ(view.messages.size(), 1u);
  const std::string& m = view.messages.front();
  EXPECT_EQ(m.rfind("Division by zero", 0), 0u) << m;
  EXPECT_NE(m.find("Remove oversampled spikes"), std::string::npos) << m;
  // Every measure names the duplicate inside a burst; the interval measures
  // name the lone one too.
  EXPECT_NE(m.find("2.5 s"), std::string::npos) << m;
  EXPECT_NE(m.find("7.25 s"), std::string::npos) << m;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DuplicateTimes,
    ::testing::Values(DuplicateCase{"instantaneous_frequency", gt::kIsiInst},
                      DuplicateCase{"instantaneous_frequency_deviation", gt::kIsiInstDeviation},
                      DuplicateCase{"instantaneous_frequency_phase", gt::kIsiInstPhase},
                      DuplicateCase{"spikes_per_burst_length", 64}),
    [](const ::testing::TestParamInfo<DuplicateCase>& info) {
      return std::string(info.param.name);
    });

TEST_F(AppTest, ManyDuplicateTimesAreCountedBeyondTheFirstFive) {
  std::vector<double> t;
  for (int i = 1; i <= 8; ++i) {
    t.push_back(i);
    t.push_back(i);
  }
  t.push_back(9.5);
  Load({t});
  panel(1).graph_type = gt::kIsiInst;
  panel(1).plot_type = pt::kYn;
  EXPECT_FALSE(app.RunCommand([&] { ComputePanel(app, 1); }));
  ASSERT_EQ(view.messages.size(), 1u);
  EXPECT_NE(view.messages.front().find("1 s, 2 s, 3 s, 4 s, 5 s and 3 more"), std::string::npos)
      << view.messages.front();
}

}  // namespace
}  // namespace qv
