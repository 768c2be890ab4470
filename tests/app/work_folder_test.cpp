// tests/app/work_folder_test.cpp - choosing and creating the work folder.
#include "app/work_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/temp_folder.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using test_support::TempFolder;

// Checks which folder PrepareWorkFolder settles on and what it leaves on disk. A chosen folder
// beats the default, the result is created and returned as an absolute path, and failure gives an
// empty path with an error text.
TEST(PrepareWorkFolder, CreatesTheDefaultWithItsParents) {
  TempFolder t;
  const std::string base = t.File("share/quorvex");
  const WorkFolder w = PrepareWorkFolder("", base);
  EXPECT_EQ(w.error, "");
  EXPECT_EQ(w.path, base);
  EXPECT_TRUE(fs::is_directory(base));
}

TEST(PrepareWorkFolder, ChosenFolderWinsOverTheDefault) {
  TempFolder t;
  // The trailing slash must be gone from the returned path.
  const WorkFolder w = PrepareWorkFolder(t.File("mine/"), t.File("default"));
  EXPECT_EQ(w.error, "");
  EXPECT_EQ(w.path, t.File("mine"));
  EXPECT_TRUE(fs::is_directory(t.File("mine")));
  EXPECT_FALSE(fs::exists(t.File("default")));
}

TEST(PrepareWorkFolder, RelativeFolderBecomesAbsolute) {
  TempFolder t;
  const fs::path before = fs::current_path();
  // The current folder belongs to the whole process, so it is put back before the results are
  // checked.
  fs::current_path(t.path());
  const WorkFolder w = PrepareWorkFolder("settings/../work", "");
  fs::current_path(before);
  EXPECT_EQ(w.error, "");
  EXPECT_EQ(w.path, t.File("work"));
  EXPECT_TRUE(fs::is_directory(t.File("work")));
}

TEST(PrepareWorkFolder, FileInTheWayIsReportedWithItsName) {
  TempFolder t;
  const std::string blocker = t.File("plain");
  std::ofstream(blocker) << "x";
  // The file blocks once as the folder itself and once as its parent.
  for (const std::string& name : {blocker, blocker + "/below"}) {
    const WorkFolder w = PrepareWorkFolder(name, "");
    EXPECT_EQ(w.path, "") << name;
    // rfind from position 0 is a prefix test.
    EXPECT_EQ(w.error.rfind(name + ": ", 0), 0u) << w.error;
  }
}

TEST(PrepareWorkFolder, NoFolderAtAllIsAnError) {
  const WorkFolder w = PrepareWorkFolder("", "");
  EXPECT_EQ(w.path, "");
  EXPECT_NE(w.error, "");
}

}  // namespace
}  // namespace qv
