// ui/list_cells.h - cells of the parameter and statistics lists whose text is never cut.
#ifndef QUORVEX_UI_LIST_CELLS_H
#define QUORVEX_UI_LIST_CELLS_H

#include <QString>
#include <QStyledItemDelegate>

class QFontMetrics;
class QTableWidget;

namespace qv {

// The lists' columns are as wide as the window's right column allows. A text
// wider than its cell is shown as much of it as fits followed by "…" (a
// number keeps its "^m", "^µ" or exponent after the "…"), and whole in the
// cell's tool tip; the cell keeps the whole text, so whatever reads the list
// reads all of it.
class FittingCellDelegate final : public QStyledItemDelegate {
  Q_OBJECT

 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // `text` as a cell with `room` pixels for its text shows it in `metrics`.
  static QString Shown(const QFontMetrics& metrics, const QString& text, int room);
  // The pixels a cell of `view` at `cell` (its rectangle) has for its text.
  static int Room(const QAbstractItemView* view, const QStyleOptionViewItem& cell);

  bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                 const QModelIndex& index) override;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

// Makes the label column of a list of labels and values as narrow as its
// labels allow, at most `widest` pixels, and gives the values the rest of
// the list's width.
void FitLabelColumn(QTableWidget* grid, int widest);

}  // namespace qv

#endif  // QUORVEX_UI_LIST_CELLS_H
