// tests/render/raster_renderers_test.cpp - rasters of post-stimulus trials fit the plot.
#include "render/raster_renderers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>

#include "model/code_tables.h"
#include "render/render_fixture.h"
#include "render/scale.h"

namespace qv {
namespace {

struct RasterCase {
  const char* name;
  int trials;
};

void PrintTo(const RasterCase& c, std::ostream* os) { *os << c.name; }

class RasterRows : public ::testing::TestWithParam<RasterCase> {};

// One spike at 0.5 s in every trial, so that each trial's row shows in one
// column: the lowest trial sits on the bottom row of the plot, the highest
// on the top row or below it, and no trial is drawn outside the plot.
TEST_P(RasterRows, FitEveryTrialIntoThePlot) {
  const int n = GetParam().trials;
  Workspace& ws = test::LoadedWorkspace();
  Channel& ch = ws.channel(1);
  ch.spikes.Clear();
  for (int k = 1; k <= n; ++k) {
    ch.trials[ch.spikes.count] = static_cast<std::uint16_t>(k);
    ch.spikes.times[65536 + ch.spikes.count] = 0.0;
    ch.spikes.Append(0.5);
  }
  ch.trial_count = n;
  ch.end_time = 1.0;
  Panel& pn = ws.panel(1);
  pn.c0 = pn.c1 = 1;
  pn.graph_type = gt::kPostStimulusScatter;
  pn.plot_type = pt::kSpikeScatter;
  pn.y_count = ch.spikes.count;
  RasterCanvas canvas = test::PanelCanvas(ws, 1);
  LayOutSpikeRaster(ws, 1);
  DrawSpikeRaster(ws, 1, canvas);

  const int h = PlotHeight(ws, 1);
  const int column =
      static_cast<int>(std::floor(0.5 * PlotWidth(ws, 1) / (1.02 * 1.0))) + LeftMargin(ws);
  int top = h, bottom = -1;
  for (int y = 0; y < h; ++y) {
    if (canvas.Pixel(column, y) == ws.background_colour) continue;
    top = std::min(top, y);
    bottom = std::max(bottom, y);
  }
  // Ticks leave a gap of one row under them; single pixels do not.
  const bool ticks = TrialPitch(h, n) >= 3;
  EXPECT_EQ(bottom, ticks ? h - 2 : h - 1);
  // The highest trial's row lies within one pitch of the top.
  EXPECT_LE(top, static_cast<int>(TrialPitch(h, n))) << "pitch " << TrialPitch(h, n);
  // Every row a trial owns is drawn: as many rows as trials, or all rows.
  EXPECT_EQ(h - test::CountColour(canvas, ws.background_colour, column, 0, column, h - 1),
            std::min(n, h) * (ticks ? static_cast<int>(TrialPitch(h, n)) - 1 : 1))
      << n << " trials over " << h << " rows";
}

INSTANTIATE_TEST_SUITE_P(Trials, RasterRows,
                         ::testing::Values(RasterCase{"ten_trials_get_ticks", 10},
                                           RasterCase{"half_the_rows_get_a_pixel_each", 40},
                                           RasterCase{"more_than_half_the_rows", 60},
                                           RasterCase{"more_trials_than_rows", 120},
                                           RasterCase{"three_hundred_trials", 300}),
                         [](const ::testing::TestParamInfo<RasterCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace qv
