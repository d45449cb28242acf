// The Qt test main's guard against a window that no one answers: the
// window's exec() returns and the running test fails, naming it; a window
// that a handler is at work on, however slowly, is left alone.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>
#include <functional>

#include "unanswered_window.h"

namespace kv::test {
namespace {

// Each way a test can wait on a window, none answered.
TEST(UnansweredWindow, EndsTheWaitAndFailsTheTestNamingTheWindow) {
  UnansweredWindowGuard guard(1);
  struct Row {
    const char* what;
    const char* named;
    std::function<void()> wait;
  } rows[] = {
      {"dialog", "QDialog \"询问窗口\"",
       [] {
         QDialog dialog;
         dialog.setObjectName(QStringLiteral("询问窗口"));
         // A text box's blinking cursor is no answer.
         (new QLineEdit(&dialog))->setFocus();
         EXPECT_EQ(dialog.exec(), QDialog::Rejected);
       }},
      {"message box", "打印机没有纸",
       [] {
         QMessageBox box(QMessageBox::Warning, QStringLiteral("Korvant"), QStringLiteral("打印机没有纸"));
         box.exec();
       }},
      {"context menu", "QMenu \"右键菜单\"",
       [] {
         QMenu menu;
         menu.setObjectName(QStringLiteral("右键菜单"));
         menu.addAction(QStringLiteral("复制"));
         EXPECT_EQ(menu.exec(QPoint(10, 10)), nullptr);
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_NONFATAL_FAILURE(row.wait(), row.named);
  }
}

// A window whose handler is at work on it, a step at a time for longer
// than the guard's idle time, is left alone.
TEST(UnansweredWindow, LeavesAWindowThatIsWorkedOn) {
  UnansweredWindowGuard guard(1);
  QDialog dialog;
  auto* box = new QLineEdit(&dialog);
  box->setFocus();
  QTimer step;
  QObject::connect(&step, &QTimer::timeout, [&] {
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(box, &key);
    if (box->text().size() == 12) dialog.accept();
  });
  step.start(250);
  EXPECT_EQ(dialog.exec(), QDialog::Accepted);
}

}  // namespace
}  // namespace kv::test
