// ui/unit_chooser.cpp - the unit table, its filter and the trial alignment controls.
#include "ui/unit_chooser.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <set>

#include "io/text_scan.h"
#include "io/unit_source.h"
#include "model/limits.h"

namespace qv {
namespace {

// Lets the user pick units from a sortable, filterable table and, if the source has usable trials,
// a window around a trial event. FillTable() loads a model once, a proxy sorts and filters it, and
// the view's selection is held in proxy rows. Each selection change runs UpdateCount(), which
// opens or closes the OK button. After the dialog is accepted, choice() reads the selection and
// the alignment controls back into a UnitChoice, the same type that served as the preset.
constexpr int kSortRole = Qt::UserRole + 1;
// Holds the unit's id on the Id column's item, since that cell displays the unit's name instead.
// Preselect() and choice() read it from there.
constexpr int kIdRole = Qt::UserRole + 2;

// The header labels and the item list in FillTable() follow this order; kColumns is the number of
// columns.
enum Column { kId, kLabel, kSpikes, kRate, kFirst, kLast, kColumns };

QString Q(const std::string& s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// The displayed text and the sort key are stored separately, so formatting does not affect the
// order. The caller, or the model it adds the item to, owns the result.
QStandardItem* TextItem(const QString& text, const QVariant& sort) {
  auto* item = new QStandardItem(text);
  item->setData(sort, kSortRole);
  item->setEditable(false);
  return item;
}

// Sorts by the unrounded value: 12.344 and 12.341 both read "12.34" at two decimals but still sort
// apart.
QStandardItem* NumberItem(double value, int decimals) {
  QStandardItem* item = TextItem(QString::number(value, 'f', decimals), value);
  item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return item;
}

QStandardItem* TimeItem(const std::optional<double>& t) {
  // A missing time sorts below every real one. The key is a double like NumberItem()'s, so the
  // column compares as numbers throughout.
  if (!t) return TextItem("-", -1.0e300);
  return NumberItem(*t, 3);
}

// The shortest trial of the table, the natural length of a window after its start.
double ShortestTrial(const TrialTable& trials) {
  const TrialColumn* start = trials.Find("start_time");
  const TrialColumn* stop = trials.Find("stop_time");
  double shortest = 0.0;
  if (start && stop && start->numeric && stop->numeric) {
    for (std::size_t r = 0; r < trials.rows; ++r) {
      const double d = stop->numbers[r] - start->numbers[r];
      // Here 0.0 means that no length has been found yet. Lengths that are not finite or not
      // positive are passed over: 2.5, NaN, -1 and 1.2 give 1.2. If none qualifies, the result is
      // 1.0.
      if (std::isfinite(d) && d > 0.0 && (shortest == 0.0 || d < shortest)) shortest = d;
    }
  }
  return shortest > 0.0 ? shortest : 1.0;
}

// Decimals and range come before the value, because setValue() rounds and clamps to what is set at
// that moment: with Qt's default upper limit of 99.99, a value of 150 would be cut.
QDoubleSpinBox* SecondsBox(const char* name, double value) {
  auto* box = new QDoubleSpinBox;
  box->setObjectName(name);
  box->setDecimals(3);
  box->setRange(0.0, 100000.0);
  box->setSingleStep(0.1);
  box->setSuffix(" s");
  box->setValue(value);
  return box;
}

}  // namespace

UnitChooserDialog::UnitChooserDialog(const UnitSource& source, const UnitChoice& preset,
                                     QWidget* parent)
    : QDialog(parent),
      model_(new QStandardItemModel(0, kColumns, this)),
      proxy_(new QSortFilterProxyModel(this)),
      table_(new QTableView),
      filter_(new QLineEdit),
      count_(new QLabel),
      buttons_(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel)) {
  setObjectName("unitchooser");
  setWindowTitle("Choose units");
  setSizeGripEnabled(true);
  auto* layout = new QVBoxLayout(this);
  const QString file = QFileInfo(QFile::decodeName(source.path().c_str())).fileName();
  auto* heading = new QLabel(Q(source.kind()) + " " + file + ": " +
                             QString::number(source.units().size()) + " units");
  heading->setObjectName("unitsource");
  layout->addWidget(heading);

  auto* filter_row = new QHBoxLayout;
  auto* filter_label = new QLabel("&Filter:");
  filter_label->setBuddy(filter_);
  filter_->setObjectName("unitfilter");
  filter_->setPlaceholderText("id or label, e.g. good");
  filter_->setClearButtonEnabled(true);
  filter_row->addWidget(filter_label);
  filter_row->addWidget(filter_, 1);
  layout->addLayout(filter_row);

  // The sort role has to be set on the proxy before the first sort below, or the rows would be
  // ordered by their displayed text, with "10" ahead of "9".
  FillTable(source);
  proxy_->setSourceModel(model_);
  proxy_->setSortRole(kSortRole);
  // -1 matches the filter against all columns, so typed digits also find spike counts, rates and
  // times.
  proxy_->setFilterKeyColumn(-1);
  proxy_->setFilterCaseSensitivity(Qt::CaseInsensitive);
  table_->setObjectName("unittable");
  table_->setModel(proxy_);
  table_->setSortingEnabled(true);
  table_->sortByColumn(kId, Qt::AscendingOrder);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  // A click toggles one row and leaves the others selected, without a modifier key.
  table_->setSelectionMode(QAbstractItemView::MultiSelection);
  table_->verticalHeader()->hide();
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  table_->horizontalHeader()->setStretchLastSection(true);
  layout->addWidget(table_, 1);
  layout->addWidget(count_);
  count_->setObjectName("unitcount");

  // Without trials or a column to align to, the box is not made, which is why choice() tests
  // aligned_ before using it. The call sits between the count and the buttons because
  // AddTrialChoice() appends to the dialog's layout.
  if (source.trials().rows > 0 && !AlignmentColumns(source.trials()).empty())
    AddTrialChoice(source, preset);
  layout->addWidget(buttons_);
  connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(filter_, &QLineEdit::textChanged, proxy_, &QSortFilterProxyModel::setFilterFixedString);
  // setModel() gives the view its selection model, so this connection can only be made after it.
  connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &UnitChooserDialog::UpdateCount);
  Preselect(preset);
  // An empty preselection changes nothing and sends no signal, so the count and the OK button need
  // this first update.
  UpdateCount();
  resize(720, 560);
}

void UnitChooserDialog::FillTable(const UnitSource& source) {
  model_->setHorizontalHeaderLabels(
      {"Id", "Label", "Spikes", "Rate (Hz)", "First spike (s)", "Last spike (s)"});
  for (const UnitInfo& u : source.units()) {
    // Whole-number keys are stored as doubles to share one type with the fallback key: "9" becomes
    // 9.0 and comes before "10" as 10.0.
    std::int64_t number = 0;
    // Whole-number ids sort as numbers, named units by name after them.
    const QVariant id_sort =
        ParseWhole(u.id, number) ? QVariant(static_cast<double>(number)) : QVariant(1.0e300);
    QStandardItem* id = TextItem(Q(u.name), id_sort);
    id->setData(Q(u.id), kIdRole);
    QList<QStandardItem*> row = {id,
                                 TextItem(Q(u.label), Q(u.label)),
                                 NumberItem(static_cast<double>(u.spike_count), 0),
                                 NumberItem(u.rate, 2),
                                 TimeItem(u.first_spike),
                                 TimeItem(u.last_spike)};
    // The model takes ownership of the items.
    model_->appendRow(row);
  }
}

void UnitChooserDialog::AddTrialChoice(const UnitSource& source, const UnitChoice& preset) {
  const TrialTable& trials = source.trials();
  auto* box = new QGroupBox("Data");
  auto* layout = new QVBoxLayout(box);
  whole_ = new QRadioButton("&Whole recording");
  whole_->setObjectName("wholerecording");
  aligned_ = new QRadioButton("&Trials aligned to");
  aligned_->setObjectName("alignedtrials");
  column_ = new QComboBox;
  column_->setObjectName("aligncolumn");
  for (const std::string& name : AlignmentColumns(trials)) column_->addItem(Q(name));
  // Without a preset the window runs from 0.5 s before start_time to the shortest trial's length
  // after it.
  const TrialAlignment a =
      preset.alignment.value_or(TrialAlignment{"start_time", 0.5, ShortestTrial(trials)});
  // A preset column that this source lacks leaves the first entry selected.
  if (const int i = column_->findText(Q(a.column)); i >= 0) column_->setCurrentIndex(i);
  before_ = SecondsBox("alignpre", a.before);
  after_ = SecondsBox("alignpost", a.after);
  // One step of the three decimals, so the window keeps a positive length even when `before_` is
  // 0.
  after_->setMinimum(0.001);
  auto* row = new QHBoxLayout;
  row->addWidget(aligned_);
  row->addWidget(column_);
  row->addWidget(new QLabel("from -"));
  row->addWidget(before_);
  row->addWidget(new QLabel("to +"));
  row->addWidget(after_);
  row->addStretch(1);
  QString conditions;
  // Text columns are the ones listed as conditions.
  for (const TrialColumn& c : trials.columns)
    if (!c.numeric) conditions += (conditions.isEmpty() ? "" : ", ") + Q(c.name);
  auto* facts = new QLabel(QString::number(trials.rows) + " trials" +
                           (conditions.isEmpty() ? QString() : "; conditions: " + conditions) +
                           "; a trial holds its spikes from its window's start, the aligning "
                           "event at PRE s.");
  facts->setObjectName("trialfacts");
  facts->setWordWrap(true);
  layout->addWidget(whole_);
  layout->addLayout(row);
  layout->addWidget(facts);
  (preset.alignment ? aligned_ : whole_)->setChecked(true);
  auto enable = [this] {
    const bool on = aligned_->isChecked();
    column_->setEnabled(on);
    before_->setEnabled(on);
    after_->setEnabled(on);
  };
  // The radio buttons share a parent and exclude each other, so choosing the whole recording
  // toggles this one off and runs the same handler. The direct call afterwards sets the starting
  // state, as the button was checked before the connection existed.
  connect(aligned_, &QRadioButton::toggled, this, enable);
  enable();
  static_cast<QVBoxLayout*>(this->layout())->addWidget(box);
}

// Ids in the preset that the table lacks are skipped, and duplicates collapse in the set.
void UnitChooserDialog::Preselect(const UnitChoice& preset) {
  const std::set<std::string> chosen(preset.unit_ids.begin(), preset.unit_ids.end());
  QItemSelection selection;
  for (int r = 0; r < proxy_->rowCount(); ++r) {
    // The range has to span every column, because selectedRows() reports only rows that are
    // selected in full.
    const QModelIndex index = proxy_->index(r, kId);
    if (chosen.count(index.data(kIdRole).toString().toStdString()))
      selection.select(index, proxy_->index(r, kColumns - 1));
  }
  table_->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

// OK is enabled for 1 to kMaxChannels units. With none chosen, the max() makes the text read
// "1..1" instead of "1..0".
void UnitChooserDialog::UpdateCount() {
  const int n = static_cast<int>(table_->selectionModel()->selectedRows().size());
  QString text = QString::number(n) + " of at most " + QString::number(kMaxChannels) +
                 " units chosen; they become channels 1.." + QString::number(std::max(n, 1)) +
                 " in the order shown.";
  if (n > kMaxChannels)
    text = QString::number(n) + " units chosen: a file holds at most " +
           QString::number(kMaxChannels) + " channels.";
  count_->setText(text);
  buttons_->button(QDialogButtonBox::Ok)->setEnabled(n >= 1 && n <= kMaxChannels);
}

// The position in unit_ids becomes the channel order. selectedRows() does not promise the
// displayed order, so the indexes are sorted by proxy row: rows 4, 0 and 2 come out as 0, 2, 4,
// whichever column the table is sorted by.
UnitChoice UnitChooserDialog::choice() const {
  UnitChoice c;
  QModelIndexList rows = table_->selectionModel()->selectedRows(kId);
  std::sort(rows.begin(), rows.end(),
            [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
  for (const QModelIndex& index : rows)
    c.unit_ids.push_back(index.data(kIdRole).toString().toStdString());
  // Otherwise the alignment stays empty, which stands for the whole recording, as in the preset.
  if (aligned_ && aligned_->isChecked())
    c.alignment =
        TrialAlignment{column_->currentText().toStdString(), before_->value(), after_->value()};
  return c;
}

}  // namespace qv
