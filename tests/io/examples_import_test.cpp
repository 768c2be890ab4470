// tests/io/examples_import_test.cpp - the example files in foreign formats: generated as
// committed, and read as a user opens them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "io/ascii_import.h"
#include "io/dat_file.h"
#include "io/ddf_file.h"
#include "io/input_waveform.h"
#include "io/native_file.h"
#include "support/temp_folder.h"

namespace qv {
namespace {

// Runs the example generator and compares its output byte for byte with the committed files, then
// loads those files through the DAT, ASCII, waveform, native and DDF readers. Each reading test
// fills its own Workspace, which carries the paths in and the channels out. Order matters in two
// of them: the DAT files add up in one Workspace, and the voltage trace is looked up from the path
// of the native file loaded before it.
const std::string kExamples = std::string(QV_SOURCE_DIR) + "/examples/";

// A file that cannot be opened records a failure but does not stop the test; the caller then gets
// an empty string.
std::string FileContents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << path;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ImportExamples, GeneratorWritesTheCommittedFiles) {
  test_support::TempFolder folder;
  // The single quotes keep a path with spaces together as one shell word.
  const std::string command = std::string("'") + QV_BINARY_DIR + "/tools/make-examples' '" +
                              folder.path().string() + "' > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  for (const char* name : {"ABCDEI01.DAT", "ABCDEJ01.DAT", "ABCDEK01.DAT", "stim_trials.txt",
                           "stim_trials.INW", "events.asc", "bursting.DDF"}) {
    const std::string committed = FileContents(kExamples + name);
    // Two empty files would compare equal, so the committed one must have content.
    EXPECT_FALSE(committed.empty()) << name;
    // Comparing inside EXPECT_TRUE keeps the binary contents out of the failure message.
    EXPECT_TRUE(FileContents(folder.File(name)) == committed) << name << " differs";
  }
}

// Equal neighbours pass, and so does an empty list.
bool Ascending(std::span<const double> t) { return std::is_sorted(t.begin(), t.end()); }

TEST(ImportExamples, DatSetFillsThreeNamedChannels) {
  auto ws = std::make_unique<Workspace>();
  const char* names[] = {"PD pacemaker", "LP neuron", "PY neuron"};
  int c = 0;
  for (const char* file : {"ABCDEI01.DAT", "ABCDEJ01.DAT", "ABCDEK01.DAT"}) {
    ws->data_file_path = kExamples + file;
    // Reset for each file, so that an earlier success cannot stand in for a later load.
    bool loaded = false;
    ReadDatFile(*ws, loaded);
    ASSERT_TRUE(loaded) << file;
    ws->last_native_name = file;
    // Channels count from 1 and the names array from 0, hence c - 1 below.
    ++c;
    EXPECT_EQ(ws->channel_count, c);
    EXPECT_EQ(ws->channel(c).name, names[c - 1]);
    EXPECT_GT(ws->channel(c).spikes.count, 500);
    EXPECT_TRUE(Ascending(ws->channel(c).spikes.view())) << file;
  }
}

TEST(ImportExamples, TrialFileHoldsThirtyTrialsAndItsStimulus) {
  auto ws = std::make_unique<Workspace>();
  ws->ascii_import_path = ws->data_file_path = kExamples + "stim_trials.txt";
  bool loaded = false;
  ImportAsciiFile(*ws, loaded);
  ASSERT_TRUE(loaded);
  const Channel& ch = ws->channel(1);
  int trial = 1;
  for (std::int32_t i = 0; i < ch.spikes.count; ++i) {
    ASSERT_GE(ch.trials[i], trial) << i;
    // Times restart with each trial: where the number rises, the spike must lie earlier than the
    // last one of the trial before, as 0.1 after 1.9.
    if (ch.trials[i] > trial) {
      EXPECT_LT(ch.spikes.times[i], ch.spikes.times[i - 1]) << i;
    }
    trial = ch.trials[i];
    EXPECT_GE(ch.spikes.times[i], 0.0);
    EXPECT_LT(ch.spikes.times[i], 2.0);
  }
  EXPECT_EQ(trial, 30);

  ASSERT_TRUE(ReadInputWaveform(*ws, ""));
  // 4000 samples of 0.0005 span 2.0, the same range the spike times were held to above.
  EXPECT_EQ(ws->panel(1).x_count, 4000);
  EXPECT_DOUBLE_EQ(ws->inw_dt, 0.0005);
  auto x = ws->panel(1).x.span(0, 4000);
  EXPECT_EQ(*std::max_element(x.begin(), x.end()), 1.5);
  EXPECT_EQ(x[0], 0.0);
}

TEST(ImportExamples, EventListIsOneTrial) {
  auto ws = std::make_unique<Workspace>();
  ws->ascii_import_path = kExamples + "events.asc";
  bool loaded = false;
  ImportAsciiFile(*ws, loaded);
  ASSERT_TRUE(loaded);
  EXPECT_GT(ws->channel(1).spikes.count, 200);
  EXPECT_TRUE(Ascending(ws->channel(1).spikes.view()));
  EXPECT_EQ(ws->channel(1).trials[ws->channel(1).spikes.count - 1], 1);
}

TEST(ImportExamples, VoltageTraceShowsTheSpikesOfCellA) {
  auto ws = std::make_unique<Workspace>();
  ws->data_file_path = kExamples + "bursting.qvf";
  bool loaded = false;
  ReadNativeFile(*ws, loaded);
  ASSERT_TRUE(loaded);
  ASSERT_TRUE(FindDdfFile(*ws));
  EXPECT_EQ(ws->ddf.path, kExamples + "bursting.DDF");
  EXPECT_DOUBLE_EQ(ws->ddf.sample_interval, 0.0002);
  EXPECT_EQ(ws->ddf.channels, 1);
  const double dt = ws->ddf.sample_interval;
  int peaks = 0;
  // A negative value means no spike has been seen yet, so the first one skips the pause check.
  double previous = -1.0;
  for (double t : ws->channel(1).spikes.view()) {
    // Stops short of 60.0, where the trace ends, so that the samples read after a spike still
    // exist.
    if (t >= 59.9) break;
    // The added quarter catches a time just under its grid point: 499.9 becomes 500.15 and gives
    // sample 500, while 500.6 also stays at 500.
    const double sample = std::floor(t / dt + 0.25);  // the spike's sample; its peak is 2 later
    // Aims at the middle of the peak sample, so rounding in the division cannot reach a neighbour:
    // for sample 500 the time is 502.5 dt, inside sample 502.
    EXPECT_GT(ReadVoltageSample(ws->ddf, 1, (sample + 2.5) * dt).value, 0.0f) << t;
    if (previous >= 0.0 && t - previous > 0.5) {  // mid-way through a pause: at rest
      EXPECT_LT(ReadVoltageSample(ws->ddf, 1, (previous + t) / 2).value, -55.0f) << t;
    }
    previous = t;
    ++peaks;
  }
  // Guards against a loop that broke off early and checked next to nothing.
  EXPECT_GT(peaks, 100);
  EXPECT_TRUE(ReadVoltageSample(ws->ddf, 1, 60.0).end_of_file);
  CloseDdfFile(*ws);
}

}  // namespace
}  // namespace qv
