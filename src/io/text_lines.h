// io/text_lines.h - builds the text of the files the program writes: CR LF lines, "." numbers.
#ifndef QUORVEX_IO_TEXT_LINES_H
#define QUORVEX_IO_TEXT_LINES_H

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace qv {

// Collects the lines of a text file in memory. Numbers are right-aligned in
// their fields with "." as decimal point whatever the locale; a number wider
// than its field is written in full. A number that fills its field right
// after another number gets one blank before it, so that no two numbers of a
// line ever run together. Lines end with CR LF.
class TextLines {
 public:
  TextLines& Text(std::string_view s) {
    text_ += s;
    if (!s.empty()) after_number_ = false;
    return *this;
  }
  // An integer in a field of `width` characters.
  TextLines& Integer(std::int64_t value, int width = 0);
  // Fixed-point with `decimals` decimals in a field of `width` characters.
  // A value that is not a finite number throws ComputationError, so that no
  // file ever holds "nan" or "inf".
  TextLines& Fixed(double value, int decimals, int width);
  // 12 characters with the decimals chosen by size (FixedValueText), the
  // form of statistics values; a value that is not finite is written "--".
  TextLines& Statistic(double value);
  TextLines& EndLine() {
    text_ += "\r\n";
    after_number_ = false;
    return *this;
  }

  const std::string& str() const { return text_; }
  std::string Take() { return std::move(text_); }
  bool empty() const { return text_.empty(); }

 private:
  void Number(std::string_view digits);

  std::string text_;
  bool after_number_ = false;
};

}  // namespace qv

#endif  // QUORVEX_IO_TEXT_LINES_H
