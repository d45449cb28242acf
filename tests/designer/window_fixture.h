// A shown main window over fresh shared state with a new label, for the
// window tests.
#pragma once

#include <gtest/gtest.h>

#include <QTest>
#include <memory>

#include "designer/main_window.h"
#include "designer/start_up.h"
#include "test_support.h"

namespace kv::test {

class WindowTest : public StateTest {
 protected:
  void SetUp() override {
    StateTest::SetUp();
    MakeWindow();
  }
  // The window as a start makes it, with a new label.
  void MakeWindow() {
    MainWindow_InitGlobals();
    MainWindow_LoadViewSettings();
    window_ = std::make_unique<MainWindow>();
    window_->resize(1000, 700);
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    Label_NewFromIniDefaults();
  }
  void TearDown() override {
    window_.reset();
    StateTest::TearDown();
  }

  std::unique_ptr<MainWindow> window_;
};

}  // namespace kv::test
