// tests/ui/window_inputs_test.cpp - every control of the main window that takes input reaches the
// application: the walk over the window finds each one, and using it changes what it should.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMetaMethod>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/channel_buttons.h"
#include "app/command_table.h"
#include "app/commands.h"
#include "app/panel_select.h"
#include "app/time_scale.h"
#include "model/parameter_table.h"
#include "support/case_printing.h"
#include "support/sample_data.h"
#include "support/temp_folder.h"
#include "ui/main_window.h"
#include "ui/started_window.h"
#include "ui/panel_box.h"

namespace qv {
namespace {

using test_support::PrintTo;
using test_support::SampleChannel;
using test_support::TempFolder;
using test_support::WriteSampleFile;

QString FromView(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// Controls that take no input on purpose: the rows of the command table
// the window's design disables for good. Each stays disabled with data too.
struct InertControl {
  const char* name;
  const char* reason;
};
constexpr InertControl kInertControls[] = {
    {"m_printsetup", "printing is not offered; pictures are saved as files instead"},
    {"m_printgraph", "printing is not offered; File > Save graph as... writes the graph"},
    {"m_fileinfo", "disabled in the window's design, no file summary is built"},
    {"m_isidevcum", "disabled in the window's design, the analysis is not offered"},
    {"m_shuffling", "disabled in the window's design, the analysis is not offered"},
    {"m_isifiltering", "disabled in the window's design, the analysis is not offered"},
    {"m_adaptexp", "disabled in the window's design, the kernel is not offered"},
};

const InertControl* FindInert(const QString& name) {
  for (const InertControl& c : kInertControls)
    if (name == c.name) return &c;
  return nullptr;
}

// QObject keeps these questions protected; a member pointer named through a
// subclass may ask them of any object.
struct SignalProbe : QObject {
  static bool Connected(const QObject& object, const QMetaMethod& signal) {
    return (object.*(&SignalProbe::isSignalConnected))(signal);
  }
  static int Listeners(const QObject& object, const char* signal) {
    return (object.*(&SignalProbe::receivers))(signal);
  }
};

// Qt's menus and toolbars listen to the actions they show, so an action's
// listener proves nothing by itself. An action reaches the application when
// it has more listeners than a new action shown in the same places.
bool HasListenerBeyondQt(QAction& action) {
  QAction probe;
  QList<QWidget*> shown_in;
  for (QObject* o : action.associatedObjects())
    if (qobject_cast<QMenu*>(o) != nullptr || qobject_cast<QToolBar*>(o) != nullptr)
      shown_in.push_back(static_cast<QWidget*>(o));
  for (QWidget* w : shown_in) w->addAction(&probe);
  const int qt_own = SignalProbe::Listeners(probe, SIGNAL(triggered(bool)));
  for (QWidget* w : shown_in) w->removeAction(&probe);
  return SignalProbe::Listeners(action, SIGNAL(triggered(bool))) > qt_own;
}

// Eight cells of a few hundred spikes each, so that every channel button
// has its channel.
std::vector<SampleChannel> EightCells() {
  std::vector<SampleChannel> cells;
  for (int c = 1; c <= 8; ++c) {
    SampleChannel cell{"Cell " + std::to_string(c), {}, {}};
    double t = 0.01 * c;
    for (int k = 0; k < 300; ++k) {
      // Irregular but fixed intervals between 20 and 60 ms, in bursts of five.
      t += k % 5 == 4 ? 0.06 : 0.02 + 0.004 * ((k * 7 + c) % 5);
      cell.spikes.push_back(t);
    }
    cells.push_back(std::move(cell));
  }
  return cells;
}

class WindowWithData {
 public:
  explicit WindowWithData(TempFolder& folder) {
    window = test::StartedWindow(app, folder.path().string());
    window->OpenStartupFile(WriteSampleFile(folder.File("eight cells.qvf"), EightCells()));
    QCoreApplication::processEvents();
  }
  Panel& Selected() { return app.ws().panel(app.ws().selected_panel); }
  // A command given through the application, not through a control, so
  // that the trial of one control does not rest on another.
  void Run(const std::function<void()>& command) {
    ASSERT_TRUE(app.RunCommand(command));
    window->ShowSelectedPanel(app.ws().selected_panel);
    QCoreApplication::processEvents();
  }
  void Execute(std::string_view command) {
    ASSERT_EQ(ExecuteCommand(app, command), CommandOutcome::kDone) << command;
    window->ShowSelectedPanel(app.ws().selected_panel);
    QCoreApplication::processEvents();
  }

  // A fixed random source: the window must not pick a joke title or text now and then.
  Application app{nullptr, [] { return 0.99; }};
  std::unique_ptr<MainWindow> window;
};

// One control used as the user uses it: the window is brought where the
// control works, then the application's state that the use must change is
// read before and after.
struct InputTrial {
  std::string name;  // the control's object name
  std::function<void(WindowWithData&)> prepare;
  std::function<void(QWidget&)> use;
  std::function<std::string(WindowWithData&)> observe;
};

std::string Format(const char* format, auto... values) {
  return QString::asprintf(format, values...).toStdString();
}

void Click(QWidget& w) { QTest::mouseClick(&w, Qt::LeftButton, {}, w.rect().center()); }

std::vector<InputTrial> Trials() {
  std::vector<InputTrial> trials;
  auto channels = [](WindowWithData& d) {
    return Format("c0=%d c1=%d", d.Selected().c0, d.Selected().c1);
  };
  auto selected_panel = [](WindowWithData& d) {
    return Format("panel=%d", d.app.ws().selected_panel);
  };
  for (int n = 1; n <= kMaxChannels; ++n) {
    // The button of the channel already chosen changes nothing; another is chosen first.
    const int other = n == 1 ? 2 : 1;
    trials.push_back({Format("cbut0%d", n),
                      [other](WindowWithData& d) {
                        d.Run([&] { PressChannelButton(d.app, 0, other); });
                      },
                      Click, channels});
    // The C1 row serves the analyses of two channels, the ISI sequence among them.
    trials.push_back({Format("cbut1%d", n),
                      [other](WindowWithData& d) {
                        d.Execute("m_isi");
                        d.Run([&] { PressChannelButton(d.app, 1, other); });
                      },
                      Click, channels});
  }
  for (int p = 1; p <= kPanelCount; ++p) {
    auto select_another = [p](WindowWithData& d) {
      d.Run([&] { PanelSelect(d.app, p % kPanelCount + 1); });
    };
    trials.push_back({Format("plotpan%d", p), select_another, Click, selected_panel});
    trials.push_back({Format("Panlab%d", p), select_another, Click, selected_panel});
  }
  auto selected_parameter = [](WindowWithData& d) {
    return Format("row=%d id=%d value=%s", d.app.parameter_row(), d.app.ws().parameter_id,
                  ParameterListValueText(d.app.ws().params, d.app.ws().parameter_id).c_str());
  };
  auto third_parameter = [](WindowWithData& d) {
    d.app.set_parameter_row(3);
    d.app.ws().parameter_id = ParameterIdOfRow(d.Selected().graph_type, 3);
    ASSERT_NE(d.app.ws().parameter_id, 0);
  };
  trials.push_back({"paramincbut", third_parameter, Click, selected_parameter});
  trials.push_back({"paramdecbut", third_parameter, Click, selected_parameter});
  trials.push_back({"paramlist", nullptr,
                    [](QWidget& w) {
                      auto& list = static_cast<QTableWidget&>(w);
                      QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                                        list.visualItemRect(list.item(4, 1)).center());
                    },
                    selected_parameter});
  // A press picks a row for the statistics copy once "Set range" asks for rows.
  trials.push_back({"statlist", [](WindowWithData& d) { d.Execute("m_setrange"); },
                    [](QWidget& w) {
                      auto& list = static_cast<QTableWidget&>(w);
                      QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                                        list.visualItemRect(list.item(0, 1)).center());
                    },
                    [](WindowWithData& d) { return d.app.statistics_list().values[0]; }});
  auto rotation = [](WindowWithData& d) { return Format("step=%d", d.Selected().rotation_step); };
  auto return_map_3d = [](WindowWithData& d) {
    d.Execute("m_isi");
    d.Execute("m_3dretmap");
  };
  trials.push_back({"left3dbut", return_map_3d, Click, rotation});
  trials.push_back({"right3dbut", return_map_3d, Click, rotation});
  trials.push_back({"bintypebox", nullptr,
                    [](QWidget& w) { QTest::keyClick(&w, Qt::Key_Down); },
                    [](WindowWithData& d) { return Format("kernel=%d", d.Selected().bin_kernel); }});
  auto time_window = [](WindowWithData& d) {
    const Workspace& ws = d.app.ws();
    return Format("t0=%.9g width=%.9g", ws.t0, ws.window_width);
  };
  trials.push_back({"UpDown1", nullptr, [](QWidget& w) { static_cast<QSpinBox&>(w).stepUp(); },
                    time_window});
  // The position moves only a window narrower than the recording.
  trials.push_back({"ScrollBar1",
                    [](WindowWithData& d) {
                      d.Run([&] { TimeScaleResolution(d.app, 2); });
                      d.window->SetTimeScale(d.app.interaction().time_scale);
                    },
                    [](QWidget& w) {
                      static_cast<QScrollBar&>(w).triggerAction(QAbstractSlider::SliderPageStepAdd);
                    },
                    time_window});
  return trials;
}

bool IsInputWidget(const QWidget* w) {
  return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
         qobject_cast<const QAbstractSlider*>(w) || qobject_cast<const QComboBox*>(w) ||
         qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractItemView*>(w) ||
         qobject_cast<const PanelBox*>(w);
}

// The user signals of a control; the window must listen to each.
std::vector<QMetaMethod> UserSignals(const QWidget* w) {
  if (qobject_cast<const PanelBox*>(w))
    return {QMetaMethod::fromSignal(&PanelBox::mousePressed),
            QMetaMethod::fromSignal(&PanelBox::mouseMoved),
            QMetaMethod::fromSignal(&PanelBox::mouseReleased),
            QMetaMethod::fromSignal(&PanelBox::doubleClicked),
            QMetaMethod::fromSignal(&PanelBox::wheelTurned),
            QMetaMethod::fromSignal(&PanelBox::popupRequested)};
  if (qobject_cast<const QAbstractButton*>(w))
    return {QMetaMethod::fromSignal(&QAbstractButton::clicked)};
  if (qobject_cast<const QSpinBox*>(w)) return {QMetaMethod::fromSignal(&QSpinBox::valueChanged)};
  if (qobject_cast<const QAbstractSlider*>(w))
    return {QMetaMethod::fromSignal(&QAbstractSlider::valueChanged)};
  if (qobject_cast<const QComboBox*>(w)) return {QMetaMethod::fromSignal(&QComboBox::activated)};
  if (qobject_cast<const QTableWidget*>(w))
    return {QMetaMethod::fromSignal(&QTableWidget::cellDoubleClicked)};
  if (qobject_cast<const QLineEdit*>(w))
    return {QMetaMethod::fromSignal(&QLineEdit::editingFinished)};
  return {};
}

// Qt's own parts of a control (the line edit of a spin box, the scroll bars
// of a list, the overflow button of the toolbar) are served by Qt.
bool IsPartOfAControl(const QWidget* w, const QWidget* window) {
  if (w->objectName().startsWith("qt_")) return true;
  for (const QWidget* up = w->parentWidget(); up != nullptr && up != window;
       up = up->parentWidget())
    if (IsInputWidget(up)) return true;
  return false;
}

class WindowInputs : public ::testing::Test {
 protected:
  TempFolder folder;
};

// The walk: every control of the window that takes input is a trial below,
// a command of the table, or listed as inert with its reason.
TEST_F(WindowInputs, EveryInputWidgetIsTriedOrListedAsInert) {
  WindowWithData d(folder);
  MainWindow& window = *d.window;
  std::set<QString> tried;
  for (const InputTrial& t : Trials()) tried.insert(QString::fromStdString(t.name));

  std::set<QString> walked;
  for (QWidget* w : window.findChildren<QWidget*>()) {
    // The dialogs and the pop-up menus are windows of their own.
    if (w->window() != &window || !IsInputWidget(w) || IsPartOfAControl(w, &window)) continue;
    const QString name = w->objectName();
    SCOPED_TRACE(name.toStdString() + " (" + w->metaObject()->className() + ")");
    if (auto* button = qobject_cast<QToolButton*>(w); button && button->defaultAction()) {
      // A toolbar button of a command: its action is checked with the others.
      EXPECT_EQ(button->defaultAction()->parent(), &window);
      EXPECT_EQ(button->defaultAction()->objectName(), name);
      continue;
    }
    walked.insert(name);
    ASSERT_FALSE(name.isEmpty()) << "an input widget without a name";
    EXPECT_TRUE(tried.count(name) == 1 || FindInert(name) != nullptr)
        << "neither tried nor listed as inert";
    for (const QMetaMethod& signal : UserSignals(w))
      EXPECT_TRUE(SignalProbe::Connected(*w, signal)) << signal.name().toStdString();
  }
  // The trials name controls of the window; a caption bar is a label that
  // takes its press through the window's filter.
  for (const QString& name : tried)
    EXPECT_TRUE(walked.count(name) == 1 || window.findChild<QLabel*>(name) != nullptr)
        << name.toStdString() << ": a trial of a control the walk does not find";

  const QAction* toolbar_toggle = window.findChild<QToolBar*>("ToolBar1")->toggleViewAction();
  int actions = 0;
  for (QAction* a : window.findChildren<QAction*>()) {
    // Separators, the slots of widgets in the toolbar and the items that
    // open submenus carry no command; the toolbar's own hide item is never
    // offered, since the toolbar stands in the client area.
    if (a->isSeparator() || qobject_cast<QWidgetAction*>(a) || a->menu() != nullptr ||
        a == toolbar_toggle)
      continue;
    const QString name = a->objectName();
    SCOPED_TRACE(name.toStdString());
    ++actions;
    if (const InertControl* inert = FindInert(name)) {
      EXPECT_FALSE(a->isEnabled()) << inert->reason;
      continue;
    }
    // Its command runs by its name: it must be one the application knows.
    const CommandRow* row = FindCommand(name.toStdString());
    ASSERT_NE(row, nullptr) << "an item that is no command";
    EXPECT_TRUE(row->usable) << "disabled for good, but not listed as inert";
    EXPECT_TRUE(HasListenerBeyondQt(*a)) << "nothing but Qt listens to it";
  }
  // Each command row has its item, except the controls of the table that
  // are widgets of their own (the bin kernel box, the rotation buttons).
  int widget_rows = 0;
  for (const CommandRow& row : CommandTable()) {
    const QString name = FromView(row.name);
    if (window.findChild<QAction*>(name) == nullptr) {
      EXPECT_NE(window.findChild<QWidget*>(name), nullptr) << row.name;
      EXPECT_EQ(tried.count(name), 1u) << row.name;
      ++widget_rows;
    }
  }
  EXPECT_EQ(actions + widget_rows, static_cast<int>(CommandTable().size()));
  // The list of inert controls names controls that exist and nothing the
  // table offers.
  for (const InertControl& c : kInertControls) {
    EXPECT_NE(window.findChild<QAction*>(c.name), nullptr) << c.name;
    const CommandRow* row = FindCommand(c.name);
    ASSERT_NE(row, nullptr) << c.name;
    EXPECT_FALSE(row->usable) << c.name;
  }
}

class InputReachesTheApplication : public ::testing::TestWithParam<InputTrial> {
 protected:
  TempFolder folder;
};

TEST_P(InputReachesTheApplication, UsingTheControlChangesTheApplicationState) {
  const InputTrial& trial = GetParam();
  WindowWithData d(folder);
  ASSERT_TRUE(d.app.ws().data_loaded);
  if (trial.prepare) trial.prepare(d);
  QWidget* w = d.window->findChild<QWidget*>(QString::fromStdString(trial.name));
  ASSERT_NE(w, nullptr);
  // What the user cannot see or reach does not count as used.
  ASSERT_TRUE(w->isVisible());
  ASSERT_TRUE(w->isEnabled());
  const std::string before = trial.observe(d);
  trial.use(*w);
  QCoreApplication::processEvents();
  EXPECT_NE(trial.observe(d), before) << "the application did not notice";
}

INSTANTIATE_TEST_SUITE_P(Controls, InputReachesTheApplication, ::testing::ValuesIn(Trials()));

}  // namespace
}  // namespace qv
