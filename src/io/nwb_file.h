// io/nwb_file.h - the Units table and the trials of an NWB 2 file (HDF5).
#ifndef QUORVEX_IO_NWB_FILE_H
#define QUORVEX_IO_NWB_FILE_H

#include <memory>
#include <string>

#include "io/unit_source.h"

namespace qv {

// Opens an NWB 2 file and lists the units of its Units table (/units, or the
// first table of type Units under /processing/<module>/): their ids, their
// spike counts from spike_times_index, the first and last spike of each and
// the label of a quality, KSLabel, label or group column. Only those two
// times of every unit are read; the rest of spike_times is read when a
// unit's times are asked for. The trials come from /intervals/trials: every
// column of numbers or texts with one value a trial; columns of other kinds
// and ragged columns are left out. The file stays open while the source
// lives. Throws IoError naming the file and what is wrong: not HDF5, not
// NWB 2, no Units table, a spike_times_index that decreases or runs past
// spike_times, columns of the wrong kind or length.
std::unique_ptr<UnitSource> OpenNwbFile(const std::string& path);

}  // namespace qv

#endif  // QUORVEX_IO_NWB_FILE_H
