// tests/io/statistics_file_test.cpp - statistics lines of a run: rotation, headers, layouts.
#include "io/statistics_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "io/import_files.h"
#include "io/text_files.h"
#include "support/temp_folder.h"

namespace qv {
namespace {

using test_support::Col;
using test_support::ReadText;
using test_support::TempFolder;

// Ten headings, each right-aligned in 12 characters, so that Col(12, ...) values end under them.
// The interval and series headers share them.
const std::string kValueHeadings =
    "         Min         Max        Mean      Median        S.D.        S.E.        Skew"
    "        Kurt        Entr        Area";
// The blank line is part of the header, so the first values of a file are its third line.
const std::string kIntervalHeader =
    "Filename                        CH          GT           N" + kValueHeadings + "\r\n\r\n";
const std::string kSeriesHeader =
    "Filename                        CH          GT           N"
    "          N0          N1" +
    kValueHeadings + "\r\n\r\n";
// This layout has a name column five characters wider than the other two: CH ends at character 39
// instead of 34. Lines with event values therefore need kEventCell1, not kCell1.
const std::string kEventHeader =
    "Filename                             CH          GT          t0          t1      NumEv."
    "      NumSp.      Relia.     Precis.\r\n\r\n";

// Each test gets its own folder and workspace, so files left by one test cannot trigger a rotation
// in another. The defaults give a line with values; a test changes only what picks the file, the
// layout or the outcome it checks.
class StatisticsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ws->data_file_path = "/recordings/cell1.QVF";
    ws->data_loaded = true;
    // The count comes first, then ten values in the order of kValueHeadings. Their sizes differ on
    // purpose: the expected columns keep five significant digits (234.50, 0.00050000, 12345),
    // while zero is written as 0.00.
    ws->statistics = {12, 0.5, 234.5, 0, 3.25, 0.0005, 5000, -0.5, 12345, -1, 50};
  }
  std::string File(const char* name) const { return folder.File(name); }

  TempFolder folder;
  std::unique_ptr<Workspace> ws = std::make_unique<Workspace>();
};

// The values above in the statistics format.
const std::string kValueColumns = Col(12, "0.50000") + Col(12, "234.50") + Col(12, "0.00") +
                                  Col(12, "3.2500") + Col(12, "0.00050000") + Col(12, "5000.0") +
                                  Col(12, "-0.50000") + Col(12, "12345") + Col(12, "-1.0000") +
                                  Col(12, "50.000");
// The name is padded to 24 characters, then five blanks and the bracket follow, 34 in total. The
// second number in the bracket follows the panel's c1, as the series test shows with [1,2].
const std::string kCell1 = "cell1.QVF" + std::string(15, ' ') + "     [1,1]";
// Post-stimulus lines: the name column is as wide as their header's.
const std::string kEventCell1 = "cell1.QVF" + std::string(20, ' ') + "     [1,1]";

// Where each word of a line ends, from the second word on (the first, the
// file name, is left-aligned).
std::vector<std::size_t> WordEnds(const std::string& line) {
  std::vector<std::size_t> ends;
  // The end-of-line test must come first, as it keeps line[i + 1] inside the text. For "ab  cd"
  // the ends are 1 and 5, and 5 remains once the first word is dropped.
  for (std::size_t i = 0; i < line.size(); ++i)
    if (line[i] != ' ' && (i + 1 == line.size() || line[i + 1] == ' ')) ends.push_back(i);
  // A blank line has no ends, and erasing from an empty vector is undefined.
  if (!ends.empty()) ends.erase(ends.begin());
  return ends;
}

// Splits at CR LF and keeps empty lines, so a header counts as two entries. Text after the last CR
// LF is dropped: a line that lost its ending shows up as a wrong line count.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t end; (end = text.find("\r\n", from)) != std::string::npos; from = end + 2)
    lines.push_back(text.substr(from, end - from));
  return lines;
}

// Both names exist beforehand, so the move has to replace an older backup as well. Constructing
// the object opens nothing; the first saved line does the move and the opening.
TEST_F(StatisticsFileTest, FirstLineOfARunMovesThePreviousFileToItsBackup) {
  test_support::WriteBytes(File("QV4_IStat.txt"), "previous run");
  test_support::WriteBytes(File("QV4_IStat.old"), "the run before");
  // The cursor range selects QV4_IStat and the interval layout; without it the values go to
  // QV4_Stat.
  ws->statistics_cursor_range = true;
  StatisticsFile file(folder.path().string());
  EXPECT_FALSE(file.is_open());
  ASSERT_TRUE(file.SaveStatisticsLine(*ws));
  EXPECT_TRUE(file.is_open());
  EXPECT_EQ(file.path(), File("QV4_IStat.txt"));
  EXPECT_EQ(ReadText(File("QV4_IStat.old")), "previous run");
  // Read while the file is still open: every line is flushed at once.
  EXPECT_EQ(ReadText(File("QV4_IStat.txt")),
            kIntervalHeader + kCell1 + Col(12, "1") + Col(12, "12") + kValueColumns + "\r\n");
  EXPECT_FALSE(std::filesystem::exists(File("QV4_Stat.txt")));
}

TEST_F(StatisticsFileTest, SeriesValuesGoToTheStatisticsFileWithBothCounts) {
  ws->panel(1).graph_type = 7;
  ws->panel(1).c1 = 2;
  // The two counts differ so that swapped N0 and N1 columns would be noticed.
  ws->statistics_n0 = 40;
  ws->statistics_n1 = 38;
  StatisticsFile file(folder.path().string());
  ASSERT_TRUE(file.SaveStatisticsLine(*ws));
  EXPECT_EQ(ReadText(File("QV4_Stat.txt")),
            kSeriesHeader + "cell1.QVF" + std::string(15, ' ') + "     [1,2]" + Col(12, "7") +
                Col(12, "12") + Col(12, "40") + Col(12, "38") + kValueColumns + "\r\n");
}

// The first line fixes the file for the run, while the layout is chosen anew for each line. The
// second save would pick QV4_Stat by its own settings, yet it lands in QV4_IStat, under a header
// of another layout.
TEST_F(StatisticsFileTest, LaterLinesOfTheRunGoToTheFileOpenedFirstInTheirOwnLayout) {
  StatisticsFile file(folder.path().string());
  ws->statistics_cursor_range = true;
  ASSERT_TRUE(file.SaveStatisticsLine(*ws));
  // The post-stimulus list: Min.t, Max.t, NmEv., NmSp., NmPrS, NmPk, NmSpT, Relb., Prec., Ovsmp.
  ws->statistics_cursor_range = false;
  ws->panel(1).graph_type = 71;
  // Only entries 0 to 3, 7 and 8 reach the line. The entries between them (30, 3 and 2.5) have
  // values of their own, so a wrong index would change the expected text.
  ws->statistics = {0.01, 0.5, 12, 20, 30, 3, 2.5, 40, 1.25, 0, 0};
  ASSERT_TRUE(file.SaveStatisticsLine(*ws));
  const std::string text = ReadText(File("QV4_IStat.txt"));
  const std::string event_line = kEventCell1 + Col(12, "71") + Col(12, "0.0100") +
                                 Col(12, "0.5000") + Col(12, "12.0000") + Col(12, "20.0000") +
                                 Col(12, "40.000") + Col(12, "1.250") + "\r\n";
  // Only the tail is compared, because the header and the interval line come before it.
  EXPECT_EQ(text.substr(text.size() - event_line.size()), event_line);
  EXPECT_FALSE(std::filesystem::exists(File("QV4_Stat.txt")));
}

// The flag and the graph type together select the layout; the name only labels the case.
struct ColumnCase {
  const char* name;
  bool cursor_range;
  int graph_type;
};

void PrintTo(const ColumnCase& c, std::ostream* os) { *os << c.name; }

// The fixture is a plain Test, so the parameter interface is added here and the same SetUp serves
// the parameterised cases.
class StatisticsColumns : public StatisticsFileTest,
                          public ::testing::WithParamInterface<ColumnCase> {};

// Every value ends under its heading, in each of the three layouts.
TEST_P(StatisticsColumns, EndUnderTheirHeadings) {
  const ColumnCase& c = GetParam();
  ws->statistics_cursor_range = c.cursor_range;
  ws->panel(1).graph_type = c.graph_type;
  StatisticsFile file(folder.path().string());
  ASSERT_TRUE(file.SaveStatisticsLine(*ws));
  const std::vector<std::string> lines = Lines(ReadText(file.path()));
  ASSERT_EQ(lines.size(), 3u);
  // Comparing the vectors also checks the number of columns, since a missing or extra value
  // changes their length. This works only while file name and values contain no blanks, as each
  // blank would start another word.
  EXPECT_EQ(WordEnds(lines[2]), WordEnds(lines[0])) << lines[0] << "\n" << lines[2];
}

INSTANTIATE_TEST_SUITE_P(Layouts, StatisticsColumns,
                         ::testing::Values(ColumnCase{"interval_layout", true, 1},
                                           ColumnCase{"series_layout", false, 7},
                                           ColumnCase{"post_stimulus_layout", false, 71}),
                         [](const ::testing::TestParamInfo<ColumnCase>& info) {
                           // Test names may hold only letters, digits and underscores, which is
                           // why the case names are written with underscores.
                           return std::string(info.param.name);
                         });

TEST_F(StatisticsFileTest, ValuesThatFillTheirFieldStayApart) {
  ws->statistics_cursor_range = true;
  // Both large values take 13 characters, one more than their field. They are written whole with
  // one blank before each, and the columns after them shift to the right.
  ws->statistics = {12, 1.0e12, -1.0e11, 0, 3.25, 0.0005, 5000, -0.5, 12345, -1, 50};
  StatisticsFile file(folder.path().string());
  ASSERT_TRUE(file.SaveStatisticsLine(*ws));
  const std::vector<std::string> lines = Lines(ReadText(file.path()));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[2].find(Col(12, "12") + " 1000000000000 -100000000000" + Col(12, "0.00")),
            std::string::npos)
      << lines[2];
}

TEST_F(StatisticsFileTest, PostStimulusHeaderWhenTheRunStartsWithEventValues) {
  ws->panel(1).graph_type = 70;
  StatisticsFile file(folder.path().string());
  ASSERT_TRUE(file.SaveStatisticsLine(*ws));
  EXPECT_EQ(ReadText(File("QV4_Stat.txt")).substr(0, kEventHeader.size()), kEventHeader);
}

TEST_F(StatisticsFileTest, TheCommentFollowsEveryLineWhileItIsOn) {
  // The comment is set off by two blanks after the last value and comes before the line ending.
  ws->options.save_comment = true;
  ws->options.statistics_comment = "left cell, control";
  ws->statistics_cursor_range = true;
  StatisticsFile file(folder.path().string());
  ASSERT_TRUE(file.SaveStatisticsLine(*ws));
  ASSERT_TRUE(file.SaveStatisticsLine(*ws));
  const std::string line =
      kCell1 + Col(12, "1") + Col(12, "12") + kValueColumns + "  left cell, control\r\n";
  EXPECT_EQ(ReadText(File("QV4_IStat.txt")), kIntervalHeader + line + line);
}

TEST_F(StatisticsFileTest, NoStatisticsShownWritesNothing) {
  // A count of zero means there is nothing to write. The empty folder shows that the refusal comes
  // before a file is created.
  ws->statistics[stat::kN] = 0;
  StatisticsFile file(folder.path().string());
  EXPECT_FALSE(file.SaveStatisticsLine(*ws));
  EXPECT_FALSE(file.is_open());
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

// A failed opening must leave the object closed, so that the same object can succeed once the
// folder exists.
TEST_F(StatisticsFileTest, AFileThatCannotBeCreatedIsTriedAgainNextTime) {
  StatisticsFile file(File("later"));
  EXPECT_THROW(file.SaveStatisticsLine(*ws), IoError);
  EXPECT_FALSE(file.is_open());
  std::filesystem::create_directory(File("later"));
  EXPECT_TRUE(file.SaveStatisticsLine(*ws));
  EXPECT_TRUE(std::filesystem::exists(File("later/QV4_Stat.txt")));
}

TEST_F(StatisticsFileTest, LongFileNamesAreCutTo60Characters) {
  // With its extension the name has 74 characters, so the cut removes the extension too. A name of
  // 60 needs no padding: 60 characters, five blanks and the bracket make the 66 compared below.
  ws->data_file_path = "/d/" + std::string(70, 'a') + ".QVF";
  StatisticsFile file(folder.path().string());
  ASSERT_TRUE(file.SaveStatisticsLine(*ws));
  const std::string text = ReadText(File("QV4_Stat.txt"));
  EXPECT_EQ(text.substr(kSeriesHeader.size(), 66), std::string(60, 'a') + "     [");
}

}  // namespace
}  // namespace qv
