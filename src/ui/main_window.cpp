// ui/main_window.cpp - builds the main window, lays it out for its size and implements the view.
#include "ui/main_window.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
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
#include <cstring>
#include <tuple>

#include "app/analysis_commands.h"
#include "app/application.h"
#include "app/availability.h"
#include "app/channel_buttons.h"
#include "app/commands.h"
#include "app/control_states.h"
#include "app/edit_commands.h"
#include "app/file_commands.h"
#include "app/keys.h"
#include "app/loader.h"
#include "app/options_commands.h"
#include "app/paint_panel.h"
#include "app/panel_mouse.h"
#include "app/panel_mouse_events.h"
#include "app/panel_select.h"
#include "app/parameter_change.h"
#include "app/program.h"
#include "app/recent_files.h"
#include "app/recompute.h"
#include "app/startup.h"
#include "app/time_scale.h"
#include "app/train_saving.h"
#include "app/window_layout.h"
#include "io/settings_files.h"
#include "io/unit_source.h"
#include "model/code_tables.h"
#include "ui/about_box.h"
#include "ui/command_controls.h"
#include "ui/help_window.h"
#include "ui/icons.h"
#include "ui/list_cells.h"
#include "ui/options_dialog.h"
#include "ui/panel_box.h"
#include "ui/param_dialog.h"
#include "ui/qt_colour.h"
#include "ui/qt_text_painter.h"
#include "ui/window_input_filter.h"

namespace qv {
namespace {

// Builds the main window's widgets and stands between the user and the application. Widget signals
// become application commands, almost all of them through Run or Command, which afterwards refresh
// the selection colours and let the input filter deliver what it held back. In the other direction
// the application, once attached, calls the view methods here to show labels, lists, progress and
// control states. The workspace behind ws_ is shared by both sides and holds the selected panel,
// so the window reads it again after each command rather than keeping its own copy. Construction,
// StartUp and Shutdown must come in that order.
constexpr int kStatusBarHeight = 20;  // the panel area ends this far above the client bottom
constexpr int kToolbarHeight = 30;    // the panels start at row 32 of the client area
// The first three status fields get exactly these widths; for the last one the number is only a
// minimum.
constexpr std::array<int, 4> kStatusFieldWidths = {202, 260, 28, 50};
// All of the right column is measured from this: four 16 pixel channel buttons after a 22 pixel
// label end at 86, and the two list columns together take 86.
constexpr int kRightColumnWidth = 88;
// The statistics labels' column at its widest; shorter labels leave the rest
// to the values.
constexpr int kStatisticsLabelWidth = 42;
// ShowParameters reads this many entries of an array of kParameterRows, so it must not be larger
// than that.
constexpr int kParamlistRows = 15;
constexpr int kStatlistRows = 11;
// The inactive caption colour of the desktop the program was first drawn on.
const QColor kInactiveCaption(191, 205, 219);

// Reads the bytes as UTF-8. File names kept in the system's encoding go through QFile::decodeName
// and QFile::encodeName instead.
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

// Makes a list of fixed size without scroll bars, so its height has to hold all rows. The value
// column gets what the labels leave: with labels of 38 pixels, 88 - 38 - 2 = 48.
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
  grid->setStyleSheet("QTableWidget::item { padding: 0px 1px; }");
  // The delegate shortens the text itself and keeps a number's magnitude; eliding by the view as
  // well could cut that off again.
  grid->setTextElideMode(Qt::ElideNone);
  grid->setItemDelegate(new FittingCellDelegate(grid));
  grid->setWordWrap(false);
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->setFocusPolicy(Qt::StrongFocus);
  const int row_height = QFontMetrics(ListFont()).height() + 1;
  // The style's smallest section may be higher than a row of this 10 pixel font, so the limit is
  // lowered before the row height is set.
  grid->verticalHeader()->setMinimumSectionSize(1);
  grid->verticalHeader()->setDefaultSectionSize(row_height);
  grid->setColumnWidth(0, label_width);
  grid->setColumnWidth(1, kRightColumnWidth - label_width - 2);
  grid->resize(kRightColumnWidth, rows * row_height + 2);
  // Every cell gets its item here, because SetCell uses the item without testing it for null.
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

// Panels 5 to 8 are the zoomed partners of 1 to 4: panel 6 reads "Panel #6 (zoomed #2)".
QString PanelHint(int p) {
  return p <= 4 ? QString("Panel #%1").arg(p) : QString("Panel #%1 (zoomed #%2)").arg(p).arg(p - 4);
}

// Any button that is neither left nor middle counts as the right one, extra side buttons included.
MouseButton ButtonOf(Qt::MouseButton b) {
  return b == Qt::LeftButton     ? MouseButton::kLeft
         : b == Qt::MiddleButton ? MouseButton::kMiddle
                                 : MouseButton::kRight;
}

}  // namespace

// The order matters. The toolbar and the bin kernel box must exist before the command controls
// that take them, and the panels and lists before the input filter that watches them. Run uses the
// filter, so no command may run before the filter is made.
MainWindow::MainWindow(Application& app, QWidget* parent)
    : QMainWindow(parent),
      app_(app),
      ws_(app.ws()),
      run_dialog_([](QDialog& d) { return d.exec(); }),
      text_painter_(std::make_unique<QtTextPainter>()) {
  setObjectName("QV4Main");
  // The workspace measures panel text with the same painter the panels draw with; SetPanelFont
  // renews this whenever the font changes.
  ws_.panel_text = text_painter_->Metrics();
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
  commands_ = std::make_unique<CommandControls>(*this, *toolbar_, *bintypebox_,
                                                [this](std::string_view name) { Command(name); });
  ConnectPanels();
  ConnectRightColumn();
  FilteredWidgets filtered{this, client_, paramlist_, statlist_, {}};
  for (std::size_t i = 0; i < panels_.size(); ++i) filtered.captions[i] = panels_[i].caption;
  // The filter gets Run for the commands that input causes, and Run in turn asks the filter for
  // deferred input, so the two depend on each other's presence.
  input_filter_ = std::make_unique<WindowInputFilter>(
      app_, filtered, [this](const std::function<void()>& command) { return Run(command); },
      [this] { LayOut(); });

  param_dialog_ = new ParameterDialog(this);
  // A first about box with the default address and no folder, so that the pointer is valid from
  // the start; StartUp replaces it once the work folder is known.
  about_box_ = new AboutBox(
      QUrl(kDefaultWebAddress), QString(), [this] { return app_.Random(); }, {}, this);
  options_dialog_ = new OptionsDialog(ws_.options, this);
  help_window_ = new HelpWindow(this);

  // Attached only after all widgets, dialogs and controls are there, since from now on the
  // application may call any view method.
  app_.AttachView(*this);
  resize(1180, 760);
  SetCaption(std::string(kProgramTitle));
}

// The filter goes first because its callbacks lead back into Run and LayOut. From here on Run must
// not be called, as it uses the filter. Shutdown does its work here only if closeEvent has not
// already done it.
MainWindow::~MainWindow() {
  input_filter_.reset();
  Shutdown();
}

// Needs the finished constructor and is meant to be called once, before the window is shown.
// Settings are read first, since the window's place, the background, the layout and the menu marks
// below all depend on them. Warnings come last, over a window that is completely set up.
void MainWindow::StartUp(const std::string& work_folder) {
  work_folder_ = work_folder;
  // The about box shows the folder and takes its link from a setting there.
  delete about_box_;
  about_box_ = new AboutBox(
      WebAddressSetting(Q(work_folder)), QFile::decodeName(work_folder.c_str()),
      [this] { return app_.Random(); }, {}, this);
  StartupResult result;
  Run([&] { result = qv::StartUp(app_, work_folder); });
  ShowRecentFiles();
  // Without a positive width and height neither the position nor the size is touched, and the
  // window stays as it was.
  if (result.window.width > 0 && result.window.height > 0) {
    move(result.window.left, result.window.top);
    resize(result.window.width, result.window.height);
  }
  ApplyBackground();
  LayOut();
  for (int p = 1; p <= kPanelCount; ++p) RepaintPanel(p);
  // No data yet: the analysis menus wait for a file.
  ApplyControlStates(AnalysisMenus(ws_));
  ApplyControlStates(SettingMarks(ws_));
  SetCaption(std::string(kProgramTitle));
  ShowEditState(app_);
  paramlist_->setFocus();
  if (!result.warnings.empty()) {
    std::string text = "Some settings in " + work_folder + " were passed over:";
    for (const std::string& w : result.warnings) text += "\n" + w;
    ShowMessage(std::string(kProgramTitle), text);
  }
}

void MainWindow::BuildToolbar(QWidget* client) {
  toolbar_ = new QToolBar(client);
  toolbar_->setObjectName("ToolBar1");
  toolbar_->setIconSize(QSize(18, 18));
  toolbar_->setMovable(false);
  toolbar_->setFloatable(false);

  bintypebox_ = new QComboBox(toolbar_);
  bintypebox_->setObjectName("bintypebox");
  bintypebox_->setToolTip("Bin kernel");
  // The visible text is also the name handed to BinTypeChosen, so rewording an entry changes what
  // the command receives.
  bintypebox_->addItems({"Rect", "Triang", "Gauss", "Hann", "Sinc", "Alpha"});
  // Starts on "Triang". The box reports only choices made by the user, so setting the index in
  // code starts no command.
  bintypebox_->setCurrentIndex(1);
  // The toolbar controls refuse the focus so that a click on them leaves the keyboard with the
  // parameter list.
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
  // Stays disabled until SetTimeScale reports that a position can be chosen.
  scrollbar_->setEnabled(false);
  scrollbar_->setMinimumWidth(120);
  scrollbar_->setFocusPolicy(Qt::NoFocus);

  // The command buttons and the bin kernel box go before the time-scale controls.
  toolbar_->addSeparator();
  toolbar_->addWidget(updown_);
  toolbar_->addWidget(scrollbar_);
}

// Frame, caption and box of a panel are siblings in the client area, placed by LayOut in the same
// coordinates. The channel names are a child of the caption and so move with it.
void MainWindow::BuildPanels(QWidget* client) {
  for (int p = 1; p <= kPanelCount; ++p) {
    PanelWidgets& pw = panels_[static_cast<std::size_t>(p - 1)];
    pw.frame = new QFrame(client);
    pw.frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pw.caption = new QLabel(Q(PanelCaption(p)), client);
    pw.caption->setObjectName(QString("Panlab%1").arg(p));
    pw.caption->setAutoFillBackground(true);
    pw.caption->setToolTip(PanelHint(p));
    pw.channels = new QLabel(pw.caption);
    pw.channels->setObjectName(QString("cellab%1").arg(p));
    pw.channels->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Mouse events on the names go through to the caption bar beneath, which is the widget the
    // input filter watches.
    pw.channels->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Opaque, so that a long label ends where the channel names begin.
    pw.channels->setAutoFillBackground(true);
    pw.box = new PanelBox(p, client);
    // All boxes share the one painter the window owns, so a change of its font reaches every
    // panel.
    pw.box->SetTextPainter(text_painter_.get());
    pw.box->SetBackground(ws_.background_colour);
    pw.box->SetPainter([this](int panel, Canvas& canvas) { PaintPanel(app_, panel, canvas); });
  }
}

// Stacks the column from top to bottom; y is the next free row, and add_header moves it on by
// reference. Whatever is inserted must advance y by its own height, or the widgets after it
// overlap.
void MainWindow::BuildRightColumn(QWidget* client) {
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
      // ConnectRightColumn finds these buttons again by name, so the pattern must agree with
      // ChannelButtonName: row 1, channel 6 is "cbut16".
      b->setObjectName(QString("cbut%1%2").arg(row).arg(n));
      b->setText(QString::number(n));
      b->setCheckable(true);
      b->setEnabled(false);
      b->setFocusPolicy(Qt::NoFocus);
      b->setFont(ListFont());
      // Channel 6 is the second button of the second line: left 22 + (5 % 4) * 16 = 38, top y + (5
      // / 4) * 16 = y + 16.
      b->setGeometry(22 + ((n - 1) % 4) * button, y + ((n - 1) / 4) * button, button, button);
    }
    // Leaves room for exactly two lines of buttons; more than eight channels would run into what
    // follows.
    y += 2 * button + 3;
  }

  add_header("Parameters");
  paramlist_ = Grid("paramlist", "Parameters for the graphs", kParamlistRows, 38, right_column_);
  paramlist_->move(0, y);
  y += paramlist_->height() + 1;
  const int half = kRightColumnWidth / 2;
  // The column of 88 is halved: the buttons start at 0 and 44 and are 43 wide, which leaves one
  // pixel between them. Their names are looked up again in ConnectRightColumn.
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
  statlist_ = Grid("statlist", "Statistics on zoomed data", kStatlistRows, kStatisticsLabelWidth,
                   right_column_);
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
  // Hidden until ShowSelection finds a three-dimensional return map in the selected panel; their
  // place in the column stays reserved.
  left3dbut_->setVisible(false);
  right3dbut_->setVisible(false);

  // Only its text is set here. Its position depends on the column's height and is given by LayOut.
  program_label_ =
      Header(QString::fromUtf8(kProgramTitle.data(), kProgramTitle.size()), right_column_);
  program_label_->setObjectName("programlabel");
  program_label_->setAlignment(Qt::AlignCenter);
}

void MainWindow::BuildStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setObjectName("StatusBar1");
  bar->setSizeGripEnabled(false);
  // PanelLayout and LayOut add this same height to the client area, so the bar must not grow with
  // its contents.
  bar->setFixedHeight(kStatusBarHeight);
  for (std::size_t i = 0; i < status_fields_.size(); ++i) {
    auto* field = new QLabel(bar);
    field->setObjectName(QString("statusfield%1").arg(i));
    field->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // The bar is only 20 pixels high: the desktop's font would lose its
    // descenders there, and "QV4_Panel5.GIF" would read "QV4 Panel5.GIF".
    QFont font = field->font();
    font.setPixelSize(11);
    field->setFont(font);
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

// The way of the toolbar, the menus and the rotation buttons: a command by its name, followed by
// the same two closing steps as in Run.
void MainWindow::Command(std::string_view name) {
  ExecuteCommand(app_, name);
  ShowSelection();
  input_filter_->DeliverDeferredInput();
}

// Each box reports its own panel number with its signals, so the handlers serve all panels alike.
// The box pointer is needed only for connecting.
void MainWindow::ConnectPanels() {
  for (PanelWidgets& pw : panels_) {
    PanelBox* box = pw.box;
    connect(box, &PanelBox::mousePressed, this, [this](int p, Qt::MouseButton b, int x, int y) {
      if (b == Qt::RightButton) return;  // the pop-up menu
      // A zoom window being drawn hides the caption bar's hint.
      if (p <= 4 && b == Qt::LeftButton && ws_.data_loaded)
        panels_[static_cast<std::size_t>(p - 1)].caption->setToolTip(QString());
      Run([&] { PanelMouseDown(app_, p, ButtonOf(b), x, y); });
    });
    connect(box, &PanelBox::mouseMoved, this,
            [this](int p, int x, int y) { Run([&] { PanelMouseMove(app_, p, x, y); }); });
    connect(box, &PanelBox::mouseReleased, this, [this](int p, Qt::MouseButton b, int, int) {
      // A release is passed on for every button, the right one too, and brings back the hint that
      // a left press on panels 1 to 4 may have cleared.
      Run([&] { PanelMouseUp(app_, p, ButtonOf(b)); });
      panels_[static_cast<std::size_t>(p - 1)].caption->setToolTip(PanelHint(p));
    });
    connect(box, &PanelBox::doubleClicked, this, [this](int p) {
      Run([&] {
        // Selects the panel only if it is not selected yet, so that the line style steps in the
        // panel that was clicked.
        if (ws_.selected_panel != p) PanelSelect(app_, p);
        StepLineStyle(app_);
      });
    });
    // The wheel changes the selected parameter, whichever panel the pointer is over. The sign
    // gives the direction and the size the number of steps: -3 makes three decreases within a
    // single command.
    connect(box, &PanelBox::wheelTurned, this, [this](int, int notches) {
      Run([&] {
        for (int i = 0; i < std::abs(notches); ++i) StepSelectedParameter(app_, notches > 0);
      });
    });
    connect(box, &PanelBox::popupRequested, this, [this](int p, const QPoint& at) {
      // Selected before the menu opens, so that the menu's commands apply to the panel under the
      // pointer. popup() returns at once; the chosen entry runs later as a command of its own.
      Run([&] { PanelSelect(app_, p); });
      commands_->panel_popup()->popup(at);
    });
  }
}

void MainWindow::ConnectRightColumn() {
  for (int row = 0; row < 2; ++row)
    for (int n = 1; n <= kMaxChannels; ++n) {
      // A button whose name does not match would stay unconnected, with no more than a Qt warning
      // at run time.
      auto* b = findChild<QToolButton*>(Q(ChannelButtonName(row, n)));
      connect(b, &QToolButton::clicked, this,
              [this, row, n] { Run([&] { PressChannelButton(app_, row, n); }); });
    }
  connect(left3dbut_, &QToolButton::clicked, this, [this] { Command("left3dbut"); });
  connect(right3dbut_, &QToolButton::clicked, this, [this] { Command("right3dbut"); });
  connect(bintypebox_, &QComboBox::activated, this, [this](int) {
    const std::string name = bintypebox_->currentText().toStdString();
    Run([&] { BinTypeChosen(app_, name); });
  });
  // The table counts rows from 0, the application from 1. The same row stands for different
  // parameters depending on the selected panel's graph type, hence the lookup.
  connect(paramlist_, &QTableWidget::cellClicked, this, [this](int row, int) {
    app_.set_parameter_row(row + 1);
    ws_.parameter_id = ParameterIdOfRow(ws_.panel(ws_.selected_panel).graph_type, row + 1);
  });
  for (const auto& [name, increase] : {std::pair{"paramincbut", true}, {"paramdecbut", false}})
    connect(findChild<QToolButton*>(name), &QToolButton::clicked, this,
            [this, increase] { Run([&] { StepSelectedParameter(app_, increase); }); });
  connect(statlist_, &QTableWidget::cellDoubleClicked, this,
          [this](int row, int) { Run([&] { OnStatisticsListDoubleClick(app_, row); }); });
  connect(paramlist_, &QTableWidget::cellDoubleClicked, this,
          [this](int, int) { Run([&] { ReloadParameters(app_); }); });
  paramlist_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(paramlist_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    // The signal of a scrolling widget gives the point in its viewport's coordinates, so the
    // viewport has to convert it.
    commands_->list_popup()->popup(paramlist_->viewport()->mapToGlobal(at));
  });
  // The time scale: a step or a position the application refuses (no data,
  // post-stimulus mode) puts the control back where the time window is.
  connect(updown_, &QSpinBox::valueChanged, this, [this](int k) {
    Run([&] { TimeScaleResolution(app_, k); });
    // valueChanged also fires for values set in code. SetTimeScale blocks the signals, otherwise
    // putting the control back would issue the command again.
    SetTimeScale(app_.interaction().time_scale);
  });
  connect(scrollbar_, &QScrollBar::valueChanged, this, [this](int position) {
    Run([&] { TimeScalePosition(app_, position); });
    SetTimeScale(app_.interaction().time_scale);
  });
}

void MainWindow::ShowRecentFiles() { ApplyControlStates(RecentFileItems(ws_)); }

// Two pixels more than the font's height but at least 16: a font 17 high gives 19, one 12 high
// gives 16. The first panel's caption stands for all of them.
int MainWindow::CaptionHeight() const {
  return std::max(16, panels_[0].caption->fontMetrics().height() + 2);
}

PanelBox* MainWindow::panel_box(int p) const {
  ws_.panel(p);  // refuses numbers outside 1..8
  return panels_[static_cast<std::size_t>(p - 1)].box;
}

// The client area stands for the original form: its width is the form width
// and the status bar below it completes the client height.
WindowLayout MainWindow::PanelLayout() {
  return LayOutPanels(app_, client_->width(), client_->height() + kStatusBarHeight,
                      CaptionHeight());
}

// Asks the application for the rectangles and moves the widgets there. It may be called from
// inside a running command, as OpenStartupFile does, and then enters Run a second time.
void MainWindow::LayOut() {
  const int client_height = client_->height() + kStatusBarHeight;
  WindowLayout layout;
  Run([&] { layout = PanelLayout(); });
  toolbar_->setGeometry(0, 0, layout.toolbar_width, kToolbarHeight);
  for (int p = 1; p <= kPanelCount; ++p) {
    const PanelPlacement& pl = layout.panel(p);
    PanelWidgets& pw = panels_[static_cast<std::size_t>(p - 1)];
    // The three widgets of a panel appear and vanish together. A hidden panel keeps its old
    // geometry.
    for (QWidget* w : {static_cast<QWidget*>(pw.frame), static_cast<QWidget*>(pw.caption),
                       static_cast<QWidget*>(pw.box)})
      w->setVisible(pl.visible);
    if (!pl.visible) continue;
    Place(pw.frame, pl.frame);
    Place(pw.caption, pl.caption_bar);
    Place(pw.box, pl.paint_box);
    // Must follow the placing of the caption, whose new width decides how much of the channel
    // names fits.
    PlaceChannelLabel(p);
    // Siblings overlap in stacking order; raising caption and box keeps the frame behind them.
    pw.caption->raise();
    pw.box->raise();
  }
  const int column_top = 32;
  // The status bar was added to client_height for the layout and is taken off again: a client area
  // 720 high gives 740 - 20 - 32 = 688.
  right_column_->setGeometry(layout.right_column_left, column_top, kRightColumnWidth,
                             client_height - kStatusBarHeight - column_top);
  const int label_height = program_label_->sizeHint().height();
  program_label_->setGeometry(0, right_column_->height() - label_height - 2, kRightColumnWidth,
                              label_height);
  ShowSelection();
}

// The selected panel's caption bar in the active caption colours, the others
// inactive with black text.
void MainWindow::ShowSelection() {
  for (int p = 1; p <= kPanelCount; ++p) {
    PanelWidgets& pw = panels_[static_cast<std::size_t>(p - 1)];
    QPalette pal = pw.caption->palette();
    const bool selected = p == ws_.selected_panel;
    pal.setColor(QPalette::Window,
                 selected ? palette().color(QPalette::Highlight) : kInactiveCaption);
    pal.setColor(QPalette::WindowText,
                 selected ? palette().color(QPalette::HighlightedText) : QColor(Qt::black));
    pw.caption->setPalette(pal);
    // The channel label fills its own background, so it needs the same colours as the bar it lies
    // on.
    pw.channels->setPalette(pal);
  }
  const bool rotation = ws_.panel(ws_.selected_panel).plot_type == pt::kReturnMap3D;
  left3dbut_->setVisible(rotation);
  right3dbut_->setVisible(rotation);
}

// Signals are blocked so that going back to the start does not itself issue time-scale commands.
void MainWindow::ResetTimeScaleControls() {
  const QSignalBlocker block_updown(updown_), block_scroll(scrollbar_);
  updown_->setValue(0);
  scrollbar_->setValue(0);
  scrollbar_->setEnabled(false);
}

// The common path for input that changes the application. The two closing steps follow whether or
// not the command succeeded, since even a failed one may have moved the selection. The result is
// that of RunCommand, for callers that need to know.
bool MainWindow::Run(const std::function<void()>& command) {
  const bool done = app_.RunCommand(command);
  ShowSelection();
  input_filter_->DeliverDeferredInput();
  return done;
}

// A unit source opens as a session of its own, any other path as a data file. For a data file the
// menus and the layout are brought up to date even if loading failed; only a loaded file resets
// the time scale and is computed. No question about unsaved changes is asked here, unlike in
// OpenFile.
void MainWindow::OpenStartupFile(const std::string& path) {
  if (IsUnitSourcePath(path)) {
    Run([&] { qv::OpenUnitSession(app_, path); });
    return;
  }
  Run([&] {
    const LoadResult result = OpenDataFile(ws_, *this, path);
    ApplyControlStates(AnalysisMenus(ws_));
    LayOut();
    if (!result.loaded) return;
    ResetTimeScaleControls();
    RecomputeAll(app_);
  });
}

void MainWindow::OpenFile(const std::string& path) {
  // Asked before the command starts, so a refusal leaves everything as it is.
  if (!ConfirmUnsavedChanges(app_, UnsavedContext::kOpening)) return;
  Run([&] { qv::OpenFile(app_, path); });
}

void MainWindow::ShowSplash() {
  about_box_->ShowAtStartUp(ws_.data_loaded, [this](QDialog& d) { return RunDialog(d); });
}

void MainWindow::ShowHelpTopic(const std::string& topic) { help_window_->ShowTopic(Q(topic)); }

void MainWindow::SetPanelFont(const QFont& font) {
  text_painter_->SetFont(font);
  // The margins follow the font, so the labels of a larger font fit too.
  ws_.panel_text = text_painter_->Metrics();
  for (int p = 1; p <= kPanelCount; ++p) RepaintPanel(p);
}

void MainWindow::Shutdown() {
  if (shut_down_) return;
  // Set before the work begins, so that the second call, from the destructor after closeEvent,
  // does nothing. An error goes to stderr because the window is about to disappear.
  shut_down_ = true;
  const std::string error = qv::ShutDown(app_);
  if (!error.empty()) std::fprintf(stderr, "quorvex: %s\n", error.c_str());
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // Unsaved edits are offered for saving first; "Cancel" keeps the window.
  if (!ConfirmUnsavedChanges(app_, UnsavedContext::kClosing)) {
    event->ignore();
    return;
  }
  Shutdown();
  help_window_->close();
  event->accept();
}

// A data file dropped on the window is opened as "Open data..." opens it.
void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  // Accepts exactly one local file. Its kind is not examined here; that is left to opening it.
  const QList<QUrl> urls = event->mimeData()->urls();
  if (urls.size() == 1 && urls.front().isLocalFile()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  if (urls.size() != 1 || !urls.front().isLocalFile()) return;
  event->acceptProposedAction();
  OpenFile(QFile::encodeName(urls.front().toLocalFile()).toStdString());
}

// ApplyBackground records the colour it has shown, so repainting all panels after a colour change
// applies it once, with the first panel.
void MainWindow::RepaintPanel(int panel) {
  // A new background colour reaches the window with the repaint it asks for.
  if (ws_.background_colour != shown_background_) ApplyBackground();
  panel_box(panel)->Redraw();
}

void MainWindow::ApplyBackground() {
  shown_background_ = ws_.background_colour;
  QPalette pal = client_->palette();
  pal.setColor(QPalette::Window, ToQColor(shown_background_));
  client_->setPalette(pal);
  for (PanelWidgets& pw : panels_) pw.box->SetBackground(shown_background_);
}

void MainWindow::SetStatusText(int field, const std::string& text) {
  // at() throws for a field outside the bar; a negative number becomes a huge index and is refused
  // too.
  QLabel* label = status_fields_.at(static_cast<std::size_t>(field));
  label->setText(Q(text));
  // Painted at once, because a running command does not return to the event loop that would
  // otherwise do it.
  label->repaint();
}

// Does not wait: open() returns immediately and the caller goes on while the box is shown. The box
// deletes itself when closed, and the window then takes the keyboard back.
void MainWindow::ShowMessage(const std::string& title, const std::string& text) {
  auto* box = new QMessageBox(QMessageBox::Warning, Q(title), Q(text), QMessageBox::Ok, this);
  box->setAttribute(Qt::WA_DeleteOnClose);
  connect(box, &QDialog::finished, this, [this] { activateWindow(); });
  box->open();
}

void MainWindow::SetCaption(const std::string& caption) { setWindowTitle(Q(caption)); }

// Calls may nest, and only the outermost pair touches the cursor: after on, on, off it still shows
// waiting, and the next off restores it. An off without an on is ignored, so the depth cannot fall
// below zero.
void MainWindow::SetBusyCursor(bool busy) {
  if (busy) {
    if (busy_depth_++ == 0) QApplication::setOverrideCursor(Qt::WaitCursor);
  } else if (busy_depth_ > 0 && --busy_depth_ == 0) {
    QApplication::restoreOverrideCursor();
    // A finished computation leaves no bar behind it.
    calcprogress_->setValue(0);
  }
}

void MainWindow::SetProgress(int percent) {
  calcprogress_->setValue(std::clamp(percent, 0, 100));
  calcprogress_->repaint();
}

bool MainWindow::EscapePressed() { return input_filter_->PollForEscape(); }

// Keeps the full channel names beside the shortened ones on display, so a wider caption can show
// more of them later. The caption text is set first because the space for the names depends on it.
void MainWindow::SetPanelLabel(int panel, const std::string& label, const std::string& channels) {
  ws_.panel(panel);  // refuses numbers outside 1..8
  PanelWidgets& pw = panels_[static_cast<std::size_t>(panel - 1)];
  pw.caption->setText(Q(label));
  pw.channel_names = Q(channels);
  PlaceChannelLabel(panel);
}

// Puts the names at the right end of the caption, 3 pixels from its edge. With a bar of 300 and an
// analysis text of 120, the text claims 132 and the names may take 300 - 132 - 3 - 8 = 157. Names
// 60 wide make a label of 68 starting at 229; names of the full 157 start at 132, just where the
// text's share ends.
void MainWindow::PlaceChannelLabel(int p) {
  PanelWidgets& pw = panels_[static_cast<std::size_t>(p - 1)];
  const int bar = pw.caption->width();
  // The channel names end in "…" rather than cover the analysis on the left.
  const int analysis = pw.caption->fontMetrics().horizontalAdvance(pw.caption->text()) + 12;
  const int room = std::max(0, bar - analysis - 3 - 8);
  const QString names =
      pw.channels->fontMetrics().elidedText(pw.channel_names, Qt::ElideRight, room);
  pw.channels->setText(names);
  pw.channels->setToolTip(names == pw.channel_names ? QString() : pw.channel_names);
  const int text = names.isEmpty() ? 0 : pw.channels->fontMetrics().horizontalAdvance(names) + 8;
  const int width = std::min(text, bar);
  pw.channels->setGeometry(std::max(0, bar - width - 3), 0, width, pw.caption->height());
  // Without names the width is 0 and the label is hidden.
  pw.channels->setVisible(width > 0);
}

void MainWindow::ShowStatistics(const StatisticsList& list) {
  for (int r = 0; r < kStatlistRows; ++r) {
    SetCell(statlist_, r, 0, list.labels[static_cast<std::size_t>(r)]);
    SetCell(statlist_, r, 1, list.values[static_cast<std::size_t>(r)]);
  }
  // Follows the new texts because the column's width is measured from the labels. The two columns
  // keep their sum of 86 pixels.
  FitLabelColumn(statlist_, kStatisticsLabelWidth);
}

void MainWindow::ShowParameters(const std::array<ParameterListRow, kParameterRows>& rows,
                                int selected_row) {
  for (int r = 0; r < kParamlistRows; ++r) {
    SetCell(paramlist_, r, 0, rows[static_cast<std::size_t>(r)].code);
    SetCell(paramlist_, r, 1, rows[static_cast<std::size_t>(r)].value);
  }
  // selected_row counts from 1, so 3 marks table row 2. A number outside the list leaves the
  // marked row as it was.
  if (selected_row >= 1 && selected_row <= kParamlistRows) {
    const QSignalBlocker block(paramlist_);
    paramlist_->setCurrentCell(selected_row - 1, 1);
  }
}

void MainWindow::ApplyControlStates(const ControlStates& states) {
  commands_->Apply(states, ws_.data_loaded);
}

void MainWindow::ShowSelectedPanel(int panel) {
  // The argument is only checked. The panel that gets highlighted is ws_.selected_panel, so that
  // must be set before this call.
  ws_.panel(panel);
  ShowSelection();
  paramlist_->setFocus();
}

// The canvas stays the property of the panel's box. After drawing on it, PanelCanvasChanged brings
// the result to the screen.
Canvas* MainWindow::PanelCanvas(int panel) { return &panel_box(panel)->canvas(); }

// Only schedules a paint event, so several calls in a row are merged into one, while RepaintPanel
// has the box redraw itself.
void MainWindow::PanelCanvasChanged(int panel) { panel_box(panel)->update(); }

// Blocked signals keep the new values from coming back as commands of the user.
void MainWindow::SetTimeScale(const TimeScaleControls& controls) {
  const QSignalBlocker block_updown(updown_), block_scroll(scrollbar_);
  updown_->setValue(controls.resolution);
  scrollbar_->setValue(controls.position);
  scrollbar_->setEnabled(controls.position_enabled);
}

// The number is not needed, since the layout is worked out from the application's own state.
void MainWindow::SetPanelArrangement(int) { LayOut(); }

void MainWindow::SetClipboardText(const std::string& text) {
  QGuiApplication::clipboard()->setText(Q(text));
}

void MainWindow::CopyPanelPicture(int panel) {
  QGuiApplication::clipboard()->setImage(panel_box(panel)->Picture());
}

// The position includes the window frame and the size does not, which is just what move() and
// resize() in StartUp expect back.
std::array<int, 4> MainWindow::MainWindowBounds() { return {x(), y(), width(), height()}; }

// Goes through closeEvent, so the window may still be open afterwards if the user cancels.
void MainWindow::CloseWindow() { close(); }

namespace {

ScreenPicture PictureOf(const QImage& grabbed) {
  // Brings any grabbed format to four bytes a pixel in the order red, green, blue, unused, which
  // the copying below relies on.
  const QImage image = grabbed.convertToFormat(QImage::Format_RGBX8888);
  ScreenPicture picture;
  picture.width = image.width();
  picture.height = image.height();
  picture.pixels.resize(static_cast<std::size_t>(picture.width) *
                        static_cast<std::size_t>(picture.height));
  // Copies row by row through the scan lines, so the image's own row length does not matter. The
  // target offset counts pixels, the length bytes: a row of 100 pixels is 400 bytes.
  for (int y = 0; y < picture.height; ++y)
    std::memcpy(picture.pixels.data() + static_cast<std::size_t>(y) * picture.width,
                image.constScanLine(y), static_cast<std::size_t>(picture.width) * 4);
  return picture;
}

}  // namespace

// Takes the rectangle from the top left of the first panel's box to the bottom right of the last
// one's, so the first must lie above and to the left, or be the same panel. The boxes are children
// of the client area, and their geometry can be used for it unchanged. Captions and gaps in
// between are part of the picture.
std::optional<ScreenPicture> MainWindow::GrabPanels(int first, int last) {
  const QWidget* a = panel_box(first);
  const QWidget* b = panel_box(last);
  const QRect area(a->geometry().topLeft(), b->geometry().bottomRight());
  return PictureOf(client_->grab(area).toImage());
}

// Shows the toolbar, the panels and the right column, but not the status bar, which belongs to the
// window and not to the client area.
std::optional<ScreenPicture> MainWindow::GrabClientArea() {
  return PictureOf(client_->grab().toImage());
}

}  // namespace qv
