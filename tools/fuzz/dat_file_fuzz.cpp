// tools/fuzz/dat_file_fuzz.cpp - the .DAT reader on arbitrary bytes and set positions.
#include "fuzz_support.h"
#include "io/dat_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qv;
  if (size < 1) return 0;
  Workspace& ws = fuzz::SharedWorkspace();
  // The first byte picks the cell letter, whether a set is open and how far it got.
  const char letters[] = "IJKLiX";
  const std::string name = std::string("ABCDE") + letters[data[0] % 6] + "01.DAT";
  ws.last_native_name = data[0] & 0x40 ? "ABCDEI01.DAT" : "";
  ws.channel_count = (data[0] >> 3) % 9;
  ws.channel(1).spikes.count = 3;
  ws.data_file_path = fuzz::InputFile(name, data + 1, size - 1);
  const int count_before = ws.channel_count;
  bool loaded = false;
  std::vector<std::string> messages;
  try {
    ReadDatFile(ws, loaded, &messages);
  } catch (const IoError&) {
    fuzz::Require(!loaded && ws.channel_count == count_before && ws.channel(1).spikes.count == 3);
    return 0;
  }
  fuzz::Require(loaded && ws.channel_count >= 1 && ws.channel_count <= 4);
  const Channel& ch = ws.channel(ws.channel_count);
  fuzz::Require(static_cast<std::size_t>(ch.spikes.count) <= kSpikesReadLimit);
  fuzz::Require(ch.name.size() <= kChannelNameLength);
  return 0;
}
