// A shown main window over fresh shared state with a new label, for the
// window tests.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QPrintDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "designer/main_window.h"
#include "designer/program.h"
#include "designer_core/start_up.h"
#include "test_support.h"

namespace kv::test {

// Runs a handler on the first modal window named name that opens while
// the trigger runs; other modal windows are rejected, but for Qt's print
// dialog, which the window fixture answers.
inline void WithWindow(const char* name, const std::function<void(QWidget*)>& handler, const std::function<void()>& trigger,
                bool* seen = nullptr) {
  QPointer<QWidget> done;
  bool found = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal == done || qobject_cast<QPrintDialog*>(modal)) return;
    done = modal;
    if (!found && modal->objectName() == QString::fromUtf8(name)) {
      found = true;
      handler(modal);
    } else if (auto* d = qobject_cast<QDialog*>(modal)) {
      d->reject();
    }
  });
  poll.start(5);
  trigger();
  poll.stop();
  if (seen) *seen = found;
}


class WindowTest : public StateTest {
 protected:
  void SetUp() override {
    StateTest::SetUp();
    MakeWindow();
  }
  // The window as the program's start-up makes it, with a new label.
  void MakeWindow() {
    window_ = Program_MakeDesigner();
    TestDoc_Use(&window_->Document());
    // Qt's print dialog, which start-up installs, is answered as a user who
    // takes it as it stands would.
    QObject::connect(&printDialogs_, &QTimer::timeout, [] {
      if (auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) dialog->accept();
    });
    printDialogs_.start(5);
    MainWindow_LoadViewSettings(TestDoc());
    window_->resize(1000, 700);
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    Label_NewFromIniDefaults(TestDoc());
  }
  // Runs body in the modal window that open shows; a window the body leaves
  // open is closed after two seconds.
  void InModal(const std::function<void()>& open, const std::function<void(QWidget*)>& body) {
    bool ran = false;
    // Looks for the window until it shows: the opening gesture runs events of its own first.
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      QWidget* d = QApplication::activeModalWidget();
      if (!d || ran) return;
      ran = true;
      poll.stop();
      body(d);
      QTimer::singleShot(2000, d, [d] {
        if (d->isVisible()) d->close();
      });
    });
    poll.start();
    open();
    poll.stop();
    EXPECT_TRUE(ran);
  }
  // The window's child of a type named name; a failure when there is none.
  template <typename T>
  T* Find(const char* name) {
    T* w = window_->findChild<T*>(QString::fromUtf8(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  void TearDown() override {
    printDialogs_.stop();
    TestDoc_Use(nullptr);
    window_.reset();
    StateTest::TearDown();
  }

  std::unique_ptr<MainWindow> window_;

 private:
  QTimer printDialogs_;
};

// Looks every 20 ms, until Stop or its end, for the window a wait on a data
// source shows ("数据源等待窗口"): shown() once it showed; with stop its stop
// button is pressed. also, when given, runs first at each look.
class WaitWindowWatch {
 public:
  explicit WaitWindowWatch(bool stop, std::function<void()> also = {}) {
    QObject::connect(&poll_, &QTimer::timeout, [this, stop, also] {
      if (also) also();
      QWidget* wait = QApplication::activeModalWidget();
      if (!wait || wait->objectName() != QStringLiteral("数据源等待窗口")) return;
      shown_ = true;
      if (!stop) return;
      if (auto* button = wait->findChild<QPushButton*>()) QTest::mouseClick(button, Qt::LeftButton);
    });
    poll_.start(20);
  }
  void Stop() { poll_.stop(); }
  bool shown() const { return shown_; }

 private:
  QTimer poll_;
  bool shown_ = false;
};

}  // namespace kv::test
