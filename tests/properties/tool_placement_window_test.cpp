// Objects placed with the drawing tools of the real main window on a new
// label: the panel shows each new object at once (its page filled from it,
// its size and position in the boxes), and the boxes follow the edits that
// turn, prefix or rewrite a text.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <functional>

#include "interaction/canvas_router.h"
#include "interaction/coordinates.h"
#include "platform/text.h"
#include "properties/property_form.h"
#include "properties/widgets/colour_picker.h"
#include "test_support.h"
#include "window_fixture.h"

namespace kv {
namespace {

// Drives the main window with simulated mouse and key events and compares what lands in the test
// document with what the property panel's widgets show. A test picks a tool through its toolbar
// action, then drags or clicks on the canvas at points given in millimetres, which are turned into
// pixels through the document's current view. The object at the end of the document's list is then
// read back and set against the widgets, which are found by their object names. The tool has to be
// picked before the mouse moves, and the canvas and the sample picture are prepared before each
// test body runs.
class ToolPlacementTest : public test::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // A fatal failure in the base set-up only returns from that function, so it is checked here
    // before the window is used.
    if (HasFatalFailure()) return;
    canvas_ = W<QWidget>("主画板组件");
    QImage logo(30, 20, QImage::Format_RGB32);
    logo.fill(Qt::darkGreen);
    picture_ = dir_.File("logo.png");
    ASSERT_TRUE(logo.save(QString::fromStdString(picture_)));
  }

  template <typename T>
  T* W(const char* name) {
    // ASSERT macros need a void function, so a missing widget is recorded as a failure under its
    // name and null is returned.
    T* w = window_->findChild<T*>(QString::fromUtf8(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  QLineEdit* Edit(const char* name) { return W<QLineEdit>(name); }
  bool Checked(const char* name) { return W<QAbstractButton>(name)->isChecked(); }
  Colour PickerColour(const char* name) { return dynamic_cast<ColourPicker*>(W<QAbstractButton>(name))->colour(); }
  int Page() { return W<QStackedWidget>("选择夹2")->currentIndex(); }
  // The list counts from 1, so Count() is itself the index of the newest object.
  const LabelObject& Last() { return *TestDoc().labelObjects.At(TestDoc().labelObjects.Count()); }

  // The canvas pixel of a point of the label (millimetres).
  static QPoint At(double x, double y) {
    // Label units are hundredths of a millimetre, so At(8, 6) starts as (800, 600). The view
    // mapping is read on each call. 2540 such units make an inch of 96 pixels: a canvas x of 1270
    // gives pixel 48, and fractions are cut off.
    const LabelPoint p = LabelEditor::LabelToCanvas({float(x * 100), float(y * 100)}, View_Mapping(TestDoc()));
    return {int(p.x * 96 / 2540), int(p.y * 96 / 2540)};
  }
  // The label page chosen in the layer list: no object is current.
  void ShowLabelPage() {
    QComboBox* layers = W<QComboBox>("图层组合框");
    // The label page is the last entry of the list. Setting the index from code does not emit
    // activated, which Qt keeps for a user's choice, so the signal is emitted by hand.
    layers->setCurrentIndex(layers->count() - 1);
    emit layers->activated(layers->count() - 1);
  }
  void PickTool(int tool) {
    const std::string name = "画图工具条_" + std::to_string(DrawToolbar_ButtonOfTool(tool));
    W<QAction>(name.c_str())->trigger();
  }
  // A drag from one point to another with the left button.
  void Drag(QPoint from, QPoint to) {
    QTest::mouseMove(canvas_, from);
    QTest::mousePress(canvas_, Qt::LeftButton, {}, from);
    // Multiplying before dividing makes the fifth move land exactly on the end point: over 10
    // pixels the moves stop at 2, 4, 6, 8 and 10. With equal points the whole drag becomes a plain
    // click.
    for (int k = 1; k <= 5; ++k) QTest::mouseMove(canvas_, from + (to - from) * k / 5);
    QTest::mouseRelease(canvas_, Qt::LeftButton, {}, to);
    QApplication::processEvents();
  }
  // Clicks at each point, then a right click ends the figure (polygon, curve).
  void Figure(const std::vector<QPoint>& points) {
    for (const QPoint& p : points) {
      QTest::mouseMove(canvas_, p);
      QTest::mousePress(canvas_, Qt::LeftButton, {}, p);
      QTest::mouseRelease(canvas_, Qt::LeftButton, {}, p);
    }
    // The closing right click reuses the last point, so the list must not be empty.
    QTest::mousePress(canvas_, Qt::RightButton, {}, points.back());
    QTest::mouseRelease(canvas_, Qt::RightButton, {}, points.back());
    QApplication::processEvents();
  }

  // The picture tool's dialog answered with the test's picture.
  void PlacePicture(QPoint from, QPoint to) {
    PickTool(kKindPicture);
    // The drag is what brings up the file dialog, so it runs as the action of InModal while the
    // second function answers the dialog.
    InModal([&] { Drag(from, to); }, [&](QWidget* d) {
      auto* files = qobject_cast<QFileDialog*>(d);
      ASSERT_NE(files, nullptr);
      files->selectFile(QString::fromStdString(picture_));
      if (auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        name->setText(QString::fromStdString(picture_));
      // accept is protected in QFileDialog, so it is invoked by name; queued, it runs only after
      // this handler has returned.
      QMetaObject::invokeMethod(files, "accept", Qt::QueuedConnection);
    });
  }

  // The size and position boxes show the object's box.
  void ExpectBoxesShow(const LabelObject& o) {
    // Points 1 and 2 are opposite corners. The size is their absolute distance, while the position
    // is point 1 as stored. Corners (800, 600) and (3000, 2000) read 22.00 and 14.00 in the size
    // boxes, and "8.00 mm" and "6.00 mm" in the position boxes.
    const LabelPoint a = *o.body.points.At(1), b = *o.body.points.At(2);
    EXPECT_EQ(Edit("属性_总宽框")->text().toStdString(), Mm_Text(std::fabs(double(b.x) - a.x) / 100));
    EXPECT_EQ(Edit("属性_总高框")->text().toStdString(), Mm_Text(std::fabs(double(b.y) - a.y) / 100));
    EXPECT_EQ(Edit("状左边框")->text().toStdString(), Mm_Text(a.x / 100.0) + " mm");
    EXPECT_EQ(Edit("状顶边框")->text().toStdString(), Mm_Text(a.y / 100.0) + " mm");
  }

  QWidget* canvas_ = nullptr;
  std::string picture_;
};

// All cases run on one label, so objects pile up and each case counts from what was there before
// it.
TEST_F(ToolPlacementTest, EachToolPlacesItsKindAndThePanelShowsTheNewObject) {
  struct Case {
    int tool;
    int page;
    std::function<void()> place;
    std::function<void(const LabelObject&)> check;
  };
  // Returns a closure for the table, so the canvas points are worked out when the case runs and
  // not when the table is built. The tool is captured by value because the closure outlives this
  // call.
  const auto drag = [this](int tool) {
    return [this, tool] {
      PickTool(tool);
      Drag(At(8, 6), At(30, 20));
    };
  };
  const std::vector<Case> cases = {
      {kKindLine, 2, drag(kKindLine),
       [&](const LabelObject& o) { EXPECT_EQ(Edit("直线边框粗细")->text().toInt(), o.body.line().width); }},
      {kKindEllipse, 3, drag(kKindEllipse),
       [&](const LabelObject& o) { EXPECT_EQ(PickerColour("圆形底色选择器"), o.body.ellipse().fillColour); }},
      {kKindRectangle, 4, drag(kKindRectangle),
       [&](const LabelObject& o) { EXPECT_EQ(Checked("矩形圆角选择框"), o.body.rectangle().rounded); }},
      {kKindGradient, 5, drag(kKindGradient),
       [&](const LabelObject& o) { EXPECT_EQ(PickerColour("渐变矩形颜色1"), *o.body.gradient().colours.At(1)); }},
      {kKindDiamond, 6, drag(kKindDiamond),
       [&](const LabelObject& o) { EXPECT_EQ(Edit("菱形边框粗细")->text().toInt(), o.body.diamond().borderWidth); }},
      // A click: the picture takes its own size.
      {kKindPicture, 8, [&] { PlacePicture(At(8, 6), At(8, 6)); },
       [&](const LabelObject& o) {
         // This test writes no link setting, and the picture's bytes are expected inside the
         // object.
         EXPECT_EQ(o.body.picture().source, kPictureEmbedded);
         EXPECT_TRUE(Checked("图片嵌入单选框"));
         EXPECT_FALSE(o.body.picture().pictureBytes.empty());
       }},
      {kKindBarcode, 9, drag(kKindBarcode),
       [&](const LabelObject& o) {
         EXPECT_EQ(W<QComboBox>("条码类型组合框")->currentData().toInt(), o.body.barcode().symbology);
         // Objects hold their text in GBK and the widgets give UTF-8, so one side is converted
         // before comparing.
         EXPECT_EQ(Edit("条码数字编辑框")->text().toStdString(), Text_GbkToUtf8(o.body.barcode().data));
       }},
      {kKindDataSource, 10, drag(kKindDataSource),
       [&](const LabelObject&) {
         EXPECT_TRUE(Checked("数据源1_文本单选框"));
         // A data source has no size group on show, which is why the loop below skips the box
         // checks for it.
         EXPECT_TRUE(W<QGroupBox>("属性_总底")->isHidden());
       }},
      {kKindText, 11, drag(kKindText),
       [&](const LabelObject& o) {
         EXPECT_EQ(o.body.text().rotation, 0);
         EXPECT_TRUE(Checked("高级文字0单选框"));
         EXPECT_EQ(o.body.text().sourceMode, kTextFixed);
         EXPECT_TRUE(Checked("高级_固定单选框1"));
       }},
      {kKindCurve, 13, [&] {
         PickTool(kKindCurve);
         Figure({At(8, 6), At(20, 18), At(30, 8)});
       },
       [&](const LabelObject& o) { EXPECT_EQ(Edit("曲线粗糙值")->text().toInt(), o.body.curve().roughness); }},
      {kKindPolygon, 14, [&] {
         PickTool(kKindPolygon);
         Figure({At(8, 6), At(30, 8), At(20, 20)});
       },
       [&](const LabelObject& o) { EXPECT_EQ(PickerColour("多边形底色选择器"), o.body.polygon().fillColour); }},
      {kKindBarcode2D, 15, drag(kKindBarcode2D),
       [&](const LabelObject& o) {
         EXPECT_EQ(W<QComboBox>("二维_条码类型组合框")->currentData().toInt(), o.body.barcode2D().symbology);
         EXPECT_EQ(W<QPlainTextEdit>("二维_条码数字编辑框")->toPlainText().toStdString(),
                   Text_GbkToUtf8(o.body.barcode2D().data));
         EXPECT_FALSE(Edit("属性_总高框")->isEnabled());  // upright: the height follows the symbol
       }},
      // Last: its in-place box stays open over it.
      {kKindParagraph, 7, drag(kKindParagraph),
       [&](const LabelObject& o) {
         EXPECT_EQ(W<QComboBox>("字号组合框")->currentData().toInt(), o.body.paragraph().font.size);
         EXPECT_EQ(PickerColour("字背景色"), o.body.paragraph().backColour);
         EXPECT_EQ(PickerColour("字颜色"), o.body.paragraph().textColour);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tool);
    // Leaves the previous object first, so the panel has to be filled by the new one and cannot
    // pass on old contents.
    ShowLabelPage();
    const int before = TestDoc().labelObjects.Count();
    c.place();
    // Fatal, because without a new object Last() would give an earlier one and the checks after it
    // would mean nothing.
    ASSERT_EQ(TestDoc().labelObjects.Count(), before + 1);
    const LabelObject& made = Last();
    ASSERT_EQ(made.body.kind, c.tool);
    EXPECT_EQ(TestDoc().currentObjectIndex, TestDoc().labelObjects.Count());
    EXPECT_EQ(Page(), c.page);
    if (c.tool != kKindDataSource) {
      EXPECT_TRUE(W<QGroupBox>("属性_总底")->isVisible());
      ExpectBoxesShow(made);
    }
    c.check(made);
  }
}

TEST_F(ToolPlacementTest, APictureToolFollowsTheLinkSetting) {
  // The window is already open when the setting is written, so it must be read when the picture is
  // placed.
  dir_.Write("Ksystem.ini", "[Pic]\r\nread=1\r\n");
  PlacePicture(At(8, 6), At(30, 20));
  ASSERT_EQ(Last().body.kind, kKindPicture);
  EXPECT_EQ(Last().body.picture().source, kPictureLinked);
  EXPECT_EQ(Last().body.picture().path, Text_Utf8ToGbk(picture_));
  EXPECT_TRUE(Checked("图片链接单选框"));
  EXPECT_EQ(Edit("图片路径")->text().toStdString(), picture_);
}

// The steps build on one another: the text turned already has its prefix, and the one rewritten is
// already turned.
TEST_F(ToolPlacementTest, TheBoxesFollowATextTurnedPrefixedAndRewritten) {
  PickTool(kKindText);
  Drag(At(8, 16), At(30, 22));  // low enough to stay on the label when turned
  ASSERT_EQ(Last().body.kind, kKindText);
  QPushButton* fontWindow = W<QPushButton>("超级按钮4");
  struct Step {
    const char* what;
    std::function<void()> act;
    std::function<bool(const LabelObject&)> holds;
  };
  const std::vector<Step> steps = {
      {"prefix",
       [&] {
         QLineEdit* head = Edit("高级文字_首部文字框");
         head->setFocus();
         // No Enter or change of focus follows, so the object must take the prefix as it is typed.
         QTest::keyClicks(head, QStringLiteral("NO."));
       },
       [](const LabelObject& o) { return o.body.text().head == "NO."; }},
      {"turned", [&] { QTest::mouseClick(W<QRadioButton>("高级文字90单选框"), Qt::LeftButton, {}, QPoint(8, 8)); },
       [](const LabelObject& o) { return o.body.text().rotation == 90; }},
      {"rewritten",
       [&] {
         InModal([&] { fontWindow->click(); }, [](QWidget* d) {
           d->findChild<QLineEdit*>(QStringLiteral("高级字内容框"))->setText(QStringLiteral("000000000001"));
           d->findChild<QAbstractButton*>(QStringLiteral("确认"))->click();
         });
       },
       [](const LabelObject& o) { return o.body.text().content == "000000000001"; }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    // A copy, since the step edits the object in place and a reference would be compared with
    // itself.
    const LabelObject before = Last();
    step.act();
    QApplication::processEvents();
    const LabelObject& now = Last();
    // Confirms that the edit reached the object before its box is judged.
    ASSERT_TRUE(step.holds(now));
    // One moved corner is enough, as an edit may leave the other where it was.
    EXPECT_FALSE(*now.body.points.At(1) == *before.body.points.At(1) &&
                 *now.body.points.At(2) == *before.body.points.At(2));  // the edit changed the box
    ExpectBoxesShow(now);
  }
}

}  // namespace
}  // namespace kv
