#include "qt_ui/focus_moves.h"

#include <QApplication>
#include <QFocusEvent>
#include <QPointer>
#include <QWidget>

namespace kv {

namespace {

// The control the user's focus is moving to, from the moment the control
// left is told until the one taken is.
QPointer<QWidget>& MovingTo() {
  static QPointer<QWidget> to;
  return to;
}

bool ByUser(Qt::FocusReason reason) {
  return reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
         reason == Qt::ShortcutFocusReason;
}

class FocusMoves : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The application's filter sees the focus leave before the control left
    // handles it: by then the application's focus is the control taken.
    if (event->type() == QEvent::FocusOut && watched->isWidgetType()) {
      const auto reason = static_cast<QFocusEvent*>(event)->reason();
      MovingTo() = ByUser(reason) ? QApplication::focusWidget() : nullptr;
    } else if (event->type() == QEvent::FocusIn && watched->isWidgetType()) {
      MovingTo() = nullptr;
    }
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

void FocusMoves_Install(QApplication& app) { app.installEventFilter(new FocusMoves(&app)); }

void Focus_GiveUnlessMoving(QWidget* w) {
  if (!w) return;
  QWidget* to = MovingTo();
  if (to && to != w && QApplication::focusWidget() == to) return;
  w->setFocus();
}

FocusMoveScope::FocusMoveScope(QWidget* to) : saved_(MovingTo()) { MovingTo() = to; }
FocusMoveScope::~FocusMoveScope() { MovingTo() = saved_; }

}  // namespace kv
