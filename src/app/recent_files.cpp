// app/recent_files.cpp - the recent-file list of the File menu.
#include "app/recent_files.h"

#include <algorithm>

#include "model/limits.h"
#include "model/paths.h"

namespace qv {

// Keeps the recent paths newest first in an array of fixed size and turns them into numbered menu
// items.
void AddRecentFile(Workspace& ws, const std::string& path) {
  ws.recent_file_count = std::min(ws.recent_file_count + 1, kRecentFileCount);
  // Runs from the end so that no path is overwritten before it is copied: with a count of 3, slot
  // 1 moves to 2, then 0 to 1.
  for (int i = ws.recent_file_count - 1; i > 0; --i)
    ws.recent_files[static_cast<std::size_t>(i)] = ws.recent_files[static_cast<std::size_t>(i - 1)];
  ws.recent_files[0] = path;
}

std::string RecentFileItemName(int n) { return "m_filelist" + std::to_string(n); }

ControlStates RecentFileItems(const Workspace& ws) {
  ControlStates s;
  for (int n = 1; n <= kRecentFileCount; ++n) {
    ControlState& item = s[RecentFileItemName(n)];
    item.visible = n <= ws.recent_file_count;
    if (n <= ws.recent_file_count)
      item.text = "&" + std::to_string(n) + " " +
                  FileNameOfPath(ws.recent_files[static_cast<std::size_t>(n - 1)]);
  }
  return s;
}

}  // namespace qv
