// tests/app/availability_test.cpp - the commands a selected panel offers, and the channel buttons.
#include "app/availability.h"

#include <gtest/gtest.h>

#include <memory>

#include "support/case_printing.h"

namespace qv {
namespace {

// Checks which menu items, buttons and pop-up items are offered for a given workspace state,
// without any window. A test sets fields of a bare workspace and passes it to the rule functions,
// which return a table of control states looked up by control name. The workspace starts with
// three channels marked as loaded but no spikes, so the rules are tested on flags and counts
// alone. Lookups return an optional, so a control the rules did not mention differs from one they
// disabled.
class Availability : public ::testing::Test {
 protected:
  // The reference is bound through the pointer, which works because ws_ptr is declared before ws
  // and members are initialised in declaration order.
  Availability() : ws_ptr(std::make_unique<Workspace>()), ws(*ws_ptr) {
    ws.data_loaded = true;
    ws.channel_count = 3;
  }
  void Select(int p, int g, int plot) {
    ws.selected_panel = p;
    ws.panel(p).graph_type = g;
    ws.panel(p).plot_type = plot;
  }
  // Runs the menu rules afresh on each call, so a test can change a field and ask again at once. A
  // name absent from the result fails the test here, so a misspelt name cannot pass as a disabled
  // control.
  bool Enabled(const char* name) {
    const auto e = UpdateMenus(ws).Enabled(name);
    EXPECT_TRUE(e.has_value()) << name;
    return e.value_or(false);
  }
  std::unique_ptr<Workspace> ws_ptr;
  Workspace& ws;
};

// Comparing the optional with a bool also fails for a button that has no entry, so all eight
// buttons of a row must be given a state. With three channels, 3 is enabled and 4 is not.
TEST_F(Availability, ThreeChannelsDisableTheLaterButtonsAndSdfYnTheWholeC1Row) {
  Select(1, 1, 1);
  ControlStates s = ShowChannelButtons(ws);
  for (int n = 1; n <= 8; ++n) {
    EXPECT_EQ(s.Enabled(ChannelButtonName(0, n)), n <= 3) << n;
    EXPECT_EQ(s.Enabled(ChannelButtonName(1, n)), n <= 3) << n;
  }
  Select(1, 30, 1);
  s = ShowChannelButtons(ws);
  for (int n = 1; n <= 8; ++n) EXPECT_EQ(s.Enabled(ChannelButtonName(1, n)), false) << n;
  Select(1, 30, 2);  // an SDF return map combines two channels
  EXPECT_EQ(ShowChannelButtons(ws).Enabled(ChannelButtonName(1, 2)), true);
}

// C0 and C1 get different channels, 2 and 3, so a mix-up of the two button rows would show.
TEST_F(Availability, OnlyTheButtonsOfThePanelsChannelsArePressedAndBold) {
  Select(2, 7, 1);
  ws.panel(2).c0 = 2;
  ws.panel(2).c1 = 3;
  const ControlStates s = ShowChannelButtons(ws);
  for (int n = 1; n <= 8; ++n) {
    EXPECT_EQ(s.Pressed(ChannelButtonName(0, n)), n == 2) << n;
    EXPECT_EQ(s.Bold(ChannelButtonName(0, n)), n == 2) << n;
    EXPECT_EQ(s.Pressed(ChannelButtonName(1, n)), n == 3) << n;
  }
}

TEST_F(Availability, VoltageTraceOffersNoHistogramOrColourMap) {
  Select(1, 47, 1);
  EXPECT_TRUE(Enabled("m_plotcartesian"));
  EXPECT_TRUE(Enabled("m_retmap"));
  EXPECT_TRUE(Enabled("m_3dretmap"));
  EXPECT_FALSE(Enabled("m_histo"));
  EXPECT_FALSE(Enabled("m_cmap"));
  EXPECT_FALSE(Enabled("pt_histobut"));
  EXPECT_FALSE(Enabled("m_recmap"));
  // A burst measure, by the rule before, does offer them.
  Select(1, 52, 1);
  EXPECT_TRUE(Enabled("m_histo"));
  EXPECT_FALSE(Enabled("m_symmap"));
}

// The first three checks rely on two_panels_gif being on in a new workspace. Panel 2 is then
// refused and is accepted once the option is off. With the option on again, panel 3 passes, but
// its plot type still has to be one that can be swept.
TEST_F(Availability, TwoPanelsIntoGifLimitsTheAnimationToPanelsOneAndThree) {
  Select(2, 30, 1);
  EXPECT_FALSE(Enabled("animatebut"));
  EXPECT_FALSE(Enabled("m_animgo"));
  EXPECT_FALSE(Enabled("m_animfine"));
  ws.options.two_panels_gif = false;
  EXPECT_TRUE(Enabled("animatebut"));
  EXPECT_TRUE(Enabled("m_animfine"));
  ws.options.two_panels_gif = true;
  Select(3, 30, 13);
  EXPECT_TRUE(Enabled("animatebut"));
  Select(3, 30, 4);  // a histogram cannot be swept
  EXPECT_FALSE(Enabled("animatebut"));
}

TEST_F(Availability, TriggeredBurstsNeedVoltageLevelsAndATraceBelow) {
  Select(1, 30, 1);
  // Panel 5 lies below panel 1, four numbers on. Giving it the trace first leaves the voltage
  // levels as the one condition still unmet.
  ws.panel(5).graph_type = 47;
  EXPECT_FALSE(Enabled("m_animburst"));
  ws.voltage_min = -40.0;
  ws.voltage_max = -20.0;
  EXPECT_TRUE(Enabled("m_animburst"));
}

// Panel 5 is the zoom window of panel 1, so panel 1 gets a density graph as well. All nine
// controls must follow the zoom_active flag.
TEST_F(Availability, ClosedZoomWindowDisablesTheFourierGroupAndBurstAverage) {
  ws.panel(1).graph_type = 30;
  Select(5, 30, 1);
  ws.panel(5).zoom_active = true;
  EXPECT_TRUE(Enabled("m_fouramp"));
  EXPECT_TRUE(Enabled("sdfaucbut"));
  EXPECT_TRUE(Enabled("burstavbut"));
  ws.panel(5).zoom_active = false;
  for (const char* name : {"m_fouramp", "m_fourphase", "m_fourpow", "m_fourlnpow", "m_sdfcorr",
                           "sdffourierbut", "sdfaucbut", "m_burstaverage", "burstavbut"})
    EXPECT_FALSE(Enabled(name)) << name;
}

TEST_F(Availability, MarkerItemsFollowTheMarkerCountOfC0) {
  Select(1, 30, 1);
  // Channel 1 is the C0 of panel 1 here. Ten markers leave no room for another, and cutting needs
  // a single marker: at 10 both inserting and cutting before the marker are off, at 1 the cuts are
  // on.
  ws.channel(1).marker_count = 10;
  EXPECT_FALSE(Enabled("m_insertmarker"));
  EXPECT_TRUE(Enabled("m_deletemarker"));
  EXPECT_FALSE(Enabled("m_cutbeforemarker"));
  ws.channel(1).marker_count = 1;
  EXPECT_TRUE(Enabled("m_cutbeforemarker"));
  EXPECT_TRUE(Enabled("m_cutaftermarker"));
  Select(1, 1, 1);  // markers are placed on density panels only
  EXPECT_FALSE(Enabled("m_insertmarker"));
  EXPECT_FALSE(Enabled("m_applyforall"));
  EXPECT_TRUE(Enabled("m_cutaftermarker"));
}

// Two conditions must hold together, a loaded waveform and a panel other than the first. Each is
// broken in turn while the other is kept.
TEST_F(Availability, PrecisionExportNeedsPanelTwoOrLater) {
  ws.inw_loaded = true;
  Select(1, 70, 10);
  EXPECT_FALSE(Enabled("pm_saveprec"));
  EXPECT_FALSE(Enabled("m_psprec"));
  Select(2, 70, 10);
  EXPECT_TRUE(Enabled("pm_saveprec"));
  ws.inw_loaded = false;
  EXPECT_FALSE(Enabled("pm_saveprec"));
}

struct OverrideCase {
  int g;
  const char* control;
  bool enabled;
};
// Lives in the namespace of OverrideCase so that GoogleTest finds it by argument-dependent lookup
// and prints the fields of a failing case.
void PrintTo(const OverrideCase& c, std::ostream* os) {
  test_support::PrintFields(os, "g", c.g, "control", c.control, "enabled", c.enabled);
}

// Availability is already a test fixture, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class PlotRuleOrder : public Availability, public ::testing::WithParamInterface<OverrideCase> {};

// Later rules override the baseline for the graph families they name, and
// leave the others alone.
TEST_P(PlotRuleOrder, LaterRulesDecide) {
  const OverrideCase c = GetParam();
  Select(1, c.g, 1);
  EXPECT_EQ(Enabled(c.control), c.enabled) << c.g << " " << c.control;
}

// Several rows come in pairs that differ in one respect. Graph type 12 disables the menu's
// histogram item but keeps the toolbar's, and m_plotyt is on for type 19 and off for 30.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlotRuleOrder,
    ::testing::Values(OverrideCase{2, "pt_3dretmapbut", false},
                      OverrideCase{2, "pt_histobut", true}, OverrideCase{12, "m_histo", false},
                      OverrideCase{12, "pt_histobut", true},
                      OverrideCase{12, "pt_recmapbut", false},
                      OverrideCase{68, "pt_cmapbut", false}, OverrideCase{19, "m_plotyt", true},
                      OverrideCase{30, "m_plotyt", false}, OverrideCase{64, "pt_ytbut", true},
                      OverrideCase{1, "m_y1y0", false}));

TEST_F(Availability, PostStimulusModeSwapsTheButtonsAndTheWaveformItems) {
  Select(1, 70, 10);
  ws.post_stimulus_mode = true;
  EXPECT_FALSE(Enabled("isibut"));
  EXPECT_FALSE(Enabled("pt_histobut"));
  EXPECT_TRUE(Enabled("m_inw"));
  EXPECT_FALSE(Enabled("m_loadstdinw"));
  // A remembered path is enough to offer the reload; the rule is given no file to look at.
  ws.last_waveform_path = "/data/stim.INW";
  EXPECT_TRUE(Enabled("m_loadstdinw"));
  const ControlStates menus = AnalysisMenus(ws);
  EXPECT_EQ(menus.Enabled(kPostStimulusMenu), true);
  EXPECT_EQ(menus.Enabled(kInterspikeMenu), false);
  EXPECT_EQ(menus.Enabled(kPlotMenu), true);
}

TEST_F(Availability, StimulusCheckMarksShowTheDisplayMode) {
  Select(2, 70, 10);
  ws.panel(2).stimulus_display = 3;
  const ControlStates s = UpdateMenus(ws);
  EXPECT_EQ(s.Checked("m_stimintegrated"), true);
  EXPECT_EQ(s.Checked("m_stimoriginal"), false);
  EXPECT_EQ(s.Checked("m_stimhide"), false);
  EXPECT_EQ(s.Checked("m_spta"), false);
}

TEST_F(Availability, BurstOnsetsOnlyDisablesTheBurstMenu) {
  Select(1, 1, 1);
  // Asks UpdateMenus directly because no entry at all is expected here, which the fixture's
  // Enabled would report as a failure. The burst menu gets an entry from UpdateMenus once the flag
  // is set.
  EXPECT_FALSE(UpdateMenus(ws).Enabled(kBurstMenu).has_value());
  ws.burst_onsets_only = true;
  EXPECT_EQ(UpdateMenus(ws).Enabled(kBurstMenu), false);
  EXPECT_EQ(AnalysisMenus(ws).Enabled(kBurstMenu), false);
}

TEST_F(Availability, SelectionControlsShowBinAndRotation) {
  Select(6, 1, 3);
  ws.panel(6).bin_kernel = 4;
  ws.panel(6).standard_bin = true;
  const ControlStates s = SelectionControls(ws);
  EXPECT_EQ(s.Text("bintypebox"), "Hann");
  EXPECT_EQ(s.Pressed("rectgaussbut"), true);
  EXPECT_EQ(s.Visible("left3dbut"), true);
  // Plot type 3 shows the rotation buttons and 2 hides them.
  ws.panel(6).plot_type = 2;
  EXPECT_EQ(SelectionControls(ws).Visible("right3dbut"), false);
  EXPECT_EQ(BinKernelOfName("Alpha"), 6);
  // A name that is no kernel gives 0.
  EXPECT_EQ(BinKernelOfName("Box"), 0);
}

}  // namespace
}  // namespace qv
