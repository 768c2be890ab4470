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
// from "QV4_Mark.txt" beside a .qvf file whose header has a marker count line).
// `loaded` is false on entry and true once the data block has been read.
// A file that cannot be opened or read, a .qvf file shorter than its header,
// or a spike time that is not a finite number throws IoError naming the file,
// what is wrong and where, and leaves the workspace exactly as it was.
// Problems that the reader steps over (a marker line out of range or not a
// number, data beyond channel 8, a channel of more than 131071 times, a label
// file of more than 11 lines) are appended to `warnings` when it is given.
// The spike lists are filled aside and then exchanged with the channels'
// lists (same capacity), so views into a channel's spike storage taken
// before a reading do not see the new data.
void ReadNativeFile(Workspace& ws, bool& loaded, std::vector<std::string>* warnings = nullptr);

// The path "Save spike train" writes: everything after the last "." of the
// file name replaced by "qvf", or ".qvf" appended when the file name has no
// "." (a dot in a folder name does not count).
std::string NativeOutputPath(std::string_view data_file_path);

// Writes all loaded channels to NativeOutputPath(ws.data_file_path) through a
// temporary file renamed over the target; throws IoError on failure (also when
// names and markers would not fit into the 2048-byte header), in which case an
// existing file of that name is left as it was. Returns the path written.
std::string WriteNativeFile(const Workspace& ws);
// The same to the file `path` as it stands ("Save spike train as...").
void WriteNativeFileTo(const Workspace& ws, const std::string& path);

}  // namespace qv

#endif  // QUORVEX_IO_NATIVE_FILE_H
