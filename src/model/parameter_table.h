// model/parameter_table.h - the analysis parameters by ID: codes, limits, texts, groups, list rows.
#ifndef QUORVEX_MODEL_PARAMETER_TABLE_H
#define QUORVEX_MODEL_PARAMETER_TABLE_H

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "model/parameters.h"

namespace qv {

// A parameter ID is the 1-based row of the parameter list plus the offset of
// its group (ISI 0, SDF 20, post-stimulus 40). CMLv answers to 12 and 32,
// IHMn..IHDt to 2..5 and 47..50: those rows show the same variable.
inline constexpr int kParameterRows = 15;
inline constexpr int kParameterCount = 34;
inline constexpr int kStoredParameterCount = 32;

enum class ParameterType { kUint8, kInt32, kReal };  // the order of ParameterField

using ParameterField =
    std::variant<std::uint8_t Parameters::*, std::int32_t Parameters::*, double Parameters::*>;

struct ParameterInfo {
  int id;         // the ID of the parameter's own group row
  int shared_id;  // the ID of the same variable in another group, 0 when none
  std::string_view code;
  ParameterField field;
  std::string_view unit;
  double default_value;
  // Integer bounds are exact in a double. NmEv and PkNL carry the bounds of
  // their stepping rules here; YTau carries the dialog's 1..250 (stepping
  // reaches 0).
  double min;
  double max;
  int decimals;                   // decimals of the dialog's value text; reals only
  std::string_view description;   // empty: not editable in the dialog (PkNL)
  std::string_view settings_key;  // empty: not stored (NmEv, PkNL)

  ParameterType type() const { return static_cast<ParameterType>(field.index()); }
  bool is_integer() const { return type() != ParameterType::kReal; }
};

// The 34 parameters in the order of their own IDs (IOrd first, PkNL last).
std::span<const ParameterInfo> ParameterTable();

// The parameter behind an ID; nullptr for IDs without one (empty rows, 0).
const ParameterInfo* FindParameter(int id);

// The IDs of the 32 parameters of the settings file, in the file's order.
const std::array<int, kStoredParameterCount>& StoredParameterIds();

// The value of parameter `id` as a double (exact for the integer ones).
// Throws CapacityError for an ID without a parameter.
double ParameterValue(const Parameters& params, int id);

// Stores `value` into parameter `id` without looking at its limits. Refused
// (false, nothing stored) for an ID without a parameter, a value that is not
// finite, and for integer parameters a value that is not a whole number of
// the field's width.
bool SetParameterValue(Parameters& params, int id, double value);

enum class ParameterGroupId { kIsi, kSdf, kPostStimulus };

struct ParameterGroup {
  ParameterGroupId group;
  int offset;  // 0, 20 or 40
};

// The group whose rows the parameter list shows for a graph type. Codes of no
// density or post-stimulus graph fall into the ISI group.
ParameterGroup ParameterGroupOf(int graph_type);

// Parameter ID of a list row (1..15) under a graph type; 0 for rows outside
// 1..15. An empty row gives an ID that FindParameter does not know.
int ParameterIdOfRow(int graph_type, int row);

// The value cell text: integers in plain decimal, reals by ShortValueText.
std::string ParameterListValueText(const Parameters& params, int id);

struct ParameterListRow {
  int id = 0;         // 0 for an empty row
  std::string code;   // left column
  std::string value;  // right column
};

// The 15 rows of the parameter list for the group of a graph type.
std::array<ParameterListRow, kParameterRows> ParameterListRows(const Parameters& params,
                                                               int graph_type);

}  // namespace qv

#endif  // QUORVEX_MODEL_PARAMETER_TABLE_H
