// io/text_scan.h - lines and numbers of the text formats other programs write.
#ifndef QUORVEX_IO_TEXT_SCAN_H
#define QUORVEX_IO_TEXT_SCAN_H

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace qv {

// Walks the lines of a text. A line ends at LF, CR LF or a lone CR; the line
// end is not part of the line, and a final line end does not start another,
// empty line.
class LineCursor {
 public:
  explicit LineCursor(std::string_view text) : text_(text) {}

  // The next line, cut to `max_length` characters (the rest of a longer line
  // is dropped); false at the end of the text.
  bool Next(std::string_view& line, std::size_t max_length = std::string_view::npos) {
    if (pos_ >= text_.size()) return false;
    // Lines are short: a plain loop beats a library search call per line.
    const char* begin = text_.data() + pos_;
    const char* const last = text_.data() + text_.size();
    const char* p = begin;
    while (p != last && *p != '\n' && *p != '\r') ++p;
    const std::size_t length = static_cast<std::size_t>(p - begin);
    terminated_ = p != last;
    if (p != last && *p++ == '\r' && p != last && *p == '\n') ++p;
    line = std::string_view(begin, length < max_length ? length : max_length);
    pos_ = static_cast<std::size_t>(p - text_.data());
    ++line_number_;
    return true;
  }
  // 1-based number of the line Next returned last.
  int line_number() const { return line_number_; }
  // Byte position just after the line end of the line Next returned last.
  std::size_t position() const { return pos_; }
  // Whether the line Next returned last was closed by a line end.
  bool terminated() const { return terminated_; }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
  int line_number_ = 0;
  bool terminated_ = false;
};

// Text without leading blanks (spaces).
inline std::string_view TrimLeadingBlanks(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  return text.substr(i);
}

// Text without leading and trailing blanks.
inline std::string_view TrimBlanks(std::string_view text) {
  text = TrimLeadingBlanks(text);
  std::size_t n = text.size();
  while (n > 0 && text[n - 1] == ' ') --n;
  return text.substr(0, n);
}

// A decimal number with "." as decimal point, an optional sign and exponent,
// and nothing else but surrounding blanks. Infinities and NaN are not numbers.
bool ParseDecimal(std::string_view text, double& value);
// A whole number with an optional minus sign and surrounding blanks.
bool ParseWhole(std::string_view text, std::int64_t& value);

}  // namespace qv

#endif  // QUORVEX_IO_TEXT_SCAN_H
