// The design canvas's pictures take the canvas's size when it gets one: a
// label drawn between the window's show and its first paint is drawn once,
// and the paint only shows it.
#include <gtest/gtest.h>

#include <QTest>

#include "interaction/services.h"
#include "label_draw/label_redraw.h"
#include "window_fixture.h"

namespace kv {
namespace {

class CanvasSizeWindowTest : public test::WindowTest {};

TEST_F(CanvasSizeWindowTest, ALabelDrawnBeforeTheFirstPaintIsNotDrawnAgain) {
  QWidget* canvas = window_->findChild<QWidget*>(QStringLiteral("主画板组件"));
  ASSERT_NE(canvas, nullptr);
  LabelObject o;
  o.body.kind = kKindRectangle;
  o.body.points = List<LabelPoint>{{100, 100}, {2000, 1500}};
  o.body.rectangle().hatchStyle = 1;
  o.body.rectangle().fillColour = 0x0000FF;
  TestDoc().labelObjects.Append(o);
  // Shown again at another size, as the start shows the window at its place,
  // then drawn before any paint, as the start opens a label.
  window_->hide();
  window_->resize(window_->width() + 300, window_->height() + 200);
  window_->show();
  Interaction_RedrawCanvas(TestDoc());
  const std::uint64_t drawn = Redraw_State().lastRedrawBegan;
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
  QApplication::processEvents();
  const gdi::Canvas& main = Design_Canvases().main;
  EXPECT_EQ(QSize(main.PixelWidth(), main.PixelHeight()), canvas->size());
  EXPECT_EQ(Redraw_State().lastRedrawBegan, drawn) << "drawn again at the first paint";
  const QPoint middle(canvas->width() / 2, canvas->height() / 2);
  EXPECT_EQ(canvas->grab().toImage().pixel(middle), main.Image().pixel(middle));  // what the paint shows
}

}  // namespace
}  // namespace kv
