// app/analysis_commands.h - the handlers of the analysis and plot menus and their buttons.
#ifndef QUORVEX_APP_ANALYSIS_COMMANDS_H
#define QUORVEX_APP_ANALYSIS_COMMANDS_H

#include <string_view>

namespace qv {

class Application;

// The rows of the command table (app/command_table.cpp) name these; each
// acts on the selected panel.

// What follows a change of the selected panel's graph: the refresh chain
// with or without the colour-map flags, or the panel computed, refreshed and
// selected again with its zoom window kept.
void RefreshChainAndColourFlags(Application& app);
void RefreshChainOfSelected(Application& app);
void RecomputeSelected(Application& app);

// "rectgaussbut": the standard bin on or off.
void ToggleStandardBin(Application& app);
// The spike-list items of the Interspike menu; each shows the Y/n plot.
void RemoveOversampledOfSelected(Application& app);
void RankIsisOfSelected(Application& app);
void DetectBurstsOfChannels(Application& app);
void AddSpikeAtZeroCommand(Application& app);
void AddClosingSpikeCommand(Application& app);

// `bintypebox`: the bin kernel of the chosen name ("Rect" .. "Alpha").
void BinTypeChosen(Application& app, std::string_view name);

// The Plot menu: the plot type of the selected panel (a spectrogram goes
// back to its SDF, the Y/n and Y/t of a scatter stay a scatter).
void ChoosePlotType(Application& app, int plot_type);
// "&Graph color": the colour of the panel's graph and plot type.
void ChooseGraphColour(Application& app);
// "&Line style" and the double click on a panel: points, line, steps.
void StepLineStyle(Application& app);

// "Reciprocal": a fixed-width SDF kernel becomes its adaptive form.
void MakeKernelAdaptive(Application& app);
// The burst average of what the zoom window's panel shows (ISI, inst.
// frequency, SDF or its derivative).
void ShowBurstAverage(Application& app);

// The Fourier items of a zoomed panel over an ISI, SDF or SDD panel.
inline constexpr int kAmplitudeSpectrum = 1;
inline constexpr int kPowerSpectrum = 2;
inline constexpr int kLnPowerSpectrum = 3;
inline constexpr int kPhaseSpectrum = 4;
void ShowSpectrumOfZoom(Application& app, int mode);
void ShowCorrelationOfZoom(Application& app);
// After a Fourier option: the zoomed panels that show what it changes.
void RecomputeZoomedSpectra(Application& app);
void RecomputeZoomedCorrelations(Application& app);

// The Post stimulus menu.
void ShowPostStimulusScatter(Application& app);
inline constexpr int kStimulusHidden = 0;
inline constexpr int kStimulusOriginal = 1;
inline constexpr int kStimulusDerivative = 2;
inline constexpr int kStimulusIntegrated = 3;
void ShowStimulusAs(Application& app, int display);
void WriteSpikeEventStatistics(Application& app);
void RemoveEventsBelowLimitOfSelected(Application& app);

}  // namespace qv

#endif  // QUORVEX_APP_ANALYSIS_COMMANDS_H
