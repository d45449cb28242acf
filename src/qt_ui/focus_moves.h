// The focus a user moves stays where the user put it. A box left by a click
// or Tab applies what was typed in it while the focus moves, and an apply
// hands the focus to the design canvas: during the move that hand-over
// would take the focus from the control just clicked, and the keys typed
// next would go to the canvas.
#pragma once

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace kv {

// Watches the application's focus changes; once, before any window shows
// (the designer's box rules install it).
void FocusMoves_Install(QApplication& app);

// Gives w the focus unless the user is moving the focus to another control
// at this moment.
void Focus_GiveUnlessMoving(QWidget* w);

// While one lives, the focus the user moved to `to` is being moved still:
// the work its change does (the apply of the box left) gives it to no other.
class FocusMoveScope {
 public:
  explicit FocusMoveScope(QWidget* to);
  ~FocusMoveScope();
  FocusMoveScope(const FocusMoveScope&) = delete;
  FocusMoveScope& operator=(const FocusMoveScope&) = delete;

 private:
  QPointer<QWidget> saved_;
};

}  // namespace kv
