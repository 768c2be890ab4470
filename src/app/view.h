// app/view.h - what the application logic asks of the window (or of a batch run).
#ifndef QUORVEX_APP_VIEW_H
#define QUORVEX_APP_VIEW_H

#include <array>
#include <optional>
#include <string>

#include "app/screen_picture.h"
#include "app/unit_choice.h"
#include "model/colours.h"
#include "model/parameter_table.h"

namespace qv {

class Canvas;
class ControlStates;
struct TimeScaleControls;
class UnitSource;

inline constexpr int kStatisticsRows = 11;

// The answers to "save the changes first?".
enum class UnsavedAnswer { kSave, kDiscard, kCancel };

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

  // Menu items, toolbar buttons, channel buttons and boxes by object name;
  // only the aspects set in each state are meant.
  virtual void ApplyControlStates(const ControlStates& /*states*/) {}
  // The selected panel's caption bar in the active caption colours, the
  // others in the inactive ones; the parameter list becomes the active control.
  virtual void ShowSelectedPanel(int /*panel*/) {}
  // The picture panel p shows, for the figures that the mouse moves over it
  // in not-xor mode (zoom windows, cursors, new markers); nullptr when the
  // view keeps none. RepaintPanel draws that picture anew at once.
  virtual Canvas* PanelCanvas(int /*panel*/) { return nullptr; }
  // Something was drawn on PanelCanvas(panel): show it.
  virtual void PanelCanvasChanged(int /*panel*/) {}
  // UpDown1 and ScrollBar1.
  virtual void SetTimeScale(const TimeScaleControls& /*controls*/) {}
  // Panels 3, 4, 7 and 8 shown for arrangements 1 and 2, hidden for 3 and 4,
  // and the panel area laid out again.
  virtual void SetPanelArrangement(int /*arrangement*/) {}

  // The open dialog with a title and a filter index (1 "*.QVF;*.QVD", 2
  // "*.DAT", 3 "*.TXT", 4 "*.ASC", 5 "*.INW", 6 the spike-sorted sessions);
  // nullopt when cancelled.
  virtual std::optional<std::string> AskOpenFile(const std::string& /*title*/, int /*filter*/) {
    return std::nullopt;
  }
  // The save dialog of a spike-train file (filter "*.QVF"), starting at
  // `suggested`; nullopt when cancelled. The dialog itself does not ask
  // about an existing file: the application does.
  virtual std::optional<std::string> AskSaveFile(const std::string& /*title*/,
                                                 const std::string& /*suggested*/) {
    return std::nullopt;
  }
  // Whether to save the changes before they would be lost. A view without a
  // user (a batch run) lets them go: its script asked for what comes next.
  virtual UnsavedAnswer AskUnsavedChanges(const std::string& /*title*/,
                                          const std::string& /*text*/) {
    return UnsavedAnswer::kDiscard;
  }
  // Whether an existing file may be replaced. A view without a user replaces
  // it: the command it was given names that file.
  virtual bool AskReplaceFile(const std::string& /*title*/, const std::string& /*text*/) {
    return true;
  }
  // The unit chooser over the units and trials of a spike-sorted session,
  // preset with `preset`; the choice, or nullopt when cancelled.
  virtual std::optional<UnitChoice> AskUnitChoice(const UnitSource& /*source*/,
                                                  const UnitChoice& /*preset*/) {
    return std::nullopt;
  }
  // A question answered with Yes (true) or No.
  virtual bool AskYesNo(const std::string& /*title*/, const std::string& /*text*/) { return false; }
  // The colour dialog, starting at `initial`; nullopt when cancelled.
  virtual std::optional<Colour> AskColour(Colour /*initial*/) { return std::nullopt; }
  // The font dialog; when confirmed all eight panels take the font.
  virtual bool AskPanelFont() { return false; }
  // The text entry dialog with a caption, a description line and the
  // preset text; nullopt when cancelled.
  virtual std::optional<std::string> AskText(const std::string& /*caption*/,
                                             const std::string& /*description*/,
                                             const std::string& /*text*/) {
    return std::nullopt;
  }
  // The options dialog, on the "Animation" page when asked; its controls
  // keep their states between openings. Returns whether it closed by "OK".
  virtual bool ShowOptionsDialog(bool /*animation_page*/) { return false; }
  virtual void ShowHelpTopic(const std::string& /*topic*/) {}
  virtual void ShowAboutBox() {}
  virtual void SetClipboardText(const std::string& /*text*/) {}
  // The picture of panel p on the clipboard, at its size.
  virtual void CopyPanelPicture(int /*panel*/) {}
  // Asks for a file and writes panel p (0: every panel shown) into it as an
  // SVG, PDF or PNG picture.
  virtual void SavePicture(int /*panel*/) {}
  // Left, top, width and height of the main window.
  virtual std::array<int, 4> MainWindowBounds() { return {0, 0, 0, 0}; }
  // The main window closes; the program's shutdown follows.
  virtual void CloseWindow() {}

  // What the window shows from the top-left corner of panel `first`'s paint
  // box to the bottom-right corner of panel `last`'s (the same panel, or two
  // with the frame lines, caption bar and gap between them); nullopt from a
  // view without a screen, and the application then draws the panels itself.
  virtual std::optional<ScreenPicture> GrabPanels(int /*first*/, int /*last*/) {
    return std::nullopt;
  }
  // The client area of the main window; nullopt from a view without one.
  virtual std::optional<ScreenPicture> GrabClientArea() { return std::nullopt; }
};

}  // namespace qv

#endif  // QUORVEX_APP_VIEW_H
