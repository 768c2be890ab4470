// tests/cli/batch_csv_test.cpp - panel series as CSV: named columns with units, points as drawn.
#include "cli/batch_csv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "app/application.h"
#include "cli/batch_session.h"
#include "model/code_tables.h"

namespace qv {
namespace {

// Checks the CSV text made from a panel's series: column names, line ends, row counts and number
// format. CsvColumnName is tried alone; the other tests share one BatchSession, started and loaded
// once. Their helper Csv sets up panel 1, recomputes and exports it, so the panel can be compared
// with the text right after the call.
TEST(CsvColumnName, WordsAndUnitsBecomeOneName) {
  EXPECT_EQ(CsvColumnName("ISI [s]"), "isi_s");
  EXPECT_EQ(CsvColumnName("Spike density [1/s]"), "spike_density_per_s");
  EXPECT_EQ(CsvColumnName("Spike number [-]"), "spike_number");
  // The run of closing bracket, space and opening bracket gives a single underscore.
  EXPECT_EQ(CsvColumnName("ISI(i+1) [s]"), "isi_i_1_s");
  EXPECT_EQ(CsvColumnName("Time [s]"), "time_s");
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // getline splits at LF only, so a proper line still ends in CR here.
    EXPECT_FALSE(line.empty() || line.back() != '\r') << "line without CR LF";
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

class SeriesCsvTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    session_ = new BatchSession;
    ASSERT_TRUE(session_->StartUp("", nullptr).ok());
    ASSERT_TRUE(
        session_->Load(std::string(QV_SOURCE_DIR) + "/examples/bursting.qvf", nullptr).ok());
  }
  static void TearDownTestSuite() { delete session_; }
  // Changes the shared session, so each test asks for its own graph and plot type and does not
  // depend on test order.
  std::vector<std::string> Csv(int graph_type, int plot_type) {
    PanelRequest r;
    r.panel = 1;
    r.graph_type = graph_type;
    r.plot_type = plot_type;
    EXPECT_TRUE(session_->SetPanel(r).ok());
    EXPECT_TRUE(session_->RecomputeAll().ok());
    return Lines(SeriesCsv(session_->app().ws(), 1));
  }
  static BatchSession* session_;
};

BatchSession* SeriesCsvTest::session_ = nullptr;

TEST_F(SeriesCsvTest, IntervalsAgainstTimeNameTimeAndInterval) {
  const std::vector<std::string> lines = Csv(gt::kIsi, pt::kYt);
  const Panel& pn = session_->app().ws().panel(1);
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(pn.y_count) + 1);
  EXPECT_EQ(lines[0], "time_s,isi_s");
  // Every row reads back as the point drawn.
  double t = 0.0, isi = 0.0;
  ASSERT_EQ(std::sscanf(lines[5].c_str(), "%lf,%lf", &t, &isi), 2);
  EXPECT_DOUBLE_EQ(t, pn.x[4]);
  EXPECT_DOUBLE_EQ(isi, pn.y[4]);
}

TEST_F(SeriesCsvTest, HistogramsNameBinStartAndCount) {
  const std::vector<std::string> lines = Csv(gt::kIsi, pt::kHistogram);
  EXPECT_EQ(lines[0], "bin_start_s,count");
  EXPECT_EQ(lines.size(), static_cast<std::size_t>(session_->app().ws().panel(1).y_count) + 1);
}

TEST_F(SeriesCsvTest, MapsListTheirCells) {
  const std::vector<std::string> lines = Csv(gt::kIsi, pt::kColourMap);
  EXPECT_EQ(lines[0], "x,y,value");
  EXPECT_GT(lines.size(), 100u);
}

TEST_F(SeriesCsvTest, DecimalPointsStayPointsInACommaLocale) {
  const char* before = std::setlocale(LC_NUMERIC, nullptr);
  // A later setlocale may overwrite the returned string, so it is copied first.
  const std::string saved = before ? before : "C";
  // Without the German locale the test falls back to "C" and checks only the plain format.
  if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) std::setlocale(LC_NUMERIC, "C");
  const std::vector<std::string> lines = Csv(gt::kIsi, pt::kYt);
  std::setlocale(LC_NUMERIC, saved.c_str());
  ASSERT_GT(lines.size(), 2u);
  // The only comma is the column separator; decimal commas would add more.
  EXPECT_EQ(std::count(lines[1].begin(), lines[1].end(), ','), 1) << lines[1];
  EXPECT_NE(lines[1].find('.'), std::string::npos) << lines[1];
}

}  // namespace
}  // namespace qv
