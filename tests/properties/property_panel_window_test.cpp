// The property panel in the real main window, over a label file of every
// kind opened as a user opens one: the page each selection shows and what it
// holds, the shape and label page edits with their undo steps, the edit
// guard, the position and size boxes and the status-bar palette.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabWidget>
#include <QSignalBlocker>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <functional>

#include "data/binding/source_panel.h"
#include "designer_core/document_commands.h"
#include "designer_core/page_view.h"
#include "interaction/canvas_router.h"
#include "interaction/services.h"
#include "model/app_services.h"
#include "model/global_state.h"
#include "platform/text.h"
#include "properties/palette.h"
#include "properties/widgets/colour_picker.h"
#include "printjob/preview_page.h"
#include "printjob/widgets/preview_window.h"
#include "render/gdi_text_measure.h"
#include "storage/label_store.h"
#include "variable/text_layout.h"
#include "test_support.h"
#include "undo/undo_history.h"
#include "panel_fixture.h"
#include "window_fixture.h"

namespace kv {
namespace {

// Object numbers of the label the tests open.
enum : int {
  // The list counts from 1 and SetUp appends in this order, so a kind added in one place needs the
  // same position in the other. kObjectCount takes the value of the last entry, 17; the paragraph
  // test uses kObjectCount + 1 as the number of a newly drawn object.
  kLine = 1, kEllipse, kRect, kGradient, kDiamond, kParagraph, kPicture, kBarcode, kSource, kText, kTable,
  kCurve, kPolygon, kBarcode2D, kPasswordLocked, kHidden, kLocked, kObjectCount = kLocked
};

using test::MakeObject;

// Colours are written with blue in the high byte and red in the low one: 0x0000FF is red, 0x00FF00
// green and 0xFF0000 blue. The palette test relies on the same order.
ShapeStyle Style(int pen, int width, Colour border, Colour fill, int hatch, Colour hatchColour) {
  ShapeStyle s;
  s.penType = pen;
  s.borderWidth = width;
  s.borderColour = border;
  s.fillColour = fill;
  s.hatchStyle = hatch;
  s.hatchColour = hatchColour;
  return s;
}

// SetUp opens a label with one or more objects of each kind used here. Tests select an object
// through the layer list, drive the page's widgets by name, and then read the document, the
// widgets and the canvas picture. Edits are counted against the undo history, either by its
// position or by the number of snapshots.
class PropertyPanelTest : public test::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    if (HasFatalFailure()) return;
    List<LabelObject>& objects = TestDoc().labelObjects;
    LabelObject line = MakeObject(kKindLine, 6000, 800, 1000, 800);  // drawn from right to left
    // The values are pen, width, colour, start arrow, end arrow and arrow size. The dashed pen and
    // the arrow size of 0 are there for the page test: the first disables the width box, the
    // second is shown as 1.
    line.body.line() = {kPenDash, 3, 0x0000FF, true, false, 0};
    objects.Append(line);
    LabelObject ellipse = MakeObject(kKindEllipse, 500, 1200, 2500, 2400);
    ellipse.body.ellipse() = Style(kPenSolid, 2, 0x00FF00, 0xFFFFFF, 8, 0x123456);  // hatch 8 is not listed
    objects.Append(ellipse);
    LabelObject rect = MakeObject(kKindRectangle, 3000, 1200, 5500, 2400);
    // The cast assigns only the style part that a rectangle shares with the other shapes. The
    // corner fields belong to the rectangle itself and are set separately below.
    static_cast<ShapeStyle&>(rect.body.rectangle()) = Style(kPenSolid, 1, 0x000000, kNoColour, 3, 0xFF0000);
    rect.body.rectangle().rounded = true;
    // The corner is stored twice and in converted units. Eight pixels go in through Units_Convert,
    // and the page is expected to turn them back into "8".
    rect.body.rectangle().cornerSize = rect.body.rectangle().cornerSizeAgain = Units_Convert(8, 3);
    objects.Append(rect);
    LabelObject gradient = MakeObject(kKindGradient, 500, 2600, 2500, 3600);
    gradient.body.gradient().colours = List<Colour>{0x0000FF, 0x00FF00};
    // Direction 0 is the plain fill, for which the page disables the second colour although two
    // different colours are stored.
    gradient.body.gradient().direction = 0;
    objects.Append(gradient);
    LabelObject diamond = MakeObject(kKindDiamond, 3000, 2600, 5500, 3600);
    diamond.body.diamond() = Style(kPenDashDot, 4, 0x800000, 0x00FFFF, 10, 0x0000FF);
    objects.Append(diamond);
    LabelObject paragraph = MakeObject(kKindParagraph, 500, 3800, 3000, 4400);
    paragraph.body.paragraph().font.size = 9;
    paragraph.body.paragraph().alignment = 1;
    paragraph.body.paragraph().textColour = 0x0000FF;
    paragraph.body.paragraph().backColour = kNoColour;
    objects.Append(paragraph);
    LabelObject picture = MakeObject(kKindPicture, 6000, 1200, 7000, 2000);
    picture.body.picture().source = kPictureEmbedded;
    // Having no transparent colour is a value of its own, and it is what leaves the page's check
    // box cleared and its picker disabled.
    picture.body.picture().transparentColour = kNoColour;
    objects.Append(picture);
    LabelObject barcode = MakeObject(kKindBarcode, 500, 4600, 4000, 5400);
    barcode.body.barcode().data = "KV-2026";
    barcode.body.barcode().barColour = 0x0000FF;
    objects.Append(barcode);
    // A data source keeps the box of its mark.
    const float side = float(Units_Convert(24, 3));
    // The box is a square of fixed side at (7200, 200), so the mark is not stretched when the
    // label is opened.
    LabelObject source = MakeObject(kKindDataSource, 7200, 200, 7200 + side, 200 + side);
    source.body.dataSource().kind = 7;
    objects.Append(source);
    LabelObject text = MakeObject(kKindText, 6000, 2600, 8500, 3200);
    text.body.text().rotation = 90;
    text.body.text().spacing = 3;
    text.body.text().head = test::Gbk("号");
    text.body.text().sourceMode = kTextSerial;
    // The threshold lies below the smallest one the page shows. The page test expects "2" in the
    // box while the stored 1 stays as it is.
    text.body.text().serial.threshold = 1;
    objects.Append(text);
    objects.Append(MakeObject(kKindTable, 6000, 3400, 8000, 4000));
    LabelObject curve = MakeObject(kKindCurve, 4000, 3800, 6000, 4400);
    curve.body.curve().penType = kPenSolid;
    curve.body.curve().width = 1;
    curve.body.curve().roughness = 4;
    // The first and last points reach the corners of the curve's box, 4000 to 6000 across and 3800
    // to 4400 down.
    curve.body.curve().points = List<LabelPoint>{{4000, 4400}, {4500, 3800}, {5200, 4400}, {6000, 3800}};
    objects.Append(curve);
    LabelObject polygon = MakeObject(kKindPolygon, 6200, 4400, 7600, 5400);
    polygon.body.polygon() = PolygonShape{};
    // The vertices touch the edges of the object's box. The two must move together, which the
    // typed position test checks for this polygon.
    polygon.body.polygon().vertices = List<LabelPoint>{{6200, 5400}, {6900, 4400}, {7600, 5400}};
    polygon.body.polygon().penType = kPenSolid;
    polygon.body.polygon().borderWidth = 1;
    polygon.body.polygon().fillColour = 0xC0C0C0;
    polygon.body.polygon().hatchStyle = kHatchNone;
    objects.Append(polygon);
    LabelObject qr = MakeObject(kKindBarcode2D, 4200, 4600, 5400, 5800);
    qr.body.barcode2D().rotation = 90;
    objects.Append(qr);
    LabelObject secret = MakeObject(kKindRectangle, 500, 5600, 1500, 6000);
    secret.locked = true;
    // The last three objects differ only in their guard. This one has a lock with a password and
    // shows page 0; the hidden one shows its page but takes no edit; the one locked without a
    // password takes edits and sizes but is not moved.
    secret.lockPassword = "hash";
    objects.Append(secret);
    LabelObject hidden = MakeObject(kKindEllipse, 1600, 5600, 2600, 6000);
    hidden.hidden = true;
    hidden.body.ellipse() = Style(kPenSolid, 1, 0, 0xFFFFFF, kHatchNone, 0);
    objects.Append(hidden);
    LabelObject locked = MakeObject(kKindRectangle, 2700, 5600, 3700, 6000);
    locked.locked = true;
    static_cast<ShapeStyle&>(locked.body.rectangle()) = Style(kPenSolid, 1, 0, 0xFFFFFF, kHatchNone, 0);
    objects.Append(locked);
    UndoHistory::SetUndoSteps(TestDoc(), 99);  // every step of a test stays countable
    const std::string path = dir_.File("every-kind.kvz");
    ASSERT_EQ(LabelStore().Save(TestDoc(), path), 1);
    ASSERT_EQ(Document_OpenDropped(TestDoc(), path), 1);
    ASSERT_EQ(TestDoc().labelObjects.Count(), kObjectCount);
    // Opening leaves exactly one snapshot, the label as loaded. Tests that expect nothing to be
    // recorded compare with this 1.
    ASSERT_EQ(TestDoc().undo.snapshots.Count(), 1);
    canvas_ = W<QWidget>("主画板组件");
  }

  // Reports an absent widget by name and returns null; an ASSERT would not compile in a function
  // that returns a value.
  template <typename T>
  T* W(const char* name) {
    T* w = window_->findChild<T*>(QString::fromUtf8(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  // The picker is found as a QToolButton and then cast, so a plain tool button under that name
  // gives null.
  ColourPicker* Picker(const char* name) { return dynamic_cast<ColourPicker*>(W<QToolButton>(name)); }
  QLineEdit* Edit(const char* name) { return W<QLineEdit>(name); }
  QComboBox* Combo(const char* name) { return W<QComboBox>(name); }
  // The lookup goes through the common base class, so one helper serves check boxes and radio
  // buttons alike.
  bool Checked(const char* name) { return W<QAbstractButton>(name)->isChecked(); }
  QAction* Action(const char* name) { return W<QAction>(name); }
  // The index of the page on show: 0 for the password-locked rectangle, 1 for the label page and
  // also for a table, and a page of its own for the other kinds in the label.
  int Page() { return W<QStackedWidget>("选择夹2")->currentIndex(); }
  // The number of snapshots held. Tests that undo compare Step() instead, because an undo moves
  // the position in the history.
  int Snapshots() { return TestDoc().undo.snapshots.Count(); }
  // The undo step the history stands at.
  int Step() { return TestDoc().undo.snapshotPosition; }
  const LabelObject& Object(int i) { return *TestDoc().labelObjects.At(i); }

  // Selects an object through the layer list, as the operator does.
  void Select(int index) {
    QComboBox* layers = Combo("图层组合框");
    // Each item of the layer list carries its object number as data, so the object is found by
    // number and not by its place in the list or its text.
    const int item = layers->findData(index);
    ASSERT_GE(item, 0) << index;
    layers->setCurrentIndex(item);
    emit layers->activated(item);
  }
  // setCurrentIndex alone sends no activated signal, so it is emitted by hand as if the user had
  // chosen. It is sent even if the item was already current, which lets tests choose the same item
  // twice.
  void ChooseItem(const char* combo, int item) {
    QComboBox* c = Combo(combo);
    c->setCurrentIndex(item);
    emit c->activated(item);
  }
  void Type(const char* box, const QString& text) {
    // setText already sends textChanged, so boxes that store while one types have stored by then.
    // The Return key is for the boxes that wait for Enter.
    QLineEdit* e = Edit(box);
    e->setFocus();
    e->setText(text);
    QTest::keyClick(e, Qt::Key_Return);
  }
  // A click on a button; a check box or radio button is clicked on its box.
  void Click(const char* button) {
    QApplication::processEvents();  // the shown page is laid out
    QAbstractButton* b = W<QAbstractButton>(button);
    const bool boxed = qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b);
    QTest::mouseClick(b, Qt::LeftButton, {}, boxed ? QPoint(8, b->height() / 2) : b->rect().center());
  }
  // Picks a colour in the picker's colour dialog.
  void PickColour(const char* picker, Colour colour) {
    // Queued before the click, because the click does not return until the colour dialog closes;
    // the dialog's event loop runs the callback. The colour is captured by value so the callback
    // holds its own copy.
    QTimer::singleShot(0, [colour] {
      auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      dialog->setCurrentColor(Colour_ToQColor(colour));
      dialog->accept();
    });
    QTest::mouseClick(Picker(picker), Qt::LeftButton);
  }
  // Renders the canvas widget to an image. Comparing two of them tells whether an edit became
  // visible without saying where.
  QImage CanvasPicture() { return canvas_->grab().toImage(); }
  void Undo() { window_->findChild<QAction*>(QStringLiteral("工具条_撤消"))->trigger(); }
  // The size in millimetres of the magenta ink on the first page of 打印预览,
  // which the main window's 文件 menu opens modally.
  QSizeF PreviewInk() {
    QRect ink;
    int dpi = 0;
    bool seen = false;
    QTimer poll;
    // The preview opens inside trigger() below, which blocks until it is closed. The timer
    // therefore polls from the preview's own event loop, reads the page once, and closes the
    // window; seen keeps later ticks from reading it again.
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* preview = dynamic_cast<PreviewWindow*>(QApplication::activeModalWidget());
      if (!preview || seen) return;
      seen = true;
      const QImage& page = preview->Surface().Image();
      dpi = preview->Surface().Dpi();
      for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
          const QColor p = page.pixelColor(x, y);
          // The limits are loose so that softened edges of the letters still count as magenta.
          // Uniting one-pixel rectangles grows ink into the smallest box around the coloured
          // pixels.
          if (p.red() > 160 && p.blue() > 160 && p.green() < 90) ink |= QRect(x, y, 1, 1);
        }
      preview->reject();
    });
    poll.start(10);
    window_->findChild<QAction*>(QStringLiteral("打印预览(&V)"))->trigger();
    poll.stop();
    EXPECT_TRUE(seen);
    // Without ink the result is an invalid size with negative sides, so a caller's check for a
    // width above 0 fails.
    if (ink.isEmpty() || dpi <= 0) return {};
    // Pixels become millimetres through the page's own resolution. At 300 dpi, 300 pixels would be
    // 25.4 mm.
    return {ink.width() * 25.4 / dpi, ink.height() * 25.4 / dpi};
  }
  // With KV_SCREENSHOT_DIR set, the main window as the user sees it now.
  void Shot(const char* name) {
    if (const char* dir = std::getenv("KV_SCREENSHOT_DIR"))
      window_->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/") + QString::fromUtf8(name));
  }
  // An object's box in pixels of the design canvas.
  QRect BoxOnCanvas(const LabelObjectBody& b) {
    const GlobalState& s = state();
    const std::array<float, 2> scroll = PageView::GetScrollOrigin();
    // Object points are in hundredths of a millimetre, while the origin and the scroll offset are
    // in millimetres, hence the factor 100. At zoom 1 with no offset, 2540 becomes pixel 96; at
    // zoom 2 it becomes 192.
    auto px = [&](double v, int axis) {
      return int(std::lround((v + (s.labelOrigin[axis] + scroll[axis]) * 100.0) * TestDoc().viewZoom * 96.0 / 2540.0));
    };
    const LabelPoint a = *b.points.At(1), c = *b.points.At(2);
    // The smaller coordinate goes first because an object can be drawn leftwards, like the line
    // from 6000 to 1000. QRect built from two points includes both, so its width is one more than
    // their difference.
    return QRect(QPoint(px(std::min(a.x, c.x), 0), px(std::min(a.y, c.y), 1)),
                 QPoint(px(std::max(a.x, c.x), 0), px(std::max(a.y, c.y), 1)));
  }
  // Selects the object (0: the label page by a click on the empty canvas),
  // makes the earlier choice, then checks that the edit holds, changes the
  // picture, adds exactly one undo step and that undo takes it back.
  void EditAndUndo(int index, const std::function<void()>& prepare, const std::function<void()>& act,
                   const std::function<bool()>& holds) {
    // Five pixels inside the lower right corner the canvas has none of the fixture's objects. The
    // click leaves no current object, and the label page appears.
    if (index == 0) {
      QTest::mouseClick(canvas_, Qt::LeftButton, {}, QPoint(canvas_->width() - 5, canvas_->height() - 5));
      ASSERT_EQ(TestDoc().currentObjectIndex, 0);
      ASSERT_EQ(Page(), 1);
    } else {
      Select(index);
    }
    // The earlier choice may record steps of its own, so it runs before the comparison values are
    // taken and does not count as part of the edit.
    if (prepare) prepare();
    const List<LabelObject> objects = TestDoc().labelObjects;
    const LabelPage page = TestDoc().labelPage;
    const int step = Step();
    // The picture is taken after the selection and the preparation. Otherwise the selection marks
    // alone could make the two pictures differ.
    const QImage before = CanvasPicture();
    act();
    EXPECT_TRUE(holds());
    // One step exactly: none would mean the edit can't be undone, two would mean one action needs
    // two undos.
    EXPECT_EQ(Step(), step + 1);
    EXPECT_TRUE(TestDoc().labelModified);
    EXPECT_NE(CanvasPicture(), before);
    Undo();
    // The whole object list and the page are compared, not just the edited field, so a change that
    // spilled over into another object and stayed after undo would show.
    EXPECT_TRUE(TestDoc().labelObjects == objects);
    EXPECT_TRUE(TestDoc().labelPage == page);
  }

  QWidget* canvas_ = nullptr;
};

// Each object is selected in turn and its page compared with the values SetUp stored. The cases
// share one opened label, so the check for a single snapshot also covers the selections made
// before.
TEST_F(PropertyPanelTest, EachKindShowsItsPageFilledFromTheObject) {
  struct Case {
    int index;
    int page;
    std::function<void()> check;
  };
  const std::vector<Case> cases = {
      {kLine, 2,
       [&] {
         EXPECT_EQ(Combo("直线笔类型组合框")->currentIndex(), 1);  // 划线
         EXPECT_EQ(Edit("直线边框粗细")->text(), QStringLiteral("3"));
         EXPECT_FALSE(Edit("直线边框粗细")->isEnabled());  // only a solid pen has a width
         EXPECT_EQ(Picker("直线颜色")->colour(), 0x0000FFu);
         EXPECT_TRUE(Checked("直线首箭头"));
         EXPECT_FALSE(Checked("直线尾箭头"));
         EXPECT_EQ(Edit("直线箭头大小")->text(), QStringLiteral("1"));  // a stored 0 shows 1
         // The extent keeps its sign: from 6000 to 1000 is -5000 hundredths, or -50 mm. The width
         // box below shows the same length without the sign, as 50.00.
         EXPECT_FLOAT_EQ(state().canvas.lineExtentX, -50.0f);           // drawn leftwards
         EXPECT_EQ(Edit("属性_总宽框")->text(), QStringLiteral("50.00"));
       }},
      {kEllipse, 3,
       [&] {
         EXPECT_EQ(Combo("圆形笔类型组合框")->currentIndex(), 0);
         EXPECT_TRUE(Edit("圆形边框粗细")->isEnabled());
         EXPECT_EQ(Edit("圆形边框粗细")->text(), QStringLiteral("2"));
         EXPECT_EQ(Picker("圆形边框颜色")->colour(), 0x00FF00u);
         EXPECT_EQ(Picker("圆形底色选择器")->colour(), 0xFFFFFFu);
         EXPECT_EQ(Combo("圆形底纹组合框")->currentIndex(), 0);  // code 8 is not listed
         EXPECT_FALSE(Picker("圆形底纹颜色选择器")->isEnabled());
         EXPECT_EQ(Picker("圆形底纹颜色选择器")->colour(), 0x123456u);
       }},
      {kRect, 4,
       [&] {
         // Items in the hatch combo are not the stored codes. Code 3 is item 2 here, and the
         // diamond's code 10 is item 7, since some codes are not in the list.
         EXPECT_EQ(Combo("矩形底纹组合框")->currentIndex(), 2);  // 直交叉线
         EXPECT_TRUE(Picker("矩形底纹颜色选择器")->isEnabled());
         EXPECT_EQ(Picker("矩形底色选择器")->colour(), kNoColour);
         EXPECT_TRUE(Checked("矩形圆角选择框"));
         EXPECT_TRUE(Edit("矩形圆角角度")->isEnabled());
         EXPECT_EQ(Edit("矩形圆角角度")->text(), QStringLiteral("8"));  // shown in pixels
         // The box runs from 3000 to 5500, which is 2500 hundredths of a millimetre and is shown
         // as 25.00.
         EXPECT_EQ(Edit("属性_总宽框")->text(), QStringLiteral("25.00"));
         EXPECT_EQ(Edit("属性_总高框")->text(), QStringLiteral("12.00"));
       }},
      {kGradient, 5,
       [&] {
         EXPECT_EQ(Picker("渐变矩形颜色1")->colour(), 0x0000FFu);
         EXPECT_FALSE(Picker("渐变矩形颜色2")->isEnabled());
         EXPECT_EQ(Combo("渐变方向组合框")->currentIndex(), 0);
       }},
      {kDiamond, 6,
       [&] {
         EXPECT_EQ(Combo("菱形笔类型组合框")->currentIndex(), 3);
         EXPECT_FALSE(Edit("菱形边框粗细")->isEnabled());
         EXPECT_EQ(Combo("菱形底纹组合框")->currentIndex(), 7);  // 色点
         EXPECT_EQ(Picker("菱形底纹颜色选择器")->colour(), 0x0000FFu);
       }},
      {kParagraph, 7,
       [&] {
         // The stored size is 9 points, which the combo shows under its Chinese name.
         EXPECT_EQ(Combo("字号组合框")->currentText(), QStringLiteral("小五"));
         EXPECT_TRUE(window_->findChild<QAction*>(QStringLiteral("字对齐工具条_1"))->isChecked());
         EXPECT_EQ(Picker("字颜色")->colour(), 0x0000FFu);
         EXPECT_TRUE(Checked("段落_固定单选框"));
         EXPECT_TRUE(W<QTabWidget>("段落_高级选择夹")->isHidden());
         EXPECT_EQ(state().newObjectDefaults.paragraph.alignment, 1);  // the shown paragraph is the default
       }},
      {kPicture, 8,
       [&] {
         EXPECT_FALSE(Checked("图片透明色选择框"));
         EXPECT_FALSE(Picker("图片透明色器")->isEnabled());
         EXPECT_TRUE(Checked("图片嵌入单选框"));
         EXPECT_FALSE(Combo("图片数据源组合框")->isEnabled());
       }},
      {kBarcode, 9,
       [&] {
         const BarcodeSettings& b = Object(kBarcode).body.barcode();
         // The item's data holds the symbology code, so the check does not depend on the order or
         // the wording of the list.
         EXPECT_EQ(Combo("条码类型组合框")->currentData().toInt(), b.symbology);
         EXPECT_EQ(Edit("条码数字编辑框")->text(), QStringLiteral("KV-2026"));
         EXPECT_EQ(Picker("条码颜色器1")->colour(), 0x0000FFu);
         EXPECT_EQ(Picker("条码颜色器2")->colour(), b.backgroundColour);
         EXPECT_TRUE(Checked("条码0单选框"));
         EXPECT_EQ(Checked("条码显示字符选择框"), b.showText);
         EXPECT_FALSE(W<QGroupBox>("属性_总底")->isHidden());
         EXPECT_EQ(Edit("属性_总宽框")->text(), QStringLiteral("35.00"));
         EXPECT_EQ(Edit("属性_总高框")->text(), QStringLiteral("8.00"));
       }},
      {kSource, 10,
       [&] {
         EXPECT_TRUE(Checked("数据源7_dbf单选框"));
         EXPECT_FALSE(Checked("数据源1_文本单选框"));
         // A data source has no size to type, so the group with the position and size boxes is
         // hidden, as it is for the password-locked rectangle.
         EXPECT_TRUE(W<QGroupBox>("属性_总底")->isHidden());
       }},
      {kText, 11,
       [&] {
         // The radio follows the stored rotation of 90. The serial mode set in SetUp decides both
         // the checked source radio and tab 0 further down.
         EXPECT_TRUE(Checked("高级文字90单选框"));
         EXPECT_EQ(Edit("高级字间距框")->text(), QStringLiteral("3"));
         EXPECT_EQ(Edit("高级文字_首部文字框")->text(), QStringLiteral("号"));
         EXPECT_TRUE(Checked("高级_流水号文本单选框2"));
         EXPECT_EQ(W<QTabWidget>("高级文字选择夹")->currentIndex(), 0);
         EXPECT_EQ(Edit("高级阈值框")->text(), QStringLiteral("2"));  // a threshold below 3 shows 2
         EXPECT_FALSE(Edit("高级阈值框")->isEnabled());
       }},
      {kTable, 1, [&] { EXPECT_EQ(Edit("属性_总宽框")->text(), QStringLiteral("20.00")); }},
      {kCurve, 13,
       [&] {
         EXPECT_EQ(Edit("曲线粗糙值")->text(), QStringLiteral("4"));
         EXPECT_TRUE(Edit("曲线边框粗细")->isEnabled());
       }},
      {kPolygon, 14, [&] { EXPECT_EQ(Picker("多边形底色选择器")->colour(), 0xC0C0C0u); }},
      {kBarcode2D, 15,
       [&] {
         EXPECT_FALSE(Edit("属性_总宽框")->isEnabled());  // at 90 degrees the width follows the symbol
         EXPECT_TRUE(Edit("属性_总高框")->isEnabled());
       }},
      {kPasswordLocked, 0, [&] { EXPECT_TRUE(W<QGroupBox>("属性_总底")->isHidden()); }},
      {kHidden, 3, [&] { EXPECT_EQ(Picker("圆形底色选择器")->colour(), 0xFFFFFFu); }},  // shown, not editable
      {kLocked, 4, [&] { EXPECT_EQ(Picker("矩形底色选择器")->colour(), 0xFFFFFFu); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    // Taken before the selection, so that filling the page is covered too. A page that wrote its
    // widgets' values back while being filled would change an object and fail below.
    const List<LabelObject> before = TestDoc().labelObjects;
    Select(c.index);
    EXPECT_EQ(TestDoc().currentObjectIndex, c.index);
    EXPECT_EQ(Page(), c.page);
    c.check();
    for (int i = 1; i <= kObjectCount; ++i)  // showing writes no object
      EXPECT_TRUE(*TestDoc().labelObjects.At(i) == *before.At(i)) << "object " << i;
    EXPECT_EQ(Snapshots(), 1);                    // and records nothing
  }
}

// Each case makes one edit with one control and is undone by EditAndUndo, so the next one starts
// from the objects as opened. The predicates look at the stored value and, where the choice
// enables or disables another control, at that control too.
TEST_F(PropertyPanelTest, ShapeAndLabelPageEditsChangeTheObjectThePictureAndOneUndoStep) {
  struct Case {
    const char* what;
    int index;  // 0: the label page
    std::function<void()> act;
    std::function<bool()> holds;
  };
  // The object is looked up at each call and no reference is kept, because an edit or an undo may
  // put other contents in the list.
  const auto body = [&](int i) -> const LabelObjectBody& { return Object(i).body; };
  const std::vector<Case> cases = {
      {"line pen", kLine, [&] { ChooseItem("直线笔类型组合框", 0); }, [&] { return body(kLine).line().penType == kPenSolid; }},
      {"curve width", kCurve, [&] { Type("曲线边框粗细", QStringLiteral("6")); }, [&] { return body(kCurve).curve().width == 6; }},
      {"line colour", kLine, [&] { PickColour("直线颜色", 0x00FF00); }, [&] { return body(kLine).line().colour == 0x00FF00; }},
      {"line end arrow", kLine, [&] { Click("直线尾箭头"); }, [&] { return body(kLine).line().endArrow; }},
      {"line arrow size", kLine, [&] { Edit("直线箭头大小")->setText(QStringLiteral("3")); },
       [&] { return body(kLine).line().arrowSize == 3; }},
      {"ellipse pen", kEllipse, [&] { ChooseItem("圆形笔类型组合框", 2); },
       [&] { return body(kEllipse).ellipse().penType == kPenDot && !Edit("圆形边框粗细")->isEnabled(); }},
      {"rectangle hatch colour", kRect, [&] { PickColour("矩形底纹颜色选择器", 0x00FF00); },
       [&] { return body(kRect).rectangle().hatchColour == 0x00FF00; }},
      {"diamond hatch colour", kDiamond, [&] { PickColour("菱形底纹颜色选择器", 0x00FF00); },
       [&] { return body(kDiamond).diamond().hatchColour == 0x00FF00; }},
      {"polygon border colour", kPolygon, [&] { PickColour("多边形边框颜色", 0x0000FF); },
       [&] { return body(kPolygon).polygon().borderColour == 0x0000FF; }},
      {"ellipse fill", kEllipse, [&] { PickColour("圆形底色选择器", 0x0000FF); },
       [&] { return body(kEllipse).ellipse().fillColour == 0x0000FF; }},
      {"ellipse hatch", kEllipse, [&] { ChooseItem("圆形底纹组合框", 1); },
       [&] { return body(kEllipse).ellipse().hatchStyle == 2 && Picker("圆形底纹颜色选择器")->isEnabled(); }},
      {"ellipse border spinner", kEllipse, [&] { Click("圆形边框粗细_上"); },
       [&] { return body(kEllipse).ellipse().borderWidth == 3; }},
      {"rectangle pattern gets a ground", kRect, [&] { ChooseItem("矩形底纹组合框", 7); },
       [&] { return body(kRect).rectangle().hatchStyle == 10 && body(kRect).rectangle().fillColour == 0xFFFFFF; }},
      {"rectangle square corners", kRect, [&] { Click("矩形圆角选择框"); },
       [&] {
         // Switching the rounding off clears both stored copies of the corner size, not only the
         // flag, and disables the angle box.
         const RectangleStyle& r = body(kRect).rectangle();
         return !r.rounded && r.cornerSize == 0 && r.cornerSizeAgain == 0 && !Edit("矩形圆角角度")->isEnabled();
       }},
      {"rectangle border colour", kRect, [&] { PickColour("矩形边框颜色", 0x0000FF); },
       [&] { return body(kRect).rectangle().borderColour == 0x0000FF; }},
      {"gradient direction", kGradient, [&] { ChooseItem("渐变方向组合框", 2); },
       [&] { return body(kGradient).gradient().direction == 2 && Picker("渐变矩形颜色2")->isEnabled(); }},
      {"gradient colour 1", kGradient, [&] { PickColour("渐变矩形颜色1", 0xFF0000); },
       [&] {
         // The fixture's gradient has direction 0. In that state choosing colour 1 writes colour 2
         // as well, so the stored green gives way to the same blue.
         const GradientFill& g = body(kGradient).gradient();
         return *g.colours.At(1) == 0xFF0000 && *g.colours.At(2) == 0xFF0000;  // a plain fill is one colour
       }},
      {"diamond pen", kDiamond, [&] { ChooseItem("菱形笔类型组合框", 0); },
       [&] { return body(kDiamond).diamond().penType == kPenSolid && Edit("菱形边框粗细")->isEnabled(); }},
      {"diamond no hatch", kDiamond, [&] { ChooseItem("菱形底纹组合框", 0); },
       [&] { return body(kDiamond).diamond().hatchStyle == kHatchNone && !Picker("菱形底纹颜色选择器")->isEnabled(); }},
      {"curve roughness", kCurve, [&] { Type("曲线粗糙值", QStringLiteral("12")); },
       [&] { return body(kCurve).curve().roughness == 12; }},
      {"curve colour", kCurve, [&] { PickColour("曲线颜色", 0x0000FF); }, [&] { return body(kCurve).curve().colour == 0x0000FF; }},
      {"polygon fill", kPolygon, [&] { PickColour("多边形底色选择器", 0x00FF00); },
       [&] { return body(kPolygon).polygon().fillColour == 0x00FF00; }},
      {"polygon width", kPolygon, [&] { Type("多边形边框粗细", QStringLiteral("5")); },
       [&] { return body(kPolygon).polygon().borderWidth == 5; }},
      {"locked rectangle takes a page edit", kLocked, [&] { PickColour("矩形底色选择器", 0x0000FF); },
       [&] { return body(kLocked).rectangle().fillColour == 0x0000FF; }},
      {"label background", 0, [&] { PickColour("底色选择器", 0xC0FFC0); },
       [&] { return TestDoc().labelPage.backgroundColour == 0xC0FFC0; }},
      {"label ellipse outline", 0, [&] { Click("标签圆形单选框"); }, [&] { return TestDoc().labelPage.shape == kShapeEllipse; }},
      {"label rounded outline", 0, [&] {
         Click("标签圆角矩形单选框");
       }, [&] { return TestDoc().labelPage.shape == kShapeRoundedRectangle && Edit("标签圆角角度")->isEnabled(); }},
      {"label diamond outline by its picture", 0,
       [&] {
         // The label page has only just been shown by the click on the empty canvas. Its layout
         // has to be finished before the click on the picture can land in the right place.
         QApplication::processEvents();
         QTest::mouseClick(W<QWidget>("图片框8"), Qt::LeftButton);
       },
       [&] { return TestDoc().labelPage.shape == kShapeDiamond && Checked("标签菱形单选框") && !Checked("标签矩形单选框"); }},
      {"label hatch", 0, [&] { ChooseItem("底纹组合框", 5); },
       [&] { return TestDoc().labelPage.hatchStyle == 6 && Picker("底纹颜色选择器")->isEnabled(); }},
  };
  for (const Case& c : cases) {
    // Many cases share an object number, so the trace names the edit.
    SCOPED_TRACE(c.what);
    EditAndUndo(c.index, nullptr, c.act, c.holds);
  }
}

// Controls that mean something only after another choice: the choice is made
// first, then the control is driven and its one step checked.
TEST_F(PropertyPanelTest, ControlsAfterAnEarlierChoiceChangeTheObjectAndOneUndoStep) {
  struct Case {
    const char* what;
    int index;  // 0: the label page
    std::function<void()> prepare;
    std::function<void()> act;
    std::function<bool()> holds;
  };
  const auto body = [&](int i) -> const LabelObjectBody& { return Object(i).body; };
  // Filled by the spinner case's prepare step and read by its act check. Starting from the angle
  // found there, the case needs no fixed default.
  std::int32_t corner = 0;
  const std::vector<Case> cases = {
      {"gradient colour 2", kGradient, [&] { ChooseItem("渐变方向组合框", 1); },
       [&] { PickColour("渐变矩形颜色2", 0x00FFFF); },
       [&] {
         // The prepare step picked direction 1, which makes the second colour usable. Choosing it
         // must leave the first at red, unlike in the plain fill, where both follow.
         const GradientFill& g = body(kGradient).gradient();
         return *g.colours.At(1) == 0x0000FF && *g.colours.At(2) == 0x00FFFF;
       }},
      {"ellipse hatch colour", kEllipse, [&] { ChooseItem("圆形底纹组合框", 2); },
       [&] { PickColour("圆形底纹颜色选择器", 0x0000FF); },
       [&] { return body(kEllipse).ellipse().hatchColour == 0x0000FF && body(kEllipse).ellipse().hatchStyle != kHatchNone; }},
      {"label corner spinner", 0,
       [&] {
         // The angle box works only with the rounded outline. Choosing that outline is a step of
         // its own, and it falls before the counted part.
         Click("标签圆角矩形单选框");
         corner = TestDoc().labelPage.cornerAngle;
       },
       [&] { Click("标签圆角角度_上"); },
       [&] {
         // One click on the up button raises both the stored angle and the number in the box by
         // exactly 1.
         return TestDoc().labelPage.cornerAngle == corner + 1 &&
                Edit("标签圆角角度")->text() == QString::number(corner + 1);
       }},
      {"label hatch colour", 0, [&] { ChooseItem("底纹组合框", 3); }, [&] { PickColour("底纹颜色选择器", 0x00C000); },
       [&] { return TestDoc().labelPage.hatchColour == 0x00C000; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The same check as for the simple edits, with the earlier choice passed as prepare so that
    // only the act has to add a step.
    EditAndUndo(c.index, c.prepare, c.act, c.holds);
  }
}

// The paragraph's record is changed directly in the document and the page is then shown again.
// This tests only how the page is filled; no control of the page is used.
TEST_F(PropertyPanelTest, ParagraphPageShowsFaceColoursStyleAndModes) {
  const Text source = Object(kSource).caption;
  // The last face in the combo is taken, so the list needs a second one for the shown face to
  // differ from the first.
  ASSERT_GE(Combo("字体组合框")->count(), 2);
  const QString face = Combo("字体组合框")->itemText(Combo("字体组合框")->count() - 1);
  struct Case {
    const char* what;
    std::function<void(ParagraphSettings&)> set;
    std::function<void()> check;
  };
  const std::vector<Case> cases = {
      {"face, background, bold and underline",
       [&](ParagraphSettings& p) {
         // Text in the document is stored as GBK while the widgets use Unicode, so the face name
         // is converted before it is stored.
         p.font.face = Text_Utf8ToGbk(face.toStdString());
         p.backColour = 0x00FFFF;
         p.font.bold = true;
         p.font.italic = false;
         p.font.underline = true;
         p.font.size = 14;
       },
       [&] {
         EXPECT_EQ(Combo("字体组合框")->currentText(), face);
         EXPECT_EQ(Picker("字背景色")->colour(), 0x00FFFFu);
         EXPECT_TRUE(Action("字型工具条_0")->isChecked());
         EXPECT_FALSE(Action("字型工具条_1")->isChecked());
         EXPECT_TRUE(Action("字型工具条_2")->isChecked());
         EXPECT_EQ(Combo("字号组合框")->currentText(), QStringLiteral("四号"));  // the Chinese name of 14
       }},
      {"italic alone, no background",
       [&](ParagraphSettings& p) {
         p.backColour = kNoColour;
         p.font.bold = false;
         p.font.italic = true;
         p.font.underline = false;
       },
       [&] {
         EXPECT_EQ(Picker("字背景色")->colour(), kNoColour);
         EXPECT_FALSE(Action("字型工具条_0")->isChecked());
         EXPECT_TRUE(Action("字型工具条_1")->isChecked());
         EXPECT_FALSE(Action("字型工具条_2")->isChecked());
       }},
      {"data source field",
       [&](ParagraphSettings& p) {
         p.dataMode = kParagraphField;
         // The link names the source by its caption, which is the text the combo must then show
         // once converted back.
         p.link.sourceName = source;
         p.link.segmented = true;
         p.link.separator = "/";
         p.link.rule = "2,2";
       },
       [&] {
         EXPECT_TRUE(Checked("段落_数据库单选框"));
         EXPECT_FALSE(Checked("段落_固定单选框"));
         EXPECT_FALSE(W<QTabWidget>("段落_高级选择夹")->isHidden());
         EXPECT_EQ(W<QTabWidget>("段落_高级选择夹")->currentIndex(), 0);
         EXPECT_EQ(Combo("段落数据源组合框")->currentText().toStdString(), Text_GbkToUtf8(source));
         EXPECT_TRUE(Checked("段落_是否分段效果选择框"));
         EXPECT_EQ(Edit("段落_分段符号编辑框")->text(), QStringLiteral("/"));
         EXPECT_EQ(Edit("段落_分段规则编辑框")->text(), QStringLiteral("2,2"));
       }},
      {"typed at print time",
       [&](ParagraphSettings& p) {
         p.dataMode = kParagraphPrintInput;
         // The values are the prompt, the length limit and a text. The page must show the first
         // two in their boxes.
         p.printInput = {test::Gbk("地址"), 30, Text()};
       },
       [&] {
         EXPECT_TRUE(Checked("段落_打印输入单选框"));
         EXPECT_FALSE(Checked("段落_数据库单选框"));
         EXPECT_EQ(W<QTabWidget>("段落_高级选择夹")->currentIndex(), 1);
         EXPECT_EQ(Edit("段落_提示说明文字框")->text(), QStringLiteral("地址"));
         EXPECT_EQ(Edit("段落_限制长度文字框")->text(), QStringLiteral("30"));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Another object is selected before the record is changed. Selecting the paragraph afterwards
    // fills the page afresh from the new values.
    Select(kRect);
    c.set(TestDoc().labelObjects.At(kParagraph)->body.paragraph());
    Select(kParagraph);
    ASSERT_EQ(Page(), 7);
    c.check();
  }
  // Neither the direct changes nor the page being shown count as edits, so only the snapshot from
  // opening is there.
  EXPECT_EQ(Snapshots(), 1);
}

TEST_F(PropertyPanelTest, UnchangedLabelPageValuesAndRefusedObjectsRecordNothing) {
  // The label page: the shape and colour already stored change nothing.
  QTest::mouseClick(canvas_, Qt::LeftButton, {}, QPoint(canvas_->width() - 5, canvas_->height() - 5));
  ASSERT_EQ(Page(), 1);
  // The rectangle outline is already stored and its radio already checked; clicking it again must
  // not count as an edit.
  Click("标签矩形单选框");
  PickColour("底色选择器", TestDoc().labelPage.backgroundColour);
  EXPECT_EQ(Snapshots(), 1);
  // A corner typed with a fraction is cut; a negative one becomes 0.
  Click("标签圆角矩形单选框");
  Type("标签圆角角度", QStringLiteral("12.7"));
  // The fraction is cut off and not rounded: 12.7 is stored as 12.
  EXPECT_EQ(TestDoc().labelPage.cornerAngle, 12);
  Type("标签圆角角度", QStringLiteral("-4"));
  EXPECT_EQ(Edit("标签圆角角度")->text(), QStringLiteral("0"));
  EXPECT_EQ(TestDoc().labelPage.cornerAngle, 0);
  // A hidden object shows its page, but no edit reaches it.
  Select(kHidden);
  const LabelObject hidden = Object(kHidden);
  // The rounded outline and the corner angles above have added steps, so the count is taken anew
  // before the guarded objects are tried.
  const int snapshots = Snapshots();
  // Each way to edit is tried on the hidden ellipse: colour picker, hatch list, typed width,
  // palette, position and size. The comparison after them covers the whole object.
  PickColour("圆形底色选择器", 0x0000FF);
  ChooseItem("圆形底纹组合框", 3);
  Type("圆形边框粗细", QStringLiteral("7"));
  QWidget* strip = W<QWidget>("颜色画板2");
  // Swatches lie side by side at a fixed pitch. Skipping 13 of them and going 5 pixels further
  // lands in the 14th, which is red.
  QTest::mouseClick(strip, Qt::LeftButton, {}, QPoint(13 * kPaletteSwatchPitch + 5, 5));  // 红色
  Type("状左边框", QStringLiteral("3"));
  Type("属性_总宽框", QStringLiteral("40"));
  EXPECT_TRUE(Object(kHidden) == hidden);
  EXPECT_EQ(Snapshots(), snapshots);
  // The password-locked one: the palette and the typed boxes leave it too.
  Select(kPasswordLocked);
  const LabelObject secret = Object(kPasswordLocked);
  // The two mouse buttons set different colours, so both are tried on the locked object.
  QTest::mouseClick(strip, Qt::LeftButton, {}, QPoint(13 * kPaletteSwatchPitch + 5, 5));
  QTest::mouseClick(strip, Qt::RightButton, {}, QPoint(13 * kPaletteSwatchPitch + 5, 5));
  Type("状左边框", QStringLiteral("3"));
  EXPECT_TRUE(Object(kPasswordLocked) == secret);
  EXPECT_EQ(Snapshots(), snapshots);
  // A locked object is not moved by a typed position, but is resized.
  Select(kLocked);
  Type("状左边框", QStringLiteral("3"));
  // The typed 3 mm would be 300, but the first point must still be at 2700.
  EXPECT_FLOAT_EQ(Object(kLocked).body.points.At(1)->x, 2700);
  Type("属性_总宽框", QStringLiteral("20"));
  // 20 mm are 2000 hundredths, counted from the first point, which stays: 2700 + 2000 = 4700.
  EXPECT_FLOAT_EQ(Object(kLocked).body.points.At(2)->x, 4700);
  // One step in total for this object. The refused position recorded nothing, the new width did.
  EXPECT_EQ(Snapshots(), snapshots + 1);
}

TEST_F(PropertyPanelTest, NumberBoxesFilterAndStepTheirValues) {
  // One row per entry: the box, the text put into it, how it is committed, what the box shows
  // afterwards and what is stored. The last two differ where the text has a fraction, since the
  // stored number is whole.
  struct Case {
    const char* box;
    const char* typed;
    int action;  // 0 Enter, 1 up, -1 down
    const char* shown;
    std::function<std::int32_t()> stored;
    std::int32_t value;
  };
  const auto width = [&] { return Object(kEllipse).body.ellipse().borderWidth; };
  const auto corner = [&] { return Object(kRect).body.rectangle().cornerSize; };
  // Committed widths have a lower bound of 1, corners one of 0. Typed 2.9 stays in the box but is
  // stored as 2; 3.5 stepped down shows 2.5 and stores 2; 1.5 stepped down would be 0.5 and
  // becomes 1. A corner of 4 stepped up shows 5 and is stored as the converted 5.
  const std::vector<Case> cases = {
      {"圆形边框粗细", "0.5", 0, "1", width, 1},
      {"圆形边框粗细", "2.9", 0, "2.9", width, 2},
      {"圆形边框粗细", "3.5", -1, "2.5", width, 2},
      {"圆形边框粗细", "2", -1, "1", width, 1},
      {"圆形边框粗细", "1.5", -1, "1", width, 1},
      {"圆形边框粗细", "100", 1, "101", width, 101},
      {"矩形圆角角度", "-3", 0, "0", corner, 0},
      {"矩形圆角角度", "0.5", -1, "0", corner, 0},
      {"矩形圆角角度", "4", 1, "5", corner, Units_Convert(5, 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.box) + " " + c.typed);
    // Comparing through std::string compares the characters; two char pointers would be compared
    // by address.
    Select(std::string(c.box) == "圆形边框粗细" ? kEllipse : kRect);
    const int snapshots = Snapshots();
    if (c.action == 0) {
      Type(c.box, QString::fromUtf8(c.typed));
    } else {
      Edit(c.box)->setText(QString::fromUtf8(c.typed));
      // The spin buttons are named after their box, with _上 for up and _下 for down.
      Click((std::string(c.box) + (c.action == 1 ? "_上" : "_下")).c_str());
    }
    EXPECT_EQ(Edit(c.box)->text().toStdString(), c.shown);
    EXPECT_EQ(c.stored(), c.value);
    // A step is expected even where the stored value ends as it was. In the third row the width is
    // 2 before and after, and the history still grows by one.
    EXPECT_EQ(Snapshots(), snapshots + 1);
  }
  // A roughness below 1 that reaches the curve by another control is stored as 1.
  Select(kCurve);
  Edit("曲线粗糙值")->setText(QStringLiteral("0.3"));
  // The roughness was only put into the box, without Enter. Choosing a pen type stores the
  // roughness along with it, and 0.3 is raised to 1 on that way, both in the record and in the
  // box.
  ChooseItem("曲线笔类型组合框", 1);
  EXPECT_EQ(Object(kCurve).body.curve().roughness, 1);
  EXPECT_EQ(Edit("曲线粗糙值")->text(), QStringLiteral("1"));
  // Another number below 1 there keeps the roughness at 1: the curve is not
  // smoothed again, so its box (here as a label file may hold it, wider than
  // the smoothed path) stays as it is.
  TestDoc().labelObjects.At(kCurve)->body.points.At(2)->x += 500;
  const LabelObject before = Object(kCurve);
  Edit("曲线粗糙值")->setText(QStringLiteral("0.5"));
  // Pen type item 1 is already in use and 0.5 again becomes the stored 1. Nothing differs from the
  // record, so the widened box must survive.
  ChooseItem("曲线笔类型组合框", 1);
  EXPECT_EQ(Object(kCurve).body.points, before.body.points);
  EXPECT_EQ(Object(kCurve).body.curve(), before.body.curve());
  // Choosing the label's hatch already stored changes nothing.
  QTest::mouseClick(canvas_, Qt::LeftButton, {}, QPoint(canvas_->width() - 5, canvas_->height() - 5));
  // Counted after the curve edits above, because those have recorded steps.
  const int snapshots = Snapshots();
  ChooseItem("底纹组合框", 0);
  EXPECT_EQ(Snapshots(), snapshots);
}

TEST_F(PropertyPanelTest, TheDataSourcePageOpensTheWindowOfTheCheckedKind) {
  std::vector<int> opened;
  // Replaces the action that would open a source window with one that notes the kind asked for, so
  // no modal window stops the test.
  SourcePanel_Actions().openSourceWindow = [&](int kind) { opened.push_back(kind); };
  Select(kSource);
  Click("数据源设置按钮2");  // the stored kind's radio is checked: DBF
  Click("数据源9_Sqlite单选框");
  Click("数据源设置按钮2");
  // The button follows the radio that is checked at the moment: first the stored kind 7, then 9
  // after the click.
  EXPECT_EQ(opened, (std::vector<int>{7, 9}));
  EXPECT_EQ(Object(kSource).body.dataSource().kind, 7);  // choosing a radio stores nothing by itself
}

// As with the paragraph, the records are set directly and the pages shown again. The text goes
// through its data modes in one loop; the picture follows with a field and then a linked file.
TEST_F(PropertyPanelTest, TextAndPicturePagesShowEveryDataMode) {
  const Text source = Object(kSource).caption;  // the label's one data source
  struct Case {
    const char* what;
    std::function<void(LabelObject&)> set;
    std::function<void()> check;
  };
  // In the date record 2 is the style and -3 the offset in days; in the time record 1 is the style
  // and 30 the offset in minutes. Each mode has its own radio and its own tab, except the fixed
  // mode, which hides the tabs.
  const std::vector<Case> cases = {
      {"date", [](LabelObject& o) { o.body.text().sourceMode = kTextDate; o.body.text().date = {2, -3}; },
       [&] {
         EXPECT_TRUE(Checked("高级_日期文本单选框3"));
         EXPECT_EQ(W<QTabWidget>("高级文字选择夹")->currentIndex(), 1);
         EXPECT_EQ(Combo("日期样式组合框")->currentIndex(), 2);
         EXPECT_EQ(Edit("高级文字_日期增减")->text(), QStringLiteral("-3"));
       }},
      {"time", [](LabelObject& o) { o.body.text().sourceMode = kTextTime; o.body.text().time = {1, 30}; },
       [&] {
         EXPECT_TRUE(Checked("高级_时间文本单选框4"));
         EXPECT_FALSE(Checked("高级_日期文本单选框3"));
         EXPECT_EQ(W<QTabWidget>("高级文字选择夹")->currentIndex(), 2);
         EXPECT_EQ(Combo("时间样式组合框")->currentIndex(), 1);
         EXPECT_EQ(Edit("高级文字_时间增减")->text(), QStringLiteral("30"));
       }},
      {"field", [&](LabelObject& o) {
         o.body.text().sourceMode = kTextField;
         o.body.text().link.sourceName = source;
         o.body.text().link.segmented = true;
         o.body.text().link.separator = "-";
         o.body.text().link.rule = "3,4";
       },
       [&] {
         EXPECT_TRUE(Checked("高级_数据源文本单选框5"));
         EXPECT_EQ(W<QTabWidget>("高级文字选择夹")->currentIndex(), 3);
         EXPECT_EQ(Combo("高级文字_数据源组合框")->currentText().toStdString(), Text_GbkToUtf8(source));
         EXPECT_TRUE(Checked("是否分段效果选择框_高级文字1"));
         EXPECT_EQ(Edit("分段符号编辑框_高级文字1")->text(), QStringLiteral("-"));
         EXPECT_EQ(Edit("分段规则编辑框_高级文字1")->text(), QStringLiteral("3,4"));
         EXPECT_FALSE(W<QGroupBox>("分段分组框_高级文字1")->isHidden());
       }},
      {"typed at print time", [](LabelObject& o) {
         o.body.text().sourceMode = kTextPrintInput;
         o.body.text().printInput = {test::Gbk("批号"), 8, Text()};
       },
       [&] {
         EXPECT_TRUE(Checked("高级_打印输入单选框6"));
         EXPECT_EQ(W<QTabWidget>("高级文字选择夹")->currentIndex(), 4);
         EXPECT_EQ(Edit("高级文字_提示说明文字框")->text(), QStringLiteral("批号"));
         EXPECT_EQ(Edit("高级文字_限制长度文字框")->text(), QStringLiteral("8"));
       }},
      {"beyond the modes, rotation 45", [](LabelObject& o) {
         o.body.text().sourceMode = 9;
         o.body.text().rotation = 45;
         o.body.text().head.clear();
       },
       [&] {
         // Mode 9 matches none of the modes, so the page falls back to the fixed radio and hides
         // the tabs. A rotation of 45 is likewise shown under the 270 radio.
         EXPECT_TRUE(Checked("高级_固定单选框1"));
         EXPECT_TRUE(W<QTabWidget>("高级文字选择夹")->isHidden());
         EXPECT_TRUE(Checked("高级文字270单选框"));
         EXPECT_TRUE(Edit("高级文字_首部文字框")->text().isEmpty());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Leaving the text first makes the next selection fill its page from the changed record.
    Select(kRect);
    c.set(*TestDoc().labelObjects.At(kText));
    Select(kText);
    ASSERT_EQ(Page(), 11);
    c.check();
  }
  // A picture bound to a field of a source that is gone: item 0 and no field.
  LabelObject& picture = *TestDoc().labelObjects.At(kPicture);
  picture.body.picture().source = kPictureField;
  picture.body.picture().sourceName = test::Gbk("不在了");
  picture.body.picture().fieldName = test::Gbk("图");
  Select(kPicture);
  EXPECT_TRUE(Checked("图片数据库单选框"));
  // The stored source name matches no source in the label. The source combo then stays at item 0,
  // and with no source there are no fields to choose, hence -1.
  EXPECT_EQ(Combo("图片数据源组合框")->currentIndex(), 0);
  EXPECT_EQ(Combo("图片字段组合框")->currentIndex(), -1);
  EXPECT_FALSE(W<QPushButton>("图片更换按钮")->isEnabled());
  // A linked one shows its path.
  picture.body.picture().source = kPictureLinked;
  picture.body.picture().path = "/tmp/a.bmp";
  picture.body.picture().transparentColour = 0x00FF00;
  // The picture was the current object while its record changed, so it is left and selected again
  // to refresh the page.
  Select(kRect);
  Select(kPicture);
  EXPECT_TRUE(Checked("图片链接单选框"));
  EXPECT_FALSE(Checked("图片数据库单选框"));
  EXPECT_EQ(Edit("图片路径")->text(), QStringLiteral("/tmp/a.bmp"));
  EXPECT_TRUE(Checked("图片透明色选择框"));
  EXPECT_EQ(Picker("图片透明色器")->colour(), 0x00FF00u);
}

// Sources and fields are chosen by their whole name: "＠数据源1" never binds
// "＠数据源10" and "ID" never "id_card", whichever comes first in the lists.
TEST_F(PropertyPanelTest, TextBindsASourceFieldByItsExactName) {
  // Builds a text data source with the given caption and column names. The box is the same size as
  // the one of the fixture's own source.
  auto source = [](const char* caption, std::initializer_list<const char*> fields) {
    LabelObject o = MakeObject(kKindDataSource, 7600, 200, 7600 + float(Units_Convert(24, 3)),
                               200 + float(Units_Convert(24, 3)));
    o.caption = test::Gbk(caption);
    o.body.dataSource().kind = kSourceText;
    for (const char* f : fields) o.body.dataSource().fieldNames.Append(test::Gbk(f));
    return o;
  };
  TestDoc().labelObjects.At(kSource)->caption = test::Gbk("＠数据源3");  // the fixture's own source
  // The look-alikes come first on purpose. "＠数据源1" is the beginning of "＠数据源10", and id_card
  // starts with ID when case is ignored, so a loose match would stop at the wrong entry.
  TestDoc().labelObjects.Append(source("＠数据源10", {"id_card", "ID"}));
  TestDoc().labelObjects.Append(source("＠数据源1", {"id_card", "name", "ID"}));
  state().showBoundFieldNames = true;  // the canvas shows the bound field's name
  Select(kText);
  // The data source mode: the tab of the source and field combos.
  QImage before = CanvasPicture();
  int step = Step();
  Click("高级_数据源文本单选框5");
  EXPECT_EQ(Object(kText).body.text().sourceMode, kTextField);
  EXPECT_EQ(W<QTabWidget>("高级文字选择夹")->currentIndex(), 3);
  // Choosing the mode is a step by itself, even though no source is named yet.
  EXPECT_EQ(Step(), step + 1);
  EXPECT_NE(CanvasPicture(), before);  // a bound text is framed
  // The source: its fields fill the field combo; the binding waits for a field.
  const int item = Combo("高级文字_数据源组合框")->findText(QStringLiteral("＠数据源1"), Qt::MatchExactly);
  // Item 0 is the entry for no connection, so a real source must be found beyond it; -1 would mean
  // it is not listed.
  ASSERT_GT(item, 0);
  ASSERT_GT(Combo("高级文字_数据源组合框")->findText(QStringLiteral("＠数据源10"), Qt::MatchExactly), 0);
  ChooseItem("高级文字_数据源组合框", item);
  EXPECT_EQ(Combo("高级文字_字段组合框")->count(), 3);
  // Still the one step from the mode. Choosing a source only fills the field list, and the binding
  // is stored with the field.
  EXPECT_EQ(Step(), step + 1);
  before = CanvasPicture();
  ChooseItem("高级文字_字段组合框", 2);  // ID
  const DataLink& link = Object(kText).body.text().link;
  EXPECT_EQ(link.sourceName, test::Gbk("＠数据源1"));
  EXPECT_EQ(link.fieldName, "ID");
  // Item 2 of the combo counts from 0, the stored column from 1, so ID, the third name, gives 3.
  EXPECT_EQ(link.fieldIndex, 3);  // a text source's column
  EXPECT_EQ(Step(), step + 2);
  EXPECT_NE(CanvasPicture(), before);  // the field's name is shown
  // Shown again, the page picks the same source and field, not their look-alikes.
  Select(kRect);
  Select(kText);
  EXPECT_EQ(Combo("高级文字_数据源组合框")->currentText(), QStringLiteral("＠数据源1"));
  EXPECT_EQ(Combo("高级文字_字段组合框")->currentText(), QStringLiteral("ID"));
  Shot("text-bound.png");
  // Undo takes the field back to the step before, whose binding named no
  // source yet: the refresh after undo drops it, the text is a fixed one
  // again. "＠不连接" turns the text into a fixed one too.
  Undo();
  EXPECT_TRUE(Object(kText).body.text().link.sourceName.empty());
  EXPECT_EQ(Object(kText).body.text().sourceMode, kTextFixed);
  Select(kRect);
  Select(kText);
  ChooseItem("高级文字_数据源组合框", item);
  ChooseItem("高级文字_字段组合框", 2);
  // Taken after the source and field were bound again, so only the change to no connection is
  // counted.
  step = Step();
  ChooseItem("高级文字_数据源组合框", 0);
  EXPECT_EQ(Object(kText).body.text().sourceMode, kTextFixed);
  EXPECT_TRUE(Object(kText).body.text().link.fieldName.empty());
  // Without a source the field list is emptied, so no field of the old source can be picked.
  EXPECT_EQ(Combo("高级文字_字段组合框")->count(), 0);
  EXPECT_EQ(Step(), step + 1);
}

// The text page's own boxes: each changed value is one undo step, an
// unchanged one none; the automatic spin buttons wrap at their bounds.
TEST_F(PropertyPanelTest, TextPageBoxesStoreTheirValues) {
  // Reads the record anew at each call, so the checks see the values as stored after the latest
  // edit or undo.
  const auto text = [&]() -> const TextSettings& { return Object(kText).body.text(); };
  struct Case {
    const char* what;
    std::function<void()> act;
    std::function<bool()> holds;
    // The number of undo steps the act must add. It is not always 1, because some boxes store at
    // each change of their text and others only on Enter or a spin click.
    int steps;
  };
  // The cases run in order on one text and build on each other; none is undone in between. The
  // serial mode chosen again near the end, for example, must still show the counting down set much
  // earlier. Typing "AB" counts 2 because the prefix is stored after each key.
  const std::vector<Case> cases = {
      {"prefix typed", [&] { QTest::keyClicks(Edit("高级文字_首部文字框"), QStringLiteral("AB")); },
       [&] { return text().head == test::Gbk("号AB"); }, 2},
      {"prefix unchanged", [&] { Edit("高级文字_首部文字框")->setText(QStringLiteral("号AB")); },
       [&] { return text().head == test::Gbk("号AB"); }, 0},
      {"suffix", [&] { Edit("高级文字_尾部文字框")->setText(QStringLiteral("尾")); },
       [&] { return text().tail == test::Gbk("尾"); }, 1},
      {"serial style", [&] { ChooseItem("高级文字_流水样式组合框", 1); }, [&] { return text().serial.style == 1; }, 1},
      {"counting down", [&] { Click("高级文字_递减单选框"); }, [&] { return text().serial.direction == 1; }, 1},
      {"step wraps from 10 to 1",
       [&] {
         // Putting 10 in the box is the first step. The up button then goes past the upper bound
         // and returns to 1, which is the second.
         Edit("高级文字_增减量框")->setText(QStringLiteral("10"));
         Click("高级文字_增减量框_上");
       },
       [&] { return text().serial.step == 1 && Edit("高级文字_增减量框")->text() == QStringLiteral("1"); }, 2},
      {"threshold on", [&] { Click("高级文字_阈值选择框"); },
       [&] { return text().serial.thresholdOn && text().serial.threshold == 2 && Edit("高级阈值框")->isEnabled(); }, 1},
      {"threshold wraps from 2 to 32767", [&] { Click("高级阈值框_下"); },
       [&] { return text().serial.threshold == 32767; }, 1},
      {"spacing by Enter", [&] { Type("高级字间距框", QStringLiteral("5")); }, [&] { return text().spacing == 5; }, 1},
      {"spacing spinner below 0",
       [&] {
         // This box does not store while its text changes, so the 0 adds no step. The down button
         // takes it to -1 and records once: spacing has no lower bound at 0.
         Edit("高级字间距框")->setText(QStringLiteral("0"));
         Click("高级字间距框_下");
       },
       [&] { return text().spacing == -1; }, 1},
      {"right to left", [&] { Click("高级文字_右排列选择框"); }, [&] { return text().rightToLeft; }, 1},
      {"as a picture", [&] { Click("高级文字_图片方式选择框"); }, [&] { return text().asPicture; }, 1},
      {"date mode", [&] { Click("高级_日期文本单选框3"); },
       [&] { return text().sourceMode == kTextDate && text().date.code == 0 && Combo("日期样式组合框")->count() > 1; }, 1},
      {"day offset spinner goes back", [&] { Click("高级文字_日期增减_下"); }, [&] { return text().date.dayOffset == -1; }, 1},
      {"date style", [&] { ChooseItem("日期样式组合框", 3); }, [&] { return text().date.code == 3; }, 1},
      {"time mode", [&] { Click("高级_时间文本单选框4"); },
       [&] { return text().sourceMode == kTextTime && text().time.code == 1; }, 1},
      {"minute offset typed", [&] { Edit("高级文字_时间增减")->setText(QStringLiteral("90")); },
       [&] { return text().time.minuteOffset == 90; }, 1},
      {"print input mode", [&] { Click("高级_打印输入单选框6"); },
       [&] { return text().sourceMode == kTextPrintInput && text().printInput.prompt == test::Gbk("请输入:"); }, 1},
      {"length limit wraps from 0 to 100",
       [&] {
         // The 0 is no new value and adds no step. Going down from the lower bound wraps to 100
         // and adds the only one.
         Edit("高级文字_限制长度文字框")->setText(QStringLiteral("0"));
         Click("高级文字_限制长度文字框_下");
       },
       [&] { return text().printInput.maxLength == 100; }, 1},
      {"length limit not a number", [&] { Edit("高级文字_限制长度文字框")->setText(QStringLiteral("abc")); },
       [&] { return text().printInput.maxLength == 0; }, 1},
      {"serial mode again", [&] { Click("高级_流水号文本单选框2"); },
       [&] { return text().sourceMode == kTextSerial && Checked("高级文字_递减单选框"); }, 1},
      {"serial segments", [&] {
         // The check box and the rule are separate values, so this case counts two steps.
         Click("是否分段效果选择框_高级文字");
         Edit("分段规则编辑框_高级文字")->setText(QStringLiteral("2,2"));
       },
       [&] { return text().serial.segmented && text().serial.rule == "2,2"; }, 2},
      {"fixed text", [&] { Click("高级_固定单选框1"); },
       [&] { return text().sourceMode == kTextFixed && W<QTabWidget>("高级文字选择夹")->isHidden(); }, 1},
  };
  Select(kText);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int step = Step();
    c.act();
    EXPECT_TRUE(c.holds());
    EXPECT_EQ(Step(), step + c.steps);
  }
  // Undo walks the record back one value at a time.
  const TextSettings last = text();
  Undo();
  // Only the last change, the switch to fixed text, is taken back. The prefix came much earlier
  // and stays.
  EXPECT_EQ(text().sourceMode, kTextSerial);
  EXPECT_TRUE(text().head == last.head);
}

// Each angle: the box turns between level and upright about its centre, the
// size boxes show it, and the ink stays inside the box on the canvas.
TEST_F(PropertyPanelTest, RotatingATextTurnsItsBox) {
  // Magenta is found in no other object of the label, so its pixels can be picked out on the
  // canvas and in the preview.
  TestDoc().labelObjects.At(kText)->body.text().textColour = 0xFF00FF;  // magenta ink, found on the canvas
  TestDoc().labelObjects.At(kText)->body.text().sourceMode = kTextFixed;
  {
    // The content was changed directly in the document, without a layout, so the box is fitted to
    // the text before its proportions are compared.
    GdiTextMeasure measure;  // laid out as a text drawn with the text tool is
    TextObject_Layout(TestDoc(), kText, true, measure);
  }
  // Selecting another object and coming back makes the page take over the changed record.
  Select(kRect);
  Select(kText);
  // The text starts at 90 degrees. The order covers turns between level and upright as well as
  // half turns from 0 to 180 and from 270 to 90, where the box must stay in place.
  struct Case {
    const char* radio;
    int rotation;
    bool upright;
  } cases[] = {
      {"高级文字0单选框", 0, false},
      {"高级文字180单选框", 180, false},
      {"高级文字270单选框", 270, true},
      {"高级文字90单选框", 90, true},
      {"高级文字0单选框", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rotation);
    const int step = Step();
    const LabelObjectBody before = Object(kText).body;
    Click(c.radio);
    const LabelObjectBody& b = Object(kText).body;
    EXPECT_EQ(b.text().rotation, c.rotation);
    EXPECT_EQ(Step(), step + 1);
    // The differences keep their sign; the size boxes and the limits for the print show lengths,
    // so the absolute value is taken there.
    const double w = b.points.At(2)->x - b.points.At(1)->x, h = b.points.At(2)->y - b.points.At(1)->y;
    EXPECT_EQ(h > w, c.upright) << w << " x " << h;
    EXPECT_EQ(Edit("属性_总宽框")->text().toStdString(), Mm_Text(std::fabs(w) / 100));
    EXPECT_EQ(Edit("属性_总高框")->text().toStdString(), Mm_Text(std::fabs(h) / 100));
    // 90 and 270 degrees are the upright positions. If the text was upright before and still is,
    // or was level and stays level, the first point must not move.
    const bool wasUpright = before.text().rotation == 90 || before.text().rotation == 270;
    if (wasUpright == c.upright) {  // the same direction keeps the box
      EXPECT_FLOAT_EQ(b.points.At(1)->x, before.points.At(1)->x);
      EXPECT_FLOAT_EQ(b.points.At(1)->y, before.points.At(1)->y);
    }
    // The ink lies inside the object's box on the canvas: none of it around the box.
    const QImage picture = CanvasPicture();
    // One pixel is allowed on each side because the box is rounded to whole pixels.
    const QRect box = BoxOnCanvas(b).adjusted(-1, -1, 1, 1);
    // The searched area covers the old box and the new one with 40 pixels around them. Ink left at
    // the old place or drawn outside the new box is then found and makes the containment check
    // fail.
    const QRect around = box.united(BoxOnCanvas(before)).adjusted(-40, -40, 40, 40);
    QRect ink;
    for (int y = around.top(); y <= around.bottom(); ++y)
      for (int x = around.left(); x <= around.right(); ++x) {
        const QColor p = picture.pixelColor(x, y);
        if (p.red() > 160 && p.blue() > 160 && p.green() < 90) ink |= QRect(x, y, 1, 1);
      }
    // With no ink at all, an empty rectangle would make the checks below meaningless.
    ASSERT_FALSE(ink.isEmpty());
    // The preview draws the same ink, as large as the box at most and turned the same way.
    const QSizeF printed = PreviewInk();
    EXPECT_GT(printed.width(), 0) << printed.width() << " x " << printed.height() << " in " << w << " x " << h;
    // Half a millimetre of slack allows for the preview's resolution and for softened edges.
    EXPECT_LE(printed.width(), std::fabs(w) / 100 + 0.5);
    EXPECT_LE(printed.height(), std::fabs(h) / 100 + 0.5);
    // A box with the right proportions is not enough: the text itself has to run the same way, so
    // the ink is compared as well.
    EXPECT_EQ(printed.height() > printed.width(), c.upright);
    EXPECT_TRUE(box.contains(ink)) << "ink " << ink.x() << "," << ink.y() << " " << ink.width() << "x" << ink.height()
                                   << " box " << box.x() << "," << box.y() << " " << box.width() << "x" << box.height();
    EXPECT_EQ(ink.height() > ink.width(), c.upright);
    if (c.rotation == 270) Shot("text-270.png");
  }
  Undo();
  // The last turn went from 90 to 0, so one undo brings back 90.
  EXPECT_EQ(Object(kText).body.text().rotation, 90);
}

// A paragraph drawn and typed in place: the box follows the zoom and the
// scrolling, takes a new font size while it is typed (its lines broken
// again at once), and the press that ends the typing is the one undo step.
TEST_F(PropertyPanelTest, ParagraphTypedInPlaceFollowsTheViewAndTakesANewFont) {
  auto* box = W<QPlainTextEdit>("文字编辑框");
  // Turns a label position into a canvas pixel by way of a throwaway rectangle of no size, using
  // the same conversion as the other checks.
  auto at = [&](float x, float y) { return BoxOnCanvas(MakeObject(kKindRectangle, x, y, x, y).body).topLeft(); };
  Action("画图工具条_11")->trigger();
  // The drag starts at 6150, below the lowest fixture objects, which end at 6000, so the press
  // does not hit one of them.
  const QPoint from = at(500, 6150), to = at(4500, 6750);
  QTest::mouseMove(canvas_, from);
  QTest::mousePress(canvas_, Qt::LeftButton, {}, from);
  // The way is covered in five moves, as a real drag would send them, and not as one jump from
  // press to release.
  for (int k = 1; k <= 5; ++k) QTest::mouseMove(canvas_, from + (to - from) * k / 5);
  QTest::mouseRelease(canvas_, Qt::LeftButton, {}, to);
  const int index = kObjectCount + 1;
  ASSERT_EQ(TestDoc().labelObjects.Count(), index);
  ASSERT_EQ(Object(index).body.kind, kKindParagraph);
  ASSERT_TRUE(box->isVisible());
  EXPECT_TRUE(box->hasFocus());
  EXPECT_EQ(Page(), 7);
  // The position after drawing and before typing. It must stay the same until the typing ends.
  const int drawn = Step();
  const QString typed = QStringLiteral("Korvant labels typed in place");
  QTest::keyClicks(box, typed);
  // Compares the open text box with the paragraph's place on the canvas. It is called after each
  // change of view or font and also checks that the box kept its focus and its text, so the user
  // could go on typing.
  const auto follows = [&](const char* after) {
    SCOPED_TRACE(after);
    const QRect r = BoxOnCanvas(Object(index).body);
    EXPECT_NEAR(box->x(), r.x(), 1);
    EXPECT_NEAR(box->y(), r.y(), 1);
    EXPECT_NEAR(box->width(), r.width(), 1);
    // The box's font grows with the zoom and is cut to whole points after adding 1: size 9 gives
    // 10 at zoom 1 and int(11.25 + 1) = 12 at zoom 1.25.
    EXPECT_EQ(box->font().pointSize(), int(Object(index).body.paragraph().font.size * TestDoc().viewZoom + 1));
    EXPECT_TRUE(box->isVisible());
    EXPECT_TRUE(box->hasFocus());
    EXPECT_EQ(box->toPlainText(), typed);
  };
  follows("typing");
  // Zoom in from the toolbar while typing.
  const double zoom = TestDoc().viewZoom;
  Action("工具条_放大")->trigger();
  EXPECT_DOUBLE_EQ(TestDoc().viewZoom, zoom + 0.25);
  follows("zoom");
  // Scroll down while typing: the box moves up with its paragraph.
  auto* bar = W<QScrollBar>("纵向滚动条1");
  const int top = box->y();
  // A twentieth of the bar's range moves the view a little, so the box can still be compared with
  // its paragraph.
  bar->setValue(bar->value() + bar->maximum() / 20);
  EXPECT_LT(box->y(), top);
  follows("scroll");
  // A larger font while typing: the record takes it, the lines are broken
  // again for it, the box stays open; nothing is recorded yet.
  const int lines = Object(index).body.paragraph().lines.Count();
  ChooseItem("字号组合框", Combo("字号组合框")->findText(QStringLiteral("28")));
  const ParagraphSettings& p = Object(index).body.paragraph();
  EXPECT_EQ(p.font.size, 28);
  // The same text at 28 points needs more lines in the unchanged width.
  EXPECT_GT(p.lines.Count(), lines);
  EXPECT_EQ(p.typedText, typed.toStdString());
  // The new size is in the record already, but the history still stands where it was after
  // drawing.
  EXPECT_EQ(Step(), drawn);
  follows("font size");
  Shot("paragraph-typing.png");
  // A smaller window: the box stays over its paragraph.
  window_->resize(900, 600);
  // The resize is handled through events, so they are run before the positions are compared.
  QApplication::processEvents();
  follows("resize");
  // A press on the empty canvas ends the typing: text and lines stored, one step.
  Action("画图工具条_0")->trigger();
  QTest::mouseClick(canvas_, Qt::LeftButton, {}, QPoint(canvas_->width() - 5, canvas_->height() - 5));
  EXPECT_FALSE(box->isVisible());
  EXPECT_EQ(Step(), drawn + 1);
  std::string joined;
  for (const Text& line : p.lines.Items()) joined += line;
  // Put together again, the lines give exactly the typed text: breaking them neither drops a blank
  // nor adds a character.
  EXPECT_EQ(joined, typed.toStdString());
  EXPECT_GT(p.lines.Count(), 1);
  // The canvas draws the text inside the paragraph's box.
  const QImage picture = CanvasPicture();
  const QRect r = BoxOnCanvas(Object(index).body);
  int ink = 0;
  // Counts dark pixels inside the paragraph's box. More than 20 shows the text is drawn there
  // without fixing its exact look.
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) ink += qGray(picture.pixel(x, y)) < 100;
  EXPECT_GT(ink, 20);
  // A paragraph is recorded once it holds text: undo takes the whole typing back.
  Undo();
  EXPECT_EQ(Step(), drawn);
  // Undo removes the object as well. The drawing had recorded no step of its own, so the typing's
  // step covers both.
  EXPECT_EQ(TestDoc().labelObjects.Count(), kObjectCount);
}

// A picture changed from files of each kind, its size restored, mirrored and
// turned; a damaged file changes nothing and is reported.
TEST_F(PropertyPanelTest, PictureChangesMirrorsTurnsAndRefusesADamagedFile) {
  test::ScriptedUi ui;
  QImage image(40, 20, QImage::Format_RGB32);
  image.fill(Qt::white);
  // Colouring one half makes the picture differ from its mirror image, so mirroring is visible on
  // the canvas.
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) image.setPixelColor(x, y, Qt::red);  // red on the left only
  const std::string bmp = dir_.File("red-left.bmp"), jpg = dir_.File("red-left.jpg");
  ASSERT_TRUE(image.save(QString::fromStdString(bmp), "BMP"));
  ASSERT_TRUE(image.save(QString::fromStdString(jpg), "JPG"));
  // An object-picture file holding the BMP.
  std::string kvt;
  // Appends a number as four bytes, lowest first: 4 is written as 04 00 00 00.
  auto int32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) kvt += char((v >> (8 * i)) & 0xFF);
  };
  QFile bmpFile(QString::fromStdString(bmp));
  ASSERT_TRUE(bmpFile.open(QIODevice::ReadOnly));
  const QByteArray read = bmpFile.readAll();
  const std::string bmpBytes(read.constData(), std::size_t(read.size()));
  int32(0);
  // The length of the caption that follows. Its two characters take two bytes each in GBK, four in
  // all.
  int32(4);
  kvt += test::Gbk("图片");
  int32(kKindPicture);
  int32(kPictureEmbedded);
  // The byte count has to come before the picture data so that a reader knows where it ends and
  // the transparent colour begins.
  int32(std::uint32_t(bmpBytes.size()));
  kvt += bmpBytes;
  int32(kNoColour);
  const std::string object = dir_.Write("picture.kvt", kvt);
  // Begins like a bitmap but can't be decoded, so a check of the first two letters alone would
  // accept it.
  const std::string broken = dir_.Write("broken.bmp", "BM this is not a picture");
  const auto picture = [&]() -> const PictureSettings& { return Object(kPicture).body.picture(); };
  const auto size = [&] {
    const LabelObjectBody& b = Object(kPicture).body;
    return std::pair<float, float>(b.points.At(2)->x - b.points.At(1)->x, b.points.At(2)->y - b.points.At(1)->y);
  };
  // Set by the case that turns the picture clockwise and compared afterwards with width and height
  // exchanged.
  std::pair<float, float> was;
  struct Case {
    const char* what;
    std::function<void()> act;
    std::function<bool()> holds;
    int steps;
    bool redrawn;  // the canvas picture changes
  };
  // The cases run in order on one picture. From 90 degrees, two anticlockwise turns lead over 0 to
  // -90, which is stored with its sign. A file is chosen by the answer given just before the
  // click; a click without a new answer counts as a cancelled dialog.
  const std::vector<Case> cases = {
      {"a BMP file", [&] { ui.AnswerFile(bmp); Click("图片更换按钮"); },
       [&] { return picture().path == bmp && !picture().pictureBytes.empty() && picture().source == kPictureEmbedded; },
       1, true},
      {"its own size", [&] { Click("图片恢复实际尺寸按钮"); },
       [&] { return size() == std::pair<float, float>(float(Units_Convert(40, 3)), float(Units_Convert(20, 4))); }, 1,
       true},
      {"mirrored across", [&] { Action("图片工具条_0")->trigger(); }, [&] { return picture().mirrorHorizontal; }, 1, true},
      {"mirrored back", [&] { Action("图片工具条_0")->trigger(); }, [&] { return !picture().mirrorHorizontal; }, 1, true},
      {"turned clockwise", [&] { was = size(); Action("图片工具条_2")->trigger(); },
       [&] { return picture().rotation == 90 && size() == std::pair<float, float>(was.second, was.first); }, 1, true},
      {"turned anticlockwise twice", [&] { Action("图片工具条_3")->trigger(); Action("图片工具条_3")->trigger(); },
       [&] { return picture().rotation == -90; }, 2, true},
      {"turned clockwise back", [&] { Action("图片工具条_2")->trigger(); }, [&] { return picture().rotation == 0; }, 1,
       true},
      {"linked to its file", [&] { Click("图片链接单选框"); },
       [&] { return picture().source == kPictureLinked && Edit("图片路径")->text().toStdString() == bmp; }, 1, false},
      {"a JPEG file", [&] { ui.AnswerFile(jpg); Click("图片更换按钮"); },
       [&] { return picture().path == jpg && picture().source == kPictureLinked; }, 1, false},
      {"an object-picture file", [&] { ui.AnswerFile(object); Click("图片更换按钮"); },
       [&] { return picture().path == object && !picture().pictureBytes.empty(); }, 1, false},
      {"a damaged file", [&] { ui.AnswerFile(broken); Click("图片更换按钮"); },
       [&] { return picture().path == object && ui.MessagesUtf8().size() == 1; }, 0, false},
      {"a cancelled choice", [&] { Click("图片更换按钮"); }, [&] { return picture().path == object; }, 0, false},
      {"black as the transparent colour", [&] { Click("图片透明色选择框"); },
       [&] { return picture().transparentColour == 0x01000000u && Picker("图片透明色器")->isEnabled(); }, 1, false},
      {"no transparent colour", [&] { Click("图片透明色选择框"); },
       [&] { return picture().transparentColour == kNoColour; }, 1, false},
  };
  Select(kPicture);
  // Puts black in the picker before the check box is used. A transparent black is stored as
  // 0x01000000 and not as 0.
  Picker("图片透明色器")->SetColour(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int step = Step();
    const QImage before = CanvasPicture();
    // Hides the file path of the same name inside the loop. The cases above captured the path, so
    // their comparisons are not affected.
    const LabelObject object = Object(kPicture);
    c.act();
    EXPECT_TRUE(c.holds());
    EXPECT_EQ(Step(), step + c.steps);
    // Only the cases marked as redrawn need a new picture. Switching to a linked file, for
    // instance, changes the record while the same image is on show.
    if (c.redrawn) {
      EXPECT_NE(CanvasPicture(), before);
    }
    if (c.steps == 0) {
      // A refused or cancelled choice must leave the whole object as it was, not only its path.
      EXPECT_TRUE(Object(kPicture) == object);
    }
  }
  // The message has to name the file that could not be read.
  EXPECT_NE(ui.MessagesUtf8().at(0).find("broken.bmp"), std::string::npos);
  Shot("picture.png");
  // Undo takes the last change back.
  Undo();
  EXPECT_EQ(picture().transparentColour, 0x01000000u);
}

// The paragraph page's own controls on a paragraph that is not being typed:
// each change one undo step, the binding by whole name, the mode waiting for
// a field, "＠不连接" turning it back into fixed text.
TEST_F(PropertyPanelTest, ParagraphPageEditsTheParagraph) {
  LabelObject looksAlike = MakeObject(kKindDataSource, 7600, 200, 7800, 400);
  looksAlike.caption = test::Gbk("＠数据源10");
  looksAlike.body.dataSource().kind = kSourceText;
  looksAlike.body.dataSource().fieldNames = List<Text>{"id_card", "ID"};
  // Copied from the look-alike before its name and fields are changed, so the two sources differ
  // only in those. ID is third here but second in the other, which makes a wrong match visible in
  // the stored column.
  LabelObject wanted = looksAlike;
  wanted.caption = test::Gbk("＠数据源1");
  wanted.body.dataSource().fieldNames = List<Text>{"name", "id_card", "ID"};
  TestDoc().labelObjects.At(kSource)->caption = test::Gbk("＠数据源3");
  TestDoc().labelObjects.Append(looksAlike);
  TestDoc().labelObjects.Append(wanted);
  LabelObject& stored = *TestDoc().labelObjects.At(kParagraph);
  stored.body.paragraph().typedText = "ab\r\nparagraph text";  // a short first line shows the alignment
  // The lines are stored next to the typed text, so both are set to match: the line break in the
  // one is the boundary in the other.
  stored.body.paragraph().lines = List<Text>{"ab", "paragraph text"};
  const auto paragraph = [&]() -> const ParagraphSettings& { return Object(kParagraph).body.paragraph(); };
  // Found by one case and used by its own check later on; the captured variable has to live as
  // long as the cases.
  int source = 0;
  struct Case {
    const char* what;
    std::function<void()> act;
    std::function<bool()> holds;
    int steps;
    // Whether the canvas must look different afterwards. Values that matter only when printing,
    // such as the length limit, change the record but not the picture.
    bool redrawn;
  };
  // The cases build on each other in this order. Unlike on the text page, the data source radio
  // alone stores nothing: the mode stays fixed and the step count unchanged until a field is
  // chosen. A limit that is not a number counts as 0, which is already stored, so it records
  // nothing.
  const std::vector<Case> cases = {
      {"bold", [&] { Action("字型工具条_0")->trigger(); }, [&] { return paragraph().font.bold; }, 1, true},
      {"right aligned", [&] { Action("字对齐工具条_2")->trigger(); },
       [&] { return paragraph().alignment == 2 && !Action("字对齐工具条_1")->isChecked(); }, 1, true},
      {"a larger size breaks the lines again", [&] { ChooseItem("字号组合框", Combo("字号组合框")->findText("36")); },
       [&] { return paragraph().font.size == 36 && paragraph().lines.Count() > 2; }, 1, true},
      {"background", [&] { PickColour("字背景色", 0x00FFFF); }, [&] { return paragraph().backColour == 0x00FFFFu; }, 1,
       true},
      {"the data source radio waits for a field", [&] { Click("段落_数据库单选框"); },
       [&] { return paragraph().dataMode == kParagraphFixed && !W<QTabWidget>("段落_高级选择夹")->isHidden(); }, 0,
       false},
      {"a source fills the fields",
       [&] {
         source = Combo("段落数据源组合框")->findText(QStringLiteral("＠数据源1"), Qt::MatchExactly);
         // Item 0 is the entry for no connection, and the source's place depends on the list, so
         // it is searched for by its exact name.
         ChooseItem("段落数据源组合框", source);
       },
       [&] { return Combo("段落_字段组合框")->count() == 3 && Combo("段落_字段组合框")->itemText(0) == "name"; }, 0,
       false},
      {"the field binds", [&] { ChooseItem("段落_字段组合框", 2); },
       [&] {
         // Mode, source, field name and column arrive together in the one step recorded when the
         // field is chosen.
         return paragraph().dataMode == kParagraphField && paragraph().link.sourceName == test::Gbk("＠数据源1") &&
                paragraph().link.fieldName == "ID" && paragraph().link.fieldIndex == 3;
       },
       1, true},
      {"segments on", [&] { Click("段落_是否分段效果选择框"); }, [&] { return paragraph().link.segmented; }, 1, false},
      {"no connection", [&] { ChooseItem("段落数据源组合框", 0); },
       [&] { return paragraph().dataMode == kParagraphFixed && paragraph().link.sourceName.empty(); }, 1, true},
      {"typed at print time", [&] { Click("段落_打印输入单选框"); },
       [&] { return paragraph().dataMode == kParagraphPrintInput && paragraph().printInput.prompt == test::Gbk("请输入:"); },
       1, true},
      {"a limit that is no number", [&] { Edit("段落_限制长度文字框")->setText(QStringLiteral("abc")); },
       [&] { return paragraph().printInput.maxLength == 0; }, 0, false},
      {"a limit", [&] { Edit("段落_限制长度文字框")->setText(QStringLiteral("12")); },
       [&] { return paragraph().printInput.maxLength == 12; }, 1, false},
      {"fixed text", [&] { Click("段落_固定单选框"); },
       [&] { return paragraph().dataMode == kParagraphFixed && W<QTabWidget>("段落_高级选择夹")->isHidden(); }, 1, true},
      {"right to left", [&] { Click("段落_右排列选择框"); }, [&] { return paragraph().rightToLeft; }, 1, true},
  };
  Select(kParagraph);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int step = Step();
    const QImage before = CanvasPicture();
    c.act();
    EXPECT_TRUE(c.holds());
    EXPECT_EQ(Step(), step + c.steps);
    if (c.redrawn) {
      EXPECT_NE(CanvasPicture(), before);
    }
  }
  // Shown again: the look-alike source is not chosen.
  Select(kRect);
  // The case list ended with fixed text. The binding is written back directly to see which entries
  // the page picks when it is filled.
  TestDoc().labelObjects.At(kParagraph)->body.paragraph().dataMode = kParagraphField;
  TestDoc().labelObjects.At(kParagraph)->body.paragraph().link = {test::Gbk("＠数据源1"), "ID", 3, false, {}, {}};
  Select(kParagraph);
  EXPECT_EQ(Combo("段落数据源组合框")->currentText(), QStringLiteral("＠数据源1"));
  EXPECT_EQ(Combo("段落_字段组合框")->currentText(), QStringLiteral("ID"));
}

// A mode radio clicked while the paragraph is typed in place ends the
// typing: the text and the mode's change are one undo step.
TEST_F(PropertyPanelTest, AModeRadioEndsTheTypingInOneStep) {
  auto* box = W<QPlainTextEdit>("文字编辑框");
  struct Case {
    const char* what;
    int from;
    const char* radio;
    int mode;
  };
  const Case cases[] = {
      {"fixed to typed at print time", kParagraphFixed, "段落_打印输入单选框", kParagraphPrintInput},
      {"typed at print time to fixed", kParagraphPrintInput, "段落_固定单选框", kParagraphFixed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The starting mode and a short text are set directly, so both directions of the change start
    // from a known paragraph.
    ParagraphSettings& p = TestDoc().labelObjects.At(kParagraph)->body.paragraph();
    p.dataMode = c.from;
    p.typedText = "ab";
    p.lines = List<Text>{"ab"};
    Select(kParagraph);
    // A double click on the paragraph opens the box over it.
    const QPoint centre = BoxOnCanvas(Object(kParagraph).body).center();
    // A real double click begins with an ordinary click, which QTest does not send along with
    // mouseDClick.
    QTest::mouseClick(canvas_, Qt::LeftButton, {}, centre);
    QTest::mouseDClick(canvas_, Qt::LeftButton, {}, centre);
    ASSERT_TRUE(box->isVisible());
    // Selecting the text makes the typing replace "ab" instead of adding to it.
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("typed"));
    // Taken after the typing and before the radio. The step counted below must therefore carry
    // both the new text and the new mode.
    const int step = Step();
    Click(c.radio);
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(Object(kParagraph).body.paragraph().typedText, "typed");
    EXPECT_EQ(Object(kParagraph).body.paragraph().dataMode, c.mode);
    EXPECT_EQ(Step(), step + 1);
  }
}

// Typed sizes of the content kinds: a text is laid out in its new box, a
// paragraph's lines follow the new width, a picture takes the box as typed.
TEST_F(PropertyPanelTest, TypedSizesOfTextParagraphAndPicture) {
  LabelObject& para = *TestDoc().labelObjects.At(kParagraph);
  para.body.paragraph().typedText = "a paragraph whose lines follow the width of its box";
  // The long text starts as a single line, so breaking it to the new width has to give more lines
  // than before.
  para.body.paragraph().lines = List<Text>{para.body.paragraph().typedText};
  struct Case {
    int index;
    const char* width;
    const char* height;
    std::function<bool()> holds;
  };
  const auto box = [&](int i) {
    const LabelObjectBody& b = Object(i).body;
    return std::pair<float, float>(b.points.At(2)->x - b.points.At(1)->x, b.points.At(2)->y - b.points.At(1)->y);
  };
  // Holds the number of lines before the size is typed. The loop renews it for each case, and the
  // paragraph's check reads it through the captured reference.
  int lines = 0;
  // A null width or height means that box is left alone. The picture goes from 10 by 8 mm to 20 by
  // 5 mm, so its proportions are not kept.
  const std::vector<Case> cases = {
      {kPicture, "20", "5", [&] { return box(kPicture) == std::pair<float, float>(2000, 500); }},
      {kParagraph, "12", nullptr,
       [&] { return box(kParagraph).first == 1200 && Object(kParagraph).body.paragraph().lines.Count() > lines; }},
      {kText, nullptr, "9", [&] { return Object(kText).body.text().charWidth > 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    Select(c.index);
    lines = Object(kParagraph).body.paragraph().lines.Count();
    const int step = Step();
    const QImage before = CanvasPicture();
    if (c.width) Type("属性_总宽框", QString::fromUtf8(c.width));
    if (c.height) Type("属性_总高框", QString::fromUtf8(c.height));
    EXPECT_TRUE(c.holds());
    // Each box committed with Enter is its own step, so typing both sides gives two.
    EXPECT_EQ(Step(), step + (c.width && c.height ? 2 : 1));
    EXPECT_NE(CanvasPicture(), before);
  }
}

TEST_F(PropertyPanelTest, TypedPositionsMoveOrRefuse) {
  // The rows run on one rectangle and follow each other, so a refused entry must show the position
  // left by the row before it. The unit may be left out or written in capitals, and blanks inside
  // the number are ignored.
  struct Case {
    QString typed;
    float x;  // expected first point, or the old one when refused
    const char* shown;
  } cases[] = {
      {QStringLiteral("12.5"), 1250, "12.50 mm"},
      {QStringLiteral("12.50 mm"), 1250, "12.50 mm"},
      {QStringLiteral("40.2MM"), 4020, "40.20 mm"},
      {QStringLiteral("1\u30003.25 mm"), 1325, "13.25 mm"},  // a full-width blank inside
      {QStringLiteral("12.347"), 1234.7f, "12.35 mm"},      // the point is not rounded
      {QStringLiteral("abc"), 1234.7f, "12.35 mm"},         // no number: nothing moves
      {QStringLiteral("1e39"), 1234.7f, "12.35 mm"},        // beyond any label: nothing moves
  };
  Select(kRect);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    const int snapshots = Snapshots();
    Type("状左边框", c.typed);
    EXPECT_FLOAT_EQ(Object(kRect).body.points.At(1)->x, c.x);
    // The distance between the two points stays 2500: a typed position moves the object and does
    // not stretch it.
    EXPECT_FLOAT_EQ(Object(kRect).body.points.At(2)->x - Object(kRect).body.points.At(1)->x, 2500);
    EXPECT_EQ(Edit("状左边框")->text().toStdString(), c.shown);
    const bool refused = c.typed == QStringLiteral("abc") || c.typed == QStringLiteral("1e39");
    // The second row repeats the position of the first in another form and is still counted as a
    // step; only text that gives no usable number records nothing.
    EXPECT_EQ(Snapshots(), snapshots + (refused ? 0 : 1));
  }
  // A polygon moves with its points.
  Select(kPolygon);
  Type("状顶边框", QStringLiteral("50"));
  const PolygonShape& p = Object(kPolygon).body.polygon();
  // The box's top goes from 4400 to 5000, a shift of 600 downwards. The vertices follow by the
  // same amount, 5400 to 6000 and 4400 to 5000, and their x values stay.
  EXPECT_FLOAT_EQ(Object(kPolygon).body.points.At(1)->y, 5000);
  EXPECT_FLOAT_EQ(p.vertices.At(1)->y, 6000);
  EXPECT_FLOAT_EQ(p.vertices.At(2)->y, 5000);
  EXPECT_FLOAT_EQ(p.vertices.At(2)->x, 6900);
}

TEST_F(PropertyPanelTest, TypedSizesResizeOrRefuse) {
  // Each row gives the size of both sides after it, since the rows build on each other: the height
  // set in the third row is still expected in the refused ones.
  struct Case {
    const char* box;
    QString typed;
    float width, height;  // the rectangle afterwards (hundredths of a millimetre)
    bool refused;
  } cases[] = {
      {"属性_总宽框", QStringLiteral("30"), 3000, 1200, false},
      {"属性_总宽框", QStringLiteral("12.50 mm"), 1250, 1200, false},
      {"属性_总高框", QStringLiteral("20.5MM"), 1250, 2050, false},
      {"属性_总高框", QStringLiteral("0"), 1250, 2050, true},
      {"属性_总宽框", QStringLiteral("-5"), 1250, 2050, true},
      {"属性_总宽框", QStringLiteral("abc"), 1250, 2050, true},
      {"属性_总宽框", QStringLiteral("1e40"), 1250, 2050, true},  // beyond any label
  };
  Select(kRect);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    const int snapshots = Snapshots();
    Type(c.box, c.typed);
    const LabelObjectBody& b = Object(kRect).body;
    EXPECT_FLOAT_EQ(b.points.At(1)->x, 3000);  // the first point stays
    EXPECT_FLOAT_EQ(b.points.At(2)->x - b.points.At(1)->x, c.width);
    EXPECT_FLOAT_EQ(b.points.At(2)->y - b.points.At(1)->y, c.height);
    EXPECT_EQ(Snapshots(), snapshots + (c.refused ? 0 : 1));
    // After a refused entry the box must return to the stored size and not keep the typed text.
    // Both boxes are compared, so a change to one side does not disturb the other.
    EXPECT_EQ(Edit("属性_总宽框")->text().toStdString(), Mm_Text(c.width / 100.0));
    EXPECT_EQ(Edit("属性_总高框")->text().toStdString(), Mm_Text(c.height / 100.0));
  }
  // A line drawn leftwards grows leftwards.
  Select(kLine);
  Type("属性_总宽框", QStringLiteral("40"));
  // The line starts at 6000 and runs left, so 40 mm puts its second point at 6000 - 4000 = 2000.
  // Measured to the right it would have turned round.
  EXPECT_FLOAT_EQ(Object(kLine).body.points.At(2)->x, 2000);
  // The label page refuses a size of 0 and shows its own again.
  QTest::mouseClick(canvas_, Qt::LeftButton, {}, QPoint(canvas_->width() - 5, canvas_->height() - 5));
  const float width = TestDoc().labelPage.width;
  Type("属性_总宽框", QStringLiteral("0"));
  EXPECT_FLOAT_EQ(TestDoc().labelPage.width, width);
  // The label page keeps its size in millimetres, unlike object points, so it is shown without
  // dividing by 100.
  EXPECT_EQ(Edit("属性_总宽框")->text().toStdString(), Mm_Text(width));
  Type("属性_总宽框", QStringLiteral("95.5 mm"));
  EXPECT_FLOAT_EQ(TestDoc().labelPage.width, 95.5f);
  // The mouse wheel over the width box hands the focus to the canvas, and
  // the box applies what it holds as it loses the focus.
  Select(kRect);
  QLineEdit* box = Edit("属性_总宽框");
  box->setFocus();
  box->setText(QStringLiteral("33"));
  const int snapshots = Snapshots();
  // An angle delta of 120 is one notch of an ordinary wheel. The event is sent straight to the
  // box, so it does not matter where the pointer is.
  QWheelEvent wheel(QPointF(5, 5), box->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(box, &wheel);
  QApplication::processEvents();
  EXPECT_TRUE(canvas_->hasFocus());
  // The 33 was never confirmed with Enter. It is stored by the loss of focus alone, as one step.
  EXPECT_FLOAT_EQ(Object(kRect).body.points.At(2)->x - Object(kRect).body.points.At(1)->x, 3300);
  EXPECT_EQ(Snapshots(), snapshots + 1);
}

TEST_F(PropertyPanelTest, PaletteColoursFillAndLineByKind) {
  QWidget* strip = W<QWidget>("颜色画板2");
  // Swatches are numbered from 1, so number 1 starts at pixel 0, and 5 pixels in is a point inside
  // it.
  auto swatch = [](int n) { return QPoint((n - 1) * kPaletteSwatchPitch + 5, 5); };
  constexpr int kBlue = 11, kGreen = 12, kRed = 14, kNone = 1;
  struct Case {
    int index;
    Qt::MouseButton button;
    int swatchNumber;
    std::function<bool(const LabelObjectBody&)> holds;
    // Tells whether a click adds a step, which is not the same as a visible change. The left click
    // on the line records one although the line keeps its colour; the text that already has no
    // background records none.
    bool recorded;
    bool changes = true;  // what holds after the click did not hold before it
  };
  // The left button sets the inside or the ink of an object, the right button its border or
  // background. For a gradient in the plain direction the right button writes both colours at
  // once. The colours compared are stored with red in the low byte, so blue is 0xFF0000.
  const std::vector<Case> cases = {
      {kRect, Qt::LeftButton, kBlue, [](const LabelObjectBody& b) { return b.rectangle().fillColour == 0xFF0000; }, true},
      {kRect, Qt::RightButton, kRed, [](const LabelObjectBody& b) { return b.rectangle().borderColour == 0x0000FF; }, true},
      {kEllipse, Qt::LeftButton, kNone, [](const LabelObjectBody& b) { return b.ellipse().fillColour == kNoColour; }, true},
      // The left colour is not a line's: the red line stays red.
      {kLine, Qt::LeftButton, kGreen, [](const LabelObjectBody& b) { return b.line().colour == 0x0000FF; }, true, false},
      {kLine, Qt::RightButton, kBlue, [](const LabelObjectBody& b) { return b.line().colour == 0xFF0000; }, true},
      {kGradient, Qt::RightButton, kRed,
       [](const LabelObjectBody& b) { return *b.gradient().colours.At(1) == 0x0000FF && *b.gradient().colours.At(2) == 0x0000FF; },
       true},
      {kText, Qt::LeftButton, kRed, [](const LabelObjectBody& b) { return b.text().textColour == 0x0000FF; }, true},
      {kText, Qt::RightButton, kNone, [](const LabelObjectBody& b) { return b.text().backColour == kNoColour; }, false,
       false},
      {kBarcode, Qt::LeftButton, kBlue, [](const LabelObjectBody& b) { return b.barcode().barColour == 0xFF0000; }, true},
      {kBarcode2D, Qt::RightButton, kRed,
       [](const LabelObjectBody& b) { return b.barcode2D().backgroundColour == 0x0000FF; }, true},
      {kPicture, Qt::RightButton, kRed,
       [](const LabelObjectBody& b) { return b.picture().transparentColour == 0x0000FF; }, true},
      {kPolygon, Qt::RightButton, kBlue, [](const LabelObjectBody& b) { return b.polygon().borderColour == 0xFF0000; }, true},
      {kLocked, Qt::LeftButton, kRed, [](const LabelObjectBody& b) { return b.rectangle().fillColour == 0x0000FF; }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    Select(c.index);
    const int snapshots = Snapshots();
    const LabelObject before = Object(c.index);
    // The colour a click gives is not there before it.
    if (c.changes) { EXPECT_FALSE(c.holds(before.body)); }
    QTest::mouseClick(strip, c.button, {}, swatch(c.swatchNumber));
    EXPECT_TRUE(c.holds(Object(c.index).body));
    EXPECT_EQ(Snapshots(), snapshots + (c.recorded ? 1 : 0));
    if (!c.recorded) {
      // Where no step is recorded, the object as a whole must be the same as before.
      EXPECT_TRUE(Object(c.index) == before);
    }
  }
  // The page shows the new colour at once.
  Select(kRect);
  QTest::mouseClick(strip, Qt::LeftButton, {}, swatch(12));  // 绿色
  // The rectangle stays selected while its colour changes, so its picker has to be updated without
  // a new selection.
  EXPECT_EQ(Picker("矩形底色选择器")->colour(), 0x00FF00u);
  // With no current object the left colour is the label's background.
  QTest::mouseClick(canvas_, Qt::LeftButton, {}, QPoint(canvas_->width() - 5, canvas_->height() - 5));
  QTest::mouseClick(strip, Qt::LeftButton, {}, swatch(kRed));
  EXPECT_EQ(TestDoc().labelPage.backgroundColour, 0x0000FFu);
  // The label page is on show at this point and its picker follows as well.
  EXPECT_EQ(Picker("底色选择器")->colour(), 0x0000FFu);
}

TEST_F(PropertyPanelTest, AToolStartsFromThePageDefaultsNotFromTheObjectShownLast) {
  // Each stored object of the kind is shown first, so its page holds its
  // style; the tool's press puts the page back and the new object has the
  // page's built-in values.
  struct Case {
    int shown;
    int tool;
    std::function<void(const LabelObjectBody&)> check;
  };
  // The outline shared by the shape kinds in its built-in form: a solid black border of width 1
  // with neither fill nor hatch. The fixture's shapes each differ from it in some value, so a
  // style carried over would be noticed.
  const auto plainOutline = [](const ShapeStyle& s) {
    EXPECT_EQ(s.penType, kPenSolid);
    EXPECT_EQ(s.borderWidth, 1);
    EXPECT_EQ(s.borderColour, 0u);
    EXPECT_EQ(s.fillColour, kNoColour);
    EXPECT_EQ(s.hatchStyle, kHatchNone);
  };
  // Each row pairs a stored object with the tool of the same kind. The values expected are the
  // built-in ones, such as rotation 0 for the text where the object shown before it has 90.
  const std::vector<Case> cases = {
      {kRect, kKindRectangle,
       [&](const LabelObjectBody& b) {
         plainOutline(b.rectangle());
         EXPECT_FALSE(b.rectangle().rounded);
         EXPECT_EQ(b.rectangle().cornerSize, 0);
         EXPECT_FALSE(Checked("矩形圆角选择框"));
         // The box offers 10 for the time when rounding is switched on, while the new rectangle
         // itself stores a corner of 0.
         EXPECT_EQ(Edit("矩形圆角角度")->text(), QStringLiteral("10"));
       }},
      {kDiamond, kKindDiamond, [&](const LabelObjectBody& b) { plainOutline(b.diamond()); }},
      {kEllipse, kKindEllipse, [&](const LabelObjectBody& b) { plainOutline(b.ellipse()); }},
      {kLine, kKindLine,
       [&](const LabelObjectBody& b) {
         EXPECT_EQ(b.line().penType, kPenSolid);
         EXPECT_EQ(b.line().width, 1);
         EXPECT_EQ(b.line().colour, 0u);
         EXPECT_FALSE(b.line().startArrow);
       }},
      {kGradient, kKindGradient,
       [&](const LabelObjectBody& b) {
         EXPECT_EQ(b.gradient().direction, 0);
         EXPECT_EQ(*b.gradient().colours.At(1), 0u);
       }},
      {kText, kKindText,
       [&](const LabelObjectBody& b) {
         EXPECT_EQ(b.text().rotation, 0);
         EXPECT_EQ(b.text().spacing, 0);
         EXPECT_EQ(b.text().sourceMode, kTextFixed);
         EXPECT_TRUE(b.text().head.empty());
         EXPECT_EQ(b.text().content, "000001");
       }},
      {kParagraph, kKindParagraph,
       [&](const LabelObjectBody& b) {
         EXPECT_EQ(b.paragraph().alignment, 0);
         EXPECT_EQ(b.paragraph().textColour, 0u);
         EXPECT_EQ(b.paragraph().backColour, kNoColour);
         EXPECT_EQ(b.paragraph().font.size, 9);
       }},
  };
  // Canvas pixels, the same for each tool. The drag is long enough in both directions to make an
  // object and not count as a click.
  const QPoint from(40, 40), to(120, 90);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tool);
    Select(c.shown);
    const LabelObject shown = Object(c.shown);
    // The toolbar numbers its buttons differently from the object kinds, so the number is looked
    // up before the action's name is put together.
    window_->findChild<QAction*>(QString::fromStdString("画图工具条_" + std::to_string(DrawToolbar_ButtonOfTool(c.tool))))
        ->trigger();
    const int count = TestDoc().labelObjects.Count();
    QTest::mouseMove(canvas_, from);
    QTest::mousePress(canvas_, Qt::LeftButton, {}, from);
    for (int k = 1; k <= 5; ++k) QTest::mouseMove(canvas_, from + (to - from) * k / 5);
    QTest::mouseRelease(canvas_, Qt::LeftButton, {}, to);
    ASSERT_EQ(TestDoc().labelObjects.Count(), count + 1);
    // The new object is the last in the list, one past the old count.
    const LabelObject& made = Object(count + 1);
    ASSERT_EQ(made.body.kind, c.tool);
    c.check(made.body);
    EXPECT_TRUE(Object(c.shown) == shown);  // the page's reset wrote nothing into it
  }
}

TEST_F(PropertyPanelTest, AnOpenedLabelShowsItsCurrentObjectAndNoLabelTakesNoSize) {
  // The label is saved with the rectangle as its current object, since that choice is stored in
  // the file.
  Select(kRect);
  const std::string path = dir_.File("rectangle-current.kvz");
  ASSERT_EQ(LabelStore().Save(TestDoc(), path), 1);
  // Another object is selected before the file is opened, so the page is on the ellipse and
  // opening has to change it.
  Select(kEllipse);
  ASSERT_EQ(Document_OpenDropped(TestDoc(), path), 1);
  ASSERT_EQ(TestDoc().currentObjectIndex, kRect);
  EXPECT_EQ(Page(), 4);
  EXPECT_TRUE(Checked("矩形圆角选择框"));
  EXPECT_EQ(Edit("属性_总宽框")->text(), QStringLiteral("25.00"));
  EXPECT_EQ(Edit("属性_总高框")->text(), QStringLiteral("12.00"));
  EXPECT_TRUE(Edit("属性_总宽框")->isEnabled());
  // Closed: nothing to size, neither by typing nor by the spinners.
  Action("关闭(&C)")->trigger();
  ASSERT_FALSE(TestDoc().labelOpen);
  // The boxes and one spin button of each are checked, because a button left enabled could still
  // change a size with no label open.
  for (const char* control : {"属性_总宽框", "属性_总高框", "属性_总宽框_上", "属性_总高框_下"})
    EXPECT_FALSE(W<QWidget>(control)->isEnabled()) << control;
}

// An edit through a page or the size boxes writes the size boxes once, after
// the step has stored and drawn the object, and they show its box as it is
// then. Each write is seen apart: the box is emptied after each one.
TEST_F(PropertyPanelTest, EachEditWritesTheSizeBoxesOnceWithTheStoredSize) {
  struct Case {
    const char* what;
    int index;
    std::function<void()> act;
    // A width typed before the act (in the form the box's own reformatting
    // keeps), with the height box holding the height in a form no write
    // gives: only the height box's writes are seen then.
    QString typed = QString();
  };
  const std::vector<Case> cases = {
      {"text spacing", kText, [&] { Type("高级字间距框", QStringLiteral("9")); }},
      {"text rotation", kText, [&] { Click("高级文字0单选框"); }},
      {"picture turned", kPicture, [&] { Action("图片工具条_2")->trigger(); }},
      {"barcode text shown", kBarcode, [&] { Click("条码显示字符选择框"); }},
      {"barcode data", kBarcode, [&] { Type("条码数字编辑框", QStringLiteral("KV-2027-LONGER")); }},
      {"barcode type", kBarcode, [&] { ChooseItem("条码类型组合框", 2); }},
      {"2-D module width", kBarcode2D, [&] { Type("二维条码窄单元值", QStringLiteral("0.6")); }},
      {"2-D type", kBarcode2D, [&] { ChooseItem("二维_条码类型组合框", 1); }},
      {"typed width", kRect, [&] { QTest::keyClick(Edit("属性_总宽框"), Qt::Key_Return); }, "30.00"},
  };
  QLineEdit* width = Edit("属性_总宽框");
  QLineEdit* height = Edit("属性_总高框");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Select(c.index);
    const int step = Step();
    if (c.typed.isEmpty()) {
      // Both boxes are emptied without signals, so clearing them is not taken for an edit.
      // Starting from empty, the first write is certain to change the text and be seen.
      const QSignalBlocker quietWidth(width), quietHeight(height);
      width->clear();
      height->clear();
    } else {
      // Turning the text into a number and back drops the closing zeros, 12.00 becoming 12. When
      // the edit writes 12.00 again, the text differs and the signal is sent even though the
      // height is the same.
      height->setText(QString::number(height->text().toDouble()));
      width->setFocus();
      width->setText(c.typed);
    }
    std::vector<QString> widths, heights;
    // Records each text written to a box and empties the box again. textChanged is sent only when
    // the text differs, so without the emptying a second write of the same size would go unseen.
    // The empty text is skipped, and the blocker keeps the clearing from being handled as an edit.
    const auto watch = [](QLineEdit* box, std::vector<QString>& written) {
      return QObject::connect(box, &QLineEdit::textChanged, box, [box, &written](const QString& text) {
        if (text.isEmpty()) return;
        written.push_back(text);
        const QSignalBlocker quiet(box);
        box->setText(QString());
      });
    };
    // With a typed width the width box is not watched, because emptying it would take away the
    // value that Enter is about to store. The connection is then an empty one.
    const QMetaObject::Connection w = c.typed.isEmpty() ? watch(width, widths) : QMetaObject::Connection();
    const QMetaObject::Connection h = watch(height, heights);
    c.act();
    // The lists belong to this turn of the loop and the callbacks hold references to them, so the
    // connections end before the lists do.
    QObject::disconnect(w);
    QObject::disconnect(h);
    // The watching left the boxes empty. The last text written is put back so that it can be
    // compared with the stored size.
    if (!widths.empty()) width->setText(widths.back());
    if (!heights.empty()) height->setText(heights.back());
    ASSERT_EQ(Step(), step + 1) << "the edit was stored";
    EXPECT_EQ(widths.size(), c.typed.isEmpty() ? 1u : 0u);
    EXPECT_EQ(heights.size(), 1u);
    const LabelObjectBody& b = Object(c.index).body;
    // The shown size must come from the box after the edit. For a turned picture, for example, a
    // write made too early would show width and height not yet exchanged.
    EXPECT_EQ(width->text().toStdString(), Mm_Text(std::fabs(b.points.At(2)->x - b.points.At(1)->x) / 100));
    EXPECT_EQ(height->text().toStdString(), Mm_Text(std::fabs(b.points.At(2)->y - b.points.At(1)->y) / 100));
  }
}

}  // namespace
}  // namespace kv
