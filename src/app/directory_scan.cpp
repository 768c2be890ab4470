// app/directory_scan.cpp - the search through a folder behind "Open next file".
#include "app/directory_scan.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "model/paths.h"

namespace qv {

// Steps through the files of a folder that share an extension. Restart lists the names and sets
// at_ to the given file, Next advances from there, and Close resets the state at the end of the
// list.
bool SameTextIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::toupper(static_cast<unsigned char>(x)) ==
           std::toupper(static_cast<unsigned char>(y));
  });
}

bool DirectoryScan::Restart(const std::string& path) {
  Close();
  const std::string name = FileNameOfPath(path);
  const std::string extension = ExtensionOfPath(path);
  std::string folder = FolderOfPath(path);
  // A bare file name has no folder part, so the current directory is searched.
  if (folder.empty()) folder = ".";
  std::error_code ec;
  // With ec, a folder that cannot be opened ends the loop instead of throwing, and Restart returns
  // false.
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const std::string entry = it->path().filename().string();
    if (SameTextIgnoringCase(ExtensionOfPath(entry), extension)) names_.push_back(entry);
  }
  for (at_ = 0; at_ < names_.size(); ++at_)
    if (SameTextIgnoringCase(names_[at_], name)) {
      positioned_ = true;
      return true;
    }
  names_.clear();
  return false;
}

std::optional<std::string> DirectoryScan::Next() {
  if (!positioned_) return std::nullopt;
  // Stepping comes first because at_ is the file already loaded: with three names and at_ 1, this
  // returns names_[2], and the next call closes the scan.
  if (++at_ >= names_.size()) {
    Close();
    return std::nullopt;
  }
  return names_[at_];
}

void DirectoryScan::Close() {
  names_.clear();
  at_ = 0;
  positioned_ = false;
}

}  // namespace qv
