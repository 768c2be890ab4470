// tests/support/case_printing.h - readable names for the cases of value-parameterised tests.
#ifndef QUORVEX_TESTS_SUPPORT_CASE_PRINTING_H
#define QUORVEX_TESTS_SUPPORT_CASE_PRINTING_H

#include <cstddef>
#include <ostream>
#include <string_view>
#include <vector>

namespace qv::test_support {

// A case that carries its own name prints as that name, so that ctest lists
// the case by it. A test file brings this in with `using test_support::PrintTo;`
// in the namespace of its case structs, where GoogleTest looks for it.
template <typename Case>
requires requires(const Case& c) { std::string_view(c.name); }
void PrintTo(const Case& c, std::ostream* os) { *os << std::string_view(c.name); }

// Texts as printable ASCII: other bytes as \xNN, so that a case about
// encodings still gets a name ctest can show.
inline void PrintValue(std::ostream* os, std::string_view text) {
  constexpr char kHex[] = "0123456789ABCDEF";
  for (const char ch : text) {
    const auto byte = static_cast<unsigned char>(ch);
    if (byte >= 0x20 && byte < 0x7F)
      *os << ch;
    else
      *os << "\\x" << kHex[byte >> 4] << kHex[byte & 0xF];
  }
}
inline void PrintValue(std::ostream* os, const std::string& text) {
  PrintValue(os, std::string_view(text));
}
inline void PrintValue(std::ostream* os, const char* text) {
  PrintValue(os, text ? std::string_view(text) : std::string_view("none"));
}
inline void PrintValue(std::ostream* os, bool value) { *os << (value ? "yes" : "no"); }
template <typename Value>
void PrintValue(std::ostream* os, const Value& value) {
  *os << value;
}
// A short list whole, a long one by its first values and its length.
template <typename Value>
void PrintValue(std::ostream* os, const std::vector<Value>& values) {
  constexpr std::size_t kShown = 6;
  for (std::size_t i = 0; i < values.size() && i < kShown; ++i) *os << (i ? "," : "") << values[i];
  if (values.size() > kShown) *os << ",...(" << values.size() << ")";
}

// The fields of a case without a name, "label=value" joined by blanks, so
// that each case reads as what it sets: PrintFields(os, "kernel", c.kernel).
inline void PrintFields(std::ostream*) {}
template <typename Value, typename... Rest>
void PrintFields(std::ostream* os, std::string_view label, const Value& value,
                 const Rest&... rest) {
  *os << label << '=';
  PrintValue(os, value);
  if constexpr (sizeof...(rest) > 0) {
    *os << ' ';
    PrintFields(os, rest...);
  }
}

}  // namespace qv::test_support

#endif  // QUORVEX_TESTS_SUPPORT_CASE_PRINTING_H
