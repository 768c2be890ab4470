// app/busy.h - the busy and idle state of the status bar, and progress of long computations.
#ifndef QUORVEX_APP_BUSY_H
#define QUORVEX_APP_BUSY_H

#include <string_view>

#include "analysis/progress.h"

namespace qv {

class Application;

inline constexpr std::string_view kBusyText = "Calculating...";
inline constexpr std::string_view kBusyJoke = "Working hard...";
inline constexpr std::string_view kIdleText = "Idle";
inline constexpr std::string_view kIdleJoke = "Zzzzzz...";

// The hourglass and "Calculating..." (one time in ten "Working hard...") in
// the first status field.
void ShowBusy(Application& app);
// The normal cursor and "Idle" (one time in ten "Zzzzzz...").
void ShowIdle(Application& app);

// Show busy for the life of a scope, Show idle at its end.
class BusyScope {
 public:
  explicit BusyScope(Application& app) : app_(app) { ShowBusy(app_); }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;
  ~BusyScope() { ShowIdle(app_); }

 private:
  Application& app_;
};

// Moves the progress bar and polls Escape for a long computation; a text
// that comes with the progress (the spectrogram's "WTim", a tab and the
// window time) goes into the first row of the statistics list.
class ViewProgress final : public Progress {
 public:
  explicit ViewProgress(Application& app) : app_(app) {}
  void Report(int percent, std::string_view text) override;
  bool Cancelled() override;

 private:
  Application& app_;
};

}  // namespace qv

#endif  // QUORVEX_APP_BUSY_H
