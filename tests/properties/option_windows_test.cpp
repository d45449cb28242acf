// The option windows in the real main window, opened from the page buttons,
// a double click on the canvas and the menus: what each shows, what OK
// stores as one undo step, what Cancel leaves alone.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <functional>

#include "designer_core/document_commands.h"
#include "interaction/coordinates.h"
#include "interaction/services.h"
#include "model/layer_list.h"
#include "platform/gdi/gdi.h"
#include "qt_ui/ui_text.h"
#include "platform/text.h"
#include "storage/label_store.h"
#include "test_support.h"
#include "undo/undo_history.h"
#include "panel_fixture.h"
#include "window_fixture.h"

namespace kv {
namespace {

// The numbers are positions in the label's object list, which counts from 1, so their order has to
// match the order in which SetUp appends the objects. An object inserted there without a matching
// entry here would shift the numbers after it and make the tests act on the wrong object.
enum : int { kTextObject = 1, kParagraphObject, kRectangleObject, kBarcodeObject, kBarcode2DObject };

// SetUp builds a five-object label, saves it and opens it again in the window. A test then picks
// an object with Select, runs one option window through InWindow, and compares the stored record
// and the undo position with what they were before.
class OptionWindowsTest : public test::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so it is asked for here
    // before the document and the window are used.
    if (HasFatalFailure()) return;
    // Appends an object and returns a pointer to the list's last item; Count() is that item's
    // number because the list starts at 1. Each returned pointer is used up before the next call,
    // so nothing depends on it staying valid while the list grows.
    const auto make = [&](int kind, float x1, float y1, float x2, float y2) {
      TestDoc().labelObjects.Append(test::MakeObject(kind, x1, y1, x2, y2));
      return TestDoc().labelObjects.At(TestDoc().labelObjects.Count());
    };
    LabelObject* text = make(kKindText, 1000, 1000, 4000, 2000);
    text->body.text().content = "00FF";
    text->body.text().sourceMode = kTextSerial;
    text->body.text().serial.style = 1;  // hexadecimal
    text->body.text().serial.step = 1;
    // The values in order are the chosen treatment (1), the decimal places (3), the thousands
    // separator (on), rounding (off) and the length limit (0). The first test finds them in the
    // window as radio button 1, "3", a ticked box, a cleared box and a disabled length box.
    text->body.text().format = {1, 3, true, false, 0};
    LabelObject* paragraph = make(kKindParagraph, 1000, 2500, 4000, 3500);
    paragraph->body.paragraph().typedText = "12345.67";
    paragraph->body.paragraph().lines = List<Text>{Text("12345.67")};
    make(kKindRectangle, 4500, 1000, 5500, 2000);
    make(kKindBarcode, 1000, 4000, 4000, 5000)->body.alias = "parcel";
    LabelObject* qr = make(kKindBarcode2D, 4500, 2500, 5500, 3500);
    qr->body.alias = qr->caption;
    UndoHistory::SetUndoSteps(TestDoc(), 99);
    const std::string path = dir_.File("options.kvz");
    // Saving and opening again lets the tests start from a label as it is loaded from disk. A
    // failure in either step ends SetUp, since later checks would then run against a different
    // document.
    ASSERT_EQ(LabelStore().Save(TestDoc(), path), 1);
    ASSERT_EQ(Document_OpenDropped(TestDoc(), path), 1);
    canvas_ = window_->findChild<QWidget*>(QStringLiteral("主画板组件"));
  }

  // Finds a widget of the main window by its object name. ASSERT macros only work in functions
  // that return void, so an absent widget is reported with EXPECT and the caller receives null.
  template <typename T>
  T* W(const char* name) {
    T* w = window_->findChild<T*>(QString::fromUtf8(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  void Select(int index) {
    QComboBox* layers = W<QComboBox>("图层组合框");
    const int item = layers->findData(index);
    ASSERT_GE(item, 0) << index;
    // Qt emits activated only for a user's choice, not for setCurrentIndex, so the signal is sent
    // by hand on the next line. Without it the combo would show the new item while the window kept
    // its old current object.
    layers->setCurrentIndex(item);
    emit layers->activated(item);
  }
  const LabelObject& Object(int i) { return *TestDoc().labelObjects.At(i); }
  // The position in the undo history, which goes forward with a recorded step and back with an
  // undo. Tests compare it with a value taken earlier and do not rely on its absolute number.
  int Step() { return TestDoc().undo.snapshotPosition; }
  void Undo() { window_->findChild<QAction*>(QStringLiteral("工具条_撤消"))->trigger(); }
  QAction* Menu(const char* name) { return window_->findChild<QAction*>(QString::fromUtf8(name)); }
  // Runs inside the modal window that open opens.
  void InWindow(const char* name, const std::function<void(QDialog&)>& work, const std::function<void()>& open) {
    bool ran = false;
    // The timer has to be queued before open() is called: open() does not return until the modal
    // window closes, and it is that window's own event loop that runs the callback.
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      // This ASSERT leaves only the callback. The flag ran then stays false, so the check after
      // open() fails as well and names the window.
      ASSERT_NE(dialog, nullptr) << name;
      EXPECT_EQ(dialog->objectName(), QString::fromUtf8(name));
      ran = true;
      work(*dialog);
      // If work left the window open, it is dismissed the way Cancel would do it; otherwise open()
      // would never return and the test would hang.
      if (dialog->isVisible()) dialog->reject();
    });
    open();
    EXPECT_TRUE(ran) << name;
  }
  void Click(QDialog& d, const char* name) {
    auto* b = d.findChild<QAbstractButton*>(QString::fromUtf8(name));
    ASSERT_NE(b, nullptr) << name;
    // A check box or radio button reacts on its indicator and label, and the centre of a wide one
    // can lie beyond both. The click therefore goes 8 pixels from the left edge, on the indicator;
    // other buttons are clicked in the middle.
    const bool boxed = qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b);
    QTest::mouseClick(b, Qt::LeftButton, {}, boxed ? QPoint(8, b->height() / 2) : b->rect().center());
  }
  // The same lookup as W but limited to the open window. Names repeat between windows: 编辑框1 is
  // both the alias box and the content box of the interface variable window.
  template <typename T>
  T* In(QDialog& d, const char* name) {
    T* w = d.findChild<T*>(QString::fromUtf8(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  QStringList LayerTexts() {
    QStringList texts;
    QComboBox* layers = W<QComboBox>("图层组合框");
    for (int i = 0; i < layers->count(); ++i) texts << layers->itemText(i);
    return texts;
  }

  QWidget* canvas_ = nullptr;
};

TEST_F(OptionWindowsTest, DataProcessingStoresTheChoiceInTheObjectsOwnRecord) {
  Select(kTextObject);
  // The click returns only when the window has closed, so this serves as the open argument of
  // InWindow.
  const auto openText = [&] { QTest::mouseClick(W<QPushButton>("高级文字_特殊处理"), Qt::LeftButton); };
  int step = Step();
  InWindow("数据特殊处理",
           [&](QDialog& d) {
             EXPECT_TRUE(In<QRadioButton>(d, "单选框1")->isChecked());
             EXPECT_EQ(In<QLineEdit>(d, "小数点位编辑框")->text(), QStringLiteral("3"));
             EXPECT_TRUE(In<QCheckBox>(d, "千分位框")->isChecked());
             EXPECT_FALSE(In<QCheckBox>(d, "四舍五入框")->isChecked());
             EXPECT_FALSE(In<QLineEdit>(d, "限制长度编辑框")->isEnabled());
             // Radio 2 moves the input from the decimals box to the length box: one becomes
             // enabled as the other is disabled. The disabled box keeps its 3, which is why the
             // stored record below still has three decimals.
             Click(d, "单选框2");
             EXPECT_TRUE(In<QLineEdit>(d, "限制长度编辑框")->isEnabled());
             EXPECT_FALSE(In<QLineEdit>(d, "小数点位编辑框")->isEnabled());
             In<QLineEdit>(d, "限制长度编辑框")->setText(QStringLiteral("5"));
             Click(d, "确认");
           },
           openText);
  EXPECT_EQ(Object(kTextObject).body.text().format, (DataFormat{2, 3, true, false, 5}));  // the decimals stay
  EXPECT_EQ(Step(), step + 1);
  Undo();
  EXPECT_EQ(Object(kTextObject).body.text().format, (DataFormat{1, 3, true, false, 0}));

  // Cancel changes nothing.
  Select(kTextObject);
  // The position is read again because the undo above has moved it back; the value from the start
  // of the test belongs to the first window.
  step = Step();
  InWindow("数据特殊处理",
           [&](QDialog& d) {
             Click(d, "单选框4");
             Click(d, "取消");
           },
           openText);
  EXPECT_EQ(Object(kTextObject).body.text().format, (DataFormat{1, 3, true, false, 0}));
  EXPECT_EQ(Step(), step);

  // A paragraph's choice goes to its paragraph record.
  Select(kParagraphObject);
  InWindow("数据特殊处理",
           [&](QDialog& d) {
             EXPECT_TRUE(In<QRadioButton>(d, "单选框0")->isChecked());
             Click(d, "单选框6");
             Click(d, "确认");
           },
           [&] { QTest::mouseClick(W<QPushButton>("段落_特殊处理"), Qt::LeftButton); });
  EXPECT_EQ(Object(kParagraphObject).body.paragraph().format.code, 6);
  // The object body has a text record and a paragraph record side by side. The text record must
  // still equal a default DataFormat, which shows the choice was not written to the wrong one.
  EXPECT_EQ(Object(kParagraphObject).body.text().format, DataFormat{});
}

TEST_F(OptionWindowsTest, FontWindowFromADoubleClickChecksTheSerialAlphabet) {
  // Collects the messages the program would show, so the refusal below can be read as text and no
  // message box blocks the test.
  test::ScriptedUi ui;
  Select(kTextObject);
  // The text's middle on the canvas.
  const ViewMapping m = View_Mapping(TestDoc());
  const LabelPoint a = *Object(kTextObject).body.points.At(1), b = *Object(kTextObject).body.points.At(2);
  const LabelPoint c = LabelEditor::LabelToCanvas({(a.x + b.x) / 2, (a.y + b.y) / 2}, m);
  // Canvas positions come in hundredths of a millimetre, and 2540 of them make an inch of 96
  // pixels. A value of 2540 thus gives pixel 96, and 1270 gives pixel 48.
  const QPoint at(int(c.x * 96 / 2540), int(c.y * 96 / 2540));
  const TextSettings before = Object(kTextObject).body.text();
  const int step = Step();
  InWindow("字体属性设置",
           [&](QDialog& d) {
             EXPECT_EQ(In<QLineEdit>(d, "高级字内容框")->text(), QStringLiteral("00FF"));
             // The text's own face, and a sample in the family the canvas draws it with.
             EXPECT_EQ(In<QComboBox>(d, "高级字体组合框")->currentText(), FromGbk(before.font.face));
             // A font is created from the same face name, and the family it resolved to is
             // compared with what QFontInfo reports for the sample label. Both sides are the
             // family really in use, so the check still works where the named face is not
             // installed and another replaces it.
             gdi::LogFont lf;
             lf.faceName = before.font.face;
             lf.height = -20;
             const gdi::Font canvasFont = gdi::Font_Create(lf);
             ASSERT_NE(canvasFont, nullptr);
             EXPECT_EQ(QFontInfo(In<QLabel>(d, "字体演示标签")->font()).family().toStdString(), canvasFont->family);
             In<QLineEdit>(d, "高级字内容框")->setText(QStringLiteral("00fe"));  // lower case is not hexadecimal
             Click(d, "确认");
             ASSERT_EQ(ui.MessagesUtf8().size(), 1u);
             EXPECT_EQ(ui.MessagesUtf8()[0], "输入数据不合法，应该在 0123456789ABCDEF 范围内！");
             ASSERT_TRUE(d.isVisible());  // the window stays open
             In<QLineEdit>(d, "高级字内容框")->setText(QStringLiteral("00FE"));
             In<QComboBox>(d, "高级字号组合框")->setEditText(QStringLiteral("12.6"));
             d.findChild<QAction*>(QStringLiteral("高级字型工具条_0"))->trigger();  // bold
             Click(d, "确认");
             EXPECT_FALSE(d.isVisible());
           },
           [&] {
             // The press and release before a double click are the click's own.
             QTest::mouseClick(canvas_, Qt::LeftButton, {}, at);
             QTest::mouseDClick(canvas_, Qt::LeftButton, {}, at);
           });
  const TextSettings& t = Object(kTextObject).body.text();
  EXPECT_EQ(t.content, "00FE");
  // The typed size 12.6 is stored as the whole number 13.
  EXPECT_FLOAT_EQ(t.size, 13.0f);
  EXPECT_TRUE(t.font.bold);
  EXPECT_EQ(t.font.italic, before.font.italic);
  EXPECT_EQ(t.font.face, before.font.face);
  EXPECT_EQ(Step(), step + 1);
  Undo();
  // Content, size and bold were changed together, and a single undo restores the whole record, so
  // the three belong to one step.
  EXPECT_TRUE(Object(kTextObject).body.text() == before);
}

TEST_F(OptionWindowsTest, InterfaceVariablesListObjectsByIndexNotByText) {
  // Two objects listed with the same text: the flag goes to the one checked.
  LabelObject& twin = *TestDoc().labelObjects.At(kBarcode2DObject);
  // A row's text is the caption followed by the alias in brackets. Both have to be copied for the
  // two rows to read alike and leave only the object number to tell them apart.
  twin.caption = Object(kBarcodeObject).caption;
  twin.body.alias = Object(kBarcodeObject).body.alias;
  const int step = Step();
  InWindow("设置接口变量",
           [&](QDialog& d) {
             auto* list = In<QListWidget>(d, "选择列表框1");
             // The rows are text, paragraph, barcode and 2-D barcode. With the rectangle left out,
             // row 2 is object 4 and row 3 is object 5, so a row number can't be used as an object
             // number.
             ASSERT_EQ(list->count(), 4);  // not the rectangle
             EXPECT_EQ(list->item(2)->text(), list->item(3)->text());
             const QString caption = QString::fromStdString(Text_GbkToUtf8(Object(kBarcodeObject).caption));
             EXPECT_EQ(list->item(2)->text(), caption + QStringLiteral("(parcel)"));
             // Each row is set explicitly, checked or not, so the outcome does not depend on the
             // flags the window started with. Only row 3, the 2-D barcode, ends up checked.
             for (int i = 0; i < list->count(); ++i) list->item(i)->setCheckState(i == 3 ? Qt::Checked : Qt::Unchecked);
             list->setCurrentRow(1);
             EXPECT_EQ(In<QLineEdit>(d, "编辑框1")->text(), QStringLiteral("12345.67"));  // the paragraph's text
             Click(d, "超级按钮4");
           },
           [&] { Menu("设置接口变量")->trigger(); });
  EXPECT_FALSE(Object(kBarcodeObject).body.interfaceVariable);
  EXPECT_TRUE(Object(kBarcode2DObject).body.interfaceVariable);
  EXPECT_EQ(Step(), step + 1);
  Undo();
  EXPECT_FALSE(Object(kBarcode2DObject).body.interfaceVariable);
  // Cancel leaves every flag.
  InWindow("设置接口变量",
           [&](QDialog& d) {
             auto* list = In<QListWidget>(d, "选择列表框1");
             for (int i = 0; i < list->count(); ++i) list->item(i)->setCheckState(Qt::Checked);
             Click(d, "超级按钮1");
           },
           [&] { Menu("设置接口变量")->trigger(); });
  for (int i = 1; i <= kBarcode2DObject; ++i) EXPECT_FALSE(Object(i).body.interfaceVariable) << i;
}

TEST_F(OptionWindowsTest, LayerAliasShowsInTheLayerList) {
  test::ScriptedUi ui;
  Select(kBarcodeObject);
  const QString caption = QString::fromStdString(Text_GbkToUtf8(Object(kBarcodeObject).caption));
  const auto open = [&] { Menu("设置图层别名")->trigger(); };
  // Builds a work function for InWindow that types the alias and presses Enter. The alias is
  // captured by value because the returned function runs after this parameter is gone; the rest is
  // captured by reference.
  const auto type = [&](const QString& alias) {
    return [&, alias](QDialog& d) {
      auto* box = In<QLineEdit>(d, "编辑框1");
      box->setFocus();
      box->setText(alias);
      QTest::keyClick(box, Qt::Key_Return);  // Enter stores as OK does
    };
  };
  int step = Step();
  InWindow("设置图层别名",
           [&](QDialog& d) {
             EXPECT_EQ(In<QLineEdit>(d, "编辑框1")->text(), QStringLiteral("parcel"));
             type(QStringLiteral("box 7"))(d);
           },
           open);
  EXPECT_EQ(Object(kBarcodeObject).body.alias, "box 7");
  EXPECT_TRUE(LayerTexts().contains(caption + QStringLiteral("(box 7)")));
  EXPECT_EQ(Step(), step + 1);
  Undo();
  EXPECT_EQ(Object(kBarcodeObject).body.alias, "parcel");
  EXPECT_TRUE(LayerTexts().contains(caption + QStringLiteral("(parcel)")));

  // Another object's caption is refused and the window stays open.
  Select(kBarcodeObject);
  step = Step();
  // The rectangle's caption already names another object in the list, which makes it the text to
  // be refused.
  const QString other = QString::fromStdString(Text_GbkToUtf8(Object(kRectangleObject).caption));
  InWindow("设置图层别名",
           [&](QDialog& d) {
             type(other)(d);
             EXPECT_TRUE(d.isVisible());
             ASSERT_EQ(ui.MessagesUtf8().size(), 1u);
             Click(d, "修改图层名取消1");
           },
           open);
  EXPECT_EQ(Object(kBarcodeObject).body.alias, "parcel");
  EXPECT_EQ(Step(), step);
  // Its own caption keeps the alias; an empty text removes it.
  InWindow("设置图层别名", type(caption), open);
  EXPECT_EQ(Object(kBarcodeObject).body.alias, "parcel");
  InWindow("设置图层别名", type(QString()), open);
  EXPECT_EQ(Object(kBarcodeObject).body.alias, "");
  // contains compares whole entries, so the bare caption is found only once the bracketed alias
  // has gone from the row.
  EXPECT_TRUE(LayerTexts().contains(caption));
}

// A password-locked or hidden object is left alone by 设置图层别名 and
// 设置接口变量, as by every other option window: the alias window does not
// open on it, and the interface list shows it without letting it change.
TEST_F(OptionWindowsTest, AliasAndInterfaceWindowsLeaveGuardedObjects) {
  // The guards are written straight into the document, without an undo step. A lock with a
  // password is one guard, the hidden flag on the other object the second.
  TestDoc().labelObjects.At(kBarcodeObject)->locked = true;
  TestDoc().labelObjects.At(kBarcodeObject)->lockPassword = "hash";
  TestDoc().labelObjects.At(kBarcode2DObject)->hidden = true;
  for (const int guarded : {int(kBarcodeObject), int(kBarcode2DObject)}) {
    Select(guarded);
    // The guarded object does become the current one. The window staying closed is therefore the
    // result of the guard and not of a selection that failed.
    ASSERT_EQ(TestDoc().currentObjectIndex, guarded);
    const int step = Step();
    bool opened = false;
    // InWindow can't be used because it expects a window to open. If one does open, this callback
    // tries to rename the object and then closes the window, so a broken guard shows up as failed
    // checks and not as a hang.
    QTimer::singleShot(0, [&] {
      if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        opened = true;
        auto* box = dialog->findChild<QLineEdit*>(QStringLiteral("编辑框1"));
        if (box) box->setText(QStringLiteral("renamed"));
        if (auto* ok = dialog->findChild<QAbstractButton*>(QStringLiteral("修改图层名按钮1"))) ok->click();
        if (dialog->isVisible()) dialog->reject();
      }
    });
    Menu("设置图层别名")->trigger();
    QApplication::processEvents();  // the check runs now when nothing opened
    EXPECT_FALSE(opened) << guarded;
    EXPECT_NE(Object(guarded).body.alias, "renamed") << guarded;
    EXPECT_EQ(Step(), step) << guarded;
  }

  Select(kTextObject);
  const int step = Step();
  InWindow("设置接口变量",
           [&](QDialog& d) {
             auto* list = In<QListWidget>(d, "选择列表框1");
             ASSERT_EQ(list->count(), 4);
             for (int i = 0; i < list->count(); ++i) {
               // The row carries its object number as user data, which lets the loop find the
               // guarded rows without relying on their position.
               const int index = list->item(i)->data(Qt::UserRole).toInt();
               const bool guarded = index == kBarcodeObject || index == kBarcode2DObject;
               EXPECT_EQ(bool(list->item(i)->flags() & Qt::ItemIsEnabled), !guarded) << index;
               // Setting the state from code works on a disabled row too. The guarded rows
               // therefore reach OK checked, and the expectations below show that OK itself passes
               // them over.
               list->item(i)->setCheckState(Qt::Checked);
             }
             Click(d, "超级按钮4");
           },
           [&] { Menu("设置接口变量")->trigger(); });
  EXPECT_TRUE(Object(kTextObject).body.interfaceVariable);
  EXPECT_TRUE(Object(kParagraphObject).body.interfaceVariable);
  EXPECT_FALSE(Object(kBarcodeObject).body.interfaceVariable);
  EXPECT_FALSE(Object(kBarcode2DObject).body.interfaceVariable);
  // Two objects were flagged by the one OK, and that is still a single step.
  EXPECT_EQ(Step(), step + 1);
}

}  // namespace
}  // namespace kv
