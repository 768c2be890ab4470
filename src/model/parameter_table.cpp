// model/parameter_table.cpp - the analysis parameters by ID: codes, limits, texts, groups, list
// rows.
#include "model/parameter_table.h"

#include <cmath>
#include <limits>
#include <string>
#include <type_traits>

#include "model/errors.h"
#include "model/text_format.h"

namespace qv {
namespace {

using P = Parameters;

// clang-format off
constexpr ParameterInfo kTable[kParameterCount] = {
  {1, 0, "IOrd", &P::interval_order, "-", 1, 1, 250, 0,
   "IOrd: Order of interspike-interval sequence [-]", "ISIord:"},
  {2, 47, "IHMn", &P::isi_histogram_min, "s", 0, -50, 50, 3,
   "IHMn: Minimum of the ISI-histogram [s]", "MinISIhist:"},
  {3, 48, "IHWd", &P::isi_histogram_width, "s", 0.1, 0.002, 1000, 3,
   "IHWd: Width of the ISI-histogram [s]", "WidISIhist:"},
  {4, 49, "IHBi", &P::isi_histogram_bin, "s", 0.001, 0.0001, 10, 4,
   "IHBi: Bin width (rectangular) for ISI-histogram [s]", "BinISIhist:"},
  {5, 50, "IHDt", &P::isi_histogram_step, "s", 0.001, 0.00001, 10, 5,
   "IHDt: Resolution of the ISI-histogram [s]", "DtISIhist:"},
  {6, 0, "CHMn", &P::cumulative_histogram_min, "s", 0, -100, 100, 3,
   "CHMn: Minimum of the cumulative ISI-histogram [s]", "MinIChist:"},
  {7, 0, "CHWd", &P::cumulative_histogram_width, "s", 0.2, 0.001, 10000, 3,
   "CHWd: Width of the cumulative ISI-histogram [s]", "WidIChist:"},
  {8, 0, "CHBi", &P::cumulative_histogram_bin, "s", 0.002, 0.0001, 100, 4,
   "CHBi: Bin width (rectangular) for the cumulative ISI-histogram [s]", "BinIChist:"},
  {9, 0, "CHDt", &P::cumulative_histogram_step, "s", 0.001, 0.00001, 100, 5,
   "CHDt: Resolution of the cumulative ISI-histogram [s]", "DtIChist:"},
  {10, 0, "ISmp", &P::isi_sample_size, "-", 50, 20, 1000, 0,
   "ISmp: Sample size for ISI statistical graphs [-]", "ISIsmpnum:"},
  {11, 0, "ITau", &P::isi_lag, "-", 1, 1, 250, 0,
   "ITau: Lag parameter for ISI return maps [-]", "ISITau:"},
  {12, 32, "CMLv", &P::recurrence_level, "%", 100, 0, 100, 0,
   "CMLv: Discrimination level parameter for recurrence maps [%]", "CMaplevel:"},
  {13, 0, "EDim", &P::embedding_dimension, "-", 5, 3, 25, 0,
   "EDim: Embedding dimension for the noise reduction routine [-]", "ISIembdim:"},
  {14, 0, "BPos", &P::burst_position, "-", 0, 0, 250, 0,
   "BPos: Position of the spike sequence within burst to analyze [-]", "Burstpos:"},
  {15, 0, "BEnd", &P::burst_end, "-", 1, 1, 250, 0,
   "BEnd: End of the spike sequence within burst to analyze [-]", "Burstend:"},
  {21, 0, "SDWd", &P::density_window, "s", 0.25, 0.001, 500, 2,
   "SDWd: Window width for spike density function [s]", "SDFWinwid:"},
  {22, 0, "SDDt", &P::sample_step, "s", 0.025, 0.0001, 10, 3,
   "SDDt: Sampling resolution of the spike density function [s]", "SDFdt:"},
  {23, 0, "SHMn", &P::density_histogram_min, "1/s", 0, -500, 500, 2,
   "SHMn: Minimum of SDF-histogram [s^-1]", "MinSDFhist:"},
  {24, 0, "SHWd", &P::density_histogram_width, "1/s", 50, 0.01, 1000, 2,
   "SHWd: Width of SDF-histogram [s^-1]", "WidSDFhist:"},
  {25, 0, "SHBi", &P::density_histogram_bin, "1/s", 0.5, 0.001, 10, 3,
   "SHBi: Bin width (rectangular) of SDF-histogram [s^-1]", "BinSDFhist:"},
  {26, 0, "SHDt", &P::density_histogram_step, "1/s", 0.01, 0.0001, 10, 4,
   "SHDt: Resolution of SDF-histogram [s^-1]", "DtSDFhist:"},
  {27, 0, "STau", &P::density_lag, "-", 1, 1, 250, 0,
   "STau: Lag parameter for SDF return maps [-]", "SDFTau:"},
  {28, 0, "YTau", &P::y1y0_lag, "-", 0, 1, 250, 0,
   "YTau: Lag parameter for Y1/Y0 graphs [-]", "Y1Y0tau:"},
  {29, 0, "FrMn", &P::spectrum_min_frequency, "Hz", 0.05, 0.0001, 100, 3,
   "FrMn: Minimal frequency of Fourier-spectra [Hz]", "Minfreq:"},
  {30, 0, "FrWd", &P::spectrum_width, "Hz", 3.5, 0.01, 100, 3,
   "FrWd: Width of Fourier-spectra [Hz]", "Widthfreq:"},
  {31, 0, "Dfrq", &P::spectrum_step, "Hz", 0.005, 0.0001, 10, 4,
   "Dfrq: Sampling resolution of Fourier-spectra [Hz]", "Dfreq:"},
  {33, 0, "WdSp", &P::spectrogram_window, "s", 40, 10, 1000, 1,
   "WdSp: Window width for SDF spectrograms [s]", "WidthSpec:"},
  {41, 0, "PSWd", &P::psth_window, "s", 0.02, 0.001, 1, 3,
   "PSWd: Window width for PSTH [s]", "PSTHWinwid:"},
  {42, 0, "PSDt", &P::psth_step, "s", 0.0005, 0.0001, 0.1, 4,
   "PSDt: Sampling resolition of the PSTH [s]", "PSTHdt:"},
  {43, 0, "LTau", &P::leak_time_constant, "s", 0.01, 0.0001, 10, 4,
   "LTau: Leakage time constant [s]", "LeakTau:"},
  {44, 0, "LThr", &P::leak_threshold, "mV", 1.0, 0.001, 100, 4,
   "LThr: Leakage threshold parameter [mV]", "LeakThres:"},
  {45, 0, "CoNl", &P::nonlinearity, "-", 1.0, 0.001, 1, 4,
   "CoNl: Coefficient of nonlinearity [-]", "CoefNonl:"},
  {46, 0, "NmEv", &P::event_window_spikes, "-", 7, 5, 25, 0,
   "NmEv: Number of spikes within the sliding window for event statistics [-]", ""},
  {51, 0, "PkNL", &P::removed_peak_count, "-", 20, 3, 50, 0, "", ""},
};
// clang-format on

constexpr std::array<int, kStoredParameterCount> kStoredIds = {
    1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 21,
    22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 33, 41, 42, 43, 44, 45};

// Stores a value in an integer field of type T, or leaves the field untouched and returns false.
// The range comes from the field's own type, not from the parameter's limits.
template <typename T>
bool StoreWhole(T& field, double value) {
  // Must come before the cast: converting a double that T cannot hold is undefined behaviour, and
  // a fraction such as 2.5 would be cut silently.
  if (value != std::floor(value) || value < std::numeric_limits<T>::min() ||
      value > std::numeric_limits<T>::max())
    return false;
  field = static_cast<T>(value);
  return true;
}

// For callers that cannot go on without a parameter: an ID the table lacks, such as 0 or 16, ends
// in a CapacityError instead of a null pointer.
const ParameterInfo& Require(int id) {
  const ParameterInfo* info = FindParameter(id);
  if (info == nullptr) throw CapacityError("no analysis parameter with ID " + std::to_string(id));
  return *info;
}

}  // namespace

// The view refers to a constant table that lasts as long as the program, so callers may keep
// pointers to its entries.
std::span<const ParameterInfo> ParameterTable() { return kTable; }

// Finds an entry by its own ID or its shared one, so 2 and 47 both return IHMn. The entry's id
// field then still says 2; a caller that needs the group's ID must keep the one it asked with.
const ParameterInfo* FindParameter(int id) {
  // A shared_id of 0 means that there is none. Without this test, ID 0 would match the first such
  // entry, IOrd.
  if (id <= 0) return nullptr;
  for (const ParameterInfo& info : kTable)
    if (info.id == id || info.shared_id == id) return &info;
  return nullptr;
}

// Lists own-group IDs only, so a parameter with two IDs occurs once. NmEv (46) and PkNL (51) are
// in the table but not in this list.
const std::array<int, kStoredParameterCount>& StoredParameterIds() { return kStoredIds; }

// The table holds a pointer to the member of Parameters, and std::visit reads it with its real
// type before widening it to double. An ID without a parameter throws, while SetParameterValue
// returns false for it.
double ParameterValue(const Parameters& params, int id) {
  return std::visit([&](auto member) { return static_cast<double>(params.*member); },
                    Require(id).field);
}

// Does not compare the value with the parameter's min and max; that is left to the caller, as
// AcceptParameterText does before it stores. An unknown ID, a NaN or infinity, or a number that
// does not fit an integer field returns false and changes nothing.
bool SetParameterValue(Parameters& params, int id, double value) {
  const ParameterInfo* info = FindParameter(id);
  if (info == nullptr || !std::isfinite(value)) return false;
  return std::visit(
      [&](auto member) {
        auto& field = params.*member;
        using T = std::remove_reference_t<decltype(field)>;
        // Decided at compile time for each field type, so StoreWhole is instantiated for the
        // integer fields only and a real field takes any finite value.
        if constexpr (std::is_same_v<T, double>) {
          field = value;
          return true;
        } else {
          return StoreWhole(field, value);
        }
      },
      info->field);
}

// Assigns a graph type to one of three groups, whose offsets 0, 20 and 40 turn a list row into an
// ID. The ISI group takes whatever the two tests leave over, for example 25 to 27, 50 to 61, 64
// and 67 to 69, so a new graph type lands there unless it is added to a test.
ParameterGroup ParameterGroupOf(int g) {
  const bool sdf =
      (g >= 19 && g <= 24) || (g >= 28 && g <= 49) || g == 62 || g == 63 || g == 65 || g == 66;
  if (sdf) return {ParameterGroupId::kSdf, 20};
  if (g >= 70 && g <= 76) return {ParameterGroupId::kPostStimulus, 40};
  return {ParameterGroupId::kIsi, 0};
}

int ParameterIdOfRow(int graph_type, int row) {
  // ID 0 stands for no parameter, and both StepParameter and FindParameter treat it so.
  if (row < 1 || row > kParameterRows) return 0;
  // Row 7 becomes ID 7 for graph 1, 27 for graph 30 and 47 for graph 75. The result need not have
  // a parameter: row 14 of graph 30 gives 34, which FindParameter does not know.
  return row + ParameterGroupOf(graph_type).offset;
}

// Throws for an ID without a parameter, so ParameterListRows looks the ID up first. Reals are
// shortened without regard to the entry's decimals, which only the dialog text uses.
std::string ParameterListValueText(const Parameters& params, int id) {
  const ParameterInfo& info = Require(id);
  const double v = ParameterValue(params, id);
  return info.is_integer() ? std::to_string(static_cast<long long>(v)) : ShortValueText(v);
}

std::array<ParameterListRow, kParameterRows> ParameterListRows(const Parameters& params,
                                                               int graph_type) {
  std::array<ParameterListRow, kParameterRows> rows;
  for (int r = 1; r <= kParameterRows; ++r) {
    const int id = ParameterIdOfRow(graph_type, r);
    const ParameterInfo* info = FindParameter(id);
    // An empty row keeps its default contents, so the array always has one element per list row
    // and positions do not shift.
    if (info == nullptr) continue;
    // Rows count from 1 and the array from 0. The row keeps its group's ID, not info->id, so IHMn
    // carries 47 in the post-stimulus list, matching the coupled_id that StepParameter reports
    // there.
    rows[r - 1] = {id, std::string(info->code), ParameterListValueText(params, id)};
  }
  return rows;
}

}  // namespace qv
