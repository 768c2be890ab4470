// tests/app/app_fixture_support.cpp - loading spike trains built in code into the test application.
#include "analysis/spike_train.h"
#include "app/app_fixture.h"

namespace qv::test_support {

void AppTest::Load(const std::vector<std::vector<double>>& trains) {
  Workspace& w = ws();
  w.channel_count = static_cast<int>(trains.size());
  for (int c = 1; c <= w.channel_count; ++c) {
    Channel& ch = w.channel(c);
    ch.name = std::string(1, static_cast<char>('A' + c - 1));
    ch.spikes.Clear();
    // Trial numbers as an import without a trial column counts them: a new
    // trial at every fall in time.
    int trial = 1;
    for (double t : trains[static_cast<std::size_t>(c - 1)]) {
      if (ch.spikes.count > 0 && t < ch.spikes.times[ch.spikes.count - 1]) ++trial;
      ch.trials[ch.spikes.count] = static_cast<std::uint16_t>(trial);
      ch.spikes.Append(t);
    }
  }
  w.data_loaded = true;
  w.data_file_path = "/tmp/quorvex-app-test.qvf";
  PrepareSpikeData(w);
}

}  // namespace qv::test_support
