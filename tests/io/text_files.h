// tests/io/text_files.h - reading back written text files and spelling out their columns.
#ifndef QUORVEX_TESTS_IO_TEXT_FILES_H
#define QUORVEX_TESTS_IO_TEXT_FILES_H

#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>

namespace qv::test_support {

inline std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// `text` right-aligned in a column of `width` characters.
inline std::string Col(int width, std::string_view text) {
  std::string s;
  if (static_cast<int>(text.size()) < width)
    s.assign(static_cast<std::size_t>(width) - text.size(), ' ');
  s += text;
  return s;
}

// One line: the columns as given, then CR LF.
inline std::string Line(std::initializer_list<std::string> columns) {
  std::string s;
  for (const std::string& c : columns) s += c;
  return s + "\r\n";
}

}  // namespace qv::test_support

#endif  // QUORVEX_TESTS_IO_TEXT_FILES_H
