// tests/app/app_fixture.h - an application with a recording view and spike trains built in code.
#ifndef QUORVEX_TESTS_APP_APP_FIXTURE_H
#define QUORVEX_TESTS_APP_APP_FIXTURE_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/application.h"
#include "app/fake_view.h"
#include "app/startup.h"

namespace qv::test_support {

// Bursts of `spikes` spikes 10 ms apart, one burst every `period` seconds
// from `start` on, then a closing spike one period after the last burst.
inline std::vector<double> BurstTrain(int bursts, int spikes = 4, double period = 1.0,
                                      double start = 0.5) {
  std::vector<double> t;
  for (int b = 0; b < bursts; ++b)
    for (int s = 0; s < spikes; ++s) t.push_back(start + b * period + s * 0.01);
  t.push_back(start + bursts * period);
  return t;
}

// Spikes every `interval` seconds from `interval` on.
inline std::vector<double> RegularTrain(int count, double interval) {
  std::vector<double> t;
  for (int i = 1; i <= count; ++i) t.push_back(i * interval);
  return t;
}

// `trials` stimulus trials one after another, each with spikes at 50, 60,
// 70 ... ms after its stimulus (shifted by 1 ms in every other trial): the
// falls in time between trials are what marks post-stimulus data.
inline std::vector<double> TrialTrain(int trials, int spikes = 8) {
  std::vector<double> t;
  for (int k = 0; k < trials; ++k)
    for (int s = 0; s < spikes; ++s) t.push_back(0.05 + 0.01 * s + (k % 2) * 0.001);
  return t;
}

// The window of the batch tool's default size, panels laid out, no data yet.
class AppTest : public ::testing::Test {
 protected:
  AppTest() : app(&view, random.Source()) { LayOutPanels(app, 1280, 960, 16); }

  Workspace& ws() { return app.ws(); }
  Panel& panel(int p) { return app.ws().panel(p); }

  // Fills channels 1.. with the trains as a reader would, then prepares them.
  void Load(const std::vector<std::vector<double>>& trains);

  // Channel A bursts of 4 spikes every second from 0.5 s, channel B bursts of
  // 3 spikes 0.3 s after them; channel C fires every 0.1 s.
  void LoadTwoCells() {
    Load({BurstTrain(60), BurstTrain(60, 3, 1.0, 0.8), RegularTrain(600, 0.1)});
  }

  // Marks panel p's series so that a test can tell whether it was rewritten.
  void MarkSeries(int p) {
    Panel& pn = panel(p);
    pn.y_count = pn.x_count = 3;
    for (int i = 0; i < 3; ++i) {
      pn.y[i] = -7.0 - i;
      pn.x[i] = -17.0 - i;
    }
  }
  bool Marked(int p) {
    const Panel& pn = panel(p);
    return pn.y_count == 3 && pn.y[0] == -7.0 && pn.y[2] == -9.0 && pn.x[1] == -18.0;
  }

  FakeView view;
  ScriptedRandom random;
  Application app;
};

}  // namespace qv::test_support

#endif  // QUORVEX_TESTS_APP_APP_FIXTURE_H
