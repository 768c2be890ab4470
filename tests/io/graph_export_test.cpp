// tests/io/graph_export_test.cpp - the ASCII export of a panel: names, headers, every layout.
#include "io/graph_export.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "io/export_files.h"
#include "io/import_files.h"
#include "io/text_files.h"
#include "support/temp_folder.h"

namespace qv {
namespace {

using test_support::Col;
using test_support::Line;
using test_support::ReadText;
using test_support::TempFolder;

// Fills a panel with known series, exports it with SaveGraphDataAscii and compares the file's text
// byte for byte, including column widths and line ends. The fixture gives each test a fresh
// Workspace whose data file path lies in a temporary folder, and the exports land beside that
// path. The first tests cover file numbering, paths and refusals. The layouts are a table:
// LayoutCases pairs a setup function with the expected text, and LayoutTest runs the setup,
// exports through ExportBody, which strips the common first line start, and compares the rest.
std::string C12(std::string_view s) { return Col(12, s); }
std::string I8(std::string_view s) { return Col(8, s); }

// Overwrites y from index 0 and makes y_count the number of values. Elements behind the list keep
// what they held, which lets a case lower y_count afterwards and leave a second series in place.
void SetY(Panel& pn, std::initializer_list<double> y) {
  int i = 0;
  for (double v : y) pn.y[i++] = v;
  pn.y_count = i;
}
void SetX(Panel& pn, std::initializer_list<double> x) {
  int i = 0;
  for (double v : x) pn.x[i++] = v;
  pn.x_count = i;
}
// Clearing first makes the list replace the channel's spikes instead of extending them.
void SetSpikes(Channel& ch, std::initializer_list<double> t) {
  ch.spikes.Clear();
  for (double v : t) ch.spikes.Append(v);
}

class GraphExportTest : public ::testing::Test {
 protected:
  // The path is set before each test body, which may still replace it. The data file itself is not
  // created, as the export uses its name alone.
  void SetUp() override {
    ws->data_file_path = folder.File("rec1.QVF");
    ws->channel_count = 2;
  }
  // The text after "Data file: " and the path.
  std::string ExportBody(int p) {
    // Exports panel p, checks that exactly one file came out and that it opens with the data file
    // path, and returns what follows.
    const std::vector<std::string> files = SaveGraphDataAscii(*ws, p);
    EXPECT_EQ(files.size(), 1u);
    // at() throws when no file was returned, so the test fails there instead of reading past the
    // list.
    const std::string text = ReadText(files.at(0));
    const std::string head = "Data file: " + ws->data_file_path;
    EXPECT_EQ(text.substr(0, head.size()), head);
    // substr throws when its start lies beyond the end. The smaller of the two lengths turns a
    // file shorter than the head into an empty body, and the check above reports it.
    return text.substr(std::min(head.size(), text.size()));
  }
  TempFolder folder;
  std::unique_ptr<Workspace> ws = std::make_unique<Workspace>();
};

TEST_F(GraphExportTest, IsiSequenceOfRec1GoesToNumberedFilesBesideIt) {
  // The x values below are the times of the first three spikes and the y values the intervals that
  // follow them: 0.375 to 1.0 is 0.625. The header's 0,2 is the first and last index of these
  // three points.
  SetSpikes(ws->channel(1), {0.0, 0.125, 0.375, 1.0, 1.5});
  Panel& pn = ws->panel(1);
  pn.graph_type = 1;
  pn.plot_type = 1;
  SetX(pn, {0.0, 0.125, 0.375});
  SetY(pn, {0.125, 0.25, 0.625});

  const std::vector<std::string> first = SaveGraphDataAscii(*ws, 1);
  ASSERT_EQ(first, std::vector<std::string>{folder.File("rec1.qv00")});
  EXPECT_EQ(ReadText(first[0]), "Data file: " + folder.File("rec1.QVF") +
                                    "   ISI-sequences\r\n"
                                    "IntspOrd: 1\r\n"
                                    "# of spikes: 0,2\r\n"
                                    "       0      0.0000      0.1250\r\n"
                                    "       1      0.1250      0.2500\r\n"
                                    "       2      0.3750      0.6250\r\n");
  // With rec1.qv00 in place, a second export takes the next free number and leaves the first file
  // alone.
  EXPECT_EQ(SaveGraphDataAscii(*ws, 1), std::vector<std::string>{folder.File("rec1.qv01")});
  EXPECT_EQ(ReadText(folder.File("rec1.qv01")), ReadText(first[0]));
}

TEST_F(GraphExportTest, FileNamesFollowTheFileNameNotTheFolder) {
  // Just the last extension of the file name is replaced, so a.b.c becomes a.b.qv07. A dot in a
  // folder name is no extension: /data/run.1/cells gets its suffix appended. Both slash and
  // backslash end the folder part.
  const std::pair<std::string, std::string> cases[] = {
      {"/data/rec1.QVF", "/data/rec1.qv07"},
      {"/exp.2020/cell.QVF", "/exp.2020/cell.qv07"},
      {"/data/run.1/cells", "/data/run.1/cells.qv07"},
      {"C:\\exp.2020\\cell.QVF", "C:\\exp.2020\\cell.qv07"},
      {"/data/a.b.c", "/data/a.b.qv07"},
  };
  for (const auto& [data, expected] : cases) EXPECT_EQ(ExportFilePath(data, 7), expected) << data;
  // The suffix has two digits, so 99 is the highest number and 100 is refused.
  EXPECT_THROW(ExportFilePath("/data/a.QVF", 100), CapacityError);
}

TEST_F(GraphExportTest, ExportsIntoAFolderWithADotInItsName) {
  std::filesystem::create_directory(folder.File("exp.2020"));
  ws->data_file_path = folder.File("exp.2020/cell.QVF");
  ws->panel(1).graph_type = 10;  // no layout: header only
  EXPECT_EQ(SaveGraphDataAscii(*ws, 1),
            std::vector<std::string>{folder.File("exp.2020/cell.qv00")});
  // Without a layout even the line end after the path is absent.
  EXPECT_EQ(ReadText(folder.File("exp.2020/cell.qv00")), "Data file: " + ws->data_file_path);
}

TEST_F(GraphExportTest, WhenAllNumbersAreTakenNumber99IsReplaced) {
  // Occupies all hundred names, 00 to 99, so that no free number is left to find.
  for (int n = 0; n <= 99; ++n)
    test_support::WriteBytes(ExportFilePath(ws->data_file_path, n), "old");
  ws->panel(1).graph_type = 10;
  EXPECT_EQ(SaveGraphDataAscii(*ws, 1), std::vector<std::string>{folder.File("rec1.qv99")});
  EXPECT_EQ(ReadText(folder.File("rec1.qv98")), "old");
  EXPECT_EQ(ReadText(folder.File("rec1.qv99")), "Data file: " + ws->data_file_path);
}

TEST_F(GraphExportTest, AFolderThatCannotBeWrittenRaisesIoError) {
  // The first path names a folder that does not exist; the second is empty, as when no data file
  // is open.
  for (const std::string& path : {folder.File("missing/rec1.QVF"), std::string()}) {
    ws->data_file_path = path;
    EXPECT_THROW(SaveGraphDataAscii(*ws, 1), IoError) << path;
  }
  // An empty data path must not yield a file in the working directory that is named by the suffix
  // alone.
  EXPECT_FALSE(std::filesystem::exists(".qv00"));
}

TEST_F(GraphExportTest, AValueThatIsNotFiniteIsRefusedBeforeTheFileIsWritten) {
  Panel& pn = ws->panel(1);
  pn.graph_type = 33;
  pn.plot_type = 1;
  // The first value is fine and the second is not, so the refusal comes after a row that could
  // have been written. The file must still be absent, not cut short.
  SetY(pn, {1.0, std::numeric_limits<double>::quiet_NaN()});
  EXPECT_THROW(SaveGraphDataAscii(*ws, 1), ComputationError);
  EXPECT_FALSE(std::filesystem::exists(folder.File("rec1.qv00")));
}

struct LayoutCase {
  const char* name;
  // Used both to pick the panel that setup fills and to pick the one that is exported, so the two
  // agree.
  int panel;
  // Runs on the fresh Workspace of its own test; whatever it leaves unset keeps its default, and
  // the expected text relies on those defaults.
  std::function<void(Workspace&, Panel&)> setup;
  std::string expected;  // everything after "Data file: " and the path
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LayoutCase. Without it a failure would print the bytes of the struct instead of the case name.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

// Sets the two type numbers that choose the layout, on whichever panel it is given; cases for
// panels 5 and 8 use it too.
void Panel1(Panel& pn, int graph_type, int plot_type) {
  pn.graph_type = graph_type;
  pn.plot_type = plot_type;
}

// Header lines shared by the graph type 1 cases; each one appends its own index range.
const std::string kIsiHead = "   ISI-sequences\r\nIntspOrd: 1\r\n";

// Numbers in the expected rows follow from the setup above them and from the defaults of
// Workspace. A changed default, such as a bin width or the zero skipping, therefore changes
// expected text here.
std::vector<LayoutCase> LayoutCases() {
  return {
      {"isi return map leaves out grayed points", 1,
       [](Workspace& ws, Panel& pn) {
         Panel1(pn, 1, 2);
         SetX(pn, {0.0, 1.0, 2.0, 3.0});
         SetY(pn, {0.5, 0.25, 0.75, 1.0});
         ws.channel(1).grayed_count = 1;
         // The section covers x = 1.0, so row 1 is left out. Row 0 still pairs 0.5 with the grayed
         // 0.25, row 2 keeps its index, and the last point has no successor and gets no row.
         ws.channel(1).section(1) = {1.0, 1.5};
       },
       kIsiHead + "# of spikes: 0,3\r\n" + Line({I8("0"), C12("0.5000"), C12("0.2500")}) +
           Line({I8("2"), C12("0.7500"), C12("1.0000")})},
      {"isi return map keeps grayed points while they are hidden", 1,
       [](Workspace& ws, Panel& pn) {
         Panel1(pn, 1, 2);
         SetX(pn, {0.0, 1.0, 2.0});
         SetY(pn, {0.5, 0.25, 0.75});
         ws.channel(1).grayed_count = 1;
         ws.channel(1).section(1) = {0.5, 1.0};
         // Point 1 lies in the section again, yet with this option on its row is written.
         ws.options.hide_grayed = true;
       },
       kIsiHead + "# of spikes: 0,2\r\n" + Line({I8("0"), C12("0.5000"), C12("0.2500")}) +
           Line({I8("1"), C12("0.2500"), C12("0.7500")})},
      {"isi 3d return map", 1,
       [](Workspace& ws, Panel& pn) {
         Panel1(pn, 1, 3);
         SetX(pn, {0.0, 1.0, 2.0, 3.0});
         SetY(pn, {0.5, 0.25, 0.75, 1.0});
         ws.channel(1).grayed_count = 1;
         // The same section as in the first case, but here row 1 stays. Four values give two rows
         // of three neighbours each.
         ws.channel(1).section(1) = {1.0, 1.5};
       },
       kIsiHead + "# of spikes: 0,3\r\n" +
           Line({I8("0"), C12("0.5000"), C12("0.2500"), C12("0.7500")}) +
           Line({I8("1"), C12("0.2500"), C12("0.7500"), C12("1.0000")})},
      {"zoomed panel exports the points under the window", 5,
       [](Workspace&, Panel& pn) {
         Panel1(pn, 1, 1);
         SetX(pn, {0.0, 1.0, 2.0, 3.0});
         SetY(pn, {0.5, 0.25, 0.75, 1.0});
         pn.zoom_active = true;
         // First and last are both included: points 1 and 2 are written under their own indices
         // and the header shows 1,2.
         pn.zoom.first = 1;
         pn.zoom.last = 2;
       },
       kIsiHead + "# of spikes: 1,2\r\n" + Line({I8("1"), C12("1.0000"), C12("0.2500")}) +
           Line({I8("2"), C12("2.0000"), C12("0.7500")})},
      {"isi plot type without lines writes the header", 1,
       [](Workspace&, Panel& pn) {
         Panel1(pn, 1, 6);
         SetY(pn, {0.5, 0.25});
       },
       kIsiHead + "# of spikes: 0,1\r\n"},
      {"isi histogram with standard bins steps by the bin width", 1,
       [](Workspace& ws, Panel& pn) {
         Panel1(pn, 1, 4);
         pn.standard_bin = true;
         // Set to a value that must not show: the rows are 0.00100 apart, the default bin width,
         // because standard_bin is on.
         ws.params.isi_histogram_step = 0.0005;
         SetY(pn, {2.0, 4.0});
       },
       kIsiHead + "# of spikes: 0,1\r\n" + Line({C12("0.00000"), C12("2.0000")}) +
           Line({C12("0.00100"), C12("4.0000")})},
      {"isi histogram with kernel bins steps by the resolution", 1,
       [](Workspace& ws, Panel& pn) {
         Panel1(pn, 1, 4);
         // With standard_bin left off the same setting becomes the distance between rows.
         ws.params.isi_histogram_step = 0.0005;
         SetY(pn, {2.0, 4.0});
       },
       kIsiHead + "# of spikes: 0,1\r\n" + Line({C12("0.00000"), C12("2.0000")}) +
           Line({C12("0.00050"), C12("4.0000")})},
      {"deviation histogram spans -IHWd with bins twice as wide", 1,
       [](Workspace&, Panel& pn) {
         Panel1(pn, 3, 4);
         // The rows start at -0.1 and lie 0.002 apart, twice the 0.001 of the plain histogram, so
         // the second stands at -0.098.
         pn.standard_bin = true;
         SetY(pn, {2.0, 4.0});
       },
       "   ISIDEV-sequences\r\nIntspOrd: 1\r\n# of spikes: 0,1\r\n" +
           Line({C12("-0.10000"), C12("2.0000")}) + Line({C12("-0.09800"), C12("4.0000")})},
      {"isi colour map", 1,
       [](Workspace& ws, Panel& pn) {
         Panel1(pn, 1, 5);
         pn.standard_bin = true;
         ws.params.isi_histogram_bin = 0.5;
         // Four cells make a 2 by 2 map. The first index of set() becomes the first column and
         // changes slowest, so cell (1, 0) stands at 0.5 and 0.0 with a bin of 0.5.
         pn.y_count = 4;
         FloatMatrixView m = pn.ColourMap();
         m.set(0, 0, 1.0f);
         m.set(0, 1, 2.0f);
         m.set(1, 0, 3.0f);
         m.set(1, 1, 4.0f);
       },
       kIsiHead + "# of spikes: 0,3\r\n" + Line({C12("0.00000"), C12("0.00000"), C12("1.0000")}) +
           Line({C12("0.00000"), C12("0.50000"), C12("2.0000")}) +
           Line({C12("0.50000"), C12("0.00000"), C12("3.0000")}) +
           Line({C12("0.50000"), C12("0.50000"), C12("4.0000")})},
      {"msi 3d return map has a narrow index", 1,
       [](Workspace&, Panel& pn) {
         Panel1(pn, 7, 3);
         // Three values make just one triple, so there is one row although the header counts 0,2.
         SetY(pn, {1.0, 2.0, 3.0});
       },
       "   MSI-sequences\r\nIntspOrd: 1\r\n# of spikes: 0,2\r\n" +
           Line({Col(5, "0"), C12("1.0000"), C12("2.0000"), C12("3.0000")})},
      {"isi-cumulative lists every interval inside the window", 1,
       [](Workspace& ws, Panel& pn) {
         Panel1(pn, 2, 1);
         // From the spike at 0.0 the distances to 0.05 and 0.1 are listed, both under index 0.
         // From the spike at 0.05 the distance to 0.1 follows under index 1; 0.25 to the next
         // spike is too far.
         SetSpikes(ws.channel(1), {0.0, 0.05, 0.1, 0.3, 0.35, 0.4});
         SetY(pn, {0.05, 0.05, 0.2, 0.05, 0.05});
       },
       "   ISI-cumulative\r\n# of spikes: 0,4\r\n" + Line({I8("0"), C12("0.0500")}) +
           Line({I8("0"), C12("0.1000")}) + Line({I8("1"), C12("0.0500")})},
      {"msi-cumulative ends when C1 has no later spike", 1,
       [](Workspace& ws, Panel& pn) {
         Panel1(pn, 18, 1);
         pn.c1 = 2;
         // From the spike at 0.0 the window of 1.0 takes in 0.5 and 0.7 but not 1.2. The spike at
         // 1.0 reaches 1.2 at a distance of 0.2, and after 2.0 channel 2 has no spike left.
         ws.params.cumulative_histogram_width = 1.0;
         SetSpikes(ws.channel(1), {0.0, 1.0, 2.0, 3.0});
         SetSpikes(ws.channel(2), {0.5, 0.7, 1.2});
         SetY(pn, {0.5, 0.2, 0.1, 0.1});
       },
       "   MSI-cumulative\r\n# of spikes: 0,3\r\n" + Line({I8("0"), C12("0.5000")}) +
           Line({I8("0"), C12("0.7000")}) + Line({I8("1"), C12("0.2000")})},
      {"isi phase plot", 1,
       [](Workspace& ws, Panel& pn) {
         Panel1(pn, 21, 8);
         // The spike times supply the second column, y the third and x the last: row 1 is the
         // spike at 0.5, its interval 0.75 and the phase 0.2.
         SetSpikes(ws.channel(1), {0.0, 0.5, 1.25});
         SetX(pn, {0.1, 0.2});
         SetY(pn, {0.5, 0.75});
       },
       "   ISI-Phase\r\nIntspOrd: 1\r\n# of spikes: 0,1\r\n" +
           Line({I8("0"), C12("0.0000"), C12("0.5000"), C12("0.1000")}) +
           Line({I8("1"), C12("0.5000"), C12("0.7500"), C12("0.2000")})},
      {"isi coefficient of variation pairs", 1,
       [](Workspace&, Panel& pn) {
         Panel1(pn, 25, 11);
         SetY(pn, {0.1, 0.5, 0.2, 0.25});
         // Counts pairs, not values. The partners lie next to each other in y, so the rows are 0.1
         // with 0.5 and 0.2 with 0.25.
         pn.y_count = 2;
       },
       "   ISI-Coefficient of Variation\r\n# of spikes: 0,1\r\n" +
           Line({C12("0.10000"), C12("0.50000")}) + Line({C12("0.20000"), C12("0.25000")})},
      {"burst parameters leave out grayed bursts", 1,
       [](Workspace& ws, Panel& pn) {
         Panel1(pn, 50, 1);
         SetX(pn, {1.0, 4.0, 7.0});
         SetY(pn, {3.0, 3.0, 3.5});
         ws.channel(1).grayed_count = 1;
         // Covers the burst at 4.0, so its row is missing while the last one keeps index 2.
         ws.channel(1).section(1) = {3.9, 4.1};
       },
       "   Burst parameters\r\n# of bursts: 0,2\r\n" +
           Line({I8("0"), C12("1.0000"), C12("3.0000")}) +
           Line({I8("2"), C12("7.0000"), C12("3.5000")})},
      {"burst histogram is placed on the interval histogram's bins", 1,
       [](Workspace&, Panel& pn) {
         Panel1(pn, 51, 4);
         SetY(pn, {1.0, 2.0});
       },
       "   Burst parameters\r\n# of bursts: 0,1\r\n" + Line({C12("0.0000"), C12("1.0000")}) +
           Line({C12("0.0010"), C12("2.0000")})},
      {"burst bar values of a zoomed two-channel panel", 5,
       [](Workspace&, Panel& pn) {
         Panel1(pn, 67, 1);
         pn.c1 = 2;
         // The six values follow two zero columns in the order given here.
         pn.burst_bars = {0.25, 0.5, 0.125, 0.0, 0.75, 0.0625};
       },
       "    Burst bar plot\r\n" +
           Line({C12("0.0000"), C12("0.0000"), C12("0.2500"), C12("0.5000"), C12("0.1250"),
                 C12("0.0000"), C12("0.7500"), C12("0.0625")})},
      {"burst bar of a full-range panel has no values", 1,
       [](Workspace&, Panel& pn) { Panel1(pn, 67, 1); }, "    Burst bar plot\r\n"},
      {"phase response skips stimuli before the third onset and after the last", 1,
       [](Workspace& ws, Panel& pn) {
         Panel1(pn, 68, 1);
         pn.c1 = 2;
         SetX(pn, {0.0, 0.5, 2.0, 2.5, 4.0, 4.5, 7.0, 7.5});
         // Counts the numbers in x, not the bursts: eight entries are four pairs.
         ws.burst_list_entries = 8;
         // The even entries of x fit burst onsets 0, 2, 4 and 7. The stimulus at 3 comes 1.0 after
         // onset 2, half the earlier period of 2.0, and the period does not change: 0.5, 0, 0. The
         // one at 5 also falls at 0.5, but its period is 3.0, so 1.0 longer, which is 0.5 of 2.0.
         // Those at 1, 2 and 8 give no row.
         SetSpikes(ws.channel(2), {1.0, 2.0, 3.0, 5.0, 8.0});
       },
       "   Burst phase-response\r\n" + Line({C12("0.5000"), C12("0.0000"), C12("0.0000")}) +
           Line({C12("0.5000"), C12("1.0000"), C12("0.5000")})},
      {"density skips the inner zeros of each run", 1,
       [](Workspace&, Panel& pn) {
         Panel1(pn, 30, 1);
         SetY(pn, {0, 0, 0, 5, 0, 0, 0});
         // A zero is written at the start or beside a value that is not zero, so points 1 and 5
         // are dropped. Point 6 is dropped as well; taking this 9.0 for its neighbour would bring
         // it back as a row at 0.1500.
         pn.y[7] = 9.0;  // beyond the series: the last point has no neighbour
       },
       "   Spike density\r\nSDFWWidth:     0.2500\r\n" + Line({C12("0.0000"), C12("0.0000")}) +
           Line({C12("0.0500"), C12("0.0000")}) + Line({C12("0.0750"), C12("5.0000")}) +
           Line({C12("0.1000"), C12("0.0000")})},
      {"density keeps every zero when skipping is off", 1,
       [](Workspace& ws, Panel& pn) {
         Panel1(pn, 30, 1);
         // Skipping is on by default. With it off all seven points appear, 0.025 apart.
         ws.options.skip_zero = false;
         SetY(pn, {0, 0, 0, 5, 0, 0, 0});
       },
       "   Spike density\r\nSDFWWidth:     0.2500\r\n" + Line({C12("0.0000"), C12("0.0000")}) +
           Line({C12("0.0250"), C12("0.0000")}) + Line({C12("0.0500"), C12("0.0000")}) +
           Line({C12("0.0750"), C12("5.0000")}) + Line({C12("0.1000"), C12("0.0000")}) +
           Line({C12("0.1250"), C12("0.0000")}) + Line({C12("0.1500"), C12("0.0000")})},
      {"density derivative return map", 1,
       [](Workspace&, Panel& pn) {
         Panel1(pn, 40, 2);
         SetY(pn, {1, 2, 3});
       },
       "   Spike density derivative\r\nSDFWWidth:       0.2500\r\n" +
           Line({C12("0.0000"), C12("1.0000"), C12("2.0000")}) +
           Line({C12("0.0250"), C12("2.0000"), C12("3.0000")})},
      {"density derivative 3d return map", 1,
       [](Workspace&, Panel& pn) {
         Panel1(pn, 40, 3);
         SetY(pn, {1, 2, 3});
       },
       "   Spike density derivative\r\nSDFWWidth:       0.2500\r\n" +
           Line({C12("0.0000"), C12("1.0000"), C12("2.0000"), C12("3.0000")})},
      {"density derivative colour map writes the header", 1,
       [](Workspace&, Panel& pn) {
         Panel1(pn, 40, 5);
         pn.y_count = 4;
       },
       "   Spike density derivative\r\nSDFWWidth:       0.2500\r\n"},
      {"density colour map", 1,
       [](Workspace&, Panel& pn) {
         Panel1(pn, 30, 5);
         pn.y_count = 1;
         pn.ColourMap().set(0, 0, 7.0f);
       },
       "   Spike density\r\nSDFWWidth:     0.2500\r\n" +
           Line({C12("0.0000"), C12("0.0000"), C12("7.0000")})},
      {"density burst average", 5,
       [](Workspace&, Panel& pn) {
         Panel1(pn, 35, 1);
         SetY(pn, {1.0, 2.0, 0.5, 0.25});
         // Here y holds two series one after the other, unlike the pairs above: the first two
         // values fill one column and the next two the other.
         pn.y_count = 2;
       },
       "    Average burst spike density\r\nSDWWidth:       0.2500\r\n" +
           Line({C12("0.0000"), C12("1.0000"), C12("0.5000")}) +
           Line({C12("0.0250"), C12("2.0000"), C12("0.2500")})},
      {"interval burst average adds up the intervals", 5,
       [](Workspace&, Panel& pn) {
         Panel1(pn, 23, 1);
         SetY(pn, {0.5, 0.25, 0.125, 0.0625});
         // The last column is a running sum of the first series: 0.5, then 0.5 + 0.25 = 0.75.
         pn.y_count = 2;
       },
       "    Average burst ISI\r\n" + Line({I8("0"), C12("0.5000"), C12("0.1250"), C12("0.5000")}) +
           Line({I8("1"), C12("0.2500"), C12("0.0625"), C12("0.7500")})},
      {"frequency burst average adds up the periods", 5,
       [](Workspace&, Panel& pn) {
         Panel1(pn, 24, 1);
         SetY(pn, {2.0, 4.0, 0.5, 1.0});
         // The last column adds up reciprocals of the rates: 1/2 = 0.5, then 0.5 + 1/4 = 0.75.
         pn.y_count = 2;
       },
       "    Average burst instantaneous rate\r\n" +
           Line({I8("0"), C12("2.0000"), C12("0.5000"), C12("0.5000")}) +
           Line({I8("1"), C12("4.0000"), C12("1.0000"), C12("0.7500")})},
      {"amplitude spectrum names its mode", 5,
       [](Workspace&, Panel& pn) {
         Panel1(pn, 33, 1);
         // This mode adds a line with its name below the title; rows begin at 0.05 and step by
         // 0.005.
         pn.fourier_mode = 1;
         SetY(pn, {1.0, 2.0});
       },
       "   SDF-Fourier spectrum \r\namplitude\r\n" + Line({C12("0.0500"), C12("1.0000")}) +
           Line({C12("0.0550"), C12("2.0000")})},
      {"ln-power spectrum has no mode line", 5,
       [](Workspace&, Panel& pn) {
         Panel1(pn, 43, 1);
         pn.fourier_mode = 3;
         // A logarithm can be negative, so the sign has to fit the column.
         SetY(pn, {-1.5});
       },
       "   SDD-Fourier spectrum \r\n" + Line({C12("0.0500"), C12("-1.5000")})},
      {"autocorrelation is centred on lag 0", 5,
       [](Workspace&, Panel& pn) {
         Panel1(pn, 31, 1);
         // The middle one of the three values, index 1, stands at lag 0 and its neighbours one
         // step of 0.025 to either side.
         SetY(pn, {0.5, 1.0, 0.5});
       },
       "    SDF-Autocorrelation \r\n" + Line({C12("-0.0250"), C12("0.5000")}) +
           Line({C12("0.0000"), C12("1.0000")}) + Line({C12("0.0250"), C12("0.5000")})},
      {"spectrogram lists windows by frequencies", 1,
       [](Workspace& ws, Panel& pn) {
         Panel1(pn, 46, 12);
         ws.recording_duration = 56.0;
         ws.params.spectrum_width = 0.02;
         // A width of 0.02 in steps of 0.01 gives two frequencies per window, 0.05 and 0.06. The
         // first index of set() is the window, the second the frequency.
         ws.params.spectrum_step = 0.01;
         FloatMatrixView s = pn.Spectrogram();
         s.set(0, 0, 1.5f);
         s.set(0, 1, 2.5f);
         s.set(1, 0, 3.0f);
         s.set(1, 1, 4.0f);
       },
       "    SDF-Amplitude spectrogram \r\n" + Line({Col(8, "0.00"), C12("0.0500"), C12("1.5000")}) +
           Line({Col(8, "0.00"), C12("0.0600"), C12("2.5000")}) +
           Line({Col(8, "8.00"), C12("0.0500"), C12("3.0000")}) +
           Line({Col(8, "8.00"), C12("0.0600"), C12("4.0000")})},
      {"voltage trace from the axis start", 8,
       [](Workspace& ws, Panel& pn) {
         Panel1(pn, 47, 1);
         // Times count from here in sample intervals: 1.5, then 1.5 + 0.25.
         pn.display_first = 1.5;
         ws.ddf.sample_interval = 0.25;
         SetY(pn, {-60.0, -20.5});
       },
       "     Voltage trace \r\n" + Line({C12("1.5000"), C12("-60.0000")}) +
           Line({C12("1.7500"), C12("-20.5000")})},
      {"peri-stimulus density skips inner zeros too", 1,
       [](Workspace&, Panel& pn) {
         Panel1(pn, 71, 1);
         // The leading zero and the one right after 12.5 stay; the last two zeros are dropped.
         // Values have three decimals here, not four.
         SetY(pn, {0.0, 12.5, 0.0, 0.0, 0.0});
       },
       "    Peri-stimulus density \r\nPSTHWWidth:     0.0200\r\n" +
           Line({C12("0.0000"), C12("0.000")}) + Line({C12("0.0005"), C12("12.500")}) +
           Line({C12("0.0010"), C12("0.000")})},
      {"spike-triggered average around the spike", 1,
       [](Workspace& ws, Panel& pn) {
         Panel1(pn, 72, 1);
         // The sample interval of the input waveform sets the row distance: -0.2, then -0.199.
         ws.inw_dt = 0.001;
         SetY(pn, {1.0, 2.0, 0.5, 0.25});
         pn.y_count = 2;
       },
       "    Spike-triggered average \r\nPSTHWWidth:     0.0200\r\n" +
           Line({C12("-0.20000"), C12("1.0000"), C12("0.5000")}) +
           Line({C12("-0.19900"), C12("2.0000"), C12("0.2500")})},
      {"precision vs. input pairs", 1,
       [](Workspace&, Panel& pn) {
         Panel1(pn, 73, 14);
         SetY(pn, {1.5, 0.25});
         pn.y_count = 1;
       },
       "    Precision vs. input amplitude \r\nPSTHWWidth:     0.0200\r\n" +
           Line({Col(10, "1.50000"), Col(10, "0.25000")})},
      {"spike number vs. trial pairs", 1,
       [](Workspace&, Panel& pn) {
         Panel1(pn, 74, 14);
         SetY(pn, {1, 3, 2, 5});
         // Two pairs stored side by side, as for the precision plot, but written as whole numbers.
         pn.y_count = 2;
       },
       "    Spike number vs. trial number \r\n" + Line({Col(10, "1"), Col(10, "3")}) +
           Line({Col(10, "2"), Col(10, "5")})},
      {"peristimulus interval histogram", 1,
       [](Workspace&, Panel& pn) {
         Panel1(pn, 75, 4);
         SetY(pn, {3.0, 4.0});
       },
       "   Peristimulus ISI-histogram\r\n" + Line({C12("0.00000"), C12("3.0000")}) +
           Line({C12("0.00100"), C12("4.0000")})},
      {"a graph type without a layout leaves the first line open", 1,
       [](Workspace&, Panel& pn) {
         Panel1(pn, 32, 1);
         // A value is present, yet nothing follows the path.
         SetY(pn, {1.0});
       },
       ""},
  };
}

class LayoutTest : public GraphExportTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(LayoutTest, WritesTheLinesOfItsFamily) {
  const LayoutCase& c = GetParam();
  // Runs after SetUp, so a case can override the fixture's path or channel count.
  c.setup(*ws, ws->panel(c.panel));
  EXPECT_EQ(ExportBody(c.panel), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Families, LayoutTest, ::testing::ValuesIn(LayoutCases()),
                         [](const ::testing::TestParamInfo<LayoutCase>& info) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, so "isi 3d return map" becomes "isi_3d_return_map". Case names
                           // must still differ after the replacement. The cast matters because
                           // isalnum is undefined for negative char values.
                           std::string name;
                           for (const char* s = info.param.name; *s; ++s)
                             name += std::isalnum(static_cast<unsigned char>(*s)) ? *s : '_';
                           return name;
                         });

}  // namespace
}  // namespace qv
