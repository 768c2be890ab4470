// io/export_files.cpp - names of the numbered export files beside the data file.
#include "io/export_files.h"

#include <sys/stat.h>

#include "model/errors.h"
#include "model/paths.h"

namespace qv {
namespace {

// Builds numbered export paths and finds an unused number by probing the disk. FreeExportNumber
// tries the paths from ExportFilePath in rising order until lstat fails; lstat does not follow
// links, so a dangling link counts as taken. NewExportNumber starts that search at 0.
bool Exists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

}  // namespace

std::string ExportFilePath(std::string_view data_file_path, int number) {
  if (number < 0 || number > kLastExportNumber)
    throw CapacityError("export file number " + std::to_string(number) + " is not in 0..99");
  const std::string name = FileNameOfPath(data_file_path);
  const std::size_t dot = name.rfind('.');
  std::string path = dot == std::string::npos
                         ? std::string(data_file_path) + "."
                         : FolderOfPath(data_file_path) + name.substr(0, dot + 1);
  path += "qv";
  // 7 gives "07"; the range check above keeps both digits within 0 to 9.
  path += static_cast<char>('0' + number / 10);
  path += static_cast<char>('0' + number % 10);
  return path;
}

std::optional<int> FreeExportNumber(std::string_view data_file_path, int from) {
  // A start above 99 skips the loop and yields no number; a negative one throws from
  // ExportFilePath.
  for (int n = from; n <= kLastExportNumber; ++n)
    if (!Exists(ExportFilePath(data_file_path, n))) return n;
  return std::nullopt;
}

int NewExportNumber(std::string_view data_file_path) {
  return FreeExportNumber(data_file_path, 0).value_or(kLastExportNumber);
}

}  // namespace qv
