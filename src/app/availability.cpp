// app/availability.cpp - which commands the selected panel offers, and the channel buttons.
#include "app/availability.h"

#include <array>
#include <initializer_list>
#include <utility>

#include "analysis/density.h"
#include "app/analysis_commands.h"
#include "model/code_tables.h"
#include "model/limits.h"
#include "model/one_of.h"

namespace qv {
namespace {

using Names = std::initializer_list<std::string_view>;

// Sets only the enabled flag, so marks and pressed states of the same controls stay as they are. A
// later call for the same name overrides an earlier one.
void SetEnabled(ControlStates& s, Names names, bool enabled) {
  for (std::string_view n : names) s[n].enabled = enabled;
}

// The Plot menu offers what the table says of graph type g; its buttons
// differ: those of the 3D return map, histogram and colour map stay offered
// for the moving moments, and the burst measures keep their histogram and
// colour map buttons in post-stimulus mode too.
void PlotItems(ControlStates& s, const Workspace& ws, int g) {
  const GraphTypeFacts& facts = FactsOf(g);
  const std::pair<std::string_view, int> items[] = {
      {"m_plotcartesian", pt::kYn},     {"m_plotyt", pt::kYt},
      {"m_retmap", pt::kReturnMap2D},   {"m_3dretmap", pt::kReturnMap3D},
      {"m_histo", pt::kHistogram},      {"m_cmap", pt::kColourMap},
      {"m_recmap", pt::kRecurrenceMap}, {"m_symmap", pt::kSymbolicMap}};
  for (const auto& [name, plot] : items) s[name].enabled = facts.Offers(plot);
  // These two are offered for no graph type.
  SetEnabled(s, {"m_y1y0", "m_phaseplot"}, false);
  s["m_ddf"].enabled = ws.ddf_open;

  const bool buttons = !ws.post_stimulus_mode;
  const bool moments = IsMovingMoment(g);
  s["pt_ytbut"].enabled = facts.Offers(pt::kYt);
  s["pt_3dretmapbut"].enabled = buttons && (moments || facts.Offers(pt::kReturnMap3D));
  SetEnabled(s, {"pt_histobut", "pt_cmapbut"},
             IsWithin(g, gt::kBurstCyclePeriod, gt::kBurstOverlap) ||
                 (buttons && (moments || facts.Offers(pt::kHistogram))));
  // Moving moments get no exception here as they do above: the table alone decides, and
  // post-stimulus mode switches both buttons off.
  SetEnabled(s, {"pt_recmapbut", "pt_symmapbut"}, buttons && facts.Offers(pt::kRecurrenceMap));
}

// Looks at the mode of the workspace only, not at the selected panel. The listed buttons and m_inw
// are never enabled together, while m_spta depends on inw_loaded alone, whatever the mode.
void PostStimulusButtons(ControlStates& s, const Workspace& ws) {
  SetEnabled(s,
             {"isibut", "isicumbut", "isidevbut", "isiinstbut", "isihistobut", "isicumhistobut",
              "bcpbut", "burstlengthbut", "sdffrenchbut", "sdfderivebut", "burstavbut"},
             !ws.post_stimulus_mode);
  s["m_inw"].enabled = ws.post_stimulus_mode;
  s["m_spta"].enabled = ws.inw_loaded;
}

// Asks for the same things as AnimateZoom, which returns an empty result unless data are loaded
// and a full panel (1..4) drawn as Y/n or Y/t is selected.
void Animation(ControlStates& s, const Workspace& ws, int p, const Panel& pn) {
  bool animate = p <= 4 && ws.data_loaded && IsOneOf(pn.plot_type, {pt::kYn, pt::kYt});
  // Two-panel frames show zoomed panels 5 and 6 or 7 and 8, so only the full panel of the first of
  // a pair is accepted: panel 3 belongs to zoomed panel 7 and passes, panel 4 belongs to 8 and
  // does not.
  if (ws.options.two_panels_gif) animate = animate && (p == 1 || p == 3);
  SetEnabled(s, {"animatebut", "m_animgo", "m_animfine"}, animate);
  // animate must be tested first: it implies p <= 4, which keeps p + 4 within the zoomed panels.
  // The voltage limits must differ because BurstLoop finds its triggers between them and returns
  // at once otherwise.
  s["m_animburst"].enabled = animate && ws.voltage_min < ws.voltage_max &&
                             ws.panel(p + 4).graph_type == gt::kVoltageTrace &&
                             pn.graph_type == gt::kSdf;
}

// Markers and grayed sections belong to the channel in c0, not to the panel, so every panel
// showing that channel sees the same counts. Inserting needs a density graph and room below the
// limit; the cuts and the deletion of grayed sections look at the counts alone.
void Markers(ControlStates& s, const Workspace& ws, const Panel& pn) {
  const Channel& c = ws.channel(pn.c0);
  const bool density = IsOneOf(pn.graph_type, {gt::kSdf, gt::kSdd});
  const bool insert = density && c.marker_count < kMaxMarkers;
  const bool remove = density && c.marker_count > 0;
  s["m_insertmarker"].enabled = insert;
  s["m_deletemarker"].enabled = remove;
  s["m_insertgrayed"].enabled = density && c.grayed_count < kMaxGrayedSections;
  SetEnabled(s, {"m_deletegrayed", "m_deleteallgrayed"}, c.grayed_count > 0);
  s["m_applyforall"].enabled = insert || remove;
  s["m_cutaftermarker"].enabled = c.marker_count > 0;
  // Cutting before needs exactly one marker, while cutting after accepts one or more: with two
  // markers only m_cutaftermarker is offered.
  s["m_cutbeforemarker"].enabled = c.marker_count == 1;
}

void BurstItems(ControlStates& s, const Workspace& ws, int p, const Panel& pn) {
  const int g = pn.graph_type;
  SetEnabled(s, {"m_relativephase", "m_overlapping"},
             IsWithin(g, gt::kBurstOnsetDelay, gt::kBurstOverlap));
  s["m_relphasesdf"].enabled = IsOneOf(g, {gt::kDelayFromDensity, gt::kPhaseFromDensity});
  // The burst measures from the SDF need a kernel of fixed width.
  namespace dk = density_kernel;
  SetEnabled(s, {"m_bcpsdf", "m_bfreqsdf"},
             IsOneOf(pn.kernel, {dk::kGauss, dk::kHanning, dk::kAlpha, dk::kTriang}));
  // p > 4 guards the index p - 4. The bar plot depends on what the full panel shows, not on the
  // graph type of the zoomed panel itself.
  s["m_burstbar"].enabled =
      p > 4 && FactsOf(gt::kBurstBarPlot).KeptOver(ws.panel(p - 4).graph_type);
  s["m_bphaseresponse"].enabled = IsOneOf(g, {gt::kMsi, gt::kBurstPhaseResponse});
}

// The four display marks all read the one stimulus_display field of the panel, so changing that
// field is enough to move the mark.
void StimulusMarks(ControlStates& s, const Panel& pn) {
  s["m_stimoriginal"].checked = pn.stimulus_display == kStimulusOriginal;
  s["m_stimderivative"].checked = pn.stimulus_display == kStimulusDerivative;
  s["m_stimintegrated"].checked = pn.stimulus_display == kStimulusIntegrated;
  s["m_stimhide"].checked = pn.stimulus_display == kStimulusHidden;
  s["m_spta"].checked = false;
}

void PostStimulusItems(ControlStates& s, const Workspace& ws, int p, const Panel& pn) {
  const int g = pn.graph_type;
  SetEnabled(s, {"pm_saveprec", "m_psprec"},
             p >= 2 && g == gt::kPostStimulusScatter && ws.inw_loaded);
  s["m_spevstat"].enabled = g == gt::kPostStimulusDensity;
  s["pm_savelat"].enabled = g == gt::kPeristimulusLatency;
  s["m_loadstdinw"].enabled = ws.post_stimulus_mode && !ws.last_waveform_path.empty();
  // Narrower than m_spevstat above: the density must also be drawn as Y/n.
  s["m_remevs"].enabled = g == gt::kPostStimulusDensity && pn.plot_type == pt::kYn;
}

// The sources whose zoomed panel offers a spectrum or correlation of the
// window; only those of the ISI and the densities are built (ShowSpectrumOfZoom).
bool HasZoomedSpectrum(int source) {
  return IsOneOf(source, {gt::kIsi, gt::kIsiDeviation, gt::kSdf, gt::kSdd});
}

// The sources whose zoomed panel can average the bursts of the window.
bool HasBurstAverage(int source) { return FactsOf(gt::kIsiBurstAverage).KeptOver(source); }

// The position is the code: codes start at 1, so "Gauss" at index 2 has code 3. Reordering the
// names would change what BinKernelName and BinKernelOfName answer for existing codes.
constexpr std::array<std::string_view, 6> kBinKernelNames = {"Rect", "Triang", "Gauss",
                                                             "Hann", "Sinc",   "Alpha"};

}  // namespace

// Collects the states that depend on the selected panel and returns them without touching a
// control. It has to be called again after the selection, the panel's graph or plot type, or the
// options change.
ControlStates UpdateMenus(const Workspace& ws) {
  ControlStates s;
  const int p = ws.selected_panel;
  const Panel& pn = ws.panel(p);
  const int g = pn.graph_type;
  const bool zoomed_active = p > 4 && pn.zoom_active;
  // The graph type of the full panel that a zoomed panel belongs to, so panel 6 reads panel 2. The
  // 0 for a full panel is never looked up, because zoomed_active is false there and is tested
  // first.
  const int gq = p > 4 ? ws.panel(p - 4).graph_type : 0;

  PostStimulusButtons(s, ws);
  PlotItems(s, ws, g);
  Animation(s, ws, p, pn);
  s["pm_savebursts"].enabled = ws.options.show_cursors && g == gt::kVoltageTrace;
  SetEnabled(s,
             {"m_fouramp", "m_fourphase", "m_fourpow", "m_fourlnpow", "m_sdfcorr", "sdffourierbut",
              "sdfaucbut"},
             zoomed_active && HasZoomedSpectrum(gq));
  SetEnabled(s, {"m_burstaverage", "burstavbut"}, zoomed_active && HasBurstAverage(gq));
  Markers(s, ws, pn);
  BurstItems(s, ws, p, pn);
  // The burst menu is only switched off here, never on; AnalysisMenus is the one that can enable
  // it.
  if (ws.burst_onsets_only) s[kBurstMenu].enabled = false;
  StimulusMarks(s, pn);
  PostStimulusItems(s, ws, p, pn);
  return s;
}

// The menu-level counterpart of UpdateMenus, which needs no panel. With data loaded, the mode
// offers either the post-stimulus menu or the analyses, never both; without data all of them are
// disabled.
ControlStates AnalysisMenus(const Workspace& ws) {
  ControlStates s;
  const bool analyses = ws.data_loaded && !ws.post_stimulus_mode;
  SetEnabled(s, {kInterspikeMenu, kDensityMenu, kFourierMenu}, analyses);
  s[kBurstMenu].enabled = analyses && !ws.burst_onsets_only;
  s[kPostStimulusMenu].enabled = ws.data_loaded && ws.post_stimulus_mode;
  s[kPlotMenu].enabled = ws.data_loaded;
  return s;
}

// Depends on the plot type as well as the graph type, so the row can change when only the way of
// plotting does.
bool C1RowUsable(const Panel& panel) {
  return FactsOf(panel.graph_type).TakesSecondChannel(panel.plot_type);
}

// Row and channel are joined without a separator: row 1, channel 3 gives "cbut13". The row must
// stay a single digit for the names to remain unambiguous.
std::string ChannelButtonName(int row, int n) {
  return "cbut" + std::to_string(row) + std::to_string(n);
}

ControlStates ShowChannelButtons(const Workspace& ws) {
  ControlStates s;
  const Panel& pn = ws.panel(ws.selected_panel);
  const bool c1_usable = C1RowUsable(pn);
  // Runs over all possible channels, not just the loaded ones, so buttons left from a file with
  // more channels are disabled: with 3 channels loaded, button 4 and up are off.
  for (int n = 1; n <= kMaxChannels; ++n) {
    const bool loaded = n <= ws.channel_count;
    ControlState& b0 = s[ChannelButtonName(0, n)];
    b0.enabled = loaded;
    b0.pressed = b0.bold = pn.c0 == n;
    ControlState& b1 = s[ChannelButtonName(1, n)];
    b1.enabled = loaded && c1_usable;
    // Follows c1 even when the row is not usable, so a disabled button can still show as pressed.
    b1.pressed = b1.bold = pn.c1 == n;
  }
  return s;
}

ControlStates SettingMarks(const Workspace& ws) {
  const Options& o = ws.options;
  ControlStates s;
  // The named list keeps its entries alive for the loop below. A new option with a check mark
  // needs only a row here.
  const std::initializer_list<std::pair<std::string_view, bool>> marks = {
      {"m_allowcolorsw", o.marked_highlighted},
      {"m_separatecol", o.separate_coloured_epochs},
      {"m_hidegrayed", o.hide_grayed},
      {"m_showaps", o.show_aps},
      {"m_cursors", o.show_cursors},
      {"m_showaxes", o.show_axes},
      {"m_onebyone", !o.stat_copy_set_range},
      {"m_statlcolumn", o.stat_copy_column},
      {"m_gifoutput", o.gif_output},
      {"m_twopanelsgif", o.two_panels_gif},
      {"m_lookforddf", o.use_ddf},
      {"m_checkoversamp", o.check_oversampling},
      {"m_subtractmean", o.subtract_mean},
      {"m_hannwin", o.hanning_window},
      {"m_normsdfcorr", o.normalized_correlation},
      {"m_burstthreshold", o.bursts.method == BurstMethod::kThreshold},
      {"m_burstmaxinterval", o.bursts.method == BurstMethod::kMaxInterval},
      {"m_burstpoisson", o.bursts.method == BurstMethod::kPoissonSurprise},
      {"m_burstrank", o.bursts.method == BurstMethod::kRankSurprise},
      {"m_psthband", o.psth_band},
      {"m_psthoverlay", o.psth_overlay_conditions},
  };
  for (const auto& [name, on] : marks) s[name].checked = on;
  // A button rather than a menu item, so it shows its setting as pressed instead of checked.
  s["isimaxsetbut"].pressed = o.isi_max_to_ihwd;
  return s;
}

ControlStates SelectionControls(const Workspace& ws) {
  ControlStates s;
  const Panel& pn = ws.panel(ws.selected_panel);
  s["rectgaussbut"].pressed = pn.standard_bin;
  s["bintypebox"].text = std::string(BinKernelName(pn.bin_kernel));
  const bool rotates = pn.plot_type == pt::kReturnMap3D;
  s["left3dbut"].visible = rotates;
  s["right3dbut"].visible = rotates;
  return s;
}

// Codes outside 1..6 give an empty name, which SelectionControls then shows as an empty box,
// instead of reading past the table.
std::string_view BinKernelName(int code) {
  if (code < 1 || code > static_cast<int>(kBinKernelNames.size())) return {};
  return kBinKernelNames[static_cast<std::size_t>(code - 1)];
}

// The inverse of BinKernelName, with an exact, case-sensitive match: "Hann" gives 4, "hann" gives
// 0. Callers must treat 0 as unknown, since no kernel has that code.
int BinKernelOfName(std::string_view name) {
  for (std::size_t i = 0; i < kBinKernelNames.size(); ++i)
    if (kBinKernelNames[i] == name) return static_cast<int>(i) + 1;
  return 0;
}

}  // namespace qv
