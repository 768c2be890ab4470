// tests/app/recent_files_test.cpp - the recent-file list and its menu items.
#include "app/recent_files.h"

#include <gtest/gtest.h>

#include <memory>

namespace qv {
namespace {

// Fills the recent-file list and checks its order, its limit of nine entries and the menu items
// made from it. Adding a path puts it at the front without looking for an equal one, and the items
// number the entries from 1 and show the file name without its folder.
TEST(RecentFiles, TheTenthDistinctFileDropsTheOldest) {
  auto ws = std::make_unique<Workspace>();
  for (int i = 1; i <= 10; ++i) AddRecentFile(*ws, "/data/rec" + std::to_string(i) + ".QVF");
  EXPECT_EQ(ws->recent_file_count, 9);
  EXPECT_EQ(ws->recent_files[0], "/data/rec10.QVF");
  // After ten additions rec1 has fallen off the end, leaving rec2 as the oldest.
  EXPECT_EQ(ws->recent_files[8], "/data/rec2.QVF");
  const ControlStates items = RecentFileItems(*ws);
  EXPECT_EQ(items.Text("m_filelist1"), "&1 rec10.QVF");
  EXPECT_EQ(items.Text("m_filelist9"), "&9 rec2.QVF");
  EXPECT_EQ(items.Visible("m_filelist9"), true);
}

TEST(RecentFiles, TheSameFileTwiceIsListedTwice) {
  auto ws = std::make_unique<Workspace>();
  AddRecentFile(*ws, "/data/a.QVF");
  AddRecentFile(*ws, "/data/a.QVF");
  EXPECT_EQ(ws->recent_file_count, 2);
  EXPECT_EQ(ws->recent_files[1], "/data/a.QVF");
  const ControlStates items = RecentFileItems(*ws);
  EXPECT_EQ(items.Text("m_filelist2"), "&2 a.QVF");
  EXPECT_EQ(items.Visible("m_filelist3"), false);
}

}  // namespace
}  // namespace qv
