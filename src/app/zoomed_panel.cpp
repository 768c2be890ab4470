// app/zoomed_panel.cpp - Compute zoomed panel: following the source, then the transform of the
// range.
#include "app/zoomed_panel.h"

#include "analysis/burst_averages.h"
#include "analysis/bursts.h"
#include "analysis/entropy.h"
#include "analysis/intervals.h"
#include "analysis/maps.h"
#include "analysis/measure_histograms.h"
#include "analysis/spectra.h"
#include "analysis/spike_events.h"
#include "analysis/statistics.h"
#include "analysis/voltage_trace.h"
#include "app/application.h"
#include "app/busy.h"
#include "app/compute_panel.h"
#include "app/panel_backup.h"
#include "app/recompute.h"
#include "app/statistics_readouts.h"
#include "app/zoom_window.h"
#include "model/code_tables.h"
#include "model/one_of.h"
#include "render/scale.h"

namespace qv {
namespace {

// One zoom step: source k, zoomed panel z and the range the window selects.
struct Zoom {
  Application& app;
  Workspace& ws;
  int k;
  int z;
  LocalRange range;
  PanelGuard guard;

  Panel& source() { return ws.panel(k); }
  Panel& zoomed() { return ws.panel(z); }
  bool moving() const { return app.zoom_moving(); }
  bool source_selected() const { return ws.selected_panel == k; }
  // z is written from here on; a failure puts it back as it was.
  void Writes() { guard.Arm(); }
  void Recompute() {
    Writes();
    ComputePanel(app, z);
  }
};

// --- steps 1 to 3: the zoomed panel follows its source --------------------

// The trial analyses a zoomed panel computes from the spikes of a scatter's
// window: all but the density and the spike numbers per trial.
bool FollowsSpikeScatter(int gz) {
  return IsOneOf(gz, {gt::kPostStimulusScatter, gt::kSpikeTriggeredAverage, gt::kPrecisionVsInput,
                      gt::kPeristimulusIsiHistogram, gt::kPeristimulusLatency});
}

// The post-stimulus sources come first; returns whether they ended the step.
bool PostStimulusRules(Zoom& zm) {
  Panel& src = zm.source();
  Panel& zp = zm.zoomed();
  if (src.plot_type == pt::kSpikeScatter && FollowsSpikeScatter(zp.graph_type)) {
    if (zp.graph_type == gt::kPostStimulusScatter) {
      if (zm.ws.inw_loaded && zp.stimulus_display != src.stimulus_display) {
        zm.Writes();
        zp.stimulus_display = src.stimulus_display;
        zm.Recompute();
      }
      if (zp.plot_type == pt::kReturnMap2D) zm.Recompute();
    } else {
      zm.Recompute();
      if (zp.graph_type == gt::kPeristimulusIsiHistogram) {
        HistogramEntropy(zm.ws, zm.z);
        ShowEntropyRow(zm.app);
      }
    }
    RefreshPanel(zm.app, zm.z);
    return true;
  }
  if (src.graph_type == gt::kPostStimulusDensity && src.plot_type == pt::kYn) {
    if (!IsOneOf(zp.graph_type, {gt::kPostStimulusDensity, gt::kPrecisionVsInput})) {
      zm.Writes();
      zp.graph_type = gt::kPostStimulusDensity;
      zp.kernel = src.kernel;
      zp.plot_type = pt::kYn;
      zm.Recompute();
    }
    if ((zm.k == 2 || zm.k == 4) && zm.ws.panel(zm.k - 1).graph_type == gt::kPostStimulusScatter &&
        ZoomWindowsLinked(zm.ws, zm.k))
      zm.Recompute();
    zm.Writes();
    EventStatistics(zm.ws, zm.z, zm.range.first, zm.range.last, StimulusRangeOf(zm.ws, zm.z));
    ShowEventStatistics(zm.app);
    RefreshPanel(zm.app, zm.z);
    return true;
  }
  return false;
}

bool IsSequencePlot(int plot_type) { return plot_type == pt::kYn || plot_type == pt::kYt; }

void FollowSource(Zoom& zm) {
  Panel& src = zm.source();
  Panel& zp = zm.zoomed();
  const int gk = src.graph_type;
  if (zp.plot_type == pt::kSpectrogram) {
    zm.Writes();
    zp.graph_type = gk;
    zp.plot_type = src.plot_type;
    zm.Recompute();
    return;
  }
  if ((gk == gt::kSdf && IsOneOf(zp.plot_type, {pt::kColourMap, pt::kY1Y0})) ||
      (gk == gt::kIsi && zp.graph_type == gt::kIsiCv))
    return;
  // Some analyses of a zoomed panel stay over the analysis of its source.
  if (!FactsOf(zp.graph_type).KeptOver(gk)) {
    if (zp.graph_type != gk) {
      zm.Writes();
      zp.graph_type = gk;
      zm.Recompute();
    }
    if (gk == gt::kSdf && zp.graph_type == gt::kSdf && zp.kernel != src.kernel) {
      zm.Writes();
      zp.kernel = src.kernel;
      zm.Recompute();
    }
  }
  if (zp.plot_type != pt::kY1Y0 && (zp.c0 != src.c0 || zp.c1 != src.c1)) {
    zm.Writes();
    zp.c0 = src.c0;
    zp.c1 = src.c1;
    zm.Recompute();
  }
  if (zp.plot_type != src.plot_type && IsSequencePlot(zp.plot_type) &&
      IsSequencePlot(src.plot_type)) {
    zm.Writes();
    zp.plot_type = src.plot_type;
    zm.Recompute();
  }
}

void ZoomStatistics(Zoom& zm) {
  if (!zm.source_selected() || zm.zoomed().graph_type == gt::kSdfBurstAverage) return;
  RangeStatistics(zm.ws, zm.range.first, zm.range.last);
  ShowSeriesStatistics(zm.app);
}

// --- step 5: the transform of the range -----------------------------------

// Whether the source's row of the table refreshes z for plot type pz (the
// plot types of sequences, return maps, symbolic maps and phase plots).
// The maps and phase plots of a Y/t source are refreshed too: they draw the
// window's range whenever they are painted, and a picture kept from before
// the window moved would contradict the statistics beside it.
bool RefreshRow(int gk, int pk, int pz) {
  if (pk == pt::kYt)
    return IsIntervalTimeSeries(gk) && IsOneOf(pz, {pt::kReturnMap2D, pt::kReturnMap3D,
                                                    pt::kSymbolicMap, pt::kPhasePlot, pt::kYt});
  return pk == pt::kYn && FactsOf(gk).Refreshes(pz);
}

// The voltage trace under a zoom window of an SDF panel, whose indexes are
// density samples from t0 on.
void ZoomVoltageTrace(Zoom& zm) {
  if (!zm.ws.ddf_open) return;
  const double dt = zm.ws.params.sample_step;
  zm.Writes();
  VoltageTrace(zm.ws, zm.z, zm.range.first * dt + zm.ws.t0, zm.range.last * dt + zm.ws.t0);
}

// A spectrum of the range, with its entropy when the source is selected.
// While the window moves it waits, and z is not even refreshed.
bool ZoomSpectrum(Zoom& zm, bool isi) {
  if (zm.moving()) return false;
  zm.Writes();
  BusyScope busy(zm.app);
  ViewProgress progress(zm.app);
  if (isi)
    IsiSpectrum(zm.ws, zm.z, zm.range.first, zm.range.last, progress);
  else
    DensitySpectrum(zm.ws, zm.z, zm.range.first, zm.range.last, progress);
  if (zm.source_selected()) {
    HistogramEntropy(zm.ws, zm.z);
    ShowEntropyRow(zm.app);
  }
  return true;
}

// The analyses that run before the refresh of the sequence rows. Returns
// false when z is not to be refreshed.
bool SequenceRowTransforms(Zoom& zm) {
  const int gk = zm.source().graph_type;
  const bool yn = zm.source().plot_type == pt::kYn;
  Panel& zp = zm.zoomed();
  const int gz = zp.graph_type;
  if (!yn) return true;
  if (zp.plot_type == pt::kYn) {
    if (gk == gt::kIsi && gz == gt::kIsiFourier) return ZoomSpectrum(zm, true);
    if (gk == gt::kSdf && gz == gt::kSdfFourier) return ZoomSpectrum(zm, false);
    if (gk == gt::kSdd && gz == gt::kSddFourier) return ZoomSpectrum(zm, false);
    if (gk == gt::kSdf && (gz == gt::kSdfAutocorrelation || gz == gt::kSdfCrosscorrelation)) {
      zm.Writes();
      ViewProgress progress(zm.app);
      Correlation(zm.ws, zm.z, zm.range.first, zm.range.last, progress);
    } else if (gk == gt::kIsi && gz == gt::kIsiBurstAverage) {
      zm.Writes();
      IntervalBurstAverage(zm.ws, zm.z, zm.range.first, zm.range.last);
    } else if (gk == gt::kIsiInst && gz == gt::kIsiInstBurstAverage) {
      zm.Writes();
      FrequencyBurstAverage(zm.ws, zm.z, zm.range.first, zm.range.last);
    } else if (gk == gt::kSdf && gz == gt::kVoltageTrace) {
      ZoomVoltageTrace(zm);
    } else if (gk == gt::kSdf && gz == gt::kSdfBurstAverage) {
      zm.Writes();
      DensityBurstAverage(zm.ws, zm.z, zm.range.first, zm.range.last);
      ShowBurstAverageStatistics(zm.app);
    }
  } else if (IsOneOf(zp.plot_type, {pt::kReturnMap2D, pt::kReturnMap3D}) && gk == gt::kSdf &&
             gz == gt::kVoltageTrace) {
    ZoomVoltageTrace(zm);
  }
  return true;
}

// The burst graphs whose zoomed panel bins or maps their measure over the
// window; the bar plot is drawn whole.
bool ZoomsBurstMeasure(int gk) { return InBurstFamily(gk) && gk != gt::kBurstBarPlot; }

// The measure that a zoomed burst histogram bins: z takes the source's graph
// type and computes it with its own channels.
void ZoomBurstMeasure(Zoom& zm, int gk) {
  Workspace& ws = zm.ws;
  const int z = zm.z;
  zm.Writes();
  zm.zoomed().graph_type = gk;
  if (IsWithin(gk, gt::kBurstCyclePeriod, gt::kSpikesPerCycle) || gk == gt::kBurstSilentDuration)
    BurstMeasures(ws, z, zm.range.first, zm.range.last);
  else if (gk == gt::kBurstOnsetDelay)
    OnsetDelay(ws, z);
  else if (gk == gt::kRelativeBurstPhase)
    RelativePhase(ws, z);
  else if (gk == gt::kBurstEndToOnsetDelay)
    EndToOnsetDelay(ws, z);
  else if (gk == gt::kSpikeNumberRatio)
    SpikeNumberRatio(ws, z);
}

// Pz = 4: the histogram of the range. Returns whether one was computed.
bool ZoomHistogram(Zoom& zm) {
  const int gk = zm.source().graph_type;
  const int pk = zm.source().plot_type;
  const bool yn = pk == pt::kYn;
  const int gz = zm.zoomed().graph_type;
  const std::int32_t first = zm.range.first, last = zm.range.last;
  bool interval = false;
  if (IsIntervalTimeSeries(gk))
    interval = (yn || pk == pt::kYt) && !(gk == gt::kIsi && yn && gz == gt::kIsiCv);
  else if (IsIntervalSequence(gk))
    interval = yn;
  if (interval) {
    zm.Writes();
    return SequenceHistogram(zm.ws, zm.z, gk, first, last);
  }
  if (!yn) return false;
  if (ZoomsBurstMeasure(gk)) {
    zm.Writes();
    ZoomBurstMeasure(zm, gk);
    BurstMeasureHistogram(zm.ws, zm.z, first, last);
    return true;
  }
  if (gk == gt::kSdf) {
    zm.Writes();
    SdfHistogram(zm.ws, zm.z, first, last);
    return true;
  }
  return false;
}

// Pz = 5: the colour map of the range; left for the release while the
// window moves. Returns whether one was computed.
bool ZoomColourMap(Zoom& zm) {
  const int gk = zm.source().graph_type;
  const int pk = zm.source().plot_type;
  const bool yn = pk == pt::kYn;
  const bool sources = (IsIntervalTimeSeries(gk) && (yn || pk == pt::kYt)) ||
                       (yn && (IsIntervalSequence(gk) || gk == gt::kSdf || ZoomsBurstMeasure(gk)));
  if (!sources || zm.moving()) return false;
  zm.Writes();
  BusyScope busy(zm.app);
  const std::int32_t first = zm.range.first, last = zm.range.last;
  if (ZoomsBurstMeasure(gk)) {
    ZoomBurstMeasure(zm, gk);
    ViewProgress progress(zm.app);
    BurstMeasureColourMap(zm.ws, zm.z, first, last, progress);
  } else {
    SequenceColourMap(zm.app, zm.z, gk, first, last);
  }
  if (zm.source_selected()) {
    MapEntropy(zm.ws, zm.z);
    ShowEntropyRow(zm.app);
    if (gk == gt::kSdf) MapMutualInformation(zm.ws, zm.z);
    ShowAreaRow(zm.app);
  }
  return true;
}

// The sources whose recurrence map IntervalGraph or DensityPlotTransforms
// computes.
bool HasRecurrenceMap(int gk) {
  return IsOneOf(gk, {gt::kIsi, gt::kIsiDeviation, gt::kMsi, gt::kIsiInst, gt::kIsiRatio,
                      gt::kIsiSteepness, gt::kSdf, gt::kSdd});
}

// Pz = 6: the recurrence map of the range, computed afresh from the
// sequence, as the map takes the place of the series; left for the release
// while the window moves.
bool ZoomRecurrenceMap(Zoom& zm) {
  const int gk = zm.source().graph_type;
  const bool yn = zm.source().plot_type == pt::kYn;
  if (!yn || !HasRecurrenceMap(gk) || zm.moving()) return false;
  zm.Recompute();
  return true;
}

void Transform(Zoom& zm) {
  const int gk = zm.source().graph_type;
  const int pk = zm.source().plot_type;
  Panel& zp = zm.zoomed();
  bool refresh = false;
  switch (zp.plot_type) {
    case pt::kHistogram:
      if (ZoomHistogram(zm)) {
        if (zm.source_selected()) HistogramReadouts(zm.app, zm.z);
        refresh = true;
      }
      break;
    case pt::kColourMap:
      refresh = ZoomColourMap(zm);
      break;
    case pt::kRecurrenceMap:
      refresh = ZoomRecurrenceMap(zm);
      break;
    default:
      if (RefreshRow(gk, pk, zp.plot_type)) refresh = SequenceRowTransforms(zm);
      break;
  }
  if (gk == gt::kIsi && zp.graph_type == gt::kIsiCv) {
    zm.Writes();
    IsiCoefficientOfVariation(zm.ws, zm.z, zm.range.first, zm.range.last);
    refresh = true;
  }
  if (zp.graph_type == gt::kBurstBarPlot && FactsOf(gt::kBurstBarPlot).KeptOver(gk)) {
    zm.Writes();
    BurstMeasures(zm.ws, zm.z, zm.range.first, zm.range.last);
    refresh = true;
  }
  if (refresh) RefreshPanel(zm.app, zm.z);
}

LocalRange ZoomRange(Workspace& ws, int k) {
  if (ws.panel(k).plot_type == pt::kYt) {
    const SpikeTimeRange r = ZoomTimeRange(ws, k);
    return {r.first, r.last, true};
  }
  const IndexRange r = ZoomIndexRange(ws, k);
  return {r.first, r.last, true};
}

}  // namespace

void ComputeZoomedPanel(Application& app, int k) {
  if (k < 1 || k > 4)
    throw CapacityError("Range check error: panel " + std::to_string(k) + " has no zoomed panel");
  Workspace& ws = app.ws();
  const int z = k + 4;
  Zoom zm{app, ws, k, z, ZoomRange(ws, k), PanelGuard(app.panel_backup(), ws, z)};
  Panel& zp = ws.panel(z);
  zp.zoom_active = true;
  zp.zoom.first = zm.range.first;
  zp.zoom.last = zm.range.last;

  if (InPostStimulusFamily(zm.source().graph_type) && PostStimulusRules(zm)) return;
  FollowSource(zm);
  ZoomStatistics(zm);
  Transform(zm);
}

}  // namespace qv
