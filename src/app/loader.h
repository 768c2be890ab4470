// app/loader.h - reads a data file into the workspace with the reader its extension selects.
#ifndef QUORVEX_APP_LOADER_H
#define QUORVEX_APP_LOADER_H

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/unit_choice.h"
#include "model/workspace.h"

namespace qv {

class UnitSource;
class View;

struct LoadResult {
  bool loaded = false;                // a reader filled the channels from the file
  std::vector<std::string> warnings;  // parts of the file the reader stepped over, and
                                      // why an import was refused
  std::string error;                  // why nothing was read, naming the file; empty on success
  std::string error_title;            // the title to show `error` under; empty: the program's
  std::string inw_path;               // the input waveform read with the file, if any
  std::string preparation_note;       // what preparing the data changed on its own, if anything
  // A spike-sorted session: the source its units came from, kept so that
  // they can be chosen again without reading the file again.
  std::shared_ptr<const UnitSource> unit_source;
  // What the status bar says after a load of units: cuts and trial counts.
  std::string note;
  // The units refused because they hold more spikes than a channel (name and
  // count), when the choice did not agree to cut them.
  std::vector<std::string> units_over_limit;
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
  // A spike-sorted session (NWB file, Phy folder, unit table): the ids of the
  // units to load (none: DefaultUnitChoice), the trial alignment (none: the
  // whole recording) and whether units too long for a channel may be cut.
  std::optional<std::vector<std::string>> units = std::nullopt;
  std::optional<TrialAlignment> alignment = std::nullopt;
  bool cut_units_at_limit = false;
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
//
// A spike-sorted session (see IsUnitSourcePath) is read with OpenUnitSource
// and its units loaded with LoadUnits as the request chooses them; the
// result keeps the source. A choice of units or an alignment for any other
// file is refused.
LoadResult LoadDataFile(Workspace& ws, const std::string& path, const LoadRequest& request = {});

// Makes the chosen units of `source` channels 1..n, named after the unit and
// its label ("unit 17 good"), and replaces everything loaded before as
// opening a file does (names, markers, grayed sections, the voltage trace).
// With an alignment the channels hold the trial-structured spike list of
// post-stimulus mode: each trial's spikes measured from the start of its
// window, trial numbers 1..N, at most 255 trials and 65536 spikes a channel;
// otherwise the whole recording, at most 131071 spikes a channel. A unit over
// the limit is cut there when the choice allows it (the note says so) and
// otherwise refuses the load, named in units_over_limit. A choice that
// cannot be loaded (no unit, more than eight, an unknown id or column, times
// that cannot be read) gives the reason in `error` and leaves the workspace
// untouched.
LoadResult LoadUnits(Workspace& ws, std::shared_ptr<const UnitSource> source,
                     const UnitChoice& choice);

// The load as a file command runs it for the user: LoadDataFile, then the
// caption for the file and one message when it could not be read or parts
// of it were skipped. The caption names the file whether or not it was
// read, except after a refused import, which leaves it on the data that
// stay.
LoadResult OpenDataFile(Workspace& ws, View& view, const std::string& path,
                        const LoadRequest& request = {});

}  // namespace qv

#endif  // QUORVEX_APP_LOADER_H
