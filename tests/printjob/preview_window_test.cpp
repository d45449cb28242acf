// The print preview window driven through its widgets: paging through a
// three-page job, going to a typed page, zooming, printing a typed range
// through the page range window, and the job state around the settings
// window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "job_recorder.h"
#include "model/global_state.h"
#include "model/label_object.h"
#include "printjob/preview_page.h"
#include "printjob/print_engine.h"
#include "printjob/widgets/page_range_window.h"
#include "printjob/widgets/preview_hooks.h"
#include "printjob/widgets/preview_window.h"
#include "test_support.h"

namespace kv {
namespace {

class PreviewWindowTest : public test::StateTest {
 protected:
  void SetUp() override {
    test::StateTest::SetUp();
    test::UseA4Sheet();
    test::UseFixedCellsWithBox(2, 2);
    state().printSettings.quantity = 10;  // three pages
    state().labelOpen = true;
    PrintEngine::SetParamsFromSettings();
    int total = 0;
    PrintEngine::ComputeLayout(total);
  }
  void TearDown() override {
    Preview_Hooks() = PreviewHooks{};
    test::StateTest::TearDown();
  }
  static QPushButton* Button(QWidget& w, const char* name) {
    return w.findChild<QPushButton*>(QString::fromUtf8(name));
  }
};

TEST_F(PreviewWindowTest, PagesThroughAThreePageJobAndPrintsARange) {
  test::ScriptedUi ui;
  PreviewWindow window;
  window.show();
  QPushButton* previous = Button(window, "上一页按钮3");
  QPushButton* next = Button(window, "下一页按钮2");
  ASSERT_TRUE(previous && next);
  EXPECT_EQ(window.PageCount(), 3);
  EXPECT_EQ(window.windowTitle(), QStringLiteral("打印预览 - 共3页/ 第1页"));
  EXPECT_FALSE(previous->isEnabled());
  EXPECT_TRUE(next->isEnabled());

  QTest::mouseClick(next, Qt::LeftButton);
  QTest::mouseClick(next, Qt::LeftButton);
  EXPECT_EQ(window.Page(), 3);
  EXPECT_FALSE(next->isEnabled());
  EXPECT_TRUE(previous->isEnabled());
  EXPECT_EQ(window.windowTitle(), QStringLiteral("打印预览 - 共3页/ 第3页"));

  // A typed page out of range, or no number, changes nothing.
  for (const char* typed : {"0", "4", "x"}) {
    ui.AnswerInput(typed);
    QTest::mouseClick(Button(window, "到指定页按钮"), Qt::LeftButton);
    EXPECT_EQ(window.Page(), 3) << typed;
  }
  ui.AnswerInput("2");
  QTest::mouseClick(Button(window, "到指定页按钮"), Qt::LeftButton);
  EXPECT_EQ(window.Page(), 2);
  EXPECT_TRUE(previous->isEnabled() && next->isEnabled());

  // At the actual size the picture is the page's own size.
  auto* zoom = window.findChild<QComboBox*>(QStringLiteral("缩放组合框"));
  zoom->setCurrentIndex(1);
  window.ApplyZoom();
  QWidget* picture = window.findChild<QWidget*>(QStringLiteral("图片框1"));
  EXPECT_EQ(picture->size(), window.Surface().Image().size());
  zoom->setCurrentIndex(3);
  window.ApplyZoom();
  EXPECT_EQ(picture->width(), 2 * window.Surface().Image().width());

  // Print pages 2 and 3 through the page range window.
  test::RecordingJob job;
  QTimer::singleShot(0, [] {
    QWidget* range = QApplication::activeModalWidget();
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(range->objectName(), QStringLiteral("打印页码设置"));
    QTest::mouseClick(range->findChild<QRadioButton*>(QStringLiteral("单选框3")), Qt::LeftButton);
    auto* edit = range->findChild<QLineEdit*>(QStringLiteral("编辑框1"));
    EXPECT_TRUE(edit->isEnabled());
    edit->setText(QStringLiteral("2-3"));
    QTest::mouseClick(range->findChild<QPushButton*>(QStringLiteral("确认")), Qt::LeftButton);
  });
  QTest::mouseClick(Button(window, "打印按钮1"), Qt::LeftButton);
  std::vector<int> records;
  for (const test::LabelCell& c : job.cells) records.push_back(c.record);
  EXPECT_EQ(records, (std::vector<int>{5, 6, 7, 8, 9, 10}));
  EXPECT_TRUE(ui.MessagesUtf8().empty());

  // After the print the next page change draws again.
  QTest::mouseClick(previous, Qt::LeftButton);
  EXPECT_EQ(window.Page(), 1);
}

TEST_F(PreviewWindowTest, TheJobIsPreparedAgainWhenTheSettingsWindowIsCancelled) {
  test::ScriptedUi ui;
  PrintSettings& p = state().printSettings;
  p.pageHeaderOn = 1;
  p.pageHeader.source = kHeaderFromLabelFile;
  p.pageHeader.headerFilePath = "missing";
  bool opened = false;
  Preview_Hooks().openPrintSettings = [&](QWidget*) {
    opened = true;
    // The job state was reset before the window opened.
    EXPECT_EQ(state().printEngine.headerObjectIndex, 0);
    return false;
  };
  {
    PreviewWindow window;
    state().printEngine.headerObjectIndex = 2;  // as the opener's merge leaves it
    window.OpenSettings();
    EXPECT_TRUE(opened);
    EXPECT_EQ(state().printEngine.headerObjectIndex, 2);  // merged (here: nothing) again
    EXPECT_EQ(window.Page(), 1);
    window.reject();
    EXPECT_EQ(state().printEngine.headerObjectIndex, 0);  // closing resets the job
  }
  // Without the hook the button does nothing.
  Preview_Hooks() = PreviewHooks{};
  PreviewWindow window;
  state().printEngine.headerObjectIndex = 2;
  window.OpenSettings();
  EXPECT_EQ(state().printEngine.headerObjectIndex, 2);
}

TEST_F(PreviewWindowTest, NothingOpensWhenTheLayoutRefuses) {
  test::ScriptedUi ui;
  state().printSettings.quantity = 0;
  EXPECT_EQ(PrintPreview_Open(nullptr), -1);
  EXPECT_EQ(ui.MessagesUtf8(), std::vector<std::string>{"打印数量无效！"});
}

}  // namespace
}  // namespace kv
