// The linear barcode page in the real main window: every symbology chosen on
// a barcode object, data typed and refused, the size, option and window
// settings; after each step the record, the design canvas's picture and a
// decode of the drawn symbol agree, and undo gives the step back.
#include <gtest/gtest.h>

#include <ZXing/ReadBarcode.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QToolButton>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <functional>

#include "barcode/render/linear_layout.h"
#include "designer_core/document_commands.h"
#include "interaction/coordinates.h"
#include "designer_core/page_view.h"
#include "interaction/selection.h"
#include "interaction/services.h"
#include "model/global_state.h"
#include "platform/text.h"
#include "properties/barcode_page.h"
#include "properties/widgets/colour_picker.h"
#include "label_draw/label_redraw.h"
#include "storage/label_store.h"
#include "test_support.h"
#include "undo/undo_history.h"
#include "window_fixture.h"
#include "model/design_view.h"

namespace kv {
namespace {

// What a real decoder reads on the design canvas's picture without selection
// marks; "" when it reads nothing.
std::string DecodeCanvas(bool addOn = false) {
  const QImage& image = Design_Canvases().Clean().Image();
  const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
  ZXing::DecodeHints hints;
  hints.setFormats(ZXing::BarcodeFormat::LinearCodes);
  hints.setTryHarder(true);
  hints.setTryRotate(true);
  hints.setEanAddOnSymbol(addOn ? ZXing::EanAddOnSymbol::Require : ZXing::EanAddOnSymbol::Ignore);
  const ZXing::Result r = ZXing::ReadBarcode(
      ZXing::ImageView(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum, int(grey.bytesPerLine())),
      hints);
  if (!r.isValid()) return "";
  const ZXing::ByteArray& bytes = r.bytes();
  return std::string(bytes.begin(), bytes.end());
}

class BarcodePageTest : public test::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    if (HasFatalFailure()) return;
    window_->resize(1300, 800);
    LabelObject o;
    o.caption = LabelEditor::MakeObjectCaption(TestDoc(), kKindBarcode);
    o.body.kind = kKindBarcode;
    o.body.points = List<LabelPoint>{{2200, 1000}, {4000, 2600}};
    DefaultsPanel defaults;
    defaults.ResetDefaults(TestDoc(), kKindBarcode);
    o.body.barcode() = state().newObjectDefaults.barcode;
    o.body.barcode().data = "KV-128";
    TestDoc().labelObjects.Append(o);
    UndoHistory::SetUndoSteps(TestDoc(), 399);
    const std::string path = dir_.File("barcode.kvz");
    ASSERT_EQ(LabelStore().Save(TestDoc(), path), 1);
    ASSERT_EQ(Document_OpenDropped(TestDoc(), path), 1);
    ASSERT_TRUE(PageView::SetZoom(TestDoc(), 3.0));  // a 10-mil module is about three pixels
    canvas_ = W<QWidget>("主画板组件");
    QApplication::processEvents();  // the canvases take the window's size
    Select(1);
    LabelEditor::Redraw(DesignView_Of(TestDoc()));
  }

  template <typename T>
  T* W(const char* name) {
    T* w = window_->findChild<T*>(QString::fromUtf8(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  QLineEdit* Edit(const char* name) { return W<QLineEdit>(name); }
  QComboBox* Combo(const char* name) { return W<QComboBox>(name); }
  bool Checked(const char* name) { return W<QAbstractButton>(name)->isChecked(); }
  int Step() { return TestDoc().undo.snapshotPosition; }
  const LabelObject& Object() { return *TestDoc().labelObjects.At(1); }
  const BarcodeSettings& Record() { return Object().body.barcode(); }
  QImage CanvasPicture() { return canvas_->grab().toImage(); }
  void Undo() { window_->findChild<QAction*>(QStringLiteral("工具条_撤消"))->trigger(); }

  void Select(int index) {
    QComboBox* layers = Combo("图层组合框");
    const int item = layers->findData(index);
    ASSERT_GE(item, 0) << index;
    layers->setCurrentIndex(item);
    emit layers->activated(item);
  }
  void ChooseItem(const char* combo, int item) {
    QApplication::processEvents();
    QComboBox* c = Combo(combo);
    c->setCurrentIndex(item);
    emit c->activated(item);
  }
  void ChooseType(int code) {
    QComboBox* c = Combo("条码类型组合框");
    const int item = c->findData(code);
    ASSERT_GE(item, 0) << code;
    ChooseItem("条码类型组合框", item);
  }
  // Types into a box as the operator does (the box's own rules apply) and presses Enter.
  void Type(const char* box, const QString& text) {
    QLineEdit* e = Edit(box);
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, text);
    QTest::keyClick(e, Qt::Key_Return);
  }
  void Click(const char* button) {
    QApplication::processEvents();
    QAbstractButton* b = W<QAbstractButton>(button);
    ASSERT_TRUE(b->isVisible() && b->isEnabled()) << button;
    const bool boxed = qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b);
    QTest::mouseClick(b, Qt::LeftButton, {}, boxed ? QPoint(8, b->height() / 2) : b->rect().center());
  }
  // Runs fill on the modal window that the click opens, then presses its OK.
  void InWindow(const char* button, const char* window, const std::function<void(QDialog&)>& fill) {
    bool seen = false;
    QApplication::processEvents();  // before the window's timer is set
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      EXPECT_EQ(dialog->objectName(), QString::fromUtf8(window));
      seen = true;
      fill(*dialog);
      QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("确认")), Qt::LeftButton);
      if (dialog->isVisible()) dialog->reject();  // refused: the window stayed open
    });
    QAbstractButton* b = W<QAbstractButton>(button);
    ASSERT_TRUE(b->isVisible() && b->isEnabled()) << button;
    QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_TRUE(seen) << window;
  }

  // Picks a colour in a picker's colour dialog.
  void PickColour(const char* picker, Colour colour) {
    QApplication::processEvents();
    QTimer::singleShot(0, [colour] {
      auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      dialog->setCurrentColor(Colour_ToQColor(colour));
      dialog->accept();
    });
    QTest::mouseClick(dynamic_cast<ColourPicker*>(W<QToolButton>(picker)), Qt::LeftButton);
  }

  QWidget* canvas_ = nullptr;
  test::ScriptedUi ui_;
};

struct SymbologyCase {
  int code;
  const char* sampleRead;  // what a decoder reads of the sample; "" where no decoder reads the symbology
  const char* typed;       // valid data as the operator types it
  const char* stored;      // the data stored from it
  const char* typedRead;
  const char* refused;     // data the check refuses ("" none)
};

// Each symbology chosen, valid data typed, refused data typed, and both
// steps undone; the record, the canvas and the decoder agree after each.
TEST_F(BarcodePageTest, EverySymbologyChosenTypedRefusedAndUndone) {
  const SymbologyCase cases[] = {
      {24, "6901234567892", "4006381333931", "4006381333931", "4006381333931", "400638133393"},
      {23, "69012341", "96385074", "96385074", "96385074", "9638507"},
      {25, "001234567895", "036000291452", "036000291452", "036000291452", "03600029145"},
      {26, "00123457", "1234565", "1234565", "01234565", "123456"},
      {28, "", "34", "34", "", "3"},
      {29, "", "54321", "54321", "", "5432"},
      {15, "12345678", "korvant-1", "KORVANT-1", "KORVANT-1", ""},
      {16, "12345678", "Korvant-b", "Korvant-b", "Korvant-b", ""},
      {17, "12345678", "12345", "012345", "012345", ""},
      {33, "12345678", "Ab-123", "Ab-123", "Ab-123", ""},
      {30, "010123456789", "10abc123", "10ABC123", "10ABC123", ""},
      {31, "010123456789", "10abc123", "10abc123", "10abc123", ""},
      {32, "0120081123450013", "0195012345678903", "0195012345678903", "0195012345678903", ""},
      {34, "0101234567890128", "0195012345678903", "0195012345678903", "0195012345678903", ""},
      {43, "0101234567890128", "0195012345678903", "0195012345678903", "0195012345678903", ""},
      {22, "12345678", "a40156b", "A40156B", "40156", "1234B"},
      {13, "12345678", "abc-123", "ABC-123", "ABC-123", ""},
      {14, "12345678", "kv 14", "KV 14", "KV 14", ""},
      {18, "1234567", "code93", "CODE93", "CODE93", ""},
      {19, "1234567", "kv93x", "KV93X", "KV93X", ""},
      {10, "12345678", "1234567890", "1234567890", "1234567890", ""},
      {11, "", "987654", "987654", "", ""},
      {12, "", "987654", "987654", "", ""},
      {38, "0120081123450013", "0195012345678903", "0195012345678903", "0195012345678903", "019501234567890"},
      {36, "20081234567808", "1540014128876", "1540014128876", "15400141288763", "154001412887"},
      {39, "20081234567808", "1540014128876", "1540014128876", "15400141288763", "154001412887"},
      {40, "0120081123450013", "0195012345678903", "0195012345678903", "0195012345678903", "019501234567890"},
      {37, "00100123001234567892", "00395123451234567895", "00395123451234567895", "00395123451234567895",
       "0039512345123456789"},
      {46, "", "123-45", "123-45", "", "12A45"},
      {48, "12345678", "log123", "LOG123", "LOG123", ""},
      {47, "", "Telepen1", "Telepen1", "", ""},
      {20, "", "13579", "13579", "", ""},
      {21, "", "123456789", "123456789", "", "1234"},
      {44, "09612017000001000001", "09612017000001000002", "09612017000001000002", "09612017000001000002",
       "0961201700000100000"},
      {35, "2100000144000000918388", "00000144000000918389", "2100000144000000918389", "2100000144000000918389",
       "0000014400000091838"},
      {45, "SA12345678511", "987654321", "987654321", "SA98765432111", "98765432"},
  };
  ASSERT_EQ(std::size(cases), kLinearSymbologies.size());
  for (const SymbologyCase& c : cases) {
    SCOPED_TRACE(c.code);
    const List<LabelObject> before = TestDoc().labelObjects;
    const std::string readBefore = DecodeCanvas();
    const QImage pictureBefore = CanvasPicture();
    const int step = Step();
    ChooseType(c.code);
    EXPECT_EQ(Record().symbology, c.code);
    EXPECT_EQ(Step(), step + 1);
    EXPECT_EQ(Edit("条码数字编辑框")->text().toStdString(),
              c.code == 35 ? std::string(c.sampleRead).substr(2) : Record().data);
    EXPECT_EQ(DecodeCanvas(), c.sampleRead);
    EXPECT_NE(CanvasPicture(), pictureBefore);
    if (const char* shots = std::getenv("KV_SHOTS"))  // the window as the operator sees it
      window_->grab().save(QString::fromUtf8(shots) + QStringLiteral("/barcode-%1.png").arg(c.code));
    const List<LabelObject> chosen = TestDoc().labelObjects;

    Type("条码数字编辑框", QString::fromUtf8(c.typed));
    EXPECT_EQ(Record().data, c.stored);
    EXPECT_EQ(Step(), step + 2);
    EXPECT_EQ(DecodeCanvas(), c.typedRead);
    const List<LabelObject> typed = TestDoc().labelObjects;

    if (*c.refused) {
      const std::size_t messages = ui_.asked().size();
      Type("条码数字编辑框", QString::fromUtf8(c.refused));
      EXPECT_EQ(ui_.asked().size(), messages + 1) << "a message says what is wrong";
      EXPECT_TRUE(TestDoc().labelObjects == typed);
      EXPECT_EQ(Step(), step + 2);
    }

    Undo();
    EXPECT_TRUE(TestDoc().labelObjects == chosen);
    EXPECT_EQ(DecodeCanvas(), c.sampleRead);
    Undo();
    EXPECT_TRUE(TestDoc().labelObjects == before);
    EXPECT_EQ(DecodeCanvas(), readBefore);
    Select(1);  // undo leaves no object current
    // The next symbology starts from this one.
    ChooseType(c.code);
    Type("条码数字编辑框", QString::fromUtf8(c.typed));
  }
}

// The size, option and window settings, each one step on a freshly chosen
// symbology: the record holds it, the decoder reads the symbol, exactly one
// undo step was recorded (none for a refused value) and undo restores it.
TEST_F(BarcodePageTest, SizeOptionAndWindowSettingsAgreeWithTheDecodeAndUndo) {
  struct Case {
    const char* what;
    int code;
    std::function<void()> prepare;  // steps before the one looked at
    std::function<void()> act;
    std::function<bool()> holds;
    const char* read;
    bool addOn = false;
    int steps = 1;
    bool redrawn = true;  // the canvas's picture changes
  };
  const auto& r = [&]() -> const BarcodeSettings& { return Record(); };
  const auto height = [&] { return Object().body.points.At(2)->y - Object().body.points.At(1)->y; };
  const auto addOnOn = [&] { Click("条码附加码选择框"); };
  const auto charsOn = [&] { Click("条码_是否附加字符选择框"); };
  const auto segmentsOn = [&] { Click("条码_是否分段效果选择框"); };
  const std::vector<Case> cases = {
      {"magnification 1.20", 24, nullptr, [&] { ChooseItem("条码缩放组合框", 6); },
       [&] {
         return r().options.narrowModule == Barcode_MagnificationModule(6) && r().font.size == 13 &&
                height() == 3112 && r().options.sizeOptions.magnificationStep == 6;
       },
       "6901234567892"},
      {"module typed on the EAN/UPC tab", 24, nullptr, [&] { Type("条码窄单元值", QStringLiteral("14.288")); },
       [&] {
         return r().options.narrowModule == 14.288f && Combo("条码缩放组合框")->currentIndex() == 5 &&
                r().options.sizeOptions.magnificationStep == 4;
       },
       "6901234567892"},
      {"module typed", 33, nullptr, [&] { Type("条码窄单元值", QStringLiteral("12")); },
       [&] { return r().options.narrowModule == 12 && Combo("条码比率组合框")->count() == 11; }, "12345678"},
      {"module typed for a ratio symbology", 10, nullptr, [&] { Type("条码窄单元值", QStringLiteral("12")); },
       [&] { return r().options.narrowModule == 12 && Combo("条码比率组合框")->count() == 13; }, "12345678"},
      {"module 0 refused", 13, nullptr, [&] { Type("条码窄单元值", QStringLiteral("0")); },
       [&] { return r().options.narrowModule == 10 && Edit("条码窄单元值")->text() == QStringLiteral("10"); },
       "12345678", false, 0},
      {"module -3 refused", 13, nullptr, [&] { Type("条码窄单元值", QStringLiteral("-3")); },
       [&] { return r().options.narrowModule == 10 && Edit("条码窄单元值")->text() == QStringLiteral("10"); },
       "12345678", false, 0},
      {"module spinner", 13, nullptr, [&] { Click("条码窄单元值_上"); },
       [&] { return r().options.narrowModule == 11 && Edit("条码窄单元值")->text() == QStringLiteral("11"); },
       "12345678"},
      {"ratio 3.00", 13, nullptr, [&] { ChooseItem("条码比率组合框", Combo("条码比率组合框")->count() - 1); },
       [&] { return r().options.ratio == 3.0f; }, "12345678"},
      {"check digit", 13, nullptr, [&] { Click("条码自校验选择框"); }, [&] { return r().options.checkDigit; },
       "12345678-"},
      {"quiet-zone marks", 24, nullptr, [&] { Click("条码静区标记选择框"); },
       [&] { return r().options.sizeOptions.quietZoneMarks; }, "6901234567892"},
      {"truncated bars", 24, nullptr, [&] { Click("条码截断条选择框"); },
       [&] { return r().options.sizeOptions.truncatedBars; }, "6901234567892"},
      {"add-on on", 24, nullptr, addOnOn,
       [&] {
         return r().options.sizeOptions.addOn && r().data == "690123456789200" &&
                Edit("条码数字编辑框")->maxLength() == 15;
       },
       "6901234567892 00", true},
      {"add-on of five digits", 24, addOnOn,
       [&] { InWindow("条码附加码设置按钮", "附加码设置窗口", [](QDialog& d) {
           d.findChild<QComboBox*>(QStringLiteral("样式组合框"))->setCurrentIndex(1);
         }); },
       [&] { return r().options.sizeOptions.addOnLength == 1 && r().data == "690123456789200000"; },
       "6901234567892 00000", true},
      {"bearer bar off", 36, nullptr, [&] { Click("条码_显示支承条选择框"); }, [&] { return !r().bearerBar.shown; },
       "20081234567808"},
      {"bearer bar window", 36, nullptr,
       [&] { InWindow("条码_支承条设置按钮", "支承条设置", [](QDialog& d) {
           EXPECT_EQ(d.findChild<QComboBox*>(QStringLiteral("组合框2"))->currentText(), QStringLiteral("10 X"));
           EXPECT_EQ(d.findChild<QComboBox*>(QStringLiteral("组合框3"))->currentText(), QStringLiteral("3 X"));
           d.findChild<QComboBox*>(QStringLiteral("组合框1"))->setCurrentIndex(2);
           d.findChild<QComboBox*>(QStringLiteral("组合框2"))->setCurrentIndex(11);
         }); },
       [&] { return r().bearerBar.type == 2 && r().bearerBar.quietZoneWidth == 11 && r().bearerBar.shown; },
       "20081234567808"},
      {"added characters on", 33, nullptr, charsOn,
       [&] { return r().addCharacters && W<QPushButton>("条码_是否附加字符按钮")->isEnabled(); }, "12345678", false, 1,
       false},
      {"added characters off", 45, nullptr, [&] { Click("条码_是否附加字符选择框"); },
       [&] { return !r().addCharacters; }, "123456785"},
      {"added characters window", 33, charsOn,
       [&] { InWindow("条码_是否附加字符按钮", "附加字符设置", [](QDialog& d) {
           d.findChild<QLineEdit*>(QStringLiteral("首部文字框"))->setText(QStringLiteral("KV"));
           d.findChild<QLineEdit*>(QStringLiteral("尾部文字框"))->setText(QStringLiteral("9"));
         }); },
       [&] { return r().prefix == "KV" && r().suffix == "9" && r().data == "12345678"; }, "KV123456789"},
      {"segmentation on", 33, nullptr, segmentsOn, [&] { return r().segmented; }, "12345678", false, 1, false},
      {"segmentation window", 33, segmentsOn,
       [&] { InWindow("条码_是否分段效果按钮", "条码字符分段设置", [](QDialog& d) {
           d.findChild<QLineEdit*>(QStringLiteral("分段符号编辑框_条码"))->setText(QStringLiteral("-"));
           d.findChild<QLineEdit*>(QStringLiteral("分段规则编辑框_条码"))->setText(QStringLiteral("4,4"));
         }); },
       [&] { return r().groupSeparator == "-" && r().groupRule == "4,4"; }, "12345678"},
      {"rotation 90", 33, nullptr, [&] { Click("条码90单选框"); }, [&] { return r().rotation == 90; }, "12345678"},
      {"show text off", 33, nullptr, [&] { Click("条码显示字符选择框"); }, [&] { return !r().showText; }, "12345678"},
      {"text above", 13, nullptr, [&] { Click("条码字符位于上方"); }, [&] { return r().options.textAbove; },
       "12345678"},
      {"character spacing up", 33, nullptr, [&] { Click("条码字符间距_上"); },
       [&] { return std::fabs(r().characterSpacing - 0.3f) < 1e-6f; }, "12345678"},
      {"font size", 33, nullptr, [&] { ChooseItem("条码字号组合框", 11); }, [&] { return r().font.size == 12; },
       "12345678"},
      {"bar colour", 33, nullptr, [&] { PickColour("条码颜色器1", 0x800000); },
       [&] { return r().barColour == 0x800000u; }, "12345678"},
      {"background colour", 33, nullptr, [&] { PickColour("条码颜色器2", 0xC0FFFF); },
       [&] { return r().backgroundColour == 0xC0FFFFu; }, "12345678"},
      {"bold", 33, nullptr, [&] { window_->findChild<QAction*>(QStringLiteral("字型工具条1_0"))->trigger(); },
       [&] { return r().font.bold; }, "12345678"},
      {"italic", 33, nullptr, [&] { window_->findChild<QAction*>(QStringLiteral("字型工具条1_1"))->trigger(); },
       [&] { return r().font.italic; }, "12345678"},
      {"text on the right", 33, nullptr, [&] { Click("条码右对齐"); }, [&] { return r().textAlignment == 2; },
       "12345678"},
      {"text spread", 33, nullptr, [&] { Click("条码等宽对齐"); }, [&] { return r().textAlignment == 3; },
       "12345678"},
      {"start/stop characters", 13, nullptr, [&] { Click("条码显示起终符选择框"); },
       [&] { return r().options.startStop; }, "12345678"},
      {"automatic set A", 33, nullptr, [&] { Click("AutoA选择框"); }, [&] { return r().options.code128PreferA; },
       "12345678", false, 1, false},
      {"AI brackets hidden", 34, nullptr, [&] { Click("条码_不显示字符括号选择框"); },
       [&] { return r().hideAiBrackets; }, "0101234567890128"},
      {"bar width adjustment", 33, nullptr, [&] { Click("条码条空值_上"); },
       [&] { return r().barWidthAdjustment == 1 && Edit("条码条空值")->text() == QStringLiteral("1"); }, "12345678",
       false, 1, false},
      {"typed width", 33, nullptr, [&] { Type("属性_总宽框", QStringLiteral("30")); },
       [&] {
         return r().options.narrowModule > 10 &&
                Edit("条码窄单元值")->text().toStdString() == Number_Text(r().options.narrowModule);
       },
       "12345678"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChooseType(c.code);
    if (c.prepare) c.prepare();
    const List<LabelObject> before = TestDoc().labelObjects;
    const QImage picture = CanvasPicture();
    const int step = Step();
    c.act();
    EXPECT_TRUE(c.holds());
    EXPECT_EQ(Step(), step + c.steps);
    EXPECT_EQ(DecodeCanvas(c.addOn), c.read);
    if (c.steps == 0) {
      EXPECT_TRUE(TestDoc().labelObjects == before);
      continue;
    }
    if (c.redrawn) { EXPECT_NE(CanvasPicture(), picture); }
    Undo();
    EXPECT_TRUE(TestDoc().labelObjects == before);
    Select(1);
  }
}

// A barcode drawn with the tool takes the page's symbology and its reset
// sample: an ITF-14 gets 13 digits and its check digit (a valid 14-digit
// symbol) and its bearer bar; an SSCC-18 its text above, grouped.
TEST_F(BarcodePageTest, NewBarcodesTakeThePageAndItsSample) {
  struct Case {
    int code;
    const char* read;
    std::function<bool(const BarcodeSettings&)> holds;
  };
  const Case cases[] = {
      {36, "20081234567808",
       [](const BarcodeSettings& b) {
         return b.data == "2008123456780" && b.options.checkDigit && b.bearerBar.shown &&
                b.bearerBar.quietZoneWidth == 9 && b.bearerBar.barWidth == 2;
       }},
      {37, "00100123001234567892",
       [](const BarcodeSettings& b) { return b.options.textAbove && b.segmented && b.groupRule == "4,1,7,9,1"; }},
      {45, "SA12345678511",
       [](const BarcodeSettings& b) { return b.addCharacters && b.prefix == "SA" && b.suffix == "11"; }},
  };
  TestDoc().labelObjects.Remove(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    while (TestDoc().labelObjects.Count() > 0) TestDoc().labelObjects.Remove(1);
    TestDoc().currentObjectIndex = 0;
    ChooseType(c.code);  // no object current: the page alone
    window_->findChild<QAction*>(QStringLiteral("画图工具条_1"))->trigger();
    const QPoint from(300, 200), to(560, 300);
    QTest::mouseMove(canvas_, from);
    QTest::mousePress(canvas_, Qt::LeftButton, {}, from);
    for (int k = 1; k <= 5; ++k) QTest::mouseMove(canvas_, from + (to - from) * k / 5);
    QTest::mouseRelease(canvas_, Qt::LeftButton, {}, to);
    ASSERT_EQ(TestDoc().labelObjects.Count(), 1);
    EXPECT_EQ(Record().symbology, c.code);
    EXPECT_TRUE(c.holds(Record()));
    EXPECT_EQ(DecodeCanvas(), c.read);
  }
}

// Data the add-on would make invalid is refused by the same check as typed
// data; with print-time input a type change stores the length in the same
// single undo step.
TEST_F(BarcodePageTest, AddOnDataIsCheckedAndATypeChangeIsOneStep) {
  ChooseType(24);
  Edit("条码数字编辑框")->setText(QStringLiteral("123"));  // typed, Enter not pressed
  const List<LabelObject> before = TestDoc().labelObjects;
  const int step = Step();
  const std::size_t messages = ui_.asked().size();
  Click("条码附加码选择框");
  EXPECT_EQ(ui_.asked().size(), messages + 1);
  EXPECT_TRUE(TestDoc().labelObjects == before);
  EXPECT_EQ(Step(), step);
  EXPECT_FALSE(Checked("条码附加码选择框"));
  EXPECT_EQ(Edit("条码数字编辑框")->text(), QStringLiteral("6901234567892"));

  Click("条码_打印输入单选框");
  EXPECT_EQ(Record().dataKind, kBarcodePrintInput);
  EXPECT_EQ(Record().printInput.maxLength, 13);
  const int typed = Step();
  ChooseType(23);
  EXPECT_EQ(Record().printInput.maxLength, 8);
  EXPECT_EQ(Edit("条码_限制长度文字框")->text(), QStringLiteral("8"));
  EXPECT_EQ(Step(), typed + 1);
}

// The data-kind section stores each kind in the record, one undo step each;
// an EAN/UPC serial counts in decimal only.
TEST_F(BarcodePageTest, TheDataKindSectionStoresEachKind) {
  ChooseType(24);
  Click("条码_流水号单选框");
  EXPECT_EQ(Record().dataKind, kBarcodeSerial);
  EXPECT_TRUE(W<QTabWidget>("高级选择夹条码")->isVisible());
  EXPECT_EQ(W<QTabWidget>("高级选择夹条码")->currentIndex(), 2);
  int step = Step();
  const std::size_t messages = ui_.asked().size();
  ChooseItem("条码_流水样式组合框", 1);
  EXPECT_EQ(ui_.asked().size(), messages + 1);  // a warning
  EXPECT_EQ(Combo("条码_流水样式组合框")->currentIndex(), 0);
  EXPECT_EQ(Record().serial.style, 0);
  EXPECT_EQ(Step(), step + 1);
  // One undo step for each action.
  step = Step();
  Type("条码_增减量框", QStringLiteral("5"));
  EXPECT_EQ(Record().serial.step, 5);
  EXPECT_EQ(Step(), step + 1);
  Click("条码_递减单选框");
  EXPECT_EQ(Record().serial.direction, 1);
  EXPECT_EQ(Step(), step + 2);
  Click("条码_阈值选择框");
  EXPECT_TRUE(Record().serial.thresholdOn);
  EXPECT_TRUE(Edit("条码阈值框")->isEnabled());
  EXPECT_EQ(Step(), step + 3);
  Click("条码_打印输入单选框");
  EXPECT_EQ(Record().dataKind, kBarcodePrintInput);
  EXPECT_EQ(W<QTabWidget>("高级选择夹条码")->currentIndex(), 1);
  Click("条码_固定单选框");
  EXPECT_EQ(Record().dataKind, kBarcodeFixed);
  EXPECT_FALSE(W<QTabWidget>("高级选择夹条码")->isVisible());
  // Shown again from the record: the serial settings come back on the section.
  Click("条码_流水号单选框");
  Select(1);
  EXPECT_TRUE(Checked("条码_流水号单选框"));
  EXPECT_TRUE(Checked("条码_递减单选框"));
  EXPECT_EQ(Edit("条码_增减量框")->text(), QStringLiteral("5"));
  EXPECT_EQ(Edit("条码阈值框")->text(), QStringLiteral("2"));
  // Choosing to bind is a step of its own: undo takes the serial back.
  step = Step();
  Click("条码_数据库单选框");
  EXPECT_EQ(Record().dataKind, kBarcodeField);
  EXPECT_EQ(Step(), step + 1);
  Undo();
  EXPECT_EQ(Record().dataKind, kBarcodeSerial);
}

// An EAN-13 read with added characters on: the window fits the data to the
// thirteen digits, and a prefix and suffix longer than that are refused.
TEST_F(BarcodePageTest, EanAddedCharactersFitTheDataOrAreRefused) {
  LabelObject& o = *TestDoc().labelObjects.At(1);
  o.body.barcode().symbology = 24;
  o.body.barcode().data = "6901234567892";
  o.body.barcode().addCharacters = true;
  o.body.barcode().options.narrowModule = Barcode_MagnificationModule(4);
  o.body.barcode().options.ratio = 2.0f;
  const std::string path = dir_.File("ean.kvz");
  ASSERT_EQ(LabelStore().Save(TestDoc(), path), 1);
  ASSERT_EQ(Document_OpenDropped(TestDoc(), path), 1);
  Select(1);
  EXPECT_TRUE(Checked("条码_是否附加字符选择框"));
  EXPECT_FALSE(W<QCheckBox>("条码_是否附加字符选择框")->isEnabled());
  const List<LabelObject> before = TestDoc().labelObjects;
  const int step = Step();
  const std::size_t messages = ui_.asked().size();
  InWindow("条码_是否附加字符按钮", "附加字符设置", [](QDialog& d) {
    d.findChild<QLineEdit*>(QStringLiteral("首部文字框"))->setText(QStringLiteral("1234567890"));
    d.findChild<QLineEdit*>(QStringLiteral("尾部文字框"))->setText(QStringLiteral("1234"));
  });
  EXPECT_EQ(ui_.asked().size(), messages + 1);
  EXPECT_TRUE(TestDoc().labelObjects == before);
  EXPECT_EQ(Step(), step);
  InWindow("条码_是否附加字符按钮", "附加字符设置", [](QDialog& d) {
    d.findChild<QLineEdit*>(QStringLiteral("首部文字框"))->setText(QStringLiteral("69"));
    d.findChild<QLineEdit*>(QStringLiteral("尾部文字框"))->setText(QString());
  });
  EXPECT_EQ(Record().prefix, "69");
  EXPECT_EQ(Record().data, "01234567892");
  EXPECT_EQ(Step(), step + 1);
  EXPECT_EQ(DecodeCanvas(), "6901234567892");
}

// Under the pixel driver the width box's spinner of an upright barcode steps
// its module by one printer dot; the height box still steps 1 mm.
TEST_F(BarcodePageTest, PixelDriverSpinnerStepsTheModuleByADot) {
  TestDoc().printSettings.pixelDriver = true;
  TestDoc().printSettings.designResolution = 203;  // a dot is 4.92 mil
  ChooseType(33);
  const float module = Record().options.narrowModule;
  int step = Step();
  Click("属性_总宽框_上");
  EXPECT_FLOAT_EQ(Record().options.narrowModule, module + 4.92f);
  EXPECT_EQ(Edit("条码窄单元值")->text().toStdString(), Number_Text(Record().options.narrowModule));
  EXPECT_EQ(Step(), step + 1);
  EXPECT_EQ(DecodeCanvas(), "12345678");
  const float height = Object().body.points.At(2)->y - Object().body.points.At(1)->y;
  step = Step();
  Click("属性_总高框_上");
  EXPECT_FLOAT_EQ(Object().body.points.At(2)->y - Object().body.points.At(1)->y, height + 100);
  EXPECT_FLOAT_EQ(Record().options.narrowModule, module + 4.92f);
  EXPECT_EQ(Step(), step + 1);
}

// The character input helper opens on the object's data without its check
// digit, shows the check digit while typing, refuses an entry of the wrong
// length and hands a finished one to the page as one undo step.
TEST_F(BarcodePageTest, TheCharacterHelperFinishesTheDataForThePage) {
  ChooseType(24);
  int step = Step();
  std::size_t messages = ui_.asked().size();
  InWindow("辅助输入按钮", "条码字符辅助输入", [&](QDialog& d) {
    auto* data = d.findChild<QLineEdit*>(QStringLiteral("条码数字辅助"));
    EXPECT_EQ(data->text(), QStringLiteral("690123456789"));
    EXPECT_EQ(d.findChild<QLineEdit*>(QStringLiteral("条码校验码"))->text(), QStringLiteral("2"));
    data->setFocus();
    QTest::keyClick(data, Qt::Key_Backspace);  // 11 digits: no check digit, OK refuses
    EXPECT_TRUE(d.findChild<QLineEdit*>(QStringLiteral("条码校验码"))->text().isEmpty());
    QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("确认")), Qt::LeftButton);
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(ui_.asked().size(), messages + 1);
    data->selectAll();
    QTest::keyClicks(data, QStringLiteral("4006381333a93"));  // the box takes digits only
    EXPECT_EQ(data->text(), QStringLiteral("400638133393"));
    EXPECT_EQ(d.findChild<QLineEdit*>(QStringLiteral("条码校验码"))->text(), QStringLiteral("1"));
  });
  EXPECT_EQ(Record().data, "4006381333931");
  EXPECT_EQ(Edit("条码数字编辑框")->text(), QStringLiteral("4006381333931"));
  EXPECT_EQ(Step(), step + 1);
  EXPECT_EQ(DecodeCanvas(), "4006381333931");

  // A double click on the barcode opens the helper too.
  ChooseType(17);
  step = Step();
  QApplication::processEvents();
  bool opened = false;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    opened = dialog->objectName() == QStringLiteral("条码字符辅助输入");
    dialog->findChild<QLineEdit*>(QStringLiteral("条码数字辅助"))->setText(QStringLiteral("12345"));
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("确认")), Qt::LeftButton);
    if (dialog->isVisible()) dialog->reject();
  });
  const LabelPoint a = *Object().body.points.At(1), b = *Object().body.points.At(2);
  const LabelPoint middle = LabelEditor::LabelToCanvas({(a.x + b.x) / 2, (a.y + b.y) / 2}, View_Mapping(TestDoc()));
  QTest::mouseDClick(canvas_, Qt::LeftButton, {}, QPoint(int(middle.x * 96 / 2540), int(middle.y * 96 / 2540)));
  EXPECT_TRUE(opened);
  EXPECT_EQ(Record().data, "012345");
  EXPECT_EQ(Step(), step + 1);
  EXPECT_EQ(DecodeCanvas(), "012345");
}

// The helper on an EAN-13 with a five-digit add-on: the stored 18 digits
// open as 12 data digits and the add-on, an add-on short of its length is
// refused, and OK writes data, check digit and add-on as one step.
TEST_F(BarcodePageTest, TheCharacterHelperSplitsAndChecksAnEanAddOn) {
  ChooseType(24);
  Click("条码附加码选择框");
  InWindow("条码附加码设置按钮", "附加码设置窗口", [](QDialog& d) {
    d.findChild<QComboBox*>(QStringLiteral("样式组合框"))->setCurrentIndex(1);
  });
  ASSERT_EQ(Record().data, "690123456789200000");
  const BarcodeSettings before = Record();
  const int step = Step();
  InWindow("辅助输入按钮", "条码字符辅助输入", [&](QDialog& d) {
    auto* data = d.findChild<QLineEdit*>(QStringLiteral("条码数字辅助"));
    auto* addOn = d.findChild<QLineEdit*>(QStringLiteral("附加条码数字辅助"));
    EXPECT_EQ(data->text(), QStringLiteral("690123456789"));
    EXPECT_EQ(addOn->text(), QStringLiteral("00000"));
    EXPECT_TRUE(addOn->isEnabled());
    EXPECT_EQ(addOn->maxLength(), 5);
    addOn->setFocus();
    addOn->selectAll();
    QTest::keyClicks(addOn, QStringLiteral("1234"));
    const std::size_t messages = ui_.asked().size();
    QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("确认")), Qt::LeftButton);
    EXPECT_TRUE(d.isVisible());
    ASSERT_EQ(ui_.asked().size(), messages + 1);
    EXPECT_EQ(ui_.MessagesUtf8().back(), "附加码长度不对！");
    EXPECT_TRUE(Record() == before);
    QTest::keyClicks(addOn, QStringLiteral("56"));  // the box takes five digits
    EXPECT_EQ(addOn->text(), QStringLiteral("12345"));
  });
  EXPECT_EQ(Record().data, "690123456789212345");
  EXPECT_EQ(Step(), step + 1);
  EXPECT_EQ(DecodeCanvas(true), "6901234567892 12345");
  Undo();
  EXPECT_TRUE(Record() == before);
}

// GS1-128 Multi in the character input helper: the stored text opens split
// by its group layout into identifier rows, each row's length is tested
// against its identifier's line, and the composed text and layout are one
// undo step that a decoder reads back.
TEST_F(BarcodePageTest, TheCharacterHelperComposesGs1RowsFromTheIdentifierList) {
  ChooseType(43);
  const BarcodeSettings sample = Record();
  ASSERT_EQ(sample.gs1Layout, "2-14");
  const auto combo = [](QDialog& d, int k) {
    return d.findChild<QComboBox*>(QStringLiteral("AI值组合框%1").arg(k));
  };
  const auto box = [](QDialog& d, int k) { return d.findChild<QLineEdit*>(QStringLiteral("条码数字%1").arg(k)); };
  // The item of an identifier: its line starts with it, padded to 4 columns.
  const auto itemOf = [&](QDialog& d, const char* ai) {
    const QString head = QString::fromLatin1(ai).leftJustified(4) + QLatin1Char(' ');
    for (int i = 1; i < combo(d, 1)->count(); ++i)
      if (combo(d, 1)->itemText(i).startsWith(head)) return i;
    return -1;
  };
  struct Row {
    int k;
    const char* ai;
    const char* typed;
  };
  // Every row blank, then the given rows chosen and typed as the operator does.
  const auto fill = [&](QDialog& d, std::initializer_list<Row> rows) {
    for (int k = 1; k <= 6; ++k) {
      combo(d, k)->setCurrentIndex(0);
      emit combo(d, k)->activated(0);
    }
    for (const Row& r : rows) {
      const int item = itemOf(d, r.ai);
      ASSERT_GT(item, 0) << r.ai;
      combo(d, r.k)->setCurrentIndex(item);
      emit combo(d, r.k)->activated(item);
      QTest::keyClicks(box(d, r.k), QString::fromLatin1(r.typed));
    }
  };
  struct Refusal {
    std::initializer_list<Row> rows;
    const char* message;
  };
  const Refusal refusals[] = {
      {{{1, "01", "9501234567890"}}, "条码字符长度输入错误！应为 14"},
      {{{1, "10", ""}}, "条码字符长度输入错误！应为 1-20 之间。"},
      {{{2, "01", "95012345678903"}, {3, "421", "156"}}, "条码字符长度输入错误！应为 4-12 之间。"},
      {{}, "条码字符不能为空！"},
  };
  const int step = Step();
  InWindow("辅助输入按钮", "条码字符辅助输入", [&](QDialog& d) {
    QApplication::processEvents();
    EXPECT_TRUE(d.findChild<QWidget*>(QStringLiteral("外形框1"))->isVisible());
    ASSERT_EQ(combo(d, 1)->count(), 613);  // a blank item and the identifier list
    EXPECT_EQ(combo(d, 1)->itemText(1).toStdString(), std::string("00   SSCC-18") + std::string(28, ' ') + "18");
    EXPECT_TRUE(combo(d, 1)->itemText(612).startsWith(QStringLiteral("8102 ")));
    // The stored sample opens as its one row, not in the data box.
    EXPECT_TRUE(d.findChild<QLineEdit*>(QStringLiteral("条码数字辅助"))->text().isEmpty());
    EXPECT_EQ(combo(d, 1)->currentIndex(), itemOf(d, sample.data.substr(0, 2).c_str()));
    EXPECT_EQ(box(d, 1)->text().toStdString(), sample.data.substr(2));
    for (int k = 2; k <= 6; ++k) EXPECT_EQ(combo(d, k)->currentIndex(), 0) << k;
    for (const Refusal& r : refusals) {
      SCOPED_TRACE(r.message);
      fill(d, r.rows);
      const std::size_t messages = ui_.asked().size();
      QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("确认")), Qt::LeftButton);
      EXPECT_TRUE(d.isVisible());
      ASSERT_EQ(ui_.asked().size(), messages + 1);
      EXPECT_EQ(ui_.MessagesUtf8().back(), r.message);
      EXPECT_TRUE(Record() == sample);
      EXPECT_EQ(Step(), step);
    }
    // A row's box takes no more than its identifier allows.
    fill(d, {{2, "01", "950123456789031"}, {4, "10", "ABC123"}});
    EXPECT_EQ(box(d, 2)->text(), QStringLiteral("95012345678903"));
  });
  EXPECT_EQ(Record().data, "019501234567890310ABC123");
  EXPECT_EQ(Record().gs1Layout, "2-14,2-6");
  EXPECT_EQ(Edit("条码数字编辑框")->text(), QStringLiteral("019501234567890310ABC123"));
  EXPECT_EQ(Step(), step + 1);
  EXPECT_EQ(DecodeCanvas(), "019501234567890310ABC123");

  // Opened again, the two groups fill the first two rows.
  InWindow("辅助输入按钮", "条码字符辅助输入", [&](QDialog& d) {
    EXPECT_EQ(combo(d, 1)->currentIndex(), itemOf(d, "01"));
    EXPECT_EQ(box(d, 1)->text(), QStringLiteral("95012345678903"));
    EXPECT_EQ(combo(d, 2)->currentIndex(), itemOf(d, "10"));
    EXPECT_EQ(box(d, 2)->text(), QStringLiteral("ABC123"));
    EXPECT_EQ(box(d, 2)->maxLength(), 20);
    EXPECT_EQ(combo(d, 3)->currentIndex(), 0);
  });
  EXPECT_EQ(Step(), step + 1);  // OK on the same rows stores nothing new

  Undo();
  EXPECT_TRUE(Record() == sample);
  EXPECT_EQ(DecodeCanvas(), sample.data);
}

// The barcode page's magnification combo follows the print driver chosen in
// the print settings window: off and "Auto" under the pixel driver, back on
// with the standard driver. Switching the pixel driver on changes the
// resolution in effect, so the module is refitted to whole dots.
TEST_F(BarcodePageTest, TheMagnificationComboFollowsThePrintDriver) {
  ChooseType(24);
  ASSERT_TRUE(Combo("条码缩放组合框")->isEnabled());
  ASSERT_EQ(Combo("条码缩放组合框")->currentIndex(), 4);
  ASSERT_EQ(Combo("条码比率组合框")->count(), 13);  // 2.00, 11 steps of 1/12 mil, 3.00 for 12.992 mil
  const auto driver = [&](const char* radio) {
    bool seen = false;
    QTimer::singleShot(0, [&] {
      QWidget* d = QApplication::activeModalWidget();
      ASSERT_NE(d, nullptr);
      seen = true;
      QTest::mouseClick(d->findChild<QAbstractButton*>(QString::fromUtf8(radio)), Qt::LeftButton, {}, QPoint(8, 8));
      if (auto* dpi = d->findChild<QComboBox*>(QStringLiteral("打印机分辨率组合框")); dpi && dpi->isEnabled())
        dpi->setCurrentIndex(0);  // the pixel driver needs the printer's resolution
      QTest::mouseClick(d->findChild<QAbstractButton*>(QStringLiteral("确认")), Qt::LeftButton);
    });
    window_->findChild<QAction*>(QStringLiteral("工具条_打印设置"))->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(seen) << radio;
  };
  driver("像素驱动单选框");
  ASSERT_TRUE(TestDoc().printSettings.pixelDriver);
  EXPECT_FALSE(Combo("条码缩放组合框")->isEnabled());
  EXPECT_EQ(Combo("条码缩放组合框")->currentIndex(), 0);
  EXPECT_NEAR(Record().options.narrowModule, 14.76, 1e-4);  // three dots of 4.92 mil at 200 DPI
  // Shown again from the object (another selection and back), it stays so.
  Select(1);
  EXPECT_FALSE(Combo("条码缩放组合框")->isEnabled());
  driver("标准驱动单选框");
  ASSERT_FALSE(TestDoc().printSettings.pixelDriver);
  EXPECT_TRUE(Combo("条码缩放组合框")->isEnabled());
  EXPECT_EQ(Combo("条码比率组合框")->count(), 15);  // the list of the refitted module: 2.00, 13 steps, 3.00
  // Enabled again, a step applies as before.
  const int step = Step();
  ChooseItem("条码缩放组合框", 6);
  EXPECT_EQ(Record().options.sizeOptions.magnificationStep, 6);
  EXPECT_EQ(Step(), step + 1);
  EXPECT_EQ(DecodeCanvas(), "6901234567892");
}

// A barcode drawn with the tool starts from the page's reset: its size combo
// goes to "小五", or to "9" in the interface languages that use a Latin default font.
TEST_F(BarcodePageTest, TheResetSizeItemFollowsTheInterfaceLanguage) {
  const struct {
    int mode;
    int item;
  } cases[] = {{0, 34}, {1, 8}, {2, 8}, {3, 34}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    state().uiLanguageMode = c.mode;
    LabelEditor::ClearSelection(TestDoc());
    window_->findChild<QAction*>(QStringLiteral("画图工具条_1"))->trigger();
    const QPoint from(300, 420), to(560, 520);
    QTest::mouseMove(canvas_, from);
    QTest::mousePress(canvas_, Qt::LeftButton, {}, from);
    EXPECT_EQ(Combo("条码字号组合框")->currentIndex(), c.item);  // the reset, before the new object shows
    QTest::mouseMove(canvas_, to);
    QTest::mouseRelease(canvas_, Qt::LeftButton, {}, to);
    EXPECT_EQ(TestDoc().labelObjects.At(TestDoc().labelObjects.Count())->body.barcode().font.size, 9);
  }
  state().uiLanguageMode = 0;
}

// The data box shows the longest values of the ordinary symbologies whole,
// the first digits in view: an EAN-13 with its add-on, an SSCC-18 and the
// 20 digits of the supervision codes, typed as the user types them.
TEST_F(BarcodePageTest, TheDataBoxShowsTheLongestOrdinaryValuesWhole) {
  struct Row {
    int code;
    const char* typed;
    bool addOn;  // ticked after typing: the box takes the add-on's digits
  } rows[] = {{24, "6901234567892", true},
              {37, "00100123001234567892", false},
              {35, "00000144000000918388", false},
              {44, "09612017000001000001", false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.code);
    ChooseType(r.code);
    Type("条码数字编辑框", QString::fromUtf8(r.typed));
    if (r.addOn) {
      Click("条码附加码选择框");
      InWindow("条码附加码设置按钮", "附加码设置窗口", [](QDialog& w) {
        w.findChild<QComboBox*>(QStringLiteral("样式组合框"))->setCurrentIndex(1);  // five digits
      });
    }
    QLineEdit* box = Edit("条码数字编辑框");
    box->setFocus();
    box->setCursorPosition(int(box->text().size()));
    QApplication::processEvents();
    const int need = box->fontMetrics().horizontalAdvance(box->text());
    EXPECT_GE(box->text().size(), r.addOn ? 18 : 20) << box->text().toStdString();
    // A box that scrolls keeps its cursor at its right edge, left of where the whole text ends.
    EXPECT_GE(box->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x(), need) << box->text().toStdString() << " in " << box->width() << " px";
  }
}

}  // namespace
}  // namespace kv
