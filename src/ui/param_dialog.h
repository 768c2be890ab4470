// ui/param_dialog.h - the small text prompt: parameter values, channel names, statistics comments.
#ifndef QUORVEX_UI_PARAM_DIALOG_H
#define QUORVEX_UI_PARAM_DIALOG_H

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace qv {

// One form serves three prompts ("Enter the parameter", "Rename channel",
// "Enter the comment"); each opener sets its caption, the two description
// lines and the preset text before showing it (the form TParamdialog).
class ParameterDialog : public QDialog {
  Q_OBJECT

 public:
  explicit ParameterDialog(QWidget* parent = nullptr);

  void Prepare(const QString& caption, const QString& line1, const QString& line2,
               const QString& text);
  QString Text() const;
  QLineEdit* edit() const { return paramed1_; }

 protected:
  // The preset text is selected as a whole, so that typing replaces it.
  void showEvent(QShowEvent* event) override;

 private:
  QLabel* line1_;
  QLabel* line2_;
  QLineEdit* paramed1_;
  QPushButton* ok_;
  QPushButton* cancel_;
};

}  // namespace qv

#endif  // QUORVEX_UI_PARAM_DIALOG_H
