// app/options_commands.cpp - the Options and Help menus: markers, sections, settings, dialogs.
#include "app/options_commands.h"

#include <algorithm>
#include <optional>
#include <string>

#include "analysis/spike_train.h"
#include "app/animation.h"
#include "app/application.h"
#include "app/axis_title.h"
#include "app/command_support.h"
#include "app/compute_panel.h"
#include "app/panel_select.h"
#include "app/parameter_change.h"
#include "app/recompute.h"
#include "app/statistics_copy.h"
#include "io/settings_files.h"
#include "model/code_tables.h"
#include "model/one_of.h"
#include "model/parameter_rules.h"
#include "model/parameter_table.h"
#include "render/overlays.h"

namespace qv {
namespace {

// Sections lie 8 periods before and 6 after a stretch without bursts, and
// those closer than 1.4 mean periods are one.
constexpr double kSectionLead = 8.0;
constexpr double kSectionTail = 6.0;
constexpr double kMergeDistance = 1.4;
// SearchAnomalies writes up to this many sections into the channel's grayed array before it merges
// them, so the array needs room for all of them. The limit on what is finally counted is
// kMaxGrayedSections, applied after merging.
constexpr int kSectionsMade = 256;

// The commands here act on channel C0 of the selected panel, so the answer changes as soon as
// another panel is selected or its C0 is set anew.
int SelectedChannel(const Workspace& ws) { return ws.panel(ws.selected_panel).c0; }

// The sequences that show markers and marked data, the burst measures aside.
bool ShowsMarkedData(const Panel& pn) {
  return FactsOf(pn.graph_type).draws_markers && !InBurstFamily(pn.graph_type);
}

// Panels that draw markers, of the burst measures those up to
// last_burst_type; and those that leave grayed sections out.
bool DrawsMarkers(const Panel& pn, int last_burst_type) {
  // The comparison relies on the numeric order of the graph type codes: any type numbered above
  // last_burst_type is left out, whether or not it is a burst measure.
  return FactsOf(pn.graph_type).draws_markers && pn.graph_type <= last_burst_type;
}
bool SkipsGrayed(const Panel& pn) { return FactsOf(pn.graph_type).skips_grayed; }

// Figures drawn over the picture the panel shows, where the view keeps one.
template <typename Draw>
void DrawOver(Application& app, int p, Draw draw) {
  // A null canvas means there is no kept picture to draw on, and the figure is skipped. After
  // drawing, the view has to be told that the picture changed.
  if (Canvas* canvas = app.view().PanelCanvas(p)) {
    draw(*canvas);
    app.view().PanelCanvasChanged(p);
  }
}

}  // namespace

void InsertMarker(Application& app) {
  Workspace& ws = app.ws();
  const int p = ws.selected_panel;
  Channel& c = ws.channel(SelectedChannel(ws));
  // At the limit the command ends before it touches the count or the mouse state, so no placing
  // begins.
  if (c.marker_count >= kMaxMarkers) return;
  // Markers are numbered from 1, so the count is raised first and then serves as the number of the
  // new one. It starts halfway through the recording: with an end time of 60 it stands at 30 until
  // the mouse moves it.
  ++c.marker_count;
  c.marker(c.marker_count).time = c.end_time / 2.0;
  MouseState& m = app.interaction().mouse;
  m.marker_placing = true;
  // The channel is remembered with the placing state, so the marker being placed stays tied to it
  // even if the selection changes before the click.
  m.placing_channel = SelectedChannel(ws);
  // Only panels 1 to 4 get the new marker drawn at once; for a selected zoomed panel, 5 to 8, the
  // marker exists and follows the mouse state all the same.
  if (p <= 4) DrawOver(app, p, [&](Canvas& canvas) { DrawNewestMarker(ws, p, canvas); });
  UpdateMenuStates(app);
}

namespace {

void InsertSection(Application& app) {
  Workspace& ws = app.ws();
  const int p = ws.selected_panel;
  Channel& c = ws.channel(SelectedChannel(ws));
  if (c.grayed_count >= kMaxGrayedSections) return;
  ++c.grayed_count;
  // The section starts with no width, both edges at the middle of the recording, and is spread by
  // placing its edges in turn.
  c.section(c.grayed_count) = {c.end_time / 2.0, c.end_time / 2.0};
  MouseState& m = app.interaction().mouse;
  m.section_placing = true;
  // False means the start edge is the one being placed; the end edge comes after it. The last
  // argument of DrawNewestGrayedEdge below matches this.
  m.placing_end = false;
  m.placing_channel = SelectedChannel(ws);
  if (p <= 4) DrawOver(app, p, [&](Canvas& canvas) { DrawNewestGrayedEdge(ws, p, canvas, false); });
  UpdateMenuStates(app);
}

// Grayed sections alter the data of the graph types that skip them, so those panels are computed
// anew and not just repainted. Other panels are left alone.
void AfterSectionsChanged(Application& app) {
  RecomputeWhere(app, SkipsGrayed);
  UpdateMenuStates(app);
}

// Gives each other channel the selected channel's markers or its grayed sections, replacing what
// it had. Count and array are copied together, since the count says how many entries are valid.
void CopyToAllChannels(Workspace& ws, bool markers) {
  const Channel& from = ws.channel(SelectedChannel(ws));
  for (int c = 1; c <= ws.channel_count; ++c) {
    Channel& to = ws.channel(c);
    // The addresses are compared to leave out the source channel itself, whose data needs no
    // copying.
    if (&to == &from) continue;
    if (markers) {
      to.marker_count = from.marker_count;
      to.markers = from.markers;
    } else {
      to.grayed_count = from.grayed_count;
      to.grayed = from.grayed;
    }
  }
}

// The burst cycle periods of channel c: the last panel that shows them, or
// the selected panel made to show them.
bool AnomalySections(Application& app) {
  Workspace& ws = app.ws();
  const int c = SelectedChannel(ws);
  int bp = 0;
  for (int p = 1; p <= kPanelCount; ++p) {
    const Panel& pn = ws.panel(p);
    // There is no break, so with several matching panels the highest numbered one wins. If panels
    // 2 and 6 both show the periods of channel c, bp ends as 6.
    if (pn.c0 == c && pn.graph_type == gt::kBurstCyclePeriod && pn.plot_type == pt::kYn) bp = p;
  }
  if (bp == 0) {
    // No panel shows the periods, so the selected one is turned over to them. Its C0 is c already,
    // because c was read from it.
    bp = ws.selected_panel;
    ws.panel(bp).graph_type = gt::kBurstCyclePeriod;
    ws.panel(bp).plot_type = pt::kYn;
    // The panel now shows the periods: its caption, picture and zoom window
    // follow at once, whether or not any anomaly is found.
    RefreshChain(app, bp, false);
  } else {
    // The search reads the panel's stored series, so they are computed afresh first.
    ComputePanel(app, bp);
  }
  const Panel& pn = ws.panel(bp);
  // Y holds the periods and X their burst times, taken in pairs; the shorter count bounds both
  // spans.
  const int n = std::min(pn.y_count, pn.x_count);
  return SearchAnomalies(ws, c, pn.y.span(0, n), pn.x.span(0, n));
}

// Follow-up to an edit of the spike times themselves. The spike data is prepared first because the
// time scale controls and the panels build on it; the note about the preparation comes last, when
// the panels are up to date.
void AfterSpikeEdit(Application& app) {
  PrepareSpikeData(app.ws());
  ResetTimeScaleControls(app);
  RecomputeAll(app);
  ShowPreparationNote(app);
}

void ClearFullZoomWindows(Application& app) {
  for (int k = 1; k <= 4; ++k) ClearZoom(app, k);
}

// The colour is changed in place, so callers pass a reference to the workspace's own field. A
// cancelled dialog leaves it unchanged and draws nothing; otherwise the panels are recomputed or
// merely repainted, as the caller asks.
void ChooseColour(Application& app, Colour& colour, bool recompute) {
  const std::optional<Colour> chosen = app.view().AskColour(colour);
  if (!chosen) return;
  colour = *chosen;
  if (recompute) {
    RecomputeAll(app);
  } else {
    for (int p = 1; p <= kPanelCount; ++p) app.view().RepaintPanel(p);
  }
}

void Rotate(Application& app, int step) {
  Panel& pn = app.ws().panel(app.ws().selected_panel);
  // Steps run from 0 to 11. Adding 12 before the remainder keeps a left turn from going negative:
  // from step 0, (0 - 1 + 12) % 12 gives 11, where -1 % 12 would give -1.
  pn.rotation_step = (pn.rotation_step + step + 12) % 12;
  RefreshPanel(app, app.ws().selected_panel);
}

void ShowStatisticsCopy(Application& app) {
  app.view().ShowStatistics(app.statistics_list());
  ShowSettingMarks(app);
}

// Builds the path shown to the user. The slash is added only when the folder lacks one, and an
// empty folder yields the bare name, not a path from the root.
std::string InWorkFolder(const Application& app, const char* name) {
  std::string path = app.work_folder();
  if (!path.empty() && path.back() != '/') path += '/';
  return path + name;
}

// The section items work on shown sections: hiding them ends.
void ShowGrayedSections(Application& app) {
  app.ws().options.hide_grayed = false;
  ShowSettingMarks(app);
}

}  // namespace

bool RemoveSpikesAfterMarker(Workspace& ws, int c) {
  Channel& ch = ws.channel(c);
  if (ch.marker_count == 0) return false;
  const double m = ch.marker(ch.marker_count).time;
  SpikeTrain& s = ch.spikes;
  std::int32_t i = 0;
  while (i < s.count && !(s.times[i] > m)) ++i;
  // The scan stopped at the first spike later than the marker, so i counts the spikes up to it,
  // and one more is dropped. Spikes at 1, 2, 3 and 4 with the marker at 2.5 give i = 2 and leave
  // only the spike at 1. The lower bound covers i = 0. Times must be in ascending order.
  s.count = std::max(i - 1, 0);
  --ch.marker_count;
  return true;
}

bool RemoveSpikesBeforeMarker(Workspace& ws, int c) {
  Channel& ch = ws.channel(c);
  if (ch.marker_count == 0) return false;
  const double m = ch.marker(1).time;
  SpikeTrain& s = ch.spikes;
  std::int32_t i = 0;
  while (i < s.count && s.times[i] < m) ++i;
  // Moves the remaining spikes to the front and makes the marker time zero. Times 1, 3 and 5 with
  // the marker at 2 become 1 and 3; a spike exactly at the marker stays, at 0. Going upwards is
  // required, as each value is read before its place is overwritten.
  for (std::int32_t k = i; k < s.count; ++k) s.times[k - i] = s.times[k] - m;
  s.count -= i;
  --ch.marker_count;
  return true;
}

// Works in two passes over the channel's grayed array: the first writes a section for each run of
// long periods, the second merges neighbours in place. Earlier sections of the channel are
// overwritten.
bool SearchAnomalies(Workspace& ws, int c, std::span<const double> periods,
                     std::span<const double> times) {
  Channel& ch = ws.channel(c);
  const int n = static_cast<int>(std::min(periods.size(), times.size()));
  int made = 0;
  if (n > 0) {
    double sum = 0.0;
    for (int i = 0; i < n; ++i) sum += periods[static_cast<std::size_t>(i)];
    // The mean covers all periods, the long ones included, and serves only as the measure for
    // merging.
    const double mean = sum / n;
    auto p = [&](int i) { return periods[static_cast<std::size_t>(i)]; };
    auto x = [&](int i) { return times[static_cast<std::size_t>(i)]; };
    auto missing = [&](int l) { return p(l) > p(l - 1) + p(l - 2); };
    // The test looks two periods back, hence the start at 2. Stopping before n - 1 leaves a valid
    // index for b, the first period after the run.
    for (int l = 2; l < n - 1 && made < kSectionsMade;) {
      if (!missing(l)) {
        ++l;
        continue;
      }
      const int a = l;
      while (l < n - 1 && missing(l)) ++l;
      const int b = l;
      // With periods 1, 1, 1, 5, 1, 1 and times 20, 21, 22, 23, 28, 29, only index 3 passes, as 5
      // > 1 + 1. Then a = 3 and b = 4, and the section runs from 23 - 8 * 1 = 15 to 28 + 6 * 1 =
      // 34. The edges are not limited to the recording.
      ch.grayed[static_cast<std::size_t>(made++)] = {x(a) - kSectionLead * p(a - 1),
                                                     x(b) + kSectionTail * p(b)};
      l = b + 1;
    }
    int kept = 0;
    for (int k = 0; k < made; ++k) {
      GrayedSection& into = ch.grayed[static_cast<std::size_t>(kept)];
      // Since kept never exceeds k, copying down cannot overwrite a section still to be read.
      into = ch.grayed[static_cast<std::size_t>(k)];
      // A merged section keeps the later of the two ends, so that joining
      // never uncovers what either section covered.
      while (k + 1 < made &&
             ch.grayed[static_cast<std::size_t>(k + 1)].start < into.end + kMergeDistance * mean) {
        // With a mean period of 2 the distance is 2.8: a section ending at 34 absorbs one that
        // starts at 36, since 36 < 36.8. The end may grow here, so the next section is compared
        // with the new end.
        into.end = std::max(into.end, ch.grayed[static_cast<std::size_t>(k + 1)].end);
        ++k;
      }
      ++kept;
    }
    made = kept;
  }
  // Sections past the limit are dropped from the end of the recording. With nothing found, or no
  // periods given, the count becomes 0.
  ch.grayed_count = std::min(made, kMaxGrayedSections);
  return ch.grayed_count > 0;
}

void SetParameterCommand(Application& app) {
  Workspace& ws = app.ws();
  const int g = ws.panel(ws.selected_panel).graph_type;
  const int row = app.parameter_row();
  const int id = ParameterIdOfRow(g, row);
  const ParameterPrompt prompt = ParameterPromptFor(ws.params, id);
  // A row that cannot be edited, a cancelled dialog and a text that changes nothing each end the
  // command before the parameter list is shown again or a panel is touched.
  if (!prompt.editable) return;
  const std::optional<std::string> text =
      app.view().AskText("Enter the parameter", prompt.description, prompt.value);
  if (!text) return;
  const ParameterChange change = AcceptParameterText(ws.params, id, *text);
  if (!change.changed) return;
  ws.parameter_id = id;
  app.view().ShowParameters(ParameterListRows(ws.params, g), row);
  // A typed lag must not leave the old one in the return map's title.
  if (change.lag_display) ShowAxisTitle(app);
  ApplyParameterChange(app);
}

void RenameChannel(Application& app) {
  Workspace& ws = app.ws();
  Channel& c = ws.channel(SelectedChannel(ws));
  const std::optional<std::string> name = app.view().AskText(
      "Rename channel", "Name of the cell and experimental protocol, etc.", c.name);
  if (!name) return;
  // Only a cancelled dialog keeps the old name; an empty text is taken as the new one. A name
  // shorter than the limit passes whole.
  c.name = name->substr(0, kRenamedChannelLength);
  for (int p = 1; p <= kPanelCount; ++p) RefreshPanel(app, p);
}

void OnStatisticsListDoubleClick(Application& app, int row) {
  const std::string text =
      StatisticsClipboardText(app.ws(), app.interaction().statistics_copy, row);
  // An empty text means there is nothing to copy, and the clipboard keeps its contents.
  if (!text.empty()) app.view().SetClipboardText(text);
}

void OnStatisticsListPress(Application& app, int row, bool right_button) {
  if (StatisticsListClick(app.ws(), app.interaction().statistics_copy, app.statistics_list(), row,
                          right_button))
    ShowStatisticsCopy(app);
}

void DeleteMarker(Application& app) {
  Channel& ch = app.ws().channel(SelectedChannel(app.ws()));
  // Markers are dropped from the end of the numbering, so the highest numbered one goes, whatever
  // its time.
  if (ch.marker_count > 0) --ch.marker_count;
  RepaintWhere(app, [](const Panel& pn) { return DrawsMarkers(pn, gt::kBurstOnsetDelay); });
  UpdateMenuStates(app);
}

void ApplyMarkersForAllChannels(Application& app) {
  CopyToAllChannels(app.ws(), true);
  RepaintWhere(app, [](const Panel& pn) { return DrawsMarkers(pn, gt::kSpikesPerLength); });
}

void RepaintMarkedReturnMaps(Application& app) {
  RepaintWhere(app, [](const Panel& pn) {
    return ShowsMarkedData(pn) && IsOneOf(pn.plot_type, {pt::kReturnMap2D, pt::kY1Y0});
  });
}

void RepaintMarkedSequences(Application& app) {
  RepaintWhere(app, [](const Panel& pn) {
    return ShowsMarkedData(pn) && IsOneOf(pn.plot_type, {pt::kYn, pt::kReturnMap2D, pt::kY1Y0});
  });
}

void CutSpikesAfterMarker(Application& app) {
  if (RemoveSpikesAfterMarker(app.ws(), SelectedChannel(app.ws()))) AfterSpikeEdit(app);
}

void CutSpikesBeforeMarker(Application& app) {
  if (RemoveSpikesBeforeMarker(app.ws(), SelectedChannel(app.ws()))) AfterSpikeEdit(app);
}

void InsertGrayedSection(Application& app) {
  ShowGrayedSections(app);
  InsertSection(app);
}

void DeleteLastGrayedSection(Application& app) {
  ShowGrayedSections(app);
  Channel& ch = app.ws().channel(SelectedChannel(app.ws()));
  ch.grayed_count = std::max(ch.grayed_count - 1, 0);
  AfterSectionsChanged(app);
}

void DeleteAllGrayedSections(Application& app) {
  ShowGrayedSections(app);
  // Resetting the count is enough: array entries beyond it are not in use, and InsertSection
  // writes its slot anew.
  app.ws().channel(SelectedChannel(app.ws())).grayed_count = 0;
  AfterSectionsChanged(app);
}

void ApplyGrayedToAllChannels(Application& app) {
  ShowGrayedSections(app);
  CopyToAllChannels(app.ws(), false);
  // Any channel may have got new sections, so all panels are recomputed, not just those
  // AfterSectionsChanged would pick.
  RecomputeAll(app);
}

void SearchAnomaliesInBursts(Application& app) {
  ShowGrayedSections(app);
  if (AnomalySections(app)) RecomputeAll(app);
}

void RearrangePanels(Application& app) {
  Workspace& ws = app.ws();
  // Arrangements are numbered from 1 and the last one leads back to the first: the remainder of
  // the last is 0, plus 1 gives 1.
  ws.panel_arrangement = ws.panel_arrangement % arrangement::kTwoBesideZoomed + 1;
  app.view().SetPanelArrangement(ws.panel_arrangement);
}

void RefreshZoomedDensities(Application& app) {
  for (int z = 5; z <= 8; ++z) {
    const Panel& zp = app.ws().panel(z);
    // Among the zoomed panels, only active ones that show the density as a plain sequence are
    // refreshed.
    if (zp.zoom_active && zp.graph_type == gt::kSdf && zp.plot_type == pt::kYn)
      RefreshPanel(app, z);
  }
}

void RepaintZoomedPanels(Application& app) {
  // The zoomed panels' renderers draw the cursors while they are shown.
  for (int z = 5; z <= 8; ++z) app.view().RepaintPanel(z);
}

void RecomputeIntervalRanges(Application& app) {
  // The y range changes, so zoom windows drawn on the old one go.
  RecomputeWhere(app, {.clear_zoom = true}, [](const Panel& pn) {
    return IsOneOf(pn.graph_type,
                   {gt::kIsi, gt::kIsiDeviation, gt::kMsi, gt::kIsiRatio, gt::kIsiSteepness}) &&
           IsOneOf(pn.plot_type, {pt::kYn, pt::kReturnMap2D, pt::kYt});
  });
}

void TurnReturnMapRight(Application& app) { Rotate(app, 1); }
void TurnReturnMapLeft(Application& app) { Rotate(app, -1); }

void ChooseScreenFont(Application& app) {
  if (app.view().AskPanelFont())
    for (int q = 1; q <= kPanelCount; ++q) app.view().RepaintPanel(q);
}

void ChooseBackgroundColour(Application& app) {
  ChooseColour(app, app.ws().background_colour, false);
}

void ChooseAxisColour(Application& app) { ChooseColour(app, app.ws().axis_colour, true); }

void ShowMoreOptions(Application& app) {
  // The zoom windows of panels 1 to 4 go before the dialog opens, so they are gone even when it is
  // cancelled.
  ClearFullZoomWindows(app);
  if (app.view().ShowOptionsDialog(false)) RecomputeAll(app);
}

void ShowAnimationParameters(Application& app) {
  ClearFullZoomWindows(app);
  app.view().ShowOptionsDialog(true);
}

void StartStatisticsRange(Application& app) {
  StartRangeSelection(app.ws(), app.interaction().statistics_copy, app.statistics_list());
  ShowStatisticsCopy(app);
}

void SaveDesktopFile(Application& app) {
  const std::array<int, 4> b = app.view().MainWindowBounds();
  WriteDesktopFile(app.ws(), WindowGeometry{b[0], b[1], b[2], b[3]}, app.work_folder());
  ShowFileWritten(app, InWorkFolder(app, kDesktopFileName));
}

void SaveSettingsFile(Application& app) {
  WriteSettingsFile(app.ws().params, app.work_folder());
  ShowFileWritten(app, InWorkFolder(app, kSettingsFileName));
}

void CopyGraph(Application& app) { app.view().CopyPanelPicture(app.ws().selected_panel); }
void SaveGraphAs(Application& app) { app.view().SavePicture(app.ws().selected_panel); }
// Panel numbers start at 1, so 0 is free to ask for the picture of all panels.
void SavePanelsAs(Application& app) { app.view().SavePicture(0); }

void ShowHelpIndex(Application& app) { app.view().ShowHelpTopic("contents"); }
void ShowHelpMenus(Application& app) { app.view().ShowHelpTopic("menus"); }
void ShowHelpProcedures(Application& app) { app.view().ShowHelpTopic("procedures"); }
void ShowAboutBox(Application& app) { app.view().ShowAboutBox(); }

}  // namespace qv
