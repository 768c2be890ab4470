// ui/help_window.h - the help window: the program's own user guide, opened at a topic.
#ifndef QUORVEX_UI_HELP_WINDOW_H
#define QUORVEX_UI_HELP_WINDOW_H

#include <QDialog>
#include <QString>

class QTextBrowser;

namespace qv {

class HelpWindow : public QDialog {
  Q_OBJECT

 public:
  explicit HelpWindow(QWidget* parent = nullptr);

  // Shows the guide at one of its topics ("contents", "menus", "procedures").
  void ShowTopic(const QString& topic);
  QTextBrowser* browser() const { return browser_; }

 private:
  QTextBrowser* browser_;
};

}  // namespace qv

#endif  // QUORVEX_UI_HELP_WINDOW_H
