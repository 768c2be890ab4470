// io/ddf_file.h - DASYLab voltage-trace files (.ddf) that lie beside a native data file.
#ifndef QUORVEX_IO_DDF_FILE_H
#define QUORVEX_IO_DDF_FILE_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/workspace.h"

namespace qv {

// Where the voltage trace of a data file may lie, in the order they are tried:
// beside it with the extension DDF; under "/DasyLab DDF/" and "/DasyLab Data/"
// with the folders below its top-level folder (left out for a file without
// one); beside it under the first 11 characters of its name with ".DDF".
std::vector<std::string> DdfCandidates(std::string_view data_file_path);

// What the text header and the byte scan of a DDF file tell.
struct DdfHeader {
  enum class Status { kNotDdf, kIncomplete, kComplete };
  Status status = Status::kNotDdf;
  bool rate_found = false;
  double rate = 0.0;  // samples per second, when found and above 0
  bool channels_found = false;
  std::int64_t channels = 0;  // when found and above 0
  std::int64_t data_offset = 0;
};

// Reads the header from the first bytes of a file. With `complete` false the
// bytes are a prefix of a longer file: kIncomplete then says that more bytes
// are needed to decide; every other result is the same as for the whole file.
DdfHeader ParseDdfHeader(std::string_view bytes, bool complete);

// Closes an open voltage-trace file first, then looks up the one that belongs
// to ws.data_file_path, reads its header and keeps it open in ws.ddf (sets
// ws.ddf_open). Missing files and files that do not begin with "DTDF" are
// passed over; a DDF file without a sampling rate above 0 or with more than
// 255 channels is refused with a note in `messages`. Returns ws.ddf_open.
// A file that exists but cannot be read throws IoError.
bool FindDdfFile(Workspace& ws, std::vector<std::string>* messages = nullptr);

// Closes the voltage-trace file and clears ws.ddf_open.
void CloseDdfFile(Workspace& ws);

}  // namespace qv

#endif  // QUORVEX_IO_DDF_FILE_H
