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
#include "app/method_commands.h"
#include "app/panel_select.h"
#include "app/recompute.h"
#include "io/event_file.h"
#include "model/code_tables.h"
#include "model/limits.h"
#include "model/one_of.h"

namespace qv {
namespace {

// A row that sets the graph type and plot type of the selected panel.
struct PanelRow {
  std::string_view control;
  int graph_type;
  int plot_type;
};

template <std::size_t N>
const PanelRow* Find(const PanelRow (&rows)[N], std::string_view control) {
  for (const PanelRow& r : rows)
    if (r.control == control) return &r;
  return nullptr;
}

constexpr int kUnchanged = -1;

constexpr PanelRow kInterspikeRows[] = {
    {"m_isi", 1, 1},         {"isibut", 1, 1},         {"m_isicum", 2, 1},
    {"isicumbut", 2, 1},     {"m_isicv", 25, 1},       {"m_isimean", 10, 1},
    {"m_isisd", 11, 1},      {"m_isiskew", 12, 1},     {"m_isikurt", 13, 1},
    {"m_isidev", 3, 1},      {"isidevbut", 3, 1},      {"m_isidevcum", 4, 1},
    {"m_isidevmean", 14, 1}, {"m_isidevsd", 15, 1},    {"m_isidevskew", 16, 1},
    {"m_isidevkurt", 17, 1}, {"m_isiphase", 21, 8},    {"m_isiinstphase", 22, 8},
    {"m_isiinst", 19, 1},    {"isiinstbut", 19, 1},    {"m_isiinstdev", 20, 1},
    {"m_isiratio", 26, 1},   {"m_isisteep", 27, 1},    {"m_shuffling", kUnchanged, 1},
    {"isihistobut", 1, 4},   {"isicumhistobut", 2, 4},
};

Panel& Selected(Application& app) { return app.ws().panel(app.ws().selected_panel); }

// The bin controls recompute only what shows bins.
void AfterBinChange(Application& app) {
  const int p = app.ws().selected_panel;
  if (IsOneOf(app.ws().panel(p).plot_type, {pt::kHistogram, pt::kColourMap}))
    RefreshChain(app, p, true);
  else
    SelectAgain(app);
}

bool FirstSpikeAtZero(const Workspace& ws, const Panel& pn) {
  const SpikeTrain& s = ws.channel(pn.c0).spikes;
  return s.count > 0 && s.times[0] == 0.0;
}

}  // namespace

bool OnInterspikeCommand(Application& app, std::string_view control) {
  Workspace& ws = app.ws();
  const int p = ws.selected_panel;
  Panel& pn = Selected(app);
  if (control == "rectgaussbut") {
    pn.standard_bin = !pn.standard_bin;
    AfterBinChange(app);
    return true;
  }
  if (control == "m_oversamp") {
    ViewProgress progress(app);
    if (RemoveOversampledSpikes(ws, p, progress)) RecomputeAll(app);
    return true;
  }
  if (control == "m_checkoversamp") {
    ws.options.check_oversampling = !ws.options.check_oversampling;
    ShowSettingMarks(app);
    return true;
  }
  if (const PanelRow* row = Find(kInterspikeRows, control)) {
    pn.plot_type = pt::kYn;
    if (row->graph_type != kUnchanged) pn.graph_type = row->graph_type;
    pn.plot_type = row->plot_type;
    RefreshChain(app, p, true);
    return true;
  }
  if (control == "m_ranking") {
    pn.plot_type = pt::kYn;
    IsiSequence(ws, p);
    RankingIsis(ws, p);
    RecomputeAll(app);
  } else if (control == "m_detburst") {
    pn.plot_type = pt::kYn;
    if (DetectBursts(ws)) RecomputeAll(app);
  } else if (control == "m_isifiltering") {
    // The filter is not part of this version; the item stays disabled.
    pn.plot_type = pt::kYn;
  } else if (control == "m_addspike0") {
    pn.plot_type = pt::kYn;
    if (FirstSpikeAtZero(ws, pn)) return true;
    AddSpikeAtZero(ws);
    RecomputeAll(app);
    ShowPreparationNote(app);
  } else if (control == "m_addcspike") {
    pn.plot_type = pt::kYn;
    AddClosingSpike(ws);
    RecomputeAll(app);
    ShowPreparationNote(app);
  } else {
    return false;
  }
  return true;
}

void BinTypeChosen(Application& app, std::string_view name) {
  const int kernel = BinKernelOfName(name);
  if (kernel == 0) return;
  Selected(app).bin_kernel = kernel;
  AfterBinChange(app);
}

bool OnPlotCommand(Application& app, std::string_view control) {
  Workspace& ws = app.ws();
  const int p = ws.selected_panel;
  Panel& pn = Selected(app);
  if (control == "m_graphcol" || control == "pm_graphcol") {
    if (pn.graph_type < 0 || pn.graph_type >= kGraphColourRows || pn.plot_type < 0 ||
        pn.plot_type >= kGraphColourColumns)
      return true;
    Colour& entry = ws.graph_colours[static_cast<std::size_t>(pn.graph_type)]
                                    [static_cast<std::size_t>(pn.plot_type)];
    const std::optional<Colour> chosen = app.view().AskColour(entry);
    if (!chosen) return true;
    entry = *chosen;
    const int g = pn.graph_type, plot = pn.plot_type;
    for (int q = 1; q <= kPanelCount; ++q)
      if (ws.panel(q).graph_type == g && ws.panel(q).plot_type == plot) RefreshPanel(app, q);
    return true;
  }
  if (control == "m_linestyle") {
    StepLineStyle(app);
    return true;
  }
  static constexpr PanelRow kPlotRows[] = {
      {"m_plotcartesian", 0, 1}, {"pt_ynbut", 0, 1},     {"m_plotyt", 0, 13},
      {"pt_ytbut", 0, 13},       {"m_retmap", 0, 2},     {"pt_retmapbut", 0, 2},
      {"m_y1y0", 0, 9},          {"m_3dretmap", 0, 3},   {"pt_3dretmapbut", 0, 3},
      {"m_histo", 0, 4},         {"pt_histobut", 0, 4},  {"m_cmap", 0, 5},
      {"pt_cmapbut", 0, 5},      {"m_recmap", 0, 6},     {"pt_recmapbut", 0, 6},
      {"m_symmap", 0, 7},        {"pt_symmapbut", 0, 7}, {"m_phaseplot", 0, 8},
  };
  const PanelRow* row = Find(kPlotRows, control);
  if (row == nullptr) return false;
  const int previous = pn.plot_type;
  if (previous == pt::kSpectrogram) pn.graph_type = gt::kSdf;
  int plot = row->plot_type;
  if ((plot == pt::kYn || plot == pt::kYt) && pn.graph_type == gt::kPostStimulusScatter)
    plot = pt::kSpikeScatter;
  pn.plot_type = plot;
  // Y/n, Y/t and both return maps draw the same series.
  const bool same_series = IsOneOf(plot, {pt::kYn, pt::kYt, pt::kReturnMap2D, pt::kReturnMap3D}) &&
                           IsOneOf(previous, {pt::kYn, pt::kReturnMap2D, pt::kReturnMap3D});
  if (!same_series) ComputePanel(app, p);
  // A zoom window drawn on the old plot selects nothing sensible on the new.
  if (p <= 4 && plot != previous) ClearZoom(app, p);
  RefreshPanel(app, p);
  SelectAgain(app);
  UpdateColourMapFlags(app);
  return true;
}

void StepLineStyle(Application& app) {
  Panel& pn = Selected(app);
  pn.line_style = (pn.line_style + 1) % 3;
  RefreshPanel(app, app.ws().selected_panel);
}

bool OnSpikeDensityCommand(Application& app, std::string_view control) {
  Workspace& ws = app.ws();
  const int p = ws.selected_panel;
  Panel& pn = Selected(app);
  // The density commands that the post-stimulus menu shares make its density.
  const int density = ws.post_stimulus_mode ? gt::kPostStimulusDensity : gt::kSdf;
  struct KernelRow {
    std::string_view control;
    int graph_type;  // 0: the density of the mode
    int kernel;
  };
  static constexpr KernelRow kRows[] = {
      {"m_sdfrect", gt::kSdf, 3},   {"m_sdftriang", 0, 11},        {"m_sdfgauss", 0, 1},
      {"sdfgaussbut", 0, 1},        {"m_sdfhann", 0, 7},           {"sdfhannbut", 0, 7},
      {"m_sdffrench", gt::kSdf, 5}, {"sdffrenchbut", gt::kSdf, 5}, {"m_sdfalpha", gt::kSdf, 9},
      {"m_sdfexp3", gt::kSdf, 13},
  };
  for (const KernelRow& r : kRows) {
    if (r.control != control) continue;
    pn.plot_type = pt::kYn;
    pn.graph_type = r.graph_type == 0 ? density : r.graph_type;
    pn.kernel = r.kernel;
    RefreshChain(app, p, true);
    return true;
  }
  if (control == "m_burstaverage" || control == "burstavbut") {
    pn.plot_type = pt::kYn;
    if (p <= 4 || !pn.zoom_active) return true;
    const int source = ws.panel(p - 4).graph_type;
    if (source == gt::kIsi)
      pn.graph_type = gt::kIsiBurstAverage;
    else if (source == gt::kIsiInst)
      pn.graph_type = gt::kIsiInstBurstAverage;
    else if (source == gt::kSdf || source == gt::kSdd)
      pn.graph_type = gt::kSdfBurstAverage;
    else
      return true;
    RefreshChain(app, p, true);
    return true;
  }
  if (control == "m_adaptrec") {
    pn.plot_type = pt::kYn;
    // The fixed-width kernels have odd codes; their adaptive forms follow
    // them. A kernel that is adaptive already stays as it is.
    if (pn.graph_type == gt::kSdf && pn.kernel % 2 == 1) ++pn.kernel;
  } else if (control == "m_adaptexp") {
    pn.plot_type = pt::kYn;
  } else if (control == "m_sdfderive" || control == "sdfderivebut") {
    pn.plot_type = pt::kYn;
    pn.graph_type = gt::kSdd;
  } else if (control == "m_sdfphase") {
    pn.graph_type = gt::kSdfPhase;
    pn.plot_type = pt::kPhasePlot;
  } else if (control == "m_ddf") {
    pn.graph_type = gt::kVoltageTrace;
    pn.plot_type = pt::kYn;
  } else {
    return false;
  }
  RefreshChain(app, p, true);
  return true;
}

bool OnFourierCommand(Application& app, std::string_view control) {
  Workspace& ws = app.ws();
  const int p = ws.selected_panel;
  Panel& pn = Selected(app);
  auto toggle = [&](bool& option, std::initializer_list<int> graph_types) {
    option = !option;
    ShowSettingMarks(app);
    for (int z = 5; z <= 8; ++z) {
      if (!IsOneOf(ws.panel(z).graph_type, graph_types)) continue;
      ComputePanel(app, z);
      RefreshPanel(app, z);
    }
  };
  if (control == "m_subtractmean") {
    toggle(ws.options.subtract_mean, {gt::kSdfFourier});
    return true;
  }
  if (control == "m_hannwin") {
    toggle(ws.options.hanning_window, {gt::kSdfFourier});
    return true;
  }
  if (control == "m_normsdfcorr") {
    toggle(ws.options.normalized_correlation, {gt::kSdfAutocorrelation, gt::kSdfCrosscorrelation});
    return true;
  }
  static constexpr std::string_view kModes[] = {"m_fouramp", "m_fourpow", "m_fourlnpow",
                                                "m_fourphase"};
  int mode = 0;
  for (int m = 0; m < 4; ++m)
    if (control == kModes[m]) mode = m + 1;
  if (control == "sdffourierbut") mode = 1;
  const bool spectrogram = control == "m_sdfspectro" || control == "fourspectrobut";
  const bool correlation = control == "m_sdfcorr" || control == "sdfaucbut";
  if (!spectrogram && !correlation && mode == 0) return false;

  pn.plot_type = pt::kYn;
  if (spectrogram) {
    pn.graph_type = gt::kSdfSpectrogram;
    pn.plot_type = pt::kSpectrogram;
  } else {
    const int source = p > 4 ? ws.panel(p - 4).graph_type : 0;
    if (p <= 4 || !pn.zoom_active || !IsOneOf(source, {gt::kIsi, gt::kSdf, gt::kSdd})) return true;
    if (correlation) {
      pn.graph_type = pn.c1 == pn.c0 ? gt::kSdfAutocorrelation : gt::kSdfCrosscorrelation;
    } else {
      pn.fourier_mode = mode;
      pn.graph_type = source == gt::kIsi   ? gt::kIsiFourier
                      : source == gt::kSdf ? gt::kSdfFourier
                                           : gt::kSddFourier;
    }
  }
  RefreshChain(app, p, false);
  return true;
}

bool OnBurstCommand(Application& app, std::string_view control) {
  if (BurstMethodCommand(app, control)) return true;
  static constexpr PanelRow kRows[] = {
      {"m_bcp", 50, 1},
      {"bcpbut", 50, 1},
      {"m_burstlength", 51, 1},
      {"burstlengthbut", 51, 1},
      {"m_duty", 52, 1},
      {"m_burstfrequency", 53, 1},
      {"m_nspikesinburst", 54, 1},
      {"m_nspikesperbcp", 55, 1},
      {"m_nspikesperblength", 64, 1},
      {"m_bsilent", 59, 1},
      {"m_burstbar", 67, 1},
      {"m_bphaseresponse", 68, 1},
      {"m_bcpsdf", 62, 1},
      {"m_bfreqsdf", 63, 1},
      {"m_relativephase", 57, 1},
      {"m_relphasesdf", 66, 1},
      {"m_overlapping", kUnchanged, 1},
  };
  const PanelRow* row = Find(kRows, control);
  if (row == nullptr) return false;
  Panel& pn = Selected(app);
  pn.plot_type = pt::kYn;
  if (row->graph_type != kUnchanged) pn.graph_type = row->graph_type;
  RefreshChain(app, app.ws().selected_panel, false);
  return true;
}

bool OnPostStimulusCommand(Application& app, std::string_view control) {
  if (PsthBandCommand(app, control)) return true;
  Workspace& ws = app.ws();
  const int p = ws.selected_panel;
  Panel& pn = Selected(app);
  static constexpr PanelRow kRows[] = {
      {"m_psthrect", 71, 1},   {"m_psthgauss", 71, 1}, {"m_psthhann", 71, 1},
      {"m_psisihisto", 75, 4}, {"m_psprec", 73, 14},   {"m_spnt", 74, 14},
  };
  if (control == "m_spevstat") {
    app.view().SetBusyCursor(true);
    const std::optional<SpikeEventTable> table = SpikeEventFileTable(ws, p);
    if (table) {
      const std::string path = SpikeEventFilePath(ws.data_file_path);
      WriteSpikeEventFile(path, table->times, table->values, table->first_centre, table->jitter_ms);
      ShowFileWritten(app, path);
    }
    app.view().SetBusyCursor(false);
    return true;
  }
  if (control == "m_remevs") {
    RemoveEventsBelowLimit(ws, p);
    RecomputeAll(app);
    return true;
  }
  if (const PanelRow* row = Find(kRows, control)) {
    pn.graph_type = row->graph_type;
    pn.plot_type = row->plot_type;
    if (control == "m_psthrect") pn.kernel = 3;
    if (control == "m_psthgauss") pn.kernel = 1;
    if (control == "m_psthhann") pn.kernel = 7;
  } else if (control == "m_psscatter") {
    pn.c1 = pn.c0;
    pn.graph_type = gt::kPostStimulusScatter;
    pn.plot_type = pt::kSpikeScatter;
  } else if (control == "m_spta") {
    pn.graph_type = 72;
  } else if (control == "m_stimoriginal") {
    pn.stimulus_display = 1;
  } else if (control == "m_stimderivative") {
    pn.stimulus_display = 2;
  } else if (control == "m_stimintegrated") {
    pn.stimulus_display = 3;
  } else if (control == "m_stimhide") {
    pn.stimulus_display = 0;
  } else {
    return false;
  }
  ComputePanel(app, p);
  RefreshPanel(app, p);
  SelectAgain(app);
  return true;
}

}  // namespace qv
