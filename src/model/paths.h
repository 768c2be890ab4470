// model/paths.h - parts of a file path; "/" and "\" both separate folders.
#ifndef QUORVEX_MODEL_PATHS_H
#define QUORVEX_MODEL_PATHS_H

#include <string>
#include <string_view>

namespace qv {

// The text after the last separator (the whole path when there is none).
std::string FileNameOfPath(std::string_view path);
// The text up to and including the last separator (empty when there is none).
std::string FolderOfPath(std::string_view path);
// The text after the last "." of the file name (empty when there is none).
std::string ExtensionOfPath(std::string_view path);
// The extension in upper case, for the comparisons the file commands make.
std::string UpperExtensionOfPath(std::string_view path);

}  // namespace qv

#endif  // QUORVEX_MODEL_PATHS_H
