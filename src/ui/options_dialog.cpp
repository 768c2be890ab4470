// ui/options_dialog.cpp - the "Options" dialog: five pages of settings without a menu item.
#include "ui/options_dialog.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "ui/fixed_dialog.h"

namespace qv {
namespace {

using C = OptionsDialogControls;

// Builds a tabbed settings dialog from a table and carries values between its widgets, a plain
// OptionsDialogControls struct and the settings. Each row ties one widget to one struct member
// through a member pointer; the constructor turns rows into widgets and records the pairs in
// boxes_ and fields_. Later transfers go through Controls() and SetControls(), which loop over
// those pairs. Showing the dialog fills the widgets from options_, OK passes the struct to
// AcceptOptionsControls() along with options_, and Default changes the widgets alone.
struct BoxRow {
  const char* name;
  const char* caption;
  bool C::*field;
};
// The member is a string, not a number, so whatever was typed reaches AcceptOptionsControls()
// unconverted and can be refused there.
struct FieldRow {
  const char* name;
  const char* label;
  std::string C::*text;
};
struct Page {
  OptionsPage id;
  const char* name;
  const char* title;
  std::vector<BoxRow> boxes;
  std::vector<FieldRow> fields;
};

// A page's position here is its tab index, and ShowPage() and page() cast between that index and
// OptionsPage, so the order has to follow the enum's values. The row names become object names
// that findChild() looks up, so renaming one can break the lookups in the constructor and in
// OnOk(). The table is built on the first call and then reused.
const std::vector<Page>& Pages() {
  static const std::vector<Page> pages = {
      {OptionsPage::kProgram,
       "ProgramPage",
       "Program",
       {{"zoomwinlinked", "Zoom windows linked", &C::zoomwinlinked},
        {"drawdiagonal", "Draw diagonal in return maps", &C::drawdiagonal},
        {"doublepixel", "Use double pixel size in scatter graphs", &C::doublepixel},
        {"skipzero", "Skip zero values when saving SDFs", &C::skipzero},
        {"savecomment", "Save comment in statistics file", &C::savecomment},
        {"axistitle", "Axis title enabled", &C::axistitle},
        {"axistitlesinpanels", "Axis titles in panels", &C::axistitlesinpanels}},
       {}},
      {OptionsPage::kInterspike,
       "InterspikePage",
       "Interspike",
       {{"ISItoIHWd", "ISI maximum set to IHWd", &C::isi_to_ihwd},
        {"Histparequal", "Histogram binwidth and resolution equal", &C::histparequal},
        {"Histnormalized", "Histograms and entropy normalized", &C::histnormalized},
        {"showcmaplevel", "Show color map level indicator", &C::showcmaplevel},
        {"rankingnormalized", "ISI ranking normalized", &C::rankingnormalized},
        {"ISIsymmapcheckb", "Symbolic map calculated by \xC2\xB5-rule", &C::isisymmap_mu_rule}},
       {{"minspnum_edit", "Minimum number of spikes in a burst:", &C::minspnum}}},
      {OptionsPage::kPsdf,
       "PSDFPage",
       "PSDF",
       {{"PrecWeight", "Precision weighed (number of spikes as weight)", &C::precweight}},
       {{"psdfth_edit", "Spike event statistics PSDF threshold [%]:", &C::psdfth},
        {"precth_edit", "Spike number threshold for mean prec. [%]:", &C::precth}}},
      {OptionsPage::kAnimation,
       "AnimationPage",
       "Animation",
       {},
       {{"nmframes_edit", "Number of frames: ", &C::nmframes},
        {"relwinwidth_edit", "Relative window width [%]:", &C::relwinwidth},
        {"delayframe_edit", "Delay between frames [ms]:", &C::delayframe},
        {"annrepets_edit", "Number of repetitions [-]:", &C::annrepets},
        {"saveburst_edit", "Save every nth burst into GIF:", &C::saveburst}}},
      {OptionsPage::kBurst,
       "BurstPage",
       "Burst",
       {{"relbphase", "Allow negative relative phase values (in-phase)", &C::relbphase},
        {"burstbarphase", "Burst bar graph shows relative phases", &C::burstbarphase}},
       {}},
  };
  return pages;
}

// Decodes UTF-8, the encoding toStdString() writes in Controls(), so a field's text survives the
// round trip.
QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

OptionsDialog::OptionsDialog(Options& options, QWidget* parent)
    : QDialog(parent), options_(options) {
  SetFixedDialogFrame(*this, "optdialog", "Options");
  pages_ = new QTabWidget(this);
  pages_->setObjectName("PageControl1");
  for (const Page& page : Pages()) {
    auto* widget = new QWidget(pages_);
    widget->setObjectName(page.name);
    auto* layout = new QVBoxLayout(widget);
    // Qt parents own the widgets; boxes_ and fields_ hold plain pointers to them, valid while the
    // dialog lives.
    for (const BoxRow& row : page.boxes) {
      auto* box = new QCheckBox(QString::fromUtf8(row.caption), widget);
      box->setObjectName(row.name);
      layout->addWidget(box);
      boxes_.push_back({box, row.field});
    }
    if (!page.fields.empty()) {
      auto* form = new QFormLayout;
      for (const FieldRow& row : page.fields) {
        auto* edit = new QLineEdit(widget);
        edit->setObjectName(row.name);
        edit->setMaximumWidth(80);
        form->addRow(new QLabel(row.label, widget), edit);
        fields_.push_back({edit, row.text});
      }
      layout->addLayout(form);
    }
    layout->addStretch();
    pages_->addTab(widget, page.title);
  }
  // The box stays visible but cannot be clicked, while Controls() and SetControls() still treat it
  // like the others. findChild() returns null for an unknown name, so this row has to stay in
  // Pages().
  findChild<QCheckBox*>("axistitle")->setEnabled(false);

  ok_ = new QPushButton("&OK", this);
  ok_->setObjectName("OKbut");
  ok_->setDefault(true);
  cancel_ = new QPushButton("&Cancel", this);
  cancel_->setObjectName("Cancelbut");
  default_ = new QPushButton("&Default", this);
  default_->setObjectName("Defaultbut");
  // Push buttons in a QDialog become the default button on gaining focus unless this is switched
  // off; OK is meant to keep that role.
  default_->setAutoDefault(false);
  cancel_->setAutoDefault(false);
  connect(ok_, &QPushButton::clicked, this, &OptionsDialog::OnOk);
  connect(cancel_, &QPushButton::clicked, this, &OptionsDialog::OnCancel);
  connect(default_, &QPushButton::clicked, this, &OptionsDialog::OnDefaults);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  buttons->addWidget(default_);
  buttons->addStretch();
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(pages_);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  // The design states of the controls are the start-up values of the
  // settings; the delay is written by the openers before the first showing.
  SetControls(OptionsDialogControls{});
  ShowPage(OptionsPage::kPsdf);
}

// Starts from a default struct and overwrites the members that have a widget, plus the page.
OptionsDialogControls OptionsDialog::Controls() const {
  OptionsDialogControls c;
  for (const Box& b : boxes_) c.*b.field = b.box->isChecked();
  for (const Field& f : fields_) c.*f.text = f.edit->text().toStdString();
  c.page = page();
  return c;
}

// The page in `c` is not applied, so filling the widgets never switches tabs.
void OptionsDialog::SetControls(const OptionsDialogControls& c) {
  for (const Box& b : boxes_) b.box->setChecked(c.*b.field);
  for (const Field& f : fields_) {
    const QString text = Q(c.*f.text);
    // setText() moves the cursor and drops the selection and undo history, so a field that already
    // shows the right text is left alone.
    if (f.edit->text() != text) f.edit->setText(text);
  }
}

// Takes a full snapshot first, because SetControls() writes every widget: the members the fill
// leaves alone go back unchanged.
void OptionsDialog::FillAnimationFields() {
  OptionsDialogControls c = Controls();
  qv::FillAnimationFields(c, options_);
  SetControls(c);
}

void OptionsDialog::ShowPage(OptionsPage page) { pages_->setCurrentIndex(static_cast<int>(page)); }

OptionsPage OptionsDialog::page() const { return static_cast<OptionsPage>(pages_->currentIndex()); }

// The flag is cleared first, so a dialog closed by any route other than an accepted OK reports
// false. The return value of `run` is not used.
bool OptionsDialog::ShowOptionsDialog(const std::function<int(QDialog&)>& run) {
  result_flag_ = false;
  ok_->setFocus();
  run(*this);
  return result_flag_;
}

void OptionsDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Starting from the current widget state keeps what the user left in any control that
  // FillOptionsControls() does not set.
  OptionsDialogControls c = Controls();
  FillOptionsControls(c, options_);
  SetControls(c);
  ok_->setFocus();
}

void OptionsDialog::OnOk() {
  OptionsDialogControls c = Controls();
  const OptionsOkResult result = AcceptOptionsControls(c, options_);
  // Written back before the result is checked, so changes the rules made to `c` show up even when
  // the input is refused and the dialog stays open.
  SetControls(c);
  if (!result.accepted) {
    auto* edit = result.refused == OptionsField::kNone
                     ? nullptr
                     : findChild<QLineEdit*>(OptionsFieldControl(result.refused));
    if (edit != nullptr) {
      // The refused field may lie on another page than the one shown.
      pages_->setCurrentWidget(edit->parentWidget());
      edit->setFocus();
      edit->selectAll();
    }
    return;
  }
  result_flag_ = true;
  accept();
}

void OptionsDialog::OnCancel() {
  result_flag_ = false;
  reject();
}

// Nothing is stored here: options_ is untouched until OK, and Cancel still abandons the defaults.
void OptionsDialog::OnDefaults() {
  OptionsDialogControls c = Controls();
  DefaultOptionsControls(c);
  c.page = page();
  SetControls(c);
}

}  // namespace qv
