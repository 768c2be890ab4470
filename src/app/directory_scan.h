// app/directory_scan.h - the search through a folder behind "Open next file".
#ifndef QUORVEX_APP_DIRECTORY_SCAN_H
#define QUORVEX_APP_DIRECTORY_SCAN_H

#include <optional>
#include <string>
#include <vector>

namespace qv {

// The files of one folder with the extension of the file last opened, in
// the order the file system lists them; extensions and names compare
// without regard to case. The scan stays positioned on the file just loaded
// and steps on from there.
class DirectoryScan {
 public:
  // Closes the scan and searches the folder of `path` anew for files with
  // its extension, up to the file `path` names. Stays positioned only when
  // that file was found; returns whether it was.
  bool Restart(const std::string& path);

  // The name of the next file of the scan; at the end the scan closes and
  // nothing is returned. Nothing happens while the scan is not positioned.
  std::optional<std::string> Next();

  void Close();
  bool positioned() const { return positioned_; }

 private:
  std::vector<std::string> names_;
  std::size_t at_ = 0;
  bool positioned_ = false;
};

// Text equality without regard to the case of ASCII letters.
bool SameTextIgnoringCase(std::string_view a, std::string_view b);

}  // namespace qv

#endif  // QUORVEX_APP_DIRECTORY_SCAN_H
