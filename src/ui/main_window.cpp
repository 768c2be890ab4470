// ui/main_window.cpp - builds the main window and lays it out for its size.
#include "ui/main_window.h"

#include <QEvent>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QStatusBar>
#include <QTableWidget>
#include <QToolButton>
#include <algorithm>

#include "app/loader.h"
#include "app/program.h"
#include "app/window_layout.h"
#include "model/code_tables.h"
#include "ui/panel_box.h"
#include "ui/qt_colour.h"

namespace qv {
namespace {

constexpr int kStatusBarHeight = 20;  // the panel area ends this far above the client bottom
constexpr std::array<int, 4> kStatusFieldWidths = {202, 260, 28, 50};
constexpr int kRightColumnWidth = 88;
constexpr int kParamlistRows = 15;
constexpr int kStatlistRows = 11;

QString FromUtf8(const std::string& s) { return QString::fromStdString(s); }

QLabel* Header(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  return label;
}

QTableWidget* Grid(const char* name, const char* hint, int rows, QWidget* parent) {
  auto* grid = new QTableWidget(rows, 2, parent);
  grid->setObjectName(name);
  grid->setToolTip(hint);
  grid->horizontalHeader()->hide();
  grid->verticalHeader()->hide();
  grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  const int row_height = grid->fontMetrics().height() + 2;
  grid->verticalHeader()->setMinimumSectionSize(1);
  grid->verticalHeader()->setDefaultSectionSize(row_height);
  grid->setColumnWidth(0, 36);
  grid->setColumnWidth(1, kRightColumnWidth - 36 - 2);
  grid->resize(kRightColumnWidth, rows * row_height + 2);
  return grid;
}

void Place(QWidget* w, const PixelRect& r) { w->setGeometry(r.left, r.top, r.width, r.height); }

}  // namespace

TQV4Main::TQV4Main(Workspace& ws, std::string work_folder, QWidget* parent)
    : QMainWindow(parent), ws_(ws), work_folder_(std::move(work_folder)) {
  setObjectName("TQV4Main");
  setMinimumSize(kMinimumWindowWidth, kMinimumWindowHeight);
  client_ = new QWidget(this);
  client_->setObjectName("client");
  client_->setAutoFillBackground(true);
  QPalette pal = client_->palette();
  pal.setColor(QPalette::Window, ToQColor(ws_.background_colour));
  client_->setPalette(pal);
  setCentralWidget(client_);
  BuildPanels(client_);
  BuildRightColumn(client_);
  BuildStatusBar();
  client_->installEventFilter(this);
  resize(1000, 720);
  ShowSelection();
  SetCaption(std::string(kProgramTitle));
  paramlist_->setFocus();
}

void TQV4Main::BuildPanels(QWidget* client) {
  for (int p = 1; p <= kPanelCount; ++p) {
    PanelWidgets& pw = panels_[static_cast<std::size_t>(p - 1)];
    pw.frame = new QFrame(client);
    pw.frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pw.caption = new QLabel(QString::fromStdString(PanelCaption(p)), client);
    pw.caption->setObjectName(QString("Panlab%1").arg(p));
    pw.caption->setAutoFillBackground(true);
    pw.channels = new QLabel(pw.caption);
    pw.channels->setObjectName(QString("cellab%1").arg(p));
    pw.channels->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    pw.box = new PanelBox(ws_, p, client);
  }
}

void TQV4Main::BuildRightColumn(QWidget* client) {
  right_column_ = new QWidget(client);
  int y = 0;
  auto add_header = [&](const char* text) {
    QLabel* h = Header(text, right_column_);
    h->setGeometry(0, y, kRightColumnWidth, h->sizeHint().height());
    y += h->sizeHint().height() + 2;
  };

  // Two rows of channel buttons, "C0:" and "C1:", four buttons to a line so
  // that eight fit into the column.
  add_header("Channels");
  const int button = 17;
  for (int row = 0; row < 2; ++row) {
    auto* label = new QLabel(row == 0 ? "C0:" : "C1:", right_column_);
    label->setGeometry(0, y, 20, button);
    for (int n = 1; n <= kMaxChannels; ++n) {
      auto* b = new QToolButton(right_column_);
      b->setObjectName(QString("cbut%1%2").arg(row).arg(n));
      b->setText(QString::number(n));
      b->setCheckable(true);
      b->setEnabled(false);
      b->setGeometry(20 + ((n - 1) % 4) * button, y + ((n - 1) / 4) * button, button, button);
    }
    y += 2 * button + 4;
  }

  add_header("Parameters");
  paramlist_ = Grid("paramlist", "Parameters for the graphs", kParamlistRows, right_column_);
  paramlist_->move(0, y);
  y += paramlist_->height() + 4;

  add_header("Statistics");
  statlist_ = Grid("statlist", "Statistics on zoomed data", kStatlistRows, right_column_);
  statlist_->move(0, y);
  y += statlist_->height() + 4;

  left3dbut_ = new QToolButton(right_column_);
  left3dbut_->setObjectName("left3dbut");
  left3dbut_->setText("<");
  left3dbut_->setToolTip("Rotate clockwise");
  left3dbut_->setGeometry(0, y, 40, 20);
  right3dbut_ = new QToolButton(right_column_);
  right3dbut_->setObjectName("right3dbut");
  right3dbut_->setText(">");
  right3dbut_->setToolTip("Rotate couterclockwise");
  right3dbut_->setGeometry(44, y, 40, 20);

  program_label_ =
      Header(QString::fromUtf8(kProgramTitle.data(), kProgramTitle.size()), right_column_);
  program_label_->setAlignment(Qt::AlignCenter);
}

void TQV4Main::BuildStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setSizeGripEnabled(false);
  bar->setFixedHeight(kStatusBarHeight);
  for (std::size_t i = 0; i < status_fields_.size(); ++i) {
    auto* field = new QLabel(bar);
    field->setObjectName(QString("statusfield%1").arg(i));
    field->setFixedWidth(kStatusFieldWidths[i]);
    field->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    bar->addWidget(field);
    status_fields_[i] = field;
  }
  status_fields_[0]->setText("Idle");
}

int TQV4Main::CaptionHeight() const {
  return std::max(16, panels_[0].caption->fontMetrics().height() + 2);
}

// The client area stands for the original form: its width is the form width
// and the status bar below it completes the client height.
void TQV4Main::LayOut() {
  const int form_width = client_->width();
  const int client_height = client_->height() + kStatusBarHeight;
  const WindowLayout layout =
      LayOutWindow(form_width, client_height, ws_.panel_arrangement, CaptionHeight());
  for (int p = 1; p <= kPanelCount; ++p) {
    const PanelPlacement& pl = layout.panel(p);
    PanelWidgets& pw = panels_[static_cast<std::size_t>(p - 1)];
    for (QWidget* w : {static_cast<QWidget*>(pw.frame), static_cast<QWidget*>(pw.caption),
                       static_cast<QWidget*>(pw.box)})
      w->setVisible(pl.visible);
    if (!pl.visible) continue;
    Place(pw.frame, pl.frame);
    Place(pw.caption, pl.caption_bar);
    Place(pw.box, pl.paint_box);
    pw.channels->setGeometry(0, 0, pl.caption_bar.width - 3, pl.caption_bar.height);
    pw.caption->raise();
    pw.box->raise();
  }
  const int column_top = 32;
  right_column_->setGeometry(layout.right_column_left, column_top, kRightColumnWidth,
                             client_height - kStatusBarHeight - column_top);
  const int label_height = program_label_->sizeHint().height();
  program_label_->setGeometry(0, right_column_->height() - label_height - 2, kRightColumnWidth,
                              label_height);
}

// The selected panel's caption bar in the active caption colours, the others
// inactive with black text.
void TQV4Main::ShowSelection() {
  for (int p = 1; p <= kPanelCount; ++p) {
    QLabel* caption = panels_[static_cast<std::size_t>(p - 1)].caption;
    QPalette pal = caption->palette();
    const bool selected = p == ws_.selected_panel;
    pal.setColor(QPalette::Window, palette().color(selected ? QPalette::Highlight : QPalette::Mid));
    pal.setColor(QPalette::WindowText,
                 selected ? palette().color(QPalette::HighlightedText) : QColor(Qt::black));
    caption->setPalette(pal);
    panels_[static_cast<std::size_t>(p - 1)].channels->setPalette(pal);
  }
  const bool rotation = ws_.panel(ws_.selected_panel).plot_type == pt::kReturnMap3D;
  left3dbut_->setVisible(rotation);
  right3dbut_->setVisible(rotation);
}

bool TQV4Main::eventFilter(QObject* watched, QEvent* event) {
  if (watched == client_ && event->type() == QEvent::Resize) LayOut();
  return QMainWindow::eventFilter(watched, event);
}

void TQV4Main::OpenStartupFile(const std::string& path) {
  OpenDataFile(ws_, *this, path);
  LayOut();
  for (int p = 1; p <= kPanelCount; ++p) RepaintPanel(p);
}

void TQV4Main::RepaintPanel(int panel) {
  ws_.panel(panel);  // refuses numbers outside 1..8
  panels_[static_cast<std::size_t>(panel - 1)].box->update();
}

void TQV4Main::SetStatusText(int field, const std::string& text) {
  status_fields_.at(static_cast<std::size_t>(field))->setText(FromUtf8(text));
}

void TQV4Main::ShowMessage(const std::string& title, const std::string& text) {
  auto* box =
      new QMessageBox(QMessageBox::Warning, FromUtf8(title), FromUtf8(text), QMessageBox::Ok, this);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->open();
}

void TQV4Main::SetCaption(const std::string& caption) { setWindowTitle(FromUtf8(caption)); }

}  // namespace qv
