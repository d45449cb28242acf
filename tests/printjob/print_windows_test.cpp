// 输入打印 and the printing progress window, driven through their widgets;
// a job whose stop button is clicked while events run between labels.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "job_recorder.h"
#include "printjob/job_engine.h"
#include "printjob/print_input.h"
#include "printjob/widgets/input_print_window.h"
#include "printjob/widgets/print_job_windows.h"
#include "printjob/widgets/print_progress_window.h"
#include "test_support.h"

namespace kv {
namespace {

// Drives the window that asks for typed print data, and the window that shows a job's progress,
// through their real widgets, which the tests find by object name. The input tests add text
// objects to the document, collect them into run_ and then open the window on that same run_.
// Typed values come back in the document, while the copies, the flags and a cancel come back in
// run_. The last test runs a whole job on a recording device and stops it through the event loop.
class InputPrintWindowTest : public test::StateTest {
 protected:
  PrintRun run_;
  // The prompt is converted to GBK but the value is stored as given, so pass plain ASCII values. A
  // maxLength of 0 does not block typing.
  void AddTyped(const char* prompt, int maxLength, const char* value) {
    LabelObject o;
    o.body.kind = kKindText;
    o.body.text().sourceMode = kTextPrintInput;
    o.body.text().printInput.prompt = test::Gbk(prompt);
    o.body.text().printInput.maxLength = maxLength;
    o.body.text().printInput.value = value;
    TestDoc().labelObjects.Append(o);
  }
  // Objects count from 1 and boxes from 0, so Value(1) belongs to Boxes()[0].
  Text Value(int i) { return TestDoc().labelObjects.At(i)->body.text().printInput.value; }
};

TEST_F(InputPrintWindowTest, OneRowPerTypedObject) {
  AddTyped("批号:", 5, "A");
  AddTyped("日期:", 0, "B");
  AddTyped("数量:", 0, "C");
  ASSERT_TRUE(PrintInput_CollectObjects(run_, TestDoc()));
  InputPrintWindow window(run_, TestDoc());
  const QList<QLineEdit*> boxes = window.Boxes();
  ASSERT_EQ(boxes.size(), 3);
  // Each row after the first adds 32 pixels. With three rows the window is 179 + 64 = 243 high,
  // the group box is 118 high, and the print button sits at 168.
  const int pitch = 22 + 10;
  EXPECT_EQ(boxes[1]->y() - boxes[0]->y(), pitch);
  EXPECT_EQ(boxes[2]->y() - boxes[0]->y(), 2 * pitch);
  EXPECT_EQ(window.height(), 179 + 2 * pitch);
  EXPECT_EQ(window.findChild<QGroupBox*>("分组框1")->height(), 54 + 2 * pitch);
  EXPECT_EQ(window.findChild<QPushButton*>("打印按钮1")->y(), 104 + 2 * pitch);
  EXPECT_EQ(window.findChild<QLabel*>("提示说明标签")->text(), QStringLiteral("批号:"));
  EXPECT_EQ(boxes[0]->maxLength(), 5);
  EXPECT_EQ(boxes[0]->text(), QStringLiteral("A"));
  EXPECT_EQ(boxes[2]->text(), QStringLiteral("C"));
  const int screenHeight = QGuiApplication::primaryScreen()->geometry().height();
  // The centring uses the grown height: on a screen 1080 high the window would start at (1080 -
  // 243) / 2 = 418.
  EXPECT_EQ(window.y(), (screenHeight - window.height()) / 2);

  // A text longer than the object's limit cannot be typed.
  boxes[0]->clear();
  QTest::keyClicks(boxes[0], "1234567");
  EXPECT_EQ(boxes[0]->text(), QStringLiteral("12345"));
}

TEST_F(InputPrintWindowTest, EnterMovesOnThenPrints) {
  AddTyped("a", 0, "");
  AddTyped("b", 0, "");
  AddTyped("c", 0, "");
  PrintInput_CollectObjects(run_, TestDoc());
  InputPrintWindow window(run_, TestDoc());
  window.show();
  window.activateWindow();
  // hasFocus() is true only in the active window, so without this wait the focus checks below
  // could fail.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  const QList<QLineEdit*> boxes = window.Boxes();
  auto* print = window.findChild<QPushButton*>("打印按钮1");
  boxes[0]->setFocus();
  QTest::keyClicks(boxes[0], "x");
  QTest::keyClick(boxes[0], Qt::Key_Return);
  EXPECT_TRUE(boxes[1]->hasFocus());
  QTest::keyClicks(boxes[1], "y");
  QTest::keyClick(boxes[1], Qt::Key_Return);
  EXPECT_TRUE(boxes[2]->hasFocus());
  QTest::keyClicks(boxes[2], "z");
  QTest::keyClick(boxes[2], Qt::Key_Return);
  EXPECT_TRUE(print->hasFocus());
  EXPECT_TRUE(window.isVisible());
  // The fraction is cut and not rounded: 3.7 must give 3 copies.
  window.findChild<QLineEdit*>("数量内容框")->setText("3.7");
  window.findChild<QCheckBox*>("打印后继续显示选择框")->setChecked(true);
  QTest::keyClick(print, Qt::Key_Return);
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(window.result(), QDialog::Accepted);
  EXPECT_EQ(Value(1), "x");
  EXPECT_EQ(Value(2), "y");
  EXPECT_EQ(Value(3), "z");
  EXPECT_TRUE(run_.inputShowAgain);
  EXPECT_EQ(run_.inputCopies, 3);
  EXPECT_FALSE(run_.inputCancelled);
}

TEST_F(InputPrintWindowTest, ClearAfterPrintStartsEmptyButKeepsTheValues) {
  AddTyped("a", 0, "kept");
  PrintInput_CollectObjects(run_, TestDoc());
  // Set before the window is built, because the boxes are already filled when the constructor
  // returns.
  run_.inputClearAfterPrint = true;
  InputPrintWindow window(run_, TestDoc());
  EXPECT_EQ(window.Boxes()[0]->text(), QString());
  EXPECT_TRUE(window.findChild<QCheckBox*>("打印后清除变量选择框")->isChecked());
  EXPECT_EQ(Value(1), "kept");
}

TEST_F(InputPrintWindowTest, CancelAndCloseClearEveryValue) {
  for (const char* how : {"结束按钮1", "close", "escape"}) {
    SCOPED_TRACE(how);
    // Without this the second pass would append after the old objects, and Value(1) would read an
    // object of the pass before.
    TestDoc().labelObjects.Clear();
    AddTyped("a", 0, "v1");
    AddTyped("b", 0, "v2");
    PrintInput_CollectObjects(run_, TestDoc());
    run_.inputCancelled = false;
    InputPrintWindow window(run_, TestDoc());
    window.show();
    if (std::string(how) == "close") {
      window.close();
    } else if (std::string(how) == "escape") {
      QTest::keyClick(&window, Qt::Key_Escape);
    } else {
      window.findChild<QPushButton*>(how)->click();
    }
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(run_.inputCancelled);
    EXPECT_EQ(Value(1), "");
    EXPECT_EQ(Value(2), "");
  }
}

TEST_F(InputPrintWindowTest, ProgressWindowRefusesItsCloseBoxAndLocksTheMainWindow) {
  QWidget main;
  main.show();
  {
    PrintProgressWindow progress(run_, &main);
    progress.show();
    EXPECT_FALSE(main.isEnabled());
    EXPECT_EQ(progress.windowTitle(), QStringLiteral("正在进行打印,请稍后......"));
    // close() returns false when the widget refuses the close event; the job has to use
    // CloseForJob instead.
    EXPECT_FALSE(progress.close());
    EXPECT_TRUE(progress.isVisible());
    progress.SetPage(4);
    EXPECT_EQ(progress.findChild<QLabel*>("页号标签")->text(), QStringLiteral("4"));
    progress.findChild<QPushButton*>("终止打印按钮")->click();
    EXPECT_TRUE(run_.printCancelRequested);
    progress.CloseForJob();
    EXPECT_FALSE(progress.isVisible());
  }
  EXPECT_TRUE(main.isEnabled());
}

TEST_F(InputPrintWindowTest, StopButtonStopsARunningJob) {
  PrintSettings& p = TestDoc().printSettings;
  p.paperWidth = 210;
  p.paperHeight = 297;
  p.columns = 2;
  p.rows = 2;
  // With four cells a sheet, 50 labels need 13 sheets, so a stop at label 6, the second on sheet
  // 2, comes long before the natural end.
  p.quantity = 50;
  p.startPosition = 1;
  p.copies.copiesPerRecord = 1;
  TestDoc().labelPage.width = 50;
  TestDoc().labelPage.height = 30;
  QWidget main;
  main.show();
  QtPrintJobWindows windows(&main);
  // run_ holds a bare pointer to this local and outlives it, so the pointer is taken back right
  // after the run.
  run_.windows = &windows;
  test::RecordingJob job(run_);
  bool mainLocked = false;
  job.onLabel = [&](int label) {
    if (label == 1) mainLocked = !main.isEnabled();
    // A click queued as a user's would be; it arrives when events run.
    if (label == 6) {
      QPushButton* stop = windows.Progress()->findChild<QPushButton*>("终止打印按钮");
      QTimer::singleShot(0, stop, [stop] { QTest::mouseClick(stop, Qt::LeftButton); });
    }
  };
  PrintEngine::SetParamsFromSettings(run_, TestDoc(), TestDoc().printSettings.quantity);
  int total = 0;
  ASSERT_GT(PrintEngine::ComputeLayout(run_, TestDoc(), total, PrintJobData{}), 0);
  EXPECT_EQ(PrintEngine::Run(run_, TestDoc(), test::LabelJob(), nullptr, false), PrintJobOutcome::kStopped);
  run_.windows = nullptr;
  EXPECT_TRUE(mainLocked);
  // Label 6 itself is finished before the click takes effect, and label 7 is not begun.
  EXPECT_EQ(job.cells.size(), 6u);
  // A stopped job still ends the device job, so "end" is the last call recorded.
  EXPECT_EQ(job.calls.back(), "end");
  EXPECT_EQ(windows.Progress(), nullptr);
  EXPECT_TRUE(main.isEnabled());
}

}  // namespace
}  // namespace kv
