#include "unanswered_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMessageBox>

namespace kv::test {

UnansweredWindowGuard::UnansweredWindowGuard(int idleSeconds) : idleSeconds_(idleSeconds) {
  qApp->installEventFilter(this);
  connect(&tick_, &QTimer::timeout, this, [this] { Check(); });
  tick_.start(1000);
}

UnansweredWindowGuard::~UnansweredWindowGuard() { qApp->removeEventFilter(this); }

bool UnansweredWindowGuard::eventFilter(QObject* target, QEvent* event) {
  // Anything but a timer and the repaints it asks for (a text box's
  // blinking cursor) that reaches the window or a child of it: a handler's
  // click or key, a child shown or hidden.
  const QEvent::Type type = event->type();
  if (watched_ && type != QEvent::Timer && type != QEvent::Paint && type != QEvent::UpdateRequest &&
      target->isWidgetType()) {
    auto* widget = static_cast<QWidget*>(target);
    if (widget == watched_ || watched_->isAncestorOf(widget)) touched_ = true;
  }
  return false;
}

void UnansweredWindowGuard::Check() {
  QWidget* top = QApplication::activePopupWidget();
  if (!top) top = QApplication::activeModalWidget();
  if (top != watched_ || touched_) {
    watched_ = top;
    idle_ = 0;
    touched_ = false;
    return;
  }
  if (!top || ++idle_ < idleSeconds_) return;
  QString what = QString::fromLatin1(top->metaObject()->className()) + " \"" + top->objectName() + "\" (" +
                 top->windowTitle() + ")";
  if (auto* box = qobject_cast<QMessageBox*>(top)) what += ": " + box->text();
  ADD_FAILURE() << "a window no one answered stayed open " << idleSeconds_ << " s, closed: " << what.toStdString();
  watched_ = nullptr;
  idle_ = 0;
  if (auto* dialog = qobject_cast<QDialog*>(top)) {
    dialog->reject();
  } else {
    top->close();
  }
}

}  // namespace kv::test
