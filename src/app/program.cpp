// app/program.cpp - the window caption.
#include "app/program.h"

#include "model/paths.h"

namespace qv {

// Adds only the file name to the program title, and leaves the title alone for an empty path.
std::string WindowCaption(std::string_view data_file_path) {
  std::string caption(kProgramTitle);
  if (!data_file_path.empty()) {
    caption += " * ";
    caption += FileNameOfPath(data_file_path);
  }
  return caption;
}

}  // namespace qv
