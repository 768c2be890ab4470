// tests/ui/dialogs_test.cpp - the parameter prompt, the options dialog and the about box.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "support/case_printing.h"
#include "support/temp_folder.h"
#include "ui/about_box.h"
#include "ui/options_dialog.h"
#include "ui/param_dialog.h"

namespace qv {
namespace {

using test_support::TempFolder;

TEST(ParamDialog, ShowsThePresetTextSelectedInTheEditField) {
  ParameterDialog dialog;
  dialog.Prepare("Rename channel", "Name of the cell and experimental protocol, etc.", "",
                 "Bursting cell A");
  dialog.show();
  QCoreApplication::processEvents();
  EXPECT_EQ(dialog.windowTitle(), "Rename channel");
  EXPECT_EQ(dialog.findChild<QLabel*>("Label1")->text(),
            "Name of the cell and experimental protocol, etc.");
  QLineEdit* edit = dialog.findChild<QLineEdit*>("paramed1");
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->selectedText(), "Bursting cell A");
  // Typing replaces the whole preset; Enter answers "OK".
  QTest::keyClicks(edit, "cell 2");
  // In a QDialog, Return typed in a line edit presses the default button, so the accepted result
  // depends on OK holding that role, which is checked below.
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.Text(), "cell 2");
  auto buttons = dialog.findChildren<QPushButton*>();
  ASSERT_EQ(buttons.size(), 2);
  EXPECT_EQ(buttons[0]->text(), "&OK");
  EXPECT_TRUE(buttons[0]->isDefault());
  EXPECT_EQ(buttons[1]->text(), "&Cancel");
}

// Each test gets its own Options with a dialog built on it, and reads options afterwards to see
// what the buttons stored.
class OptionsDialogTest : public ::testing::Test {
 protected:
  // Opens the dialog, lets `act` press its buttons, and closes it by Cancel
  // when `act` left it open.
  bool Open(const std::function<void()>& act) {
    // The callback takes the place of a modal event loop, so act runs straight through. The tests
    // expect true after an accepted OK and false after Cancel.
    return dialog.ShowOptionsDialog([&](QDialog& d) {
      d.show();
      QCoreApplication::processEvents();
      act();
      // A refused OK leaves the dialog visible, so it is closed here. After an accepted OK it is
      // hidden, OnCancel is skipped and the accepted result is returned.
      if (d.isVisible()) dialog.OnCancel();
      return d.result();
    });
  }
  QLineEdit* Edit(const char* name) { return dialog.findChild<QLineEdit*>(name); }
  QCheckBox* Box(const char* name) { return dialog.findChild<QCheckBox*>(name); }

  Options options;
  // Declared after options because members are constructed in order and this one is built from it.
  OptionsDialog dialog{options};
};

TEST_F(OptionsDialogTest, HasFivePagesEveryControlAndThreeButtons) {
  EXPECT_EQ(dialog.windowTitle(), "Options");
  auto* pages = dialog.findChild<QTabWidget*>();
  ASSERT_NE(pages, nullptr);
  ASSERT_EQ(pages->count(), 5);
  const char* titles[] = {"Program", "Interspike", "PSDF", "Animation", "Burst"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(pages->tabText(i), titles[i]);
  EXPECT_EQ(dialog.page(), OptionsPage::kPsdf);  // the page of the first opening
  for (const char* name :
       {"zoomwinlinked", "drawdiagonal", "doublepixel", "skipzero", "savecomment", "axistitle",
        "ISItoIHWd", "Histparequal", "Histnormalized", "showcmaplevel", "rankingnormalized",
        "ISIsymmapcheckb", "PrecWeight", "relbphase", "burstbarphase"})
    EXPECT_NE(Box(name), nullptr) << name;
  EXPECT_FALSE(Box("axistitle")->isEnabled());
  for (const char* name : {"nmframes_edit", "relwinwidth_edit", "delayframe_edit", "annrepets_edit",
                           "saveburst_edit", "minspnum_edit", "psdfth_edit", "precth_edit"})
    EXPECT_NE(Edit(name), nullptr) << name;
  for (const char* name : {"OKbut", "Cancelbut", "Defaultbut"})
    EXPECT_NE(dialog.findChild<QPushButton*>(name), nullptr) << name;
  EXPECT_TRUE(dialog.findChild<QPushButton*>("OKbut")->isDefault());
}

TEST_F(OptionsDialogTest, RefusedFieldKeepsTheDialogOpenWithItsTextSelected) {
  dialog.FillAnimationFields();
  EXPECT_EQ(Edit("delayframe_edit")->text(), "40.0");
  bool still_open = false;
  const bool ok = Open([&] {
    Box("drawdiagonal")->setChecked(true);
    Edit("nmframes_edit")->setText("4");
    dialog.OnOk();
    // The open state is read inside the callback, because Open cancels the dialog as soon as act
    // returns.
    still_open = dialog.isVisible();
    EXPECT_EQ(dialog.page(), OptionsPage::kAnimation);
    EXPECT_EQ(Edit("nmframes_edit")->selectedText(), "4");
    EXPECT_TRUE(Edit("nmframes_edit")->hasFocus());
  });
  EXPECT_TRUE(still_open);
  EXPECT_FALSE(ok);
  // The boxes were stored before the fields were looked at.
  EXPECT_TRUE(options.draw_diagonal);
  EXPECT_EQ(options.animation_frames, 100);
}

TEST_F(OptionsDialogTest, LettersForMinimumSpikesGoBackToTwo) {
  // 7 differs from the expected 2, so the test can tell a fallback to two from a field that merely
  // kept its old value.
  options.min_spikes_in_burst = 7;
  Open([&] {
    Edit("minspnum_edit")->setText("abc");
    dialog.OnOk();
  });
  EXPECT_EQ(Edit("minspnum_edit")->text(), "2");
  EXPECT_EQ(options.min_spikes_in_burst, 2);
}

TEST_F(OptionsDialogTest, DefaultChangesTheControlsAndOkStoresThem) {
  dialog.FillAnimationFields();
  bool ok = Open([&] {
    // The defaults go to the controls alone: the field reads 50.0, yet after Cancel options still
    // holds 40.0.
    dialog.OnDefaults();
    EXPECT_EQ(Edit("delayframe_edit")->text(), "50.0");
    dialog.OnCancel();
  });
  EXPECT_FALSE(ok);
  EXPECT_EQ(options.animation_delay, 40.0);
  ok = Open([&] {
    // The fields are not refilled for this second opening, so OK stores the typed 25 together with
    // the 50.0 left in the delay field.
    Edit("relwinwidth_edit")->setText("25");
    dialog.OnOk();
  });
  EXPECT_TRUE(ok);
  EXPECT_EQ(options.animation_relative_width, 25.0);
  // The controls kept the default delay from before.
  EXPECT_EQ(options.animation_delay, 50.0);
}

TEST_F(OptionsDialogTest, TheBoxFollowsTheToolbarButtonWhenShown) {
  // Set after the dialog was constructed, so the box can be right only if opening the dialog reads
  // the option afresh.
  options.isi_max_to_ihwd = true;
  Open([&] { EXPECT_TRUE(Box("ISItoIHWd")->isChecked()); });
}

struct SplashCase {
  double random;
  bool data_loaded;
  bool shown;
  const char* caption_while_shown;
};
// GoogleTest finds this by argument-dependent lookup, so it has to live in the namespace of
// SplashCase; without it a failing case would be printed as raw bytes.
void PrintTo(const SplashCase& c, std::ostream* os) {
  test_support::PrintFields(os, "random", c.random, "data_loaded", c.data_loaded, "shown", c.shown,
                            "caption_while_shown", c.caption_while_shown);
}

class Splash : public ::testing::TestWithParam<SplashCase> {};

TEST_P(Splash, ShowsOnlyWithoutDataAndSometimesSaysSplendid) {
  const SplashCase& c = GetParam();
  AboutBox box(QUrl(kDefaultWebAddress), "/tmp/w", [&] { return c.random; });
  QString caption;
  bool shown = false;
  // The runner reads the caption while the box counts as shown and returns at once. If it is never
  // called, shown stays false, as the data_loaded case expects.
  box.ShowAtStartUp(c.data_loaded, [&](QDialog&) {
    shown = true;
    caption = box.button()->text();
    return 0;
  });
  EXPECT_EQ(shown, c.shown);
  if (c.shown) {
    EXPECT_EQ(caption, c.caption_while_shown);
  }
  EXPECT_EQ(box.button()->text(), "Close");
  EXPECT_EQ(box.findChild<QLabel*>("Label1")->text(), "Quorvex 4.3");
}

// 0.149 and 0.15 pin the limit: below 0.15 the button says Splendid, from 0.15 on it says Close.
// In the last row 0.1 would give Splendid, but loaded data keeps the box from showing and its
// caption is not compared.
INSTANTIATE_TEST_SUITE_P(Cases, Splash,
                         ::testing::Values(SplashCase{0.1, false, true, "Splendid"},
                                           SplashCase{0.149, false, true, "Splendid"},
                                           SplashCase{0.15, false, true, "Close"},
                                           SplashCase{0.1, true, false, ""}));

// sendEvent delivers the move before returning, so callers can check visibility on the next line,
// and no real cursor is involved.
void MoveMouse(QWidget* target, QPoint at) {
  QMouseEvent move(QEvent::MouseMove, at, target->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QCoreApplication::sendEvent(target, &move);
}

TEST(AboutBox, FirstMouseMovementOverItsSurfaceClosesTheSplash) {
  AboutBox box(QUrl(kDefaultWebAddress), "/tmp/w", [] { return 0.9; });
  box.show();
  QCoreApplication::processEvents();
  QLabel* title = box.findChild<QLabel*>("Label1");
  MoveMouse(title, QPoint(2, 2));  // over a label: stays
  EXPECT_TRUE(box.isVisible());
  MoveMouse(&box, QPoint(2, 2));  // the margin of the box itself
  EXPECT_FALSE(box.isVisible());
  EXPECT_TRUE(box.dismissed());
  // Once dismissed, "About..." stays open when the mouse moves.
  box.show();
  MoveMouse(&box, QPoint(2, 2));
  EXPECT_TRUE(box.isVisible());
}

TEST(AboutBox, LinkOpensTheConfiguredAddressAndShowsTheWorkFolder) {
  TempFolder folder;
  const QString work = QString::fromStdString(folder.path().string());
  {
    // The inner block matters: QSettings writes pending values at the latest when destroyed, so
    // the address is in the file before WebAddressSetting reads it.
    QSettings settings(work + "/quorvex.conf", QSettings::IniFormat);
    settings.setValue("About/WebAddress", "https://lab.example.net/quorvex");
  }
  // The opener passed last to the box records the address here, so the click launches no browser.
  QUrl opened;
  AboutBox box(
      WebAddressSetting(work), work, [] { return 0.9; }, [&](const QUrl& url) { opened = url; });
  box.show();
  QTest::mouseClick(box.link(), Qt::LeftButton);
  EXPECT_EQ(opened, QUrl("https://lab.example.net/quorvex"));
  EXPECT_TRUE(box.isVisible());
  EXPECT_TRUE(box.findChild<QLabel*>("workfolder")->text().contains(work));
}

TEST(AboutBox, AddressSettingTakesOnlyWebAddresses) {
  TempFolder folder;
  const QString work = QString::fromStdString(folder.path().string());
  // Two schemes that are not web addresses, an empty value and text without a scheme: each has to
  // give the default.
  for (const char* value : {"file:///etc/passwd", "javascript:alert(1)", "", "not a url"}) {
    QSettings settings(work + "/quorvex.conf", QSettings::IniFormat);
    settings.setValue("About/WebAddress", value);
    // settings is still alive while the value is read back, so sync writes it to the file now
    // instead of leaving that to the destructor.
    settings.sync();
    EXPECT_EQ(WebAddressSetting(work), QUrl(kDefaultWebAddress)) << value;
  }
  EXPECT_EQ(WebAddressSetting(""), QUrl(kDefaultWebAddress));
}

}  // namespace
}  // namespace qv
