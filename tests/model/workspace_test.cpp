// tests/model/workspace_test.cpp - defaults, checked access and labels of the workspace.
#include "model/workspace.h"

#include <gtest/gtest.h>

#include "model/code_tables.h"

namespace qv {
namespace {

// The three arrays hold the expected start layout by panel. Panels count from 1 and the arrays
// from 0, hence p - 1.
TEST(Workspace, StartsEmptyWithDefaultPanels) {
  Workspace ws;
  EXPECT_EQ(ws.channel_count, 0);
  EXPECT_FALSE(ws.data_loaded);
  const int graph[] = {1, 3, 30, 30, 1, 1, 3, 30};
  const int plot[] = {1, 1, 1, 1, 2, 4, 2, 2};
  const int stim[] = {0, 0, 1, 0, 1, 1, 1, 1};
  for (int p = 1; p <= 8; ++p) {
    EXPECT_EQ(ws.panel(p).graph_type, graph[p - 1]) << p;
    EXPECT_EQ(ws.panel(p).plot_type, plot[p - 1]) << p;
    EXPECT_EQ(ws.panel(p).stimulus_display, stim[p - 1]) << p;
    EXPECT_EQ(ws.panel(p).bin_kernel, 2);
  }
  EXPECT_EQ(ws.selected_panel, 1);
  EXPECT_DOUBLE_EQ(ws.recording_duration, 10.0);
  EXPECT_EQ(ws.graph_colours[1][1], kBlue);
  EXPECT_EQ(ws.graph_colours[75][4], kPurple);
}

// Channels and panels count from 1, so 0 and 9 are both outside. Series elements count from 0:
// 393215 is the last valid index and 393216, the capacity itself, throws.
TEST(Workspace, AccessPastCapacityThrows) {
  Workspace ws;
  EXPECT_THROW(ws.channel(0), CapacityError);
  EXPECT_THROW(ws.channel(9), CapacityError);
  EXPECT_THROW(ws.panel(9), CapacityError);
  EXPECT_THROW(ws.channel(1).marker(11), CapacityError);
  EXPECT_THROW(ws.panel(1).y[393216], CapacityError);
  EXPECT_THROW(ws.panel(1).y[-1], CapacityError);
  EXPECT_NO_THROW(ws.panel(1).y[393215]);
  SpikeTrain& s = ws.channel(1).spikes;
  // Setting the count directly makes the train full without appending 131072 spikes. Append must
  // throw before it raises the count, or the count would point past the storage.
  s.count = 131072;
  EXPECT_THROW(s.Append(1.0), CapacityError);
  EXPECT_EQ(s.count, 131072);
}

// Graph type, kernel, cursors and the selected panel go back to their start values, but the
// channel assigned to a panel is the user's choice of data and stays at 2.
TEST(Workspace, RestoreDefaultLayoutKeepsChannels) {
  Workspace ws;
  ws.panel(3).graph_type = 50;
  ws.panel(3).kernel = 7;
  ws.panel(3).c0 = 2;
  ws.panel(6).cursors.blue_column = 99;
  ws.selected_panel = 4;
  RestoreDefaultLayout(ws);
  EXPECT_EQ(ws.panel(3).graph_type, 30);
  EXPECT_EQ(ws.panel(3).kernel, 1);
  EXPECT_EQ(ws.panel(3).c0, 2);
  EXPECT_EQ(ws.panel(6).cursors.blue_column, 40);
  EXPECT_EQ(ws.selected_panel, 1);
}

TEST(Workspace, PanelLabelAndCaption) {
  Workspace ws;
  ws.panel(3).kernel = 2;
  EXPECT_EQ(PanelLabel(ws, 3), " SDF Gauss-ad. * Y/n");
  EXPECT_EQ(PanelLabel(ws, 6), " ISI * histogram");
  EXPECT_EQ(PanelCaption(1), " Panel #1");
  // Panel 8 is labelled as the z partner of panel 4, so the caption number is not the panel
  // number.
  EXPECT_EQ(PanelCaption(8), " Panel #4z");
}

// Row and column are checked apart: 768 is refused as a row of the colour map even with column 0,
// and 2048 as a column of the spectrogram in row 0.
TEST(Workspace, MatrixViewsShareTheYSeries) {
  Workspace ws;
  Panel& pn = ws.panel(5);
  FloatMatrixView map = pn.ColourMap();
  map.set(767, 767, 2.5f);
  EXPECT_FLOAT_EQ(map.get(767, 767), 2.5f);
  EXPECT_THROW(map.get(768, 0), CapacityError);
  FloatMatrixView spectrogram = pn.Spectrogram();
  EXPECT_EQ(spectrogram.rows(), 288);
  EXPECT_THROW(spectrogram.set(0, 2048, 1.0f), CapacityError);
}

TEST(CodeTables, NamesAndZoomMapping) {
  EXPECT_EQ(GraphTypeName(0), " NONE");
  EXPECT_EQ(GraphTypeName(19), "ISIINST");
  EXPECT_EQ(GraphTypeName(46), " SDF-Spectogram");
  EXPECT_EQ(GraphTypeName(72), "Spike triggered avegare");
  EXPECT_EQ(GraphTypeName(76), " Peristimulus spike latency");
  // Numbers without a graph type, inside the range or past its end at 77, give an empty name
  // instead of throwing.
  for (int unused : {9, 28, 29, 37, 38, 39, 48, 49, 69}) EXPECT_EQ(GraphTypeName(unused), "");
  EXPECT_EQ(GraphTypeName(77), "");
  EXPECT_EQ(PlotTypeName(12), "spectrogram");
  EXPECT_EQ(KernelTypeName(14), "Exp3-ad.");
  const std::pair<int, int> back[] = {{5, 1},   {23, 1},  {24, 19}, {31, 30}, {32, 30},
                                      {33, 30}, {35, 30}, {43, 40}, {30, 30}, {46, 46}};
  // A type that exists only as a zoom leads back to the type it was opened from, such as 24 to 19.
  // Types like 30 and 46 lead back to themselves, so comparing the two numbers also gives the
  // expected zoom flag.
  for (auto [from, to] : back) {
    EXPECT_EQ(SourceGraphType(from), to) << from;
    EXPECT_EQ(IsZoomOnlyGraphType(from), from != to) << from;
  }
  EXPECT_EQ(FamilyOf(27), Family::kIsi);
  EXPECT_EQ(FamilyOf(47), Family::kDensity);
  EXPECT_EQ(FamilyOf(68), Family::kBurst);
  EXPECT_EQ(FamilyOf(76), Family::kPostStimulus);
  EXPECT_EQ(FamilyOf(69), Family::kNone);
}

}  // namespace
}  // namespace qv
