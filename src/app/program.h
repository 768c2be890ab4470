// app/program.h - the program's name, version and window caption.
#ifndef QUORVEX_APP_PROGRAM_H
#define QUORVEX_APP_PROGRAM_H

#include <string>
#include <string_view>

namespace qv {

inline constexpr std::string_view kProgramVersion = "4.3";
inline constexpr std::string_view kProgramTitle = "Quorvex 4.3";

// "Quorvex 4.3" while no file has been named, otherwise "Quorvex 4.3 * "
// and the file name without its folder. The caption follows the file the
// user asked for, whether or not it could be read.
std::string WindowCaption(std::string_view data_file_path);

}  // namespace qv

#endif  // QUORVEX_APP_PROGRAM_H
