// cli/terminal_text.cpp - texts from files made safe to print on a terminal.
#include "cli/terminal_text.h"

namespace qv {

std::string TerminalText(std::string_view text, bool one_line) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    const auto b = static_cast<unsigned char>(ch);
    if (one_line && (ch == '\n' || ch == '\r')) {
      out += ' ';
    } else if ((b < 0x20 && ch != '\t' && ch != '\n') || b == 0x7F) {
      out += "\\x";
      out += kHex[b >> 4];
      out += kHex[b & 0xF];
    } else {
      out += ch;
    }
  }
  return out;
}

}  // namespace qv
