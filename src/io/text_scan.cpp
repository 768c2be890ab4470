// io/text_scan.cpp - lines and numbers of the text formats other programs write.
#include "io/text_scan.h"

#include <charconv>
#include <cmath>
#include <type_traits>

namespace qv {
namespace {

// The whole text (blanks aside) must be the number; a "+" is allowed as well.
template <typename T>
bool ParseNumber(std::string_view text, T& value) {
  text = TrimBlanks(text);
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && text.front() == '-') return false;
  }
  if (text.empty()) return false;
  T v{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  if constexpr (std::is_floating_point_v<T>) {
    if (!std::isfinite(v)) return false;
  }
  value = v;
  return true;
}

}  // namespace

bool ParseDecimal(std::string_view text, double& value) { return ParseNumber(text, value); }

bool ParseWhole(std::string_view text, std::int64_t& value) { return ParseNumber(text, value); }

}  // namespace qv
