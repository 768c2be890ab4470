// ui/main_window.cpp - builds the main window, lays it out for its size and implements the view.
#include "ui/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressBar>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <tuple>

#include "app/application.h"
#include "app/dispatcher.h"
#include "app/loader.h"
#include "app/panel_select.h"
#include "app/program.h"
#include "app/startup.h"
#include "app/window_layout.h"
#include "io/ddf_file.h"
#include "io/settings_files.h"
#include "model/code_tables.h"
#include "ui/about_box.h"
#include "ui/help_window.h"
#include "ui/icons.h"
#include "ui/options_dialog.h"
#include "ui/panel_box.h"
#include "ui/param_dialog.h"
#include "ui/qt_colour.h"
#include "ui/qt_text_painter.h"

namespace qv {
namespace {

constexpr int kStatusBarHeight = 20;  // the panel area ends this far above the client bottom
constexpr int kToolbarHeight = 30;    // the panels start at row 32 of the client area
constexpr std::array<int, 4> kStatusFieldWidths = {202, 260, 28, 50};
constexpr int kRightColumnWidth = 88;
constexpr int kParamlistRows = 15;
constexpr int kStatlistRows = 11;
// The inactive caption colour of the desktop the program was first drawn on.
const QColor kInactiveCaption(191, 205, 219);

QString Q(const std::string& s) { return QString::fromStdString(s); }

QLabel* Header(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  return label;
}

QFont ListFont() {
  QFont font("DejaVu Sans");
  font.setPixelSize(10);
  return font;
}

QTableWidget* Grid(const char* name, const char* hint, int rows, int label_width, QWidget* parent) {
  auto* grid = new QTableWidget(rows, 2, parent);
  grid->setObjectName(name);
  grid->setToolTip(hint);
  grid->setFont(ListFont());
  grid->horizontalHeader()->hide();
  grid->verticalHeader()->hide();
  grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->setFocusPolicy(Qt::StrongFocus);
  const int row_height = QFontMetrics(ListFont()).height() + 1;
  grid->verticalHeader()->setMinimumSectionSize(1);
  grid->verticalHeader()->setDefaultSectionSize(row_height);
  grid->setColumnWidth(0, label_width);
  grid->setColumnWidth(1, kRightColumnWidth - label_width - 2);
  grid->resize(kRightColumnWidth, rows * row_height + 2);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < 2; ++c) grid->setItem(r, c, new QTableWidgetItem);
  return grid;
}

void SetCell(QTableWidget* grid, int row, int column, const std::string& text) {
  QTableWidgetItem* item = grid->item(row, column);
  const QString t = Q(text);
  if (item->text() != t) item->setText(t);
}

void Place(QWidget* w, const PixelRect& r) { w->setGeometry(r.left, r.top, r.width, r.height); }

QString PanelHint(int p) {
  return p <= 4 ? QString("Panel #%1").arg(p) : QString("Panel #%1 (zoomed #%2)").arg(p).arg(p - 4);
}

bool IsUserInput(QEvent::Type type) {
  switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::Close:
    case QEvent::Drop:
      return true;
    default:
      return false;
  }
}

}  // namespace

TQV4Main::TQV4Main(Application& app, QWidget* parent)
    : QMainWindow(parent),
      app_(app),
      ws_(app.ws()),
      run_dialog_([](QDialog& d) { return d.exec(); }),
      text_painter_(std::make_unique<QtTextPainter>()) {
  setObjectName("QV4Main");
  setWindowIcon(ProgramIcon());
  setMinimumSize(kMinimumWindowWidth, kMinimumWindowHeight);
  setAcceptDrops(true);
  client_ = new QWidget(this);
  client_->setObjectName("client");
  client_->setAutoFillBackground(true);
  setCentralWidget(client_);
  BuildToolbar(client_);
  BuildPanels(client_);
  BuildRightColumn(client_);
  BuildStatusBar();
  BuildFileMenu();
  client_->installEventFilter(this);
  // Key preview: the window sees every key before the control that has the
  // focus, and the Escape poll sees all input of the program.
  qApp->installEventFilter(this);

  param_dialog_ = new TParamdialog(this);
  about_box_ = new TAboutbox(
      QUrl(kDefaultWebAddress), QString(), [this] { return app_.Random(); }, {}, this);
  options_dialog_ = new Toptdialog(ws_.options, this);
  help_window_ = new HelpWindow(this);

  app_.AttachView(*this);
  resize(1000, 720);
  SetCaption(std::string(kProgramTitle));
}

TQV4Main::~TQV4Main() {
  qApp->removeEventFilter(this);
  Shutdown();
}

void TQV4Main::StartUp(const std::string& work_folder) {
  work_folder_ = work_folder;
  // The about box shows the folder and takes its link from a setting there.
  delete about_box_;
  about_box_ = new TAboutbox(
      WebAddressSetting(Q(work_folder)), QFile::decodeName(work_folder.c_str()),
      [this] { return app_.Random(); }, {}, this);
  StartupResult result;
  Run([&] { result = qv::StartUp(app_, work_folder); });
  ShowRecentFiles();
  if (result.window.width > 0 && result.window.height > 0) {
    move(result.window.left, result.window.top);
    resize(result.window.width, result.window.height);
  }
  QPalette pal = client_->palette();
  pal.setColor(QPalette::Window, ToQColor(ws_.background_colour));
  client_->setPalette(pal);
  for (PanelWidgets& pw : panels_) pw.box->SetBackground(ws_.background_colour);
  LayOut();
  for (int p = 1; p <= kPanelCount; ++p) RepaintPanel(p);
  SetCaption(std::string(kProgramTitle));
  paramlist_->setFocus();
  if (!result.warnings.empty()) {
    std::string text = "Some settings in " + work_folder + " were passed over:";
    for (const std::string& w : result.warnings) text += "\n" + w;
    ShowMessage(std::string(kProgramTitle), text);
  }
}

void TQV4Main::BuildToolbar(QWidget* client) {
  toolbar_ = new QToolBar(client);
  toolbar_->setObjectName("ToolBar1");
  toolbar_->setIconSize(QSize(20, 20));
  toolbar_->setMovable(false);
  toolbar_->setFloatable(false);

  bintypebox_ = new QComboBox(toolbar_);
  bintypebox_->setObjectName("bintypebox");
  bintypebox_->setToolTip("Bin kernel");
  bintypebox_->addItems({"Rect", "Triang", "Gauss", "Hann", "Sinc", "Alpha"});
  bintypebox_->setCurrentIndex(1);
  bintypebox_->setFocusPolicy(Qt::NoFocus);

  updown_ = new QSpinBox(toolbar_);
  updown_->setObjectName("UpDown1");
  updown_->setToolTip("Time scale resolution");
  updown_->setRange(0, 20);
  updown_->setWrapping(false);
  updown_->setFocusPolicy(Qt::NoFocus);

  scrollbar_ = new QScrollBar(Qt::Horizontal, toolbar_);
  scrollbar_->setObjectName("ScrollBar1");
  scrollbar_->setToolTip("Position on time scale");
  scrollbar_->setRange(0, 100);
  scrollbar_->setPageStep(10);
  scrollbar_->setSingleStep(1);
  scrollbar_->setEnabled(false);
  scrollbar_->setMinimumWidth(120);
  scrollbar_->setFocusPolicy(Qt::NoFocus);

  toolbar_->addWidget(bintypebox_);
  toolbar_->addSeparator();
  toolbar_->addWidget(updown_);
  toolbar_->addWidget(scrollbar_);
}

void TQV4Main::BuildPanels(QWidget* client) {
  for (int p = 1; p <= kPanelCount; ++p) {
    PanelWidgets& pw = panels_[static_cast<std::size_t>(p - 1)];
    pw.frame = new QFrame(client);
    pw.frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pw.caption = new QLabel(Q(PanelCaption(p)), client);
    pw.caption->setObjectName(QString("Panlab%1").arg(p));
    pw.caption->setAutoFillBackground(true);
    pw.caption->setToolTip(PanelHint(p));
    pw.caption->installEventFilter(this);
    pw.channels = new QLabel(pw.caption);
    pw.channels->setObjectName(QString("cellab%1").arg(p));
    pw.channels->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    pw.channels->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Opaque, so that a long label ends where the channel names begin.
    pw.channels->setAutoFillBackground(true);
    pw.box = new PanelBox(p, client);
    pw.box->SetTextPainter(text_painter_.get());
    pw.box->SetBackground(ws_.background_colour);
    pw.box->SetPainter([this](int panel, Canvas& canvas) { PanelOnpaint(app_, panel, canvas); });
  }
}

void TQV4Main::BuildRightColumn(QWidget* client) {
  right_column_ = new QWidget(client);
  right_column_->setObjectName("rightcolumn");
  int y = 0;
  auto add_header = [&](const char* text) {
    QLabel* h = Header(text, right_column_);
    h->setGeometry(0, y, kRightColumnWidth, h->sizeHint().height());
    y += h->sizeHint().height() + 1;
  };

  // Two rows of channel buttons, "C0:" and "C1:", four buttons to a line so
  // that eight fit into the column.
  add_header("Channels");
  const int button = 16;
  for (int row = 0; row < 2; ++row) {
    auto* label = new QLabel(row == 0 ? "C0:" : "C1:", right_column_);
    label->setGeometry(0, y, 20, button);
    for (int n = 1; n <= kMaxChannels; ++n) {
      auto* b = new QToolButton(right_column_);
      b->setObjectName(QString("cbut%1%2").arg(row).arg(n));
      b->setText(QString::number(n));
      b->setCheckable(true);
      b->setEnabled(false);
      b->setFocusPolicy(Qt::NoFocus);
      b->setFont(ListFont());
      b->setGeometry(22 + ((n - 1) % 4) * button, y + ((n - 1) / 4) * button, button, button);
    }
    y += 2 * button + 3;
  }

  add_header("Parameters");
  paramlist_ = Grid("paramlist", "Parameters for the graphs", kParamlistRows, 38, right_column_);
  paramlist_->move(0, y);
  y += paramlist_->height() + 1;
  const int half = kRightColumnWidth / 2;
  for (const auto& [name, text, hint, left] :
       {std::tuple{"paramdecbut", "-", "Decrease the parameter", 0},
        std::tuple{"paramincbut", "+", "Increase the parameter", half}}) {
    auto* b = new QToolButton(right_column_);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(hint);
    b->setFocusPolicy(Qt::NoFocus);
    b->setGeometry(left, y, half - 1, 16);
  }
  y += 18;

  add_header("Statistics");
  statlist_ = Grid("statlist", "Statistics on zoomed data", kStatlistRows, 46, right_column_);
  statlist_->move(0, y);
  y += statlist_->height() + 3;

  left3dbut_ = new QToolButton(right_column_);
  left3dbut_->setObjectName("left3dbut");
  left3dbut_->setText("<");
  left3dbut_->setToolTip("Rotate clockwise");
  left3dbut_->setGeometry(0, y, 40, 18);
  right3dbut_ = new QToolButton(right_column_);
  right3dbut_->setObjectName("right3dbut");
  right3dbut_->setText(">");
  right3dbut_->setToolTip("Rotate couterclockwise");
  right3dbut_->setGeometry(44, y, 40, 18);
  left3dbut_->setVisible(false);
  right3dbut_->setVisible(false);

  program_label_ =
      Header(QString::fromUtf8(kProgramTitle.data(), kProgramTitle.size()), right_column_);
  program_label_->setObjectName("programlabel");
  program_label_->setAlignment(Qt::AlignCenter);
}

void TQV4Main::BuildStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setObjectName("StatusBar1");
  bar->setSizeGripEnabled(false);
  bar->setFixedHeight(kStatusBarHeight);
  for (std::size_t i = 0; i < status_fields_.size(); ++i) {
    auto* field = new QLabel(bar);
    field->setObjectName(QString("statusfield%1").arg(i));
    field->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // The last field takes the rest of the bar, so that "Points: " and a
    // long count stay readable.
    const bool last = i + 1 == status_fields_.size();
    if (last)
      field->setMinimumWidth(kStatusFieldWidths[i]);
    else
      field->setFixedWidth(kStatusFieldWidths[i]);
    bar->addWidget(field, last ? 1 : 0);
    status_fields_[i] = field;
  }
  status_fields_[0]->setText("Idle");
  calcprogress_ = new QProgressBar(bar);
  calcprogress_->setObjectName("calcprogress");
  calcprogress_->setRange(0, 100);
  calcprogress_->setValue(0);
  calcprogress_->setTextVisible(false);
  calcprogress_->setFixedWidth(150);
  bar->addPermanentWidget(calcprogress_);
}

void TQV4Main::BuildFileMenu() {
  file_menu_ = menuBar()->addMenu("&File");
  file_menu_->setObjectName("mm_file");
  for (int k = 1; k <= kRecentFileCount; ++k) {
    QAction* a = file_menu_->addAction(QString("&%1 ").arg(k));
    a->setObjectName(QString("m_filelist%1").arg(k));
    a->setVisible(false);
    connect(a, &QAction::triggered, this, [this, k] {
      if (k <= ws_.recent_file_count) OpenFile(ws_.recent_files[static_cast<std::size_t>(k - 1)]);
    });
    recent_actions_[static_cast<std::size_t>(k - 1)] = a;
  }
  file_menu_->addSeparator();
  QAction* exit = file_menu_->addAction("E&xit");
  exit->setObjectName("m_exit");
  connect(exit, &QAction::triggered, this, &QWidget::close);
}

void TQV4Main::ShowRecentFiles() {
  for (int k = 1; k <= kRecentFileCount; ++k) {
    QAction* a = recent_actions_[static_cast<std::size_t>(k - 1)];
    const bool shown = k <= ws_.recent_file_count;
    if (shown)
      a->setText(QFile::decodeName(
          RecentFileCaption(k, ws_.recent_files[static_cast<std::size_t>(k - 1)]).c_str()));
    a->setVisible(shown);
  }
}

int TQV4Main::CaptionHeight() const {
  return std::max(16, panels_[0].caption->fontMetrics().height() + 2);
}

PanelBox* TQV4Main::panel_box(int p) const {
  ws_.panel(p);  // refuses numbers outside 1..8
  return panels_[static_cast<std::size_t>(p - 1)].box;
}

// The client area stands for the original form: its width is the form width
// and the status bar below it completes the client height.
void TQV4Main::LayOut() {
  const int form_width = client_->width();
  const int client_height = client_->height() + kStatusBarHeight;
  WindowLayout layout;
  Run([&] { layout = LayOutPanels(app_, form_width, client_height, CaptionHeight()); });
  toolbar_->setGeometry(0, 0, layout.toolbar_width, kToolbarHeight);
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
    PlaceChannelLabel(p);
    pw.caption->raise();
    pw.box->raise();
  }
  const int column_top = 32;
  right_column_->setGeometry(layout.right_column_left, column_top, kRightColumnWidth,
                             client_height - kStatusBarHeight - column_top);
  const int label_height = program_label_->sizeHint().height();
  program_label_->setGeometry(0, right_column_->height() - label_height - 2, kRightColumnWidth,
                              label_height);
  ShowSelection();
}

// The selected panel's caption bar in the active caption colours, the others
// inactive with black text.
void TQV4Main::ShowSelection() {
  for (int p = 1; p <= kPanelCount; ++p) {
    PanelWidgets& pw = panels_[static_cast<std::size_t>(p - 1)];
    QPalette pal = pw.caption->palette();
    const bool selected = p == ws_.selected_panel;
    pal.setColor(QPalette::Window,
                 selected ? palette().color(QPalette::Highlight) : kInactiveCaption);
    pal.setColor(QPalette::WindowText,
                 selected ? palette().color(QPalette::HighlightedText) : QColor(Qt::black));
    pw.caption->setPalette(pal);
    pw.channels->setPalette(pal);
  }
  const bool rotation = ws_.panel(ws_.selected_panel).plot_type == pt::kReturnMap3D;
  left3dbut_->setVisible(rotation);
  right3dbut_->setVisible(rotation);
}

void TQV4Main::ResetTimeScaleControls() {
  const QSignalBlocker block_updown(updown_), block_scroll(scrollbar_);
  updown_->setValue(0);
  scrollbar_->setValue(0);
  scrollbar_->setEnabled(false);
}

bool TQV4Main::Run(const std::function<void()>& command) {
  const bool done = app_.RunCommand(command);
  ShowSelection();
  return done;
}

void TQV4Main::OpenStartupFile(const std::string& path) {
  Run([&] {
    const LoadResult result = OpenDataFile(ws_, *this, path);
    LayOut();
    if (!result.loaded) return;
    ResetTimeScaleControls();
    RecomputeAll(app_);
  });
}

void TQV4Main::OpenFile(const std::string& path) { OpenStartupFile(path); }

void TQV4Main::ShowSplash() { about_box_->FormCreate(ws_.data_loaded, run_dialog_); }

void TQV4Main::ShowHelpTopic(const std::string& topic) { help_window_->ShowTopic(Q(topic)); }

void TQV4Main::SetPanelFont(const QFont& font) {
  text_painter_->SetFont(font);
  for (int p = 1; p <= kPanelCount; ++p) RepaintPanel(p);
}

void TQV4Main::Shutdown() {
  if (shut_down_) return;
  shut_down_ = true;
  if (!work_folder_.empty()) {
    try {
      WriteRecentFiles(ws_, work_folder_);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "quorvex: %s\n", e.what());
    }
  }
  if (ws_.data_loaded)
    app_.RunCommand([&] {
      for (int k = 1; k <= 4; ++k) ClearZoom(app_, k);
    });
  CloseDdfFile(ws_);
}

void TQV4Main::closeEvent(QCloseEvent* event) {
  Shutdown();
  help_window_->close();
  event->accept();
}

// A data file dropped on the window is opened as "Open data..." opens it.
void TQV4Main::dragEnterEvent(QDragEnterEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  if (urls.size() == 1 && urls.front().isLocalFile()) event->acceptProposedAction();
}

void TQV4Main::dropEvent(QDropEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  if (urls.size() != 1 || !urls.front().isLocalFile()) return;
  event->acceptProposedAction();
  OpenFile(QFile::encodeName(urls.front().toLocalFile()).toStdString());
}

bool TQV4Main::eventFilter(QObject* watched, QEvent* event) {
  if (polling_ && IsUserInput(event->type())) {
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
      escape_seen_ = true;
    event->ignore();
    return true;
  }
  if (watched == client_ && event->type() == QEvent::Resize) LayOut();
  if (event->type() == QEvent::MouseButtonPress) {
    for (int p = 1; p <= kPanelCount; ++p)
      if (watched == panels_[static_cast<std::size_t>(p - 1)].caption)
        Run([&] { PanelSelect(app_, p); });
  }
  return QMainWindow::eventFilter(watched, event);
}

void TQV4Main::RepaintPanel(int panel) { panel_box(panel)->Redraw(); }

void TQV4Main::SetStatusText(int field, const std::string& text) {
  QLabel* label = status_fields_.at(static_cast<std::size_t>(field));
  label->setText(Q(text));
  label->repaint();
}

void TQV4Main::ShowMessage(const std::string& title, const std::string& text) {
  auto* box = new QMessageBox(QMessageBox::Warning, Q(title), Q(text), QMessageBox::Ok, this);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->open();
}

void TQV4Main::SetCaption(const std::string& caption) { setWindowTitle(Q(caption)); }

void TQV4Main::SetBusyCursor(bool busy) {
  if (busy) {
    if (busy_depth_++ == 0) QApplication::setOverrideCursor(Qt::WaitCursor);
  } else if (busy_depth_ > 0) {
    if (--busy_depth_ == 0) QApplication::restoreOverrideCursor();
  }
}

void TQV4Main::SetProgress(int percent) {
  calcprogress_->setValue(std::clamp(percent, 0, 100));
  calcprogress_->repaint();
}

bool TQV4Main::EscapePressed() {
  polling_ = true;
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  polling_ = false;
  const bool seen = escape_seen_;
  escape_seen_ = false;
  return seen;
}

void TQV4Main::SetPanelLabel(int panel, const std::string& label, const std::string& channels) {
  ws_.panel(panel);  // refuses numbers outside 1..8
  PanelWidgets& pw = panels_[static_cast<std::size_t>(panel - 1)];
  pw.caption->setText(Q(label));
  pw.channels->setText(Q(channels));
  PlaceChannelLabel(panel);
}

void TQV4Main::PlaceChannelLabel(int p) {
  PanelWidgets& pw = panels_[static_cast<std::size_t>(p - 1)];
  const int bar = pw.caption->width();
  const int text = pw.channels->text().isEmpty()
                       ? 0
                       : pw.channels->fontMetrics().horizontalAdvance(pw.channels->text()) + 8;
  const int width = std::min(text, bar);
  pw.channels->setGeometry(std::max(0, bar - width - 3), 0, width, pw.caption->height());
  pw.channels->setVisible(width > 0);
}

void TQV4Main::ShowStatistics(const StatisticsList& list) {
  for (int r = 0; r < kStatlistRows; ++r) {
    SetCell(statlist_, r, 0, list.labels[static_cast<std::size_t>(r)]);
    SetCell(statlist_, r, 1, list.values[static_cast<std::size_t>(r)]);
  }
}

void TQV4Main::ShowParameters(const std::array<ParameterListRow, kParameterRows>& rows,
                              int selected_row) {
  for (int r = 0; r < kParamlistRows; ++r) {
    SetCell(paramlist_, r, 0, rows[static_cast<std::size_t>(r)].code);
    SetCell(paramlist_, r, 1, rows[static_cast<std::size_t>(r)].value);
  }
  if (selected_row >= 1 && selected_row <= kParamlistRows) {
    const QSignalBlocker block(paramlist_);
    paramlist_->setCurrentCell(selected_row - 1, 1);
  }
}

}  // namespace qv
