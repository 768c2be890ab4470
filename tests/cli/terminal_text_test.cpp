// tests/cli/terminal_text_test.cpp - names and lines from files printed without what a terminal
// obeys, and refusals on one line.
#include "cli/terminal_text.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "cli/batch_info.h"
#include "cli/batch_options.h"
#include "support/temp_folder.h"

namespace qv {
namespace {

using test_support::TempFolder;

// The name becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores.
struct TextCase {
  const char* name;
  std::string in;
  bool one_line;
  std::string out;
};

// GoogleTest finds this by argument-dependent lookup and shows the case's name in place of the
// bytes of the struct.
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class TerminalTexts : public ::testing::TestWithParam<TextCase> {};

TEST_P(TerminalTexts, HoldNoControlBytes) {
  EXPECT_EQ(TerminalText(GetParam().in, GetParam().one_line), GetParam().out);
}

// With one_line each CR or LF turns into one space, so CR LF gives two; without it LF stays and CR
// is escaped. The NUL case passes its length, as a plain literal would end at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Cases, TerminalTexts,
    ::testing::Values(
        TextCase{"plain_text_stays", "rec 1.qvf: 12 spikes", true, "rec 1.qvf: 12 spikes"},
        TextCase{"colour_sequence", "a\x1b[31mred", true, "a\\x1B[31mred"},
        TextCase{"window_title", "\x1b]0;x\x07", false, "\\x1B]0;x\\x07"},
        TextCase{"delete_and_nul", std::string("a\x7f\0b", 4), true, "a\\x7F\\x00b"},
        TextCase{"line_ends_in_one_line", "one\r\ntwo\rthree\nfour", true,
                 "one  two three four"},
        TextCase{"line_feeds_of_a_report", "A: 1\nB:\r2\n", false, "A: 1\nB:\\x0D2\n"},
        TextCase{"tabs_and_utf8_stay", "\t\xC2\xB5s", true, "\t\xC2\xB5s"}),
    [](const auto& info) { return std::string(info.param.name); });

// A refused import names the file and every reason on its one line, and a
// name full of escape sequences reaches the terminal as text.
TEST(TerminalTextOfRuns, RefusedImportIsOneEscapedLine) {
  TempFolder t;
  const std::string path = t.File("rec\x1b[2J.txt");
  // The temporary stream closes at the end of the statement, so the file is complete before
  // RunInfo reads it. Its third line is no number and brings the refusal.
  std::ofstream(path) << "0.1\n0.2\n\x1b[31mred\n";
  std::ostringstream out, err;
  EXPECT_EQ(RunInfo(path, false, out, err), kExitFileError);
  const std::string e = err.str();
  EXPECT_EQ(e.find('\x1b'), std::string::npos) << e;
  EXPECT_NE(e.find("rec\\x1B[2J.txt"), std::string::npos) << e;
  // Needed before the next check: for an empty string both of its sides would be npos and it would
  // pass.
  ASSERT_FALSE(e.empty());
  EXPECT_EQ(e.find('\n'), e.size() - 1) << e;
}

TEST(TerminalTextOfRuns, InfoReportShowsChannelNamesAsText) {
  TempFolder t;
  const std::string path = t.File("rec\x1b]0;x\x07.txt");
  // Six spikes, as a shorter list would be refused.
  std::ofstream(path) << "0.1\n0.2\n0.3\n0.4\n0.5\n0.6\n";
  std::ostringstream out, err;
  ASSERT_EQ(RunInfo(path, false, out, err), kExitSuccess) << err.str();
  EXPECT_EQ(out.str().find('\x1b'), std::string::npos) << out.str();
  EXPECT_EQ(out.str().find('\x07'), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("rec\\x1B]0;x\\x07.txt"), std::string::npos) << out.str();
}

}  // namespace
}  // namespace qv
