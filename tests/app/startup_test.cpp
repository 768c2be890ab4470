// tests/app/startup_test.cpp - the end of a session: recent files kept, zoom windows closed.
#include "app/startup.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/app_fixture.h"
#include "app/panel_mouse_events.h"
#include "app/recent_files.h"
#include "io/settings_files.h"
#include "model/workspace.h"
#include "support/temp_folder.h"

namespace qv {
namespace {

using test_support::AppTest;
using test_support::TempFolder;

// Runs whole sessions from StartUp to ShutDown and checks what is left on disk and on the panels.
// StartUp names the work folder, ShutDown writes the recent files there and closes the zoom
// windows, and its returned text is empty unless the writing failed. Each test has its own
// temporary folder.
class ShutDownTest : public AppTest {
 protected:
  TempFolder folder;
};

TEST_F(ShutDownTest, WritesTheRecentFilesAndClosesTheZoomWindows) {
  StartUp(app, folder.path().string());
  LoadTwoCells();
  AddRecentFile(ws(), "/data/first.qvf");
  AddRecentFile(ws(), "/data/second.qvf");
  // Dragging on panel 1 opens the zoom window that panel 5 shows.
  DragOnPanel(app, 1, 100, 10, 300, 60);
  ASSERT_TRUE(panel(5).zoom_active);

  EXPECT_EQ(ShutDown(app), "");
  EXPECT_FALSE(panel(5).zoom_active);

  // A fresh workspace makes sure the list comes from the file and not from memory.
  Workspace read;
  ReadRecentFiles(read, folder.path().string(), nullptr);
  ASSERT_EQ(read.recent_file_count, 2);
  EXPECT_EQ(read.recent_files[0], "/data/second.qvf");
  EXPECT_EQ(read.recent_files[1], "/data/first.qvf");
}

TEST_F(ShutDownTest, WithoutAWorkFolderWritesNothing) {
  // StartUp is left out on purpose, so the application has no work folder to write to.
  LoadTwoCells();
  AddRecentFile(ws(), "/data/first.qvf");
  EXPECT_EQ(ShutDown(app), "");
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

TEST_F(ShutDownTest, AListThatCannotBeWrittenIsReportedAndTheRestStillRuns) {
  // This subfolder is not created, so writing the list into it fails.
  const std::filesystem::path missing = folder.path() / "gone";
  StartUp(app, missing.string());
  LoadTwoCells();
  AddRecentFile(ws(), "/data/first.qvf");
  DragOnPanel(app, 1, 100, 10, 300, 60);
  ASSERT_TRUE(panel(5).zoom_active);
  EXPECT_NE(ShutDown(app), "");
  // The failed write must not keep the zoom window from being closed.
  EXPECT_FALSE(panel(5).zoom_active);
}

}  // namespace
}  // namespace qv
