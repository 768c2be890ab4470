// io/ascii_import.h - ASCII spike lists (.txt) and DASYLab event lists (.asc).
#ifndef QUORVEX_IO_ASCII_IMPORT_H
#define QUORVEX_IO_ASCII_IMPORT_H

#include <string>
#include <string_view>
#include <vector>

#include "model/workspace.h"

namespace qv {

// The field separator of a list, chosen from its first line (leading blanks
// removed): the first of ';', ',', TAB and blank that occurs; '\0' when none
// does and every line is one field.
char AsciiSeparator(std::string_view first_line);

// Whether a file named `name` adds a channel to the import before it, named
// `previous` (both without folder, compared case-sensitively): they agree up
// to and including the last "_" of `previous` and no digit follows that "_",
// or they agree up to and including its last ".".
bool SameImportSet(std::string_view previous, std::string_view name);

// Imports the file named by ws.ascii_import_path into a channel: the next one
// (at most 8) when the file and ws.last_ascii_name form a set, otherwise
// channel 1 of a new set (the channel count and all marker and grayed-section
// counts start again). One spike time in seconds per line, optionally with a
// trial number 0..65535 as second field; without one, every fall in time
// starts a new trial. `loaded` becomes true when more than 5 spikes were read.
// A failed import changes nothing in the workspace and appends the file and
// the reason to `messages` when it is given. A file that cannot be read throws
// IoError.
void ImportAsciiFile(Workspace& ws, bool& loaded, std::vector<std::string>* messages = nullptr);

}  // namespace qv

#endif  // QUORVEX_IO_ASCII_IMPORT_H
