// ui/main_window.h - the main window: eight panels, the right-hand column, the status bar.
#ifndef QUORVEX_UI_MAIN_WINDOW_H
#define QUORVEX_UI_MAIN_WINDOW_H

#include <QMainWindow>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "app/screen_picture.h"
#include "app/view.h"
#include "model/limits.h"
#include "model/workspace.h"

class QComboBox;
class QDialog;
class QFrame;
class QLabel;
class QProgressBar;
class QScrollBar;
class QSpinBox;
class QTableWidget;
class QToolBar;
class QToolButton;

namespace qv {

class Application;
class CommandControls;
class HelpWindow;
class PanelBox;
class QtTextPainter;
class AboutBox;
class ParameterDialog;
class OptionsDialog;
class WindowInputFilter;
struct WindowLayout;

// Shows a dialog modally and returns its result code; the window uses
// QDialog::exec, tests answer the dialog instead of waiting for a user.
using DialogRunner = std::function<int(QDialog&)>;

// The program's main form, object name "QV4Main" (the form TQV4Main).
class MainWindow : public QMainWindow, public View {
  Q_OBJECT

 public:
  // Attaches itself as the application's view; the forms of the program are
  // made here, in the order main window, parameter dialog, about box,
  // options dialog.
  explicit MainWindow(Application& app, QWidget* parent = nullptr);
  ~MainWindow() override;

  // The start-up sequence: the settings files of `work_folder` (empty: none
  // are read), the recent files in the File menu, the window geometry of the
  // desktop file, the panel arrangement, the analysis menus disabled, panel 1
  // selected and the caption. The window is shown by the caller.
  void StartUp(const std::string& work_folder);
  // The file named on the command line, read once the window is shown.
  void OpenStartupFile(const std::string& path);
  // After the command-line file: the about box as the start-up splash when
  // no data file was read.
  void ShowSplash();

  // Opens a file as "Open data..." does after its dialog, as a drop does.
  void OpenFile(const std::string& path);

  void SetDialogRunner(DialogRunner runner) { run_dialog_ = std::move(runner); }
  const DialogRunner& dialog_runner() const { return run_dialog_; }

  Application& app() { return app_; }
  const std::string& work_folder() const { return work_folder_; }
  PanelBox* panel_box(int p) const;
  ParameterDialog* param_dialog() const { return param_dialog_; }
  OptionsDialog* options_dialog() const { return options_dialog_; }
  AboutBox* about_box() const { return about_box_; }
  HelpWindow* help_window() const { return help_window_; }
  QtTextPainter& text_painter() { return *text_painter_; }

  // The help window at one of its topics ("contents", "menus", "procedures").
  void ShowHelpTopic(const std::string& topic) override;
  // "Screen font": every panel writes with this font from now on.
  void SetPanelFont(const QFont& font);
  // The window laid out anew for its size (also after the arrangement changed).
  void LayOut();

  // View.
  void RepaintPanel(int panel) override;
  void SetStatusText(int field, const std::string& text) override;
  // Does not wait for the user: a load from the command line must not hold
  // up the start, and the window stays usable behind the message.
  void ShowMessage(const std::string& title, const std::string& text) override;
  void SetCaption(const std::string& caption) override;
  void SetBusyCursor(bool busy) override;
  void SetProgress(int percent) override;
  bool EscapePressed() override;
  void SetPanelLabel(int panel, const std::string& label, const std::string& channels) override;
  void ShowStatistics(const StatisticsList& list) override;
  void ShowParameters(const std::array<ParameterListRow, kParameterRows>& rows,
                      int selected_row) override;
  void ApplyControlStates(const ControlStates& states) override;
  void ShowSelectedPanel(int panel) override;
  Canvas* PanelCanvas(int panel) override;
  void PanelCanvasChanged(int panel) override;
  void SetTimeScale(const TimeScaleControls& controls) override;
  void SetPanelArrangement(int arrangement) override;
  void SetClipboardText(const std::string& text) override;
  void CopyPanelPicture(int panel) override;

  // The questions the window asks, in ui/main_window_dialogs.cpp. Each
  // dialog runs through the dialog runner, the Qt dialogs rather than the
  // desktop's, so that every one can be answered by a test.
  std::optional<std::string> AskOpenFile(const std::string& title, int filter) override;
  std::optional<UnitChoice> AskUnitChoice(const UnitSource& source,
                                          const UnitChoice& preset) override;
  bool AskYesNo(const std::string& title, const std::string& text) override;
  std::optional<Colour> AskColour(Colour initial) override;
  std::optional<std::string> AskSaveFile(const std::string& title,
                                         const std::string& suggested) override;
  UnsavedAnswer AskUnsavedChanges(const std::string& title, const std::string& text) override;
  bool AskReplaceFile(const std::string& title, const std::string& text) override;
  bool AskPanelFont() override;
  std::optional<std::string> AskText(const std::string& caption, const std::string& description,
                                     const std::string& text) override;
  bool ShowOptionsDialog(bool animation_page) override;
  void ShowAboutBox() override;
  // "Save graph as..." and "Save panels as...": the format from the dialog.
  void SavePicture(int panel) override;

  std::array<int, 4> MainWindowBounds() override;
  void CloseWindow() override;
  std::optional<ScreenPicture> GrabPanels(int first, int last) override;
  std::optional<ScreenPicture> GrabClientArea() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  struct PanelWidgets {
    QFrame* frame = nullptr;
    QLabel* caption = nullptr;   // Panlab1..8
    QLabel* channels = nullptr;  // cellab1..8, right-aligned inside the caption
    PanelBox* box = nullptr;     // plotpan1..8
    QString channel_names;       // what cellab shows when the bar has room for it
  };

  void BuildPanels(QWidget* client);
  void BuildRightColumn(QWidget* client);
  void BuildToolbar(QWidget* client);
  void BuildStatusBar();
  // The widgets' own signals (the panels' mouse, the buttons, the lists, the
  // time scale) handed to the application.
  void ConnectPanels();
  void ConnectRightColumn();
  // A menu item, button or pop-up item of that name was chosen.
  void Command(std::string_view name);
  void ShowRecentFiles();
  void ShowSelection();
  // The channel names at the right end of a caption bar, as wide as they need.
  void PlaceChannelLabel(int p);
  void ResetTimeScaleControls();
  // The window and every panel in the background colour; the panels take it
  // at their next repaint.
  void ApplyBackground();
  int CaptionHeight() const;
  // Where the layout puts the panels for the window's present size.
  WindowLayout PanelLayout();
  // Runs a user command at the application's boundary, then brings the
  // selection colours up to date.
  bool Run(const std::function<void()>& command);
  void Shutdown();
  // Every dialog of the window runs here, so that the window has the keys
  // again afterwards.
  int RunDialog(QDialog& dialog);

  Application& app_;
  Workspace& ws_;
  std::string work_folder_;
  DialogRunner run_dialog_;
  std::unique_ptr<QtTextPainter> text_painter_;
  QWidget* client_ = nullptr;
  QToolBar* toolbar_ = nullptr;
  std::array<PanelWidgets, kPanelCount> panels_{};
  QWidget* right_column_ = nullptr;
  QTableWidget* paramlist_ = nullptr;
  QTableWidget* statlist_ = nullptr;
  QToolButton* left3dbut_ = nullptr;
  QToolButton* right3dbut_ = nullptr;
  QLabel* program_label_ = nullptr;
  QComboBox* bintypebox_ = nullptr;
  QSpinBox* updown_ = nullptr;
  QScrollBar* scrollbar_ = nullptr;
  QProgressBar* calcprogress_ = nullptr;
  std::array<QLabel*, 4> status_fields_{};
  // Menus, toolbar buttons and pop-up items, all from the command table.
  std::unique_ptr<CommandControls> commands_;
  int shown_selection_ = 0;  // the panel whose caption bar shows the selection
  Colour shown_background_ = kButtonFace;
  ParameterDialog* param_dialog_ = nullptr;
  AboutBox* about_box_ = nullptr;
  OptionsDialog* options_dialog_ = nullptr;
  HelpWindow* help_window_ = nullptr;

  // Key preview, clicks on lists and caption bars, and the Escape poll.
  std::unique_ptr<WindowInputFilter> input_filter_;
  int busy_depth_ = 0;
  bool shut_down_ = false;
};

}  // namespace qv

#endif  // QUORVEX_UI_MAIN_WINDOW_H
