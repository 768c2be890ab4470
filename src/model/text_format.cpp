// model/text_format.cpp - the short number texts of lists, dialogs and files.
#include "model/text_format.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <utility>

namespace qv {

namespace {

// What the program shows for a value that has none, and for one that is not a
// finite number: extreme data can overflow a sum of squares.
constexpr char kNoValueText[] = "--";

std::string RightAligned(std::string s, int width) {
  if (static_cast<int>(s.size()) < width)
    s.insert(0, static_cast<std::size_t>(width) - s.size(), ' ');
  return s;
}

}  // namespace

std::string FormatFixed(double x, int decimals, int width) {
  if (!std::isfinite(x)) return RightAligned(kNoValueText, width);
  char buf[400];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, decimals);
  std::string s = ec == std::errc() ? std::string(buf, end) : std::string("0");
  // to_chars keeps the sign of a negative zero and of values that round to
  // zero; a fixed-point text shows them without a minus.
  if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
  return RightAligned(std::move(s), width);
}

std::string ShortenNumberText(std::string_view text) {
  std::size_t i = text.find_first_not_of(' ');
  std::string s = i == std::string_view::npos ? std::string() : std::string(text.substr(i));
  if (!s.empty() && s[0] == '0') s.erase(0, 1);
  if (s.size() > 3 && s[0] == '-' && s[1] == '0') s.erase(1, 1);
  return s;
}

std::string ShortValueText(double x) {
  if (!std::isfinite(x)) return kNoValueText;
  if (x == 0.0) return "0";
  const double a = std::fabs(x);
  if (a < 9.999e-7) return ShortenNumberText(FormatFixed(x * 1000000.0, 3, 10)) + "^\xC2\xB5";
  if (a < 0.0009999) return ShortenNumberText(FormatFixed(x * 1000.0, 3, 10)) + "^m";
  int d = 1;
  if (a < 0.99999) d = 5;
  else if (a < 9.9999) d = 4;
  else if (a < 99.999) d = 3;
  else if (a < 999.99) d = 2;
  return ShortenNumberText(FormatFixed(x, d, 10));
}

std::string FixedValueText(double x) {
  int d = 0;
  const double a = std::fabs(x);
  if (x == 0.0) d = 2;
  else if (a < 0.00099999) d = 8;
  else if (a < 0.0099999) d = 7;
  else if (a < 0.099999) d = 6;
  else if (a < 0.99999) d = 5;
  else if (a < 9.9999) d = 4;
  else if (a < 99.999) d = 3;
  else if (a < 999.99) d = 2;
  else if (a < 9999.9) d = 1;
  return FormatFixed(x, d, 12);
}

int FirstPosition(std::string_view text, char c) {
  std::size_t i = text.find(c);
  return i == std::string_view::npos ? 0 : static_cast<int>(i) + 1;
}

int LastPosition(std::string_view text, char c) {
  std::size_t i = text.rfind(c);
  return i == std::string_view::npos ? 0 : static_cast<int>(i) + 1;
}

std::string ShortestNumberText(double x) {
  char buffer[32];
  const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, x);
  return std::string(buffer, r.ptr);
}

}  // namespace qv
