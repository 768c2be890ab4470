// tests/app/trial_preparation_test.cpp - trial counts and automatic changes known from the load on.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "analysis/density.h"
#include "app/app_fixture.h"
#include "app/compute_panel.h"
#include "app/recompute.h"
#include "app/file_commands.h"
#include "io/graph_export.h"
#include "model/code_tables.h"
#include "support/temp_folder.h"

namespace qv {
namespace {

using test_support::AppTest;
using test_support::TempFolder;
using test_support::TrialTrain;

// The rectangular PSTH at `time`: spikes per trial in the window of PSWd
// around it, divided by PSWd.
double PsthAt(const Workspace& ws, const Panel& pn, double time) {
  const auto i = static_cast<std::int32_t>(std::lround(time / ws.params.psth_step));
  return i < pn.y_count ? pn.y[i] : -1.0;
}

class TrialPreparation : public AppTest {
 protected:
  void ShowPsth(int p) {
    panel(p).graph_type = gt::kPostStimulusDensity;
    panel(p).plot_type = pt::kYn;
    panel(p).kernel = density_kernel::kRect;
  }
};

TEST_F(TrialPreparation, APsthWithoutAScatterDividesByTheTrialsOfTheData) {
  Load({TrialTrain(10)});
  ASSERT_TRUE(ws().post_stimulus_mode);
  EXPECT_EQ(ws().channel(1).trial_count, 10);
  ShowPsth(2);
  ASSERT_TRUE(app.RunCommand([&] { ComputePanel(app, 2); }))
      << (view.messages.empty() ? "" : view.messages.front());
  // The 20 ms around 85 ms hold two spikes of every trial: 2 / 0.02 s.
  EXPECT_NEAR(PsthAt(ws(), panel(2), 0.085), 100.0, 1e-9);
}

TEST_F(TrialPreparation, ANewFileKeepsNoTrialCountOfTheFileBefore) {
  Load({TrialTrain(26)});
  ASSERT_TRUE(app.RunCommand([&] { RecomputeAll(app); }));
  // No panel shows the scatter, which used to be the one to count trials.
  for (int p = 1; p <= 4; ++p) {
    panel(p).graph_type = gt::kPostStimulusScatter;
    panel(p).plot_type = pt::kReturnMap2D;
  }
  ShowPsth(2);
  Load({TrialTrain(10)});
  ASSERT_TRUE(app.RunCommand([&] { RecomputeAll(app); }));
  EXPECT_EQ(ws().channel(1).trial_count, 10);
  EXPECT_NEAR(PsthAt(ws(), panel(2), 0.085), 100.0, 1e-9);
}

TEST_F(TrialPreparation, ThreeHundredTrialsAreAnalysed) {
  Load({TrialTrain(300, 2)});
  ASSERT_TRUE(app.RunCommand([&] { RecomputeAll(app); }))
      << (view.messages.empty() ? "" : view.messages.front());
  EXPECT_EQ(ws().channel(1).trial_count, 300);
  ShowPsth(2);
  panel(3).graph_type = gt::kSpikeNumberPerTrial;
  panel(3).plot_type = pt::kScatter;
  ASSERT_TRUE(app.RunCommand([&] {
    ComputePanel(app, 2);
    ComputePanel(app, 3);
  }));
  // Both spikes of every trial lie within 10 ms of 55 ms.
  EXPECT_NEAR(PsthAt(ws(), panel(2), 0.055), 100.0, 1e-9);
  ASSERT_EQ(panel(3).y_count, 300);
  EXPECT_EQ(panel(3).y[2 * 299], 300.0);
  EXPECT_EQ(panel(3).y[2 * 299 + 1], 2.0);
}

// The example trials end with a trial whose last spike is not the largest
// time: the export still holds every spike the raster draws.
TEST_F(TrialPreparation, TheScatterExportHoldsEverySpikeOfTheExample) {
  TempFolder folder;
  const std::string path = folder.File("stim_trials.txt");
  std::filesystem::copy_file(std::string(QV_SOURCE_DIR) + "/examples/stim_trials.txt", path);
  ASSERT_TRUE(OpenFile(app, path));
  ASSERT_TRUE(ws().post_stimulus_mode);
  const Channel& ch = ws().channel(1);
  ASSERT_LT(ch.spikes.times[ch.spikes.count - 1], ch.end_time);
  panel(1).graph_type = gt::kPostStimulusScatter;
  panel(1).plot_type = pt::kSpikeScatter;
  ASSERT_TRUE(app.RunCommand([&] { ComputePanel(app, 1); }));
  const std::vector<std::string> files = SaveGraphDataAscii(ws(), 1);
  ASSERT_FALSE(files.empty());
  std::ifstream in(files.front());
  std::string line;
  int lines = 0;
  while (std::getline(in, line)) ++lines;
  EXPECT_EQ(lines, 1 + ch.spikes.count);  // the title line, then one line a spike
}

class PreparationStatus : public AppTest {
 protected:
  // An ASCII list of the times, one a line.
  std::string WriteList(const std::string& name, const std::vector<double>& times) {
    const std::string path = folder.File(name);
    std::ofstream out(path);
    out.precision(17);
    for (double t : times) out << t << "\n";
    return path;
  }
  TempFolder folder;
};

TEST_F(PreparationStatus, ADoubledSddtIsToldAndSoIsAFileThatChangesNothing) {
  ws().params.sample_step = 0.0002;
  // 100 s at 0.2 ms would be 500 000 samples; at 0.4 ms they fit.
  ASSERT_TRUE(OpenFile(app, WriteList("long.txt", {0.5, 20.0, 40.0, 60.0, 80.0, 90.0, 100.0})));
  EXPECT_EQ(ws().params.sample_step, 0.0004);
  EXPECT_EQ(view.status[0],
            "SDDt raised from 0.0002 s to 0.0004 s so that the spike density fits its series");
  // The next file needs no change, and the status bar does not repeat it.
  ASSERT_TRUE(OpenFile(app, WriteList("short.txt", {0.5, 1.0, 1.5, 2.0, 2.5, 3.0, 3.5})));
  EXPECT_EQ(ws().params.sample_step, 0.0004);
  EXPECT_EQ(view.status[0].find("SDDt"), std::string::npos) << view.status[0];
}

TEST_F(PreparationStatus, TrialSpikesBeyondTheTrialHalfAreToldNotCutSilently) {
  // 250 trials of 300 spikes: 75 000, of which 65 536 fit the trials' half.
  ASSERT_TRUE(OpenFile(app, WriteList("trials.txt", TrialTrain(250, 300))));
  ASSERT_TRUE(ws().post_stimulus_mode);
  EXPECT_EQ(ws().channel(1).spikes.count, 65536);
  EXPECT_EQ(ws().preparation.trial_spikes_cut, 75000 - 65536);
  EXPECT_NE(view.status[0].find("9464 trial spikes beyond 65536 were left out"), std::string::npos)
      << view.status[0];
}

}  // namespace
}  // namespace qv
