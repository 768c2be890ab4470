// app/busy.cpp - the busy and idle state of the status bar, and progress of long computations.
#include "app/busy.h"

#include <string>

#include "app/application.h"
#include "app/view.h"

namespace qv {
namespace {

constexpr double kJokeChance = 0.1;

void ShowState(Application& app, bool busy, std::string_view text, std::string_view joke) {
  app.set_busy(busy);
  app.view().SetBusyCursor(busy);
  app.view().SetStatusText(0, std::string(app.Random() < kJokeChance ? joke : text));
}

}  // namespace

void ShowBusy(Application& app) { ShowState(app, true, kBusyText, kBusyJoke); }

void ShowIdle(Application& app) { ShowState(app, false, kIdleText, kIdleJoke); }

void ViewProgress::Report(int percent, std::string_view text) {
  app_.view().SetProgress(percent);
  if (text.empty()) return;
  // "WTim<TAB>12.5": a label and its value.
  StatisticsList& list = app_.statistics_list();
  const std::size_t tab = text.find('\t');
  if (tab == std::string_view::npos) {
    list.values[0] = std::string(text);
  } else {
    list.labels[0] = std::string(text.substr(0, tab));
    list.values[0] = std::string(text.substr(tab + 1));
  }
  app_.view().ShowStatistics(list);
}

bool ViewProgress::Cancelled() { return app_.view().EscapePressed(); }

}  // namespace qv
