// analysis/loop_progress.h - progress reports and Escape polls of a long loop.
#ifndef QUORVEX_ANALYSIS_LOOP_PROGRESS_H
#define QUORVEX_ANALYSIS_LOOP_PROGRESS_H

#include <cstdint>
#include <string_view>

#include "analysis/progress.h"

namespace qv {

// Tells a loop of `steps` steps when to move the progress bar (once at each
// multiple of 5 percent reached) and when the user asked it to stop. The
// spectra ask before every frequency; loops whose steps are too cheap for a
// keyboard poll each ask once per percent.
class LoopProgress {
 public:
  enum class Poll { kEveryStep, kEveryPercent };

  LoopProgress(Progress& progress, std::int64_t steps, Poll poll = Poll::kEveryStep)
      : progress_(progress), steps_(steps), poll_(poll) {}

  // Called before step `done` (0-based); true when the loop is to stop.
  bool Stop(std::int64_t done) {
    const int percent = steps_ > 0 ? static_cast<int>(100 * done / steps_) : 100;
    if (percent >= next_report_) {
      const int shown = percent - percent % 5;
      progress_.Report(shown, {});
      next_report_ = shown + 5;
    }
    if (poll_ == Poll::kEveryPercent) {
      if (percent == polled_percent_) return false;
      polled_percent_ = percent;
    }
    return progress_.Cancelled();
  }

 private:
  Progress& progress_;
  std::int64_t steps_;
  Poll poll_;
  int next_report_ = 0;
  int polled_percent_ = -1;
};

}  // namespace qv

#endif  // QUORVEX_ANALYSIS_LOOP_PROGRESS_H
