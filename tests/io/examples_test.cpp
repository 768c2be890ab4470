// tests/io/examples_test.cpp - the committed example files are what the generator writes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "io/native_file.h"
#include "support/temp_folder.h"

namespace qv {
namespace {

// Runs the example generator into a temporary folder and compares its output byte for byte with
// the committed files, then loads the two native examples, bursting.qvf and tonic.qvd, from the
// source tree. The loading tests use the committed copies, so they do not depend on the generator
// having run. This helper records a failure for a file it cannot open and returns an empty string.
std::string FileContents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << path;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Examples, GeneratorWritesTheCommittedFiles) {
  test_support::TempFolder folder;
  const std::string command = std::string("'") + QV_BINARY_DIR + "/tools/make-examples' '" +
                              folder.path().string() + "' > /dev/null";
  // Stops here on failure, since there would be no output to compare.
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  // Some names lie in phy_session; the test makes no such subfolder, so the generator has to.
  for (const char* name :
       {"bursting.qvf", "tonic.qvd", "odour_session.nwb", "phy_session/spike_times.npy",
        "phy_session/spike_clusters.npy", "phy_session/params.py", "phy_session/cluster_group.tsv",
        "units_long.csv", "units_wide.tsv"}) {
    const std::string committed = FileContents(std::string(QV_SOURCE_DIR) + "/examples/" + name);
    // Without this, an empty committed file would match an empty generated one.
    EXPECT_FALSE(committed.empty()) << name;
    EXPECT_TRUE(FileContents(folder.File(name)) == committed) << name << " differs";
  }
}

TEST(Examples, BurstingPairLoads) {
  auto ws = std::make_unique<Workspace>();
  ws->data_file_path = std::string(QV_SOURCE_DIR) + "/examples/bursting.qvf";
  bool loaded = false;
  std::vector<std::string> warnings;
  ReadNativeFile(*ws, loaded, &warnings);
  ASSERT_TRUE(loaded);
  // The file must load without complaint, not merely load.
  EXPECT_TRUE(warnings.empty());
  ASSERT_EQ(ws->channel_count, 2);
  EXPECT_EQ(ws->channel(1).name, "Bursting cell A");
  EXPECT_EQ(ws->channel(2).name, "Bursting cell B (phase-lagged)");
  EXPECT_EQ(ws->channel(1).marker_count, 2);
  // Markers, like channels, are numbered from 1.
  EXPECT_LT(ws->channel(1).marker(1).time, ws->channel(1).marker(2).time);
  for (int c = 1; c <= 2; ++c) {
    auto times = ws->channel(c).spikes.view();
    EXPECT_GT(times.size(), 2000u);
    // Strictly rising, so a doubled spike time fails too; the assertion ends the test at the first
    // bad pair instead of reporting thousands.
    for (std::size_t i = 1; i < times.size(); ++i) ASSERT_LT(times[i - 1], times[i]) << c;
  }
}

TEST(Examples, TonicCellLoads) {
  auto ws = std::make_unique<Workspace>();
  ws->data_file_path = std::string(QV_SOURCE_DIR) + "/examples/tonic.qvd";
  bool loaded = false;
  ReadNativeFile(*ws, loaded);
  ASSERT_TRUE(loaded);
  ASSERT_EQ(ws->channel_count, 1);
  EXPECT_EQ(ws->channel(1).spikes.count, 10000);
  auto times = ws->channel(1).spikes.view();
  // The same strict order as in the bursting pair, over all 10000 spikes.
  for (std::size_t i = 1; i < times.size(); ++i) ASSERT_LT(times[i - 1], times[i]);
}

}  // namespace
}  // namespace qv
