#include "qt_ui/work_wait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QProgressDialog>

#include "platform/stop_request.h"
#include "qt_ui/ui_text.h"

namespace kv {

namespace {

// A wait shorter than this shows nothing.
constexpr int kShowAfterMilliseconds = 400;

struct Wait {
  int depth = 0;
  QPointer<QWidget> over;
  QElapsedTimer since;
  QPointer<QProgressDialog> window;
};
Wait& Current() {
  static Wait wait;
  return wait;
}

void Tick() {
  Wait& w = Current();
  if (w.depth == 0) return;
  if (!w.window) {
    if (w.since.elapsed() < kShowAfterMilliseconds) return;
    auto* window = new QProgressDialog(Ui("正在读取数据源，请稍候……"), Ui("停止"), 0, 0, w.over);
    window->setObjectName(QStringLiteral("数据源等待窗口"));
    window->setWindowTitle(QStringLiteral("Korvant"));
    window->setWindowModality(Qt::ApplicationModal);
    window->setMinimumDuration(0);
    window->setAutoReset(false);
    window->setAutoClose(false);
    QObject::connect(window, &QProgressDialog::canceled, [] { StopRequest_SetByUser(); });
    window->show();
    w.window = window;
  }
  // The window is modal: what the events do is draw it and take its button.
  QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

}  // namespace

WorkWaitScope::WorkWaitScope(QWidget* over) {
  Wait& w = Current();
  if (w.depth++ > 0) return;
  w.over = over;
  w.since.start();
}

WorkWaitScope::~WorkWaitScope() {
  Wait& w = Current();
  if (--w.depth > 0) return;
  delete w.window.data();
  w.window = nullptr;
  // The user's stop ended this work; the next starts afresh.
  StopRequest_WithdrawUsers();
}

void QtUi_InstallWorkWait() { StopRequest_InstallWaitTick(&Tick); }

}  // namespace kv
