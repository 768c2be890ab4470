// tests/ui/unit_chooser_test.cpp - the unit chooser's table, filter, limit and trial controls.
#include "ui/unit_chooser.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

#include "io/unit_source.h"

namespace qv {
namespace {

// The tests open an example session, build the chooser with the default choice and work its
// controls directly, without showing or running the dialog. Controls are found by object name, so
// renaming one in the dialog breaks the tests. What the user would have chosen is read back
// through choice(), and the OK button tells whether the selection is allowed.
const std::string kSession = std::string(QV_SOURCE_DIR) + "/examples/odour_session.nwb";

// Relies on the dialog having a button box with an OK button; neither pointer is checked.
QPushButton* Ok(UnitChooserDialog& d) {
  return d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
}

TEST(UnitChooser, ShowsEveryUnitWithThePresetChosen) {
  const auto source = OpenUnitSource(kSession);
  // The source is declared before the dialog and so is destroyed after it.
  UnitChooserDialog dialog(*source, DefaultUnitChoice(*source));
  auto* table = dialog.findChild<QTableView*>("unittable");
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->model()->rowCount(), 20);
  EXPECT_EQ(dialog.choice().unit_ids, DefaultUnitChoice(*source).unit_ids);
  EXPECT_FALSE(dialog.choice().alignment);
  EXPECT_TRUE(Ok(dialog)->isEnabled());
}

TEST(UnitChooser, FiltersByLabelAndSortsByNumbers) {
  const auto source = OpenUnitSource(kSession);
  UnitChooserDialog dialog(*source, DefaultUnitChoice(*source));
  auto* table = dialog.findChild<QTableView*>("unittable");
  dialog.findChild<QLineEdit*>("unitfilter")->setText("noise");
  // Rows are counted in the table's own model, so those the filter hides are not included.
  EXPECT_EQ(table->model()->rowCount(), 3);
  dialog.findChild<QLineEdit*>("unitfilter")->clear();
  table->sortByColumn(2, Qt::DescendingOrder);  // spikes
  const auto spikes = [&](int row) {
    return table->model()->index(row, 2).data().toString().toInt();
  };
  // The values are compared as numbers, since as text "99" would come before "1000" in descending
  // order. All 20 rows are there only because the filter was cleared first.
  for (int r = 1; r < 20; ++r) EXPECT_GE(spikes(r - 1), spikes(r)) << r;
}

TEST(UnitChooser, AllowsOneToEightUnits) {
  const auto source = OpenUnitSource(kSession);
  UnitChooserDialog dialog(*source, DefaultUnitChoice(*source));
  auto* table = dialog.findChild<QTableView*>("unittable");
  table->selectAll();
  // All 20 units are over the limit of eight; the empty selection below is under the minimum of
  // one.
  EXPECT_FALSE(Ok(dialog)->isEnabled());
  table->clearSelection();
  EXPECT_FALSE(Ok(dialog)->isEnabled());
  table->selectRow(3);
  EXPECT_TRUE(Ok(dialog)->isEnabled());
  EXPECT_EQ(dialog.choice().unit_ids, (std::vector<std::string>{"104"}));
}

TEST(UnitChooser, TrialsAlignToTheChosenColumn) {
  const auto source = OpenUnitSource(kSession);
  UnitChooserDialog dialog(*source, DefaultUnitChoice(*source));
  auto* column = dialog.findChild<QComboBox*>("aligncolumn");
  ASSERT_NE(column, nullptr);
  EXPECT_EQ(column->count(), 3);  // start_time, stop_time, stim_on_time; not odor
  EXPECT_FALSE(column->isEnabled());
  dialog.findChild<QRadioButton*>("alignedtrials")->setChecked(true);
  EXPECT_TRUE(column->isEnabled());
  column->setCurrentText("stim_on_time");
  dialog.findChild<QDoubleSpinBox*>("alignpre")->setValue(0.25);
  dialog.findChild<QDoubleSpinBox*>("alignpost")->setValue(2.0);
  const UnitChoice c = dialog.choice();
  ASSERT_TRUE(c.alignment);
  EXPECT_EQ(c.alignment->column, "stim_on_time");
  // Exact comparison works because 0.25 and 2.0 have exact binary values; the spin box must keep
  // at least two decimals.
  EXPECT_EQ(c.alignment->before, 0.25);
  EXPECT_EQ(c.alignment->after, 2.0);
}

TEST(UnitChooser, ASessionWithoutTrialsHasNoTrialChoice) {
  const auto source = OpenUnitSource(std::string(QV_SOURCE_DIR) + "/examples/phy_session");
  UnitChooserDialog dialog(*source, DefaultUnitChoice(*source));
  // The button must be absent altogether, not merely disabled.
  EXPECT_EQ(dialog.findChild<QRadioButton*>("alignedtrials"), nullptr);
  EXPECT_FALSE(dialog.choice().alignment);
}

}  // namespace
}  // namespace qv
