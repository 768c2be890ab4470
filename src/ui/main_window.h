// ui/main_window.h - the main window: eight panels, the right-hand column, the status bar.
#ifndef QUORVEX_UI_MAIN_WINDOW_H
#define QUORVEX_UI_MAIN_WINDOW_H

#include <QMainWindow>
#include <array>
#include <string>

#include "app/view.h"
#include "model/limits.h"
#include "model/workspace.h"

class QFrame;
class QLabel;
class QTableWidget;
class QToolButton;

namespace qv {

class PanelBox;

class TQV4Main : public QMainWindow, public View {
  Q_OBJECT

 public:
  // `work_folder` holds the settings files; it is empty when it could not be made.
  TQV4Main(Workspace& ws, std::string work_folder, QWidget* parent = nullptr);

  // The file named on the command line, read once the window is shown.
  void OpenStartupFile(const std::string& path);

  const std::string& work_folder() const { return work_folder_; }

  void RepaintPanel(int panel) override;
  void SetStatusText(int field, const std::string& text) override;
  // Does not wait for the user: a load from the command line must not hold
  // up the start, and the window stays usable behind the message.
  void ShowMessage(const std::string& title, const std::string& text) override;
  void SetCaption(const std::string& caption) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct PanelWidgets {
    QFrame* frame = nullptr;
    QLabel* caption = nullptr;   // Panlab1..8
    QLabel* channels = nullptr;  // cellab1..8, right-aligned inside the caption
    PanelBox* box = nullptr;     // plotpan1..8
  };

  void BuildPanels(QWidget* client);
  void BuildRightColumn(QWidget* client);
  void BuildStatusBar();
  void LayOut();
  void ShowSelection();
  int CaptionHeight() const;

  Workspace& ws_;
  std::string work_folder_;
  QWidget* client_ = nullptr;
  std::array<PanelWidgets, kPanelCount> panels_{};
  QWidget* right_column_ = nullptr;
  QTableWidget* paramlist_ = nullptr;
  QTableWidget* statlist_ = nullptr;
  QToolButton* left3dbut_ = nullptr;
  QToolButton* right3dbut_ = nullptr;
  QLabel* program_label_ = nullptr;
  std::array<QLabel*, 4> status_fields_{};
};

}  // namespace qv

#endif  // QUORVEX_UI_MAIN_WINDOW_H
