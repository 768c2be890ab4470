// tests/cli/batch_options_test.cpp - the options of quorvex-batch.
#include "cli/batch_options.h"

#include <gtest/gtest.h>

#include "support/case_printing.h"

namespace qv {
namespace {

// Feeds argument lists to ParseBatchOptions and checks the BatchOptions that come back. The table
// covers the choice of action, the file name and the refusals, which show as a non-empty error
// rather than as an exception. One long command line then checks how the values of the run options
// are split into fields and kept in order. Nothing is opened or run here, so the file names need
// not exist.
struct OptionCase {
  std::vector<std::string> args;
  BatchAction action;
  bool json;
  std::string file;
  bool bad;
};
// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// OptionCase; it prints a failing case field by field.
void PrintTo(const OptionCase& c, std::ostream* os) {
  test_support::PrintFields(os, "args", c.args, "json", c.json, "file", c.file, "bad", c.bad);
}

class Options : public ::testing::TestWithParam<OptionCase> {};

TEST_P(Options, AreParsed) {
  const OptionCase& c = GetParam();
  const BatchOptions o = ParseBatchOptions(c.args);
  EXPECT_EQ(!o.error.empty(), c.bad) << o.error;
  // A refused command line is judged by its error alone. The action, json and file written in a
  // bad case are therefore not compared and say nothing about what the parser leaves there.
  if (c.bad) return;
  EXPECT_EQ(o.action, c.action);
  EXPECT_EQ(o.json, c.json);
  EXPECT_EQ(o.file, c.file);
}

using A = BatchAction;
// After "--" a name may begin with dashes. "--help" wins over an earlier "--info", and without
// either of them or "--version" the action is a run, so "--json a.qvf" is valid. "--info" takes
// exactly one file. A picture side may reach 16384: 16384x16384 passes, while 16385x900 is refused
// for its width and 900x16777215 for its height.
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
                      OptionCase{{"--json", "a.qvf"}, A::kRun, true, "a.qvf", false},
                      OptionCase{{"--stats"}, A::kRun, false, "", true},
                      OptionCase{{"--zoom", "1:2,3", "a.qvf"}, A::kRun, false, "", true},
                      OptionCase{{"--png", "3", "a.qvf"}, A::kRun, false, "", true},
                      OptionCase{{"--export=window", "a.qvf"}, A::kRun, false, "", true},
                      OptionCase{{"--bins", "2:3:rect", "a.qvf"}, A::kRun, false, "", true},
                      OptionCase{{"--param", "IHWd", "a.qvf"}, A::kRun, false, "", true},
                      OptionCase{{"--info", "-x", "a.qvf"}, A::kInfo, false, "", true},
                      OptionCase{{"--size", "16384x16384", "a.qvf"}, A::kRun, false, "a.qvf", false},
                      OptionCase{{"--size", "20000x20000", "a.qvf"}, A::kRun, false, "", true},
                      OptionCase{{"--size=16385x900", "a.qvf"}, A::kRun, false, "", true},
                      OptionCase{{"--size=900x16777215", "a.qvf"}, A::kRun, false, "", true}));

// The values of the run options, each kept in the order given.
TEST(BatchOptions, RunOptionsKeepTheirValues) {
  // Values come both as a separate argument and after "=", so the two spellings are checked in one
  // line. Options given twice must add an entry, not replace the first.
  const BatchOptions o = ParseBatchOptions({"--workdir",
                                            "/w",
                                            "--size=1000x800",
                                            "--arrangement",
                                            "2",
                                            "--param",
                                            "IHWd=0.2",
                                            "--option",
                                            "skipzero=off",
                                            "--panel",
                                            "3:30:2:2",
                                            "--panel",
                                            "4:1:1:1:2:7",
                                            "--bins",
                                            "3:4:std",
                                            "--bins",
                                            "4:2",
                                            "--zoom",
                                            "1:40,5,300,60",
                                            "--stats",
                                            "5",
                                            "--series",
                                            "1",
                                            "--export",
                                            "2",
                                            "--export",
                                            "6=/tmp/x.txt",
                                            "--png",
                                            "window=/tmp/w.png",
                                            "--png",
                                            "7=/tmp/p.png",
                                            "rec.qvf"});
  ASSERT_EQ(o.error, "");
  EXPECT_EQ(o.action, BatchAction::kRun);
  EXPECT_EQ(o.work_folder, "/w");
  EXPECT_EQ(o.width, 1000);
  EXPECT_EQ(o.height, 800);
  EXPECT_EQ(o.arrangement, 2);
  EXPECT_EQ(o.params, std::vector<std::string>{"IHWd=0.2"});
  EXPECT_EQ(o.options, std::vector<std::string>{"skipzero=off"});
  ASSERT_EQ(o.panels.size(), 2u);
  // "3:30:2:2" gives the panel, the graph type, the plot type and C0, in that order; a fifth field
  // would be C1 and a sixth the kernel, as in "4:1:1:1:2:7".
  EXPECT_EQ(o.panels[0].graph_type, 30);
  EXPECT_EQ(o.panels[0].c0, 2);
  EXPECT_EQ(o.panels[0].c1, 2);  // follows C0
  // A kernel left out must stay distinguishable from a given number, hence the optional value.
  EXPECT_FALSE(o.panels[0].kernel.has_value());
  EXPECT_EQ(o.panels[1].c1, 2);
  EXPECT_EQ(o.panels[1].kernel, 7);
  ASSERT_EQ(o.bins.size(), 2u);
  // "3:4:std" has the third field that asks for standard bins; "4:2" stops after the kernel.
  EXPECT_TRUE(o.bins[0].standard);
  EXPECT_FALSE(o.bins[1].standard);
  ASSERT_EQ(o.zooms.size(), 1u);
  // The zoom's four numbers follow the panel and colon, and the third of 40,5,300,60 is the right
  // edge.
  EXPECT_EQ(o.zooms[0].right, 300);
  EXPECT_EQ(o.stats, std::vector<int>{5});
  ASSERT_EQ(o.exports.size(), 2u);
  // An export without "=" keeps an empty path, which leaves the choice of file name to the run.
  EXPECT_EQ(o.exports[0].path, "");
  EXPECT_EQ(o.exports[1].path, "/tmp/x.txt");
  ASSERT_EQ(o.pngs.size(), 2u);
  // The word "window" is stored as panel 0, which is free because panels count from 1.
  EXPECT_EQ(o.pngs[0].panel, 0);
  EXPECT_EQ(o.pngs[1].panel, 7);
  EXPECT_EQ(o.file, "rec.qvf");
}

TEST(BatchVersion, NamesProgramAndVersion) { EXPECT_EQ(BatchVersion(), "quorvex-batch 4.3\n"); }

}  // namespace
}  // namespace qv
