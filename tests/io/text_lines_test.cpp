// tests/io/text_lines_test.cpp - number fields, non-finite values, and no locale in any file.
#include "io/text_lines.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <limits>
#include <locale>
#include <memory>
#include <sstream>
#include <string>

#include "io/graph_export.h"
#include "io/settings_files.h"
#include "io/statistics_file.h"
#include "io/text_files.h"
#include "model/errors.h"
#include "support/temp_folder.h"

namespace qv {
namespace {

using test_support::ReadText;
using test_support::TempFolder;

TEST(TextLines, NumbersAreRightAlignedAndNeverCut) {
  TextLines out;
  out.Integer(7, 4).Integer(-12, 2).Fixed(0.5, 4, 8).Fixed(-0.00001, 2, 6).Fixed(123456.5, 1, 4);
  out.Statistic(0.5).EndLine();
  EXPECT_EQ(out.str(), "   7-12  0.5000  0.00123456.5     0.50000\r\n");
}

TEST(TextLines, ValuesThatAreNotFiniteAreRefused) {
  for (double v :
       {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity()}) {
    TextLines out;
    EXPECT_THROW(out.Fixed(v, 4, 12), ComputationError);
    EXPECT_THROW(out.Statistic(v), ComputationError);
    EXPECT_TRUE(out.empty());
  }
}

// A locale that writes "0,5" for one half, as many users' desktops do.
struct CommaDecimal : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  std::string do_grouping() const override { return "\3"; }
};

class CommaLocale {
 public:
  CommaLocale()
      : previous_(std::locale::global(std::locale(std::locale::classic(), new CommaDecimal))) {
    // The C library's numbers follow LC_NUMERIC; use a comma locale there too
    // when the system has one installed.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "nl_NL.UTF-8"})
      if (std::setlocale(LC_NUMERIC, name)) break;
  }
  ~CommaLocale() {
    std::locale::global(previous_);
    std::setlocale(LC_NUMERIC, "C");
  }

 private:
  std::locale previous_;
};

TEST(TextLines, NoFileDependsOnTheProcessLocale) {
  CommaLocale comma;
  std::ostringstream stream;
  stream << 0.5;
  ASSERT_EQ(stream.str(), "0,5");  // the locale is in force for the streams of the process

  TempFolder folder;
  auto ws = std::make_unique<Workspace>();
  ws->data_file_path = folder.File("cell.QVF");
  Panel& pn = ws->panel(1);
  pn.graph_type = 30;
  pn.plot_type = 1;
  pn.y[0] = 1234.5;
  pn.y[1] = 0.25;
  pn.y_count = 2;
  const std::string exported = ReadText(SaveGraphDataAscii(*ws, 1).at(0));
  EXPECT_NE(
      exported.find(
          "SDFWWidth:     0.2500\r\n      0.0000   1234.5000\r\n      0.0250      0.2500\r\n"),
      std::string::npos)
      << exported;

  const std::string ini = SettingsFileText(ws->params);
  EXPECT_NE(ini.find("WidISIhist:      0.1000\r\n"), std::string::npos);
  EXPECT_EQ(ini.find(','), std::string::npos);
  WriteSettingsFile(ws->params, folder.path().string());
  Parameters read;
  read.ihwd = 7.0;
  ASSERT_TRUE(ReadSettingsFile(read, folder.path().string()));
  EXPECT_DOUBLE_EQ(read.ihwd, 0.1);

  ws->statistics = {3, 0.5, 1234.5, 0.75, 0.5, 0.125, 0.0625, 0, 1, -1, 0};
  {
    StatisticsFile file(folder.path().string());
    ASSERT_TRUE(file.SaveStatisticsLine(*ws));
  }
  const std::string stats = ReadText(folder.File("QV4_Stat.txt"));
  EXPECT_NE(stats.find("     0.50000      1234.5     0.75000"), std::string::npos) << stats;
  EXPECT_EQ(stats.find(',', stats.find("[1,1]") + 5), std::string::npos) << stats;
}

}  // namespace
}  // namespace qv
