// tests/cli/batch_options_test.cpp - the options of quorvex-batch.
#include "cli/batch_options.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

struct OptionCase {
  std::vector<std::string> args;
  BatchAction action;
  bool json;
  std::string file;
  bool bad;
};

class Options : public ::testing::TestWithParam<OptionCase> {};

TEST_P(Options, AreParsed) {
  const OptionCase& c = GetParam();
  const BatchOptions o = ParseBatchOptions(c.args);
  EXPECT_EQ(!o.error.empty(), c.bad) << o.error;
  if (c.bad) return;
  EXPECT_EQ(o.action, c.action);
  EXPECT_EQ(o.json, c.json);
  EXPECT_EQ(o.file, c.file);
}

using A = BatchAction;
INSTANTIATE_TEST_SUITE_P(
    Cases, Options,
    ::testing::Values(OptionCase{{"--info", "a.qvf"}, A::kInfo, false, "a.qvf", false},
                      OptionCase{{"a b.qvf", "--json", "--info"}, A::kInfo, true, "a b.qvf", false},
                      OptionCase{
                          {"--info", "--", "--odd.qvf"}, A::kInfo, false, "--odd.qvf", false},
                      OptionCase{{"--version"}, A::kVersion, false, "", false},
                      OptionCase{{"--info", "--help"}, A::kHelp, false, "", false},
                      OptionCase{{}, A::kHelp, false, "", true},
                      OptionCase{{"--info"}, A::kInfo, false, "", true},
                      OptionCase{{"--info", "a.qvf", "b.qvf"}, A::kInfo, false, "", true},
                      OptionCase{{"--json", "a.qvf"}, A::kInfo, false, "", true},
                      OptionCase{{"--info", "-x", "a.qvf"}, A::kInfo, false, "", true}));

TEST(BatchVersion, NamesProgramAndVersion) { EXPECT_EQ(BatchVersion(), "quorvex-batch 4.3\n"); }

}  // namespace
}  // namespace qv
