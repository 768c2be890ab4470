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
  std::vector<std::string> warnings;  // parts of the file the reader stepped over
  std::string error;                  // why nothing was read, naming the file; empty on success
};

// Reads the data file at `path` into `ws`. On success the file becomes the
// data file path, data loaded is set and every panel's channels (C0, C1 and
// the computed pair) that lie beyond the new channel count become 1. When
// the file cannot be read, or its extension names no reader, the workspace
// keeps everything it held, its data file path included, so that a later
// "Save spike train" cannot write the old data under the new file's name.
LoadResult LoadDataFile(Workspace& ws, const std::string& path);

// The load as a file command runs it for the user: LoadDataFile, then the
// caption for the file (whether or not it was read) and one message when it
// could not be read or parts of it were skipped.
LoadResult OpenDataFile(Workspace& ws, View& view, const std::string& path);

}  // namespace qv

#endif  // QUORVEX_APP_LOADER_H
