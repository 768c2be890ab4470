// io/export_files.h - names of the numbered export files beside the data file.
#ifndef QUORVEX_IO_EXPORT_FILES_H
#define QUORVEX_IO_EXPORT_FILES_H

#include <optional>
#include <string>
#include <string_view>

namespace qv {

inline constexpr int kLastExportNumber = 99;

// The export file of number n (0..99) beside a data file: the path cut after
// the last "." of its file name ("." appended when the name has none; a dot in
// a folder name does not count), then "qv" and n in two digits.
// "/data/rec1.QVF" gives "/data/rec1.qv00" for n = 0.
std::string ExportFilePath(std::string_view data_file_path, int number);

// The first number from `from` up to 99 whose export file does not exist.
std::optional<int> FreeExportNumber(std::string_view data_file_path, int from);

// The number a new export takes: the first free one, or 99 (which is then
// overwritten) when all are taken.
int NewExportNumber(std::string_view data_file_path);

}  // namespace qv

#endif  // QUORVEX_IO_EXPORT_FILES_H
