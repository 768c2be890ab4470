// tests/io/ascii_import_test.cpp - ASCII spike lists: fields, trials, sets of files, refusals.
#include "io/ascii_import.h"

#include <gtest/gtest.h>

#include <memory>

#include "io/import_files.h"
#include "model/paths.h"
#include "support/temp_folder.h"

namespace qv {
namespace {

using test_support::TempFolder;

TEST(AsciiSeparator, FirstCandidateInTheFirstLineWins) {
  // Position decides, not the kind of separator: in "0.1,2;" the comma comes first and wins.
  // Leading blanks do not count, so "   0.125" has no separator, while the blank after "0.125 " is
  // one.
  const std::pair<std::string_view, char> cases[] = {
      {"0.1;2;", ';'},   {"0.1,2;", ';'},    {"0.1,2\t3", ','}, {"0.1\t2 3", '\t'},
      {"   0.1 2", ' '}, {"   0.125", '\0'}, {"0.125 ", ' '},
  };
  for (auto [line, sep] : cases) EXPECT_EQ(AsciiSeparator(line), sep) << line;
}

TEST(SameImportSet, UnderscoreAndDotRules) {
  struct Case {
    const char* previous;
    const char* name;
    bool same;
  };
  // The previous name comes first and upper and lower case differ. rec_A and rec_B belong together
  // but rec_1 and rec_2 do not, and an empty previous name belongs to no set, which is why tests
  // clear it to start afresh.
  const Case cases[] = {
      {"rec_A.txt", "rec_B.txt", true},  {"rec_1.txt", "rec_2.txt", false},
      {"rec.txt", "rec.asc", true},      {"rec.txt", "rec.txt", true},
      {"rec_A.txt", "Rec_B.txt", false}, {"a_b_1.txt", "a_b_2.txt", false},
      {"a_x_1.txt", "a_x_1.asc", true},  {"", "rec.txt", false},
      {"cell_", "cell_2.txt", true},     {"rec_A.txt", "other.txt", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SameImportSet(c.previous, c.name), c.same) << c.previous << " " << c.name;
}

class AsciiImportTest : public ::testing::Test {
 protected:
  // Imports a file with the given text as the Import command does; returns loaded.
  bool Import(const std::string& name, std::string_view text) {
    test_support::WriteBytes(folder.File(name), text);
    ws->ascii_import_path = ws->data_file_path = folder.File(name);
    bool loaded = false;
    // Messages are those of the latest import only, so a test can count them.
    messages.clear();
    ImportAsciiFile(*ws, loaded, &messages);
    // Recorded only on success. The next import compares its name with this one to decide between
    // joining the set and starting again at channel 1.
    if (loaded) ws->last_ascii_name = FileNameOfPath(ws->ascii_import_path);
    return loaded;
  }
  std::vector<double> Times(int c) const {
    auto v = ws->channel(c).spikes.view();
    return {v.begin(), v.end()};
  }
  std::vector<int> Trials(int c) const {
    std::vector<int> out;
    // The trials carry no count of their own; entries past the spike count are leftovers and are
    // not read.
    for (int i = 0; i < ws->channel(c).spikes.count; ++i) out.push_back(ws->channel(c).trials[i]);
    return out;
  }
  TempFolder folder;
  std::unique_ptr<Workspace> ws = std::make_unique<Workspace>();
  std::vector<std::string> messages;
};

TEST_F(AsciiImportTest, FieldsAndTrialNumbers) {
  struct Case {
    std::string_view text;
    std::vector<double> times;
    std::vector<int> trials;
  };
  // In the second case time falls at 0.2 and at 0.05, so trials 2 and 3 begin there. The last case
  // mixes LF with bare CR as line ends and takes both limits of a trial number, 0 and 65535.
  const Case cases[] = {
      // trial numbers from the second field, between the first and the last separator
      {"0.1;2;\r\n0.2;2;\r\n0.3;3;\r\n0.4;3;\r\n0.5;4;\r\n0.6;4;\r\n",
       {0.1, 0.2, 0.3, 0.4, 0.5, 0.6},
       {2, 2, 3, 3, 4, 4}},
      // one field per line: every fall in time starts a new trial
      {"0.1\n0.5\n0.2\n0.4\n0.05\n0.06", {0.1, 0.5, 0.2, 0.4, 0.05, 0.06}, {1, 1, 2, 2, 3, 3}},
      // a single separator gives no second field; leading blanks are ignored
      {"  1.5\t7\n  2.5\t7\n3\t7\n1\t7\n2\t7\n4e-1\t7\n",
       {1.5, 2.5, 3.0, 1.0, 2.0, 0.4},
       {1, 1, 1, 2, 2, 3}},
      {"1 65535 x\n2 0 x\n3 1 x\r4 1 x\r5 1 x\r6 1 x\r",
       {1, 2, 3, 4, 5, 6},
       {65535, 0, 1, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    // Without this the second list.txt would count as a member of the same set and land in channel
    // 2.
    ws->last_ascii_name.clear();
    ASSERT_TRUE(Import("list.txt", c.text)) << c.text << (messages.empty() ? "" : messages[0]);
    EXPECT_EQ(Times(1), c.times) << c.text;
    EXPECT_EQ(Trials(1), c.trials) << c.text;
  }
}

// Later lines take a quicker path than the first; both must read a line alike.
TEST_F(AsciiImportTest, LaterLinesReadAsTheFirstDoes) {
  struct Case {
    std::string_view line;
    // Whether the line is accepted after a first line that has set ";" as separator.
    bool ok;
  };
  const Case cases[] = {
      {"0.5;3;", true},       {"0.5;", true},        {"  0.5;3;", true},    {"0.5;3", true},
      {"+0.5;3;", true},      {"5e-1;00003;", true}, {"0.5;3;x;", true},    {"0.5;3 ;", true},
      {"0.5;;", true},        {"0.5 ;3;", true},     {"-0.5;65535;", true}, {"0.5;65536;", false},
      {"0.5;123456;", false}, {"1e999;1;", false},   {"0.5", false},        {"0.5x;1;", false},
      {"inf;1;", false},      {"0.5;-3;", false},    {";0.5;", false},
  };
  // Line 1 is read the general way; every later line must give what it gives.
  auto expect_alike = [&](std::string_view line, std::size_t from) {
    const std::vector<double> t = Times(1);
    const std::vector<int> trials = Trials(1);
    // The six repeats, plus the one line before them when from is 1.
    ASSERT_EQ(t.size(), from + 6) << line;
    for (std::size_t i = from; i < t.size(); ++i) {
      EXPECT_EQ(t[i], line.find('-') == 0 ? -0.5 : 0.5) << line;
      EXPECT_EQ(trials[i], trials[from]) << line;
    }
  };
  for (const Case& c : cases) {
    std::string repeated;
    // Six times, because a list of fewer than six spikes is refused.
    for (int i = 0; i < 6; ++i) repeated += std::string(c.line) + "\r\n";
    ws->last_ascii_name.clear();
    // Alone, the line picks its own separator, so the result may differ from ok: "0.5" has none
    // and reads as a one-field list, but is refused once ";" is set. Hence only a list that loads
    // is checked here.
    if (Import("list.txt", repeated)) expect_alike(c.line, 0);
    // After a first line that sets ";" as separator:
    ws->last_ascii_name.clear();
    ASSERT_EQ(Import("list.txt", "0.25;3;\r\n" + repeated), c.ok) << c.line;
    if (c.ok) expect_alike(c.line, 1);
  }
}

TEST_F(AsciiImportTest, ASecondFieldThatIsNoNumberKeepsTheOldTrialNumber) {
  // Known old numbers, 40 to 45, so that an entry left alone can be told from one written.
  for (int i = 0; i < 6; ++i) ws->channel(1).trials[i] = static_cast<std::uint16_t>(40 + i);
  ASSERT_TRUE(Import("list.txt", "1,9,\n2,x,\n3,,\n4,9,\n5,2.5,\n6,9,\n"));
  EXPECT_EQ(Trials(1), (std::vector<int>{9, 41, 42, 9, 44, 9}));
}

TEST_F(AsciiImportTest, AThirdFieldNamesTheTrialsCondition) {
  ASSERT_TRUE(Import("cond.txt",
                     "0.1;1;citral\n0.2;1;citral\n0.1;2;air;\n0.3;2;air\n0.1;3;\n0.2;3;\n"
                     "0.1;4; citral \n"));
  EXPECT_EQ(Trials(1), (std::vector<int>{1, 1, 2, 2, 3, 3, 4}));
  const Channel& ch = ws->channel(1);
  EXPECT_EQ(ch.condition_column, "condition");
  // Indexed by trial number, so entry 0 stays empty when trials start at 1. Trial 3 names no
  // condition, and the blanks around the last "citral" are trimmed.
  EXPECT_EQ(ch.trial_conditions, (std::vector<std::string>{"", "citral", "air", "", "citral"}));
  // A list without conditions leaves none, even after one that had them.
  ASSERT_TRUE(Import("plain.txt", "0.1;1;\n0.2;1;\n0.1;2;\n0.2;2;\n0.3;2;\n0.4;2;\n"));
  EXPECT_TRUE(ws->channel(1).trial_conditions.empty());
  EXPECT_EQ(ws->channel(1).condition_column, "");
}

TEST_F(AsciiImportTest, FailedImportsChangeNothing) {
  ASSERT_TRUE(Import("rec_A.txt", "1\n2\n3\n4\n5\n6\n"));
  ws->channel(1).marker_count = 2;
  // rec_B would join rec_A's set and go to channel 2. Data are put there so that a refused import
  // which had already written something would show.
  ws->channel(2).spikes.Append(42.0);
  ws->channel(2).trials[0] = 17;
  struct Case {
    std::string_view text;
    std::string_view reason;
  };
  const Case cases[] = {
      {"time\n1\n2\n3\n4\n5\n6\n", "line 1"},                  // a column heading
      {"1\n2\n3\n4\n5\n6\n\n", "line 7"},                      // an empty last line
      {"1,1,\n2,1,\n3\n4,1,\n5,1,\n6,1,\n", "line 3"},         // a line without the separator
      {"1\n2\n3\n4\n5\n", "only 5"},                           // five spikes are too few
      {"1;1;\n2;65536;\n3;1;\n4;1;\n5;1;\n6;1;\n", "line 2"},  // a trial number beyond 65535
      {"1;1;\n2;-1;\n3;1;\n4;1;\n5;1;\n6;1;\n", "line 2"},
      {"1;1;\n2;99999999999999999999999;\n3;1;\n4;1;\n5;1;\n6;1;\n", "line 2"},
      {"1\n2\nnan\n4\n5\n6\n", "line 3"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(Import("rec_B.txt", c.text)) << c.text;
    ASSERT_EQ(messages.size(), 1u) << c.text;
    EXPECT_NE(messages[0].find("rec_B.txt"), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find(c.reason), std::string::npos) << messages[0];
    EXPECT_EQ(ws->channel_count, 1);
    EXPECT_EQ(ws->channel(1).marker_count, 2);
    EXPECT_EQ(Times(1), (std::vector<double>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(Times(2), (std::vector<double>{42.0}));
    EXPECT_EQ(ws->channel(2).trials[0], 17);
    // The set stays open too: a corrected rec_B could still follow rec_A.
    EXPECT_EQ(ws->last_ascii_name, "rec_A.txt");
  }
}

TEST_F(AsciiImportTest, SetsOfFilesFillSuccessiveChannels) {
  const std::string_view a = "1\n2\n3\n4\n5\n6\n", b = "7\n8\n9\n10\n11\n12\n";
  ASSERT_TRUE(Import("rec_A.txt", a));
  ws->channel(1).marker_count = 4;
  ASSERT_TRUE(Import("rec_B.txt", b));
  EXPECT_EQ(ws->channel_count, 2);
  EXPECT_EQ(Times(1).front(), 1.0);
  EXPECT_EQ(Times(2).front(), 7.0);
  EXPECT_EQ(ws->channel(1).marker_count, 4);  // a set keeps what it has

  ws->last_ascii_name.clear();  // rec_1 after rec_B would join the rec_ set
  ASSERT_TRUE(Import("rec_1.txt", a));
  ws->channel(1).marker_count = 4;
  ASSERT_TRUE(Import("rec_2.txt", b));
  // rec_2 does not continue rec_1, so it starts over in channel 1, and the markers set there are
  // reset.
  EXPECT_EQ(ws->channel_count, 1);
  EXPECT_EQ(Times(1).front(), 7.0);
  EXPECT_EQ(ws->channel(1).marker_count, 0);

  ASSERT_TRUE(Import("same.txt", a));
  ASSERT_TRUE(Import("same.txt", a));
  EXPECT_EQ(ws->channel_count, 2);
  EXPECT_EQ(Times(1), Times(2));

  // Two files are already in. The first six of these fill channels 3 to 8, the seventh and eighth
  // both go to channel 8, and only the last one starts at 7.
  for (int i = 0; i < 8; ++i) ASSERT_TRUE(Import("same.txt", i == 7 ? b : a));
  EXPECT_EQ(ws->channel_count, 8);  // the ninth file of a set overwrites channel 8
  EXPECT_EQ(Times(8).front(), 7.0);
}

TEST_F(AsciiImportTest, ALongListStopsAtTheChannelCapacity) {
  std::string text;
  // The bound is inclusive, so the list has one line more than a channel takes. Times start at 0,
  // which makes the last one kept kSpikesReadLimit - 1.
  for (std::size_t i = 0; i <= kSpikesReadLimit; ++i) text += std::to_string(i) + "\n";
  ASSERT_TRUE(Import("long.txt", text));
  EXPECT_EQ(ws->channel(1).spikes.count, static_cast<std::int32_t>(kSpikesReadLimit));
  EXPECT_EQ(ws->channel(1).spikes.times[kSpikesReadLimit - 1], kSpikesReadLimit - 1.0);
  // Cutting is no refusal: the import succeeds and leaves one notice.
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("131071"), std::string::npos);
}

TEST_F(AsciiImportTest, AnUnreadableFileThrows) {
  ws->ascii_import_path = folder.File("missing.txt");
  // Starts as true so that the check below shows the import clearing it before it throws.
  bool loaded = true;
  EXPECT_THROW(ImportAsciiFile(*ws, loaded), IoError);
  EXPECT_FALSE(loaded);
}

}  // namespace
}  // namespace qv
