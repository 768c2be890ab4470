// tests/cli/batch_replay_test.cpp - user actions replayed by quorvex-batch after the load.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "cli/batch_options.h"
#include "cli/batch_run.h"
#include "support/temp_folder.h"

namespace qv {
namespace {

using test_support::TempFolder;
using Kind = ReplayAction::Kind;

// Replays commands, key presses, selections and drags through RunBatch and looks at what they
// leave behind. The parser puts all four kinds into one list, because their order decides the
// result: a command acts on the panel selected before it. The Replay fixture works on a copy of
// one example, with a work folder of its own, and keeps the output of the latest run for the
// checks. The effects are read from the JSON series, the error text and the files written.
TEST(ReplayOptions, KeepTheirOrder) {
  const BatchOptions o = ParseBatchOptions({"--command", "m_sdfrect", "--select=3", "--key", "p",
                                            "--drag", "5:40,10,90,10", "--key=enter", "f.qvf"});
  ASSERT_EQ(o.error, "");
  ASSERT_EQ(o.replay.size(), 5u);
  EXPECT_EQ(o.replay[0].kind, Kind::kCommand);
  EXPECT_EQ(o.replay[0].command, "m_sdfrect");
  EXPECT_EQ(o.replay[1].kind, Kind::kSelect);
  EXPECT_EQ(o.replay[1].panel, 3);
  EXPECT_EQ(o.replay[2].key, 'p');
  EXPECT_EQ(o.replay[3].kind, Kind::kDrag);
  EXPECT_EQ(o.replay[3].x1, 90);
  // The key name "enter" becomes a carriage return, while a single letter such as "p" stands for
  // itself.
  EXPECT_EQ(o.replay[4].key, '\r');
}

TEST(ReplayOptions, RefuseMalformedValues) {
  // A key of two letters, a panel that is no number, a drag with three coordinates instead of four
  // and an empty command name must each be refused while parsing.
  for (const auto& args : std::vector<std::vector<std::string>>{{"--key", "pp", "f.qvf"},
                                                                {"--select", "x", "f.qvf"},
                                                                {"--drag", "1:1,2,3", "f.qvf"},
                                                                {"--command=", "f.qvf"}})
    EXPECT_NE(ParseBatchOptions(args).error, "") << args[0];
}

class Replay : public ::testing::Test {
 protected:
  // The example is copied because a saved spike train goes beside the data file and would
  // otherwise land in the source tree.
  Replay() {
    std::filesystem::copy_file(std::string(QV_SOURCE_DIR) + "/examples/tonic.qvd",
                               data.File("tonic.qvd"));
  }
  // Adds the work folder, JSON output and the data file round the given arguments. Each call
  // replaces out and err, and edits reach a later call only through files in the two folders.
  int Run(std::vector<std::string> args) {
    args.insert(args.begin(), {"--workdir", work.path().string(), "--json"});
    args.push_back(data.File("tonic.qvd"));
    const BatchOptions o = ParseBatchOptions(args);
    EXPECT_EQ(o.error, "");
    std::ostringstream o_out, o_err;
    const int status = RunBatch(o, "", o_out, o_err);
    out = o_out.str();
    err = o_err.str();
    return status;
  }
  TempFolder data, work;
  std::string out, err;
};

TEST_F(Replay, CommandsActOnThePanelSelectedBefore) {
  ASSERT_EQ(Run({"--select", "3", "--command", "m_sdfrect", "--series", "3"}), 0) << err;
  EXPECT_NE(out.find("\"graph_type\": 30"), std::string::npos);
  EXPECT_NE(out.find("\"kernel\": 3"), std::string::npos);
}

TEST_F(Replay, KeysAndDragsActLikeTheUsersOwn) {
  // Panel 3 reports the command's effect and panel 5 the zoom that the drag over panel 1 sets, so
  // both series are needed.
  ASSERT_EQ(Run({"--key", "p", "--key", "p", "--command", "m_sdfrect", "--drag", "1:100,10,300,60",
                 "--series", "3", "--series", "5"}),
            0)
      << err;
  EXPECT_NE(out.find("\"kernel\": 3"), std::string::npos);  // panel 3 was selected by "p" "p"
  EXPECT_NE(out.find("\"left\": 100"), std::string::npos);
  EXPECT_NE(out.find("\"right\": 300"), std::string::npos);
}

TEST_F(Replay, SettingsCommandsWriteIntoTheWorkFolder) {
  ASSERT_EQ(Run({"--command", "m_saveini"}), 0) << err;
  EXPECT_TRUE(std::filesystem::exists(work.File("QV4.INI")));
}

TEST_F(Replay, RearrangedPanelsAreHiddenFromThePictures) {
  // Two rearrangements lead to arrangement 3, in which panel 3 is not shown; asking for its
  // picture then ends the run with status 2.
  EXPECT_EQ(Run({"--command", "m_rearrpan", "--command", "m_rearrpan", "--png",
                 "3=" + data.File("p3.png")}),
            2);
  EXPECT_NE(err.find("hidden in arrangement 3"), std::string::npos) << err;
}

TEST_F(Replay, UnavailableAndUnknownCommandsEndTheRun) {
  // A known command that cannot be used now and a name that does not exist share the status, so
  // only the message tells them apart.
  EXPECT_EQ(Run({"--command", "m_cutbeforemarker"}), 2);
  EXPECT_NE(err.find("not available"), std::string::npos) << err;
  EXPECT_EQ(Run({"--command", "m_nonsense"}), 2);
  EXPECT_NE(err.find("no control has that name"), std::string::npos) << err;
}

// The spike-train file a run saves beside tonic.qvd.
std::string SavedTrain(const TempFolder& data) {
  // Binary mode keeps the bytes as they are for the comparison. A file that cannot be opened gives
  // an empty string.
  std::ifstream in(data.File("tonic.qvf"), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST_F(Replay, UndoAndRedoTakeAnEditBackAndAgain) {
  // Every save in this test goes to the same file, so its bytes must be read before the next run
  // overwrites them.
  ASSERT_EQ(Run({"--command", "m_savetrain"}), 0) << err;
  const std::string original = SavedTrain(data);
  ASSERT_EQ(Run({"--command", "m_addcspike", "--command", "m_savetrain"}), 0) << err;
  const std::string edited = SavedTrain(data);
  ASSERT_NE(edited, original);

  // Saving after the undo compares the data itself: the file must match the unedited one byte for
  // byte.
  ASSERT_EQ(Run({"--command", "m_addcspike", "--command", "m_undo", "--command", "m_savetrain"}), 0)
      << err;
  EXPECT_EQ(SavedTrain(data), original);
  ASSERT_EQ(Run({"--command", "m_addcspike", "--command", "m_undo", "--command", "m_redo",
                 "--command", "m_savetrain"}),
            0)
      << err;
  EXPECT_EQ(SavedTrain(data), edited);
  // Nothing to undo after a load.
  EXPECT_EQ(Run({"--command", "m_undo"}), 2);
  EXPECT_NE(err.find("not available"), std::string::npos) << err;
}

}  // namespace
}  // namespace qv
