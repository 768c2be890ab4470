// cli/batch_info.h - what --info reports about a data file.
#ifndef QUORVEX_CLI_BATCH_INFO_H
#define QUORVEX_CLI_BATCH_INFO_H

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "app/loader.h"
#include "io/unit_source.h"
#include "model/workspace.h"

namespace qv {

struct ChannelInfo {
  int channel = 0;
  std::string name;
  std::int32_t spikes = 0;
  std::optional<double> first;  // none for a channel without spikes
  std::optional<double> last;
  double burst_threshold = 0.0;  // B, twice the mean interval
  std::vector<double> markers;
};

// The voltage-trace file found beside the data file.
struct DdfInfo {
  std::string path;
  double sample_interval = 0.0;
  int channels = 0;
  std::int64_t data_offset = 0;
};

// The input waveform read with a trial file.
struct InwInfo {
  std::string path;
  std::int32_t samples = 0;
  double sample_interval = 0.0;
};

// The units and trials of a spike-sorted session, whichever of them were
// loaded as channels.
struct SessionInfo {
  std::string kind;  // "NWB file", "Phy folder", "unit table"
  std::vector<UnitInfo> units;
  std::size_t trial_rows = 0;
  std::vector<std::pair<std::string, bool>> trial_columns;  // name, numeric
  std::string note;                                         // what the load cut or aligned
};

struct InfoReport {
  std::string file;
  bool post_stimulus = false;
  int trials = 0;         // of channel 1 in post-stimulus mode: each fall in time starts one
  int cut_spikes = 0;     // trial spikes of channel 1 left out beyond the trials' half
  double duration = 0.0;  // T, the last end time of all channels
  std::optional<DdfInfo> ddf;
  std::optional<InwInfo> inw;
  std::vector<ChannelInfo> channels;  // channel 1 .. channel count
  std::optional<SessionInfo> session;
};

// `inw_path` names the input waveform the load read, if any.
InfoReport CollectInfo(const Workspace& ws, const std::string& inw_path = "");
// The session part of the report on a load of units.
SessionInfo CollectSessionInfo(const UnitSource& source, const std::string& note);

// One field to a line; times in full precision. Absent values show "-".
void WriteInfoText(std::ostream& out, const InfoReport& report);
// {"file": ..., "post_stimulus": false, "trials": 0, "duration": ...,
// "ddf": {"path", "sample_interval", "channels", "data_offset"} or null,
// "inw": {"path", "samples", "sample_interval"} or null,
// "channels": [{"channel": 1, "name": ..., "spikes": ..., "first": ...,
// "last": ..., "burst_threshold": ..., "markers": [...]}, ...]}; absent
// times are null. A session adds "kind", "note", "units": [{"id", "name",
// "label", "spikes", "rate", "first", "last"}, ...] and "trial_table":
// {"rows": N, "columns": [{"name": ..., "numeric": true}, ...]}.
void WriteInfoJson(std::ostream& out, const InfoReport& report);

// Loads `file` as the program does and writes the report to `out`; a file
// that cannot be read gives one line on `err` (and the reason of a refused
// import on the lines after it) and kExitFileError. Parts of the file that
// the reader stepped over are noted on `err` as warnings.
// `request` chooses the units and the trial alignment of a session.
int RunInfo(const std::string& file, bool json, std::ostream& out, std::ostream& err,
            const LoadRequest& request = {});

}  // namespace qv

#endif  // QUORVEX_CLI_BATCH_INFO_H
