// tests/ui/started_window.h - the main window started as the program starts it, for window tests.
#ifndef QUORVEX_TESTS_UI_STARTED_WINDOW_H
#define QUORVEX_TESTS_UI_STARTED_WINDOW_H

#include <QCoreApplication>
#include <QDialog>
#include <memory>
#include <string>

#include "app/application.h"
#include "ui/main_window.h"

namespace qv::test {

// The window of `app` started on the work folder `folder`, shown and active,
// with every dialog it opens answered at once as if cancelled.
inline std::unique_ptr<MainWindow> StartedWindow(Application& app, const std::string& folder) {
  auto window = std::make_unique<MainWindow>(app);
  window->SetDialogRunner([](QDialog&) { return 0; });
  window->StartUp(folder);
  window->show();
  window->activateWindow();
  QCoreApplication::processEvents();
  return window;
}

}  // namespace qv::test

#endif  // QUORVEX_TESTS_UI_STARTED_WINDOW_H
