// ui/main_window_dialogs.cpp - the questions the window asks: files to open and save, yes or no,
// unsaved changes, colour, font, text, units, and the options and about boxes.
#include <QColorDialog>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QFontInfo>
#include <QHeaderView>
#include <QMessageBox>
#include <QTreeView>
#include <algorithm>

#include "app/application.h"
#include "app/window_layout.h"
#include "picture/panel_pictures.h"
#include "ui/about_box.h"
#include "ui/main_window.h"
#include "ui/options_dialog.h"
#include "ui/param_dialog.h"
#include "ui/qt_colour.h"
#include "ui/qt_text_painter.h"
#include "ui/unit_chooser.h"

namespace qv {
namespace {

QString FromUtf8(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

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
  dialog.setDefaultSuffix("qvf");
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
    default:
      return UnsavedAnswer::kCancel;
  }
}

bool MainWindow::AskReplaceFile(const std::string& title, const std::string& text) {
  QMessageBox box(QMessageBox::Question, FromUtf8(title), FromUtf8(text),
                  QMessageBox::Yes | QMessageBox::No, this);
  box.setObjectName("ReplaceFileBox");
  // A slip of the Enter key keeps the file.
  box.setDefaultButton(QMessageBox::No);
  return RunDialog(box) == QMessageBox::Yes;
}

std::optional<UnitChoice> MainWindow::AskUnitChoice(const UnitSource& source,
                                                    const UnitChoice& preset) {
  UnitChooserDialog dialog(source, preset, this);
  if (RunDialog(dialog) != QDialog::Accepted) return std::nullopt;
  return dialog.choice();
}

bool MainWindow::AskYesNo(const std::string& title, const std::string& text) {
  QMessageBox box(QMessageBox::Question, FromUtf8(title), FromUtf8(text), QMessageBox::Yes | QMessageBox::No,
                  this);
  box.setObjectName("yesnobox");
  return RunDialog(box) == QMessageBox::Yes;
}

std::optional<std::string> MainWindow::AskOpenFile(const std::string& title, int filter) {
  // Quorvex's files carry their extensions in either case.
  static const QStringList filters = {
      "Quorvex data (*.QVD, *.QVF) (*.QVF *.QVD *.qvf *.qvd)",
      "DAT files (Old version) (*.DAT *.dat)", "TXT files (ASCII) (*.TXT *.txt)",
      "ASC files (DASYLab ASCII) (*.ASC *.asc)", "INW files (Input waveforms) (*.INW *.inw)",
      // A Phy folder is opened by its params.py or spike_times.npy.
      "Spike-sorted sessions (NWB, Phy, CSV/TSV) (*.nwb *.NWB params.py spike_times.npy *.csv "
      "*.CSV *.tsv *.TSV)"};
  QFileDialog dialog(this, FromUtf8(title));
  dialog.setObjectName("OpenDialog1");
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  // The filter names already list their extensions; Qt would add the
  // patterns a second time.
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setNameFilters(filters);
  dialog.selectNameFilter(
      filters.value(std::clamp(filter, 1, static_cast<int>(filters.size())) - 1));
  dialog.setSizeGripEnabled(true);
  // Whole sizes and dates in the file list; Qt's own widths cut them short.
  dialog.resize(std::max(dialog.width(), 780), std::max(dialog.height(), 480));
  if (auto* files = dialog.findChild<QTreeView*>("treeView"))
    for (int column = 1; column <= 3; ++column)
      files->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
  if (!ws_.data_file_path.empty())
    dialog.setDirectory(QFileInfo(QFile::decodeName(ws_.data_file_path.c_str())).absolutePath());
  if (RunDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return std::nullopt;
  return QFile::encodeName(dialog.selectedFiles().front()).toStdString();
}

std::optional<Colour> MainWindow::AskColour(Colour initial) {
  QColorDialog dialog(ToQColor(initial), this);
  dialog.setObjectName("colordlg");
  dialog.setOption(QColorDialog::DontUseNativeDialog);
  if (RunDialog(dialog) != QDialog::Accepted) return std::nullopt;
  return FromQColor(dialog.selectedColor());
}

bool MainWindow::AskPanelFont() {
  // Named by its real style ("Book" for DejaVu Sans Mono): without it the
  // dialog picks the first style of the family, and OK alone would turn the
  // panels' texts oblique.
  QFont initial = text_painter_->font();
  initial.setStyleName(QFontInfo(initial).styleName());
  QFontDialog dialog(initial, this);
  dialog.setObjectName("FontDialog");
  dialog.setOption(QFontDialog::DontUseNativeDialog);
  if (RunDialog(dialog) != QDialog::Accepted) return false;
  SetPanelFont(dialog.selectedFont());
  return true;
}

std::optional<std::string> MainWindow::AskText(const std::string& caption,
                                               const std::string& description,
                                               const std::string& text) {
  param_dialog_->Prepare(FromUtf8(caption), FromUtf8(description), QString(), FromUtf8(text));
  if (RunDialog(*param_dialog_) != QDialog::Accepted) return std::nullopt;
  return param_dialog_->Text().toStdString();
}

bool MainWindow::ShowOptionsDialog(bool animation_page) {
  options_dialog_->FillAnimationFields();
  if (animation_page) options_dialog_->ShowPage(OptionsPage::kAnimation);
  return options_dialog_->ShowOptionsDialog([this](QDialog& d) { return RunDialog(d); });
}

void MainWindow::ShowAboutBox() {
  about_box_->ShowAbout([this](QDialog& d) { return RunDialog(d); });
}

int MainWindow::RunDialog(QDialog& dialog) {
  const int result = run_dialog_(dialog);
  // Without a window manager nobody hands the focus back when a dialog
  // closes, and the letter keys would go nowhere until the user clicks.
  activateWindow();
  return result;
}

void MainWindow::SavePicture(int panel) {
  struct Choice {
    const char* filter;
    PictureFormat format;
    int scale;
    const char* extension;
  };
  static constexpr Choice kChoices[] = {
      {"SVG picture (*.svg)", PictureFormat::kSvg, 1, ".svg"},
      {"PDF document (*.pdf)", PictureFormat::kPdf, 1, ".pdf"},
      {"PNG picture, 1x (*.png)", PictureFormat::kPng, 1, ".png"},
      {"PNG picture, 2x (*.png)", PictureFormat::kPng, 2, ".png"},
      {"PNG picture, 4x (*.png)", PictureFormat::kPng, 4, ".png"},
  };
  QFileDialog dialog(this, panel > 0 ? "Save graph as" : "Save panels as");
  dialog.setObjectName("savepicturedialog");
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  QStringList filters;
  for (const Choice& c : kChoices) filters << c.filter;
  dialog.setNameFilters(filters);
  if (RunDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const Choice& choice =
      kChoices[std::max<qsizetype>(0, filters.indexOf(dialog.selectedNameFilter()))];
  std::string path = QFile::encodeName(dialog.selectedFiles().front()).toStdString();
  // A name typed without an extension takes the chosen format's.
  const std::optional<PictureFormat> typed = PictureFormatOf(path);
  if (!typed) path += choice.extension;
  PictureRequest request{panel, typed.value_or(choice.format), path,
                         typed && *typed != choice.format ? 1 : choice.scale};
  Run([&] {
    WritePicture(app_, PanelLayout(), request, text_painter_->font());
    SetStatusText(0, "Saved " + path);
  });
}

}  // namespace qv
