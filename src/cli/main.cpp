// cli/main.cpp - quorvex-batch: headless runs of the application logic.
#include <QCoreApplication>
#include <QFile>
#include <QStandardPaths>
#include <iostream>
#include <string>
#include <vector>

#include "cli/batch_info.h"
#include "cli/batch_options.h"
#include "cli/batch_run.h"
#include "cli/session_summary.h"

namespace {

// The work folder the desktop program uses, so that both read the same settings.
std::string DefaultWorkFolder() {
  QCoreApplication::setApplicationName("quorvex");
  return QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
      .toStdString();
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
      std::cout << qv::BatchUsage();
      return qv::kExitSuccess;
    case qv::BatchAction::kVersion:
      std::cout << qv::BatchVersion();
      return qv::kExitSuccess;
    case qv::BatchAction::kInfo:
      return qv::RunInfo(options.file, options.json, std::cout, std::cerr,
                         qv::BatchLoadRequest(options));
    case qv::BatchAction::kSummary:
      return qv::RunSummary(options, options.work_folder ? "" : DefaultWorkFolder(), std::cout,
                            std::cerr);
    case qv::BatchAction::kRun:
      return qv::RunBatch(options, options.work_folder ? "" : DefaultWorkFolder(), std::cout,
                          std::cerr);
  }
  return qv::kExitUsage;
}
