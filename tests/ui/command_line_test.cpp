// tests/ui/command_line_test.cpp - the arguments of the desktop program.
#include "ui/command_line.h"

#include <gtest/gtest.h>

#include "support/case_printing.h"

namespace qv {
namespace {

struct ArgumentCase {
  QStringList args;
  QString work_folder;
  QString data_file;
  bool bad = false;
  bool help = false;
};
// The arguments as typed, which tell the cases apart.
void PrintTo(const ArgumentCase& c, std::ostream* os) {
  *os << "args=" << (c.args.isEmpty() ? QString("none") : c.args.join(' ')).toStdString();
}

class Arguments : public ::testing::TestWithParam<ArgumentCase> {};

TEST_P(Arguments, AreParsed) {
  const ArgumentCase& c = GetParam();
  const CommandLine cl = ParseCommandLine(c.args);
  EXPECT_EQ(!cl.error.isEmpty(), c.bad) << cl.error.toStdString();
  if (c.bad) return;
  EXPECT_EQ(cl.work_folder, c.work_folder);
  EXPECT_EQ(cl.data_file, c.data_file);
  EXPECT_EQ(cl.show_help, c.help);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Arguments,
    ::testing::Values(ArgumentCase{{}, "", ""}, ArgumentCase{{"rec1.qvf"}, "", "rec1.qvf"},
                      // An unquoted path with blanks arrives in pieces.
                      ArgumentCase{{"/data/my", "cell", "1.qvf"}, "", "/data/my cell 1.qvf"},
                      ArgumentCase{{"--workdir", "/w", "a", "b.qvd"}, "/w", "a b.qvd"},
                      ArgumentCase{{"--workdir=/w d"}, "/w d", ""},
                      // Options come before the file; later words belong to the path.
                      ArgumentCase{{"a.qvf", "--workdir", "x"}, "", "a.qvf --workdir x"},
                      ArgumentCase{{"--", "--workdir"}, "", "--workdir"},
                      ArgumentCase{{"--help"}, "", "", false, true},
                      ArgumentCase{{"--workdir"}, "", "", true},
                      ArgumentCase{{"--workdir="}, "", "", true},
                      ArgumentCase{{"--fast", "a.qvf"}, "", "", true}));

}  // namespace
}  // namespace qv
