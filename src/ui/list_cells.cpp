// ui/list_cells.cpp - cells of the parameter and statistics lists whose text is never cut.
#include "ui/list_cells.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QHeaderView>
#include <QHelpEvent>
#include <QRegularExpression>
#include <QStyle>
#include <QTableWidget>
#include <QToolTip>
#include <algorithm>

namespace qv {

// A number keeps what gives its magnitude: digits of the mantissa make way
// for "…", never the "^m", "^µ" or the exponent after them, so ".332^m" is
// shown ".33…^m" and not ".332…", which would read a thousand times larger.
QString FittingCellDelegate::Shown(const QFontMetrics& metrics, const QString& text, int room) {
  if (metrics.horizontalAdvance(text) <= room) return text;
  static const QRegularExpression kMagnitude(QStringLiteral(R"((\^.|[eE][+-]?[0-9]+)$)"));
  const QRegularExpressionMatch magnitude = kMagnitude.match(text);
  if (magnitude.hasMatch() && magnitude.capturedStart() > 0) {
    const QString tail = QChar(0x2026) + magnitude.captured(0);
    QString head = text.left(magnitude.capturedStart());
    while (head.size() > 1) {
      head.chop(1);
      if (metrics.horizontalAdvance(head + tail) <= room) return head + tail;
    }
  }
  return metrics.elidedText(text, Qt::ElideRight, std::max(room, 0));
}

// The style writes the text from the left of its text rectangle plus a
// margin; the text may run to one pixel short of the cell's right edge.
int FittingCellDelegate::Room(const QAbstractItemView* view, const QStyleOptionViewItem& cell) {
  if (view == nullptr) return cell.rect.width();
  const QStyle* style = view->style();
  const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &cell, view);
  const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
  return cell.rect.right() - (text.left() + margin);
}

void FittingCellDelegate::initStyleOption(QStyleOptionViewItem* option,
                                          const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  const auto* view = qobject_cast<const QAbstractItemView*>(option->widget);
  if (option->text.isEmpty() || view == nullptr) return;
  option->text = Shown(option->fontMetrics, option->text, Room(view, *option));
}

bool FittingCellDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                    const QStyleOptionViewItem& option, const QModelIndex& index) {
  if (event != nullptr && event->type() == QEvent::ToolTip && view != nullptr) {
    QStyleOptionViewItem cell = option;
    QStyledItemDelegate::initStyleOption(&cell, index);
    if (!cell.text.isEmpty() && Shown(cell.fontMetrics, cell.text, Room(view, cell)) != cell.text) {
      QToolTip::showText(event->globalPos(), cell.text, view, view->visualRect(index));
      return true;
    }
  }
  return QStyledItemDelegate::helpEvent(event, view, option, index);
}

void FitLabelColumn(QTableWidget* grid, int widest) {
  if (grid == nullptr || grid->rowCount() == 0 || grid->columnCount() < 2) return;
  const int total = grid->columnWidth(0) + grid->columnWidth(1);
  QStyleOptionViewItem cell;
  cell.initFrom(grid);
  cell.widget = grid;
  cell.font = grid->font();
  cell.fontMetrics = QFontMetrics(grid->font());
  cell.features = QStyleOptionViewItem::HasDisplay;
  cell.text = QStringLiteral("0");
  cell.rect = grid->visualRect(grid->model()->index(0, 0));
  // What a column needs besides its text's advance: the cell's margins and
  // the grid line.
  const int spare = grid->columnWidth(0) - FittingCellDelegate::Room(grid, cell);
  int needed = spare + 1;
  for (int r = 0; r < grid->rowCount(); ++r) {
    const QTableWidgetItem* item = grid->item(r, 0);
    if (item != nullptr)
      needed = std::max(needed, cell.fontMetrics.horizontalAdvance(item->text()) + spare);
  }
  const int width =
      std::max(std::min(needed, widest), grid->horizontalHeader()->minimumSectionSize());
  if (width == grid->columnWidth(0)) return;
  grid->setColumnWidth(0, width);
  grid->setColumnWidth(1, total - width);
}

}  // namespace qv
