// cli/batch_info.h - what --info reports about a data file.
#ifndef QUORVEX_CLI_BATCH_INFO_H
#define QUORVEX_CLI_BATCH_INFO_H

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "model/workspace.h"

namespace qv {

struct ChannelInfo {
  int channel = 0;
  std::string name;
  std::int32_t spikes = 0;
  std::optional<double> first;  // none for a channel without spikes
  std::optional<double> last;
  std::vector<double> markers;
};

struct InfoReport {
  std::string file;
  std::vector<ChannelInfo> channels;  // channel 1 .. channel count
};

InfoReport CollectInfo(const Workspace& ws);

// One field to a line; times in full precision. Absent values show "-".
void WriteInfoText(std::ostream& out, const InfoReport& report);
// {"file": ..., "channels": [{"channel": 1, "name": ..., "spikes": ...,
// "first": ..., "last": ..., "markers": [...]}, ...]}; absent times are null.
void WriteInfoJson(std::ostream& out, const InfoReport& report);

// Loads `file` as the program does and writes the report to `out`; a file
// that cannot be read gives one line on `err` and kExitFileError. Parts of
// the file that the reader stepped over are noted on `err` as warnings.
int RunInfo(const std::string& file, bool json, std::ostream& out, std::ostream& err);

}  // namespace qv

#endif  // QUORVEX_CLI_BATCH_INFO_H
