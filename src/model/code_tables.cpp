// model/code_tables.cpp - the name tables of graph, plot and kernel types.
#include "model/code_tables.h"

#include <array>

#include "model/limits.h"

namespace qv {
namespace {

constexpr std::array<std::string_view, kGraphTypeCount> kGraphTypeNames = {
    " NONE",                              // 0
    " ISI",                               // 1
    " ISI-Cumulative",                    // 2
    " ISI Deviation",                     // 3
    " ISIDEV-Cumulative",                 // 4
    " ISI-Fourier",                       // 5
    " ISIDEV-Fourier",                    // 6
    " MSI",                               // 7
    " MSI-Fourier",                       // 8
    "",                                   // 9
    " ISI-Mean",                          // 10
    " ISI-S.D.",                          // 11
    " ISI-Skewness",                      // 12
    " ISI-Kurtosis",                      // 13
    " ISIDEV-Mean",                       // 14
    " ISIDEV-S.D.",                       // 15
    " ISIDEV-Skewness",                   // 16
    " ISIDEV-Kurtosis",                   // 17
    " MSI-Cumulative",                    // 18
    "ISIINST",                            // 19
    "ISIINST Deviation",                  // 20
    " ISI-Phase",                         // 21
    "ISIINST-Phase",                      // 22
    "ISI-Burst average",                  // 23
    "ISIINST-Burst average",              // 24
    " ISI-Coefficient of Variation",      // 25
    " ISI-Ratio",                         // 26
    " ISI-Steepness parameter",           // 27
    "",                                   // 28
    "",                                   // 29
    " SDF",                               // 30
    " SDF-Autocorrelation",               // 31
    " SDF-Crosscorrelation",              // 32
    " SDF-Fourier transform",             // 33
    " SDF-Inverse Fourier",               // 34
    "SDF-Burst average",                  // 35
    " SDF-Fourier spectrogram",           // 36
    "",                                   // 37
    "",                                   // 38
    "",                                   // 39
    " SDD",                               // 40
    " SDD-Autocorrelation",               // 41
    " SDD-Crosscorrelation",              // 42
    " SDD-Fourier transform",             // 43
    " SDD-Inverse Fourier",               // 44
    " SDF-Phase",                         // 45
    " SDF-Spectogram",                    // 46
    "Voltage trace",                      // 47
    "",                                   // 48
    "",                                   // 49
    " Burst cycle period",                // 50
    " Burst length",                      // 51
    " Duty cycle",                        // 52
    " Burst frequency",                   // 53
    " No. of intraburst spikes",          // 54
    " No. spikes in BCP",                 // 55
    " Mutual burst delay",                // 56
    " Relative burst phase",              // 57
    " Burst overlapping",                 // 58
    " Burst silent duration",             // 59
    " Mutual burst delay",                // 60
    " Intraburst spike number ratio",     // 61
    " BCP from SDF",                      // 62
    " Burst freq. from SDF",              // 63
    "No. spikes per burst length",        // 64
    " Mutual burst delay from SDF",       // 65
    " Rel. phase from SDF",               // 66
    " Burst bar plot",                    // 67
    " Burst phase-response",              // 68
    "",                                   // 69
    " Post-stimulus scatter",             // 70
    " Post-stimulus density",             // 71
    "Spike triggered avegare",            // 72
    " Precision vs. input",               // 73
    " Spike number vs. trial number",     // 74
    " Peristimulus ISI histogram",        // 75
    " Peristimulus spike latency",        // 76
};

constexpr std::array<std::string_view, kPlotTypeCount> kPlotTypeNames = {
    "none",          "Y/n",        "2D return map", "3D return map", "histogram",     "color map",
    "recurrence map", "symbolic map", "phase plot",  "Y1/Y0 plot",    "spike scatter", "Y/X plot",
    "spectrogram",   "Y/t",        "scatter",       "scatter",
};

constexpr std::array<std::string_view, kKernelTypeCount> kKernelTypeNames = {
    "none",    "Gauss",  "Gauss-ad.", "Rect",      "Rect-ad.", "Sinc",   "Sinc-ad.",  "Hanning",
    "Hanning-ad.", "Alpha", "Alpha-ad.", "Triang", "Triang-ad.", "Exp3", "Exp3-ad.",
};

template <std::size_t N>
std::string_view Lookup(const std::array<std::string_view, N>& table, int code) {
  if (code < 0 || code >= static_cast<int>(N)) return {};
  return table[static_cast<std::size_t>(code)];
}

}  // namespace

std::string_view GraphTypeName(int code) { return Lookup(kGraphTypeNames, code); }
std::string_view PlotTypeName(int code) { return Lookup(kPlotTypeNames, code); }
std::string_view KernelTypeName(int code) { return Lookup(kKernelTypeNames, code); }

Family FamilyOf(int g) {
  if (InIsiFamily(g)) return Family::kIsi;
  if (InDensityFamily(g)) return Family::kDensity;
  if (InBurstFamily(g)) return Family::kBurst;
  if (InPostStimulusFamily(g)) return Family::kPostStimulus;
  return Family::kNone;
}

bool IsZoomOnlyGraphType(int g) {
  switch (g) {
    case 5: case 23: case 24: case 31: case 32: case 33: case 35: case 43:
      return true;
    default:
      return false;
  }
}

int SourceGraphType(int g) {
  switch (g) {
    case 5: case 23: return 1;
    case 24: return 19;
    case 31: case 32: case 33: case 35: return 30;
    case 43: return 40;
    default: return g;
  }
}

}  // namespace qv
