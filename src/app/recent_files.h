// app/recent_files.h - the recent-file list of the File menu.
#ifndef QUORVEX_APP_RECENT_FILES_H
#define QUORVEX_APP_RECENT_FILES_H

#include <string>

#include "app/control_states.h"
#include "model/workspace.h"

namespace qv {

// Puts `path` first; the others move one place down and the ninth drops off
// a full list. A path already listed is listed again.
void AddRecentFile(Workspace& ws, const std::string& path);

// Object name of the item of entry n (1..9): "m_filelist1" ...
std::string RecentFileItemName(int n);

// The items m_filelist1 .. m_filelist9: "&1 " and the file name without
// its folder, visible for the listed entries.
ControlStates RecentFileItems(const Workspace& ws);

}  // namespace qv

#endif  // QUORVEX_APP_RECENT_FILES_H
