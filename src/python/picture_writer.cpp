// python/picture_writer.cpp - pictures with Qt's fonts for the sessions of the Python module.
#include "python/picture_writer.h"

#include <QGuiApplication>
#include <memory>
#include <mutex>

#include "picture/panel_pictures.h"

namespace qv {
namespace {

// One toolkit for the process, as Qt allows; it lives until the process ends.
void StartToolkit() {
  static std::once_flag started;
  std::call_once(started, [] {
    if (QCoreApplication::instance() != nullptr) return;  // the caller's own Qt program
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "quorvex";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* toolkit = new QGuiApplication(argc, argv);
    (void)toolkit;
  });
}

std::mutex& PictureLock() {
  static std::mutex lock;
  return lock;
}

}  // namespace

PictureWriter ToolkitPictureWriter() {
  return [](Application& app, const WindowLayout& layout, const PictureOutput& out) {
    const std::lock_guard<std::mutex> lock(PictureLock());
    StartToolkit();
    const std::optional<PictureFormat> format = PictureFormatOf("." + out.format);
    WritePicture(app, layout, {out.panel, format.value_or(PictureFormat::kPng), out.path, out.scale},
                 PicturePanelFont());
  };
}

}  // namespace qv
