// io/text_scan.cpp - lines and numbers of the text formats other programs write.
#include "io/text_scan.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace qv {

bool LineCursor::Next(std::string_view& line, std::size_t max_length) {
  if (pos_ >= text_.size()) return false;
  const char* begin = text_.data() + pos_;
  const std::size_t rest = text_.size() - pos_;
  // memchr finds the usual LF quickly; a lone CR is looked for only before it.
  const void* lf = std::memchr(begin, '\n', rest);
  std::size_t end = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - begin) : rest;
  const void* cr = std::memchr(begin, '\r', end);
  std::size_t next;
  if (cr) {
    end = static_cast<std::size_t>(static_cast<const char*>(cr) - begin);
    next = end + 1;
    if (next < rest && begin[next] == '\n') ++next;
    terminated_ = true;
  } else {
    terminated_ = lf != nullptr;
    next = lf ? end + 1 : end;
  }
  line = std::string_view(begin, end < max_length ? end : max_length);
  pos_ += next;
  ++line_number_;
  return true;
}

std::string_view TrimLeadingBlanks(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  return text.substr(i);
}

std::string_view TrimBlanks(std::string_view text) {
  text = TrimLeadingBlanks(text);
  std::size_t n = text.size();
  while (n > 0 && text[n - 1] == ' ') --n;
  return text.substr(0, n);
}

bool ParseDecimal(std::string_view text, double& value) {
  text = TrimBlanks(text);
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && text.front() == '-') return false;
  }
  if (text.empty()) return false;
  double v = 0.0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) return false;
  value = v;
  return true;
}

bool ParseWhole(std::string_view text, std::int64_t& value) {
  text = TrimBlanks(text);
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && text.front() == '-') return false;
  }
  if (text.empty()) return false;
  std::int64_t v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  value = v;
  return true;
}

}  // namespace qv
