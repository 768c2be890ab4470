// io/native_file.h - the program's own spike data files (.qvf, read and written; .qvd, read).
#ifndef QUORVEX_IO_NATIVE_FILE_H
#define QUORVEX_IO_NATIVE_FILE_H

#include <string>
#include <string_view>
#include <vector>

#include "model/workspace.h"

namespace qv {

// Reads the file named by ws.data_file_path into the channels (names,
// markers, spike times, channel count; grayed sections emptied; epoch labels
// from "QV4_Mark.txt" beside a .qvf file). `loaded` is false on entry and true
// once the data block has been read. A file that cannot be opened or read, or
// that is malformed, throws IoError naming the file and what is wrong, and
// leaves the workspace exactly as it was. Problems that the reader can step
// over (a marker line out of range, more than 8 channels, a label file of more
// than 11 lines) are appended to `warnings` when it is given.
void ReadNativeFile(Workspace& ws, bool& loaded, std::vector<std::string>* warnings = nullptr);

// The path "Save spike train" writes: everything after the last "." of the
// data file path replaced by "qvf", or ".qvf" appended when there is no ".".
std::string NativeOutputPath(std::string_view data_file_path);

// Writes all loaded channels to NativeOutputPath(ws.data_file_path) through a
// temporary file renamed over the target; throws IoError on failure, in which
// case an existing file of that name is left as it was. Returns the path.
std::string WriteNativeFile(const Workspace& ws);

}  // namespace qv

#endif  // QUORVEX_IO_NATIVE_FILE_H
