// app/loader.h - reads a data file into the workspace with the reader its extension selects.
#ifndef QUORVEX_APP_LOADER_H
#define QUORVEX_APP_LOADER_H

#include <string>
#include <vector>

#include "model/workspace.h"

namespace qv {

class View;

struct LoadResult {
  bool loaded = false;                // a reader filled the channels from the file
  std::vector<std::string> warnings;  // parts of the file the reader stepped over, and
                                      // why an import was refused
  std::string error;                  // why nothing was read, naming the file; empty on success
  std::string error_title;            // the title to show `error` under; empty: the program's
  std::string inw_path;               // the input waveform read with the file, if any
  std::string preparation_note;       // what preparing the data changed on its own, if anything
};

// The message of a refused ASCII import, shown under the title "Error".
inline constexpr char kImportFailedText[] = "Could not import data";

// What the file command asks of a load beyond the reading by extension.
struct LoadRequest {
  // "Import...": the file is an ASCII spike list whatever its extension.
  bool ascii_list = false;
  // "Open next file": trial data of any format, and any number of channels,
  // bring the input waveform beside them.
  bool waveform_with_any_trials = false;
};

// Reads the data file at `path` into `ws` with the reader its extension
// selects: .qvf and .qvd natively, .dat as a member of a .DAT set, .txt and
// .asc as ASCII spike lists (an import that may add a channel to its set).
// Any open voltage-trace file is closed first. On success the file becomes
// the data file path and data loaded is set; every panel's channels (C0, C1
// and the computed pair) become the imported channel after an import and
// otherwise become 1 where they lie beyond the new channel count; burst
// onsets only is cleared and the spike data are prepared. Then a .dat file
// is cleaned of oversampled spikes when that option is on, the voltage trace
// beside a .qvf file is looked up when "Use DDF if available" is on, and an
// ASCII file that turned out to hold the trials of one cell brings its input
// waveform (same name, extension INW) along; with a request for it, trial
// data of every format do. Trial data without a waveform beside them leave
// none loaded. When the file cannot be read, or its extension names no
// reader, the workspace keeps everything it held, its data file path
// included, so that a later "Save spike train" cannot write the old data
// under the new file's name.
LoadResult LoadDataFile(Workspace& ws, const std::string& path, const LoadRequest& request = {});

// The load as a file command runs it for the user: LoadDataFile, then the
// caption for the file and one message when it could not be read or parts
// of it were skipped. The caption names the file whether or not it was
// read, except after a refused import, which leaves it on the data that
// stay.
LoadResult OpenDataFile(Workspace& ws, View& view, const std::string& path,
                        const LoadRequest& request = {});

}  // namespace qv

#endif  // QUORVEX_APP_LOADER_H
