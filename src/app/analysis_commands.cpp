// app/analysis_commands.cpp - the handlers of the analysis and plot menus and their buttons.
#include "app/analysis_commands.h"

#include <optional>

#include "analysis/intervals.h"
#include "analysis/isi_ranking.h"
#include "analysis/spike_events.h"
#include "analysis/spike_train.h"
#include "app/application.h"
#include "app/availability.h"
#include "app/busy.h"
#include "app/command_support.h"
#include "app/compute_panel.h"
#include "app/panel_select.h"
#include "app/recompute.h"
#include "io/event_file.h"
#include "model/code_tables.h"
#include "model/limits.h"
#include "model/one_of.h"

namespace qv {
namespace {

Panel& Selected(Application& app) { return app.ws().panel(app.ws().selected_panel); }

// The bin controls recompute only what shows bins.
void AfterBinChange(Application& app) {
  // Callers store the new bin setting before calling this. A panel with another plot type
  // therefore keeps the setting without being recomputed for it.
  const int p = app.ws().selected_panel;
  if (IsOneOf(app.ws().panel(p).plot_type, {pt::kHistogram, pt::kColourMap}))
    RefreshChain(app, p, true);
  else
    SelectAgain(app);
}

bool FirstSpikeAtZero(const Workspace& ws, const Panel& pn) {
  // The count is tested first, so an empty train never has its first time read. The comparison is
  // exact: a spike slightly after 0 does not count as one at zero.
  const SpikeTrain& s = ws.channel(pn.c0).spikes;
  return s.count > 0 && s.times[0] == 0.0;
}

// The zoomed panels 5..8 whose graph type is one of the list, computed and
// refreshed.
void RecomputeZoomedShowing(Application& app, std::initializer_list<int> graph_types) {
  for (int z = 5; z <= 8; ++z) {
    if (!IsOneOf(app.ws().panel(z).graph_type, graph_types)) continue;
    ComputePanel(app, z);
    RefreshPanel(app, z);
  }
}

// The source graph type of a zoomed panel whose zoom window is active over
// an ISI, SDF or SDD panel; 0 otherwise.
int ZoomSourceForFourier(const Workspace& ws, int p) {
  // Zoomed panel p shows the window of panel p - 4, so panel 7 looks at panel 3. Panels 1 to 4
  // have no source, and the conditional keeps p - 4 from being used as an index for them.
  const int source = p > 4 ? ws.panel(p - 4).graph_type : 0;
  if (p <= 4 || !ws.panel(p).zoom_active || !IsOneOf(source, {gt::kIsi, gt::kSdf, gt::kSdd}))
    return 0;
  return source;
}

}  // namespace

void RefreshChainAndColourFlags(Application& app) {
  RefreshChain(app, app.ws().selected_panel, true);
}

void RefreshChainOfSelected(Application& app) { RefreshChain(app, app.ws().selected_panel, false); }

void RecomputeSelected(Application& app) {
  // Callers change the panel's fields before this call, since the computation reads the panel as
  // it then stands.
  ComputePanel(app, app.ws().selected_panel);
  RefreshPanel(app, app.ws().selected_panel);
  SelectAgain(app);
}

void ToggleStandardBin(Application& app) {
  Panel& pn = Selected(app);
  pn.standard_bin = !pn.standard_bin;
  AfterBinChange(app);
}

void RemoveOversampledOfSelected(Application& app) {
  ViewProgress progress(app);
  // A false result means the panels are left as they are, without a recomputation.
  if (RemoveOversampledSpikes(app.ws(), app.ws().selected_panel, progress)) RecomputeAll(app);
}

void RankIsisOfSelected(Application& app) {
  Workspace& ws = app.ws();
  Selected(app).plot_type = pt::kYn;
  IsiSequence(ws, ws.selected_panel);
  RankingIsis(ws, ws.selected_panel);
  RecomputeAll(app);
}

void DetectBurstsOfChannels(Application& app) {
  Selected(app).plot_type = pt::kYn;
  // The plot type has already changed at this point, even when the detection returns false and
  // nothing is recomputed.
  if (DetectBursts(app.ws())) RecomputeAll(app);
}

void AddSpikeAtZeroCommand(Application& app) {
  Workspace& ws = app.ws();
  Panel& pn = Selected(app);
  pn.plot_type = pt::kYn;
  // This makes the command repeatable: a train that already begins at exactly 0 gets no second
  // spike there. The plot type is still set, but neither the recomputation nor the note follows.
  if (FirstSpikeAtZero(ws, pn)) return;
  AddSpikeAtZero(ws);
  RecomputeAll(app);
  ShowPreparationNote(app);
}

void AddClosingSpikeCommand(Application& app) {
  Selected(app).plot_type = pt::kYn;
  AddClosingSpike(app.ws());
  RecomputeAll(app);
  ShowPreparationNote(app);
}

void BinTypeChosen(Application& app, std::string_view name) {
  const int kernel = BinKernelOfName(name);
  // A name that yields 0 leaves the panel's kernel and its display untouched.
  if (kernel == 0) return;
  Selected(app).bin_kernel = kernel;
  AfterBinChange(app);
}

void ChooseGraphColour(Application& app) {
  Workspace& ws = app.ws();
  const Panel& pn = Selected(app);
  // Both codes index the colour table directly, so a value outside its rows or columns must return
  // before the lookup.
  if (pn.graph_type < 0 || pn.graph_type >= kGraphColourRows || pn.plot_type < 0 ||
      pn.plot_type >= kGraphColourColumns)
    return;
  // This refers to the shared table entry, not to a colour of the panel, so the assignment below
  // affects every panel with the same graph and plot type. If no colour is chosen, the entry stays
  // unchanged.
  Colour& entry = ws.graph_colours[static_cast<std::size_t>(pn.graph_type)]
                                  [static_cast<std::size_t>(pn.plot_type)];
  const std::optional<Colour> chosen = app.view().AskColour(entry);
  if (!chosen) return;
  entry = *chosen;
  // The copies keep the comparison fixed through the loop, which also refreshes the selected panel
  // that pn refers to.
  const int g = pn.graph_type, plot = pn.plot_type;
  for (int q = 1; q <= kPanelCount; ++q)
    if (ws.panel(q).graph_type == g && ws.panel(q).plot_type == plot) RefreshPanel(app, q);
}

void ChoosePlotType(Application& app, int plot_type) {
  const int p = app.ws().selected_panel;
  Panel& pn = Selected(app);
  // The old type must be saved before pn changes, because it decides below whether the series is
  // recomputed and whether the zoom window is cleared.
  const int previous = pn.plot_type;
  if (previous == pt::kSpectrogram) pn.graph_type = gt::kSdf;
  int plot = plot_type;
  // This tests the graph type after the spectrogram step above. A scatter asked for Y/n or Y/t is
  // given the spike scatter plot instead, and the later comparisons use that substituted type.
  if ((plot == pt::kYn || plot == pt::kYt) && pn.graph_type == gt::kPostStimulusScatter)
    plot = pt::kSpikeScatter;
  pn.plot_type = plot;
  // Y/n, Y/t and both return maps draw the same series.
  const bool same_series = IsOneOf(plot, {pt::kYn, pt::kYt, pt::kReturnMap2D, pt::kReturnMap3D}) &&
                           IsOneOf(previous, {pt::kYn, pt::kReturnMap2D, pt::kReturnMap3D});
  // Going from Y/n to a 2D return map, for example, keeps the computed values and only redraws
  // them.
  if (!same_series) ComputePanel(app, p);
  // A zoom window drawn on the old plot selects nothing sensible on the new.
  if (p <= 4 && plot != previous) ClearZoom(app, p);
  RefreshPanel(app, p);
  SelectAgain(app);
  // No refresh chain is started here, so the colour-map flags need their own update.
  UpdateColourMapFlags(app);
}

void StepLineStyle(Application& app) {
  Panel& pn = Selected(app);
  // The style cycles through 0, 1, 2 and back to 0.
  pn.line_style = (pn.line_style + 1) % 3;
  RefreshPanel(app, app.ws().selected_panel);
}

void MakeKernelAdaptive(Application& app) {
  Panel& pn = Selected(app);
  pn.plot_type = pt::kYn;
  // The fixed-width kernels have odd codes; their adaptive forms follow
  // them. A kernel that is adaptive already stays as it is.
  if (pn.graph_type == gt::kSdf && pn.kernel % 2 == 1) ++pn.kernel;
  // The chain runs even when the kernel was already adaptive, because the plot type may have
  // changed. Kernel 1 becomes 2, while 2 stays 2.
  RefreshChainAndColourFlags(app);
}

void ShowBurstAverage(Application& app) {
  Workspace& ws = app.ws();
  const int p = ws.selected_panel;
  Panel& pn = Selected(app);
  pn.plot_type = pt::kYn;
  // The panel number is tested before p - 4 is used as an index. Without an active zoom window
  // only the plot type has been set, and no refresh follows.
  if (p <= 4 || !pn.zoom_active) return;
  // The choice depends on the source panel's graph type, not on pn's own. A zoomed panel already
  // showing a burst average can therefore be asked again and gets the same result. SDF and SDD
  // sources share one burst-average type, and any other source leaves the graph type as it was.
  const int source = ws.panel(p - 4).graph_type;
  if (source == gt::kIsi)
    pn.graph_type = gt::kIsiBurstAverage;
  else if (source == gt::kIsiInst)
    pn.graph_type = gt::kIsiInstBurstAverage;
  else if (source == gt::kSdf || source == gt::kSdd)
    pn.graph_type = gt::kSdfBurstAverage;
  else
    return;
  RefreshChain(app, p, true);
}

void ShowSpectrumOfZoom(Application& app, int mode) {
  Workspace& ws = app.ws();
  Panel& pn = Selected(app);
  pn.plot_type = pt::kYn;
  // Because the source is looked up afresh, a panel that already shows a spectrum can switch to
  // another mode, say from power to phase, without first returning to its zoomed series.
  const int source = ZoomSourceForFourier(ws, ws.selected_panel);
  if (source == 0) return;
  pn.fourier_mode = mode;
  // Only three sources pass the test above, so the last branch can only mean SDD.
  pn.graph_type = source == gt::kIsi   ? gt::kIsiFourier
                  : source == gt::kSdf ? gt::kSdfFourier
                                       : gt::kSddFourier;
  RefreshChainOfSelected(app);
}

void ShowCorrelationOfZoom(Application& app) {
  Workspace& ws = app.ws();
  Panel& pn = Selected(app);
  pn.plot_type = pt::kYn;
  if (ZoomSourceForFourier(ws, ws.selected_panel) == 0) return;
  // Equal channels give the autocorrelation, different ones the crosscorrelation. Both use the SDF
  // codes even when the source is an ISI or SDD panel.
  pn.graph_type = pn.c1 == pn.c0 ? gt::kSdfAutocorrelation : gt::kSdfCrosscorrelation;
  RefreshChainOfSelected(app);
}

void RecomputeZoomedSpectra(Application& app) { RecomputeZoomedShowing(app, {gt::kSdfFourier}); }

void RecomputeZoomedCorrelations(Application& app) {
  RecomputeZoomedShowing(app, {gt::kSdfAutocorrelation, gt::kSdfCrosscorrelation});
}

void ShowPostStimulusScatter(Application& app) {
  Panel& pn = Selected(app);
  // Both channel fields and both types must be set before RecomputeSelected, which computes the
  // panel from them.
  pn.c1 = pn.c0;
  pn.graph_type = gt::kPostStimulusScatter;
  pn.plot_type = pt::kSpikeScatter;
  RecomputeSelected(app);
}

void ShowStimulusAs(Application& app, int display) {
  Selected(app).stimulus_display = display;
  RecomputeSelected(app);
}

void WriteSpikeEventStatistics(Application& app) {
  Workspace& ws = app.ws();
  app.view().SetBusyCursor(true);
  const std::optional<SpikeEventTable> table = SpikeEventFileTable(ws, ws.selected_panel);
  // Without a table no file is written and no message appears; only the cursor is restored. With
  // one, the message follows the write, so it is shown only after WriteSpikeEventFile has
  // returned.
  if (table) {
    const std::string path = SpikeEventFilePath(ws.data_file_path);
    WriteSpikeEventFile(path, table->times, table->values, table->first_centre, table->jitter_ms);
    ShowFileWritten(app, path);
  }
  app.view().SetBusyCursor(false);
}

void RemoveEventsBelowLimitOfSelected(Application& app) {
  // The recomputation follows unconditionally, whether or not events were removed.
  RemoveEventsBelowLimit(app.ws(), app.ws().selected_panel);
  RecomputeAll(app);
}

}  // namespace qv
