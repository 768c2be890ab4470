// app/view.h - what the application logic asks of the window (or of a batch run).
#ifndef QUORVEX_APP_VIEW_H
#define QUORVEX_APP_VIEW_H

#include <string>

namespace qv {

// The application talks to the user only through this interface: the Qt
// window implements it, the batch tool implements it without a display and
// tests record the calls.
class View {
 public:
  virtual ~View() = default;
  virtual void RepaintPanel(int panel) = 0;
  // Fields 0..3 of the status bar.
  virtual void SetStatusText(int field, const std::string& text) = 0;
  virtual void ShowMessage(const std::string& title, const std::string& text) = 0;
  virtual void SetCaption(const std::string& caption) = 0;
};

}  // namespace qv

#endif  // QUORVEX_APP_VIEW_H
