// ui/command_controls.cpp - builds the controls of the command table and applies control states.
#include "ui/command_controls.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "app/command_table.h"
#include "app/control_states.h"
#include "ui/icons.h"

namespace qv {
namespace {

// What the rules last decided for a toolbar button, apart from the data.
constexpr char kRuleEnabled[] = "qv_rule_enabled";

// A string_view need not end in a zero byte, so the length is passed along with the pointer.
QString FromView(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// These are the groups whose toolbar buttons SyncToolbarWithData disables while no data is loaded.
bool IsAnalysisGroup(CommandGroup group) {
  return group == CommandGroup::kInterspike || group == CommandGroup::kSdf ||
         group == CommandGroup::kFourier || group == CommandGroup::kBurst ||
         group == CommandGroup::kPlot;
}

}  // namespace

CommandControls::CommandControls(QMainWindow& window, QToolBar& toolbar, QComboBox& bin_kernel_box,
                                 CommandHandler on_command)
    : window_(window), on_command_(std::move(on_command)) {
  // All menus are created before any command is placed, since a row's path may name any of them.
  // Only those without a parent go into the menu bar here.
  std::map<std::string_view, QMenu*, std::less<>> menus;
  for (const MenuRow& m : MenuTable()) {
    auto* menu = new QMenu(FromView(m.caption), &window_);
    menu->setObjectName(FromView(m.name));
    menus[m.name] = menu;
    if (m.parent.empty()) window_.menuBar()->addMenu(menu);
  }
  // A submenu hangs in its parent where its first item appears.
  std::map<std::string_view, bool, std::less<>> placed;
  panel_popup_ = new QMenu(&window_);
  panel_popup_->setObjectName("plotpopup");
  list_popup_ = new QMenu(&window_);
  list_popup_->setObjectName("parampopup");
  int toolbar_position = 0;
  for (const CommandRow& row : CommandTable()) {
    switch (row.place) {
      case CommandPlace::kMenu: {
        QMenu* menu = nullptr;
        // Walks a path such as "A/B": the first round only finds A, the second hangs B in A if
        // that has not been done yet, and the command then goes into B. A name that the menu table
        // lacks makes at() throw.
        std::string_view path = row.menu;
        while (!path.empty()) {
          const std::size_t slash = path.find('/');
          const std::string_view name = path.substr(0, slash);
          QMenu* next = menus.at(name);
          if (menu != nullptr && !placed[name]) {
            menu->addMenu(next);
            placed[name] = true;
          }
          menu = next;
          path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        }
        if (menu != nullptr) AddCommand(menu, row);
        break;
      }
      case CommandPlace::kToolbar:
        if (row.name == "bintypebox") {
          // The bin kernel box stands among the buttons, where the table puts it.
          toolbar.insertWidget(toolbar.actions().value(toolbar_position), &bin_kernel_box);
        } else {
          // No widget is passed, because AddCommand would append the action at the end; the next
          // line inserts it at its position instead.
          QAction* a = AddCommand(nullptr, row);
          toolbar.insertAction(toolbar.actions().value(toolbar_position), a);
          if (QWidget* button = toolbar.widgetForAction(a)) button->setObjectName(a->objectName());
        }
        // Counts the controls placed so far, which is also the index of the first action the
        // toolbar held before. With one old action X, the first button goes in front of X and the
        // second between the first and X. Past the end value() gives null, and Qt then appends.
        ++toolbar_position;
        break;
      case CommandPlace::kPanelPopup:
        AddCommand(panel_popup_, row);
        break;
      case CommandPlace::kListPopup:
        AddCommand(list_popup_, row);
        break;
      case CommandPlace::kPanelColumn:
        break;  // the rotation buttons of the right-hand column
    }
  }
  // Designed as disabled, and no rule ever enables them.
  for (const CommandRow& row : CommandTable())
    if (!row.usable)
      for (QAction* a : window_.findChildren<QAction*>(FromView(row.name))) a->setEnabled(false);
}

QAction* CommandControls::AddCommand(QWidget* where, const CommandRow& row) {
  const QString name = FromView(row.name);
  // The window is the parent, whichever menu or toolbar shows the action, so the searches by
  // object name in this class find it.
  auto* a = new QAction(FromView(row.caption), &window_);
  a->setObjectName(name);
  if (!row.shortcut.empty()) {
    const QString keys = FromView(row.shortcut);
    // A pop-up item only names the key of its menu twin; two live shortcuts
    // on one key would make Qt ignore both.
    if (row.place == CommandPlace::kMenu)
      a->setShortcut(QKeySequence(keys));
    else
      a->setText(a->text() + "\t" + keys);
  }
  if (!row.hint.empty()) a->setToolTip(FromView(row.hint));
  if (row.place == CommandPlace::kToolbar) {
    a->setIcon(CommandIcon(name));
    if (a->icon().isNull()) a->setText(name);
  }
  a->setCheckable(row.checkable);
  // The lambda keeps its own copy of the name for the handler's view to point into. It also holds
  // this object's address, so the object has to live as long as its actions can be triggered.
  const std::string command(row.name);
  QObject::connect(a, &QAction::triggered, &window_, [this, command] { on_command_(command); });
  if (where != nullptr) where->addAction(a);
  return a;
}

void CommandControls::Apply(const ControlStates& states, bool data_loaded) {
  // The rules go first: they may enable an analysis button although no data is loaded, and the
  // second step then disables it again.
  ApplyRuleStates(states);
  SyncToolbarWithData(data_loaded);
}

void CommandControls::SyncToolbarWithData(bool data_loaded) {
  for (const CommandRow& row : CommandTable()) {
    if (row.place != CommandPlace::kToolbar || !IsAnalysisGroup(row.group) || !row.usable) continue;
    const QString name = FromView(row.name);
    // The action is tried first because its toolbar button carries the same object name. The bin
    // kernel box has no action of that name and is found as a widget.
    QObject* control = window_.findChild<QAction*>(name);
    if (control == nullptr) control = window_.findChild<QWidget*>(name);
    if (control == nullptr) continue;
    // No recorded rule counts as enabled. The result is not written back to the property, so a
    // button disabled for want of data returns to what its rule said once data is there: a rule of
    // false stays disabled, a rule of true or none becomes enabled.
    const QVariant rule = control->property(kRuleEnabled);
    const bool enabled = data_loaded && (!rule.isValid() || rule.toBool());
    if (auto* a = qobject_cast<QAction*>(control))
      a->setEnabled(enabled);
    else
      static_cast<QWidget*>(control)->setEnabled(enabled);
  }
}

void CommandControls::ApplyRuleStates(const ControlStates& states) {
  // Each field of a state is optional, and one that is not set leaves the control as it was.
  for (const auto& [name, state] : states.all()) {
    const QString object = QString::fromStdString(name);
    bool found = false;
    for (QAction* a : window_.findChildren<QAction*>(object)) {
      found = true;
      if (state.enabled) {
        a->setEnabled(*state.enabled);
        a->setProperty(kRuleEnabled, *state.enabled);
      }
      if (state.visible) a->setVisible(*state.visible);
      if (state.text) a->setText(QFile::decodeName(state.text->c_str()));
      // An item without a check mark of its own stays a plain item when a
      // rule only says it carries none.
      for (const std::optional<bool>& mark : {state.checked, state.pressed})
        if (mark && (*mark || a->isCheckable())) {
          // Qt ignores setChecked on an action that is not checkable, so this comes first.
          // setChecked does not emit triggered, so the command handler is not called. If both
          // marks are set, pressed is applied last and wins.
          a->setCheckable(true);
          a->setChecked(*mark);
        }
    }
    for (QMenu* m : window_.findChildren<QMenu*>(object)) {
      found = true;
      if (state.enabled) m->menuAction()->setEnabled(*state.enabled);
    }
    // A toolbar button shares its name with its action and follows it, so widgets are searched
    // only when no action or menu matched.
    if (found) continue;
    QWidget* w = window_.findChild<QWidget*>(object);
    if (w == nullptr) continue;
    if (state.enabled) {
      w->setEnabled(*state.enabled);
      w->setProperty(kRuleEnabled, *state.enabled);
    }
    if (state.visible) w->setVisible(*state.visible);
    if (auto* button = qobject_cast<QAbstractButton*>(w)) {
      if (state.pressed) button->setChecked(*state.pressed);
      if (state.text) button->setText(QString::fromStdString(*state.text));
      if (state.bold) {
        QFont f = button->font();
        f.setBold(*state.bold);
        button->setFont(f);
      }
    } else if (auto* box = qobject_cast<QComboBox*>(w)) {
      if (state.text) {
        // Keeps the box from reporting this change through its signals as if the user had made the
        // choice.
        const QSignalBlocker block(box);
        box->setCurrentText(QString::fromStdString(*state.text));
      }
    }
  }
}

}  // namespace qv
