// ui/help_window.cpp - the help window: the program's own user guide, opened at a topic.
#include "ui/help_window.h"

#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

// The guide is compiled into the ui library, whose resources are registered
// only when asked for by name.
static void RegisterHelpResource() { Q_INIT_RESOURCE(help); }

namespace qv {

HelpWindow::HelpWindow(QWidget* parent) : QDialog(parent) {
  RegisterHelpResource();
  setObjectName("helpwindow");
  setWindowTitle("Quorvex help");
  setWindowFlag(Qt::WindowMaximizeButtonHint);
  setModal(false);
  browser_ = new QTextBrowser(this);
  browser_->setObjectName("helpbrowser");
  browser_->setOpenExternalLinks(false);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(browser_);
  resize(640, 560);
}

void HelpWindow::ShowTopic(const QString& topic) {
  const QUrl page("qrc:/help/quorvex.html");
  if (browser_->source() != page) browser_->setSource(page);
  browser_->scrollToAnchor(topic);
  show();
  raise();
  activateWindow();
}

}  // namespace qv
