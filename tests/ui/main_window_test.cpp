// tests/ui/main_window_test.cpp - the main window: start-up, layout, status bar, loads and
// shutdown.
#include "ui/main_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QHelpEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTableWidget>
#include <QToolButton>
#include <QToolTip>
#include <QUrl>
#include <fstream>
#include <memory>
#include <sstream>

#include "app/application.h"
#include "io/settings_files.h"
#include "model/workspace.h"
#include "support/sample_data.h"
#include "support/temp_folder.h"
#include "ui/command_line.h"
#include "ui/panel_box.h"

namespace qv {
namespace {

using test_support::TempFolder;
using test_support::WriteSampleFile;

const std::string kExamples = std::string(QV_SOURCE_DIR) + "/examples/";

class MainWindowTest : public ::testing::Test {
 protected:
  // The settings files of the work folder are written by the test before
  // the window starts.
  void Start() {
    window = std::make_unique<MainWindow>(app);
    // Installed before StartUp so that a dialog run through it from then on returns 0 at once
    // instead of waiting for a user.
    window->SetDialogRunner([](QDialog&) { return 0; });
    window->StartUp(folder.path().string());
    window->show();
    QCoreApplication::processEvents();
  }

  template <typename T = QWidget>
  T* Child(const QString& name) {
    T* w = window->findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name.toStdString();
    return w;
  }
  // Geometry in the coordinates of the window's client area.
  QRect Rect(const QString& name) {
    // A widget's own position is relative to its direct parent, so it is mapped to the central
    // widget; rectangles from different parents can then be compared.
    QWidget* w = Child(name);
    return QRect(w->mapTo(window->centralWidget(), QPoint(0, 0)), w->size());
  }
  QString Cell(const char* grid, int row, int column) {
    return Child<QTableWidget>(grid)->item(row, column)->text();
  }

  TempFolder folder;
  // A fixed random source: the window must not pick a joke title or text now and then.
  Application app{nullptr, [] { return 0.99; }};
  // Declared last so that it is destroyed first, while the app it was built on and the work folder
  // still exist.
  std::unique_ptr<MainWindow> window;
};

TEST_F(MainWindowTest, StartsWithTitleMinimumSizeAndPanelOneSelected) {
  Start();
  EXPECT_EQ(window->windowTitle(), "Quorvex 4.3");
  EXPECT_EQ(window->minimumSize(), QSize(800, 692));
  window->resize(640, 480);
  EXPECT_GE(window->width(), 800);
  EXPECT_GE(window->height(), 692);
  EXPECT_EQ(app.ws().selected_panel, 1);
  EXPECT_EQ(Child<QLabel>("Panlab1")->palette().color(QPalette::Window),
            window->palette().color(QPalette::Highlight));
  EXPECT_NE(Child<QLabel>("Panlab2")->palette().color(QPalette::Window),
            window->palette().color(QPalette::Highlight));
  EXPECT_EQ(Child<QLabel>("Panlab6")->toolTip(), "Panel #6 (zoomed #2)");
  EXPECT_EQ(Cell("statlist", 3, 0), "Mean");
  EXPECT_EQ(Cell("statlist", 3, 1), "--");
  EXPECT_EQ(Cell("paramlist", 0, 0), "IOrd");
}

// How far from a value cell's left and right edges its ink lies, as the list
// is drawn now; -1 from the left when the cell is blank.
std::pair<int, int> ValueInk(QTableWidget* grid, int row) {
  QCoreApplication::processEvents();
  const QImage shot = grid->viewport()->grab().toImage();
  const QRect cell = grid->visualRect(grid->model()->index(row, 1));
  // A pixel beside the top right corner is taken as the cell's background. On white paper of 255 a
  // pixel counts as ink below 175, so faint smoothing at glyph edges is ignored.
  const int paper = qGray(shot.pixel(cell.right() - 1, cell.top() + 1));
  int first = -1, last = -1;
  for (int x = cell.left(); x <= cell.right(); ++x)
    for (int y = cell.top(); y <= cell.bottom(); ++y)
      if (qGray(shot.pixel(x, y)) < paper - 80) {
        if (first < 0) first = x - cell.left();
        last = x - cell.left();
      }
  // In a cell 50 wide with its last ink in column 47, the right gap is 50 - 1 - 47 = 2. A blank
  // cell gives -1 and the full width of 50.
  return {first, cell.width() - 1 - last};
}

// The tool tip the list shows over a cell.
std::string ToolTipOver(QTableWidget* grid, int row, int column) {
  const QRect cell = grid->visualRect(grid->model()->index(row, column));
  // The event goes to the viewport, where item views handle help events. sendEvent returns after
  // it was handled, so the tip's text can be read at once, and it is copied before the tip is
  // hidden.
  QHelpEvent help(QEvent::ToolTip, cell.center(), grid->viewport()->mapToGlobal(cell.center()));
  QCoreApplication::sendEvent(grid->viewport(), &help);
  const std::string text = QToolTip::text().toStdString();
  QToolTip::hideText();
  return text;
}

// A value wider than its cell is shortened with "…" and shown whole in the
// tool tip; the list keeps the whole text for whoever reads it. Cut at the
// cell's edge, the glyphs would run into its last pixel columns.
TEST_F(MainWindowTest, LongStatisticsValuesAreShortenedNeverCut) {
  Start();
  StatisticsList list;
  list.labels.fill("Mean");
  list.values.fill("--");
  const std::string long_values[] = {"-1.234567E+0005", "123456789012", "poisson_20010214.txt"};
  for (int r = 0; r < 3; ++r) list.values[static_cast<std::size_t>(r)] = long_values[r];
  list.values[4] = "70.000";
  window->ShowStatistics(list);
  auto* grid = Child<QTableWidget>("statlist");
  // A selected cell is painted in other colours, which would upset the background and ink test of
  // ValueInk.
  grid->clearSelection();
  for (int r = 0; r < 3; ++r) {
    SCOPED_TRACE(long_values[r]);
    EXPECT_EQ(Cell("statlist", r, 1).toStdString(), long_values[r]);
    const auto [from_left, short_of_right] = ValueInk(grid, r);
    EXPECT_GE(from_left, 0);
    EXPECT_LE(from_left, 6);
    EXPECT_GE(short_of_right, 2) << "the text runs to the cell's edge";
    EXPECT_EQ(ToolTipOver(grid, r, 1), long_values[r]);
  }
  // A value that fits is written whole, as before, and has no tool tip of its own.
  EXPECT_EQ(Cell("statlist", 4, 1), "70.000");
  EXPECT_NE(ToolTipOver(grid, 4, 1), "70.000");
  EXPECT_GT(ValueInk(grid, 4).second, 0);
}

// Short labels leave their room to the values: an eight-digit count beside
// "N" is written whole. Longer labels take their room back, up to the
// column's width of old.
TEST_F(MainWindowTest, StatisticsValuesTakeTheRoomTheLabelsLeave) {
  Start();
  auto* grid = Child<QTableWidget>("statlist");
  // Taken before the test's own lists are shown: the two columns trade width between them, and
  // their sum has to stay at this value.
  const int total = grid->columnWidth(0) + grid->columnWidth(1);
  StatisticsList list;
  list.labels.fill("N");
  list.values.fill("--");
  list.values[0] = "12345678";
  window->ShowStatistics(list);
  grid->clearSelection();
  const QFontMetrics metrics(grid->font());
  EXPECT_EQ(grid->columnWidth(0) + grid->columnWidth(1), total);
  EXPECT_GE(grid->columnWidth(1), metrics.horizontalAdvance("12345678") + 4);
  EXPECT_NE(ToolTipOver(grid, 0, 1), "12345678");
  EXPECT_GE(ValueInk(grid, 0).second, 2);
  EXPECT_GE(ValueInk(grid, 0).first, 0);

  list.labels.fill("Mean");
  list.labels[4] = "Median";
  window->ShowStatistics(list);
  EXPECT_EQ(grid->columnWidth(0) + grid->columnWidth(1), total);
  // Median has to fit with 4 pixels to spare, yet the label column may not grow past 42, so the
  // values keep the rest.
  EXPECT_GE(grid->columnWidth(0), metrics.horizontalAdvance("Median") + 4);
  EXPECT_LE(grid->columnWidth(0), 42);
  EXPECT_NE(ToolTipOver(grid, 4, 0), "Median");
}

TEST_F(MainWindowTest, EightPanelsWithCaptionBarsInArrangementOne) {
  Start();
  for (int p = 1; p <= 8; ++p) {
    auto* caption = Child<QLabel>(QString("Panlab%1").arg(p));
    ASSERT_NE(caption, nullptr);
    EXPECT_TRUE(caption->isVisible());
    EXPECT_NE(Child(QString("cellab%1").arg(p)), nullptr);
    const QRect bar = Rect(QString("Panlab%1").arg(p));
    const QRect box = Rect(QString("plotpan%1").arg(p));
    // QRect::bottom() is the last row inside, top + height - 1: a bar of height 20 at 0 has bottom
    // 19, and the box starts at 20, directly beneath.
    EXPECT_EQ(box.top(), bar.bottom() + 1) << p;
    EXPECT_EQ(box.width(), bar.width()) << p;
    // The renderers draw at the size the layout gave the panel.
    EXPECT_EQ(app.ws().panel(p).width, box.width()) << p;
    EXPECT_EQ(app.ws().panel(p).height, box.height()) << p;
  }
  // Panels 1 to 4 each span the same width: at a client width of 800 that is 800 - 102 - 2 = 696.
  const int client_width = window->centralWidget()->width();
  for (int p = 1; p <= 4; ++p)
    EXPECT_EQ(Rect(QString("plotpan%1").arg(p)).width(), client_width - 102 - 2);
  for (int p = 5; p <= 8; ++p)
    EXPECT_EQ(Rect(QString("plotpan%1").arg(p)).bottom() + 1, window->centralWidget()->height());
  // The extra width goes to the panels while the list stays near the right edge: at a client width
  // of 1300 panel 1 is 1196 wide and the list starts at 1207 or later.
  window->resize(1300, 900);
  QCoreApplication::processEvents();
  EXPECT_EQ(Rect("plotpan1").width(), window->centralWidget()->width() - 102 - 2);
  EXPECT_GE(Rect("statlist").left(), window->centralWidget()->width() - 93);
}

TEST_F(MainWindowTest, StatusBarFieldsAndProgressBar) {
  Start();
  const int widths[] = {202, 260, 28};
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(Child(QString("statusfield%1").arg(i))->width(), widths[i]) << i;
  EXPECT_GE(Child(QString("statusfield3"))->width(), 50);
  EXPECT_EQ(Child<QLabel>("statusfield0")->text(), "Idle");
  // QProgressBar ignores a value outside its range, so 140 has to be limited to 100 before it is
  // set; otherwise the old value would stay.
  window->SetProgress(140);
  EXPECT_EQ(Child<QProgressBar>("calcprogress")->value(), 100);
}

TEST_F(MainWindowTest, StartUpReadsTheSettingsFilesOfTheWorkFolder) {
  {
    // A throwaway workspace supplies the desktop file. Both files have to be on disk before Start,
    // and leaving the block closes the stream, which flushes the list.
    auto ws = std::make_unique<Workspace>();
    ws->panel_arrangement = 3;
    WriteDesktopFile(*ws, WindowGeometry{40, 30, 1100, 760}, folder.path().string());
    std::ofstream fil(folder.File("QV4.FIL"), std::ios::binary);
    fil << "/data/a.QVF\r\n/data/sub/b.qvd\r\n/data/c.QVF\r\n";
  }
  Start();
  EXPECT_EQ(window->width(), 1100);
  EXPECT_EQ(window->height(), 760);
  for (int p : {3, 4, 7, 8}) EXPECT_FALSE(Child(QString("plotpan%1").arg(p))->isVisible()) << p;
  for (int p : {1, 2, 5, 6}) EXPECT_TRUE(Child(QString("plotpan%1").arg(p))->isVisible()) << p;
  // The menu text is a number with its mnemonic plus the file name without its folder. Three paths
  // were listed, so the fourth action exists but is hidden.
  EXPECT_EQ(Child<QAction>("m_filelist1")->text(), "&1 a.QVF");
  EXPECT_EQ(Child<QAction>("m_filelist2")->text(), "&2 b.qvd");
  EXPECT_TRUE(Child<QAction>("m_filelist3")->isVisible());
  EXPECT_FALSE(Child<QAction>("m_filelist4")->isVisible());

  // Closing writes the recent list back.
  std::filesystem::remove(folder.File("QV4.FIL"));
  window->close();
  std::ifstream fil(folder.File("QV4.FIL"), std::ios::binary);
  std::stringstream text;
  text << fil.rdbuf();
  EXPECT_EQ(text.str(), "/data/a.QVF\r\n/data/sub/b.qvd\r\n/data/c.QVF\r\n");
}

TEST_F(MainWindowTest, ExampleFileFillsThePanelsCaptionsAndLists) {
  Start();
  window->OpenStartupFile(kExamples + "bursting.qvf");
  EXPECT_EQ(window->windowTitle(), "Quorvex 4.3 * bursting.qvf");
  ASSERT_TRUE(app.ws().data_loaded);
  EXPECT_EQ(Child<QLabel>("Panlab1")->text().toStdString(), PanelLabel(app.ws(), 1));
  EXPECT_EQ(Child<QLabel>("cellab1")->text().toStdString(), app.ws().channel(1).name);
  EXPECT_TRUE(Child<QLabel>("statusfield3")->text().startsWith("Points: "));
  EXPECT_EQ(Cell("statlist", 0, 1).toInt(), app.ws().panel(1).y_count);
  EXPECT_GT(app.ws().panel(1).y_count, 100);
  // The picture is the graph: more than the background.
  const QImage picture = window->panel_box(1)->Picture();
  int drawn = 0;
  // Sampled near the top right corner, which is expected to be free of drawing. != binds tighter
  // than +=, so each differing pixel adds 1 to the count.
  const QColor background = picture.pixelColor(picture.width() - 2, 1);
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) drawn += picture.pixelColor(x, y) != background;
  EXPECT_GT(drawn, 500);
  EXPECT_TRUE(window->findChildren<QMessageBox*>().isEmpty());
}

TEST_F(MainWindowTest, FileNamedByArgumentsWithBlanksIsLoaded) {
  Start();
  const std::string path = WriteSampleFile(folder.File("my cell 1.qvf"));
  // Splitting at blanks gives the pieces an unquoted path would arrive in, here ending in "my",
  // "cell" and "1.qvf"; ParseCommandLine has to join them into one path again.
  const CommandLine cl = ParseCommandLine(QString::fromStdString(path).split(' '));
  window->OpenStartupFile(cl.data_file.toStdString());
  EXPECT_EQ(window->windowTitle(), "Quorvex 4.3 * my cell 1.qvf");
  EXPECT_TRUE(app.ws().data_loaded);
  EXPECT_EQ(app.ws().channel_count, 2);
}

TEST_F(MainWindowTest, FileThatCannotBeReadShowsOneMessageWithoutWaiting) {
  Start();
  const std::string path = folder.File("gone.qvf");
  // The file was never created. The call has to return with its message box still open, so the box
  // cannot be one that blocks; it is then found as a child of the window.
  window->OpenStartupFile(path);
  EXPECT_EQ(window->windowTitle(), "Quorvex 4.3 * gone.qvf");
  EXPECT_FALSE(app.ws().data_loaded);
  const QList<QMessageBox*> boxes = window->findChildren<QMessageBox*>();
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_TRUE(boxes[0]->isVisible());
  EXPECT_TRUE(boxes[0]->text().contains(QString::fromStdString(path)));
}

TEST_F(MainWindowTest, DroppedDataFileIsOpened) {
  Start();
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(kExamples + "bursting.qvf"))});
  // Qt delivers a drop to a widget that accepted the drag first, so both events are sent in that
  // order. They point to data without owning it, so data has to outlive them.
  QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(window.get(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(window.get(), &drop);
  EXPECT_TRUE(app.ws().data_loaded);
  EXPECT_EQ(window->windowTitle(), "Quorvex 4.3 * bursting.qvf");
}

TEST_F(MainWindowTest, EscapePollNotesEscapeAndDropsOtherInput) {
  Start();
  int keys_seen = 0;
  // Counts key presses on their way to the widget; returning false lets them pass on, so the
  // filter does not alter what is tested.
  struct Counter : QObject {
    int* count;
    explicit Counter(int* c) : count(c) {}
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::KeyPress) ++*count;
      return false;
    }
  } counter(&keys_seen);
  QWidget* paramlist = Child("paramlist");
  paramlist->installEventFilter(&counter);
  // Posted, not sent: the events must wait in the queue for EscapePressed to find them. postEvent
  // takes ownership, hence the plain new.
  QCoreApplication::postEvent(paramlist,
                              new QKeyEvent(QEvent::KeyPress, Qt::Key_P, Qt::NoModifier, "p"));
  QCoreApplication::postEvent(paramlist,
                              new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
  // A button release is kept for the end of the command, so that a drag
  // does not stay open.
  PanelBox* box = window->panel_box(1);
  QSignalSpy released(box, &PanelBox::mouseReleased);
  QCoreApplication::postEvent(box, new QMouseEvent(QEvent::MouseButtonRelease, QPointF(5, 5),
                                                   box->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                                                   Qt::NoButton, Qt::NoModifier));
  // This call goes through the queue: Escape is noted, the P ahead of it is dropped without
  // reaching the list, and the release is held back, so both counts are still 0.
  EXPECT_TRUE(window->EscapePressed());
  EXPECT_EQ(keys_seen, 0);
  EXPECT_EQ(released.count(), 0);
  EXPECT_FALSE(window->EscapePressed());              // noted once
  // The held release is handed on once this command is over, and running the events brings it to
  // the panel box: the count goes from 0 to 1.
  window->findChild<QAction*>("m_about")->trigger();  // any command that ends
  QCoreApplication::processEvents();
  EXPECT_EQ(released.count(), 1);
}

}  // namespace
}  // namespace qv
