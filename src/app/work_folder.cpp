// app/work_folder.cpp - creates the work folder.
#include "app/work_folder.h"

#include <filesystem>
#include <system_error>

namespace qv {

WorkFolder PrepareWorkFolder(const std::string& chosen, const std::string& default_folder) {
  namespace fs = std::filesystem;
  WorkFolder result;
  const std::string& name = chosen.empty() ? default_folder : chosen;
  if (name.empty()) {
    result.error = "no folder for the settings files was found";
    return result;
  }
  std::error_code ec;
  fs::path folder = fs::absolute(fs::path(name), ec).lexically_normal();
  if (!folder.has_filename() && folder.has_relative_path()) folder = folder.parent_path();
  if (!ec) fs::create_directories(folder, ec);
  // An existing file of that name is no folder, whatever create_directories says.
  if (!ec && !fs::is_directory(folder)) ec = std::make_error_code(std::errc::not_a_directory);
  if (ec) {
    result.error = name + ": " + ec.message();
    return result;
  }
  result.path = folder.string();
  return result;
}

}  // namespace qv
