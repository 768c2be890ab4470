// ui/save_prompts.cpp - the save dialog of spike trains and the questions before data are replaced.
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include "ui/main_window.h"

namespace qv {
namespace {

// Puts three modal questions to the user and turns each answer into a plain value: a path or
// nothing, a three-way choice, or a yes or no. Each method builds its dialog on the stack, gives
// it an object name and runs it through RunDialog(), whose result decides the answer.
QString FromUtf8(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

// Returns nullopt on cancel or an empty selection. The result may name an existing file.
std::optional<std::string> MainWindow::AskSaveFile(const std::string& title,
                                                   const std::string& suggested) {
  QFileDialog dialog(this, FromUtf8(title));
  dialog.setObjectName("SaveDialog1");
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  // The application asks about an existing file itself, once.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters({"Quorvex spike trains (*.QVF) (*.qvf *.QVF)"});
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  // Added when the typed name has no suffix: "train1" comes back as "train1.qvf".
  dialog.setDefaultSuffix("qvf");
  // Paths are kept as bytes in the file system's encoding, not as UTF-8 like the titles, hence
  // decodeName() here and encodeName() on return.
  const QFileInfo start(QFile::decodeName(suggested.c_str()));
  dialog.setDirectory(start.absolutePath());
  dialog.selectFile(start.fileName());
  if (RunDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return std::nullopt;
  return QFile::encodeName(dialog.selectedFiles().front()).toStdString();
}

UnsavedAnswer MainWindow::AskUnsavedChanges(const std::string& title, const std::string& text) {
  QMessageBox box(QMessageBox::Warning, FromUtf8(title), FromUtf8(text),
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
  box.setObjectName("UnsavedChangesBox");
  box.setDefaultButton(QMessageBox::Save);
  box.setEscapeButton(QMessageBox::Cancel);
  switch (RunDialog(box)) {
    case QMessageBox::Save:
      return UnsavedAnswer::kSave;
    case QMessageBox::Discard:
      return UnsavedAnswer::kDiscard;
    // Escape, closing the box and any unexpected result all count as Cancel, so data are discarded
    // only on an explicit Discard.
    default:
      return UnsavedAnswer::kCancel;
  }
}

// Only an explicit Yes gives true.
bool MainWindow::AskReplaceFile(const std::string& title, const std::string& text) {
  QMessageBox box(QMessageBox::Question, FromUtf8(title), FromUtf8(text),
                  QMessageBox::Yes | QMessageBox::No, this);
  box.setObjectName("ReplaceFileBox");
  // A slip of the Enter key keeps the file.
  box.setDefaultButton(QMessageBox::No);
  return RunDialog(box) == QMessageBox::Yes;
}

}  // namespace qv
