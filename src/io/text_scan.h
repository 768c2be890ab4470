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
  bool Next(std::string_view& line, std::size_t max_length = std::string_view::npos);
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

// Text without leading and trailing blanks (spaces).
std::string_view TrimBlanks(std::string_view text);
// Text without leading blanks.
std::string_view TrimLeadingBlanks(std::string_view text);

// A decimal number with "." as decimal point, an optional sign and exponent,
// and nothing else but surrounding blanks. Infinities and NaN are not numbers.
bool ParseDecimal(std::string_view text, double& value);
// A whole number with an optional minus sign and surrounding blanks.
bool ParseWhole(std::string_view text, std::int64_t& value);

}  // namespace qv

#endif  // QUORVEX_IO_TEXT_SCAN_H
