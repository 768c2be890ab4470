// ui/param_dialog.cpp - the small text prompt: parameter values, channel names, statistics
// comments.
#include "ui/param_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/fixed_dialog.h"

namespace qv {

// Asks for one line of text under two description lines. The opener calls Prepare(), runs the
// dialog and reads Text() if it was accepted; the same object can be prepared again for another
// question. OK and Cancel go straight to QDialog's accept() and reject().
ParameterDialog::ParameterDialog(QWidget* parent) : QDialog(parent) {
  SetFixedDialogFrame(*this, "Paramdialog", "Enter the parameter");
  line1_ = new QLabel(this);
  line1_->setObjectName("Label1");
  line2_ = new QLabel(this);
  line2_->setObjectName("Label2");
  paramed1_ = new QLineEdit(this);
  paramed1_->setObjectName("paramed1");
  paramed1_->setMinimumWidth(260);
  ok_ = new QPushButton("&OK", this);
  ok_->setObjectName("OKBtn");
  ok_->setDefault(true);
  cancel_ = new QPushButton("&Cancel", this);
  cancel_->setObjectName("CancelBtn");
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(line1_);
  layout->addWidget(line2_);
  layout->addWidget(paramed1_);
  layout->addLayout(buttons);
  // The window follows its size hint, so it grows or shrinks when Prepare() sets longer or shorter
  // lines.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void ParameterDialog::Prepare(const QString& caption, const QString& line1, const QString& line2,
                              const QString& text) {
  setWindowTitle(caption);
  line1_->setText(line1);
  line2_->setText(line2);
  paramed1_->setText(text);
}

// Returns the edit's present content however the dialog ended, so after a Cancel it can still hold
// typed text; callers have to look at the dialog's result first.
QString ParameterDialog::Text() const { return paramed1_->text(); }

void ParameterDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  paramed1_->setFocus();
  paramed1_->selectAll();
}

}  // namespace qv
