// ui/window_input_filter.cpp - key preview, clicks on lists and caption bars, the Escape poll.
#include "ui/window_input_filter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTableWidget>
#include <QWheelEvent>
#include <cstdlib>

#include "app/application.h"
#include "app/availability.h"
#include "app/channel_buttons.h"
#include "app/keys.h"
#include "app/panel_select.h"
#include "app/options_commands.h"

namespace qv {
namespace {

// Sees the events of the whole program before their receivers do and turns some of them into
// commands passed to run_. While PollForEscape pumps the event queue, the kinds listed here are
// swallowed, with Escape noted and mouse releases copied, whereas painting, timers and resizing go
// through. At other times eventFilter tries the wheel, the keys, the lists, the channel buttons
// and the captions in turn; returning true ends an event there, and falling through leaves it to
// its receiver as well. DeliverDeferredInput hands the copied releases back once polling is over.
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

WindowInputFilter::WindowInputFilter(Application& app, const FilteredWidgets& widgets,
                                     CommandRunner run, std::function<void()> lay_out)
    : app_(app), widgets_(widgets), run_(std::move(run)), lay_out_(std::move(lay_out)) {
  qApp->installEventFilter(this);
}

WindowInputFilter::~WindowInputFilter() { qApp->removeEventFilter(this); }

bool WindowInputFilter::PollForEscape() {
  // The flag must be up before events are pumped, because eventFilter runs inside processEvents
  // and tells by it that input is to be swallowed.
  polling_ = true;
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  polling_ = false;
  // Reading the flag also clears it, so one press of Escape answers one poll and does not stop the
  // next computation too.
  const bool seen = escape_seen_;
  escape_seen_ = false;
  return seen;
}

void WindowInputFilter::DeliverDeferredInput() {
  if (polling_ || deferred_.empty()) return;
  auto events = std::move(deferred_);
  deferred_.clear();
  // A receiver destroyed in the meantime reads as null and its event is freed with the vector;
  // otherwise release() gives the event to Qt's queue, which deletes it after delivery.
  for (auto& [receiver, event] : events)
    if (receiver) QCoreApplication::postEvent(receiver, event.release());
}

bool WindowInputFilter::eventFilter(QObject* watched, QEvent* event) {
  if (polling_ && IsUserInput(event->type())) {
    // Qt owns the event only for the length of this call, so a clone is kept.
    if (event->type() == QEvent::MouseButtonRelease)
      deferred_.emplace_back(watched, std::unique_ptr<QEvent>(event->clone()));
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
      escape_seen_ = true;
    // A close event must be ignored as well as stopped, since Qt closes the window when the event
    // comes back accepted.
    event->ignore();
    return true;
  }
  if (watched == widgets_.client && event->type() == QEvent::Resize) lay_out_();
  // The wheel over the parameter list steps the selected parameter, as it
  // does over a panel, instead of scrolling the list.
  QTableWidget* paramlist = widgets_.parameter_list;
  if (event->type() == QEvent::Wheel && paramlist != nullptr &&
      (watched == paramlist || watched == paramlist->viewport())) {
    // Fine-grained wheels send less than a notch (120) at a time, so the rest is carried over:
    // three events of 40 give one step at the third. Division truncates toward zero, so -150 gives
    // one step down and leaves -30.
    param_wheel_remainder_ += static_cast<QWheelEvent*>(event)->angleDelta().y();
    const int notches = param_wheel_remainder_ / 120;
    param_wheel_remainder_ -= notches * 120;
    if (notches != 0)
      run_([&] {
        for (int i = 0; i < std::abs(notches); ++i) StepSelectedParameter(app_, notches > 0);
      });
    // Consumed even when no full notch has come together, or the list would scroll on the small
    // turns.
    return true;
  }
  if (event->type() == QEvent::KeyPress && KeyPreview(watched, static_cast<QKeyEvent*>(event)))
    return true;
  QTableWidget* statlist = widgets_.statistics_list;
  if (statlist != nullptr && watched == statlist->viewport() &&
      event->type() == QEvent::MouseButtonPress) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    // rowAt gives -1 below the last row. The press is not consumed, so the table still handles it
    // after the command.
    const int row = statlist->rowAt(mouse->position().toPoint().y());
    if (row >= 0 && mouse->button() != Qt::MiddleButton)
      run_([&] { OnStatisticsListPress(app_, row, mouse->button() == Qt::RightButton); });
  }
  if (event->type() == QEvent::MouseButtonDblClick) {
    for (int n = 1; n <= kMaxChannels; ++n)
      if (watched->objectName() == QString::fromStdString(ChannelButtonName(0, n))) {
        run_([&] { DoubleClickChannelButton(app_, n); });
        return true;
      }
  }
  if (event->type() == QEvent::MouseButtonPress) {
    // Panels count from 1 and the captions array from 0.
    for (int p = 1; p <= kPanelCount; ++p)
      if (watched == widgets_.captions[static_cast<std::size_t>(p - 1)])
        run_([&] { PanelSelect(app_, p); });
  }
  return QObject::eventFilter(watched, event);
}

// The characters of FormKeyPress, and Ctrl with a keypad digit.
bool WindowInputFilter::KeyPreview(QObject* watched, QKeyEvent* key) {
  // The filter also sees keys on their way through objects that are not widgets, such as the
  // QWindow; these are passed over, as are keys typed in other windows, dialogs included.
  auto* widget = qobject_cast<QWidget*>(watched);
  if (widget == nullptr || widget->window() != widgets_.window ||
      !widgets_.window->isActiveWindow())
    return false;
  const Qt::KeyboardModifiers mods = key->modifiers();
  // Has to come before the test that turns Ctrl away. Ctrl with 3 on the keypad gives digit 3,
  // while Ctrl with 3 on the main row lacks the keypad modifier and is left to the program's other
  // handlers.
  if (mods & Qt::KeypadModifier && key->key() >= Qt::Key_1 && key->key() <= Qt::Key_8 &&
      mods & Qt::ControlModifier) {
    const bool others = (mods & ~(Qt::KeypadModifier | Qt::ControlModifier)) != 0;
    run_([&] { OnDigitKeyDown(app_, key->key() - Qt::Key_0, true, others); });
    return true;
  }
  // Shift is not turned away, because characters such as P and ~ may need it.
  if (mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
  char c = 0;
  if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
    c = kEnterKey;
  else if (key->text().size() == 1 && key->text()[0].unicode() < 128)
    c = static_cast<char>(key->text()[0].unicode());
  if (c == 0) return false;
  static const QString handled = QStringLiteral("-+pP.,bBkK~{12345678\r");
  // The match is case-sensitive, and a character outside the set, such as 9 or x, goes on to the
  // control with the focus.
  if (!handled.contains(QChar(c))) return false;
  run_([&] { OnKeyTyped(app_, c); });
  return true;
}

}  // namespace qv
