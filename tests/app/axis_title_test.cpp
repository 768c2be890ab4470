// tests/app/axis_title_test.cpp - the axis titles of the status bar.
#include "app/axis_title.h"

#include <gtest/gtest.h>

#include <memory>

#include "support/case_printing.h"

namespace qv {
namespace {

// Checks the axis title for combinations of graph type, plot type and line style. Each case writes
// its three codes into panel 1 of a shared workspace, asks for the title and compares it with the
// expected text, where a null pointer means that no title may be returned.
struct TitleCase {
  int g, plot, line_style;
  const char* title;  // nullptr: none
};
void PrintTo(const TitleCase& c, std::ostream* os) {
  test_support::PrintFields(os, "g", c.g, "plot", c.plot, "line_style", c.line_style, "title",
                            c.title);
}

class AxisTitles : public ::testing::TestWithParam<TitleCase> {};

TEST_P(AxisTitles, FollowTheGraphAndPlotType) {
  const TitleCase c = GetParam();
  // Built once and kept for all cases, so a case must set each field its title depends on;
  // otherwise it would see what the case before left.
  static auto ws = std::make_unique<Workspace>();
  // The lags differ so that a title shows which one it used: ISI(i+2) takes isi_lag, ISIINST(i+3)
  // takes density_lag.
  ws->params.isi_lag = 2;
  ws->params.density_lag = 3;
  // Time lags are density_lag times a step: 3 * 0.025 gives the .07500 of the SDF map, and 3 *
  // 0.001 from the DDF gives the .00300 of the voltage map.
  ws->params.sample_step = 0.025;
  ws->ddf.sample_interval = 0.001;
  Panel& pn = ws->panel(1);
  pn.graph_type = c.g;
  pn.plot_type = c.plot;
  pn.line_style = c.line_style;
  const auto title = AxisTitle(*ws, 1);
  if (c.title == nullptr)
    EXPECT_FALSE(title.has_value()) << c.g << "/" << c.plot;
  else
    EXPECT_EQ(title.value_or("(none)"), c.title);
}

INSTANTIATE_TEST_SUITE_P(
    Table, AxisTitles,
    ::testing::Values(TitleCase{1, 1, 0, "ISI [s] vs. Spike number [-]"},
                      TitleCase{1, 2, 0, "ISI(i+2) [s] vs. ISI(i) [s]"},
                      TitleCase{3, 5, 0, "ISIDEV(i+2) [s] vs. ISIDEV(i) [s]"},
                      TitleCase{19, 4, 0, "Counts [1/s] vs. ISIINST [1/s]"},
                      TitleCase{19, 2, 0, "ISIINST(i+3) [1/s] vs. ISIINST(i) [1/s]"},
                      TitleCase{30, 1, 0, "Spike density [1/s] vs. Time [s]"},
                      TitleCase{30, 2, 0, "SDF(t+.07500) [1/s] vs. SDF(t) [1/s]"},
                      TitleCase{40, 4, 0, "Counts [1/s] vs. SDD [1/s*s]"},
                      TitleCase{33, 1, 0, "Amplitude [1/s] vs. Frequency [Hz]"},
                      TitleCase{33, 4, 0, nullptr},
                      TitleCase{47, 2, 0, "Vm (t+.00300) [mV] vs. Vm(t) [mV]"},
                      TitleCase{47, 5, 0, nullptr},
                      TitleCase{76, 15, 0, "Spike latency [ms] vs. Trial number [-]"},
                      TitleCase{76, 15, 2, "Spike ltency [ms] vs. Stimulus time [s]"},
                      TitleCase{7, 1, 0, nullptr}, TitleCase{1, 3, 0, nullptr}));

}  // namespace
}  // namespace qv
