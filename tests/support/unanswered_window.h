// A modal window or popup menu that no one answers holds its test for ever
// (its exec() does not return). The guard of the Qt test main watches the
// active one: when nothing has reached it but timers and repaints for a
// while (no click, no key, no child shown), it names it as a failure of the
// running test and closes it, so that test ends, failing.
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace kv::test {

class UnansweredWindowGuard : public QObject {
 public:
  // Idle for idleSeconds checks a second apart: on a slow machine the
  // checks come later, never sooner.
  explicit UnansweredWindowGuard(int idleSeconds);
  ~UnansweredWindowGuard() override;

 protected:
  bool eventFilter(QObject* target, QEvent* event) override;

 private:
  void Check();

  const int idleSeconds_;
  int idle_ = 0;          // checks in a row that found the window untouched
  bool touched_ = false;  // an event reached it since the last check
  QPointer<QWidget> watched_;
  QTimer tick_;
};

// The guard's idle time in the Qt test main: far above the milliseconds in
// which a test's handler answers its window and the seconds a window of
// work (a progress window) stays up in a test, and far below the test's
// CTest timeout (1500 s).
inline constexpr int kUnansweredWindowSeconds = 60;

}  // namespace kv::test
