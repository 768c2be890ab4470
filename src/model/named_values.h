// model/named_values.h - "name=value,name=value" texts read into numbers with their ranges.
#ifndef QUORVEX_MODEL_NAMED_VALUES_H
#define QUORVEX_MODEL_NAMED_VALUES_H

#include <span>
#include <string>
#include <string_view>

namespace qv {

// A number a text may set by name: a real or a whole number within
// [min, max] (min itself excluded when above_min), finite.
struct NamedValue {
  std::string_view name;
  double* real = nullptr;
  int* integer = nullptr;
  double min = 0.0, max = 0.0;
  bool above_min = false;
};

// Why a list was refused: the pair that failed and whether its name is
// unknown (or has no "=") or its value is out of range or no number.
struct NamedValuesError {
  enum class Kind { kNone, kUnknownName, kBadValue };
  Kind kind = Kind::kNone;
  std::string pair, name, value;
  const NamedValue* named = nullptr;  // for kBadValue
  explicit operator bool() const { return kind != Kind::kNone; }
};

// Reads "name=value,..." into the named numbers. Every pair is checked
// before any number is set, so a refused text changes nothing.
NamedValuesError ReadNamedValues(std::string_view text, std::span<const NamedValue> names);

}  // namespace qv

#endif  // QUORVEX_MODEL_NAMED_VALUES_H
