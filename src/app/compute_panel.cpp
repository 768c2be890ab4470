// app/compute_panel.cpp - Compute panel: the analysis rows of every graph family.
#include "app/compute_panel.h"

#include <algorithm>
#include <array>

#include "analysis/burst_averages.h"
#include "analysis/bursts.h"
#include "analysis/density.h"
#include "analysis/entropy.h"
#include "analysis/histograms.h"
#include "analysis/intervals.h"
#include "analysis/maps.h"
#include "analysis/measure_histograms.h"
#include "analysis/moving_moments.h"
#include "analysis/post_stimulus.h"
#include "analysis/spectra.h"
#include "analysis/spike_events.h"
#include "analysis/statistics.h"
#include "analysis/voltage_trace.h"
#include "app/application.h"
#include "app/busy.h"
#include "app/panel_backup.h"
#include "app/panel_select.h"
#include "app/range_readouts.h"
#include "app/statistics_readouts.h"
#include "model/code_tables.h"
#include "model/one_of.h"
#include "model/ranges.h"
#include "render/scale.h"

namespace qv {
namespace {

// The voltage trace of a full panel covers this many seconds from t0.
constexpr double kVoltageTraceSpan = 3.0;

// One computation of panel p: its local range and the range R that the
// transforms after the sequence work on.
struct Job {
  Application& app;
  Workspace& ws;
  int p;
  // For a zoom panel with an open window these are indices into the series of the source panel p -
  // 4. Routines that need a range on a full panel as well go through first() and last().
  LocalRange local;

  Panel& panel() { return ws.panel(p); }
  bool single() const { return SingleChannel(ws, p); }
  // The local range on a zoomed panel, the whole series just computed otherwise.
  std::int32_t first() { return local.zoomed ? local.first : 0; }
  // Call this only after the series has been computed, because y_count is read at the moment of
  // the call. The range is inclusive: 200 points give 0..199, and an empty series gives a last of
  // -1.
  std::int32_t last() { return local.zoomed ? local.last : panel().y_count - 1; }
};

// --- interval family ------------------------------------------------------

// The sequence routine of an interval graph, after the channel choice; the
// cumulative graphs store the sequence under their own code.
void IntervalSequence(Job& job, int g) {
  Workspace& ws = job.ws;
  const int p = job.p;
  switch (g) {
    case gt::kIsi:
    case gt::kMsi:
      // The channel choice decides between the two routines, not the code: a panel asked for kMsi
      // with a single channel gets the plain interval sequence.
      if (job.single())
        IsiSequence(ws, p);
      else
        MsiSequence(ws, p);
      break;
    case gt::kIsiCumulative:
    case gt::kMsiCumulative:
      if (job.single()) {
        IsiSequence(ws, p);
        // IsiSequence takes no graph code, so the cumulative one is put back after it. A
        // kMsiCumulative panel with a single channel therefore ends up as kIsiCumulative, and
        // later steps have to read the code from the panel again.
        job.panel().graph_type = gt::kIsiCumulative;
      } else {
        MsiSequence(ws, p, gt::kMsiCumulative);
      }
      break;
    case gt::kIsiDeviation:
      IsiDeviation(ws, p);
      break;
    case gt::kIsiInst:
      InstantaneousFrequency(ws, p);
      break;
    case gt::kIsiInstDeviation:
      InstantaneousFrequencyDeviation(ws, p);
      break;
    case gt::kIsiRatio:
      IsiRatio(ws, p);
      break;
    case gt::kIsiSteepness:
      IsiSteepness(ws, p);
      break;
    default:
      break;
  }
}

// Plot types drawn from the sequence alone, and whether the graph has a
// histogram, colour map and recurrence map.
struct IntervalPlots {
  std::array<int, 5> sequence;  // pt::kNone pads
  bool histogram, colour_map, recurrence_map;
  bool Sequence(int plot_type) const {
    // Without the first test, a panel whose plot type is kNone would match the padding entries and
    // count as supported.
    return plot_type != pt::kNone &&
           std::find(sequence.begin(), sequence.end(), plot_type) != sequence.end();
  }
};

// The table is looked up with the code the panel was asked for, before the sequence routine may
// switch it. Codes outside the interval graphs get an entry that refuses every plot type.
IntervalPlots PlotsOf(int g) {
  switch (g) {
    case gt::kIsi:
    case gt::kMsi:
    case gt::kIsiDeviation:
    case gt::kIsiRatio:
    case gt::kIsiSteepness:
      return {{pt::kYn, pt::kReturnMap2D, pt::kReturnMap3D, pt::kSymbolicMap, pt::kYt},
              true,
              true,
              true};
    case gt::kIsiCumulative:
      return {{pt::kYn, pt::kReturnMap2D, pt::kYt, pt::kNone, pt::kNone}, true, true, false};
    case gt::kMsiCumulative:
      return {{pt::kYn, pt::kReturnMap2D, pt::kYt, pt::kNone, pt::kNone}, true, false, false};
    case gt::kIsiInst:
      return {{pt::kYn, pt::kReturnMap2D, pt::kSymbolicMap, pt::kYt, pt::kNone}, true, true, true};
    case gt::kIsiInstDeviation:
      return {
          {pt::kYn, pt::kReturnMap2D, pt::kReturnMap3D, pt::kNone, pt::kNone}, true, true, false};
    default:
      return {{pt::kNone, pt::kNone, pt::kNone, pt::kNone, pt::kNone}, false, false, false};
  }
}

void Recurrence(Job& job) {
  // The scope object puts the status bar back to idle when the function is left, also when the
  // computation throws and the stack unwinds.
  BusyScope busy(job.app);
  RecurrenceMap(job.ws, job.p, job.local.first, RecurrenceLast(job.local.first, job.local.last));
}

void IntervalGraph(Job& job, int g) {
  const int plot = job.panel().plot_type;
  const IntervalPlots plots = PlotsOf(g);
  const bool histogram = plots.histogram && plot == pt::kHistogram;
  const bool colour_map = plots.colour_map && plot == pt::kColourMap;
  const bool recurrence = plots.recurrence_map && plot == pt::kRecurrenceMap;
  // An unsupported combination, such as kMsiCumulative with a recurrence map, stops here before
  // any sequence routine has touched the panel.
  if (!plots.Sequence(plot) && !histogram && !colour_map && !recurrence) return;
  IntervalSequence(job, g);
  // IntervalSequence may have changed the code, and the histogram and colour map must match the
  // sequence that was really stored, so g is not used from here on.
  const int computed = job.panel().graph_type;
  if (colour_map) {
    BusyScope busy(job.app);
    SequenceColourMap(job.app, job.p, computed, job.first(), job.last());
    return;
  }
  if (recurrence) {
    Recurrence(job);
    return;
  }
  if (!histogram) return;
  std::int32_t last = job.last();
  // A full deviation panel bins up to the spike count less IOrd, which the
  // sequence never reaches; the points past its end are not part of it.
  if (computed == gt::kIsiDeviation && !job.local.zoomed) {
    const std::int32_t n =
        job.ws.channel(job.panel().c0).spikes.count - job.ws.params.interval_order;
    // With 100 spikes and an order of 2, n is 98. If the deviation sequence has 96 points, last is
    // 95 and stays 95, so no bin is fed from beyond the end.
    last = std::min(n, last);
  }
  SequenceHistogram(job.ws, job.p, computed, job.first(), last);
  // The cursors of a zoomed histogram read the bins just made.
  const Workspace& ws = job.ws;
  if (ws.options.show_cursors && job.p > 4 && job.p == ws.selected_panel &&
      ((computed == gt::kIsi && job.single()) ||
       IsOneOf(computed, {gt::kIsiDeviation, gt::kIsiInst, gt::kIsiRatio, gt::kIsiSteepness})))
    ShowHistogramRange(job.app, job.p);
}

// --- density family -------------------------------------------------------

// The histogram, colour map and recurrence map of the density or its
// derivative the panel holds.
void DensityPlotTransforms(Job& job) {
  Panel& pn = job.panel();
  // Anything other than kSdf is handled as the derivative, so callers must have the panel on one
  // of these two codes with its series already computed.
  const bool sdf = pn.graph_type == gt::kSdf;
  switch (pn.plot_type) {
    case pt::kHistogram:
      if (sdf)
        SdfHistogram(job.ws, job.p, job.first(), job.last());
      else
        SddHistogram(job.ws, job.p, job.first(), job.last());
      break;
    case pt::kColourMap: {
      BusyScope busy(job.app);
      ViewProgress progress(job.app);
      if (sdf)
        SdfColourMap(job.ws, job.p, job.first(), job.last(), progress);
      else
        SddColourMap(job.ws, job.p, job.first(), job.last(), progress);
      break;
    }
    case pt::kRecurrenceMap:
      Recurrence(job);
      break;
    default:
      break;
  }
}

void SdfGraph(Job& job) {
  Panel& pn = job.panel();
  ViewProgress progress(job.app);
  // When the density reports false, the plot type, the source panel and the transforms are all
  // left alone.
  if (!ComputeDensity(job.ws, job.p, &progress)) return;
  if (pn.plot_type == pt::kReturnMap2D || pn.plot_type == pt::kReturnMap3D) {
    // The plot type follows the channel choice. With two channels a 2D or 3D return map becomes
    // kY1Y0; back on one channel kY1Y0 becomes the 2D map, so a former 3D choice is not restored.
    if (!job.single()) pn.plot_type = pt::kY1Y0;
    // The source panel draws its zoom window over the same samples.
    if (job.p > 4) {
      Panel& source = job.ws.panel(job.p - 4);
      // Only the x values and their count are handed over, for example from panel 6 to panel 2;
      // the y series of the source panel is not written here.
      const std::int32_t n = pn.x_count;
      const std::span<const double> x = pn.x.span(0, n);
      std::copy(x.begin(), x.end(), source.x.span(0, n).begin());
      source.x_count = n;
    }
  } else if (pn.plot_type == pt::kY1Y0 && job.single()) {
    pn.plot_type = pt::kReturnMap2D;
  }
  DensityPlotTransforms(job);
}

// The kernels whose density has a derivative.
bool FixedKernel(int kernel) {
  namespace dk = density_kernel;
  return IsOneOf(kernel, {dk::kGauss, dk::kRect, dk::kSinc, dk::kHanning, dk::kTriang});
}

void SddGraph(Job& job) {
  Panel& pn = job.panel();
  // Tested before anything is computed, so a panel with another kernel keeps the contents it had.
  if (!FixedKernel(pn.kernel)) return;
  SpikeDensity(job.ws, job.p, pn.kernel);
  // The derivative is given only the panel number and works on the density that SpikeDensity has
  // just put there, so the two calls cannot change places.
  SdfDerivative(job.ws, job.p);
  DensityPlotTransforms(job);
}

void VoltageTraceGraph(Job& job) {
  Workspace& ws = job.ws;
  if (!ws.ddf_open) return;
  double a = ws.t0, b = ws.t0 + kVoltageTraceSpan;
  if (job.local.zoomed) {
    // Sample indices become times. With t0 at 2 s and a step of 0.001 s, samples 500 to 1500 give
    // 2.5 to 3.5 s, while a full panel would show 2 to 5 s.
    a = job.local.first * ws.params.sample_step + ws.t0;
    b = job.local.last * ws.params.sample_step + ws.t0;
  }
  VoltageTrace(ws, job.p, a, b);
}

// --- burst family ---------------------------------------------------------

void Measures(Job& job) { BurstMeasures(job.ws, job.p, job.local.first, job.local.last); }

void SetGraph(Job& job, int g) { job.panel().graph_type = g; }

void BurstGraph(Job& job, int g) {
  Workspace& ws = job.ws;
  const int p = job.p;
  // Taken once at the start. Several graphs exist as a pair, one for a single channel and one for
  // two, and the cases below move the panel to the member that fits. Cycle period and onset delay,
  // for instance, turn into each other when the channel choice changes.
  const bool single = job.single();
  switch (g) {
    case gt::kBurstCyclePeriod:
      if (single) {
        Measures(job);
      } else {
        SetGraph(job, gt::kBurstOnsetDelay);
        OnsetDelay(ws, p);
      }
      break;
    case gt::kBurstLength:
    case gt::kDutyCycle:
    case gt::kBurstFrequency:
    case gt::kSpikesPerCycle:
    case gt::kSpikesPerLength:
    case gt::kBurstBarPlot:
      Measures(job);
      break;
    case gt::kIntraburstSpikes:
    case gt::kSpikeNumberRatio:
      // The code is settled before the routine runs, here as in the other cases that switch it.
      SetGraph(job, single ? gt::kIntraburstSpikes : gt::kSpikeNumberRatio);
      if (single)
        Measures(job);
      else
        SpikeNumberRatio(ws, p);
      break;
    case gt::kBurstOnsetDelay:
      if (single) {
        SetGraph(job, gt::kBurstCyclePeriod);
        Measures(job);
      } else {
        OnsetDelay(ws, p);
      }
      break;
    case gt::kRelativeBurstPhase:
      RelativePhase(ws, p);
      break;
    case gt::kBurstSilentDuration:
    case gt::kBurstEndToOnsetDelay:
      SetGraph(job, single ? gt::kBurstSilentDuration : gt::kBurstEndToOnsetDelay);
      if (single)
        Measures(job);
      else
        EndToOnsetDelay(ws, p);
      break;
    case gt::kCycleFromDensity:
      if (single) {
        DensityPeaks(ws, p);
      } else {
        SetGraph(job, gt::kBurstOnsetDelay);
        TwoChannelDensityPeaks(ws, p);
      }
      break;
    case gt::kFrequencyFromDensity:
      DensityPeaks(ws, p);
      break;
    case gt::kDelayFromDensity:
    case gt::kPhaseFromDensity:
      if (single) {
        SetGraph(job, gt::kBurstCyclePeriod);
        DensityPeaks(ws, p);
      } else {
        TwoChannelDensityPeaks(ws, p);
      }
      break;
    case gt::kBurstPhaseResponse:
      if (single) {
        // A phase response needs two channels; with one, the panel falls back to its plain
        // interval sequence.
        SetGraph(job, gt::kIsi);
        IsiSequence(ws, p);
      } else {
        Measures(job);
      }
      break;
    default:
      return;  // 58 and the empty codes
  }
  // Read again because the cases above may have switched the code, and the choice of binning must
  // follow the graph now shown.
  const int computed = job.panel().graph_type;
  // The measures of single bursts are binned; those from the density, the
  // bar plot and the phase response are not.
  if (!IsWithin(computed, gt::kBurstCyclePeriod, gt::kSpikeNumberRatio) &&
      computed != gt::kSpikesPerLength)
    return;
  if (job.panel().plot_type == pt::kHistogram) {
    BurstMeasureHistogram(ws, p, job.first(), job.last());
  } else if (job.panel().plot_type == pt::kColourMap) {
    ViewProgress progress(job.app);
    BurstMeasureColourMap(ws, p, job.first(), job.last(), progress);
  }
}

// --- zoom-only analyses ---------------------------------------------------

// The range of the source panel a burst average covers: its zoom window, or
// the whole source series once the window is gone (Recompute all leaves the
// interval averages in place).
void SourceRange(Job& job, std::int32_t& first, std::int32_t& last) {
  if (job.local.zoomed) {
    first = job.local.first;
    last = job.local.last;
  } else {
    first = 0;
    // Panel 6 reads the series of panel 2; with 400 points there the average covers 0..399. This
    // needs job.p above 4, which BurstAverageGraph checks before calling.
    last = job.ws.panel(job.p - 4).y_count - 1;
  }
}

void BurstAverageGraph(Job& job, int g) {
  // A full panel has no source panel: job.p - 4 would be zero or negative.
  if (job.p <= 4) return;
  std::int32_t first = 0, last = 0;
  SourceRange(job, first, last);
  switch (g) {
    case gt::kIsiBurstAverage:
      IntervalBurstAverage(job.ws, job.p, first, last);
      break;
    case gt::kIsiInstBurstAverage:
      FrequencyBurstAverage(job.ws, job.p, first, last);
      break;
    case gt::kSdfBurstAverage:
      DensityBurstAverage(job.ws, job.p, first, last);
      ShowBurstAverageStatistics(job.app);
      break;
    default:
      break;
  }
}

// --- spectra and correlations ----------------------------------------------

void SpectrumReadouts(Job& job) {
  // The entropy has to be computed first, because the display call gets only the application and
  // shows what is stored there.
  HistogramEntropy(job.ws, job.p);
  ShowEntropyRow(job.app);
}

void SpectralGraph(Job& job, int g) {
  Workspace& ws = job.ws;
  // Handled before the zoom test, so the spectrogram is the one graph here that a panel without an
  // open zoom window can compute.
  if (g == gt::kSdfSpectrogram) {
    BusyScope busy(job.app);
    ViewProgress progress(job.app);
    SdfSpectrogram(ws, job.p, progress);
    return;
  }
  // The others transform the range a zoom window selects.
  if (!job.local.zoomed) return;
  ViewProgress progress(job.app);
  if (g == gt::kSdfAutocorrelation || g == gt::kSdfCrosscorrelation) {
    Correlation(ws, job.p, job.local.first, job.local.last, progress);
    return;
  }
  {
    // The inner block ends the busy state once the entropy row is shown, so the status bar is idle
    // again before the cursor readout below.
    BusyScope busy(job.app);
    if (g == gt::kIsiFourier)
      IsiSpectrum(ws, job.p, job.local.first, job.local.last, progress);
    else
      DensitySpectrum(ws, job.p, job.local.first, job.local.last, progress);
    SpectrumReadouts(job);
  }
  // The cursor readout belongs to the selected panel, which need not be the one just computed, so
  // its own graph type and Fourier mode are checked and not those of job.p.
  const Panel& selected = ws.panel(ws.selected_panel);
  if (g == gt::kSdfFourier && ws.options.show_cursors && selected.graph_type == gt::kSdfFourier &&
      IsOneOf(selected.fourier_mode, {fourier_mode::kAmplitude, fourier_mode::kPower}))
    ShowSpectrumRange(job.app, ws.selected_panel);
}

// --- post-stimulus graphs -------------------------------------------------

void PostStimulusGraph(Job& job, int g) {
  Workspace& ws = job.ws;
  const int p = job.p;
  Panel& pn = job.panel();
  const StimulusRange range = StimulusRangeOf(ws, p);
  // The two-channel branch below leaves the panel on kScatter2, which neither branch accepts.
  // Resetting it here lets a latency panel be computed again, and return to the plain scatter when
  // only one channel is left.
  if (g == gt::kPeristimulusLatency) pn.plot_type = pt::kSpikeScatter;
  switch (g) {
    case gt::kPostStimulusScatter:
    case gt::kPeristimulusLatency:
      if (pn.plot_type == pt::kReturnMap2D) {
        TrialReturnMap(ws, p, range);
      } else if (pn.plot_type == pt::kSpikeScatter) {
        if (job.single()) {
          pn.graph_type = gt::kPostStimulusScatter;
          SpikeScatter(ws, p);
        } else {
          // The scatter and the latency graph are one request: the channel choice picks the code,
          // whichever of the two the panel had before.
          pn.graph_type = gt::kPeristimulusLatency;
          pn.plot_type = pt::kScatter2;
          PeristimulusLatency(ws, p, range);
        }
      }
      break;
    case gt::kPostStimulusDensity:
      Psth(ws, p, range);
      // A zoomed histogram leaves the event statistics as they were; only a full panel computes
      // them, over its whole bin range 0..y_count - 1.
      if (!job.local.zoomed) {
        EventStatistics(ws, p, 0, pn.y_count - 1, range);
        ShowEventStatistics(job.app);
      }
      break;
    case gt::kSpikeTriggeredAverage:
      SpikeTriggeredAverage(ws, p, range);
      break;
    case gt::kPrecisionVsInput:
      Psth(ws, p, range);
      // Set again after Psth so that the panel keeps this code whatever the histogram step leaves
      // behind. The event statistics then use the bin count of that histogram, so they come before
      // PrecisionVsInput.
      pn.graph_type = gt::kPrecisionVsInput;
      EventStatistics(ws, p, 0, pn.y_count - 1, range);
      PrecisionVsInput(ws, p, range);
      ShowEventStatistics(job.app);
      break;
    case gt::kSpikeNumberPerTrial:
      SpikeNumberVsTrial(ws, p);
      break;
    case gt::kPeristimulusIsiHistogram:
      PeristimulusIsiHistogram(ws, p, range);
      HistogramEntropy(ws, p);
      ShowEntropyRow(job.app);
      ShowPercentRow(job.app);
      break;
    default:
      break;
  }
}

// --- the rows -------------------------------------------------------------

void Dispatch(Job& job) {
  Panel& pn = job.panel();
  // Copies of what was asked for. The rows below may rewrite the panel's codes while they run, and
  // the choice of row must not shift with them.
  const int g = pn.graph_type;
  const int plot = pn.plot_type;
  switch (g) {
    case gt::kIsi:
    case gt::kMsi:
    case gt::kIsiCumulative:
    case gt::kMsiCumulative:
    case gt::kIsiDeviation:
    case gt::kIsiInst:
    case gt::kIsiInstDeviation:
    case gt::kIsiRatio:
    case gt::kIsiSteepness:
      IntervalGraph(job, g);
      break;
    case gt::kIsiMean:
    case gt::kIsiSd:
    case gt::kIsiSkewness:
    case gt::kIsiKurtosis:
    case gt::kIsiDevMean:
    case gt::kIsiDevSd:
    case gt::kIsiDevSkewness:
    case gt::kIsiDevKurtosis:
      MovingMoments(job.ws, job.p, g);
      break;
    case gt::kIsiPhase:
      if (plot == pt::kPhasePlot) {
        IsiPhasePlot(job.ws, job.p);
      } else {
        // A phase code with any other plot type is treated as its plain graph. The code is changed
        // in the panel first, since the interval routines read it from there.
        pn.graph_type = gt::kIsi;
        IntervalGraph(job, gt::kIsi);
      }
      break;
    case gt::kIsiInstPhase:
      if (plot == pt::kPhasePlot) {
        InstantaneousFrequencyPhasePlot(job.ws, job.p);
      } else {
        pn.graph_type = gt::kIsiInst;
        // The frequencies are computed here even for a plot type that IntervalGraph turns away,
        // such as kReturnMap3D.
        InstantaneousFrequency(job.ws, job.p);
        IntervalGraph(job, gt::kIsiInst);
      }
      break;
    case gt::kIsiCv: {
      std::int32_t first = job.local.first, last = job.local.last;
      // A full panel first needs its interval sequence, whose length sets the range. A zoom window
      // brings its own indices, so the sequence is not computed again.
      if (!job.local.zoomed) {
        IsiSequence(job.ws, job.p);
        first = 0;
        last = pn.y_count - 1;
      }
      IsiCoefficientOfVariation(job.ws, job.p, first, last);
      break;
    }
    case gt::kIsiBurstAverage:
    case gt::kIsiInstBurstAverage:
    case gt::kSdfBurstAverage:
      BurstAverageGraph(job, g);
      break;
    case gt::kSdf:
      SdfGraph(job);
      break;
    case gt::kSdd:
      SddGraph(job);
      break;
    case gt::kSdfPhase:
      if (plot == pt::kPhasePlot) {
        SdfPhasePlot(job.ws, job.p);
      } else {
        pn.graph_type = gt::kSdf;
        SdfGraph(job);
      }
      break;
    case gt::kVoltageTrace:
      VoltageTraceGraph(job);
      break;
    case gt::kIsiFourier:
    case gt::kSdfAutocorrelation:
    case gt::kSdfCrosscorrelation:
    case gt::kSdfFourier:
    case gt::kSddFourier:
    case gt::kSdfSpectrogram:
      SpectralGraph(job, g);
      break;
    default:
      // These two families are recognised by a test on the code instead of being listed. A code in
      // neither leaves the panel as it is.
      if (InBurstFamily(g))
        BurstGraph(job, g);
      else if (InPostStimulusFamily(g))
        PostStimulusGraph(job, g);
      break;
  }
}

}  // namespace

// Bins a sequence the panel already holds; it computes none itself. For both cumulative codes the
// channel choice picks the histogram. A code without a histogram returns false and changes
// nothing.
bool SequenceHistogram(Workspace& ws, int p, int g, std::int32_t first, std::int32_t last) {
  switch (g) {
    case gt::kIsi:
      IsiHistogram(ws, p, first, last);
      return true;
    case gt::kMsi:
      MsiHistogram(ws, p, first, last);
      return true;
    case gt::kIsiCumulative:
    case gt::kMsiCumulative:
      if (SingleChannel(ws, p))
        AllOrderIntervalHistogram(ws, p, first, last);
      else
        CrossIntervalHistogram(ws, p, first, last);
      return true;
    case gt::kIsiDeviation:
      IsiDeviationHistogram(ws, p, first, last);
      return true;
    case gt::kIsiInst:
      IsiInstHistogram(ws, p, first, last);
      return true;
    case gt::kIsiInstDeviation:
      IsiInstDeviationHistogram(ws, p, first, last);
      return true;
    case gt::kIsiRatio:
      IsiRatioHistogram(ws, p, first, last);
      return true;
    case gt::kIsiSteepness:
      IsiSteepnessHistogram(ws, p, first, last);
      return true;
    default:
      return false;
  }
}

bool SequenceColourMap(Application& app, int p, int g, std::int32_t first, std::int32_t last) {
  Workspace& ws = app.ws();
  const bool cumulative = g == gt::kIsiCumulative || g == gt::kMsiCumulative;
  // Both cumulative codes share one map, so a kMsiCumulative panel leaves this function as
  // kIsiCumulative.
  const int mapped = cumulative ? gt::kIsiCumulative : g;
  // The interval sequences (the cumulative ones mapped as one), the
  // densities and the burst measures but the bar plot and the phase response.
  const bool has_map = IsIntervalSequence(mapped) || IsOneOf(mapped, {gt::kSdf, gt::kSdd}) ||
                       IsWithin(mapped, gt::kBurstCyclePeriod, gt::kPhaseFromDensity);
  // This comes before the panel is changed, so a false result leaves its graph type intact.
  if (!has_map) return false;
  // ComputeColourMap gets no graph code as an argument, so the panel must carry the mapped one by
  // then.
  ws.panel(p).graph_type = mapped;
  ViewProgress progress(app);
  ComputeColourMap(ws, p, first, last, progress);
  return true;
}

StimulusRange StimulusRangeOf(const Workspace& ws, int p) {
  // Without an open zoom window the full stimulus range applies. With one, the time limits and the
  // trial limits are worked out separately and joined into one range.
  if (!ZoomActive(ws, p)) return FullStimulusRange(ws, p);
  const TimeRange t = ZoomRasterRange(ws, p);
  const TrialRange trials = ZoomTrialRange(ws, p);
  return {t.first, t.last, trials.first, trials.last};
}

void HistogramReadouts(Application& app, int p) {
  HistogramEntropy(app.ws(), p);
  ShowEntropyRow(app);
  ShowAreaRow(app);
}

LocalRange LocalRangeOf(Workspace& ws, int p) {
  // A zoom panel counts as zoomed only while its window is open. Panel 6 then takes the index
  // range of the window on panel 2; with the window closed it is handled like a full panel.
  if (p > 4 && ws.panel(p).zoom_active) {
    const IndexRange r = ZoomIndexRange(ws, p - 4);
    return {r.first, r.last, true};
  }
  // Called for its effect on the workspace, as no result is used here. It must precede the
  // analysis, which is why ComputePanel builds the range before it dispatches.
  AnalysisRange(ws, p);
  return {};
}

void ComputePanel(Application& app, int p) {
  Workspace& ws = app.ws();
  PanelGuard guard(app.panel_backup(), ws, p);
  // Armed before LocalRangeOf and Dispatch, the steps that start to change the workspace.
  guard.Arm();
  Job job{app, ws, p, LocalRangeOf(ws, p)};
  Dispatch(job);

  // The panel is examined after Dispatch because its graph and plot type may have been switched
  // during the computation.
  const Panel& pn = ws.panel(p);
  if (p == ws.selected_panel && pn.plot_type == pt::kYn &&
      FactsOf(pn.graph_type).range_statistics) {
    // RangeStatistics takes no panel number, and its results go to the one statistics display, so
    // other panels are computed without touching it. first() and last() now refer to the new
    // series, or to the zoom window.
    RangeStatistics(ws, job.first(), job.last());
    ShowSeriesStatistics(app);
    app.view().SetStatusText(3, PointsText(app, p));
  }
}

}  // namespace qv
