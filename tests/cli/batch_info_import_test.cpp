// tests/cli/batch_info_import_test.cpp - --info on every example file: trials, duration,
// burst thresholds, the voltage trace and the input waveform found with a file.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "cli/batch_info.h"
#include "cli/batch_options.h"
#include "cli/json_writer.h"
#include "io/binary_io.h"
#include "io/ddf_file.h"
#include "support/temp_folder.h"

namespace qv {
namespace {

// Runs RunInfo on the example files and on one file it must refuse, and checks the report, the
// error text and the exit status. The JSON form is searched for pieces, so other fields may change
// freely; the text form is read back as numbers and checked against each other.
const std::string kExamples = std::string(QV_SOURCE_DIR) + "/examples/";

// Quotes a path with the writer's own escaping, so that expected pieces also match where paths
// contain backslashes.
std::string Json(const std::string& text) {
  std::string s;
  AppendJsonString(s, text);
  return s;
}

struct Case {
  const char* file;
  std::vector<std::string> parts;  // pieces of the JSON report
};

TEST(InfoOnExamples, ReportsWhatEachFileHolds) {
  const FileBytes ddf = ReadFileBytes(kExamples + "bursting.DDF");
  // The data offset is taken from the example's own header instead of being written down here.
  const std::int64_t offset =
      ParseDdfHeader(std::string_view(reinterpret_cast<const char*>(ddf.data.get()), ddf.size),
                     true)
          .data_offset;
  const Case cases[] = {
      {"bursting.qvf",
       {"\"post_stimulus\": false, \"trials\": 0, ",
        "\"ddf\": {\"path\": " + Json(kExamples + "bursting.DDF") +
            ", \"sample_interval\": 2e-04, \"channels\": 1, \"data_offset\": " +
            std::to_string(offset) + "}, \"inw\": null"}},
      {"tonic.qvd", {"\"post_stimulus\": false", "\"ddf\": null, \"inw\": null"}},
      {"ABCDEI01.DAT", {"\"name\": \"PD pacemaker\"", "\"ddf\": null"}},
      {"stim_trials.txt",
       {"\"post_stimulus\": true, \"trials\": 30, ",
        "\"inw\": {\"path\": " + Json(kExamples + "stim_trials.INW") +
            ", \"samples\": 4000, \"sample_interval\": 5e-04}"}},
      {"events.asc", {"\"post_stimulus\": false, \"trials\": 0, ", "\"inw\": null"}},
  };
  for (const Case& c : cases) {
    std::ostringstream out, err;
    ASSERT_EQ(RunInfo(kExamples + c.file, true, out, err), kExitSuccess) << c.file << err.str();
    EXPECT_EQ(err.str(), "") << c.file;
    // Pieces are looked up separately, so their order in the report does not matter.
    for (const std::string& part : c.parts)
      EXPECT_NE(out.str().find(part), std::string::npos) << c.file << ": " << part << "\n"
                                                         << out.str();
    EXPECT_NE(out.str().find("\"burst_threshold\": "), std::string::npos) << c.file;
  }
}

TEST(InfoOnExamples, DurationAndThresholdsComeFromThePreparedData) {
  std::ostringstream out, err;
  ASSERT_EQ(RunInfo(kExamples + "events.asc", false, out, err), kExitSuccess) << err.str();
  const std::string text = out.str();
  // Reads the number after the first occurrence of key; stod stops at the first character that
  // does not belong to it.
  const auto value_after = [&](const std::string& key) {
    const std::size_t at = text.find(key);
    EXPECT_NE(at, std::string::npos) << key;
    return std::stod(text.substr(at + key.size()));
  };
  const double duration = value_after("Duration: ");
  const double last = value_after("  Last: ");
  const double spikes = value_after("  Spikes: ");
  // Exact equality is meant: the duration of this file is its last spike time.
  EXPECT_EQ(duration, last);
  // The threshold is twice the last spike time divided by the spike count; the tolerance covers
  // rounding in that quotient.
  EXPECT_DOUBLE_EQ(value_after("  Burst threshold: "), 2.0 * last / spikes);
  EXPECT_NE(text.find("Post-stimulus: no\nTrials: 0\n"), std::string::npos) << text;
}

TEST(InfoOnExamples, ARefusedImportNamesFileAndReason) {
  test_support::TempFolder folder;
  const std::string path = folder.File("short.txt");
  // The temporary stream closes at the end of the statement, so the three values are written
  // before the import.
  std::ofstream(path) << "1\n2\n3\n";
  std::ostringstream out, err;
  EXPECT_EQ(RunInfo(path, false, out, err), kExitFileError);
  // A refusal leaves standard output empty, with no half-written report.
  EXPECT_EQ(out.str(), "");
  // One line, as every refusal of the batch tool.
  EXPECT_EQ(err.str(), "quorvex-batch: " + path + ": Could not import data; " + path +
                           ": only 3 spike times; more than 5 are needed\n");
}

}  // namespace
}  // namespace qv
