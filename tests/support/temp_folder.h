// tests/support/temp_folder.h - a fresh folder per test, removed afterwards.
#ifndef QUORVEX_TESTS_SUPPORT_TEMP_FOLDER_H
#define QUORVEX_TESTS_SUPPORT_TEMP_FOLDER_H

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <system_error>

namespace qv::test_support {

// Makes a directory under the system's temporary path and deletes it with its contents when the
// object dies. The process id keeps test programs running at the same time apart, and the atomic
// counter keeps the objects of one process apart.
class TempFolder {
 public:
  TempFolder() {
    static std::atomic<int> serial{0};
    path_ = std::filesystem::temp_directory_path() /
            ("quorvex-test-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    // File errors land in ec instead of being thrown out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace qv::test_support

#endif  // QUORVEX_TESTS_SUPPORT_TEMP_FOLDER_H
