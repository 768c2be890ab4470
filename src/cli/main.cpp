// cli/main.cpp - quorvex-batch: headless runs of the application logic.
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QStandardPaths>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "cli/batch_info.h"
#include "cli/batch_options.h"
#include "cli/batch_run.h"
#include "cli/session_summary.h"
#include "picture/panel_pictures.h"

namespace {

// The work folder the desktop program uses, so that both read the same settings.
std::string DefaultWorkFolder() {
  QCoreApplication::setApplicationName("quorvex");
  return QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
      .toStdString();
}

// A text that did not reach its reader (a full disk, a closed pipe) is a
// failed run, not a successful one.
int Print(const std::string& text) {
  std::cout << text << std::flush;
  if (std::cout) return qv::kExitSuccess;
  std::cerr << "quorvex-batch: the output could not be written\n";
  return qv::kExitFileError;
}

// Pictures are drawn with the fonts of Qt's offscreen platform, so that a
// run needs no display.
std::unique_ptr<QGuiApplication> PictureToolkit(const qv::BatchOptions& o, char* program) {
  if (o.pngs.empty() && o.svgs.empty() && o.pdfs.empty()) return nullptr;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char* argv[] = {program, nullptr};
  return std::make_unique<QGuiApplication>(argc, argv);
}

void WritePicture(qv::Application& app, const qv::WindowLayout& layout,
                  const qv::PictureOutput& out) {
  const std::optional<qv::PictureFormat> format = qv::PictureFormatOf("." + out.format);
  qv::WritePicture(app, layout,
                   {out.panel, format.value_or(qv::PictureFormat::kPng), out.path, out.scale},
                   qv::PicturePanelFont());
}

}  // namespace

int main(int argc, char** argv) {
  const qv::BatchOptions options =
      qv::ParseBatchOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (!options.error.empty()) {
    std::cerr << "quorvex-batch: " << options.error << '\n' << qv::BatchUsage();
    return qv::kExitUsage;
  }
  switch (options.action) {
    case qv::BatchAction::kHelp:
      return Print(qv::BatchUsage());
    case qv::BatchAction::kVersion:
      return Print(qv::BatchVersion());
    case qv::BatchAction::kInfo:
      return qv::RunInfo(options.file, options.json, std::cout, std::cerr,
                         qv::BatchLoadRequest(options));
    case qv::BatchAction::kSummary:
      return qv::RunSummary(options, options.work_folder ? "" : DefaultWorkFolder(), std::cout,
                            std::cerr);
    case qv::BatchAction::kRun: {
      const std::unique_ptr<QGuiApplication> toolkit = PictureToolkit(options, argv[0]);
      return qv::RunBatch(options, options.work_folder ? "" : DefaultWorkFolder(), std::cout,
                          std::cerr,
                          toolkit ? qv::PictureWriter(WritePicture) : qv::PictureWriter());
    }
  }
  return qv::kExitUsage;
}
