// tests/cli/batch_info_test.cpp - the --info report as text and JSON, and its failures.
#include "cli/batch_info.h"

#include <gtest/gtest.h>

#include <sstream>

#include "cli/batch_options.h"
#include "cli/json_writer.h"
#include "support/sample_data.h"
#include "support/temp_folder.h"

namespace qv {
namespace {

using test_support::SampleChannel;
using test_support::TempFolder;
using test_support::WriteSampleFile;

// Runs RunInfo on small recordings written to a temporary folder and checks the status, the report
// and the error text together. Info gives the call two string streams and returns their contents
// with the status, so a test can demand that one of the two stays empty. The first two tests
// compare the entire report, so a change of wording, order or spacing breaks them; the later ones
// search for the parts that matter in gaps and failures.
struct InfoRun {
  int status;
  std::string out, err;
};

InfoRun Info(const std::string& file, bool json) {
  std::ostringstream out, err;
  const int status = RunInfo(file, json, out, err);
  return {status, out.str(), err.str()};
}

TEST(RunInfo, TextListsEveryChannel) {
  TempFolder t;
  const std::string path = WriteSampleFile(t.File("rec1.qvf"));
  const InfoRun r = Info(path, false);
  EXPECT_EQ(r.status, kExitSuccess);
  EXPECT_EQ(r.err, "");
  // Cell A falls from 0.5 to 1/3 in its first half: two concatenated trials.
  EXPECT_EQ(r.out,
            "File: " + path +
                "\n"
                "Post-stimulus: yes\nTrials: 2\nCut spikes: 0\nDuration: 2.75\nDDF: -\nINW: -\n"
                "Channels: 2\n"
                "Channel 1\n  Name: Cell A\n  Spikes: 4\n  First: 0.125\n  Last: 2.75\n"
                "  Burst threshold: 1.375\n  Markers: 1.5 20\n"
                "Channel 2\n  Name: Cell B\n  Spikes: 2\n  First: 0.30000000000000004\n"
                "  Last: 0.7\n  Burst threshold: 0.7\n  Markers: -\n");
}

TEST(RunInfo, JsonHoldsTheSameInOneObject) {
  TempFolder t;
  const std::string path = WriteSampleFile(t.File("rec1.qvf"));
  const InfoRun r = Info(path, true);
  EXPECT_EQ(r.status, kExitSuccess);
  // The path is escaped by the writer itself, since a temporary folder's name may hold characters,
  // such as backslashes, that JSON has to escape.
  std::string file_json;
  AppendJsonString(file_json, path);
  EXPECT_EQ(r.out,
            "{\"file\": " + file_json +
                ", \"post_stimulus\": true, \"trials\": 2, \"cut_spikes\": 0, \"duration\": 2.75, "
                "\"ddf\": null, \"inw\": null, \"channels\": [\n"
                "  {\"channel\": 1, \"name\": \"Cell A\", \"spikes\": 4, \"first\": 0.125, "
                "\"last\": 2.75, \"burst_threshold\": 1.375, \"markers\": [1.5, 20]},\n"
                "  {\"channel\": 2, \"name\": \"Cell B\", \"spikes\": 2, "
                "\"first\": 0.30000000000000004, \"last\": 0.7, \"burst_threshold\": 0.7, "
                "\"markers\": []}\n"
                "]}\n");
}

TEST(RunInfo, ChannelWithoutSpikesHasNoFirstOrLast) {
  TempFolder t;
  // The name mixes quotes, a tab and the single byte B5, which is not UTF-8 by itself; the report
  // must turn it into the pair C2 B5.
  const std::string path =
      WriteSampleFile(t.File("gap.qvf"),
                      {SampleChannel{"Say \"hi\"\t\xB5", {}, {}}, SampleChannel{"B", {1.0}, {}}});
  const InfoRun json = Info(path, true);
  ASSERT_EQ(json.status, kExitSuccess) << json.err;
  EXPECT_NE(
      json.out.find("{\"channel\": 1, \"name\": \"Say \\\"hi\\\"\\t\xC2\xB5\", \"spikes\": 0, "
                    "\"first\": null, \"last\": null, \"burst_threshold\": 0, \"markers\": []}"),
      std::string::npos)
      << json.out;
  const InfoRun text = Info(path, false);
  EXPECT_NE(text.out.find("Spikes: 0\n  First: -\n  Last: -\n"), std::string::npos) << text.out;
}

TEST(RunInfo, UnreadableFileGivesOneLineAndStatusTwo) {
  TempFolder t;
  // The test writes neither file, so both names must fail to open, whatever their extension.
  for (const std::string& path : {t.File("missing.qvf"), t.File("cells.txt")}) {
    const InfoRun r = Info(path, true);
    EXPECT_EQ(r.status, kExitFileError) << path;
    EXPECT_EQ(r.out, "");
    ASSERT_FALSE(r.err.empty());
    // The first newline must also be the last character, which proves exactly one line. The
    // assertion before it keeps size() - 1 from wrapping round on an empty string.
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    EXPECT_NE(r.err.find(path), std::string::npos) << r.err;
  }
}

TEST(RunInfo, ReportThatCannotBeWrittenIsAFailure) {
  TempFolder t;
  const std::string path = WriteSampleFile(t.File("rec1.qvf"));
  std::ostringstream out, err;
  // With badbit set, insertions into the stream fail, as on a full disk; the error stream still
  // works and must name the file.
  out.setstate(std::ios::badbit);
  EXPECT_EQ(RunInfo(path, false, out, err), kExitFileError);
  EXPECT_NE(err.str().find(path), std::string::npos);
}

}  // namespace
}  // namespace qv
