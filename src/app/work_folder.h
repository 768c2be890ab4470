// app/work_folder.h - the folder that holds settings, statistics and pictures.
#ifndef QUORVEX_APP_WORK_FOLDER_H
#define QUORVEX_APP_WORK_FOLDER_H

#include <string>

namespace qv {

struct WorkFolder {
  std::string path;   // absolute; empty when the folder could not be made
  std::string error;  // names the folder and the reason; empty on success
};

// The folder named on the command line when there is one, otherwise the
// per-user application data folder the front end found; created with its
// parents when missing. A relative name is taken from the current directory
// at start-up and kept absolute, since the program never changes directory.
WorkFolder PrepareWorkFolder(const std::string& chosen, const std::string& default_folder);

}  // namespace qv

#endif  // QUORVEX_APP_WORK_FOLDER_H
