// io/event_file.h - the spike event statistics file (".qves") beside a data file.
#ifndef QUORVEX_IO_EVENT_FILE_H
#define QUORVEX_IO_EVENT_FILE_H

#include <span>
#include <string>
#include <string_view>

namespace qv {

// The data file's path up to and including the last "." of its file name,
// then "qves" ("." added when the name has none): "/data/rec.txt" gives
// "/data/rec.qves".
std::string SpikeEventFilePath(std::string_view data_file_path);

// The text of the file: the line "EvTim     " with each event time, the line
// "EvPSDF    " with each event's PSTH value, an empty line, then one line per
// centre trial from `first_centre` on: the trial in 10 characters and, per
// event, its jitter in ms, or "        --" where the jitter is not above 0.
// Numbers take 10 characters with 4 decimals; lines end with CR LF. No events
// give an empty text. `jitter_ms` holds the rows one after another, each as
// long as `times`. A value that is not a finite number raises
// ComputationError.
std::string SpikeEventFileText(std::span<const double> times, std::span<const double> values,
                               int first_centre, std::span<const double> jitter_ms);

// Replaces the file at `path` by that text (through a temporary file beside
// it). Throws IoError when it cannot be written.
void WriteSpikeEventFile(const std::string& path, std::span<const double> times,
                         std::span<const double> values, int first_centre,
                         std::span<const double> jitter_ms);

}  // namespace qv

#endif  // QUORVEX_IO_EVENT_FILE_H
