// The edit and layer commands reached through the main window: menu
// entries and buttons, the undo history behind them, keypad plus on the
// canvas and the double click on the pointer button.
#include <gtest/gtest.h>

#include <QAction>
#include <QTest>
#include <QToolBar>

#include "test_support.h"
#include "undo/undo_history.h"
#include "window_fixture.h"

namespace kv {
namespace {

class EditingWindowTest : public test::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    if (HasFatalFailure()) return;
    for (int i = 0; i < 3; ++i) {
      LabelObject o;
      o.body.kind = kKindRectangle;
      o.body.points = List<LabelPoint>{{100.0f * i, 100}, {100.0f * i + 500, 600}};
      TestDoc().labelObjects.Append(o);
    }
    TestDoc().currentObjectIndex = 2;
    UndoHistory::ResetHistoryClean(TestDoc());  // as after opening this label
  }
  void Trigger(const char* name) {
    QAction* a = window_->findChild<QAction*>(QString::fromUtf8(name));
    ASSERT_NE(a, nullptr) << name;
    a->trigger();
  }
};

TEST_F(EditingWindowTest, MenuAndButtonsGoThroughTheHistory) {
  ASSERT_EQ(TestDoc().undo.snapshots.Count(), 1);  // the new label
  Trigger("工具条_复制");
  Trigger("粘贴(&V)");
  EXPECT_EQ(TestDoc().labelObjects.Count(), 4);
  Trigger("隐藏");  // the layer menu records a flag change too
  EXPECT_TRUE(TestDoc().labelObjects.At(4)->hidden);
  Trigger("工具条_上移");  // refused for a hidden object: nothing recorded
  EXPECT_EQ(TestDoc().undo.snapshots.Count(), 3);
  Trigger("工具条_撤消");
  EXPECT_FALSE(TestDoc().labelObjects.At(4)->hidden);
  Trigger("撤消(&U)");
  EXPECT_EQ(TestDoc().labelObjects.Count(), 3);
  EXPECT_FALSE(TestDoc().labelModified);
  Trigger("工具条_重做");
  EXPECT_EQ(TestDoc().labelObjects.Count(), 4);
  EXPECT_TRUE(TestDoc().labelModified);
  QAction* undo = window_->findChild<QAction*>(QStringLiteral("工具条_撤消"));
  EXPECT_TRUE(undo->isEnabled());  // the buttons stay clickable whatever their looks
}

TEST_F(EditingWindowTest, KeypadPlusAndThePointerButtonsDoubleClick) {
  QWidget* canvas = window_->findChild<QWidget*>(QStringLiteral("主画板组件"));
  ASSERT_NE(canvas, nullptr);
  canvas->setFocus();
  QTest::keyClick(canvas, Qt::Key_Plus, Qt::KeypadModifier);
  EXPECT_EQ(TestDoc().labelObjects.Count(), 4);
  EXPECT_EQ(TestDoc().currentObjectIndex, 4);
  QAction* pointer = window_->findChild<QAction*>(QStringLiteral("画图工具条_0"));
  ASSERT_NE(pointer, nullptr);
  QWidget* button = nullptr;
  for (QToolBar* bar : window_->findChildren<QToolBar*>())
    if (QWidget* w = bar->widgetForAction(pointer)) button = w;
  ASSERT_NE(button, nullptr);
  QTest::mouseDClick(button, Qt::LeftButton);
  EXPECT_EQ(TestDoc().currentObjectIndex, 0);
  EXPECT_EQ(TestDoc().selectedObjects.Count(), 4);
}

}  // namespace
}  // namespace kv
