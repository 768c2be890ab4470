// analysis/progress.h - how a long computation reports progress and learns of Escape.
#ifndef QUORVEX_ANALYSIS_PROGRESS_H
#define QUORVEX_ANALYSIS_PROGRESS_H

#include <string_view>

namespace qv {

// Implemented by the application layer. Long computations call Report at
// every 5 percent and Cancelled once per frequency or row; a cancelled
// computation stops and leaves the series filled so far.
class Progress {
 public:
  virtual ~Progress() = default;
  virtual void Report(int percent, std::string_view text) = 0;
  virtual bool Cancelled() = 0;
};

// For callers that neither show progress nor allow cancelling.
class NoProgress final : public Progress {
 public:
  void Report(int, std::string_view) override {}
  bool Cancelled() override { return false; }
};

// Moves the progress bar only at multiples of 5 percent, so that long loops are
// not slowed down by repainting.
inline void ReportProgress(Progress& progress, int percent, std::string_view text = {}) {
  if (percent % 5 == 0) progress.Report(percent, text);
}

}  // namespace qv

#endif  // QUORVEX_ANALYSIS_PROGRESS_H
