// tests/analysis/progress_recorder.h - a progress callback that records reports and stops on request.
#ifndef QUORVEX_TESTS_ANALYSIS_PROGRESS_RECORDER_H
#define QUORVEX_TESTS_ANALYSIS_PROGRESS_RECORDER_H

#include <string>
#include <string_view>
#include <vector>

#include "analysis/progress.h"

namespace qv::testing {

// Records every report; answers "stop" from poll number `polls_allowed` + 1
// on (never with a negative number).
class ProgressRecorder final : public Progress {
 public:
  explicit ProgressRecorder(int polls_allowed = -1) : polls_allowed_(polls_allowed) {}

  void Report(int percent, std::string_view text) override {
    percents.push_back(percent);
    texts.emplace_back(text);
  }
  bool Cancelled() override {
    ++polls;
    return polls_allowed_ >= 0 && polls > polls_allowed_;
  }

  std::vector<int> percents;
  std::vector<std::string> texts;
  int polls = 0;

 private:
  int polls_allowed_;
};

}  // namespace qv::testing

#endif  // QUORVEX_TESTS_ANALYSIS_PROGRESS_RECORDER_H
