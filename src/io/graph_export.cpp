// io/graph_export.cpp - "Save graph data in ASCII": a panel's series as text beside the data file.
#include "io/graph_export.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "io/binary_io.h"
#include "io/export_files.h"
#include "io/stimulus_export.h"
#include "io/text_lines.h"
#include "model/code_tables.h"
#include "model/errors.h"
#include "model/limits.h"

namespace qv {
namespace {

// Turns the series a panel holds into a text table and writes it beside the data file.
// SaveGraphDataAscii picks the file number, finds the family of the graph type through LayoutOf,
// and either hands over to a separate export routine or lets a TableWriter append to one TextLines
// buffer. Header has to run before Lines, since both append to that buffer in file order. A
// TableWriter takes the value count and index range when it is built, so the panel must not change
// while it works. The text is complete before the file is written, so a failure while formatting
// leaves no partial file.
enum class ExportFamily {
  kNone,
  kIsiLike,
  kMsi,
  kCumulative,
  kIsiPhase,
  kIsiCv,
  kBurstParameters,
  kBurstBar,
  kPhaseResponse,
  kSpikeDensity,
  kBurstAverage,
  kSpectrum,
  kCorrelation,
  kSpectrogram,
  kVoltageTrace,
  kOverlappedBursts,
  kScatter,
  kPostStimulusDensity,
  kSpikeTriggeredAverage,
  kPairs,
  kPostStimulusHistogram,
  kLatency,
};

// Maps a graph type to the routine that lists it. A null title must not be paired with a family
// that reaches the default branch of SaveGraphDataAscii, which passes the title on as text.
struct Layout {
  int graph_type;
  ExportFamily family;
  const char* title;  // none: the scatter, latency and overlapped-burst exports write their own
};

using F = ExportFamily;
// Each graph type appears once, so the order of the rows has no effect. A row with a new family
// also needs a case in TableWriter::Lines, otherwise its file gets a title and no data rows.
constexpr Layout kLayouts[] = {
    {1, F::kIsiLike, "   ISI-sequences"},
    {3, F::kIsiLike, "   ISIDEV-sequences"},
    {19, F::kIsiLike, "   ISI-Instantaneous"},
    {26, F::kIsiLike, "   ISI-Ratio"},
    {27, F::kIsiLike, "   ISI-Steepness"},
    {7, F::kMsi, "   MSI-sequences"},
    {2, F::kCumulative, "   ISI-cumulative"},
    {18, F::kCumulative, "   MSI-cumulative"},
    {21, F::kIsiPhase, "   ISI-Phase"},
    {22, F::kIsiPhase, "   ISIINST-Phase"},
    {25, F::kIsiCv, "   ISI-Coefficient of Variation"},
    {67, F::kBurstBar, "    Burst bar plot"},
    {68, F::kPhaseResponse, "   Burst phase-response"},
    {30, F::kSpikeDensity, "   Spike density"},
    {40, F::kSpikeDensity, "   Spike density derivative"},
    {35, F::kBurstAverage, "    Average burst spike density"},
    {23, F::kBurstAverage, "    Average burst ISI"},
    {24, F::kBurstAverage, "    Average burst instantaneous rate"},
    {33, F::kSpectrum, "   SDF-Fourier spectrum "},
    {43, F::kSpectrum, "   SDD-Fourier spectrum "},
    {31, F::kCorrelation, "    SDF-Autocorrelation "},
    {41, F::kCorrelation, "    SDD-Autocorrelation "},
    {46, F::kSpectrogram, "    SDF-Amplitude spectrogram "},
    {47, F::kVoltageTrace, "     Voltage trace "},
    {48, F::kOverlappedBursts, nullptr},
    {70, F::kScatter, nullptr},
    {71, F::kPostStimulusDensity, "    Peri-stimulus density "},
    {72, F::kSpikeTriggeredAverage, "    Spike-triggered average "},
    {73, F::kPairs, "    Precision vs. input amplitude "},
    {74, F::kPairs, "    Spike number vs. trial number "},
    {75, F::kPostStimulusHistogram, "   Peristimulus ISI-histogram"},
    {76, F::kLatency, nullptr},
};

Layout LayoutOf(int g) {
  // Types 50 to 64 are answered before the table is searched, so a row added for one of them would
  // have no effect.
  if (g >= 50 && g <= 64) return {g, F::kBurstParameters, "   Burst parameters"};
  for (const Layout& layout : kLayouts)
    if (layout.graph_type == g) return layout;
  // An unknown type is not an error: the export still writes a file, holding just the data file
  // line.
  return {g, F::kNone, nullptr};
}

// Position of histogram bin or map cell k: origin + k x step. The origin and
// step are those the histogram and colour-map routines bin the graph type
// with, so that each bin is written at its own position: difference measures
// span -Wd .. +Wd with steps twice as wide.
struct BinAxis {
  double origin = 0.0;
  double step = 0.0;
  // With origin -100 and step 2, bin 0 is at -100, bin 50 at 0 and bin 75 at 50.
  double at(std::int64_t k) const { return origin + static_cast<double>(k) * step; }
};

// The panel's standard_bin flag chooses between the bin and the step parameter of the same
// measure. The result must match the binning of the graph on display, or the values are listed at
// wrong positions.
BinAxis AxisOf(const Workspace& ws, const Panel& pn) {
  const Parameters& q = ws.params;
  const bool standard = pn.standard_bin;
  const int g = pn.graph_type;
  // Type 57 is centred on zero only while negative phases are allowed; otherwise it takes the
  // plain ISI axis at the end.
  const bool centred = g == 3 || g == 27 || (g == 57 && ws.options.allow_negative_phase);
  if (g == 2 || g == 18)
    return {q.cumulative_histogram_min,
            standard ? q.cumulative_histogram_bin : q.cumulative_histogram_step};
  if (g == 19 || g == 30)
    return {q.density_histogram_min, standard ? q.density_histogram_bin : q.density_histogram_step};
  // A width of 100 and a bin of 1 give origin -100 and step 2, so 100 bins cover -100 to 100.
  if (centred)
    return {-q.isi_histogram_width, 2.0 * (standard ? q.isi_histogram_bin : q.isi_histogram_step)};
  return {q.isi_histogram_min, standard ? q.isi_histogram_bin : q.isi_histogram_step};
}

// The point-index range an export covers: the whole series, or the points
// under the zoom window of an active zoomed panel.
struct Range {
  // The default range is empty: last lies before first, so a loop from first to last does not run.
  std::int64_t first = 0;
  std::int64_t last = -1;
};

// An empty series gives 0 to -1, which every loop over the range treats as nothing to do.
Range RangeOf(int p, const Panel& pn) {
  Range r{0, static_cast<std::int64_t>(pn.y_count) - 1};
  if (p > 4 && pn.zoom_active) {
    // The zoom window may reach past the series on either side. A window of -5 to 500 on 200
    // points becomes 0 to 199, and a window wholly past the end leaves first above last, an empty
    // range.
    r.first = std::max<std::int64_t>(pn.zoom.first, 0);
    r.last = std::min<std::int64_t>(pn.zoom.last, r.last);
  }
  return r;
}

// Sections are numbered from 1 and both of their ends belong to them.
bool InGrayedSection(const Channel& ch, double x) {
  for (int s = 1; s <= ch.grayed_count; ++s) {
    const GrayedSection& g = ch.section(s);
    if (x >= g.start && x <= g.end) return true;
  }
  return false;
}

// The data lines of one export; `out` already holds the header lines.
class TableWriter {
 public:
  TableWriter(Workspace& ws, int p, TextLines& out)
      : ws_(ws), p_(p), pn_(ws.panel(p)), out_(out), n_(pn_.y_count), r_(RangeOf(p, pn_)) {}

  // Writes the parameter lines that follow the title. Families not named here get none, so their
  // data rows start right under the title.
  void Header(ExportFamily f) {
    const Parameters& q = ws_.params;
    const int g = pn_.graph_type;
    if (f == ExportFamily::kIsiLike || f == ExportFamily::kMsi || f == ExportFamily::kIsiPhase)
      out_.Text("IntspOrd: ").Integer(q.interval_order).EndLine();
    if (f == ExportFamily::kIsiLike || f == ExportFamily::kMsi || f == ExportFamily::kCumulative ||
        f == ExportFamily::kIsiPhase || f == ExportFamily::kIsiCv)
      out_.Text("# of spikes: ").Integer(r_.first).Text(",").Integer(r_.last).EndLine();
    if (f == ExportFamily::kBurstParameters)
      out_.Text("# of bursts: ").Integer(r_.first).Text(",").Integer(r_.last).EndLine();
    if (f == ExportFamily::kSpikeDensity)
      out_.Text("SDFWWidth: ").Fixed(q.density_window, 4, g == gt::kSdd ? 12 : 10).EndLine();
    if (g == gt::kSdfBurstAverage) out_.Text("SDWWidth: ").Fixed(q.density_window, 4, 12).EndLine();
    if (g == 71 || g == 72 || g == 73)
      out_.Text("PSTHWWidth: ").Fixed(q.psth_window, 4, 10).EndLine();
    // Modes other than 1, 2 and 4 add no line.
    if (f == ExportFamily::kSpectrum) {
      if (pn_.fourier_mode == 1) out_.Text("amplitude").EndLine();
      if (pn_.fourier_mode == 2) out_.Text("power").EndLine();
      if (pn_.fourier_mode == 4) out_.Text("phase").EndLine();
    }
  }

  // Picks the listing for the family. Families with an export routine of their own fall to the
  // default and write nothing here.
  void Lines(ExportFamily f) {
    switch (f) {
      case ExportFamily::kIsiLike:
        return IsiLike();
      case ExportFamily::kMsi:
        return Msi();
      case ExportFamily::kCumulative:
        return Cumulative();
      case ExportFamily::kIsiPhase:
        return IsiPhase();
      case ExportFamily::kIsiCv:
        return Pairs(5, 12);
      case ExportFamily::kBurstParameters:
        return BurstParameters();
      case ExportFamily::kBurstBar:
        return BurstBar();
      case ExportFamily::kPhaseResponse:
        return PhaseResponse();
      case ExportFamily::kSpikeDensity:
        return SpikeDensity();
      case ExportFamily::kBurstAverage:
        return BurstAverage();
      case ExportFamily::kSpectrum:
        return Spectrum();
      case ExportFamily::kCorrelation:
        return Correlation();
      case ExportFamily::kSpectrogram:
        return Spectrogram();
      case ExportFamily::kVoltageTrace:
        return VoltageTrace();
      case ExportFamily::kPostStimulusDensity:
        return PostStimulusDensity();
      case ExportFamily::kSpikeTriggeredAverage:
        return SpikeTriggeredAverage();
      case ExportFamily::kPairs:
        // Type 74 pairs a spike number with a trial number and is written without decimals; type
        // 73 needs five.
        return pn_.graph_type == 73 ? Pairs(5, 10) : Pairs(0, 10);
      case ExportFamily::kPostStimulusHistogram:
        return Histogram(5);
      default:
        return;
    }
  }

 private:
  double Y(std::int64_t i) const { return pn_.y[i]; }
  double X(std::int64_t i) const { return pn_.x[i]; }
  const Channel& C0() const { return ws_.channel(pn_.c0); }
  // Spike times of C0 for the listings indexed by spike: never past its count.
  std::int64_t SpikeLast(std::int64_t last) const {
    // With no spikes this gives -1, so the loops that use it do not run.
    return std::min<std::int64_t>(last, static_cast<std::int64_t>(C0().spikes.count) - 1);
  }
  // With hide_grayed set the answer is false whatever X holds, and Sequence then drops no row on
  // this account.
  bool Grayed(std::int64_t i) const {
    return !ws_.options.hide_grayed && InGrayedSection(C0(), X(i));
  }
  void Values(std::initializer_list<double> values, int decimals = 4, int width = 12) {
    for (double v : values) out_.Fixed(v, decimals, width);
  }

  // Y/n and the two return maps of a sequence; `lead` writes the first
  // column(s) of point i.
  template <typename Lead>
  void Sequence(int tau, bool skip_grayed, Lead lead) {
    // Histograms and colour maps must be dealt with by the caller first, because plot types other
    // than these three write no rows.
    switch (pn_.plot_type) {
      case pt::kYn:
        for (std::int64_t i = r_.first; i <= r_.last; ++i) {
          if (skip_grayed && Grayed(i)) continue;
          // The flag is true only for the Y/n listing; the callers use it to add a time column
          // there and leave it out of the return maps.
          lead(i, true);
          Values({Y(i)});
          out_.EndLine();
        }
        return;
      case pt::kReturnMap2D:
        // The range ends tau points early so that the partner Y(i + tau) stays inside it. For
        // points 0 to 9 and tau 2 the rows run from 0 to 7, and the 3D map, which needs two
        // partners, runs from 0 to 5.
        for (std::int64_t i = r_.first; i <= r_.last - tau; ++i) {
          if (skip_grayed && Grayed(i)) continue;
          lead(i, false);
          Values({Y(i), Y(i + tau)});
          out_.EndLine();
        }
        return;
      case pt::kReturnMap3D:
        for (std::int64_t i = r_.first; i <= r_.last - 2 * tau; ++i) {
          lead(i, false);
          Values({Y(i), Y(i + tau), Y(i + 2 * tau)});
          out_.EndLine();
        }
        return;
      default:
        return;
    }
  }

  // Lists all bins of the series; the zoom range does not apply, since it counts points and not
  // bins.
  void Histogram(int x_decimals) {
    const BinAxis axis = AxisOf(ws_, pn_);
    for (std::int64_t k = 0; k < n_; ++k) {
      out_.Fixed(axis.at(k), x_decimals, 12);
      Values({Y(k)});
      out_.EndLine();
    }
  }

  void ColourMap(int x_decimals) {
    const BinAxis axis = AxisOf(ws_, pn_);
    // The value count is that of a square map, so its root is the side: 2500 cells give 50 by 50.
    // The side is capped at the size of the matrix, and the inner maximum keeps a negative count
    // away from the square root.
    const auto m = std::min<int>(
        static_cast<int>(std::sqrt(static_cast<double>(std::max<std::int64_t>(n_, 0)))),
        kColourMapSize);
    const FloatMatrixView map = pn_.ColourMap();
    for (int a = 0; a < m; ++a)
      for (int b = 0; b < m; ++b) {
        // Both coordinates use the same axis because both are values of the same measure.
        out_.Fixed(axis.at(a), x_decimals, 12).Fixed(axis.at(b), x_decimals, 12);
        Values({map.get(a, b)});
        out_.EndLine();
      }
  }

  // An index column of width 8 (5 in the MSI 3D return map).
  auto Index(int width3d = 8) {
    // The returned function keeps a pointer to this writer, so it must not outlive it. Its second
    // argument is there to fit the shape Sequence calls and is ignored.
    return [this, width3d](std::int64_t i, bool) {
      out_.Integer(i, pn_.plot_type == pt::kReturnMap3D ? width3d : 8);
    };
  }

  void IsiLike() {
    // The instantaneous rate has its own lag parameter; the other ISI types share the ISI lag.
    const int tau = pn_.graph_type == gt::kIsiInst ? ws_.params.density_lag : ws_.params.isi_lag;
    if (pn_.plot_type == pt::kHistogram) return Histogram(5);
    if (pn_.plot_type == pt::kColourMap) return ColourMap(5);
    // The time column is X, the time of the event each value belongs to, which
    // is also right when the analysed stretch does not start at spike 0.
    auto index = Index();
    Sequence(tau, true, [&](std::int64_t i, bool yn) {
      index(i, yn);
      if (yn) Values({X(i)});
    });
  }

  void Msi() {
    // Only the histogram and the sequence plots have rows here; a colour map reaches Sequence and
    // leaves the file with its header lines alone.
    if (pn_.plot_type == pt::kHistogram) return Histogram(4);
    auto index = Index(5);
    Sequence(ws_.params.isi_lag, false, [&](std::int64_t i, bool yn) {
      index(i, yn);
      if (yn) Values({X(i)});
    });
  }

  void BurstParameters() {
    if (pn_.plot_type == pt::kHistogram) return Histogram(4);
    auto index = Index();
    Sequence(ws_.params.isi_lag, true, [&](std::int64_t i, bool yn) {
      index(i, yn);
      if (yn) Values({X(i)});
    });
  }

  void Cumulative() {
    if (pn_.plot_type == pt::kHistogram) return Histogram(4);
    if (pn_.plot_type == pt::kColourMap) return ColourMap(4);
    if (pn_.plot_type != pt::kYn) return;
    // MSI intervals run between two channels, so they need the two-train walk below.
    if (pn_.graph_type == gt::kMsiCumulative) return CrossIntervals();
    const double lo = ws_.params.cumulative_histogram_min;
    const double hi = ws_.params.cumulative_histogram_min + ws_.params.cumulative_histogram_width;
    const FixedArray<double>& t = C0().spikes.times;
    const std::int64_t last = SpikeLast(r_.last);
    for (std::int64_t i = r_.first; i <= last - 3; ++i) {
      std::int64_t j = i + 1;
      double d = t[j] - t[i];
      // The window is half open. With minimum 0, width 100 and spikes at 0, 40, 90, 150, 200 and
      // 260, spike 0 yields 40 and 90; 150 ends its list, and a delay of exactly 100 would end it
      // too.
      while (lo <= d && d < hi && j < last - 1) {
        out_.Integer(i, 8).Fixed(d, 4, 12).EndLine();
        ++j;
        d = t[j] - t[i];
      }
    }
  }

  // Delays from each spike of C0 to the later spikes of C1 inside the
  // cumulative window. Once C1 has no spike after the current one of C0, no
  // further pair can be formed and the listing ends.
  void CrossIntervals() {
    const double lo = ws_.params.cumulative_histogram_min;
    const double hi = ws_.params.cumulative_histogram_min + ws_.params.cumulative_histogram_width;
    const FixedArray<double>& t = C0().spikes.times;
    const SpikeTrain& other = ws_.channel(pn_.c1).spikes;
    const std::int64_t nb = other.count;
    const std::int64_t last = SpikeLast(r_.last);
    // Kept across the outer loop: spike times ascend, so C1 spikes passed for one spike of C0 are
    // also too early for the next. This walks C1 forward once instead of searching it anew each
    // time.
    std::int64_t j = 0;
    for (std::int64_t i = r_.first; i <= last - 1; ++i) {
      while (j < nb && other.times[j] <= t[i]) ++j;
      if (j >= nb) return;
      // Take C0 at 10, 20 and 30, C1 at 12, 20 and 25, and a window from 0 to 10. The spike at 10
      // lists 2 and stops at 20, whose delay 10 is outside; the spike at 20 passes over the
      // simultaneous one and lists 5.
      for (std::int64_t k = j; k < nb; ++k) {
        const double d = other.times[k] - t[i];
        if (!(lo <= d && d < hi)) break;
        out_.Integer(i, 8).Fixed(d, 4, 12).EndLine();
      }
    }
  }

  void IsiPhase() {
    if (pn_.plot_type != pt::kPhasePlot) return;
    const FixedArray<double>& t = C0().spikes.times;
    // The rows also read the spike times, so the range is cut to the spike count as well as to the
    // series.
    const std::int64_t last = SpikeLast(r_.last);
    for (std::int64_t i = r_.first; i <= last; ++i) {
      out_.Integer(i, 8);
      Values({t[i], Y(i), X(i)});
      out_.EndLine();
    }
  }

  // Y[2k], Y[2k + 1] for k = 0 .. n - 1.
  void Pairs(int decimals, int width) {
    for (std::int64_t k = 0; k < n_; ++k) {
      Values({Y(2 * k), Y(2 * k + 1)}, decimals, width);
      out_.EndLine();
    }
  }

  // Burst bar values exist only for zoomed panels.
  void BurstBar() {
    if (p_ <= 4) return;
    const BurstBarStatistics& b = pn_.burst_bars;
    // One row of mean and deviation pairs, the first pair being zeros. It has four values when
    // both channels are the same and eight when they differ.
    Values({0.0, 0.0, b.duration_mean, b.duration_sd});
    if (pn_.c0 != pn_.c1) Values({b.onset_mean, b.onset_sd, b.end_mean, b.end_sd});
    out_.EndLine();
  }

  // X holds the burst list (onsets at even positions, ends at odd ones); each
  // spike of C1 is a stimulus whose effect on the cycle it falls into is
  // measured against the mean of the BEnd cycles before.
  void PhaseResponse() {
    const std::int64_t cycles = ws_.params.burst_end;
    // The cycle count is a divisor below, so zero must not get past this point.
    if (cycles < 1) return;
    // The entry count belongs to the workspace, not to the panel's series, so it is cut to what X
    // can hold.
    const std::int64_t entries =
        std::min<std::int64_t>(ws_.burst_list_entries, static_cast<std::int64_t>(kSeriesCapacity));
    // Steps by two to visit onsets only, and is not reset between stimuli because their times
    // ascend. After the search it points at the onset that ends the stimulated cycle.
    std::int64_t e = 0;
    for (const double s : ws_.channel(pn_.c1).spikes.view()) {
      while (e < entries && X(e) < s) e += 2;
      // Skips a stimulus after the last onset or without enough earlier cycles: with 3 reference
      // cycles e must be at least 8. Later stimuli may still qualify, so the loop goes on.
      if (e >= entries || e < 4 || e - 2 - 2 * cycles < 0) continue;
      // With 2 reference cycles, onsets at 0, 10, 20 and 32 and a stimulus at 25, e is 6. The
      // perturbed cycle lasts 12, the reference is (20 - 0) / 2 = 10 and delta is 2, so the row
      // reads 0.5, 2 and 0.2.
      const double perturbed = X(e) - X(e - 2);
      const double reference = (X(e - 2) - X(e - 2 - 2 * cycles)) / static_cast<double>(cycles);
      const double delta = perturbed - reference;
      Values({(s - X(e - 2)) / reference, delta, delta / reference});
      out_.EndLine();
    }
  }

  // Points of a density's Y/n listing: with "Skip zero values when saving
  // SDFs" a zero between two zeros is left out, so that each run of zeros
  // keeps its ends; a neighbour past the series counts as zero.
  bool InsideZeroRun(std::int64_t k) const {
    // The first point of the range is kept whatever its value, which also keeps the look back at k
    // - 1 inside the series. For 0 0 0 5 0 0 0 the points 0, 2, 3 and 4 are written; the final
    // zero goes too, because the neighbour past the end counts as zero.
    if (!ws_.options.skip_zero || k <= r_.first || Y(k) != 0.0) return false;
    const double next = k + 1 < n_ ? Y(k + 1) : 0.0;
    return Y(k - 1) == 0.0 && next == 0.0;
  }

  void DensityListing(double dt, int y_decimals) {
    for (std::int64_t k = r_.first; k <= r_.last; ++k) {
      if (InsideZeroRun(k)) continue;
      // Time comes from the index, not from the number of rows written, so rows after a skipped
      // run keep their true times.
      out_.Fixed(static_cast<double>(k) * dt, 4, 12).Fixed(Y(k), y_decimals, 12).EndLine();
    }
  }

  void SpikeDensity() {
    const double dt = ws_.params.sample_step;
    if (pn_.plot_type == pt::kYn) return DensityListing(dt, 4);
    if (pn_.plot_type == pt::kColourMap) {
      if (pn_.graph_type == gt::kSdf) ColourMap(4);
      return;
    }
    // Unlike the interval sequences, the first column is a time in all three plot types, and no
    // grayed points are dropped.
    Sequence(ws_.params.density_lag, false,
             [&](std::int64_t k, bool) { out_.Fixed(static_cast<double>(k) * dt, 4, 12); });
  }

  void PostStimulusDensity() {
    if (pn_.plot_type == pt::kYn) DensityListing(ws_.params.psth_step, 3);
  }

  void BurstAverage() {
    const int g = pn_.graph_type;
    // Running total of the mean intervals, which places each interval on a time scale within the
    // burst. Rates are inverted first: 0.1 and 0.2 add 10 and 5, giving totals of 10 and 15.
    double sum = 0.0;
    for (std::int64_t k = 0; k < n_; ++k) {
      if (g == gt::kSdfBurstAverage) {
        // The series holds two columns one after the other, so Y(n_ + k) is the second value for
        // point k.
        Values({static_cast<double>(k) * ws_.params.sample_step, Y(k), Y(n_ + k)});
      } else {
        sum += g == gt::kIsiBurstAverage ? Y(k) : 1.0 / Y(k);
        out_.Integer(k, 8);
        Values({Y(k), Y(n_ + k), sum});
      }
      out_.EndLine();
    }
  }

  void Spectrum() {
    const Parameters& q = ws_.params;
    for (std::int64_t k = 0; k < n_; ++k) {
      Values({q.spectrum_min_frequency + static_cast<double>(k) * q.spectrum_step, Y(k)});
      out_.EndLine();
    }
  }

  void Correlation() {
    // Puts lag zero in the middle: 5 values run from lag -2 to 2, and 4 values from -2 to 1.
    const std::int64_t h = n_ / 2;
    for (std::int64_t k = 0; k < n_; ++k) {
      Values({static_cast<double>(k - h) * ws_.params.sample_step, Y(k)});
      out_.EndLine();
    }
  }

  void Spectrogram() {
    const Parameters& q = ws_.params;
    // The option is a fraction of the window: a window of 10 and a fraction of 0.5 move on by 5.
    // Both steps are divisors below, and the negated tests turn away NaN as well as zero and
    // negative values.
    const double step = q.spectrogram_window * ws_.options.spectrogram_step;
    if (!(q.spectrum_step > 0.0) || !(step > 0.0)) return;
    // The matrix holds at most 288 windows of 2048 frequencies.
    const double windows = std::floor((ws_.recording_duration - q.spectrogram_window) / step);
    const double frequencies = std::floor(q.spectrum_width / q.spectrum_step);
    const int na =
        static_cast<int>(std::clamp(windows, 0.0, static_cast<double>(kSpectrogramRows)));
    const int nb =
        static_cast<int>(std::clamp(frequencies, 0.0, static_cast<double>(kSpectrogramColumns)));
    const FloatMatrixView s = pn_.Spectrogram();
    for (int a = 0; a < na; ++a)
      for (int b = 0; b < nb; ++b) {
        out_.Fixed(a * step, 2, 8);
        Values({q.spectrum_min_frequency + b * q.spectrum_step, s.get(a, b)});
        out_.EndLine();
      }
  }

  void VoltageTrace() {
    const double x0 = pn_.display_first;
    const double dv = ws_.ddf.sample_interval;
    for (std::int64_t k = 0; k < n_; ++k) {
      Values({x0 + static_cast<double>(k) * dv, Y(k)});
      out_.EndLine();
    }
  }

  void SpikeTriggeredAverage() {
    // The axis starts ten windows before zero: with psth_window 5 the first row is at -50. Rows
    // are spaced by inw_dt, the sample interval of the input waveform.
    const double start = -10.0 * ws_.params.psth_window;
    for (std::int64_t k = 0; k < n_; ++k) {
      out_.Fixed(static_cast<double>(k) * ws_.inw_dt + start, 5, 12);
      Values({Y(k), Y(n_ + k)});
      out_.EndLine();
    }
  }

  // Members are initialised in this order, whatever the constructor's list says. The panel
  // reference must stay above the count and the range, which are computed from it.
  Workspace& ws_;
  int p_;
  Panel& pn_;
  TextLines& out_;
  // Counts points, not stored values: for pairs and for two-column averages the series holds twice
  // as many.
  std::int64_t n_;
  Range r_;
};

}  // namespace

std::vector<std::string> SaveGraphDataAscii(Workspace& ws, int p,
                                            const RasterZoomRange* raster_zoom) {
  Panel& pn = ws.panel(p);
  // The files go beside the data file; without one there is no folder for them.
  if (ws.data_file_path.empty()) throw IoError("ASCII export", "no data file is open");
  // Chosen once, so that the path here and the files of the overlapped bursts start from the same
  // number.
  const int number = NewExportNumber(ws.data_file_path);
  const std::string path = ExportFilePath(ws.data_file_path, number);
  TextLines out;
  // No line end yet: the title of the graph type is appended to this same line.
  out.Text("Data file: ").Text(ws.data_file_path);

  const Layout layout = LayoutOf(pn.graph_type);
  std::vector<std::string> written;
  switch (layout.family) {
    case ExportFamily::kOverlappedBursts:
      // The burst export writes its own files and returns their names, so the common write at the
      // end must not run for it.
      return WriteOverlappedBursts(ws, p, std::move(out), number);
    case ExportFamily::kScatter: {
      // Read before the export runs, because WriteScatterExport clears the request.
      const bool precision = ws.precision_export_request;
      WriteScatterExport(ws, p, raster_zoom, out);
      WriteFileAtomically(path, out.str());
      written.push_back(path);
      // Only the ordinary scatter gets a companion file, and only when a waveform is loaded. It is
      // written second, so a failure here leaves the scatter file in place.
      if (!precision && ws.inw_loaded) {
        const std::string in_path = InputWaveformExportPath(path);
        WriteFileAtomically(in_path, InputWaveformExportText(ws, p));
        written.push_back(in_path);
      }
      return written;
    }
    case ExportFamily::kLatency:
      WriteLatencyExport(ws, p, out);
      break;
    case ExportFamily::kNone:
      break;
    default: {
      out.Text(layout.title).EndLine();
      TableWriter table(ws, p, out);
      table.Header(layout.family);
      table.Lines(layout.family);
      break;
    }
  }
  WriteFileAtomically(path, out.str());
  written.push_back(path);
  return written;
}

// Asks the same table the export uses, so the two cannot disagree; true for types 25, 73 and 74.
// The averages also hold two values a point, but as consecutive columns, and so give false.
bool SeriesHoldsPairs(int graph_type) {
  const ExportFamily f = LayoutOf(graph_type).family;
  return f == ExportFamily::kPairs || f == ExportFamily::kIsiCv;
}

}  // namespace qv
