// io/read_file.h - whole-file reads for the readers of foreign formats.
#ifndef QUORVEX_IO_READ_FILE_H
#define QUORVEX_IO_READ_FILE_H

#include <string>

namespace qv {

// The bytes of the file; throws IoError naming the file and the system's reason
// when it cannot be opened or read.
std::string ReadWholeFile(const std::string& path);

}  // namespace qv

#endif  // QUORVEX_IO_READ_FILE_H
