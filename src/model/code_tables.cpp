// model/code_tables.cpp - the name tables of graph, plot and kernel types.
#include "model/code_tables.h"

#include <array>
#include <initializer_list>
#include <iterator>

#include "model/limits.h"

namespace qv {
namespace {

// Builds a set by joining one bit per plot type, so the order of the list and repeated entries
// make no difference and an empty list gives the empty set. Being constexpr, it lets the sets
// below be constants that the table rows can use at compile time.
constexpr PlotTypeSet Plots(std::initializer_list<int> plot_types) {
  PlotTypeSet set = 0;
  for (int t : plot_types) set |= PlotBit(t);
  return set;
}

// What the Plot menu offers. Most graph types have Y/n, both return maps,
// histogram, colour map, recurrence and symbolic map; the single-channel
// interval sequences and the burst measures can also be drawn against time.
constexpr PlotTypeSet kMenuPlots =
    Plots({pt::kYn, pt::kReturnMap2D, pt::kReturnMap3D, pt::kHistogram, pt::kColourMap,
           pt::kRecurrenceMap, pt::kSymbolicMap});
// The full menu plus Y/t. Three rows of the ISI family use it (kIsi, kIsiDeviation and kIsiInst),
// and this is what sets them apart in IsIntervalTimeSeries; several burst rows use it as well.
constexpr PlotTypeSet kMenuPlotsInTime = kMenuPlots | PlotBit(pt::kYt);
// Y/n alone, for the eight rows of mean, S.D., skewness and kurtosis: four of the intervals and
// four of their deviations.
constexpr PlotTypeSet kMomentPlots = PlotBit(pt::kYn);
// Leaves out the 3D return map, the recurrence map and the symbolic map. The rows kIsiCumulative
// and kIsiDevCumulative use it, whereas kMsiCumulative offers the whole of kMenuPlots.
constexpr PlotTypeSet kCumulativePlots =
    Plots({pt::kYn, pt::kReturnMap2D, pt::kHistogram, pt::kColourMap});
// Has no histogram and no colour map. It is used by the voltage trace and the burst
// phase-response, and it has the same members as kFollowsBursts; the two stay apart because one
// says what a menu offers and the other what a zoom refreshes, so a change to one should not carry
// over to the other.
constexpr PlotTypeSet kUnbinnedPlots = Plots({pt::kYn, pt::kReturnMap2D, pt::kReturnMap3D});
// The same as kMenuPlotsInTime without the recurrence map and the symbolic map. Not every burst
// row uses it: the burst silent duration, for example, takes kMenuPlotsInTime and so offers those
// two as well.
constexpr PlotTypeSet kBurstMeasurePlots =
    Plots({pt::kYn, pt::kYt, pt::kReturnMap2D, pt::kReturnMap3D, pt::kHistogram, pt::kColourMap});

// The plot types of a zoomed panel that a moving Y/n window refreshes; the
// histograms, colour maps and recurrence maps have rules of their own.
constexpr PlotTypeSet kFollowsIntervals =
    Plots({pt::kYn, pt::kReturnMap2D, pt::kReturnMap3D, pt::kSymbolicMap, pt::kPhasePlot});
// kFollowsIntervals without the phase plot. Only the kMsi row uses it; kMsiCumulative goes by
// kFollowsCumulative.
constexpr PlotTypeSet kFollowsMsi =
    Plots({pt::kYn, pt::kReturnMap2D, pt::kReturnMap3D, pt::kSymbolicMap});
// Shared by the cumulative sequences of ISI and MSI. The deviation's cumulative row sets no
// zoom_refreshes at all, so it does not take part.
constexpr PlotTypeSet kFollowsCumulative = Plots({pt::kYn, pt::kReturnMap2D});
// kFollowsIntervals without the symbolic map. Go by the rows and not by the name: it serves
// kIsiInstDeviation and kSdd, while kIsiDeviation uses kFollowsIntervals and therefore does
// include the symbolic map.
constexpr PlotTypeSet kFollowsDeviations =
    Plots({pt::kYn, pt::kReturnMap2D, pt::kReturnMap3D, pt::kPhasePlot});
// Adds the Y1/Y0 plot, in which the SDF sets one channel against the other, to what the intervals
// refresh. Only the kSdf row uses it. As it is built from kFollowsIntervals, a plot type added
// there is refreshed for the SDF too.
constexpr PlotTypeSet kFollowsSdf = kFollowsIntervals | PlotBit(pt::kY1Y0);
// Used by every burst row that sets zoom_refreshes; the burst bar plot is the one row of that
// family that sets none. Y/t is left out here as in the other kFollows sets, although many burst
// rows offer it in their menu.
constexpr PlotTypeSet kFollowsBursts = Plots({pt::kYn, pt::kReturnMap2D, pt::kReturnMap3D});

// When channel C1 takes part: in every plot, in all but Y/n (the SDF, whose
// second channel makes Y1/Y0 maps), or in one plot of its own.
constexpr PlotTypeSet kAllPlots = ~PlotTypeSet{0};
// Made by clearing one bit from a set in which all bits are on, so it also covers plot types that
// are not named in this table, and a plot type added later would belong to it without any change
// here. Only the kSdf row uses it.
constexpr PlotTypeSet kBesideYn = kAllPlots & ~PlotBit(pt::kYn);

using F = Family;

// clang-format off
constexpr GraphTypeFacts kGraphTypeRows[] = {
    {.code = gt::kNone, .name = " NONE", .menu_plots = kMenuPlots},
    {.code = gt::kIsi, .name = " ISI", .family = F::kIsi, .menu_item = "m_isi",
     .menu_caption = "&ISI Sequence", .menu_plots = kMenuPlotsInTime, .range_statistics = true,
     .draws_markers = true, .skips_grayed = true, .zoom_refreshes = kFollowsIntervals,
     .second_channel = kAllPlots},
    {.code = gt::kIsiCumulative, .name = " ISI-Cumulative", .family = F::kIsi,
     .menu_item = "m_isicum", .menu_caption = "I&SI Cumulative sequence",
     .menu_plots = kCumulativePlots, .draws_markers = true, .skips_grayed = true,
     .zoom_refreshes = kFollowsCumulative, .second_channel = kAllPlots},
    {.code = gt::kIsiDeviation, .name = " ISI Deviation", .family = F::kIsi,
     .menu_item = "m_isidev", .menu_caption = "ISI &Deviation", .menu_plots = kMenuPlotsInTime,
     .range_statistics = true, .draws_markers = true, .skips_grayed = true,
     .zoom_refreshes = kFollowsIntervals},
    {.code = gt::kIsiDevCumulative, .name = " ISIDEV-Cumulative", .family = F::kIsi,
     .menu_item = "m_isidevcum", .menu_caption = "Deviation c&umulative",
     .menu_plots = kCumulativePlots},
    {.code = gt::kIsiFourier, .name = " ISI-Fourier", .family = F::kIsi, .menu_item = "m_fouramp",
     .menu_caption = "&Amplitude", .menu_plots = kMenuPlots, .zoom_source = gt::kIsi,
     .kept_over = {gt::kIsi}},
    {.code = gt::kIsiDevFourier, .name = " ISIDEV-Fourier", .family = F::kIsi,
     .menu_plots = kMenuPlots},
    {.code = gt::kMsi, .name = " MSI", .family = F::kIsi, .menu_plots = kMenuPlots,
     .range_statistics = true, .skips_grayed = true, .zoom_refreshes = kFollowsMsi,
     .second_channel = kAllPlots},
    {.code = gt::kMsiFourier, .name = " MSI-Fourier", .family = F::kIsi, .menu_plots = kMenuPlots},
    {.code = gt::kIsiMean, .name = " ISI-Mean", .family = F::kIsi, .menu_item = "m_isimean",
     .menu_caption = "Mean", .menu_plots = kMomentPlots},
    {.code = gt::kIsiSd, .name = " ISI-S.D.", .family = F::kIsi, .menu_item = "m_isisd",
     .menu_caption = "S.D.", .menu_plots = kMomentPlots},
    {.code = gt::kIsiSkewness, .name = " ISI-Skewness", .family = F::kIsi, .menu_item = "m_isiskew",
     .menu_caption = "Skewness", .menu_plots = kMomentPlots},
    {.code = gt::kIsiKurtosis, .name = " ISI-Kurtosis", .family = F::kIsi, .menu_item = "m_isikurt",
     .menu_caption = "Kurtosis", .menu_plots = kMomentPlots},
    {.code = gt::kIsiDevMean, .name = " ISIDEV-Mean", .family = F::kIsi,
     .menu_item = "m_isidevmean", .menu_caption = "Mean", .menu_plots = kMomentPlots},
    {.code = gt::kIsiDevSd, .name = " ISIDEV-S.D.", .family = F::kIsi, .menu_item = "m_isidevsd",
     .menu_caption = "S.D.", .menu_plots = kMomentPlots},
    {.code = gt::kIsiDevSkewness, .name = " ISIDEV-Skewness", .family = F::kIsi,
     .menu_item = "m_isidevskew", .menu_caption = "Skewness", .menu_plots = kMomentPlots},
    {.code = gt::kIsiDevKurtosis, .name = " ISIDEV-Kurtosis", .family = F::kIsi,
     .menu_item = "m_isidevkurt", .menu_caption = "Kurtosis", .menu_plots = kMomentPlots},
    {.code = gt::kMsiCumulative, .name = " MSI-Cumulative", .family = F::kIsi,
     .menu_plots = kMenuPlots, .zoom_refreshes = kFollowsCumulative, .second_channel = kAllPlots},
    {.code = gt::kIsiInst, .name = "ISIINST", .family = F::kIsi, .menu_item = "m_isiinst",
     .menu_caption = "Inst. &frequency", .menu_plots = kMenuPlotsInTime, .range_statistics = true,
     .draws_markers = true, .skips_grayed = true, .zoom_refreshes = kFollowsIntervals},
    {.code = gt::kIsiInstDeviation, .name = "ISIINST Deviation", .family = F::kIsi,
     .menu_item = "m_isiinstdev", .menu_caption = "Ins&t. frequency deviation",
     .menu_plots = kMenuPlots, .draws_markers = true, .skips_grayed = true,
     .zoom_refreshes = kFollowsDeviations},
    {.code = gt::kIsiPhase, .name = " ISI-Phase", .family = F::kIsi, .menu_item = "m_isiphase",
     .menu_caption = "ISI &Phaseplot", .menu_plots = kMenuPlots,
     .kept_over = {gt::kIsi, gt::kIsiDeviation}},
    {.code = gt::kIsiInstPhase, .name = "ISIINST-Phase", .family = F::kIsi,
     .menu_item = "m_isiinstphase", .menu_caption = "ISI Inst. P&haseplot",
     .menu_plots = kMenuPlots, .kept_over = {gt::kIsiInst, gt::kIsiInstDeviation}},
    {.code = gt::kIsiBurstAverage, .name = "ISI-Burst average", .family = F::kIsi,
     .menu_item = "m_burstaverage", .menu_caption = "&Burst average (SDF/ISI)",
     .menu_plots = kMenuPlots, .zoom_source = gt::kIsi,
     .kept_over = {gt::kIsi, gt::kIsiInst, gt::kSdf, gt::kSdd}},
    {.code = gt::kIsiInstBurstAverage, .name = "ISIINST-Burst average", .family = F::kIsi,
     .menu_item = "m_burstaverage", .menu_caption = "&Burst average (SDF/ISI)",
     .menu_plots = kMenuPlots, .zoom_source = gt::kIsiInst,
     .kept_over = {gt::kIsi, gt::kIsiInst, gt::kSdf, gt::kSdd}},
    {.code = gt::kIsiCv, .name = " ISI-Coefficient of Variation", .family = F::kIsi,
     .menu_item = "m_isicv", .menu_caption = "ISI Coefficient of &Variation",
     .menu_plots = kMenuPlots},
    {.code = gt::kIsiRatio, .name = " ISI-Ratio", .family = F::kIsi, .menu_item = "m_isiratio",
     .menu_caption = "ISI &ratio", .menu_plots = kMenuPlots, .zoom_refreshes = kFollowsIntervals},
    {.code = gt::kIsiSteepness, .name = " ISI-Steepness parameter", .family = F::kIsi,
     .menu_item = "m_isisteep", .menu_caption = "ISI steepness parameter", .menu_plots = kMenuPlots,
     .zoom_refreshes = kFollowsIntervals},
    {.code = gt::kSdf, .name = " SDF", .family = F::kDensity, .menu_item = "m_sdfrect",
     .menu_caption = "&Rectangular", .menu_plots = kMenuPlots, .range_statistics = true,
     .draws_markers = true, .skips_grayed = true, .zoom_refreshes = kFollowsSdf,
     .second_channel = kBesideYn},
    {.code = gt::kSdfAutocorrelation, .name = " SDF-Autocorrelation", .family = F::kDensity,
     .menu_item = "m_sdfcorr", .menu_caption = "&Correlation (Auto/Cross)",
     .menu_plots = kMenuPlots, .zoom_source = gt::kSdf, .kept_over = {gt::kSdf}},
    {.code = gt::kSdfCrosscorrelation, .name = " SDF-Crosscorrelation", .family = F::kDensity,
     .menu_item = "m_sdfcorr", .menu_caption = "&Correlation (Auto/Cross)",
     .menu_plots = kMenuPlots, .zoom_source = gt::kSdf},
    {.code = gt::kSdfFourier, .name = " SDF-Fourier transform", .family = F::kDensity,
     .menu_item = "m_fouramp", .menu_caption = "&Amplitude", .menu_plots = kMenuPlots,
     .zoom_source = gt::kSdf, .kept_over = {gt::kSdf}},
    {.code = gt::kSdfInverseFourier, .name = " SDF-Inverse Fourier", .family = F::kDensity,
     .menu_plots = kMenuPlots},
    {.code = gt::kSdfBurstAverage, .name = "SDF-Burst average", .family = F::kDensity,
     .menu_item = "m_burstaverage", .menu_caption = "&Burst average (SDF/ISI)",
     .menu_plots = kMenuPlots, .zoom_source = gt::kSdf,
     .kept_over = {gt::kIsi, gt::kIsiInst, gt::kSdf, gt::kSdd}},
    {.code = gt::kSdfFourierSpectrogram, .name = " SDF-Fourier spectrogram", .family = F::kDensity,
     .menu_plots = kMenuPlots},
    {.code = gt::kSdd, .name = " SDD", .family = F::kDensity, .menu_item = "m_sdfderive",
     .menu_caption = "&Derive SDF", .menu_plots = kMenuPlots, .range_statistics = true,
     .draws_markers = true, .skips_grayed = true, .zoom_refreshes = kFollowsDeviations},
    {.code = gt::kSddAutocorrelation, .name = " SDD-Autocorrelation", .family = F::kDensity,
     .menu_plots = kMenuPlots},
    {.code = gt::kSddCrosscorrelation, .name = " SDD-Crosscorrelation", .family = F::kDensity,
     .menu_plots = kMenuPlots},
    {.code = gt::kSddFourier, .name = " SDD-Fourier transform", .family = F::kDensity,
     .menu_item = "m_fouramp", .menu_caption = "&Amplitude", .menu_plots = kMenuPlots,
     .zoom_source = gt::kSdd, .kept_over = {gt::kSdd}},
    {.code = gt::kSddInverseFourier, .name = " SDD-Inverse Fourier", .family = F::kDensity,
     .menu_plots = kMenuPlots},
    {.code = gt::kSdfPhase, .name = " SDF-Phase", .family = F::kDensity, .menu_item = "m_sdfphase",
     .menu_caption = "SDF &Phaseplot", .menu_plots = kMenuPlots,
     .kept_over = {gt::kIsi, gt::kIsiInst, gt::kSdf, gt::kSdd}},
    {.code = gt::kSdfSpectrogram, .name = " SDF-Spectogram", .family = F::kDensity,
     .menu_item = "m_sdfspectro", .menu_caption = "SDF spectro&gram", .menu_plots = kMenuPlots},
    {.code = gt::kVoltageTrace, .name = "Voltage trace", .family = F::kDensity,
     .menu_item = "m_ddf", .menu_caption = "&Voltage trace from DDF", .menu_plots = kUnbinnedPlots,
     .kept_over = {gt::kSdf}, .needs_ddf = true},
    {.code = gt::kBurstList, .name = "", .menu_item = "pm_savebursts",
     .menu_caption = "Save bursts/APs overlapped", .menu_plots = kMenuPlots},
    {.code = gt::kBurstCyclePeriod, .name = " Burst cycle period", .family = F::kBurst,
     .menu_item = "m_bcp", .menu_caption = "&Burst cycle period", .menu_plots = kBurstMeasurePlots,
     .range_statistics = true, .draws_markers = true, .skips_grayed = true,
     .zoom_refreshes = kFollowsBursts, .second_channel = kAllPlots},
    {.code = gt::kBurstLength, .name = " Burst length", .family = F::kBurst,
     .menu_item = "m_burstlength", .menu_caption = "Burst &length",
     .menu_plots = kBurstMeasurePlots, .range_statistics = true, .draws_markers = true,
     .skips_grayed = true, .zoom_refreshes = kFollowsBursts},
    {.code = gt::kDutyCycle, .name = " Duty cycle", .family = F::kBurst, .menu_item = "m_duty",
     .menu_caption = "&Duty cycle", .menu_plots = kBurstMeasurePlots, .range_statistics = true,
     .draws_markers = true, .skips_grayed = true, .zoom_refreshes = kFollowsBursts},
    {.code = gt::kBurstFrequency, .name = " Burst frequency", .family = F::kBurst,
     .menu_item = "m_burstfrequency", .menu_caption = "Burst &frequency",
     .menu_plots = kBurstMeasurePlots, .range_statistics = true, .draws_markers = true,
     .skips_grayed = true, .zoom_refreshes = kFollowsBursts},
    {.code = gt::kIntraburstSpikes, .name = " No. of intraburst spikes", .family = F::kBurst,
     .menu_item = "m_nspikesinburst", .menu_caption = "&No. of spikes in burst",
     .menu_plots = kBurstMeasurePlots, .range_statistics = true, .draws_markers = true,
     .skips_grayed = true, .zoom_refreshes = kFollowsBursts, .second_channel = kAllPlots},
    {.code = gt::kSpikesPerCycle, .name = " No. spikes in BCP", .family = F::kBurst,
     .menu_item = "m_nspikesperbcp", .menu_caption = "No. of &spikes per BCP",
     .menu_plots = kBurstMeasurePlots, .range_statistics = true, .draws_markers = true,
     .skips_grayed = true, .zoom_refreshes = kFollowsBursts},
    {.code = gt::kBurstOnsetDelay, .name = " Mutual burst delay", .family = F::kBurst,
     .menu_plots = kBurstMeasurePlots, .range_statistics = true, .draws_markers = true,
     .skips_grayed = true, .zoom_refreshes = kFollowsBursts, .second_channel = kAllPlots},
    {.code = gt::kRelativeBurstPhase, .name = " Relative burst phase", .family = F::kBurst,
     .menu_item = "m_relativephase", .menu_caption = "Relative &phase of bursts",
     .menu_plots = kBurstMeasurePlots, .range_statistics = true, .draws_markers = true,
     .skips_grayed = true, .zoom_refreshes = kFollowsBursts, .second_channel = kAllPlots},
    {.code = gt::kBurstOverlap, .name = " Burst overlapping", .family = F::kBurst,
     .menu_plots = kBurstMeasurePlots, .range_statistics = true, .draws_markers = true,
     .skips_grayed = true, .zoom_refreshes = kFollowsBursts, .second_channel = kAllPlots},
    {.code = gt::kBurstSilentDuration, .name = " Burst silent duration", .family = F::kBurst,
     .menu_item = "m_bsilent", .menu_caption = "B&urst silent duration",
     .menu_plots = kMenuPlotsInTime, .range_statistics = true, .draws_markers = true,
     .skips_grayed = true, .zoom_refreshes = kFollowsBursts, .second_channel = kAllPlots},
    {.code = gt::kBurstEndToOnsetDelay, .name = " Mutual burst delay", .family = F::kBurst,
     .menu_plots = kMenuPlotsInTime, .range_statistics = true, .draws_markers = true,
     .skips_grayed = true, .zoom_refreshes = kFollowsBursts, .second_channel = kAllPlots},
    {.code = gt::kSpikeNumberRatio, .name = " Intraburst spike number ratio", .family = F::kBurst,
     .menu_plots = kMenuPlotsInTime, .range_statistics = true, .draws_markers = true,
     .skips_grayed = true, .zoom_refreshes = kFollowsBursts, .second_channel = kAllPlots},
    {.code = gt::kCycleFromDensity, .name = " BCP from SDF", .family = F::kBurst,
     .menu_item = "m_bcpsdf", .menu_caption = "Burst c&ycle period from SDF",
     .menu_plots = kMenuPlotsInTime, .range_statistics = true, .draws_markers = true,
     .skips_grayed = true, .zoom_refreshes = kFollowsBursts, .second_channel = kAllPlots},
    {.code = gt::kFrequencyFromDensity, .name = " Burst freq. from SDF", .family = F::kBurst,
     .menu_item = "m_bfreqsdf", .menu_caption = "Burst fre&quency from SDF",
     .menu_plots = kMenuPlotsInTime, .range_statistics = true, .draws_markers = true,
     .skips_grayed = true, .zoom_refreshes = kFollowsBursts},
    {.code = gt::kSpikesPerLength, .name = "No. spikes per burst length", .family = F::kBurst,
     .menu_item = "m_nspikesperblength", .menu_caption = "No. of spikes per burst length",
     .menu_plots = kMenuPlotsInTime, .range_statistics = true, .draws_markers = true,
     .skips_grayed = true, .zoom_refreshes = kFollowsBursts},
    {.code = gt::kDelayFromDensity, .name = " Mutual burst delay from SDF", .family = F::kBurst,
     .menu_plots = kMenuPlots, .draws_markers = true, .zoom_refreshes = kFollowsBursts,
     .second_channel = kAllPlots},
    {.code = gt::kPhaseFromDensity, .name = " Rel. phase from SDF", .family = F::kBurst,
     .menu_item = "m_relphasesdf", .menu_caption = "Relative phase from SDF",
     .menu_plots = kMenuPlots, .draws_markers = true, .zoom_refreshes = kFollowsBursts,
     .second_channel = kAllPlots},
    {.code = gt::kBurstBarPlot, .name = " Burst bar plot", .family = F::kBurst,
     .menu_item = "m_burstbar", .menu_caption = "Burst bar plot", .menu_plots = kMenuPlots,
     .kept_over = {gt::kBurstCyclePeriod, gt::kBurstOnsetDelay}, .second_channel = kAllPlots},
    {.code = gt::kBurstPhaseResponse, .name = " Burst phase-response", .family = F::kBurst,
     .menu_item = "m_bphaseresponse", .menu_caption = "Phase response (burster)",
     .menu_plots = kUnbinnedPlots, .zoom_refreshes = kFollowsBursts, .second_channel = kAllPlots},
    {.code = gt::kPostStimulusScatter, .name = " Post-stimulus scatter", .family = F::kPostStimulus,
     .menu_item = "m_psscatter", .menu_caption = "&Spike scatter", .menu_plots = kMenuPlots,
     .second_channel = PlotBit(pt::kSpikeScatter)},
    {.code = gt::kPostStimulusDensity, .name = " Post-stimulus density", .family = F::kPostStimulus,
     .menu_item = "m_psthrect", .menu_caption = "&Rectangular", .menu_plots = kMenuPlots},
    {.code = gt::kSpikeTriggeredAverage, .name = "Spike triggered avegare",
     .family = F::kPostStimulus, .menu_item = "m_spta", .menu_caption = "&Spike triggered average",
     .menu_plots = kMenuPlots, .needs_input_waveform = true},
    {.code = gt::kPrecisionVsInput, .name = " Precision vs. input", .family = F::kPostStimulus,
     .menu_item = "m_psprec", .menu_caption = "&Precision vs. input", .menu_plots = kMenuPlots,
     .needs_input_waveform = true},
    {.code = gt::kSpikeNumberPerTrial, .name = " Spike number vs. trial number",
     .family = F::kPostStimulus, .menu_item = "m_spnt", .menu_caption = "Spike &number vs. trial",
     .menu_plots = kMenuPlots},
    {.code = gt::kPeristimulusIsiHistogram, .name = " Peristimulus ISI histogram",
     .family = F::kPostStimulus, .menu_item = "m_psisihisto", .menu_caption = "&ISI histogram",
     .menu_plots = kMenuPlots},
    {.code = gt::kPeristimulusLatency, .name = " Peristimulus spike latency",
     .family = F::kPostStimulus, .menu_plots = kMenuPlots,
     .second_channel = PlotBit(pt::kScatter2)},
};
// clang-format on

constexpr std::array<int, kGraphTypeCount> RowIndexes() {
  // Turns the table round: the rows stand in reading order, each with its own code, and the result
  // gives the row number for a code. It runs at compile time, where a row whose code lies outside
  // 0 to kGraphTypeCount - 1 would stop the build instead of writing past the array. Two rows with
  // the same code would not be noticed: the later one would win.
  std::array<int, kGraphTypeCount> index{};
  // The braces above fill the array with 0, which is a real row number. Without this step each
  // code that has no row would be taken for row 0; -1 lets RowOf tell the two apart.
  for (int& i : index) i = -1;
  for (std::size_t r = 0; r < std::size(kGraphTypeRows); ++r)
    index[static_cast<std::size_t>(kGraphTypeRows[r].code)] = static_cast<int>(r);
  return index;
}

// Worked out once by the compiler, so a lookup by code costs one array access and no search, and
// there is no order of start-up to mind.
constexpr std::array<int, kGraphTypeCount> kRowOfCode = RowIndexes();
// FactsOf falls back on row 0 for a code it does not know, so that row has to stay the one for
// kNone. Moving another row to the front fails here at compile time.
static_assert(kGraphTypeRows[0].code == gt::kNone);

// The one place that turns a code into a row; GraphTypeName and FactsOf both go through it and
// differ only in what they make of nullptr. The row it points to is a constant of the program and
// lives as long as the program runs.
const GraphTypeFacts* RowOf(int code) {
  // Both bounds are needed before the cast below: a negative code would become a huge index. The
  // last code accepted is kGraphTypeCount - 1.
  if (code < 0 || code >= kGraphTypeCount) return nullptr;
  const int r = kRowOfCode[static_cast<std::size_t>(code)];
  // A code can lie within the range and still have no row; its entry is then -1 and the caller
  // gets nullptr, just as for a code out of range.
  return r < 0 ? nullptr : &kGraphTypeRows[r];
}

// The position is the code, counted from 0: "histogram" is 4 and "Y/t" is 13. Inserting a name in
// the middle would shift every name after it. The last two codes, 14 and 15, share the name
// "scatter", so a name cannot always be turned back into its code.
constexpr std::array<std::string_view, kPlotTypeCount> kPlotTypeNames = {
    "none",        "Y/n",        "2D return map",  "3D return map",
    "histogram",   "color map",  "recurrence map", "symbolic map",
    "phase plot",  "Y1/Y0 plot", "spike scatter",  "Y/X plot",
    "spectrogram", "Y/t",        "scatter",        "scatter",
};

// Again the position is the code. After "none" the names come in pairs, the plain kernel on an odd
// code and its "-ad." form on the even code that follows: 5 is "Sinc" and 6 is "Sinc-ad.". A new
// kernel added at the end as a pair keeps this pattern.
constexpr std::array<std::string_view, kKernelTypeCount> kKernelTypeNames = {
    "none",        "Gauss", "Gauss-ad.", "Rect",   "Rect-ad.",   "Sinc", "Sinc-ad.", "Hanning",
    "Hanning-ad.", "Alpha", "Alpha-ad.", "Triang", "Triang-ad.", "Exp3", "Exp3-ad.",
};

// Shared by the plot and kernel names; N is taken from the table passed in, so the bound follows
// the table's own length. The returned view points at literal text and stays valid for the whole
// run.
template <std::size_t N>
std::string_view Lookup(const std::array<std::string_view, N>& table, int code) {
  // Codes below 0 or past the end give an empty view and not an error, so a caller has to be ready
  // for an empty name.
  if (code < 0 || code >= static_cast<int>(N)) return {};
  return table[static_cast<std::size_t>(code)];
}

}  // namespace

// Returns the name as it stands in the row, with its leading blank where there is one: " ISI" has
// it and "ISIINST" does not, so comparisons must allow for it. An empty result has two meanings:
// the code has no row, or its row has an empty name, as that of kBurstList does.
std::string_view GraphTypeName(int code) {
  const GraphTypeFacts* row = RowOf(code);
  return row != nullptr ? row->name : std::string_view{};
}
std::string_view PlotTypeName(int code) { return Lookup(kPlotTypeNames, code); }
std::string_view KernelTypeName(int code) { return Lookup(kKernelTypeNames, code); }

// Asks the family predicates in this order and takes the first that agrees. It does not read the
// family field of the table, so the answer does not depend on the code having a row, and a new
// graph type needs both its row and its predicate to be right.
Family FamilyOf(int g) {
  if (InIsiFamily(g)) return Family::kIsi;
  if (InDensityFamily(g)) return Family::kDensity;
  if (InBurstFamily(g)) return Family::kBurst;
  if (InPostStimulusFamily(g)) return Family::kPostStimulus;
  return Family::kNone;
}

// The rows come in table order, not by code, so position k is not the facts of code k; use FactsOf
// for that. Some menu items stand in several rows: "m_burstaverage" and "m_fouramp" are each in
// three and "m_sdfcorr" in two, so a search by menu item must not stop at the first match. Fields
// a row does not name keep their defaults.
std::span<const GraphTypeFacts> GraphTypeTable() { return kGraphTypeRows; }

// Gives a reference in every case, so callers can read a field without a test. The price is that
// an unknown code looks like kNone, with the name " NONE" and the plots of kMenuPlots; a caller
// who must tell the difference can compare the code field with the code asked for. GraphTypeName
// answers the same code with an empty text instead.
const GraphTypeFacts& FactsOf(int graph_type) {
  const GraphTypeFacts* row = RowOf(graph_type);
  return row != nullptr ? *row : kGraphTypeRows[0];
}

// The nine codes listed are the same ones whose rows in the ISI family set zoom_refreshes. Nothing
// ties the two together at compile time, so a new sequence has to be entered in both places.
// Results derived from a whole sequence, such as Fourier transforms, means and phase plots, are
// not in the list.
bool IsIntervalSequence(int g) {
  switch (g) {
    case gt::kIsi:
    case gt::kIsiCumulative:
    // The deviation counts as a sequence, but its cumulative form, kIsiDevCumulative, does not and
    // falls through to the default.
    case gt::kIsiDeviation:
    case gt::kMsi:
    case gt::kMsiCumulative:
    case gt::kIsiInst:
    case gt::kIsiInstDeviation:
    case gt::kIsiRatio:
    case gt::kIsiSteepness:
      return true;
    // Also takes in codes that have no row and negative ones, so the function can be called with
    // any number.
    default:
      return false;
  }
}

// The family test is needed because many burst rows offer Y/t too. The facts can be read for any
// code, since FactsOf never fails, and the kNone row it falls back on has no Y/t among its plots.
// Cumulative sequences and kIsiInstDeviation count as interval sequences above but not as time
// series here, because their rows do not offer Y/t.
bool IsIntervalTimeSeries(int g) { return InIsiFamily(g) && FactsOf(g).Offers(pt::kYt); }

}  // namespace qv
