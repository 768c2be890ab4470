// model/code_tables.h - names of graph types, plot types and kernels; families.
#ifndef QUORVEX_MODEL_CODE_TABLES_H
#define QUORVEX_MODEL_CODE_TABLES_H

#include <cstdint>
#include <span>
#include <string_view>

namespace qv {

// Every graph type code by name; the codes are the numbers users know
// (files and the batch tool's --panel take them).
namespace gt {
inline constexpr int kNone = 0;
inline constexpr int kIsi = 1;
inline constexpr int kIsiCumulative = 2;
inline constexpr int kIsiDeviation = 3;
inline constexpr int kIsiDevCumulative = 4;
inline constexpr int kIsiFourier = 5;
inline constexpr int kIsiDevFourier = 6;  // 6, 8, 34, 36, 41, 42, 44: labels no analysis makes
inline constexpr int kMsi = 7;
inline constexpr int kMsiFourier = 8;
inline constexpr int kIsiMean = 10;  // 10..13 moving moments of intervals
inline constexpr int kIsiSd = 11;
inline constexpr int kIsiSkewness = 12;
inline constexpr int kIsiKurtosis = 13;
inline constexpr int kIsiDevMean = 14;  // 14..17 moving moments of deviations
inline constexpr int kIsiDevSd = 15;
inline constexpr int kIsiDevSkewness = 16;
inline constexpr int kIsiDevKurtosis = 17;
inline constexpr int kMsiCumulative = 18;
inline constexpr int kIsiInst = 19;
inline constexpr int kIsiInstDeviation = 20;
inline constexpr int kIsiPhase = 21;
inline constexpr int kIsiInstPhase = 22;
inline constexpr int kIsiBurstAverage = 23;
inline constexpr int kIsiInstBurstAverage = 24;
inline constexpr int kIsiCv = 25;
inline constexpr int kIsiRatio = 26;
inline constexpr int kIsiSteepness = 27;
inline constexpr int kSdf = 30;
inline constexpr int kSdfAutocorrelation = 31;
inline constexpr int kSdfCrosscorrelation = 32;
inline constexpr int kSdfFourier = 33;
inline constexpr int kSdfInverseFourier = 34;
inline constexpr int kSdfBurstAverage = 35;
inline constexpr int kSdfFourierSpectrogram = 36;
inline constexpr int kSdd = 40;
inline constexpr int kSddAutocorrelation = 41;
inline constexpr int kSddCrosscorrelation = 42;
inline constexpr int kSddFourier = 43;
inline constexpr int kSddInverseFourier = 44;
inline constexpr int kSdfPhase = 45;
inline constexpr int kSdfSpectrogram = 46;
inline constexpr int kVoltageTrace = 47;
inline constexpr int kBurstList = 48;         // the burst list that "Save bursts" exports
inline constexpr int kBurstCyclePeriod = 50;  // 50..68: the burst family
inline constexpr int kBurstLength = 51;
inline constexpr int kDutyCycle = 52;
inline constexpr int kBurstFrequency = 53;
inline constexpr int kIntraburstSpikes = 54;
inline constexpr int kSpikesPerCycle = 55;
inline constexpr int kBurstOnsetDelay = 56;  // onset of C1 after onset of C0
inline constexpr int kRelativeBurstPhase = 57;
inline constexpr int kBurstOverlap = 58;
inline constexpr int kBurstSilentDuration = 59;
inline constexpr int kBurstEndToOnsetDelay = 60;  // end of C0 to onset of C1
inline constexpr int kSpikeNumberRatio = 61;
inline constexpr int kCycleFromDensity = 62;  // 62, 63, 65, 66: from the density
inline constexpr int kFrequencyFromDensity = 63;
inline constexpr int kSpikesPerLength = 64;
inline constexpr int kDelayFromDensity = 65;
inline constexpr int kPhaseFromDensity = 66;
inline constexpr int kBurstBarPlot = 67;
inline constexpr int kBurstPhaseResponse = 68;
inline constexpr int kPostStimulusScatter = 70;
inline constexpr int kPostStimulusDensity = 71;
inline constexpr int kSpikeTriggeredAverage = 72;
inline constexpr int kPrecisionVsInput = 73;
inline constexpr int kSpikeNumberPerTrial = 74;
inline constexpr int kPeristimulusIsiHistogram = 75;
inline constexpr int kPeristimulusLatency = 76;
}  // namespace gt

namespace pt {
inline constexpr int kNone = 0;
inline constexpr int kYn = 1;
inline constexpr int kReturnMap2D = 2;
inline constexpr int kReturnMap3D = 3;
inline constexpr int kHistogram = 4;
inline constexpr int kColourMap = 5;
inline constexpr int kRecurrenceMap = 6;
inline constexpr int kSymbolicMap = 7;
inline constexpr int kPhasePlot = 8;
inline constexpr int kY1Y0 = 9;
inline constexpr int kSpikeScatter = 10;
inline constexpr int kYX = 11;
inline constexpr int kSpectrogram = 12;
inline constexpr int kYt = 13;
inline constexpr int kScatter = 14;
inline constexpr int kScatter2 = 15;
}  // namespace pt

// The arrangements of the eight panels that "Rearrange panels" steps
// through; settings files keep the number.
namespace arrangement {
inline constexpr int kFourOverZoomed = 1;    // full panels in four rows, zoomed ones in a row below
inline constexpr int kFourBesideZoomed = 2;  // each full panel with its zoomed panel to the right
inline constexpr int kTwoOverZoomed = 3;     // panels 1 and 2 over their zoomed panels
inline constexpr int kTwoBesideZoomed = 4;   // panels 1 and 2, their zoomed panels to the right
}  // namespace arrangement

// The arrangements that leave panels 3, 4, 7 and 8 hidden.
inline bool ShowsTwoPanels(int a) {
  return a == arrangement::kTwoOverZoomed || a == arrangement::kTwoBesideZoomed;
}

// Names exactly as shown in panel labels, leading blanks included. Codes
// outside the table give the empty name.
std::string_view GraphTypeName(int code);
std::string_view PlotTypeName(int code);
std::string_view KernelTypeName(int code);

enum class Family { kNone, kIsi, kDensity, kBurst, kPostStimulus };
Family FamilyOf(int graph_type);
inline bool InIsiFamily(int g) { return g >= 1 && g <= 27; }
inline bool InDensityFamily(int g) { return g >= 30 && g <= 47; }
inline bool InBurstFamily(int g) { return g >= 50 && g <= 68; }
inline bool InPostStimulusFamily(int g) { return g >= 70 && g <= 76; }

// One bit per plot type code.
using PlotTypeSet = std::uint32_t;
constexpr PlotTypeSet PlotBit(int plot_type) { return PlotTypeSet{1} << plot_type; }

// What the application knows of one graph type, in one row per code.
struct GraphTypeFacts {
  int code = gt::kNone;
  std::string_view name = {};  // as shown in panel labels, leading blanks included
  Family family = Family::kNone;
  // The first item of the menus that sets it and that item's caption; empty
  // for graph types only a computation sets (MSI, the two-channel delays).
  std::string_view menu_item = {};
  std::string_view menu_caption = {};
  PlotTypeSet menu_plots = 0;     // the plot types the Plot menu offers for it
  bool range_statistics = false;  // its Y/n panel shows the statistics of the range
  // Its panel is repainted when the channel's markers change. The sequence
  // renderer marks the MSI, ISI ratio and steepness too (7, 26, 27), which
  // this rule leaves out: they show a new marker at their next repaint.
  bool draws_markers = false;
  bool skips_grayed = false;    // its computation leaves grayed sections out
  int zoom_source = gt::kNone;  // zoom-only types: the analysis of the source panel
  // Source graph types over whose analysis a zoomed panel keeps this one (0 pads).
  int kept_over[4] = {0, 0, 0, 0};
  // As a source: the plot types of its zoomed panel that a Y/n window
  // refreshes as it moves.
  PlotTypeSet zoom_refreshes = 0;
  PlotTypeSet second_channel = 0;  // the plot types in which it takes channel C1
  bool needs_ddf = false;          // draws from the open DDF file
  bool needs_input_waveform = false;

  bool Offers(int plot_type) const { return Has(menu_plots, plot_type); }
  bool TakesSecondChannel(int plot_type) const { return Has(second_channel, plot_type); }
  bool Refreshes(int plot_type) const { return Has(zoom_refreshes, plot_type); }
  bool KeptOver(int source) const {
    for (int k : kept_over)
      if (k != gt::kNone && k == source) return true;
    return false;
  }

 private:
  static bool Has(PlotTypeSet set, int plot_type) {
    return plot_type >= 0 && plot_type < 32 && (set & PlotBit(plot_type)) != 0;
  }
};

// The rows in code order.
std::span<const GraphTypeFacts> GraphTypeTable();
// The row of a code; codes without a graph type get the row of gt::kNone.
const GraphTypeFacts& FactsOf(int graph_type);

// Graph types that only a zoomed panel can have.
inline bool IsZoomOnlyGraphType(int graph_type) {
  return FactsOf(graph_type).zoom_source != gt::kNone;
}
// The source analysis a zoom-only graph type falls back to when the zoom
// window is cleared; every other code is returned unchanged.
inline int SourceGraphType(int graph_type) {
  const int source = FactsOf(graph_type).zoom_source;
  return source != gt::kNone ? source : graph_type;
}

// The interval sequences that IntervalGraph computes and that have a
// histogram of their own (SequenceHistogram).
bool IsIntervalSequence(int graph_type);
// The interval sequences that can be drawn against time (Y/t).
bool IsIntervalTimeSeries(int graph_type);
// The moving moments of intervals and of their deviations.
inline bool IsMovingMoment(int g) { return g >= gt::kIsiMean && g <= gt::kIsiDevKurtosis; }

}  // namespace qv

#endif  // QUORVEX_MODEL_CODE_TABLES_H
