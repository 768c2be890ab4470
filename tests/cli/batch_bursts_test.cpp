// tests/cli/batch_bursts_test.cpp - the --bursts report of quorvex-batch.
#include "cli/batch_bursts.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/batch_options.h"
#include "cli/batch_run.h"
#include "support/temp_folder.h"

namespace qv {
namespace {

using test_support::TempFolder;

// Runs the batch tool on eleven spike times with different --bursts options and checks status and
// text. Each case's arguments go through ParseBatchOptions and then RunBatch, which writes to
// string streams. A successful run must match the whole report, a refused one only has to contain
// the given part in its error output.
struct BurstsCase {
  std::string name;
  std::vector<std::string> args;
  int status;
  std::string out;  // the whole report, or a part of the error
};

void PrintTo(const BurstsCase& c, std::ostream* os) { *os << c.name; }

class BatchBurstsTest : public ::testing::TestWithParam<BurstsCase> {};

TEST_P(BatchBurstsTest, PrintsTheBurstsOrRefuses) {
  const BurstsCase& c = GetParam();
  TempFolder data, work;
  {
    // The enclosing block closes the stream, so the file is complete on disk before RunBatch reads
    // it.
    std::ofstream f(data.File("three.txt"));
    for (const char* t : {"0", "1.00", "1.10", "1.20", "1.45", "3.00", "3.10", "3.15", "5.00",
                          "5.10", "6.00"})
      f << t << "\n";
  }
  std::vector<std::string> args = {"--workdir", work.path().string()};
  args.insert(args.end(), c.args.begin(), c.args.end());
  args.push_back(data.File("three.txt"));
  const BatchOptions o = ParseBatchOptions(args);
  // Parsing must succeed even for the refused cases: an unknown method or a bad value is expected
  // from RunBatch, not from the parser.
  ASSERT_EQ(o.error, "");
  std::ostringstream out, err;
  EXPECT_EQ(RunBatch(o, "", out, err), c.status);
  if (c.status == kExitSuccess)
    EXPECT_EQ(out.str(), c.out);
  else
    EXPECT_NE(err.str().find(c.out), std::string::npos) << err.str();
}

INSTANTIATE_TEST_SUITE_P(
    Methods, BatchBurstsTest,
    ::testing::Values(
        BurstsCase{"MaxIntervalJson",
                   {"--bursts", "maxinterval", "--json"},
                   kExitSuccess,
                   "{\"method\": \"maxinterval\", \"parameters\": "
                   "\"max_start=0.17,max_end=0.3,min_gap=0.2,min_duration=0.01,min_spikes=3\", "
                   "\"channel\": 1, \"bursts\": [{\"first\": 1, \"last\": 4, \"start\": 1, "
                   "\"end\": 1.45, \"spikes\": 4}, {\"first\": 5, \"last\": 7, \"start\": 3, "
                   "\"end\": 3.15, \"spikes\": 3}]}\n"},
        BurstsCase{"MaxIntervalParametersAsText",
                   {"--bursts", "maxinterval:min_spikes=2,max_end=0.2"},
                   kExitSuccess,
                   "Bursts of channel 1 by maxinterval (max_start=0.17,max_end=0.2,min_gap=0.2,"
                   "min_duration=0.01,min_spikes=2): 3\n"
                   "first\tlast\tstart\tend\tspikes\n"
                   "1\t3\t1\t1.2\t3\n5\t7\t3\t3.15\t3\n8\t9\t5\t5.1\t2\n"},
        // The program's own rule: B is twice the mean interval, 1.2 s, so the
        // first group has no onset and the last no end.
        BurstsCase{"OwnRule",
                   {"--bursts", "quorvex"},
                   kExitSuccess,
                   "Bursts of channel 1 by quorvex (min_spikes=2): 1\n"
                   "first\tlast\tstart\tend\tspikes\n5\t7\t3\t3.15\t3\n"},
        BurstsCase{"UnknownMethod", {"--bursts", "fast"}, kExitFileError,
                   "unknown burst method \"fast\""},
        BurstsCase{"ParameterOfAnotherMethod", {"--bursts", "poisson:alpha=0.1"}, kExitFileError,
                   "has no parameter \"alpha=0.1\""},
        BurstsCase{"ValueOutOfRange", {"--bursts", "rank:alpha=1"}, kExitFileError,
                   "bad value for alpha: 1 (0 < alpha <= 0.5)"},
        BurstsCase{"MissingChannel", {"--bursts", "rank", "--channel", "2"}, kExitFileError,
                   "--channel 2: channel 1..1 expected"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace qv
