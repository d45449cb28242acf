// A shown main window over fresh shared state with a new label, for the
// window tests.
#pragma once

#include <gtest/gtest.h>

#include <QTest>
#include <memory>

#include "designer/main_window.h"
#include "designer/program.h"
#include "designer/start_up.h"
#include "printjob/printer_job.h"
#include "test_support.h"

namespace kv::test {

class WindowTest : public StateTest {
 protected:
  void SetUp() override {
    StateTest::SetUp();
    MakeWindow();
  }
  // The window as the program's start-up makes it, with a new label.
  void MakeWindow() {
    window_ = Program_MakeDesigner();
    // Qt's print dialog is answered as a user who takes it as it stands would.
    PrintJob_DialogHooks().printDialog = [](QPrinter&) { return true; };
    MainWindow_LoadViewSettings();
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
