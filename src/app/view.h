// app/view.h - what the application logic asks of the window (or of a batch run).
#ifndef QUORVEX_APP_VIEW_H
#define QUORVEX_APP_VIEW_H

#include <array>
#include <string>

#include "model/parameter_table.h"

namespace qv {

inline constexpr int kStatisticsRows = 11;

// The two text columns of the statistics list as the user reads them.
struct StatisticsList {
  std::array<std::string, kStatisticsRows> labels;
  std::array<std::string, kStatisticsRows> values;
};

// The application talks to the user only through this interface: the Qt
// window implements it, the batch tool implements it without a display and
// tests record the calls. Methods with a body may be left alone by a view
// that has no such control.
class View {
 public:
  virtual ~View() = default;
  virtual void RepaintPanel(int panel) = 0;
  // Fields 0..3 of the status bar; the field is repainted at once, since the
  // busy texts must show before a long computation blocks the window.
  virtual void SetStatusText(int field, const std::string& text) = 0;
  virtual void ShowMessage(const std::string& title, const std::string& text) = 0;
  virtual void SetCaption(const std::string& caption) = 0;

  // The hourglass while a computation runs.
  virtual void SetBusyCursor(bool /*busy*/) {}
  // The progress bar of long computations, 0..100.
  virtual void SetProgress(int /*percent*/) {}
  // Whether Escape was pressed since the last poll; long computations stop then.
  virtual bool EscapePressed() { return false; }
  // The caption bar of a panel: its label text and the channel names at its right.
  virtual void SetPanelLabel(int /*panel*/, const std::string& /*label*/,
                             const std::string& /*channels*/) {}
  virtual void ShowStatistics(const StatisticsList& /*list*/) {}
  // The parameter list with the row (1..15) that is selected.
  virtual void ShowParameters(const std::array<ParameterListRow, kParameterRows>& /*rows*/,
                              int /*selected_row*/) {}
};

}  // namespace qv

#endif  // QUORVEX_APP_VIEW_H
