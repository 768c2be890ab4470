// tests/ui/commands_test.cpp - the window as a user drives it: menus, keys, the mouse on panels.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QWheelEvent>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

#include "app/application.h"
#include "app/command_table.h"
#include "model/code_tables.h"
#include "support/temp_folder.h"
#include "ui/help_window.h"
#include "ui/main_window.h"
#include "ui/started_window.h"
#include "ui/panel_box.h"
#include "ui/qt_text_painter.h"

namespace qv {
namespace {

using test_support::TempFolder;

// Drives the real main window through its named actions, widgets and simulated input, then
// compares what the window shows with the workspace behind it. The fixture starts an application
// and its window for each test; most tests then load an example recording, since many commands
// stay disabled without one. Controls are looked up by Qt object name, so those names are part of
// what is tested. Dialogs go to a runner that a test installs before it triggers the command; the
// runner acts on the dialog and returns the result code in the user's place.
const std::string kExamples = std::string(QV_SOURCE_DIR) + "/examples/";

class WindowCommands : public ::testing::Test {
 protected:
  void SetUp() override { window = test::StartedWindow(app, folder.path().string()); }
  // A failed ASSERT leaves only this helper, not the calling test, so the test body goes on after
  // the failure is recorded.
  void Load(const char* file = "bursting.qvf") {
    window->OpenStartupFile(kExamples + file);
    ASSERT_TRUE(app.ws().data_loaded);
  }
  // The lookup failure is recorded with the object name here, so the log tells which control was
  // missing before the caller uses the pointer.
  QAction* Action(const char* name) {
    QAction* a = window->findChild<QAction*>(name);
    EXPECT_NE(a, nullptr) << name;
    return a;
  }
  QMenu* Menu(const char* name) {
    QMenu* m = window->findChild<QMenu*>(name);
    EXPECT_NE(m, nullptr) << name;
    return m;
  }
  QString Status(int field) {
    return window->findChild<QLabel*>(QString("statusfield%1").arg(field))->text();
  }
  // Column 0 holds a row's name and column 1 its value, so Cell("paramlist", 2, 0) gives "IHWd"
  // and Cell("statlist", 0, 1) gives the first statistic.
  QString Cell(const char* grid, int row, int column) {
    return window->findChild<QTableWidget*>(grid)->item(row, column)->text();
  }
  // The keys are sent to the parameter list itself, whichever widget has the focus.
  void Key(const QString& text) {
    QTest::keyClicks(window->findChild<QWidget*>("paramlist"), text);
  }
  // The click goes to the viewport because visualItemRect gives its rectangle in viewport
  // coordinates, which differ from those of the table by its headers and frame.
  void ClickStatistics(int row, Qt::MouseButton button) {
    auto* list = window->findChild<QTableWidget*>("statlist");
    QTest::mouseClick(list->viewport(), button, {},
                      list->visualItemRect(list->item(row, 1)).center());
  }
  Panel& P(int p) { return app.ws().panel(p); }

  // The order of these members matters: they are destroyed from last to first, so the window goes
  // before the application it was started on, and the folder is removed last.
  TempFolder folder;
  // A fixed random source: the window must not pick a joke title or text now and then.
  Application app{nullptr, [] { return 0.99; }};
  std::unique_ptr<MainWindow> window;
};

TEST_F(WindowCommands, EveryCommandOfTheTableHasItsControl) {
  for (const CommandRow& row : CommandTable()) {
    // The length is passed along, so the conversion does not depend on a terminating zero in the
    // table's text.
    const QString name = QString::fromUtf8(row.name.data(), qsizetype(row.name.size()));
    // These controls are plain widgets rather than actions, so only their existence is checked;
    // the caption, shortcut and icon checks below need a QAction.
    if (row.place == CommandPlace::kPanelColumn || row.name == "bintypebox") {
      EXPECT_NE(window->findChild<QWidget*>(name), nullptr) << row.name;
      continue;
    }
    QAction* a = window->findChild<QAction*>(name);
    ASSERT_NE(a, nullptr) << row.name;
    if (!row.caption.empty()) {
      // Only the part before the first tab counts, because a menu text may carry a shortcut hint
      // after it: "Open\tCtrl+O" is compared as "Open".
      EXPECT_EQ(a->text().section('\t', 0, 0),
                QString::fromUtf8(row.caption.data(), qsizetype(row.caption.size())))
          << row.name;
    }
    if (!row.shortcut.empty() && row.place == CommandPlace::kMenu) {
      EXPECT_EQ(a->shortcut(), QKeySequence(QString::fromUtf8(row.shortcut.data(),
                                                              qsizetype(row.shortcut.size()))))
          << row.name;
    }
    if (row.place == CommandPlace::kToolbar) {
      EXPECT_FALSE(a->icon().isNull()) << row.name;
      EXPECT_FALSE(a->toolTip().isEmpty()) << row.name;
    }
    // The check runs one way only. No data is loaded here, so a usable command may well be
    // disabled too.
    if (!row.usable) {
      EXPECT_FALSE(a->isEnabled()) << row.name;
    }
  }
  // Joining the captions compares the texts and the order of the top-level menus in one step, and
  // a failure prints both lists whole.
  QStringList captions, expected;
  for (QAction* a : window->menuBar()->actions()) captions << a->text();
  for (const MenuRow& m : MenuTable())
    if (m.parent.empty())
      expected << QString::fromUtf8(m.caption.data(), qsizetype(m.caption.size()));
  EXPECT_EQ(captions.join(",").toStdString(), expected.join(",").toStdString());
  EXPECT_EQ(expected.size(), 10);  // with "&Edit"
  // Submenus hang in their menus where their first item is.
  EXPECT_EQ(Menu("mm_isistat")->title(), "ISI Statistics");
  EXPECT_TRUE(Menu("mm_interspike")->actions().contains(Menu("mm_isistat")->menuAction()));
  EXPECT_TRUE(Menu("mm_isistat")->actions().contains(Action("m_isimean")));
}

TEST_F(WindowCommands, AnalysisMenusWaitForData) {
  for (const char* menu :
       {"mm_interspike", "mm_burst", "mm_sdf", "mm_fourier", "mm_plot", "mm_poststimulus"})
    EXPECT_FALSE(Menu(menu)->menuAction()->isEnabled()) << menu;
  EXPECT_TRUE(Menu("mm_file")->menuAction()->isEnabled());
  // The settings that start on show their check marks from the start.
  for (const char* item : {"m_showaxes", "m_showaps", "m_onebyone", "m_lookforddf"})
    EXPECT_TRUE(Action(item)->isChecked()) << item;
  EXPECT_FALSE(Action("m_cursors")->isChecked());
  Load();
  for (const char* menu : {"mm_interspike", "mm_sdf", "mm_plot"})
    EXPECT_TRUE(Menu(menu)->menuAction()->isEnabled()) << menu;
  EXPECT_FALSE(Menu("mm_poststimulus")->menuAction()->isEnabled());
}

TEST_F(WindowCommands, AnalysisButtonsOfTheToolbarWaitForData) {
  const char* analysis[] = {"isibut", "sdfgaussbut", "fourspectrobut",
                            "bcpbut", "pt_ynbut",    "pt_histobut"};
  for (const char* name : analysis) EXPECT_FALSE(Action(name)->isEnabled()) << name;
  EXPECT_FALSE(window->findChild<QWidget*>("bintypebox")->isEnabled());
  EXPECT_TRUE(Action("openbut")->isEnabled());
  Load();
  for (const char* name : analysis) EXPECT_TRUE(Action(name)->isEnabled()) << name;
  EXPECT_TRUE(window->findChild<QWidget*>("bintypebox")->isEnabled());
  // With data, the selected panel's rules still decide: Y/t is not offered for
  // an SDF panel.
  EXPECT_TRUE(Action("pt_ytbut")->isEnabled());
  // This turns the selected panel into an SDF panel, so the button goes off although the data is
  // still loaded.
  Action("m_sdfgauss")->trigger();
  EXPECT_FALSE(Action("pt_ytbut")->isEnabled());
}

TEST_F(WindowCommands, WindowHasTheKeysAgainAfterADialog) {
  Load();
  QWidget other;
  // The runner never runs the dialog. It activates another window and returns Rejected, so the
  // main window must take the activation back by itself after each command. The events are
  // processed here and again after the trigger because activation changes arrive through the event
  // loop.
  window->SetDialogRunner([&](QDialog&) {
    // The dialog took the activation, as a modal dialog does.
    other.show();
    other.activateWindow();
    QCoreApplication::processEvents();
    return int(QDialog::Rejected);
  });
  for (const char* name : {"m_setparam", "m_allopt", "m_about"}) {
    Action(name)->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), window.get()) << name;
  }
}

// "Save graph as..." and "Save panels as..." write the format the dialog's
// filter names; a name typed without an extension takes the filter's.
TEST_F(WindowCommands, SavesTheGraphAndThePanelsAsPictures) {
  Load();
  // The filter is an index into the dialog's name filters, typed is the name the user enters, and
  // written is the file expected on disk. The first and third cases leave out the extension:
  // "graph2x" with filter 3 must become "graph2x.png". The magic is the start of the file's
  // content, which proves the format independently of the name.
  struct Case {
    const char* item;
    int filter;
    const char* typed;
    const char* written;
    const char* magic;
  };
  const Case cases[] = {{"m_savegraphas", 0, "graph", "graph.svg", "<?xml"},
                        {"m_savegraphas", 1, "graph.pdf", "graph.pdf", "%PDF"},
                        {"m_savegraphas", 3, "graph2x", "graph2x.png", "\x89PNG"},
                        {"m_savepanelsas", 0, "panels.svg", "panels.svg", "<?xml"}};
  for (const Case& c : cases) {
    const std::string path = folder.File(c.typed);
    window->SetDialogRunner([&](QDialog& d) {
      // The cast holds because both save commands used here open a file dialog. Returning Accepted
      // without running it leaves the chosen filter and name in place for the command to read.
      auto& files = static_cast<QFileDialog&>(d);
      files.selectNameFilter(files.nameFilters().at(c.filter));
      files.selectFile(QString::fromStdString(path));
      return int(QDialog::Accepted);
    });
    Action(c.item)->trigger();
    std::ifstream in(folder.File(c.written), std::ios::binary);
    // Five bytes cover the longest magic, "<?xml". The PDF and PNG marks have four, hence the
    // substr below. A missing file or one shorter than five bytes leaves the stream in a failed
    // state, which the ASSERT catches.
    std::string head(5, '\0');
    in.read(head.data(), 5);
    ASSERT_TRUE(in.good()) << c.written;
    EXPECT_EQ(head.substr(0, std::strlen(c.magic)), c.magic) << c.written;
  }
  // The 2x bitmap has twice the panel's pixels.
  QImage twice(QString::fromStdString(folder.File("graph2x.png")));
  EXPECT_EQ(twice.width(), 2 * P(1).width);
  EXPECT_EQ(twice.height(), 2 * P(1).height);
  // The vector picture keeps its axis texts as text.
  std::ifstream svg(folder.File("graph.svg"));
  const std::string text((std::istreambuf_iterator<char>(svg)), std::istreambuf_iterator<char>());
  // The angle brackets require the title to be the whole content of an element. A title drawn as
  // glyph outlines would not be found.
  EXPECT_NE(text.find(">Spike number [-]<"), std::string::npos);
}

TEST_F(WindowCommands, LongChannelNamesNeverCoverTheAnalysis) {
  Load();
  app.ws().channel(1).name = std::string(200, 'N');
  // The name was written straight into the model, so a command is run and its events are processed
  // before the labels are read. The shown text must then end in an ellipsis (U+2026) and start no
  // further left than the caption's text is wide, while the tooltip keeps all 200 letters.
  Action("m_isi")->trigger();
  QCoreApplication::processEvents();
  auto* caption = window->findChild<QLabel*>(QString("Panlab1"));
  auto* names = window->findChild<QLabel*>(QString("cellab1"));
  ASSERT_NE(names, nullptr);
  EXPECT_TRUE(names->text().endsWith(QChar(0x2026))) << names->text().toStdString();
  EXPECT_GE(names->x(), caption->fontMetrics().horizontalAdvance(caption->text()));
  EXPECT_EQ(names->toolTip().toStdString(), std::string(200, 'N'));
}

TEST_F(WindowCommands, FontDialogClosedWithOkAloneKeepsThePanelFont) {
  // QFontInfo describes the font actually in use rather than the one requested, so a silent
  // substitution by the dialog shows up as well.
  const QFontInfo before(window->text_painter().font());
  window->SetDialogRunner([](QDialog& d) {
    d.show();
    QCoreApplication::processEvents();
    d.accept();
    return d.result();
  });
  Action("m_screenfont")->trigger();
  const QFontInfo after(window->text_painter().font());
  EXPECT_EQ(after.family(), before.family());
  EXPECT_EQ(after.italic(), before.italic());
  EXPECT_EQ(after.styleName(), before.styleName());
}

TEST_F(WindowCommands, MenuItemsRecomputeTheSelectedPanel) {
  Load();
  Action("m_histo")->trigger();
  EXPECT_EQ(P(1).plot_type, pt::kHistogram);
  EXPECT_EQ(Status(1).toStdString(), "Counts [1/s] vs. ISI [s]");
  // The expected caption is worked out from the workspace, so this checks that the label was
  // refreshed after the command, not its wording.
  EXPECT_EQ(window->findChild<QLabel*>("Panlab1")->text().toStdString(), PanelLabel(app.ws(), 1));
  Action("m_sdfgauss")->trigger();
  EXPECT_EQ(P(1).graph_type, gt::kSdf);
  Action("m_cmap")->trigger();
  EXPECT_EQ(P(1).plot_type, pt::kColourMap);
  // The check marks and enabled states follow the selected panel.
  Action("m_isi")->trigger();
  EXPECT_EQ(P(1).graph_type, gt::kIsi);
  EXPECT_EQ(P(1).plot_type, pt::kYn);
  EXPECT_TRUE(Action("m_plotyt")->isEnabled());
  Action("m_sdfgauss")->trigger();
  EXPECT_FALSE(Action("m_plotyt")->isEnabled());
}

TEST_F(WindowCommands, KeysStepTheParameterSelectPanelsAndChangeTheKernel) {
  Load();
  const double ihwd = app.ws().params.isi_histogram_width;
  window->findChild<QTableWidget*>("paramlist")->setCurrentCell(2, 1);
  // The click lands on the value cell of row 2, the histogram width, so that "+" has a parameter
  // to step.
  QTest::mouseClick(window->findChild<QTableWidget*>("paramlist")->viewport(), Qt::LeftButton, {},
                    window->findChild<QTableWidget*>("paramlist")
                        ->visualItemRect(window->findChild<QTableWidget*>("paramlist")->item(2, 1))
                        .center());
  Key("+");
  EXPECT_GT(app.ws().params.isi_histogram_width, ihwd);
  EXPECT_EQ(Cell("paramlist", 2, 0), "IHWd");
  Key("p");
  EXPECT_EQ(app.ws().selected_panel, 2);
  EXPECT_EQ(window->findChild<QLabel*>("Panlab2")->palette().color(QPalette::Window),
            window->palette().color(QPalette::Highlight));
  // Read after "p" has moved the selection to panel 2, because "k" acts on the selected panel.
  const int kernel = P(2).bin_kernel;
  Key("k");
  EXPECT_NE(P(2).bin_kernel, kernel);
}

// UpDown1 narrows the time window by powers of two and ScrollBar1 moves it;
// every panel follows.
TEST_F(WindowCommands, TimeScaleControlsMoveTheTimeWindow) {
  Load();
  auto* updown = window->findChild<QSpinBox*>("UpDown1");
  auto* scrollbar = window->findChild<QScrollBar*>("ScrollBar1");
  ASSERT_NE(updown, nullptr);
  ASSERT_NE(scrollbar, nullptr);
  const Workspace& ws = app.ws();
  const double duration = ws.recording_duration;
  // The halving below is measured against the full recording, so the window has to start at that
  // width.
  ASSERT_EQ(ws.window_width, duration);
  updown->stepUp();
  EXPECT_EQ(updown->value(), 1);
  EXPECT_DOUBLE_EQ(ws.window_width, duration / 2.0);
  EXPECT_TRUE(scrollbar->isEnabled());
  // The count for the first half of the recording. The last check needs strictly more in the full
  // window, so the example must have spikes in its second half too.
  const std::int32_t spikes_shown = P(1).y_count;
  // 100 puts the window at the end of the recording: with the width halved, it runs from duration
  // / 2 to duration.
  scrollbar->setValue(100);
  EXPECT_DOUBLE_EQ(ws.t1, duration);
  EXPECT_DOUBLE_EQ(ws.t0, duration / 2.0);
  EXPECT_NE(P(1).y_count, 0);
  updown->setValue(0);
  EXPECT_DOUBLE_EQ(ws.window_width, duration);
  EXPECT_GT(P(1).y_count, spikes_shown);
}

// Without data the application refuses the step; the control stays at 0.
TEST_F(WindowCommands, TimeScaleStepWithoutDataIsPutBack) {
  auto* updown = window->findChild<QSpinBox*>("UpDown1");
  updown->stepUp();
  EXPECT_EQ(updown->value(), 0);
}

TEST_F(WindowCommands, WheelOverTheParameterListStepsTheSelectedParameter) {
  Load();
  auto* list = window->findChild<QTableWidget*>("paramlist");
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    list->visualItemRect(list->item(2, 1)).center());
  ASSERT_EQ(Cell("paramlist", 2, 0), "IHWd");
  const double ihwd = app.ws().params.isi_histogram_width;
  const QPoint at = list->visualItemRect(list->item(2, 1)).center();
  // An angle delta of 120 is one notch of a common mouse wheel, and its sign gives the direction.
  // One notch up and one down must cancel out, so the parameter ends at its starting value.
  QWheelEvent up(at, list->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                 Qt::NoModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(list->viewport(), &up);
  EXPECT_GT(app.ws().params.isi_histogram_width, ihwd);
  QWheelEvent down(at, list->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(list->viewport(), &down);
  EXPECT_DOUBLE_EQ(app.ws().params.isi_histogram_width, ihwd);
}

TEST_F(WindowCommands, ZoomWindowDrawnWithTheMouseFillsTheZoomedPanel) {
  Load();
  PanelBox* box = window->panel_box(1);
  const QImage before = box->Picture();
  const int x0 = box->width() / 4, x1 = box->width() / 2;
  const int y0 = 5, y1 = box->height() - 30;
  QTest::mousePress(box, Qt::LeftButton, {}, QPoint(x0, y0));
  // The drag moves in quarters. Multiplying before dividing makes the last move land exactly on
  // the release point: from 100 to 200 the stops are 125, 150, 175 and 200.
  for (int i = 1; i <= 4; ++i)
    QTest::mouseMove(box, QPoint(x0 + (x1 - x0) * i / 4, y0 + (y1 - y0) * i / 4));
  QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(x1, y1));
  ASSERT_TRUE(P(5).zoom_active);
  EXPECT_EQ(P(5).graph_type, P(1).graph_type);
  EXPECT_GT(P(5).zoom.last, P(5).zoom.first);
  EXPECT_LT(P(5).zoom.last - P(5).zoom.first, P(1).y_count);
  // The outline stands on panel 1's picture, and the statistics describe the range.
  EXPECT_NE(box->Picture(), before);
  // Both ends of the zoom range belong to it, hence the + 1: indices 2 to 6 are 5 values.
  EXPECT_EQ(Cell("statlist", 0, 1).toInt(), P(5).zoom.last - P(5).zoom.first + 1);
  // Zoom windows close when the window is resized.
  window->resize(window->width() + 40, window->height());
  QCoreApplication::processEvents();
  EXPECT_FALSE(P(5).zoom_active);
}

TEST_F(WindowCommands, DialogsOpenFromTheirCommands) {
  Load();
  QStringList titles, filters;
  window->SetDialogRunner([&](QDialog& d) {
    titles << d.windowTitle();
    // fileTypeCombo is the object name of the filter box inside Qt's own file dialog, so a native
    // dialog would give no filters here. Dialogs without such a box add only their title.
    if (auto* types = d.findChild<QComboBox*>("fileTypeCombo"))
      for (int i = 0; i < types->count(); ++i) filters << types->itemText(i);
    return int(QDialog::Rejected);
  });
  for (const char* name : {"m_setparam", "m_renamech", "m_allopt", "m_about", "m_open"})
    Action(name)->trigger();
  EXPECT_EQ(titles.join("|").toStdString(),
            "Enter the parameter|Rename channel|Options|About Quorvex|Open data file");
  // Each filter reads once, as the user knows it.
  EXPECT_EQ(filters.join("|").toStdString(),
            "Quorvex data (*.QVD, *.QVF)|DAT files (Old version)|TXT files (ASCII)|"
            "ASC files (DASYLab ASCII)|INW files (Input waveforms)|"
            "Spike-sorted sessions (NWB, Phy, CSV/TSV)");
  // Help is a window of its own and does not pass through the dialog runner, so it is checked by
  // its visibility.
  Action("m_helpmenus")->trigger();
  EXPECT_TRUE(window->help_window()->isVisible());
}

TEST_F(WindowCommands, StatisticsRowsPickedWithTheMouseAreCopiedTogether) {
  Load();
  // Both values are read before picking starts, because the cells then show "?" and "ON" instead
  // of numbers.
  const double count = Cell("statlist", 0, 1).toDouble();
  const double mean = Cell("statlist", 3, 1).toDouble();
  Action("m_setrange")->trigger();
  EXPECT_EQ(Cell("statlist", 0, 1), "?");
  // Row 5 is clicked twice, so its second click takes it out again and rows 0 and 3 remain.
  for (int row : {0, 3, 5, 5}) ClickStatistics(row, Qt::LeftButton);
  EXPECT_EQ(Cell("statlist", 0, 1), "ON");
  EXPECT_EQ(Cell("statlist", 3, 1), "ON");
  EXPECT_EQ(Cell("statlist", 5, 1), "?");  // picked and dropped again
  ClickStatistics(0, Qt::RightButton);
  EXPECT_EQ(Cell("statlist", 0, 1), "--");
  EXPECT_FALSE(Action("m_onebyone")->isChecked());
  auto* list = window->findChild<QTableWidget*>("statlist");
  // The item view takes a double click as the second press of a click.
  ClickStatistics(1, Qt::LeftButton);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {},
                     list->visualItemRect(list->item(1, 1)).center());
  // The clipboard is read after the clicks on row 1, so it also shows that they added nothing:
  // just the count and the mean remain, separated by a tab.
  const QStringList values = QGuiApplication::clipboard()->text().split('\t');
  ASSERT_EQ(values.size(), 2) << QGuiApplication::clipboard()->text().toStdString();
  EXPECT_EQ(values[0].trimmed().toDouble(), count);
  EXPECT_NEAR(values[1].trimmed().toDouble(), mean, 1e-5);
}

TEST_F(WindowCommands, BackgroundColourPaintsTheWindowAndEveryPanel) {
  Load();
  const QColor chosen(255, 255, 160);
  window->SetDialogRunner([&](QDialog& d) {
    // The colour is set before accept, so that the dialog closes with it as its result.
    static_cast<QColorDialog&>(d).setCurrentColor(chosen);
    d.accept();
    return d.result();
  });
  Action("pm_backcolor")->trigger();
  EXPECT_EQ(window->findChild<QWidget*>("client")->palette().color(QPalette::Window), chosen);
  for (int p = 1; p <= 8; ++p) {
    const QImage picture = window->panel_box(p)->Picture();
    // Counts the pixels of exactly the chosen colour, each match adding 1. More than a third must
    // match: in a picture of 300 x 100 that is over 10000 pixels.
    int background = 0;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x) background += picture.pixelColor(x, y) == chosen;
    // Most of a graph is the space around its data.
    EXPECT_GT(background, picture.width() * picture.height() / 3) << p;
  }
}

TEST_F(WindowCommands, StimulusItemsMarkTheSelectedPanelsDisplay) {
  Load("stim_trials.txt");
  ASSERT_TRUE(app.ws().inw_loaded);
  // Clicking a panel's caption selects the panel, and the check marks read below are those of
  // panel 3.
  QTest::mouseClick(window->findChild<QLabel*>("Panlab3"), Qt::LeftButton);
  ASSERT_EQ(app.ws().selected_panel, 3);
  EXPECT_TRUE(Action("m_stimoriginal")->isChecked());
  EXPECT_FALSE(Action("m_stimhide")->isChecked());
  // The display choices exclude each other: picking the derivative must also take the mark off the
  // original.
  Action("m_stimderivative")->trigger();
  EXPECT_TRUE(Action("m_stimderivative")->isChecked());
  EXPECT_FALSE(Action("m_stimoriginal")->isChecked());
  // An analysis of its own, not a way of showing the waveform: no check box.
  EXPECT_TRUE(Action("m_spta")->isEnabled());
  EXPECT_FALSE(Action("m_spta")->isCheckable());
}

TEST_F(WindowCommands, UndoNamesItsStepAndClosingWithChangesAsksFirst) {
  Load();
  EXPECT_FALSE(Action("m_undo")->isEnabled());
  EXPECT_FALSE(Action("undobut")->isEnabled());
  Action("m_addcspike")->trigger();
  EXPECT_EQ(Action("m_undo")->text(), "&Undo Add a closing spike");
  EXPECT_TRUE(Action("m_undo")->isEnabled());
  EXPECT_EQ(Action("undobut")->toolTip(), "Undo Add a closing spike");
  EXPECT_EQ(window->windowTitle(), "*Quorvex 4.3 * bursting.qvf");

  QString asked;
  // The runner answers Cancel, which must stop the close: close() returns false and the window
  // stays visible. The object name recorded here shows that the question about unsaved changes was
  // the one asked.
  window->SetDialogRunner([&](QDialog& d) {
    asked = d.objectName();
    return static_cast<int>(QMessageBox::Cancel);
  });
  EXPECT_FALSE(window->close());
  EXPECT_EQ(asked, "UnsavedChangesBox");
  EXPECT_TRUE(window->isVisible());

  // Undoing the only change brings back the loaded state, so the asterisk leaves the title and the
  // step moves over to redo.
  Action("m_undo")->trigger();
  EXPECT_EQ(window->windowTitle(), "Quorvex 4.3 * bursting.qvf");
  EXPECT_EQ(Action("m_redo")->text(), "&Redo Add a closing spike");
  // Cleared so that a second question would be noticed. The runner is still installed and would
  // answer Cancel, so a box shown here would make close() fail as well.
  asked.clear();
  EXPECT_TRUE(window->close());
  EXPECT_TRUE(asked.isEmpty());
}

}  // namespace
}  // namespace qv
