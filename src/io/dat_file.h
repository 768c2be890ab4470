// io/dat_file.h - the old .DAT recordings: a text header and spike times in 0.1 ms.
#ifndef QUORVEX_IO_DAT_FILE_H
#define QUORVEX_IO_DAT_FILE_H

#include <string>
#include <string_view>
#include <vector>

#include "model/workspace.h"

namespace qv {

inline constexpr std::size_t kDatHeaderBytes = 1024;

// 1..4 for a file name whose 6th letter (any case) is I, J, K or L: the cell of
// the recording it holds; 0 otherwise.
int DatCellOfName(std::string_view file_name);

// Whether two file names (without folder) belong to one recording: their
// characters 1-5 and 7-8 agree, case-sensitively.
bool SameDatSet(std::string_view a, std::string_view b);

// Reads the .DAT file named by ws.data_file_path into one channel: channel 1,
// or the next channel (at most 4) when ws.last_native_name is a member of the
// same set. Names the channel from a "*Skat*" header, sets every panel's
// channels to it and clears the marker and grayed-section counts of all
// channels. `loaded` becomes true once the times have been read. A file that
// cannot be read or is shorter than its header throws IoError and leaves the
// workspace as it was; a file cut at the capacity of a channel adds a note to
// `messages` when it is given.
void ReadDatFile(Workspace& ws, bool& loaded, std::vector<std::string>* messages = nullptr);

}  // namespace qv

#endif  // QUORVEX_IO_DAT_FILE_H
