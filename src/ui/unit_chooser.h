// ui/unit_chooser.h - the dialog that picks up to eight units of a spike-sorted session.
#ifndef QUORVEX_UI_UNIT_CHOOSER_H
#define QUORVEX_UI_UNIT_CHOOSER_H

#include <QDialog>

#include "app/unit_choice.h"

class QComboBox;
class QDialogButtonBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTableView;

namespace qv {

class UnitSource;

// A sortable, filterable table of every unit (id, label, spikes, rate, first
// and last spike), of which up to eight are chosen, and, when the session has
// trials, the choice between the whole recording and trials aligned to a
// time column. The chosen units become channels in the order the table
// shows them.
class UnitChooserDialog : public QDialog {
  Q_OBJECT

 public:
  UnitChooserDialog(const UnitSource& source, const UnitChoice& preset, QWidget* parent = nullptr);

  UnitChoice choice() const;

 private:
  void FillTable(const UnitSource& source);
  void AddTrialChoice(const UnitSource& source, const UnitChoice& preset);
  void Preselect(const UnitChoice& preset);
  void UpdateCount();

  QStandardItemModel* model_;
  QSortFilterProxyModel* proxy_;
  QTableView* table_;
  QLineEdit* filter_;
  QLabel* count_;
  QRadioButton* whole_ = nullptr;
  QRadioButton* aligned_ = nullptr;
  QComboBox* column_ = nullptr;
  QDoubleSpinBox* before_ = nullptr;
  QDoubleSpinBox* after_ = nullptr;
  QDialogButtonBox* buttons_;
};

}  // namespace qv

#endif  // QUORVEX_UI_UNIT_CHOOSER_H
