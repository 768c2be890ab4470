// model/paths.cpp - parts of a file path.
#include "model/paths.h"

#include <cctype>

namespace qv {
namespace {

std::size_t LastSeparator(std::string_view path) { return path.find_last_of("/\\"); }

}  // namespace

std::string FileNameOfPath(std::string_view path) {
  std::size_t i = LastSeparator(path);
  return std::string(i == std::string_view::npos ? path : path.substr(i + 1));
}

std::string FolderOfPath(std::string_view path) {
  std::size_t i = LastSeparator(path);
  return i == std::string_view::npos ? std::string() : std::string(path.substr(0, i + 1));
}

// A dot in a folder name is not an extension: "/data/run.1/cells" has none.
std::string ExtensionOfPath(std::string_view path) {
  std::string name = FileNameOfPath(path);
  std::size_t i = name.rfind('.');
  return i == std::string::npos ? std::string() : name.substr(i + 1);
}

std::string UpperExtensionOfPath(std::string_view path) {
  std::string e = ExtensionOfPath(path);
  for (char& ch : e) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return e;
}

}  // namespace qv
