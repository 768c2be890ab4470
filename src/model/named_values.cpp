// model/named_values.cpp - "name=value,name=value" texts read into numbers with their ranges.
#include "model/named_values.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

namespace qv {

// Splits the text at its commas, checks each pair by name, number and range, and only then writes
// the numbers through the pointers of the matching entries. The first bad pair ends the reading,
// and its copied texts go back in the error. The two passes, read first and store last, keep a
// refused list from being half applied.
NamedValuesError ReadNamedValues(std::string_view text, std::span<const NamedValue> names) {
  std::vector<std::pair<const NamedValue*, double>> read;
  while (!text.empty()) {
    const std::size_t comma = text.find(',');
    const std::string_view pair = text.substr(0, comma);
    // A comma at the very end leaves an empty text and ends the loop, so "a=1," is accepted, while
    // ",a=1" fails on its empty first pair.
    text = comma == std::string_view::npos ? "" : text.substr(comma + 1);
    const std::size_t eq = pair.find('=');
    const std::string_view name = pair.substr(0, eq);
    const auto named = std::find_if(names.begin(), names.end(),
                                    [&](const NamedValue& v) { return v.name == name; });
    NamedValuesError error;
    error.pair = pair;
    error.name = name;
    if (eq == std::string_view::npos || named == names.end()) {
      error.kind = NamedValuesError::Kind::kUnknownName;
      return error;
    }
    const std::string_view value = pair.substr(eq + 1);
    double v = 0.0;
    const auto r = std::from_chars(value.data(), value.data() + value.size(), v);
    const bool whole = !value.empty() && r.ec == std::errc() && r.ptr == value.data() + value.size();
    const bool in_range = whole && std::isfinite(v) && v <= named->max &&
                          (named->above_min ? v > named->min : v >= named->min) &&
                          (named->integer == nullptr || v == std::floor(v));
    if (!in_range) {
      error.kind = NamedValuesError::Kind::kBadValue;
      error.value = value;
      error.named = &*named;
      return error;
    }
    read.emplace_back(&*named, v);
  }
  // Values are stored in text order, so with a repeated name the last one wins.
  for (const auto& [named, v] : read) {
    if (named->real != nullptr) *named->real = v;
    if (named->integer != nullptr) *named->integer = static_cast<int>(v);
  }
  return {};
}

}  // namespace qv
