// ui/options_dialog.h - the "Options" dialog: five pages of settings without a menu item.
#ifndef QUORVEX_UI_OPTIONS_DIALOG_H
#define QUORVEX_UI_OPTIONS_DIALOG_H

#include <QDialog>
#include <functional>

#include "app/options_dialog.h"
#include "model/parameters.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace qv {

// The dialog is made once and kept for the run, so its boxes and fields keep
// what the user left in them; the rules of "OK" and "Default" are the
// toolkit-free ones of app/options_dialog.h, applied to what the widgets show.
// "More options..." (the form Toptdialog).
class OptionsDialog : public QDialog {
  Q_OBJECT

 public:
  // `options` are the settings "OK" stores into; they outlive the dialog.
  OptionsDialog(Options& options, QWidget* parent = nullptr);

  // What the openers do before showing it: the three animation fields from
  // the settings, and the page to show (the one left last time otherwise).
  void FillAnimationFields();
  void ShowPage(OptionsPage page);
  OptionsPage page() const;

  // Shows the dialog modally through `run` (QDialog::exec unless a test
  // drives it) and returns whether it was closed by "OK".
  bool ShowOptionsDialog(const std::function<int(QDialog&)>& run);
  bool result_flag() const { return result_flag_; }

  // What the widgets show, as the toolkit-free rules see it, and back.
  OptionsDialogControls Controls() const;
  void SetControls(const OptionsDialogControls& c);

  void OnOk();
  void OnCancel();
  void OnDefaults();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  struct Box {
    QCheckBox* box;
    bool OptionsDialogControls::*field;
  };
  struct Field {
    QLineEdit* edit;
    std::string OptionsDialogControls::*text;
  };

  Options& options_;
  QTabWidget* pages_ = nullptr;
  std::vector<Box> boxes_;
  std::vector<Field> fields_;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QPushButton* default_ = nullptr;
  bool result_flag_ = false;
};

}  // namespace qv

#endif  // QUORVEX_UI_OPTIONS_DIALOG_H
