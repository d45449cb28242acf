#include "designer/box_rules.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QTabBar>
#include <QWheelEvent>

#include "qt_ui/focus_moves.h"

namespace kv {

namespace {

bool TurnsWithWheel(QObject* o) {
  return qobject_cast<QComboBox*>(o) || qobject_cast<QAbstractSpinBox*>(o) ||
         (qobject_cast<QAbstractSlider*>(o) && !qobject_cast<QScrollBar*>(o));
}

class BoxRules : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Qt gives such a box the focus at the first turn of the wheel over it,
    // before the box sees the turn: a click or Tab gives the focus instead.
    if (event->type() == QEvent::Polish && TurnsWithWheel(watched)) {
      auto* box = static_cast<QWidget*>(watched);
      if (box->focusPolicy() == Qt::WheelFocus) box->setFocusPolicy(Qt::StrongFocus);
    }
    if (event->type() == QEvent::Wheel && TurnsWithWheel(watched) && !static_cast<QWidget*>(watched)->hasFocus()) {
      // Left unaccepted, the event travels on to the box's parents: the
      // scroll area holding the page scrolls.
      event->ignore();
      return true;
    }
    // A tab bar keeps its tab under the wheel; the page under it scrolls.
    if (event->type() == QEvent::Wheel && qobject_cast<QTabBar*>(watched)) {
      event->ignore();
      return true;
    }
    if (event->type() == QEvent::KeyPress) {
      // Enter applies the text itself: nothing is left for the next apply.
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (auto* box = qobject_cast<QLineEdit*>(watched)) box->setModified(false);
      }
    }
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

void BoxRules_Install() {
  static bool installed = false;
  if (installed || !qApp) return;
  installed = true;
  qApp->installEventFilter(new BoxRules(qApp));
  FocusMoves_Install(*qApp);
}

void BoxRules_ApplyTyped(QWidget* box) {
  auto* line = qobject_cast<QLineEdit*>(box);
  if (!line || !line->isModified() || line->isReadOnly() || !line->hasAcceptableInput()) return;
  line->setModified(false);
  emit line->returnPressed();
}

}  // namespace kv
