// The real design canvas driven with the mouse: drawing tools, a guide line
// pulled from the ruler, a move and a resize by the handles.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QWheelEvent>
#include <QTest>
#include <cmath>
#include <cstdlib>

#include "designer/design_canvas.h"
#include "designer/main_window.h"
#include "designer/page_view.h"
#include "designer/start_up.h"
#include "interaction/hit_testing.h"
#include "model/global_state.h"
#include "platform/ini.h"
#include "platform/paths.h"
#include "test_support.h"
#include "window_fixture.h"

namespace kv {
namespace {

class CanvasInteractionTest : public test::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    if (HasFatalFailure()) return;
    window_->Redraw();
    canvas_ = window_->findChild<QWidget*>(QStringLiteral("主画板组件"));
    ASSERT_NE(canvas_, nullptr);
  }
  void Tool(int button) {
    QAction* a = window_->findChild<QAction*>(QStringLiteral("画图工具条_%1").arg(button));
    ASSERT_NE(a, nullptr);
    a->trigger();
  }
  // The canvas pixel of a label point (hundredths of a millimetre).
  QPoint At(double lx, double ly) {
    const GlobalState& s = state();
    const std::array<float, 2> scroll = PageView::GetScrollOrigin();
    const double cx = (lx + (s.labelOrigin[0] + scroll[0]) * 100.0) * s.viewZoom;
    const double cy = (ly + (s.labelOrigin[1] + scroll[1]) * 100.0) * s.viewZoom;
    return {int(std::lround(cx * 96.0 / 2540.0)), int(std::lround(cy * 96.0 / 2540.0))};
  }
  void Drag(QWidget* w, QPoint from, QPoint to) {
    QTest::mouseMove(w, from);
    QTest::mousePress(w, Qt::LeftButton, {}, from);
    for (int k = 1; k <= 5; ++k) QTest::mouseMove(w, from + (to - from) * k / 5);
    QTest::mouseRelease(w, Qt::LeftButton, {}, to);
  }
  void Click(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseMove(canvas_, at);
    QTest::mouseClick(canvas_, button, {}, at);
  }
  QWidget* canvas_ = nullptr;
};

TEST_F(CanvasInteractionTest, DrawMoveResizeAndPullAGuideLine) {
  ASSERT_TRUE(state().labelOpen);
  // A rectangle, a barcode and a polygon, each drawn with the mouse.
  Tool(6);
  Drag(canvas_, At(500, 500), At(2500, 1500));
  Tool(1);
  Drag(canvas_, At(500, 2000), At(3500, 3200));
  Tool(8);
  Click(At(3500, 300));
  Click(At(5500, 600));
  Click(At(4800, 1700));
  Click(At(4800, 1700), Qt::RightButton);
  ASSERT_EQ(state().labelObjects.Count(), 3);
  EXPECT_EQ(Objects_At(1)->body.kind, kKindRectangle);
  EXPECT_EQ(Objects_At(2)->body.kind, kKindBarcode);
  EXPECT_EQ(Objects_At(3)->body.kind, kKindPolygon);
  EXPECT_EQ(Objects_At(3)->body.polygon.vertices.Count(), 3);
  EXPECT_NEAR(Objects_At(1)->body.points.At(1)->x, 500, 30);
  EXPECT_NEAR(Objects_At(1)->body.points.At(2)->y, 1500, 30);

  // A vertical guide line pulled from the ruler onto the canvas.
  QWidget* ruler = window_->findChild<QWidget*>(QStringLiteral("纵尺子画板"));
  ASSERT_NE(ruler, nullptr);
  Tool(0);
  const QPoint onRuler(ruler->width() / 2, 200);
  QTest::mousePress(ruler, Qt::LeftButton, {}, onRuler);
  const QPoint target = At(4000, 2600);
  for (int k = 1; k <= 5; ++k) {
    // The ruler keeps the mouse while its button is down.
    const QPoint p = ruler->mapFromGlobal(canvas_->mapToGlobal(QPoint(target.x() * k / 5, target.y())));
    QTest::mouseMove(ruler, p);
  }
  QTest::mouseRelease(ruler, Qt::LeftButton, {}, ruler->mapFromGlobal(canvas_->mapToGlobal(target)));
  ASSERT_EQ(state().guideLines.Count(), 1);
  EXPECT_EQ(state().guideLines.At(1)->orientation, 1);
  EXPECT_NEAR(state().guideLines.At(1)->position, 4000, 30);

  // Select the rectangle, move it by its middle, resize it by a corner.
  Click(At(1500, 800));
  EXPECT_EQ(state().currentObjectIndex, 1) << state().canvas.mouseMode << " " << state().currentTool << " "
                                           << state().canvas.pendingTool << " " << state().grabbedGuide << " "
                                           << state().canvas.creating << state().canvas.hitCode;
  Drag(canvas_, At(1500, 1000), At(2000, 1400));
  EXPECT_NEAR(Objects_At(1)->body.points.At(1)->x, 1000, 30);
  EXPECT_NEAR(Objects_At(1)->body.points.At(1)->y, 900, 30);
  const LabelPoint corner = *Objects_At(1)->body.points.At(2);
  const double pad = 240.0 / state().viewZoom;  // the handle sits 240 canvas units outside
  Drag(canvas_, At(corner.x + pad, corner.y + pad), At(corner.x + pad + 600, corner.y + pad + 300));
  EXPECT_NEAR(Objects_At(1)->body.points.At(2)->x, corner.x + pad + 600, 40);
  EXPECT_NEAR(Objects_At(1)->body.points.At(2)->y, corner.y + pad + 300, 40);
  EXPECT_NEAR(Objects_At(1)->body.points.At(1)->x, 1000, 30);

  if (const char* dir = std::getenv("KV_SCREENSHOT_DIR"))
    window_->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/canvas_interaction.png"));
  // The selected rectangle's handles are drawn on the canvas in navy.
  const QImage shot = canvas_->grab().toImage();
  const LabelPoint a = *Objects_At(1)->body.points.At(1);
  const QPoint handle = At(a.x - 240 / state().viewZoom, a.y - 240 / state().viewZoom);
  EXPECT_EQ(shot.pixelColor(handle), QColor(0, 0, 0x80));
}

TEST_F(CanvasInteractionTest, WheelScrollsThePageVertically) {
  QScrollBar* bar = window_->findChild<QScrollBar*>(QStringLiteral("纵向滚动条1"));
  ASSERT_NE(bar, nullptr);
  bar->setValue(10000);
  auto turn = [&](int delta) {
    QWheelEvent wheel(QPointF(50, 50), canvas_->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(canvas_, &wheel);
  };
  turn(-120);
  EXPECT_EQ(bar->value(), 12000);
  turn(120);
  EXPECT_EQ(bar->value(), 10000);
}

TEST_F(CanvasInteractionTest, PositionAndNudgeBoxes) {
  auto* x = window_->findChild<QLineEdit*>(QStringLiteral("状左边框"));
  auto* y = window_->findChild<QLineEdit*>(QStringLiteral("状顶边框"));
  auto* nudge = window_->findChild<QLineEdit*>(QStringLiteral("微调框"));
  ASSERT_TRUE(x && y && nudge);
  // The step read at start-up is shown in the box.
  Ini_WriteString(Paths_SettingsFile(), "Move_mm", "Default", "50");
  MainWindow_InitGlobals();
  EXPECT_EQ(nudge->text(), QStringLiteral("0.50 mm"));
  Label_NewFromIniDefaults();
  Tool(6);
  Drag(canvas_, At(500, 500), At(1500, 1200));
  ASSERT_EQ(state().labelObjects.Count(), 1);
  state().currentObjectIndex = 1;
  // A focused box has its whole text selected, so typing replaces it.
  window_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  // (sent: at this width the boxes sit in the toolbar's overflow)
  QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
  QApplication::sendEvent(x, &in);
  QTest::qWait(20);
  EXPECT_EQ(x->selectedText(), x->text());
  x->setText(QStringLiteral("3"));
  y->setText(QStringLiteral("12.5"));
  QTest::keyClick(y, Qt::Key_Return);
  EXPECT_EQ(x->text(), QStringLiteral("3.00 mm"));
  EXPECT_EQ(y->text(), QStringLiteral("12.50 mm"));
  EXPECT_EQ(*Objects_At(1)->body.points.At(1), (LabelPoint{300, 1250}));
  EXPECT_TRUE(canvas_->hasFocus());
  nudge->setText(QStringLiteral("2"));
  QTest::keyClick(nudge, Qt::Key_Return);
  EXPECT_EQ(nudge->text(), QStringLiteral("2.00 mm"));
  EXPECT_EQ(Ini_ReadString(Paths_SettingsFile(), "Move_mm", "Default", ""), "200");
}

}  // namespace
}  // namespace kv
