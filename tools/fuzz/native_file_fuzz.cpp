// tools/fuzz/native_file_fuzz.cpp - the native reader on arbitrary .qvf and .qvd bytes.
#include "fuzz_support.h"
#include "io/native_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qv;
  if (size < 1) return 0;
  Workspace& ws = fuzz::SharedWorkspace();
  ws.channel_count = 1;
  ws.channel(1).spikes.count = 3;
  ws.data_file_path = fuzz::InputFile(data[0] & 1 ? "input.qvd" : "input.qvf", data + 1, size - 1);
  bool loaded = false;
  std::vector<std::string> warnings;
  try {
    ReadNativeFile(ws, loaded, &warnings);
  } catch (const IoError&) {
    // A refused file leaves what was loaded.
    fuzz::Require(!loaded && ws.channel_count == 1 && ws.channel(1).spikes.count == 3);
    return 0;
  }
  if (loaded) {
    // A file without data is loaded with no channel.
    fuzz::Require(ws.channel_count >= 0 && ws.channel_count <= kMaxChannels);
    for (int c = 1; c <= ws.channel_count; ++c) {
      const Channel& ch = ws.channel(c);
      fuzz::Require(ch.spikes.count >= 0 &&
                    static_cast<std::size_t>(ch.spikes.count) <= kSpikeCapacity);
      fuzz::Require(ch.name.size() <= kChannelNameLength);
      fuzz::Require(ch.marker_count >= 0 && ch.marker_count <= kMaxMarkers);
    }
  }
  return 0;
}
