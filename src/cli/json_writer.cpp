// cli/json_writer.cpp - JSON string escaping and number texts.
#include "cli/json_writer.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>

namespace qv {
namespace {

// Length of the well-formed UTF-8 sequence at the start of `s`, or 0 when
// it is not one (overlong forms, surrogates and code points above U+10FFFF
// are not well formed).
std::size_t Utf8SequenceLength(std::string_view s) {
  // byte(0) is read unchecked, so `s` must not be empty. continuation() checks the length itself,
  // which turns a sequence cut off by the end of the text into 0.
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  auto continuation = [&](std::size_t i) { return i < s.size() && (byte(i) & 0xC0) == 0x80; };
  const unsigned char b0 = byte(0);
  // Lead bytes C0 and C1 are left out because they could only begin overlong forms of ASCII.
  if (b0 >= 0xC2 && b0 <= 0xDF) return continuation(1) ? 2 : 0;
  if (b0 >= 0xE0 && b0 <= 0xEF) {
    if (!continuation(1) || !continuation(2)) return 0;
    const unsigned char b1 = byte(1);
    // E0 9F BF would be U+07FF, which fits in two bytes.
    if (b0 == 0xE0 && b1 < 0xA0) return 0;   // overlong
    // ED A0 80 would be U+D800, the first surrogate.
    if (b0 == 0xED && b1 >= 0xA0) return 0;  // surrogate
    return 3;
  }
  if (b0 >= 0xF0 && b0 <= 0xF4) {
    if (!continuation(1) || !continuation(2) || !continuation(3)) return 0;
    const unsigned char b1 = byte(1);
    if (b0 == 0xF0 && b1 < 0x90) return 0;   // overlong
    if (b0 == 0xF4 && b1 >= 0x90) return 0;  // above U+10FFFF
    return 4;
  }
  return 0;
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  // The header has no increment because a step may be one byte or a whole sequence; each path
  // advances `i` itself.
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      const std::size_t n = Utf8SequenceLength(text.substr(i));
      if (n > 0) {
        out.append(text.substr(i, n));
        i += n;
      } else {
        // Latin-1 codes equal the first 256 code points, so two bytes suffice: E9 becomes C3 A9.
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
        ++i;
      }
      continue;
    }
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 0xF];
        } else {
          out += static_cast<char>(c);
        }
    }
    ++i;
  }
  out += '"';
}


void AppendJsonNumber(std::string& out, double value) {
  // Tested first, since JSON has no literal for these values.
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  out += ShortestNumberText(value);
}

}  // namespace qv
