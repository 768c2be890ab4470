// io/input_waveform.h - stimulus waveforms exported by DASYLab as ASCII (.inw).
#ifndef QUORVEX_IO_INPUT_WAVEFORM_H
#define QUORVEX_IO_INPUT_WAVEFORM_H

#include <string>
#include <string_view>
#include <vector>

#include "model/workspace.h"

namespace qv {

// The waveform path that belongs to a data file: its last three characters
// replaced by "INW".
std::string InputWaveformPathOf(std::string_view data_file_path);

// Reads an input waveform into the X series of panel 1 (count in its X count,
// sample interval in ws.inw_dt) and returns ws.inw_loaded, true when samples
// were read. An empty path means the waveform of ws.data_file_path. A missing
// file, or one that is not a DASYLab export with a "Delta" line, leaves
// inw_loaded false and the samples of panel 1 untouched; a line that is not a
// number ends the waveform there, and a waveform longer than the series is cut
// at its capacity. Each of these appends a note naming the file to `messages`
// when it is given. A file that exists but cannot be read throws IoError.
bool ReadInputWaveform(Workspace& ws, std::string_view path,
                       std::vector<std::string>* messages = nullptr);

}  // namespace qv

#endif  // QUORVEX_IO_INPUT_WAVEFORM_H
