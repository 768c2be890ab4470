// ui/window_input_filter.h - the program's input as the main window sees it first: its own keys,
// the clicks on lists and caption bars, and the Escape poll of long computations.
#ifndef QUORVEX_UI_WINDOW_INPUT_FILTER_H
#define QUORVEX_UI_WINDOW_INPUT_FILTER_H

#include <QObject>
#include <QPointer>
#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "model/limits.h"

class QEvent;
class QKeyEvent;
class QLabel;
class QTableWidget;
class QWidget;

namespace qv {

class Application;

// The widgets of the window whose input the filter handles itself.
struct FilteredWidgets {
  QWidget* window = nullptr;
  QWidget* client = nullptr;  // its resizing lays the window out
  QTableWidget* parameter_list = nullptr;
  QTableWidget* statistics_list = nullptr;
  std::array<QLabel*, kPanelCount> captions{};  // a press selects the panel
};

// An event filter on the whole program (key preview): the window sees every
// key before the control that has the focus, and the Escape poll sees all
// input. It also serves the caption bars, the C0 buttons, the statistics
// list and the client area; a filter of their own as well would hand each
// event in twice, and a click in the statistics list would pick its row and
// drop it again at once.
class WindowInputFilter : public QObject {
 public:
  // Runs a user command at the application's boundary (the window's own
  // runner, which brings the selection colours up to date afterwards).
  using CommandRunner = std::function<bool(const std::function<void()>&)>;

  // Installs itself on the program; `lay_out` lays the window out anew.
  WindowInputFilter(Application& app, const FilteredWidgets& widgets, CommandRunner run,
                    std::function<void()> lay_out);
  ~WindowInputFilter() override;

  // Lets the program handle what is waiting while a computation runs: user
  // input is dropped meanwhile, and the answer is whether Escape was among it.
  bool PollForEscape();
  // Button releases that arrived during a poll, delivered when the command
  // has ended: a drag must not stay open because its release was dropped.
  void DeliverDeferredInput();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The window's own keys, before the control with the focus sees them.
  bool KeyPreview(QObject* watched, QKeyEvent* key);

  Application& app_;
  FilteredWidgets widgets_;
  CommandRunner run_;
  std::function<void()> lay_out_;
  bool polling_ = false;
  bool escape_seen_ = false;
  int param_wheel_remainder_ = 0;  // eighths of a degree the wheel turned over paramlist
  std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> deferred_;
};

}  // namespace qv

#endif  // QUORVEX_UI_WINDOW_INPUT_FILTER_H
