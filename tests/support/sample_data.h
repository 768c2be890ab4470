// tests/support/sample_data.h - a small two-cell recording written in code.
#ifndef QUORVEX_TESTS_SUPPORT_SAMPLE_DATA_H
#define QUORVEX_TESTS_SUPPORT_SAMPLE_DATA_H

#include <memory>
#include <string>
#include <vector>

#include "io/native_file.h"
#include "model/workspace.h"

namespace qv::test_support {

struct SampleChannel {
  std::string name;
  std::vector<double> spikes;
  std::vector<double> markers;
};

// Channel 2 starts at 0.1 + 0.2, which needs all 17 digits to read back.
inline std::vector<SampleChannel> TwoCells() {
  return {{"Cell A", {0.125, 0.5, 1.0 / 3.0, 2.75}, {1.5, 20.0}}, {"Cell B", {0.1 + 0.2, 0.7}, {}}};
}

// Writes the channels with the program's own writer to `path`, which must
// end in .qvf, and returns the path written.
inline std::string WriteSampleFile(const std::string& path,
                                   const std::vector<SampleChannel>& channels = TwoCells()) {
  auto ws = std::make_unique<Workspace>();
  ws->data_file_path = path;
  ws->channel_count = static_cast<int>(channels.size());
  for (int c = 1; c <= ws->channel_count; ++c) {
    const SampleChannel& sample = channels[static_cast<std::size_t>(c - 1)];
    Channel& ch = ws->channel(c);
    ch.name = sample.name;
    for (double t : sample.spikes) ch.spikes.Append(t);
    ch.marker_count = static_cast<int>(sample.markers.size());
    for (int m = 1; m <= ch.marker_count; ++m)
      ch.marker(m).time = sample.markers[static_cast<std::size_t>(m - 1)];
  }
  return WriteNativeFile(*ws);
}

}  // namespace qv::test_support

#endif  // QUORVEX_TESTS_SUPPORT_SAMPLE_DATA_H
