// tests/io/binary_io_test.cpp - replacing files safely, beside them and across file systems.
#include "io/binary_io.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "io/text_files.h"
#include "model/errors.h"
#include "support/temp_folder.h"

namespace qv {
namespace {

using test_support::ReadText;
using test_support::TempFolder;

dev_t DeviceOf(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? info.st_dev : 0;
}

// A second link to the old target shows whether the target was written in
// place (the link would see the new bytes) or replaced by a new file.
void ExpectReplacedNotOverwritten(const std::string& from, const std::string& to,
                                  const std::string& old_link) {
  EXPECT_EQ(ReadText(to), "new export");
  EXPECT_EQ(ReadText(old_link), "old export");
  EXPECT_FALSE(std::filesystem::exists(from));
  for (const auto& entry :
       std::filesystem::directory_iterator(std::filesystem::path(to).parent_path()))
    EXPECT_FALSE(entry.path().filename().string().starts_with(".quorvex-")) << entry.path();
}

TEST(MoveFileReplacing, WithinAFileSystemRenames) {
  TempFolder folder;
  const std::string from = folder.File("rec.S1"), to = folder.File("out.txt");
  std::ofstream(from) << "new export";
  std::ofstream(to) << "old export";
  ASSERT_EQ(::link(to.c_str(), folder.File("old-link").c_str()), 0);
  MoveFileReplacing(from, to);
  ExpectReplacedNotOverwritten(from, to, folder.File("old-link"));
}

// Onto another file system a rename is impossible: the bytes go to a
// temporary file beside the target, which then replaces it, so a failed
// write never leaves a partial file where the old one was.
TEST(MoveFileReplacing, OntoAnotherFileSystemReplacesTheTargetWhole) {
  TempFolder folder;
  const std::filesystem::path other = "/dev/shm";
  if (!std::filesystem::is_directory(other) ||
      DeviceOf(other.string()) == DeviceOf(folder.path().string()))
    GTEST_SKIP() << "no second file system at " << other;
  const std::filesystem::path target_folder =
      other / ("quorvex-move-" + std::to_string(::getpid()));
  std::filesystem::create_directories(target_folder);
  const std::string from = folder.File("rec.S1"), to = (target_folder / "out.txt").string();
  const std::string old_link = (target_folder / "old-link").string();
  std::ofstream(from) << "new export";
  std::ofstream(to) << "old export";
  ASSERT_EQ(::link(to.c_str(), old_link.c_str()), 0);
  MoveFileReplacing(from, to);
  ExpectReplacedNotOverwritten(from, to, old_link);
  std::filesystem::remove_all(target_folder);
}

TEST(MoveFileReplacing, AFolderThatCannotTakeTheFileLeavesTheSource) {
  TempFolder folder;
  const std::string from = folder.File("rec.S1");
  std::ofstream(from) << "new export";
  EXPECT_THROW(MoveFileReplacing(from, folder.File("missing/out.txt")), IoError);
  EXPECT_EQ(ReadText(from), "new export");
}

// A process id that no process has: a child that has ended and been reaped.
pid_t EndedProcess() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

TEST(RemoveStaleTemporaryFiles, RemovesOnlyItsOwnNamesOfEndedWriters) {
  TempFolder folder;
  const std::string ended = std::to_string(EndedProcess());
  const std::string stale[] = {".quorvex-" + ended + "-0-0.tmp", ".quorvex-" + ended + "-17-3.tmp"};
  const std::string kept[] = {
      ".quorvex-" + std::to_string(::getpid()) + "-0-0.tmp",   // this run's own write
      ".quorvex-" + std::to_string(::getppid()) + "-1-0.tmp",  // a writer that still runs
      ".quorvex-" + ended + "-0.tmp",                          // not our pattern
      ".quorvex-" + ended + "-x-0.tmp",
      "quorvex-" + ended + "-0-0.tmp",
      ".quorvex-" + ended + "-0-0.tmp.old",
      "QV4.INI"};
  for (const std::string& name : stale) std::ofstream(folder.File(name)) << "partial";
  for (const std::string& name : kept) std::ofstream(folder.File(name)) << "keep";
  EXPECT_EQ(RemoveStaleTemporaryFiles(folder.path().string()), 2);
  for (const std::string& name : stale) EXPECT_FALSE(std::filesystem::exists(folder.File(name)));
  for (const std::string& name : kept)
    EXPECT_TRUE(std::filesystem::exists(folder.File(name))) << name;
  EXPECT_EQ(RemoveStaleTemporaryFiles(folder.File("missing")), 0);
}

}  // namespace
}  // namespace qv
