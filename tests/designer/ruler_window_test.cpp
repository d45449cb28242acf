// The rulers of the real main window against the canvas: a ruler's mark
// for a millimetre lies on the pixel column (or row) where the canvas draws
// that millimetre of the label, at every zoom and scroll.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

#include <cstdlib>
#include <functional>
#include <optional>
#include <vector>

#include "designer_core/document_commands.h"
#include "designer_core/page_view.h"
#include "interaction/coordinates.h"
#include "label_objects.h"
#include "storage/label_store.h"
#include "test_support.h"
#include "window_fixture.h"

namespace kv {
namespace {

class RulerTest : public test::WindowTest {
 protected:
  void TypeZoom(const char* percent) {
    auto* box = Find<QComboBox>("缩放组合框");
    box->lineEdit()->setText(QString::fromUtf8(percent));
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
  }
  // The first dark pixel of the canvas picture from a point, stepping by (dx, dy).
  static std::optional<int> FirstDark(const QImage& image, QPoint from, int dx, int dy, int steps) {
    for (int i = 0; i < steps; ++i) {
      const QPoint p = from + QPoint(dx * i, dy * i);
      if (!image.rect().contains(p)) return std::nullopt;
      if (qGray(image.pixel(p)) < 100) return dx ? p.x() : p.y();
    }
    return std::nullopt;
  }
  // The ruler's tick lines crossing its row (horizontal) or column (vertical) at depth, in canvas pixels.
  std::vector<int> Ticks(const char* ruler, bool across, int depth) {
    QWidget* r = Find<QWidget>(ruler);
    QWidget* canvas = Find<QWidget>("主画板组件");
    const QImage image = r->grab().toImage();
    const QPoint shift = r->mapTo(window_.get(), QPoint()) - canvas->mapTo(window_.get(), QPoint());
    std::vector<int> ticks;
    const int length = across ? image.width() : image.height();
    for (int i = 0; i < length; ++i) {
      const QRgb c = across ? image.pixel(i, depth) : image.pixel(depth, i);
      if (qGray(c) < 60) ticks.push_back(i + (across ? shift.x() : shift.y()));
    }
    return ticks;
  }
  static int Nearest(const std::vector<int>& ticks, int at) {
    int best = 1 << 20;
    for (int t : ticks)
      if (std::abs(t - at) < std::abs(best)) best = t - at;
    return best;
  }
};

TEST_F(RulerTest, MarksMeetTheObjectEdgesAtEveryZoomAndScroll) {
  // A black frame whose left edge is at 20.00 mm and top at 10.00 mm: both are numbered marks.
  LabelObject& frame = test::Label_AddObject(kKindRectangle, 2000, 1000, 3500, 2500);
  frame.body.rectangle().penType = kPenSolid;
  frame.body.rectangle().borderWidth = 1;
  frame.body.rectangle().borderColour = 0x000000;
  frame.body.rectangle().fillColour = kNoColour;
  const std::string path = dir_.File("ruler.kvz");
  ASSERT_EQ(LabelStore().Save(TestDoc(), path), 1);
  ASSERT_EQ(Document_OpenDropped(TestDoc(), path), 1);
  auto* hBar = Find<QScrollBar>("横向滚动条1");
  auto* vBar = Find<QScrollBar>("纵向滚动条1");
  struct Row {
    const char* view;
    std::function<void()> show;
  };
  const std::vector<Row> rows = {
      {"100%", [&] { TypeZoom("100"); }},
      {"200%", [&] { TypeZoom("200"); }},
      {"fit", [&] { Find<QAction>("工具条_页面适合窗口")->trigger(); }},
      {"150% scrolled",
       [&] {
         TypeZoom("150");
         hBar->setValue(hBar->value() + 1111);
         vBar->setValue(vBar->value() + 777);
       }},
      {"338% scrolled",
       [&] {
         TypeZoom("338");
         hBar->setValue(hBar->value() - 2345);
         vBar->setValue(vBar->value() - 999);
       }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.view);
    r.show();
    QApplication::processEvents();
    const QImage canvas = Find<QWidget>("主画板组件")->grab().toImage();
    // A point inside the frame, from the view's own mapping; the edges are then found in the picture.
    const LabelPoint middle = LabelEditor::LabelToCanvas({2750, 1750}, View_Mapping(TestDoc()));
    const QPoint inside(int(middle.x * 96 / 2540), int(middle.y * 96 / 2540));
    ASSERT_TRUE(canvas.rect().contains(inside));
    const std::optional<int> left = FirstDark(canvas, inside, -1, 0, 2000);
    const std::optional<int> top = FirstDark(canvas, inside, 0, -1, 2000);
    ASSERT_TRUE(left && top);
    // Row 12 of the horizontal ruler crosses only the numbered marks; column 21 of the vertical one every mark.
    const std::vector<int> numbered = Ticks("横尺子画板", true, 12);
    const std::vector<int> marks = Ticks("纵尺子画板", false, 21);
    ASSERT_FALSE(numbered.empty());
    ASSERT_FALSE(marks.empty());
    EXPECT_LE(std::abs(Nearest(numbered, *left)), 1) << "left edge at " << *left;
    EXPECT_LE(std::abs(Nearest(marks, *top)), 1) << "top edge at " << *top;
  }
}

}  // namespace
}  // namespace kv
