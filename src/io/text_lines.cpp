// io/text_lines.cpp - builds the text of the files the program writes.
#include "io/text_lines.h"

#include <charconv>
#include <cmath>
#include <string>

#include "model/errors.h"
#include "model/text_format.h"

namespace qv {

void TextLines::Number(std::string_view digits) {
  if (after_number_ && !digits.empty() && digits.front() != ' ') text_ += ' ';
  text_ += digits;
  after_number_ = true;
}

TextLines& TextLines::Integer(std::int64_t value, int width) {
  char buf[24];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  const auto length = static_cast<int>(end - buf);
  std::string field;
  if (length < width) field.append(static_cast<std::size_t>(width - length), ' ');
  field.append(buf, end);
  Number(field);
  return *this;
}

namespace {

void RequireFinite(double value) {
  if (!std::isfinite(value)) throw ComputationError("a value to be written is not a finite number");
}

}  // namespace

TextLines& TextLines::Fixed(double value, int decimals, int width) {
  RequireFinite(value);
  Number(FormatFixed(value, decimals, width));
  return *this;
}

TextLines& TextLines::Statistic(double value) {
  // A statistic that is not a finite number has no value: "--", as the list shows it.
  Number(FixedValueText(value));
  return *this;
}

}  // namespace qv
