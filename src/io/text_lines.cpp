// io/text_lines.cpp - builds the text of the files the program writes.
#include "io/text_lines.h"

#include <charconv>
#include <cmath>

#include "model/errors.h"
#include "model/text_format.h"

namespace qv {

TextLines& TextLines::Integer(std::int64_t value, int width) {
  char buf[24];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  const auto length = static_cast<int>(end - buf);
  if (length < width) text_.append(static_cast<std::size_t>(width - length), ' ');
  text_.append(buf, end);
  return *this;
}

namespace {

void RequireFinite(double value) {
  if (!std::isfinite(value)) throw ComputationError("a value to be written is not a finite number");
}

}  // namespace

TextLines& TextLines::Fixed(double value, int decimals, int width) {
  RequireFinite(value);
  text_ += FormatFixed(value, decimals, width);
  return *this;
}

TextLines& TextLines::Statistic(double value) {
  RequireFinite(value);
  text_ += FixedValueText(value);
  return *this;
}

}  // namespace qv
