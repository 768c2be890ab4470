// tools/fuzz/ascii_import_fuzz.cpp - the ASCII import on arbitrary text, alone and in a set.
#include <cmath>

#include "fuzz_support.h"
#include "io/ascii_import.h"

// Imports fuzzed text as an ASCII file into the shared workspace. The first byte sets the previous
// file name and the channel count, and the rest becomes the file. A failed import must leave the
// planted values alone; a successful one must leave a bounded, finite train in the last channel.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qv;
  if (size < 1) return 0;
  Workspace& ws = fuzz::SharedWorkspace();
  ws.last_ascii_name = data[0] & 1 ? "rec_A.txt" : "";
  // Bit 0 has already picked the name: 0x07 gives rec_A.txt and 3 channels.
  ws.channel_count = (data[0] >> 1) % 9;
  for (int c = 1; c <= kMaxChannels; ++c) {
    ws.channel(c).spikes.count = c;
    ws.channel(c).marker_count = 1;
  }
  ws.ascii_import_path = fuzz::InputFile("rec_B.txt", data + 1, size - 1);
  const int count_before = ws.channel_count;
  bool loaded = false;
  std::vector<std::string> messages;
  ImportAsciiFile(ws, loaded, &messages);
  if (!loaded) {
    // A failed import changes nothing and says why.
    fuzz::Require(ws.channel_count == count_before && !messages.empty());
    for (int c = 1; c <= kMaxChannels; ++c)
      fuzz::Require(ws.channel(c).spikes.count == c && ws.channel(c).marker_count == 1);
    return 0;
  }
  fuzz::Require(ws.channel_count >= 1 && ws.channel_count <= kMaxChannels);
  const SpikeTrain& s = ws.channel(ws.channel_count).spikes;
  fuzz::Require(s.count > 5 && static_cast<std::size_t>(s.count) <= kSpikesReadLimit);
  for (double t : s.view()) fuzz::Require(std::isfinite(t));
  return 0;
}
