// The real design canvas driven with the mouse: drawing tools, a guide line
// pulled from the ruler, a move and a resize by the handles.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QTimer>

#include <QAbstractFileIconProvider>

#include <QFileInfo>

#include <QFileDialog>

#include <QAbstractButton>
#include <QAction>
#include <QTimer>
#include <QPushButton>
#include <QComboBox>
#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QContextMenuEvent>
#include <QWheelEvent>
#include <QTest>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <cmath>
#include <functional>
#include <cstdlib>

#include "data/binding/data_source_store.h"
#include "editing/edit_commands.h"
#include "designer/canvas_menus.h"
#include "designer/design_canvas.h"
#include "designer/main_window.h"
#include "properties/widgets/property_panel_widget.h"
#include "designer_core/page_view.h"
#include "designer_core/start_up.h"
#include "interaction/hit_testing.h"
#include "interaction/text_box.h"
#include "model/global_state.h"
#include "platform/text.h"
#include "label_draw/label_redraw.h"
#include "storage/label_store.h"
#include "storage/stored_label.h"
#include "model/layer_list.h"
#include "undo/undo_history.h"
#include "platform/ini.h"
#include "platform/paths.h"
#include "test_support.h"
#include "label_objects.h"
#include "window_fixture.h"
#include "model/design_view.h"

namespace kv {
namespace {

void OverlappingObjects();

class CanvasInteractionTest : public test::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    if (HasFatalFailure()) return;
    PageView_Window().Redraw();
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
    const double cx = (lx + (s.labelOrigin[0] + scroll[0]) * 100.0) * TestDoc().viewZoom;
    const double cy = (ly + (s.labelOrigin[1] + scroll[1]) * 100.0) * TestDoc().viewZoom;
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
  // The overlapping objects drawn afresh, and the one at a label point clicked.
  void ClickAmongOverlapping(float x, float y, int index) {
    OverlappingObjects();
    PageView_Window().Redraw();
    Click(At(x, y));
    ASSERT_EQ(TestDoc().currentObjectIndex, index);
  }
  // A vertical guide line pulled from the ruler onto the canvas at target.
  void PullGuideLine(QPoint target) {
    QWidget* ruler = window_->findChild<QWidget*>(QStringLiteral("纵尺子画板"));
    ASSERT_NE(ruler, nullptr);
    const QPoint onRuler(ruler->width() / 2, 200);
    QTest::mousePress(ruler, Qt::LeftButton, {}, onRuler);
    for (int k = 1; k <= 5; ++k) {
      // The ruler keeps the mouse while its button is down.
      const QPoint p = ruler->mapFromGlobal(canvas_->mapToGlobal(QPoint(target.x() * k / 5, target.y())));
      QTest::mouseMove(ruler, p);
    }
    QTest::mouseRelease(ruler, Qt::LeftButton, {}, ruler->mapFromGlobal(canvas_->mapToGlobal(target)));
  }
  QWidget* canvas_ = nullptr;
};

TEST_F(CanvasInteractionTest, DrawMoveResizeAndPullAGuideLine) {
  ASSERT_TRUE(TestDoc().labelOpen);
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
  ASSERT_EQ(TestDoc().labelObjects.Count(), 3);
  EXPECT_EQ(Objects_At(TestDoc(), 1)->body.kind, kKindRectangle);
  EXPECT_EQ(Objects_At(TestDoc(), 2)->body.kind, kKindBarcode);
  EXPECT_EQ(Objects_At(TestDoc(), 3)->body.kind, kKindPolygon);
  EXPECT_EQ(Objects_At(TestDoc(), 3)->body.polygon().vertices.Count(), 3);
  EXPECT_NEAR(Objects_At(TestDoc(), 1)->body.points.At(1)->x, 500, 30);
  EXPECT_NEAR(Objects_At(TestDoc(), 1)->body.points.At(2)->y, 1500, 30);

  // A vertical guide line pulled from the ruler onto the canvas.
  Tool(0);
  PullGuideLine(At(4000, 2600));
  ASSERT_EQ(TestDoc().guideLines.Count(), 1);
  EXPECT_EQ(TestDoc().guideLines.At(1)->orientation, 1);
  EXPECT_NEAR(TestDoc().guideLines.At(1)->position, 4000, 30);

  // Select the rectangle, move it by its middle, resize it by a corner.
  Click(At(1500, 800));
  EXPECT_EQ(TestDoc().currentObjectIndex, 1) << state().canvas.mouseMode << " " << state().currentTool << " "
                                           << state().canvas.pendingTool << " " << TestDoc().grabbedGuide << " "
                                           << state().canvas.creating << state().canvas.hitCode;
  Drag(canvas_, At(1500, 1000), At(2000, 1400));
  EXPECT_NEAR(Objects_At(TestDoc(), 1)->body.points.At(1)->x, 1000, 30);
  EXPECT_NEAR(Objects_At(TestDoc(), 1)->body.points.At(1)->y, 900, 30);
  const LabelPoint corner = *Objects_At(TestDoc(), 1)->body.points.At(2);
  const double pad = 240.0 / TestDoc().viewZoom;  // the handle sits 240 canvas units outside
  Drag(canvas_, At(corner.x + pad, corner.y + pad), At(corner.x + pad + 600, corner.y + pad + 300));
  EXPECT_NEAR(Objects_At(TestDoc(), 1)->body.points.At(2)->x, corner.x + pad + 600, 40);
  EXPECT_NEAR(Objects_At(TestDoc(), 1)->body.points.At(2)->y, corner.y + pad + 300, 40);
  EXPECT_NEAR(Objects_At(TestDoc(), 1)->body.points.At(1)->x, 1000, 30);

  if (const char* dir = std::getenv("KV_SCREENSHOT_DIR"))
    window_->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/canvas_interaction.png"));
  // The selected rectangle's handles are drawn on the canvas in navy.
  const QImage shot = canvas_->grab().toImage();
  const LabelPoint a = *Objects_At(TestDoc(), 1)->body.points.At(1);
  const QPoint handle = At(a.x - 240 / TestDoc().viewZoom, a.y - 240 / TestDoc().viewZoom);
  EXPECT_EQ(shot.pixelColor(handle), QColor(0, 0, 0x80));
}

// The pixels where two pictures differ, as their bounding rectangle.
QRect Differing(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return a.rect() | b.rect();
  QRect out;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) out |= QRect(x, y, 1, 1);
  return out;
}

// Objects of the kinds that reach past their box (wide pens, arrow heads,
// the text of a barcode, a turned text) overlapping one another.
void OverlappingObjects() {
  TestDoc().labelObjects.Clear();
  TestDoc().selectedObjects.Clear();
  TestDoc().currentObjectIndex = 0;
  test::Label_AddObject(kKindRectangle, 600, 600, 2600, 1600).body.rectangle() = RectangleStyle{{1, 4, 0xFF0000, 0x00FFFF, 3, 0x008000}};
  test::Label_AddObject(kKindLine, 800, 1800, 3200, 2400).body.line() = LineStyle{1, 3, 0x800000, true, true, 2};
  test::Label_AddObject(kKindEllipse, 2000, 700, 3400, 1900).body.ellipse() = ShapeStyle{1, 2, 0, kNoColour, 4, 0x0000FF};
  LabelObject& text = test::Label_AddObject(kKindText, 1200, 2600, 2400, 3000);
  text.body.text().content = Text_Utf8ToGbk("Text 中文");
  text.body.text().charHeight = 370;
  text.body.text().backColour = kNoColour;
  LabelObject& barcode = test::Label_AddObject(kKindBarcode, 2400, 2600, 4400, 3600);
  test::Barcode_SetEan13(barcode.body.barcode(), 10);
  LabelObject& paragraph = test::Label_AddObject(kKindParagraph, 3600, 600, 5400, 1800);
  paragraph.body.paragraph().lines = {"Para one", Text_Utf8ToGbk("段落")};
  paragraph.body.paragraph().backColour = kNoColour;
  LabelObject& qr = test::Label_AddObject(kKindBarcode2D, 4600, 2000, 5400, 2800);
  qr.body.barcode2D().symbology = kSymbologyQrCode;
  qr.body.barcode2D().data = "Korvant";
  qr.body.barcode2D().moduleWidth = 15;
  qr.body.barcode2D().backgroundColour = 0xFFFFFF;
  LabelObject& turned = test::Label_AddObject(kKindText, 5600, 600, 6300, 3000);
  turned.body.text().content = "Turned";
  turned.body.text().charHeight = 423;
  turned.body.text().backColour = kNoColour;
  turned.body.text().rotation = 90;
  // Over the paragraph's first line.
  test::Label_AddObject(kKindRectangle, 3700, 650, 4300, 1000).body.rectangle() = RectangleStyle{{1, 1, 0, 0x808080, 1, 0}};
}

// After a change of one object: the last repaint drew fewer objects than the
// label holds, and the main, clean and work canvases show what a whole
// redraw gives.
void ExpectPartOfAWholeRedraw() {
  const int drawn = Redraw_State().objectsDrawn;
  const QImage shown = Design_Canvases().main.Image().copy();
  const QImage clean = Design_Canvases().Clean().Image().copy();
  const QImage work = Design_Canvases().Work().Image().copy();
  LabelEditor::Redraw(DesignView_Of(TestDoc()));
  EXPECT_LT(drawn, TestDoc().labelObjects.Count());
  EXPECT_EQ(Differing(shown, Design_Canvases().main.Image()), QRect());
  EXPECT_EQ(Differing(clean, Design_Canvases().Clean().Image()), QRect());
  EXPECT_EQ(Differing(work, Design_Canvases().Work().Image()), QRect());
}

// A drag that moves or resizes one object repaints only the part of the
// canvas it touches, and leaves the picture, marks and assistance lines
// included, a whole redraw gives.
// A data source object is drawn without a source, whatever the source last
// edited left in the working copy.
TEST_F(CanvasInteractionTest, ADataSourceIsDrawnWithoutASource) {
  Data_WorkingSettings().kind = kSourceText;
  Data_WorkingSettings().text.filePath = "left.csv";
  Tool(14);  // 数据源
  Drag(canvas_, At(500, 500), At(1500, 1500));
  ASSERT_EQ(TestDoc().labelObjects.Count(), 1);
  ASSERT_EQ(Objects_At(TestDoc(), 1)->body.kind, kKindDataSource);
  EXPECT_EQ(Objects_At(TestDoc(), 1)->body.dataSource(), DataSourceSettings{});
}

TEST_F(CanvasInteractionTest, AMoveOrResizeRepaintsWhatAWholeRedrawShows) {
  struct Case {
    const char* what;
    int index;
    float x, y;  // label point the object is clicked at
    bool corner;  // dragged by its bottom-right handle instead
    QPoint by;
  };
  const Case cases[] = {
      {"rectangle under the line and the ellipse", 1, 800, 800, false, {40, 20}},
      {"rectangle moved beside the paragraph under a box", 1, 800, 800, false, {45, 0}},
      {"line with arrow heads", 2, 2000, 2100, false, {-30, 25}},
      {"text", 4, 1300, 2700, false, {35, -20}},
      {"text resized wider than it is", 4, 1300, 2700, true, {40, 4}},
      {"barcode and its digits", 5, 4000, 3400, false, {-45, -15}},
      {"paragraph resized", 6, 5000, 1000, true, {30, 20}},
      {"2-D symbol", 7, 5000, 2400, false, {-40, 10}},
      {"2-D symbol resized to whole modules", 7, 5000, 2400, true, {23, 23}},
      {"turned text", 8, 5700, 800, false, {-30, 30}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(ClickAmongOverlapping(c.x, c.y, c.index));
    const LabelPoint before = *Objects_At(TestDoc(), c.index)->body.points.At(2);
    const double pad = 240.0 / TestDoc().viewZoom;  // the handle sits 240 canvas units outside
    const QPoint from = c.corner ? At(before.x + pad, before.y + pad) : At(c.x, c.y);
    Drag(canvas_, from, from + c.by);
    ASSERT_FALSE(*Objects_At(TestDoc(), c.index)->body.points.At(2) == before);
    ExpectPartOfAWholeRedraw();
  }
}

// A typed edit of one object (its position or size boxes, a control of its
// property page) repaints only the part of the canvas it touches, and leaves
// the picture a whole redraw gives.
TEST_F(CanvasInteractionTest, ATypedEditRepaintsWhatAWholeRedrawShows) {
  const auto type = [&](const char* box, const char* text) {
    auto* e = window_->findChild<QLineEdit*>(QString::fromUtf8(box));
    ASSERT_NE(e, nullptr) << box;
    e->setFocus();
    e->setText(QString::fromUtf8(text));
    QTest::keyClick(e, Qt::Key_Return);
  };
  struct Case {
    const char* what;
    int index;
    float x, y;  // label point the object is clicked at
    std::function<void()> edit;
  };
  const Case cases[] = {
      {"rectangle to a typed position", 1, 800, 800,
       [&] {
         window_->findChild<QLineEdit*>(QStringLiteral("状左边框"))->setText(QStringLiteral("9"));
         type("状顶边框", "4.5");
       }},
      {"text typed wider", 4, 1300, 2700, [&] { type("属性_总宽框", "20"); }},
      {"barcode typed lower", 5, 4000, 3400, [&] { type("属性_总高框", "6"); }},
      {"rectangle's border wider on its page", 1, 800, 800, [&] { type("矩形边框粗细", "9"); }},
      {"line given a start arrow on its page", 2, 2000, 2100,
       [&] {
         QApplication::processEvents();  // the shown page is laid out
         auto* box = window_->findChild<QAbstractButton*>(QStringLiteral("直线首箭头"));
         ASSERT_NE(box, nullptr);
         box->click();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(ClickAmongOverlapping(c.x, c.y, c.index));
    const LabelObject before = *Objects_At(TestDoc(), c.index);
    c.edit();
    ASSERT_FALSE(*Objects_At(TestDoc(), c.index) == before);
    ExpectPartOfAWholeRedraw();
  }
}

// An undo or a redo of a step that changed a few objects or the selection,
// started by its key, its menu entry or its toolbar button, repaints only
// what those objects covered and cover, and leaves the document, the layer
// list and the picture a whole restore gives: also when the selection moved
// on after the step, which no snapshot holds.
TEST_F(CanvasInteractionTest, AnUndoOfAFewObjectsRepaintsWhatAWholeRestoreShows) {
  window_->resize(1800, 1000);  // wide enough for the toolbars' buttons
  QApplication::processEvents();
  const auto trigger = [&](const char* name) {
    QAction* a = window_->findChild<QAction*>(QString::fromUtf8(name));
    ASSERT_NE(a, nullptr) << name;
    a->trigger();
  };
  const auto key = [&](Qt::Key k, Qt::KeyboardModifiers modifiers = {}) {
    canvas_->setFocus();
    QTest::keyClick(canvas_, k, modifiers);
  };
  // Each way of starting an undo and a redo.
  const std::function<void()> undo[] = {[&] { key(Qt::Key_Z, Qt::ControlModifier); },
                                        [&] { trigger("撤消(&U)"); }, [&] { trigger("工具条_撤消"); }};
  const std::function<void()> redo[] = {[&] { key(Qt::Key_Y, Qt::ControlModifier); },
                                        [&] { trigger("重做(&R)"); }, [&] { trigger("工具条_重做"); }};
  auto* layerBox = window_->findChild<QComboBox*>(QStringLiteral("图层组合框"));
  ASSERT_NE(layerBox, nullptr);
  struct Case {
    const char* what;
    int index;
    float x, y;  // label point the object is clicked at
    std::function<void()> edit;
  };
  const Case cases[] = {
      {"a drag of the barcode", 5, 4000, 3400, [&] { Drag(canvas_, At(4000, 3400), At(4000, 3400) + QPoint(-45, -15)); }},
      {"the rectangle's border on its page", 1, 800, 800,
       [&] {
         auto* e = window_->findChild<QLineEdit*>(QStringLiteral("矩形边框粗细"));
         ASSERT_NE(e, nullptr);
         e->setFocus();
         e->setText(QStringLiteral("9"));
         QTest::keyClick(e, Qt::Key_Return);
       }},
      {"an arrow key on the turned text", 8, 5700, 800, [&] { key(Qt::Key_Right); }},
      {"select all", 7, 5000, 2400, [&] { key(Qt::Key_A, Qt::ControlModifier); }},
      {"a drag of the 2-D symbol, then a click on the rectangle", 7, 5000, 2400,
       [&] {
         Drag(canvas_, At(5000, 2400), At(5000, 2400) + QPoint(-40, 10));
         Click(At(800, 800));
         ASSERT_EQ(TestDoc().currentObjectIndex, 1);
       }},
  };
  // The document as a whole restore of the snapshot it stands at leaves it,
  // and the picture.
  const auto expectRestored = [&] {
    List<SharedBytes> pool = TestDoc().undo.picturePool;
    EXPECT_EQ(LabelSnapshot_Write(TestDoc(), pool), *TestDoc().undo.snapshots.At(TestDoc().undo.snapshotPosition));
    LayerList filled;
    LayerList_Fill(filled, TestDoc().labelObjects);
    EXPECT_EQ(state().layerList.entries, filled.entries);
    EXPECT_EQ(layerBox->count(), int(filled.entries.size()));
    EXPECT_EQ(layerBox->currentData().toInt(), TestDoc().currentObjectIndex);
    ExpectPartOfAWholeRedraw();
  };
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    const Case& c = cases[k];
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(ClickAmongOverlapping(c.x, c.y, c.index));
    UndoHistory::ResetHistoryClean(TestDoc());  // as after opening this label
    const List<LabelObject> opened = TestDoc().labelObjects;
    c.edit();
    ASSERT_EQ(TestDoc().undo.snapshotPosition, 2);
    const List<LabelObject> edited = TestDoc().labelObjects;
    const List<std::int32_t> editedSelection = TestDoc().selectedObjects;
    const int editedCurrent = TestDoc().currentObjectIndex;
    undo[k % 3]();
    EXPECT_EQ(TestDoc().undo.snapshotPosition, 1);
    EXPECT_TRUE(TestDoc().labelObjects == opened);
    EXPECT_EQ(TestDoc().currentObjectIndex, c.index);
    EXPECT_TRUE(TestDoc().selectedObjects.Empty());
    expectRestored();
    PageView_Window().Redraw();  // the check took the canvases' pictures apart
    redo[(k + 1) % 3]();
    EXPECT_EQ(TestDoc().undo.snapshotPosition, 2);
    EXPECT_TRUE(TestDoc().labelObjects == edited);
    if (std::string(c.what).find("click") == std::string::npos) {
      EXPECT_EQ(TestDoc().currentObjectIndex, editedCurrent);
      EXPECT_TRUE(TestDoc().selectedObjects == editedSelection);
    }
    expectRestored();
  }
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
  MainWindow_InitGlobals(TestDoc());
  EXPECT_EQ(nudge->text(), QStringLiteral("0.50 mm"));
  Label_NewFromIniDefaults(TestDoc());
  Tool(6);
  Drag(canvas_, At(500, 500), At(1500, 1200));
  ASSERT_EQ(TestDoc().labelObjects.Count(), 1);
  TestDoc().currentObjectIndex = 1;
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
  EXPECT_EQ(*Objects_At(TestDoc(), 1)->body.points.At(1), (LabelPoint{300, 1250}));
  EXPECT_TRUE(canvas_->hasFocus());
  nudge->setText(QStringLiteral("2"));
  QTest::keyClick(nudge, Qt::Key_Return);
  EXPECT_EQ(nudge->text(), QStringLiteral("2.00 mm"));
  EXPECT_EQ(Ini_ReadString(Paths_SettingsFile(), "Move_mm", "Default", ""), "200");
}

// How many undo steps each command makes, started every way a user starts
// it: menus, toolbar buttons, keys, the canvas menu and the mouse.
TEST_F(CanvasInteractionTest, EachCommandMakesItsUndoSteps) {
  window_->resize(1800, 1000);  // wide enough for the toolbars' buttons and boxes
  QApplication::processEvents();
  GlobalState& s = state();
  auto trigger = [&](const char* name) {
    QAction* a = window_->findChild<QAction*>(QString::fromUtf8(name));
    ASSERT_NE(a, nullptr) << name;
    a->trigger();
  };
  auto key = [&](int k, Qt::KeyboardModifiers modifiers = {}) {
    // Keys reach the window once it is active again (a popped-up menu took it).
    window_->activateWindow();
    for (int wait = 0; wait < 200 && QApplication::activeWindow() != window_.get(); ++wait) QTest::qWait(10);
    ASSERT_EQ(QApplication::activeWindow(), window_.get());
    canvas_->setFocus();
    QTest::keyClick(canvas_, Qt::Key(k), modifiers);
  };
  // The entry of the canvas menu that a right click on object i pops up.
  auto canvasMenu = [&](int i, const char* entry) {
    const LabelPoint from = *Objects_At(TestDoc(), i)->body.points.At(1), to = *Objects_At(TestDoc(), i)->body.points.At(2);
    Click(At((from.x + to.x) / 2, (from.y + to.y) / 2), Qt::RightButton);
    QMenu* menu = nullptr;
    for (QMenu* m : window_->findChildren<QMenu*>())
      if (m->isVisible() && m->parent() == window_.get()) menu = m;
    ASSERT_NE(menu, nullptr);
    QAction* a = menu->findChild<QAction*>(QString::fromUtf8(entry));
    ASSERT_NE(a, nullptr) << entry;
    a->trigger();
    menu->hide();
  };
  auto select = [&](std::vector<std::int32_t> indices) {
    TestDoc().currentObjectIndex = 0;
    TestDoc().selectedObjects.Items() = std::move(indices);
  };
  auto typedPosition = [&] {
    auto* x = window_->findChild<QLineEdit*>(QStringLiteral("状左边框"));
    ASSERT_NE(x, nullptr);
    x->setText(QStringLiteral("30"));
    QTest::keyClick(x, Qt::Key_Return);
  };
  struct Case {
    const char* name;
    std::function<void()> act;
    int steps;
  };
  const Case cases[] = {
      {"menu delete", [&] { trigger("删除..."); }, 1},
      {"Delete key", [&] { key(Qt::Key_Delete); }, 1},
      {"canvas menu delete", [&] { canvasMenu(2, "删除..."); }, 1},
      {"menu cut", [&] { trigger("剪切(&X)"); }, 1},
      {"toolbar cut", [&] { trigger("工具条_剪切"); }, 1},
      {"Ctrl+X", [&] { key(Qt::Key_X, Qt::ControlModifier); }, 1},
      {"canvas menu cut", [&] { canvasMenu(2, "剪切(&X)"); }, 1},
      {"menu copy", [&] { trigger("复制(&C)"); }, 0},
      {"canvas menu copy", [&] { canvasMenu(2, "复制(&C)"); }, 0},
      {"copy and menu paste", [&] { trigger("工具条_复制"); trigger("粘贴(&V)"); }, 1},
      {"copy and toolbar paste", [&] { trigger("复制(&C)"); trigger("工具条_粘贴"); }, 1},
      {"Ctrl+C and Ctrl+V", [&] { key(Qt::Key_C, Qt::ControlModifier); key(Qt::Key_V, Qt::ControlModifier); }, 1},
      {"copy and canvas menu paste", [&] { trigger("复制(&C)"); canvasMenu(2, "粘贴(&V)"); }, 1},
      {"keypad plus", [&] { key(Qt::Key_Plus, Qt::KeypadModifier); }, 1},
      {"menu duplicate", [&] { trigger("再制(&D)"); }, 1},
      {"toolbar duplicate, two selected", [&] { select({1, 3}); trigger("工具条_再制"); }, 1},
      {"Ctrl+D", [&] { key(Qt::Key_D, Qt::ControlModifier); }, 1},
      {"menu select all", [&] { trigger("全选(&A)"); }, 1},
      {"Ctrl+A", [&] { key(Qt::Key_A, Qt::ControlModifier); }, 1},
      {"menu invert selection", [&] { trigger("反选(&E)"); }, 1},
      {"layer menu lock", [&] { trigger("锁定"); }, 1},
      {"F8 lock", [&] { key(Qt::Key_F8); }, 1},
      {"layer menu hide", [&] { trigger("隐藏"); }, 1},
      {"layer menu no print", [&] { trigger("不打印"); }, 1},
      {"layer menu up", [&] { trigger("上移一层"); }, 1},
      {"Ctrl+T up", [&] { key(Qt::Key_T, Qt::ControlModifier); }, 1},
      {"layer toolbar up", [&] { trigger("工具条_上移"); }, 1},
      {"layer toolbar up, on top already", [&] { TestDoc().currentObjectIndex = 3; trigger("工具条_上移"); }, 0},
      {"align left, two selected", [&] { select({1, 3}); trigger("工具条_左对齐"); }, 1},
      {"same width, two selected", [&] { select({1, 3}); trigger("等工具条_宽"); }, 1},
      {"arrow key", [&] { key(Qt::Key_Right); }, 1},
      {"typed position", typedPosition, 1},
      {"click an object", [&] { Click(At(4750, 1000)); }, 0},
      {"drag an object", [&] { Drag(canvas_, At(4750, 1000), At(4750, 2500)); }, 1},
      {"draw a rectangle", [&] { Tool(6); Drag(canvas_, At(500, 2500), At(1500, 3500)); }, 1},
      {"draw a polygon",
       [&] {
         Tool(8);
         Click(At(500, 2500));
         Click(At(1500, 2600));
         Click(At(1000, 3500));
         Click(At(1000, 3500), Qt::RightButton);
       },
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Three rectangles side by side, the middle one current, as just opened.
    TestDoc().labelObjects.Clear();
    for (int i = 0; i < 3; ++i) test::Label_AddObject(kKindRectangle, 500 + 2000.0f * i, 500, 1500 + 2000.0f * i, 1500);
    TestDoc().currentObjectIndex = 2;
    TestDoc().selectedObjects.Clear();
    s.editor.clipboardObjects.Clear();
    Tool(0);
    LabelEditor::RebuildLayerCombo(TestDoc());
    PageView_Window().Redraw();
    UndoHistory::ResetHistoryClean(TestDoc());
    const int before = TestDoc().undo.snapshots.Count();
    c.act();
    QApplication::processEvents();
    EXPECT_EQ(TestDoc().undo.snapshots.Count() - before, c.steps);
  }
}

TEST_F(CanvasInteractionTest, RulerMarkersFollowTheMouseAndHideWhenItLeaves) {
  QWidget* top = window_->findChild<QWidget*>(QStringLiteral("光标上"));
  QWidget* left = window_->findChild<QWidget*>(QStringLiteral("光标左"));
  QWidget* hRuler = window_->findChild<QWidget*>(QStringLiteral("横尺子画板"));
  QWidget* vRuler = window_->findChild<QWidget*>(QStringLiteral("纵尺子画板"));
  ASSERT_TRUE(top && left && hRuler && vRuler);
  EXPECT_FALSE(top->isVisible());
  for (const QPoint at : {QPoint(120, 80), QPoint(300, 211)}) {
    QTest::mouseMove(canvas_, at);
    EXPECT_TRUE(top->isVisible());
    EXPECT_TRUE(left->isVisible());
    EXPECT_EQ(top->geometry(), QRect(hRuler->x() + at.x(), hRuler->y(), 1, hRuler->height()));
    EXPECT_EQ(left->geometry(), QRect(vRuler->x(), vRuler->y() + at.y(), vRuler->width(), 1));
  }
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(canvas_, &leave);
  EXPECT_FALSE(top->isVisible());
  EXPECT_FALSE(left->isVisible());
}

TEST_F(CanvasInteractionTest, ZoomBoxButtonZoomsToTheDraggedBox) {
  QAction* zoomBox = window_->findChild<QAction*>(QStringLiteral("工具条_区域放大"));
  ASSERT_NE(zoomBox, nullptr);
  const double before = TestDoc().viewZoom;
  zoomBox->trigger();
  EXPECT_TRUE(state().canvas.zoomBoxMode);
  // A box a quarter of the canvas wide: the zoom grows about fourfold.
  const QPoint from(100, 100);
  Drag(canvas_, from, from + QPoint(canvas_->width() / 4, canvas_->height() / 8));
  EXPECT_FALSE(state().canvas.zoomBoxMode);
  EXPECT_NEAR(TestDoc().viewZoom, before * 4, before * 0.1);
  EXPECT_EQ(TestDoc().labelObjects.Count(), 0);
}

// Records what the menus' entries and the double click ask for.
struct RecordingCommands : CanvasMenuCommands {
  void Cut() override { calls.push_back("cut"); }
  void Paste() override { calls.push_back("paste"); }
  void Unlock() override { calls.push_back("unlock"); }
  void OpenObjectEditor(const std::string& window) override { calls.push_back(window); }
  bool ClipboardHasContent() override { return clipboard; }
  std::vector<std::string> calls;
  bool clipboard = false;
};

TEST_F(CanvasInteractionTest, RightClickPopsUpTheMenuOfTheObject) {
  RecordingCommands commands;
  CanvasMenus_SetCommands(&commands);
  Tool(6);
  Drag(canvas_, At(500, 500), At(2500, 1500));
  Tool(1);
  Drag(canvas_, At(500, 2000), At(3500, 3200));
  Tool(0);
  ASSERT_EQ(TestDoc().labelObjects.Count(), 2);
  auto popUp = [&](QPoint at) -> QMenu* {
    Click(at, Qt::RightButton);
    for (QMenu* m : window_->findChildren<QMenu*>())
      if (m->isVisible() && m->parent() == window_.get()) return m;
    return nullptr;
  };
  auto entry = [](QMenu* m, const char* text) { return m->findChild<QAction*>(QString::fromUtf8(text)); };

  // A rectangle: 复制 without the barcode export and, with nothing to paste, paste greyed.
  QMenu* m = popUp(At(1500, 1000));
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->objectName(), QStringLiteral("复制"));
  EXPECT_EQ(TestDoc().currentObjectIndex, 1);
  EXPECT_FALSE(entry(m, "导出选中条码图片")->isVisible());
  EXPECT_TRUE(entry(m, "设置图层别名")->isVisible());
  EXPECT_FALSE(entry(m, "粘贴(&V)")->isEnabled());
  entry(m, "剪切(&X)")->trigger();
  m->hide();
  EXPECT_EQ(commands.calls, std::vector<std::string>{"cut"});

  // A barcode: the export entry shows for this one showing only.
  commands.clipboard = true;
  m = popUp(At(2000, 2600));
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(TestDoc().currentObjectIndex, 2);
  EXPECT_TRUE(entry(m, "导出选中条码图片")->isVisible());
  EXPECT_TRUE(entry(m, "粘贴(&V)")->isEnabled());
  m->hide();
  EXPECT_FALSE(entry(m, "导出选中条码图片")->isVisible());

  // Locked: 锁定 with its one entry.
  Objects_At(TestDoc(), 1)->locked = true;
  m = popUp(At(1500, 1000));
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->objectName(), QStringLiteral("锁定"));
  entry(m, "解除锁定")->trigger();
  m->hide();
  EXPECT_EQ(commands.calls.back(), "unlock");

  // Empty canvas with something on the internal clipboard: 粘贴右键.
  state().editor.clipboardObjects.Append(*Objects_At(TestDoc(), 1));
  m = popUp(At(5500, 3500));
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->objectName(), QStringLiteral("粘贴右键"));
  m->hide();

  // A double click on the barcode asks for its input window.
  // (the press and release before the double click are the click's own)
  Click(At(2000, 2600));
  QTest::mouseDClick(canvas_, Qt::LeftButton, {}, At(2000, 2600));
  EXPECT_EQ(commands.calls.back(), "条码字符辅助输入");
  CanvasMenus_SetCommands(nullptr);
}

TEST_F(CanvasInteractionTest, InPlaceTextBoxTypesAndCommitsAParagraph) {
  auto* box = window_->findChild<QPlainTextEdit*>(QStringLiteral("文字编辑框"));
  ASSERT_NE(box, nullptr);
  EXPECT_FALSE(box->isVisible());
  Tool(11);
  Drag(canvas_, At(500, 500), At(3000, 900));
  ASSERT_EQ(TestDoc().labelObjects.Count(), 1);
  ASSERT_EQ(Objects_At(TestDoc(), 1)->body.kind, kKindParagraph);
  EXPECT_TRUE(box->isVisible());
  EXPECT_TRUE(box->hasFocus());
  // Over the paragraph.
  EXPECT_NEAR(box->x(), At(500, 500).x(), 2);
  EXPECT_NEAR(box->width(), At(3000, 500).x() - At(500, 500).x(), 2);
  QTest::keyClicks(box, QStringLiteral("Korvant paragraph text that wraps over several lines of the box"));
  // The box and the paragraph grew downwards to hold the wrapped lines.
  const int lineCount = [&] {
    int n = 0;
    for (QTextBlock b = box->document()->begin(); b.isValid(); b = b.next()) n += b.layout()->lineCount();
    return n;
  }();
  EXPECT_GT(lineCount, 1);
  EXPECT_GE(box->height(), lineCount * box->fontMetrics().lineSpacing());
  EXPECT_GT(Objects_At(TestDoc(), 1)->body.points.At(2)->y, 900);
  QTest::mouseMove(canvas_, At(3500, 1500));  // the ruler markers show where the mouse is
  if (const char* dir = std::getenv("KV_SCREENSHOT_DIR"))
    window_->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/paragraph_box.png"));
  // A press elsewhere stores the text into the paragraph and closes the box.
  Tool(0);
  Click(At(5000, 3500));
  EXPECT_FALSE(box->isVisible());
  const ParagraphSettings& p = Objects_At(TestDoc(), 1)->body.paragraph();
  EXPECT_EQ(p.typedText, "Korvant paragraph text that wraps over several lines of the box");
  ASSERT_GT(p.lines.Count(), 1);
  std::string joined;
  for (const Text& line : p.lines.Items()) joined += line;
  EXPECT_EQ(joined, p.typedText);

  // A double click opens it again with its text; its right press shows 文字1
  // with the marks of the toolbars.
  Click(At(1500, 700));
  QTest::mouseDClick(canvas_, Qt::LeftButton, {}, At(1500, 700));
  ASSERT_TRUE(box->isVisible());
  EXPECT_EQ(box->toPlainText().toStdString(), p.typedText);
  QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(5, 5), box->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(box->viewport(), &menuEvent);  // where a right click arrives
  auto* menu = window_->findChild<QMenu*>(QStringLiteral("文字1"));
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->isVisible());
  EXPECT_TRUE(menu->findChild<QAction*>(QStringLiteral("正常"))->isChecked());
  EXPECT_TRUE(menu->findChild<QAction*>(QStringLiteral("左对齐"))->isChecked());
  menu->findChild<QAction*>(QStringLiteral("加粗"))->trigger();
  menu->hide();
  EXPECT_TRUE(Objects_At(TestDoc(), 1)->body.paragraph().font.bold);
  EXPECT_TRUE(box->font().bold());
  EXPECT_FALSE(menu->findChild<QAction*>(QStringLiteral("正常"))->isChecked());
  EXPECT_TRUE(box->isVisible());
}

// Red pixels of the design canvas inside a label box (hundredths of a mm).
int RedPixelsIn(const QImage& shown, QPoint from, QPoint to) {
  int n = 0;
  for (int y = std::max(0, from.y()); y <= std::min(shown.height() - 1, to.y()); ++y)
    for (int x = std::max(0, from.x()); x <= std::min(shown.width() - 1, to.x()); ++x) {
      const QColor c = shown.pixelColor(x, y);
      n += c.red() > 160 && c.green() < 90 && c.blue() < 90;
    }
  return n;
}

// A paragraph drawn with its tool and bound to a field before any text is
// typed: the canvas shows its frame and field name, a click elsewhere keeps
// it, only a new drawing replaces it, and undo brings it back.
TEST_F(CanvasInteractionTest, ABoundParagraphWithoutTextIsKeptAndShown) {
  LabelObject& source = test::Label_AddObject(kKindDataSource, 6000, 3500, 6500, 4000);
  source.caption = Text_Utf8ToGbk("＠数据源1");
  source.body.dataSource().kind = kSourceText;
  source.body.dataSource().fieldNames = List<Text>{Text("name"), Text("code")};
  source.body.dataSource().recordCount = 5;
  LabelEditor::RebuildLayerCombo(TestDoc());
  UndoHistory::ResetHistoryClean(TestDoc());
  Tool(11);
  Drag(canvas_, At(500, 500), At(3000, 1500));
  ASSERT_EQ(TestDoc().labelObjects.Count(), 2);
  ASSERT_EQ(Objects_At(TestDoc(), 2)->body.kind, kKindParagraph);
  // 数据库文本, its source and its field, as a user picks them.
  auto* bound = window_->findChild<QRadioButton*>(QStringLiteral("段落_数据库单选框"));
  auto* sources = window_->findChild<QComboBox*>(QStringLiteral("段落数据源组合框"));
  auto* fields = window_->findChild<QComboBox*>(QStringLiteral("段落_字段组合框"));
  ASSERT_TRUE(bound && sources && fields);
  bound->click();
  ASSERT_EQ(sources->count(), 2);
  sources->setCurrentIndex(1);
  emit sources->activated(1);
  ASSERT_EQ(fields->count(), 2);
  fields->setCurrentIndex(1);
  emit fields->activated(1);
  ASSERT_EQ(Objects_At(TestDoc(), 2)->body.paragraph().dataMode, kParagraphField);
  EXPECT_TRUE(Objects_At(TestDoc(), 2)->body.paragraph().typedText.empty());
  const int afterBinding = TestDoc().undo.snapshotPosition;

  // The pointer, a click on empty canvas: the paragraph stays, framed in red.
  Tool(0);
  Click(At(5000, 3000));
  QApplication::processEvents();
  ASSERT_EQ(TestDoc().labelObjects.Count(), 2);
  EXPECT_EQ(Objects_At(TestDoc(), 2)->body.kind, kKindParagraph);
  // Its dotted frame and, inside it, its field's name.
  EXPECT_GT(RedPixelsIn(Design_Canvases().main.Image(), At(500, 500), At(3000, 1500)), 20);
  const QPoint inset(4, 4);
  EXPECT_GT(RedPixelsIn(Design_Canvases().main.Image(), At(500, 500) + inset, At(3000, 1500) - inset), 5);
  if (const char* dir = std::getenv("KV_SCREENSHOT_DIR"))
    window_->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/bound_empty_paragraph.png"));

  // Drawing again with another tool keeps a bound paragraph too; an unbound
  // empty one gives way, and one undo brings it back.
  Tool(6);
  Drag(canvas_, At(500, 2500), At(2500, 3500));
  ASSERT_EQ(TestDoc().labelObjects.Count(), 3);
  EXPECT_EQ(Objects_At(TestDoc(), 2)->body.kind, kKindParagraph);
  EXPECT_GT(TestDoc().undo.snapshotPosition, afterBinding);

  Tool(11);
  Drag(canvas_, At(3500, 500), At(5500, 1500));
  ASSERT_EQ(TestDoc().labelObjects.Count(), 4);
  Tool(0);
  Click(At(5000, 3000));
  EXPECT_EQ(TestDoc().labelObjects.Count(), 4) << "a click removed the empty paragraph";
  Tool(6);
  Drag(canvas_, At(3000, 2500), At(4500, 3500));
  ASSERT_EQ(TestDoc().labelObjects.Count(), 4);
  EXPECT_EQ(Objects_At(TestDoc(), 4)->body.kind, kKindRectangle);
  QAction* undo = window_->findChild<QAction*>(QStringLiteral("撤消(&U)"));
  ASSERT_NE(undo, nullptr);
  undo->trigger();
  ASSERT_EQ(TestDoc().labelObjects.Count(), 4);
  EXPECT_EQ(Objects_At(TestDoc(), 4)->body.kind, kKindParagraph);
  EXPECT_EQ(Objects_At(TestDoc(), 2)->body.kind, kKindParagraph);
}

// Each kind that can be bound to a field and hold no content of its own:
// drawn, it shows its box in red, and a click elsewhere keeps it.
TEST_F(CanvasInteractionTest, EachBoundObjectWithoutContentIsDrawnAndKept) {
  LabelObject& source = test::Label_AddObject(kKindDataSource, 6000, 3500, 6500, 4000);
  source.caption = Text_Utf8ToGbk("＠数据源1");
  source.body.dataSource().kind = kSourceText;
  source.body.dataSource().fieldNames = List<Text>{Text("name")};
  const auto link = [](DataLink& l) {
    l.sourceName = Text_Utf8ToGbk("＠数据源1");
    l.fieldName = "name";
    l.fieldIndex = 1;
  };
  struct Case {
    const char* name;
    int kind;
    std::function<void(LabelObjectBody&)> bind;
  };
  const Case cases[] = {
      {"paragraph", kKindParagraph, [&](LabelObjectBody& b) {
         b.paragraph().dataMode = kParagraphField;
         b.paragraph().backColour = kNoColour;
         link(b.paragraph().link);
       }},
      {"text", kKindText, [&](LabelObjectBody& b) {
         b.text().sourceMode = kTextField;
         b.text().font.size = 18;
         b.text().backColour = kNoColour;
         link(b.text().link);
       }},
      {"barcode", kKindBarcode, [&](LabelObjectBody& b) {
         b.barcode().symbology = 33;
         b.barcode().options.narrowModule = 10;
         b.barcode().options.ratio = 2;
         b.barcode().dataKind = kBarcodeField;
         b.barcode().backgroundColour = kNoColour;
         link(b.barcode().link);
       }},
      {"2-D barcode", kKindBarcode2D, [&](LabelObjectBody& b) {
         b.barcode2D().symbology = kSymbologyQrCode;
         b.barcode2D().moduleWidth = 20;
         b.barcode2D().dataKind = kBarcodeField;
         b.barcode2D().backgroundColour = kNoColour;
         link(b.barcode2D().link);
       }},
  };
  float y = 300;
  for (const Case& c : cases) {
    LabelObject& o = test::Label_AddObject(c.kind, 500, y, 3000, y + 700);
    c.bind(o.body);
    y += 900;
  }
  LabelEditor::RebuildLayerCombo(TestDoc());
  PageView_Window().Redraw();
  Click(At(5000, 3000));
  QApplication::processEvents();
  ASSERT_EQ(TestDoc().labelObjects.Count(), 5);
  if (const char* dir = std::getenv("KV_SCREENSHOT_DIR"))
    window_->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/bound_empty_objects.png"));
  for (int i = 2; i <= 5; ++i) {
    SCOPED_TRACE(cases[i - 2].name);
    const LabelObject& o = *Objects_At(TestDoc(), i);
    EXPECT_EQ(o.body.kind, cases[i - 2].kind);
    const LabelPoint a = *o.body.points.At(1), b = *o.body.points.At(2);
    EXPECT_GT(RedPixelsIn(Design_Canvases().main.Image(), At(a.x, a.y) - QPoint(2, 2), At(b.x, b.y) + QPoint(2, 2)), 20);
  }
}

// The dark pixels of the design canvas inside a region, as their bounding
// rectangle (the selection marks are navy and white, the page grey).
QRect DarkPixelsIn(const QImage& shown, QRect region) {
  QRect ink;
  region &= shown.rect();
  for (int y = region.top(); y <= region.bottom(); ++y)
    for (int x = region.left(); x <= region.right(); ++x) {
      const QColor c = shown.pixelColor(x, y);
      if (c.red() < 70 && c.green() < 70 && c.blue() < 70) ink |= QRect(x, y, 1, 1);
    }
  return ink;
}

// Every change of a barcode that changes its drawn size without a drag:
// the box and its handles enclose the symbol drawn after it, and no more.
TEST_F(CanvasInteractionTest, TheBoxOfABarcodeFollowsItsDrawnSymbol) {
  const auto combo = [this](const char* name, int index, int data = -1) {
    auto* c = window_->findChild<QComboBox*>(QString::fromUtf8(name));
    ASSERT_NE(c, nullptr) << name;
    const int i = data >= 0 ? c->findData(data) : index;
    ASSERT_GE(i, 0) << name;
    c->setCurrentIndex(i);
    emit c->activated(i);
  };
  const auto click = [this](const char* name) {
    auto* b = window_->findChild<QAbstractButton*>(QString::fromUtf8(name));
    ASSERT_NE(b, nullptr) << name;
    b->click();
  };
  const auto typeData = [this](const char* name, const QString& text) {
    QWidget* box = window_->findChild<QWidget*>(QString::fromUtf8(name));
    ASSERT_NE(box, nullptr) << name;
    if (auto* line = qobject_cast<QLineEdit*>(box)) line->setText(text);
    if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) plain->setPlainText(text);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Return);
  };
  const auto sizeIndex = [this](const char* text) {
    auto* c = window_->findChild<QComboBox*>(QStringLiteral("条码字号组合框"));
    return c ? c->findText(QString::fromUtf8(text)) : -1;
  };
  const auto place = [this](int button, float width = 0) {
    // The symbol before goes: each is measured alone.
    if (!TestDoc().labelObjects.Empty()) {
      Edit_SelectAll(TestDoc());
      window_->findChild<QAction*>(QStringLiteral("删除..."))->trigger();
      ASSERT_TRUE(TestDoc().labelObjects.Empty());
    }
    Tool(button);
    if (width > 0) Drag(canvas_, At(1500, 1500), At(1500 + width, 1500 + width / 2));
    else Click(At(1500, 1500));
  };
  struct Step {
    const char* name;
    std::function<void()> act;
  };
  const Step steps[] = {
      {"EAN-13 placed", [&] { combo("条码类型组合框", 0, 24); place(1); }},
      {"its add-on ticked", [&] { click("条码附加码选择框"); }},
      {"reselected", [&] { Click(At(200, 200)); Click(At(1700, 1700)); }},
      {"a five-digit add-on", [&] {
         test::WithWindow("附加码设置窗口", [](QWidget* w) {
           auto* length = w->findChild<QComboBox*>(QStringLiteral("样式组合框"));
           length->setCurrentIndex(1);
           w->findChild<QPushButton*>(QStringLiteral("确认"))->click();
         }, [&] { click("条码附加码设置按钮"); });
       }},
      {"its data typed", [&] { typeData("条码数字编辑框", QStringLiteral("69012345678954321")); }},
      {"turned a quarter", [&] { click("条码90单选框"); }},
      {"EAN-13 with a larger font", [&] { combo("条码类型组合框", 0, 24); place(1); combo("条码字号组合框", sizeIndex("二号")); }},
      {"its add-on ticked", [&] { click("条码附加码选择框"); }},
      {"a font larger still", [&] { combo("条码字号组合框", sizeIndex("28")); }},
      {"a five-digit add-on at that font", [&] {
         test::WithWindow("附加码设置窗口", [](QWidget* w) {
           w->findChild<QComboBox*>(QStringLiteral("样式组合框"))->setCurrentIndex(1);
           w->findChild<QPushButton*>(QStringLiteral("确认"))->click();
         }, [&] { click("条码附加码设置按钮"); });
       }},
      {"its add-on taken off", [&] { click("条码附加码选择框"); }},
      {"EAN-13 dragged", [&] { combo("条码类型组合框", 0, 24); place(1, 2600); }},
      {"its add-on ticked", [&] { click("条码附加码选择框"); }},
      {"reselected", [&] { Click(At(200, 200)); Click(At(1700, 1700)); }},
      {"Code 128 placed", [&] { combo("条码类型组合框", 0, 33); place(1); }},
      {"its data lengthened", [&] { typeData("条码数字编辑框", QStringLiteral("KORVANT-0123456789")); }},
      {"its module widened", [&] { typeData("条码窄单元值", QStringLiteral("15")); }},
      {"PDF417 placed", [&] { combo("二维_条码类型组合框", 0, kSymbologyPdf417); place(2); }},
      {"its columns", [&] { combo("PDF_列组合框", 4); }},
      {"PDF417 dragged", [&] { place(2, 2100); }},
      {"its data lengthened", [&] { typeData("二维_条码数字编辑框", QStringLiteral("Korvant PDF417 data, longer now 0123456789")); }},
      {"turned a quarter", [&] { click("二维_条码90单选框"); }},
      {"QR Code placed", [&] { combo("二维_条码类型组合框", 0, kSymbologyQrCode); place(2); }},
      {"its Chinese data", [&] { typeData("二维_条码数字编辑框", QStringLiteral("条码标签设计与打印系统的二维码数据")); }},
      {"its version", [&] { combo("QR_型号组合框", 8); }},
      {"Data Matrix placed", [&] { combo("二维_条码类型组合框", 0, kSymbologyDataMatrix); place(2); }},
      {"its data lengthened", [&] { typeData("二维_条码数字编辑框", QStringLiteral("Data Matrix data, much longer than before 0123456789")); }},
      {"MicroPDF417 placed", [&] { combo("二维_条码类型组合框", 0, kSymbologyMicroPdf417); place(2); }},
      {"its columns", [&] { combo("mPDF_列组合框", 2); }},
  };
  // Away from 100 %, where a mark placed in the wrong units would show.
  window_->findChild<QAction*>(QStringLiteral("放大"))->trigger();
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.act();
    QApplication::processEvents();
    const LabelObject* o = Objects_At(TestDoc(), TestDoc().currentObjectIndex);
    ASSERT_NE(o, nullptr);
    const QRect box(At(o->body.points.At(1)->x, o->body.points.At(1)->y), At(o->body.points.At(2)->x, o->body.points.At(2)->y));
    const QRect ink = DarkPixelsIn(Design_Canvases().main.Image(), QRect(0, 0, 100000, 100000));
    // The handles, drawn outside the box, enclose the symbol as closely.
    QRect marks;
    const QImage shown = canvas_->grab().toImage();
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 0; x < shown.width(); ++x)
        if (const QColor c = shown.pixelColor(x, y); c.red() < 40 && c.blue() < 40 && c.green() > 100) marks |= QRect(x, y, 1, 1);
    if (const char* dir = std::getenv("KV_SCREENSHOT_DIR"))
      canvas_->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/box_%1.png").arg(&step - steps));
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_TRUE(box.adjusted(-4, -4, 4, 4).contains(ink));
    EXPECT_LE(box.width(), ink.width() + std::max(8, ink.width() / 10));
    EXPECT_LE(box.height(), ink.height() + std::max(8, ink.height() / 10));
    EXPECT_TRUE(marks.contains(box));
    EXPECT_LE(marks.width(), box.width() + 30);
    EXPECT_LE(marks.height(), box.height() + 30);
  }
}

// Chinese typed into the 2-D data box through the input method, a syllable
// still being composed, then a click on the position box: the box left
// applies its data, and what the input method commits after the click and
// the keys typed next go to the position box.
TEST_F(CanvasInteractionTest, AfterChineseInTheTwoDDataBoxAClickTakesTheKeysElsewhere) {
  Tool(2);
  Click(At(1000, 1000));
  ASSERT_EQ(TestDoc().labelObjects.Count(), 1);
  auto* data = window_->findChild<QPlainTextEdit*>(QStringLiteral("二维_条码数字编辑框"));
  auto* xBox = window_->findChild<QLineEdit*>(QStringLiteral("状左边框"));
  ASSERT_TRUE(data && xBox);
  QTest::mouseClick(data->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
  ASSERT_EQ(QApplication::focusWidget(), data);
  data->selectAll();
  QInputMethodEvent committed;
  committed.setCommitString(QStringLiteral("中文"));
  QApplication::sendEvent(data, &committed);
  QInputMethodEvent composing(QStringLiteral("wen"), {});
  QApplication::sendEvent(data, &composing);
  QTest::mouseClick(xBox, Qt::LeftButton, {}, QPoint(5, xBox->height() / 2));
  EXPECT_EQ(Objects_At(TestDoc(), 1)->body.barcode2D().data, Text_Utf8ToGbk("中文"));
  QTest::qWait(300);
  ASSERT_EQ(QApplication::focusWidget(), xBox);
  QInputMethodEvent late;
  late.setCommitString(QStringLiteral("文"));
  QApplication::sendEvent(QApplication::focusObject(), &late);
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("12"));
  EXPECT_EQ(data->toPlainText(), QStringLiteral("中文"));
  EXPECT_EQ(xBox->text(), QStringLiteral("文12"));
}

TEST_F(CanvasInteractionTest, BackToThePointerPutsThePointerButtonDown) {
  // The drawing tool stays ready after drawing ("画图后可以继续画同样的图形").
  state().pointerAfterDrawing = false;
  Tool(6);
  Drag(canvas_, At(500, 500), At(2500, 1500));
  QAction* rectangle = window_->findChild<QAction*>(QStringLiteral("画图工具条_6"));
  QAction* pointer = window_->findChild<QAction*>(QStringLiteral("画图工具条_0"));
  ASSERT_TRUE(rectangle && pointer);
  EXPECT_TRUE(rectangle->isChecked());
  window_->findChild<QAction*>(QStringLiteral("分类选择_3"))->trigger();
  EXPECT_TRUE(pointer->isChecked());
  EXPECT_FALSE(rectangle->isChecked());
  EXPECT_EQ(state().canvas.pendingTool, kToolPointer);
  EXPECT_EQ(canvas_->cursor().shape(), Qt::ArrowCursor);
}

// A text drawn with the 文字 tool takes the device face of the installed
// family of its font (Arial, standing in for Liberation Sans), which the
// label file keeps and the output draws with.
TEST_F(CanvasInteractionTest, ATextDrawnWithTheTextToolKeepsItsInstalledFace) {
  Tool(12);
  Drag(canvas_, At(500, 500), At(4500, 1100));
  ASSERT_EQ(TestDoc().labelObjects.Count(), 1);
  ASSERT_EQ(Objects_At(TestDoc(), 1)->body.kind, kKindText);
  const Text face = Objects_At(TestDoc(), 1)->body.text().font.face;
  ASSERT_EQ(face, "Arial");
  const auto expectInstalledFace = [&](const FontDetails& d, const char* where) {
    ASSERT_EQ(d.faceBytes.size(), 33u) << where;
    EXPECT_EQ(Text(d.faceBytes.c_str()), face) << where;
    EXPECT_EQ(d.pitchAndFamily, 0x22) << where << ": a variable-pitch Swiss family";
  };
  expectInstalledFace(Objects_At(TestDoc(), 1)->body.text().fontDetails, "drawn");

  const std::string path = dir_.File("text.kvz");
  ASSERT_TRUE(LabelStore().Save(TestDoc(), path));
  test::ScriptedUi ui;
  ui.AnswerFile(path);
  window_->findChild<QAction*>(QStringLiteral("打开(&O)"))->trigger();
  ASSERT_EQ(TestDoc().labelFilePath, path);
  ASSERT_EQ(TestDoc().labelObjects.Count(), 1);
  expectInstalledFace(Objects_At(TestDoc(), 1)->body.text().fontDetails, "saved and opened");

  // Another face chosen in 字体属性设置 (a double click on the text) is the
  // device face the text is laid out and drawn in.
  Tool(0);
  const LabelPoint a = *Objects_At(TestDoc(), 1)->body.points.At(1), b = *Objects_At(TestDoc(), 1)->body.points.At(2);
  const QPoint middle = At((a.x + b.x) / 2, (a.y + b.y) / 2);
  bool chosen = false;
  QTimer::singleShot(0, [&] {
    QWidget* d = QApplication::activeModalWidget();
    ASSERT_TRUE(d && d->objectName() == QStringLiteral("字体属性设置"));
    auto* faces = d->findChild<QComboBox*>(QStringLiteral("高级字体组合框"));
    const int serif = faces->findText(QStringLiteral("Liberation Serif"));
    ASSERT_GE(serif, 0);
    faces->setCurrentIndex(serif);
    QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("确认")), Qt::LeftButton);
    chosen = !d->isVisible();
  });
  QTest::mouseClick(canvas_, Qt::LeftButton, {}, middle);
  QTest::mouseDClick(canvas_, Qt::LeftButton, {}, middle);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(Text(Objects_At(TestDoc(), 1)->body.text().fontDetails.faceBytes.c_str()), "Liberation Serif");
}

// The font window says which installed family draws a face that is not
// installed as such (the new text's Arial), and says nothing for one that is.
TEST_F(CanvasInteractionTest, TheFontWindowNamesTheFamilyThatDrawsTheFace) {
  Tool(12);
  Drag(canvas_, At(500, 500), At(4500, 1100));
  ASSERT_EQ(TestDoc().labelObjects.Count(), 1);
  ASSERT_EQ(Objects_At(TestDoc(), 1)->body.text().font.face, "Arial");
  bool seen = false;
  QTimer::singleShot(0, [&] {
    QWidget* d = QApplication::activeModalWidget();
    ASSERT_TRUE(d && d->objectName() == QStringLiteral("字体属性设置"));
    seen = true;
    auto* note = d->findChild<QLabel*>(QStringLiteral("字体代替标签"));
    auto* faces = d->findChild<QComboBox*>(QStringLiteral("高级字体组合框"));
    ASSERT_TRUE(note && faces);
    EXPECT_FALSE(note->isHidden());
    EXPECT_TRUE(note->text().contains(QStringLiteral("Liberation Sans"))) << note->text().toStdString();
    const int serif = faces->findText(QStringLiteral("Liberation Serif"));
    ASSERT_GE(serif, 0);
    faces->setCurrentIndex(serif);
    emit faces->activated(serif);
    EXPECT_TRUE(note->isHidden());
    static_cast<QDialog*>(d)->reject();
  });
  window_->findChild<QPushButton*>(QStringLiteral("超级按钮4"))->click();
  EXPECT_TRUE(seen);
}

// At 1280 x 800 every tab of the text page shows, without scroll arrows.
TEST_F(CanvasInteractionTest, TheTextPageTabsAllShowAt1280By800) {
  window_->resize(1280, 800);
  QTest::qWait(20);
  Tool(12);
  Drag(canvas_, At(500, 500), At(4500, 1100));
  ASSERT_EQ(TestDoc().labelObjects.Count(), 1);
  window_->findChild<QAbstractButton*>(QStringLiteral("高级_流水号文本单选框2"))->click();
  QTest::qWait(20);
  auto* tabs = window_->findChild<QTabWidget*>(QStringLiteral("高级文字选择夹"));
  ASSERT_NE(tabs, nullptr);
  ASSERT_TRUE(tabs->isVisible());
  QTabBar* bar = tabs->tabBar();
  ASSERT_EQ(bar->count(), 5);
  for (int i = 0; i < bar->count(); ++i) {
    SCOPED_TRACE(bar->tabText(i).toStdString());
    EXPECT_TRUE(bar->rect().contains(bar->tabRect(i))) << bar->tabRect(i).right() << " " << bar->width();
    EXPECT_LE(bar->mapTo(tabs, bar->tabRect(i).topRight()).x(), tabs->width());
  }
  for (QToolButton* arrow : bar->findChildren<QToolButton*>()) EXPECT_FALSE(arrow->isVisible());
}

// The property pages speak Chinese: no English words but the names of
// symbologies, units, fonts, products and file kinds.
TEST_F(CanvasInteractionTest, ThePropertyPagesHaveNoEnglishWords) {
  static const QRegularExpression kWord(QStringLiteral("[A-Za-z]{3,}"));
  static const QStringList kNames = {"Code", "EAN", "UPC", "PDF", "Micro", "MicroPDF", "MaxiCode", "Data",
                                     "Matrix", "DataMatrix", "ITF", "ISBN", "ISSN", "Codabar", "MSI", "Plessey",
                                     "Telepen", "GS1", "RSS", "Expanded", "Limited", "Stacked", "Omni", "Pharma",
                                     "Postnet", "Planet", "Korvant", "mil", "DPI", "Interleaved", "Industrial",
                                     "Supp", "Mod", "Check", "Standard", "Extended", "Full", "ASCII", "Matrix",
                                     "Logmars", "IATA", "Japan", "KIX", "RM4SCC", "Aztec", "Tahoma", "Arial",
                                     "IMEI", "CSV", "Excel", "Access", "MySQL", "SQL", "Server", "EDB", "DBF",
                                     "Oracle", "SQLite", "ODBC"};
  // The panel holds every page inside its container (the panel's class has
  // no meta-object of its own, so it cannot be looked up by type).
  QWidget* panel = window_->findChild<QWidget*>(QStringLiteral("容器选择夹"));
  ASSERT_NE(panel, nullptr);
  QStringList english;
  const auto look = [&](const QString& text) {
    for (auto m = kWord.globalMatch(text); m.hasNext();) {
      const QString word = m.next().captured(0);
      if (!kNames.contains(word, Qt::CaseInsensitive)) english << text;
    }
  };
  for (QAbstractButton* b : panel->findChildren<QAbstractButton*>()) look(b->text());
  for (QLabel* l : panel->findChildren<QLabel*>()) look(l->text());
  for (QGroupBox* g : panel->findChildren<QGroupBox*>()) look(g->title());
  for (QTabWidget* t : panel->findChildren<QTabWidget*>())
    for (int i = 0; i < t->count(); ++i) look(t->tabText(i));
  EXPECT_TRUE(english.isEmpty()) << english.join(QStringLiteral(" | ")).toStdString();
}

TEST_F(CanvasInteractionTest, DoubleClickOnARulerOrTheCornerSwitchesTheUnit) {
  QWidget* ruler = window_->findChild<QWidget*>(QStringLiteral("横尺子画板"));
  QWidget* corner = window_->findChild<QWidget*>(QStringLiteral("尺子图片框1"));
  ASSERT_TRUE(ruler && corner);
  const int unit = state().pageView.rulerUnit;
  QTest::mouseDClick(ruler, Qt::LeftButton, {}, QPoint(50, 10));
  EXPECT_EQ(state().pageView.rulerUnit, unit == 1 ? 2 : 1);
  QTest::mouseDClick(corner, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(state().pageView.rulerUnit, unit);
  EXPECT_TRUE(TestDoc().guideLines.Empty());
}

// Keys on the design canvas go through the window's key filter: one
// rectangle, drawn and selected with the mouse.
class CanvasKeysTest : public CanvasInteractionTest {
 protected:
  void SetUp() override {
    CanvasInteractionTest::SetUp();
    if (HasFatalFailure()) return;
    window_->resize(1800, 1000);  // wide enough for the position boxes on their toolbar
    QApplication::processEvents();
    PageView_Window().Redraw();
    Tool(6);
    Drag(canvas_, At(500, 500), At(2500, 1500));
    Tool(0);
    Click(At(1500, 800));
    ASSERT_EQ(TestDoc().labelObjects.Count(), 1);
    ASSERT_EQ(TestDoc().currentObjectIndex, 1);
    UndoHistory::ResetHistoryClean(TestDoc());  // as after opening this label
    canvas_->setFocus();
  }
  LabelPoint Corner() { return *Objects_At(TestDoc(), 1)->body.points.At(1); }
  int Position() { return TestDoc().undo.snapshotPosition; }
  void Trigger(const char* name) {
    QAction* a = window_->findChild<QAction*>(QString::fromUtf8(name));
    ASSERT_NE(a, nullptr) << name;
    a->trigger();
  }
};

TEST_F(CanvasKeysTest, ArrowsEscAndRepeatsThroughTheKeyFilter) {
  QWidget* xBox = window_->findChild<QLineEdit*>(QStringLiteral("状左边框"));
  ASSERT_NE(xBox, nullptr);
  struct Case {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool autoRepeat;
    bool inEditBox;  // the focus in the position box, which keeps the arrows
    float dx, dy;
  };
  const Case cases[] = {
      {"right", Qt::Key_Right, Qt::NoModifier, false, false, 100, 0},
      {"shift down", Qt::Key_Down, Qt::ShiftModifier, false, false, 0, 500},
      {"auto-repeated left", Qt::Key_Left, Qt::NoModifier, true, false, -100, 0},
      {"up in the position box", Qt::Key_Up, Qt::NoModifier, false, true, 0, 0},
      {"escape", Qt::Key_Escape, Qt::NoModifier, false, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget* target = c.inEditBox ? xBox : canvas_;
    target->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), target) << target->isEnabled() << target->isVisible();
    const LabelPoint before = Corner();
    const int position = Position();
    if (c.autoRepeat) {
      QKeyEvent repeat(QEvent::KeyPress, c.key, c.modifiers, QString(), true);
      QApplication::sendEvent(target, &repeat);
    } else {
      QTest::keyClick(target, c.key, c.modifiers);
    }
    EXPECT_FLOAT_EQ(Corner().x, before.x + c.dx);
    EXPECT_FLOAT_EQ(Corner().y, before.y + c.dy);
    EXPECT_EQ(Position(), position + (c.dx != 0 || c.dy != 0 ? 1 : 0));
  }
  // Delete removes the selected object, through the menu's key.
  canvas_->setFocus();
  QTest::keyClick(canvas_, Qt::Key_Delete);
  EXPECT_TRUE(TestDoc().labelObjects.Empty());
}

TEST_F(CanvasKeysTest, AfterAnEscCancelledMoveTheNextMoveIsAnEdit) {
  const LabelPoint start = Corner();
  const int position = Position();
  const QPoint from = At(1500, 1000);
  QTest::mouseMove(canvas_, from);
  QTest::mousePress(canvas_, Qt::LeftButton, {}, from);
  QTest::mouseMove(canvas_, from + QPoint(20, 10));
  QTest::keyClick(canvas_, Qt::Key_Escape);
  QTest::mouseRelease(canvas_, Qt::LeftButton, {}, from + QPoint(20, 10));
  EXPECT_EQ(Corner(), start);
  EXPECT_EQ(Position(), position);
  EXPECT_FALSE(TestDoc().labelModified);
  Drag(canvas_, from, At(2000, 1400));
  EXPECT_NEAR(Corner().x, start.x + 500, 30);
  EXPECT_EQ(Position(), position + 1);
  EXPECT_TRUE(TestDoc().labelModified);
  Trigger("撤消(&U)");
  EXPECT_EQ(Corner(), start);
}

TEST_F(CanvasKeysTest, APressOnTheJustSelectedObjectMovesIt) {
  const LabelPoint start = Corner();
  Click(At(4500, 3000));  // empty canvas: nothing selected
  ASSERT_EQ(TestDoc().currentObjectIndex, 0);
  const QPoint at = At(1500, 1000);
  Click(at);
  ASSERT_EQ(TestDoc().currentObjectIndex, 1);
  // Pressed again where it was clicked, the mouse not moved in between.
  QTest::mousePress(canvas_, Qt::LeftButton, {}, at);
  for (int k = 1; k <= 5; ++k) QTest::mouseMove(canvas_, at + QPoint(4 * k, 0));
  QTest::mouseRelease(canvas_, Qt::LeftButton, {}, at + QPoint(20, 0));
  EXPECT_GT(Corner().x, start.x + 400);
  EXPECT_FLOAT_EQ(Corner().y, start.y);
}

TEST_F(CanvasKeysTest, AfterAnUndoneGuideLineTheKeysReachTheObject) {
  PullGuideLine(At(4000, 2600));
  ASSERT_EQ(TestDoc().guideLines.Count(), 1);
  ASSERT_EQ(TestDoc().grabbedGuide, 1);
  Trigger("撤消(&U)");
  EXPECT_TRUE(TestDoc().guideLines.Empty());
  Click(At(1500, 800));
  ASSERT_EQ(TestDoc().currentObjectIndex, 1);
  const LabelPoint before = Corner();
  QTest::keyClick(canvas_, Qt::Key_Right);
  EXPECT_FLOAT_EQ(Corner().x, before.x + 100);
  QTest::keyClick(canvas_, Qt::Key_Delete);
  EXPECT_TRUE(TestDoc().labelObjects.Empty());
}

TEST_F(CanvasKeysTest, KeypadPlusOnALockedObjectPastesNothing) {
  QTest::keyClick(canvas_, Qt::Key_Plus, Qt::KeypadModifier);  // a copy: the clipboard holds the rectangle
  ASSERT_EQ(TestDoc().labelObjects.Count(), 2);
  const int position = Position();
  TestDoc().labelObjects.At(1)->locked = true;
  TestDoc().currentObjectIndex = 1;
  QTest::keyClick(canvas_, Qt::Key_Plus, Qt::KeypadModifier);
  EXPECT_EQ(TestDoc().labelObjects.Count(), 2);
  EXPECT_EQ(Position(), position);
}

// The picture tool's 打开图片 speaks Chinese: its filter, and Qt's own kind
// of a folder in the list (a text Qt's catalogue lacks).
TEST_F(CanvasInteractionTest, PictureToolsOpenDialogSpeaksChinese) {
  ::mkdir(dir_.File("子目录").c_str(), 0755);
  QStringList filters;
  QString folderKind;
  bool seen = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (seen || !dialog) return;
    seen = true;
    filters = dialog->nameFilters();
    const QAbstractFileIconProvider* icons = dialog->iconProvider();
    folderKind = icons ? icons->type(QFileInfo(QString::fromStdString(dir_.File("子目录")))) : QString();
    dialog->reject();
  });
  poll.start(10);
  Tool(13);
  Click(At(500, 500));
  poll.stop();
  ASSERT_TRUE(seen) << "no file dialog opened";
  ASSERT_FALSE(filters.isEmpty());
  EXPECT_TRUE(filters[0].startsWith(QStringLiteral("图片文件"))) << filters[0].toStdString();
  EXPECT_EQ(folderKind, QStringLiteral("文件夹"));
}

}  // namespace
}  // namespace kv

namespace kv {
namespace {

// Selection changes, nudges and layer-list choices repaint only the marks
// and objects that changed: after each the canvas must hold what a whole
// redraw of the label draws.
class CanvasRepaintTest : public CanvasInteractionTest {
 protected:
  void SetUp() override {
    CanvasInteractionTest::SetUp();
    if (HasFatalFailure()) return;
    // Rectangles, ellipses and texts that overlap their neighbours, so a
    // moved one's repaint must draw the others again where they meet it.
    for (int i = 0; i < 12; ++i) {
      const float x = 400.0f + float(i % 4) * 900, y = 400.0f + float(i / 4) * 700;
      static const int kinds[] = {kKindRectangle, kKindEllipse, kKindText};
      LabelObject& o = test::Label_AddObject(kinds[i % 3], x, y, x + 1100, y + 800);
      if (o.body.kind == kKindRectangle) {
        o.body.rectangle().penType = 1;
        o.body.rectangle().hatchStyle = 2;
        o.body.rectangle().fillColour = 0x3080F0;
      } else if (o.body.kind == kKindEllipse) {
        o.body.ellipse().penType = 1;
        o.body.ellipse().fillColour = 0x40C040;
      } else {
        o.body.text().content = "Text " + std::to_string(i);
        o.body.text().charHeight = 300;
        o.body.text().backColour = kNoColour;
      }
    }
    LabelEditor::RebuildLayerCombo(TestDoc());
    PageView_Window().Redraw();
    canvas_->setFocus();
  }
  // The centre of object i (1-based) on the canvas.
  QPoint Centre(int i) {
    const LabelObject& o = *Objects_At(TestDoc(), i);
    return At((o.body.points.At(1)->x + o.body.points.At(2)->x) / 2, (o.body.points.At(1)->y + o.body.points.At(2)->y) / 2);
  }
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    canvas_->setFocus();
    QTest::keyClick(canvas_, key, modifiers);
  }

  // Runs the steps; compares the canvas with a whole redraw after each when
  // everyStep, else after the last only (so the kept pictures each step
  // leaves are what the next one builds on).
  void RunSteps(bool everyStep);
};

void CanvasRepaintTest::RunSteps(bool everyStep) {
  auto* layers = window_->findChild<QComboBox*>(QStringLiteral("图层组合框"));
  ASSERT_NE(layers, nullptr);
  struct Step {
    const char* name;
    std::function<void()> act;
    std::function<bool()> done;
  };
  const Step steps[] = {
      {"click an object", [&] { Click(Centre(6)); }, [&] { return TestDoc().currentObjectIndex == 6; }},
      {"arrow, one object", [&] { Key(Qt::Key_Right); }, [&] { return Objects_At(TestDoc(), 6)->body.points.At(1)->x == 1300 + 100; }},
      {"shift down, one object", [&] { Key(Qt::Key_Down, Qt::ShiftModifier); }, [&] { return Objects_At(TestDoc(), 6)->body.points.At(1)->y == 1100 + 500; }},
      {"click another", [&] { Click(Centre(1)); }, [&] { return TestDoc().currentObjectIndex == 1; }},
      {"shift-click a second",
       [&] {
         QTest::mouseMove(canvas_, Centre(11));
         QTest::mouseClick(canvas_, Qt::LeftButton, Qt::ShiftModifier, Centre(11));
       },
       [&] { return TestDoc().selectedObjects.Count() == 2; }},
      {"arrow, two selected", [&] { Key(Qt::Key_Left); }, [&] { return Objects_At(TestDoc(), 11)->body.points.At(1)->x == 2200 - 100; }},
      {"shift-click takes one out",
       [&] {
         QTest::mouseMove(canvas_, Centre(11));
         QTest::mouseClick(canvas_, Qt::LeftButton, Qt::ShiftModifier, Centre(11));
       },
       [&] { return TestDoc().selectedObjects.Count() == 1; }},
      {"select all", [&] { Key(Qt::Key_A, Qt::ControlModifier); }, [&] { return TestDoc().selectedObjects.Count() == 12; }},
      {"arrow, all selected", [&] { Key(Qt::Key_Up); }, [&] { return Objects_At(TestDoc(), 1)->body.points.At(1)->y == 300; }},
      {"click an empty spot", [&] { Click(At(200, 200)); },
       [&] { return TestDoc().currentObjectIndex == 0 && TestDoc().selectedObjects.Empty(); }},
      {"layer list choice",
       [&] {
         layers->showPopup();
         QTest::keyClick(layers->view(), Qt::Key_Up);
         QTest::keyClick(layers->view(), Qt::Key_Return);
       },
       [&] { return TestDoc().currentObjectIndex != 0; }},
      {"layer list, another", [&] {
         layers->showPopup();
         QTest::keyClick(layers->view(), Qt::Key_Up);
         QTest::keyClick(layers->view(), Qt::Key_Return);
       },
       [&] { return TestDoc().currentObjectIndex != 0; }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.act();
    QApplication::processEvents();
    ASSERT_TRUE(step.done());
    if (!everyStep && &step != &steps[std::size(steps) - 1]) continue;
    const QImage shown = Design_Canvases().main.Image().copy();
    LabelEditor::Redraw(DesignView_Of(TestDoc()));
    const QImage whole = Design_Canvases().main.Image();
    ASSERT_EQ(shown.size(), whole.size());
    int differing = 0;
    for (int y = 0; y < whole.height(); ++y)
      for (int x = 0; x < whole.width(); ++x) differing += shown.pixel(x, y) != whole.pixel(x, y);
    EXPECT_EQ(differing, 0);
  }
}

TEST_F(CanvasRepaintTest, EachStepShowsWhatAWholeRedrawShows) { RunSteps(true); }
TEST_F(CanvasRepaintTest, TheStepsTogetherShowWhatAWholeRedrawShows) { RunSteps(false); }

}  // namespace
}  // namespace kv
