// tests/io/text_lines_test.cpp - number fields, non-finite values, and no locale in any file.
#include "io/text_lines.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <limits>
#include <locale>
#include <memory>
#include <ostream>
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
  // -12 and 123456.5 fill (overfill) their fields: one blank keeps them apart.
  EXPECT_EQ(out.str(), "   7 -12  0.5000  0.00 123456.5     0.50000\r\n");
}

// One number after another: a blank comes between them only where the second
// fills its field; after a text or at the start of a line nothing changes.
struct FieldCase {
  const char* name;
  void (*write)(TextLines&);
  const char* text;
};

void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.name; }

class TouchingFields : public ::testing::TestWithParam<FieldCase> {};

TEST_P(TouchingFields, StayApart) {
  TextLines out;
  GetParam().write(out);
  EXPECT_EQ(out.str(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TouchingFields,
    ::testing::Values(
        FieldCase{"spectrum_frequency_and_power",
                  [](TextLines& o) { o.Fixed(0.05001836, 8, 16).Fixed(264.7758, 4, 8); },
                  "      0.05001836 264.7758"},
        FieldCase{"a_shorter_value_keeps_its_field",
                  [](TextLines& o) { o.Fixed(0.05001836, 8, 16).Fixed(64.7758, 4, 8); },
                  "      0.05001836 64.7758"},
        FieldCase{"integers", [](TextLines& o) { o.Integer(12345678, 8).Integer(12345678, 8); },
                  "12345678 12345678"},
        FieldCase{"statistics_values", [](TextLines& o) { o.Statistic(1.0e12).Statistic(-1.0e11); },
                  "1000000000000 -100000000000"},
        FieldCase{"after_a_text", [](TextLines& o) { o.Text("N=").Fixed(12.5, 1, 4); }, "N=12.5"},
        FieldCase{"first_of_a_line",
                  [](TextLines& o) { o.Fixed(1.5, 1, 2).EndLine().Fixed(123.5, 1, 4); },
                  "1.5\r\n123.5"}),
    [](const ::testing::TestParamInfo<FieldCase>& info) { return std::string(info.param.name); });

TEST(TextLines, DataValuesThatAreNotFiniteAreRefused) {
  for (double v :
       {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity()}) {
    TextLines out;
    EXPECT_THROW(out.Fixed(v, 4, 12), ComputationError);
    EXPECT_TRUE(out.empty());
  }
}

// A statistic that overflowed has no value, like one that is undefined.
TEST(TextLines, StatisticsThatAreNotFiniteAreWrittenAsNoValue) {
  for (double v :
       {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity()}) {
    TextLines out;
    out.Statistic(1.5).Statistic(v).EndLine();
    EXPECT_EQ(out.str(), "      1.5000          --\r\n");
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
  read.isi_histogram_width = 7.0;
  ASSERT_TRUE(ReadSettingsFile(read, folder.path().string()));
  EXPECT_DOUBLE_EQ(read.isi_histogram_width, 0.1);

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
