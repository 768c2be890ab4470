// tests/io/input_waveform_test.cpp - DASYLab input waveforms: header, samples, refusals.
#include "io/input_waveform.h"

#include <gtest/gtest.h>

#include <memory>

#include "io/import_files.h"
#include "support/temp_folder.h"

namespace qv {
namespace {

using test_support::TempFolder;

constexpr std::string_view kHeader =
    "DASYLab - V 5.0\r\nStimulus\r\nDelta: 0.0001 s\r\nsec;Volt;\r\n";

class InputWaveformTest : public ::testing::Test {
 protected:
  bool Read(std::string_view text, const std::string& name = "cell.INW") {
    test_support::WriteBytes(folder.File(name), text);
    // Emptied first, so the messages checked afterwards come from this call alone.
    messages.clear();
    return ReadInputWaveform(*ws, folder.File(name), &messages);
  }
  std::vector<double> Samples() const {
    auto s = ws->panel(1).x.span(0, ws->panel(1).x_count);
    return {s.begin(), s.end()};
  }
  TempFolder folder;
  std::unique_ptr<Workspace> ws = std::make_unique<Workspace>();
  std::vector<std::string> messages;
};

TEST_F(InputWaveformTest, ReadsTheSampleIntervalAndOneValuePerLine) {
  // Covers the accepted line forms: a closing semicolon, a trailing tab or space, and a blank line
  // that adds no sample.
  ASSERT_TRUE(Read(std::string(kHeader) + "1.5;\r\n-2\r\n\r\n3.25\t\r\n0.125 \r\n"));
  EXPECT_TRUE(ws->inw_loaded);
  EXPECT_DOUBLE_EQ(ws->inw_dt, 0.0001);
  EXPECT_EQ(Samples(), (std::vector<double>{1.5, -2.0, 3.25, 0.125}));
  EXPECT_TRUE(messages.empty());
}

TEST_F(InputWaveformTest, AnEmptyPathReadsTheWaveformOfTheDataFile) {
  EXPECT_EQ(InputWaveformPathOf("/d/stim_trials.txt"), "/d/stim_trials.INW");
  test_support::WriteBytes(folder.File("trials.INW"), std::string(kHeader) + "7\n8\n");
  ws->data_file_path = folder.File("trials.asc");
  // The message list is left out here, so callers may omit it.
  ASSERT_TRUE(ReadInputWaveform(*ws, ""));
  EXPECT_EQ(Samples(), (std::vector<double>{7.0, 8.0}));
}

TEST_F(InputWaveformTest, RefusedFilesLeaveTheSamplesAndClearTheFlag) {
  // A good file comes first, so that there are samples a refusal could damage.
  ASSERT_TRUE(Read(std::string(kHeader) + "4\n5\n6\n"));
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"DASYlab\nDelta: 0.1 s\nh\n1\n", "DASYLab"},
      {"DASYLab\nno delta here\n1\n", "Delta"},
      {"DASYLab\nDelta: 0 s\nh\n1\n", "interval"},
      {"DASYLab\nDelta: x s\nh\n1\n", "interval"},
      {"DASYLab\nDelta: 0.1 s\nh\n", "no samples"},
      {"DASYLab\nDelta: 0.1 s\nh\nvolt\n1\n", "not a number"},
  };
  for (auto [text, reason] : cases) {
    // Set again in each round, because the refusal before has cleared it.
    ws->inw_loaded = true;
    EXPECT_FALSE(Read(text, "bad.INW")) << text;
    EXPECT_FALSE(ws->inw_loaded);
    EXPECT_EQ(Samples(), (std::vector<double>{4.0, 5.0, 6.0})) << text;
    ASSERT_FALSE(messages.empty()) << text;
    EXPECT_NE(messages[0].find("bad.INW"), std::string::npos);
    EXPECT_NE(messages[0].find(reason), std::string::npos) << messages[0];
  }
  EXPECT_FALSE(ReadInputWaveform(*ws, folder.File("missing.INW")));
}

TEST_F(InputWaveformTest, ALineThatIsNoNumberEndsTheWaveform) {
  ASSERT_TRUE(Read(std::string(kHeader) + "1\n2\nend of data\n3\n"));
  EXPECT_EQ(Samples(), (std::vector<double>{1.0, 2.0}));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("line 7"), std::string::npos) << messages[0];
}

TEST_F(InputWaveformTest, ALongWaveformIsCutAtTheSeriesCapacity) {
  std::string text(kHeader);
  // Three samples too many must give one message, not three.
  for (std::size_t i = 0; i < kSeriesCapacity + 3; ++i) text += i % 2 ? "1;\n" : "0;\n";
  ASSERT_TRUE(Read(text));
  EXPECT_EQ(ws->panel(1).x_count, static_cast<std::int32_t>(kSeriesCapacity));
  ASSERT_EQ(messages.size(), 1u);
  // The message states the limit as a number, so this text must follow a change of
  // kSeriesCapacity.
  EXPECT_NE(messages[0].find("393216"), std::string::npos);
}

}  // namespace
}  // namespace qv
