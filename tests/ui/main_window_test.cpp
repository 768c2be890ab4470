// tests/ui/main_window_test.cpp - the main window: caption, size, panels and start-up file.
#include "ui/main_window.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QMessageBox>
#include <QStatusBar>
#include <QTableWidget>
#include <QToolButton>
#include <memory>

#include "model/workspace.h"
#include "support/sample_data.h"
#include "support/temp_folder.h"
#include "ui/command_line.h"

namespace qv {
namespace {

using test_support::TempFolder;
using test_support::WriteSampleFile;

class MainWindowTest : public ::testing::Test {
 protected:
  MainWindowTest() : ws(std::make_unique<Workspace>()), window(*ws, folder.path().string()) {
    window.show();
    QCoreApplication::processEvents();
  }

  template <typename T = QWidget>
  T* Child(const QString& name) {
    T* w = window.findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name.toStdString();
    return w;
  }
  // Geometry in the coordinates of the window's client area.
  QRect Rect(const QString& name) {
    QWidget* w = Child(name);
    return QRect(w->mapTo(window.centralWidget(), QPoint(0, 0)), w->size());
  }

  TempFolder folder;
  std::unique_ptr<Workspace> ws;
  TQV4Main window;
};

TEST_F(MainWindowTest, StartsWithTitleAndMinimumSize) {
  EXPECT_EQ(window.objectName(), "TQV4Main");
  EXPECT_EQ(window.windowTitle(), "Quorvex 4.3");
  EXPECT_EQ(window.minimumSize(), QSize(800, 692));
  window.resize(640, 480);
  EXPECT_GE(window.width(), 800);
  EXPECT_GE(window.height(), 692);
}

TEST_F(MainWindowTest, EightPanelsWithCaptionBarsInArrangementOne) {
  for (int p = 1; p <= 8; ++p) {
    auto* caption = Child<QLabel>(QString("Panlab%1").arg(p));
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text().toStdString(), PanelCaption(p));
    EXPECT_TRUE(caption->isVisible());
    EXPECT_TRUE(Child(QString("plotpan%1").arg(p))->isVisible());
    EXPECT_NE(Child(QString("cellab%1").arg(p)), nullptr);
    const QRect bar = Rect(QString("Panlab%1").arg(p));
    const QRect box = Rect(QString("plotpan%1").arg(p));
    EXPECT_EQ(box.top(), bar.bottom() + 1) << p;
    EXPECT_EQ(box.left(), bar.left()) << p;
    EXPECT_EQ(box.width(), bar.width()) << p;
    EXPECT_GT(box.height(), 0) << p;
  }
  // Panels 1..4 stacked over the full width, panels 5..8 side by side below.
  const int client_width = window.centralWidget()->width();
  for (int p = 1; p <= 4; ++p) {
    EXPECT_EQ(Rect(QString("plotpan%1").arg(p)).width(), client_width - 102 - 2);
    if (p > 1) {
      EXPECT_GT(Rect(QString("Panlab%1").arg(p)).top(),
                Rect(QString("plotpan%1").arg(p - 1)).bottom());
    }
  }
  for (int p = 5; p <= 8; ++p) {
    const QRect box = Rect(QString("plotpan%1").arg(p));
    EXPECT_GT(box.top(), Rect("plotpan4").bottom()) << p;
    EXPECT_EQ(box.bottom() + 1, window.centralWidget()->height()) << p;
    if (p > 5) {
      EXPECT_GT(box.left(), Rect(QString("plotpan%1").arg(p - 1)).right()) << p;
    }
  }
  EXPECT_EQ(Rect("plotpan8").right() + 1, client_width - 102 - 1);
}

TEST_F(MainWindowTest, RightColumnHoldsTheListsAndButtons) {
  auto* paramlist = Child<QTableWidget>("paramlist");
  auto* statlist = Child<QTableWidget>("statlist");
  ASSERT_TRUE(paramlist && statlist);
  EXPECT_EQ(paramlist->rowCount(), 15);
  EXPECT_EQ(paramlist->columnCount(), 2);
  EXPECT_EQ(paramlist->toolTip(), "Parameters for the graphs");
  EXPECT_EQ(statlist->rowCount(), 11);
  EXPECT_EQ(statlist->columnCount(), 2);
  EXPECT_EQ(statlist->toolTip(), "Statistics on zoomed data");
  const int column_left = window.centralWidget()->width() - 93;
  for (const char* name : {"paramlist", "statlist", "cbut01", "cbut08", "cbut11", "cbut18"})
    EXPECT_GE(Rect(name).left(), column_left) << name;
  EXPECT_EQ(Child<QToolButton>("cbut14")->text(), "4");
  // No 3D return map is selected, so the rotation buttons stay hidden.
  EXPECT_FALSE(Child("left3dbut")->isVisible());
  EXPECT_FALSE(Child("right3dbut")->isVisible());
}

TEST_F(MainWindowTest, StatusBarHasFourFields) {
  const int widths[] = {202, 260, 28, 50};
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(Child(QString("statusfield%1").arg(i))->width(), widths[i]) << i;
  EXPECT_EQ(Child<QLabel>("statusfield0")->text(), "Idle");
}

TEST_F(MainWindowTest, ResizingLaysThePanelsOutAgain) {
  window.resize(1300, 900);
  QCoreApplication::processEvents();
  const int client_width = window.centralWidget()->width();
  EXPECT_EQ(Rect("plotpan1").width(), client_width - 102 - 2);
  EXPECT_EQ(Rect("plotpan8").bottom() + 1, window.centralWidget()->height());
  EXPECT_GE(Rect("statlist").left(), client_width - 93);
}

TEST_F(MainWindowTest, FileNamedByArgumentsWithBlanksIsLoaded) {
  const std::string path = WriteSampleFile(folder.File("my cell 1.qvf"));
  const CommandLine cl = ParseCommandLine(QString::fromStdString(path).split(' '));
  ASSERT_EQ(cl.data_file.toStdString(), path);
  window.OpenStartupFile(cl.data_file.toStdString());
  EXPECT_EQ(window.windowTitle(), "Quorvex 4.3 * my cell 1.qvf");
  EXPECT_TRUE(ws->data_loaded);
  EXPECT_EQ(ws->channel_count, 2);
  EXPECT_TRUE(window.findChildren<QMessageBox*>().isEmpty());
}

TEST_F(MainWindowTest, FileThatCannotBeReadShowsOneMessage) {
  const std::string path = folder.File("gone.qvf");
  window.OpenStartupFile(path);
  EXPECT_EQ(window.windowTitle(), "Quorvex 4.3 * gone.qvf");
  EXPECT_FALSE(ws->data_loaded);
  const QList<QMessageBox*> boxes = window.findChildren<QMessageBox*>();
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_TRUE(boxes[0]->isVisible());
  EXPECT_TRUE(boxes[0]->text().contains(QString::fromStdString(path)));
}

}  // namespace
}  // namespace qv
