// ui/main.cpp - starts the desktop program.
#include <QApplication>
#include <QFile>
#include <QStandardPaths>
#include <cstdio>

#include "app/application.h"
#include "app/program.h"
#include "app/work_folder.h"
#include "ui/command_line.h"
#include "ui/icons.h"
#include "ui/main_window.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QCoreApplication::setApplicationName("quorvex");
  QCoreApplication::setApplicationVersion(
      QString::fromUtf8(qv::kProgramVersion.data(), qv::kProgramVersion.size()));
  // No application display name: the X11 platform would append it to every
  // caption, and the window would read "Quorvex 4.3 * rec.qvf — Quorvex 4.3".
  QGuiApplication::setDesktopFileName("quorvex");
  QApplication::setWindowIcon(qv::ProgramIcon());

  const qv::CommandLine command_line = qv::ParseCommandLine(QCoreApplication::arguments().mid(1));
  if (command_line.show_help) {
    std::fputs(qv::CommandLineUsage().toLocal8Bit().constData(), stdout);
    return 0;
  }
  if (!command_line.error.isEmpty()) {
    std::fprintf(stderr, "quorvex: %s\n%s", command_line.error.toLocal8Bit().constData(),
                 qv::CommandLineUsage().toLocal8Bit().constData());
    return qv::kUsageExitStatus;
  }

  const qv::WorkFolder work_folder = qv::PrepareWorkFolder(
      QFile::encodeName(command_line.work_folder).toStdString(),
      QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
          .toStdString());

  // The application owns the one workspace, reset to its defaults; the
  // window attaches itself as its view and makes the other forms.
  qv::Application application;
  qv::MainWindow window(application);
  window.StartUp(work_folder.path);
  window.show();
  // Without a window manager nobody gives the new window the focus, and the
  // letter keys would go nowhere until the first click.
  window.activateWindow();
  if (!work_folder.error.empty())
    window.ShowMessage(std::string(qv::kProgramTitle),
                       "Settings cannot be kept: " + work_folder.error);
  if (!command_line.data_file.isEmpty())
    window.OpenStartupFile(QFile::encodeName(command_line.data_file).toStdString());
  window.ShowSplash();
  return app.exec();
}
