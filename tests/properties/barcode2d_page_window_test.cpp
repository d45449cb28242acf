// The two-dimensional barcode page in the real main window: the symbology,
// options and data chosen on the page, drawn on the design canvas and read
// back from the canvas picture with a real decoder (MicroPDF417 through our
// row reader); the MaxiCode message window; the page's undo steps.
#include <gtest/gtest.h>

#include <ZXing/ReadBarcode.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QToolButton>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTransform>
#include <functional>

#include "barcode/encode/micropdf417/micropdf417.h"
#include "designer_core/document_commands.h"
#include "interaction/coordinates.h"
#include "interaction/selection.h"
#include "interaction/services.h"
#include "properties/barcode2d_page.h"
#include "properties/widgets/colour_picker.h"
#include "platform/text.h"
#include "read_back.h"
#include "render/barcode2d_cache.h"
#include "storage/label_store.h"
#include "symbol_reader.h"
#include "test_support.h"
#include "undo/undo_history.h"
#include "panel_fixture.h"
#include "window_fixture.h"

namespace kv {
namespace {

// Operates the two-dimensional barcode page inside the real main window and checks three things
// against each other: the widgets, the object's record and the picture on the canvas. SetUp saves
// a label with one barcode object, opens it again and selects the object, so the page is showing
// it when a test begins. The tests then act on widgets found by object name; the page writes the
// record, the record's module rows give the symbol's shape, and a decoder reads the canvas
// picture. Step() gives the undo position, so tests read it before and after an act to tell an
// edit from a refused or empty one.
class Barcode2DPageTest : public test::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // A failed ASSERT in the base SetUp returns only from that function, so it has to be checked
    // here before window_ is used.
    if (HasFatalFailure()) return;
    window_->resize(1700, 1300);
    QApplication::processEvents();
    TestDoc().labelPage.width = 220;
    TestDoc().labelPage.height = 220;
    TestDoc().labelObjects.Append(test::MakeObject(kKindBarcode2D, 800, 800, 2000, 2000));
    UndoHistory::SetUndoSteps(TestDoc(), 99);
    const std::string path = dir_.File("two-d.kvz");
    // The document goes through a file, so the tests start from an object as it is loaded and not
    // as it was built in memory.
    ASSERT_EQ(LabelStore().Save(TestDoc(), path), 1);
    ASSERT_EQ(Document_OpenDropped(TestDoc(), path), 1);
    canvas_ = window_->findChild<QWidget*>(QStringLiteral("主画板组件"));
    ASSERT_NE(canvas_, nullptr);
    QComboBox* layers = Combo("图层组合框");
    // The list items carry the object index as their data; findData gives -1 when object 1 is not
    // listed.
    const int item = layers->findData(1);
    ASSERT_GE(item, 0);
    layers->setCurrentIndex(item);
    // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so it is
    // emitted by hand.
    emit layers->activated(item);
    ASSERT_EQ(TestDoc().currentObjectIndex, 1);
    ASSERT_EQ(window_->findChild<QStackedWidget*>(QStringLiteral("选择夹2"))->currentIndex(), 15);
  }

  template <typename T>
  T* W(const char* name) {
    T* w = window_->findChild<T*>(QString::fromUtf8(name));
    // An ASSERT cannot be used in a function that returns a value. A wrong name is reported here,
    // and the null pointer still goes back to the caller.
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  QComboBox* Combo(const char* name) { return W<QComboBox>(name); }
  void Choose(const char* combo, int item) {
    QComboBox* c = Combo(combo);
    ASSERT_LT(item, c->count()) << combo;
    c->setCurrentIndex(item);
    // Emitted even if the item was already the current one, which the tests that choose the same
    // type twice rely on.
    emit c->activated(item);
  }
  void ChooseText(const char* combo, const char* text) { Choose(combo, Combo(combo)->findText(QString::fromUtf8(text))); }
  // Types the data as the operator does: the text, then Enter.
  void TypeData(const QString& text) {
    auto* box = W<QPlainTextEdit>("二维_条码数字编辑框");
    box->setFocus();
    box->setPlainText(text);
    // setPlainText leaves the caret at the start; it is moved so that Return is pressed behind the
    // text.
    box->moveCursor(QTextCursor::End);
    QTest::keyClick(box, Qt::Key_Return);
  }
  // Refers to the live record, so take a copy to compare with the state before an edit.
  const Barcode2DSettings& Record() { return TestDoc().labelObjects.At(1)->body.barcode2D(); }
  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    for (const Text& r : Record().moduleRows) rows.push_back(r);
    return rows;
  }
  int Step() { return TestDoc().undo.snapshotPosition; }

  // The object's box on the design canvas picture, with a quiet zone.
  QImage SymbolPicture(int margin = 24) {
    // Lets pending repaints and page updates run first, or the picture could show the symbol
    // before the edit.
    QApplication::processEvents();
    const QImage whole = canvas_->grab().toImage();
    const ViewMapping m = View_Mapping(TestDoc());
    const LabelObject& o = *TestDoc().labelObjects.At(1);
    // Points 1 and 2 are opposite corners. The smaller and larger coordinates are sorted out
    // below, so it does not matter which corner is which.
    const LabelPoint a = LabelEditor::LabelToCanvas(*o.body.points.At(1), m),
                     b = LabelEditor::LabelToCanvas(*o.body.points.At(2), m);
    // One pixel at 96 dots per inch is about 26.46 units, so a length of 1000 units covers 37
    // whole pixels.
    const double perPixel = 2540.0 / 96.0;  // hundredths of a millimetre
    QRect box(QPoint(int(std::min(a.x, b.x) / perPixel), int(std::min(a.y, b.y) / perPixel)),
              QPoint(int(std::max(a.x, b.x) / perPixel), int(std::max(a.y, b.y) / perPixel)));
    return whole.copy(box.adjusted(-margin, -margin, margin, margin));
  }
  struct Read {
    std::string text;
    std::string level;
  };
  Read Decode(ZXing::BarcodeFormat format) {
    QImage image = SymbolPicture().convertToFormat(QImage::Format_Grayscale8);
    // MaxiCode is read as a pure symbol, meaning an image with nothing in it but the barcode, so
    // the picture is taken again with a margin of 2 pixels instead of 24.
    if (format == ZXing::BarcodeFormat::MaxiCode) image = SymbolPicture(2).convertToFormat(QImage::Format_Grayscale8);
    ZXing::DecodeHints hints;
    hints.setFormats(format);
    hints.setTryHarder(true);
    hints.setIsPure(format == ZXing::BarcodeFormat::MaxiCode);
    // The line length is passed because QImage pads its lines to 4 bytes: a picture 101 pixels
    // wide has lines of 104 bytes. The view does not own the pixels, so image has to stay alive
    // during the read.
    const ZXing::Result r = ZXing::ReadBarcode(
        ZXing::ImageView(image.constBits(), image.width(), image.height(), ZXing::ImageFormat::Lum,
                         int(image.bytesPerLine())),
        hints);
    if (!r.isValid()) {
      // For finding out why a symbol was not read: the variable holds a path without its ending,
      // and a later failure overwrites the picture of an earlier one.
      if (const char* dump = std::getenv("KV_DUMP_UNDECODED")) image.save(QString(dump) + ".png");
      return {"<not decoded>", ""};
    }
    // The raw bytes are returned, so control characters such as 0x1D can be compared exactly.
    return {std::string(r.bytes().begin(), r.bytes().end()), r.ecLevel()};
  }
  // Width and height of the module grid of run-length rows.
  std::pair<int, int> Shape() {
    const auto grid = test::Grid_FromRuns(Rows());
    // Rows that form no grid give 0 by 0, which matches none of the expected shapes.
    return grid ? std::pair<int, int>(grid->width, grid->height) : std::pair<int, int>(0, 0);
  }

  void Select1() {
    // Away to the label page and back, as a click on the canvas and the layer list do.
    LabelEditor::ClearSelection(TestDoc());
    QComboBox* layers = Combo("图层组合框");
    const int item = layers->findData(1);
    layers->setCurrentIndex(item);
    emit layers->activated(item);
  }
  QString DataBoxText() { return W<QPlainTextEdit>("二维_条码数字编辑框")->toPlainText(); }
  // Types text into the data box (none: leaves it as it is) and leaves it by leave.
  void LeaveData(const QString& text, const std::function<void(QWidget*)>& leave) {
    window_->activateWindow();
    // The box can take the keyboard focus only in an active window, and the test is about losing
    // that focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    auto* box = W<QPlainTextEdit>("二维_条码数字编辑框");
    box->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(box->hasFocus());
    // With an empty text nothing is typed, so that leaving an unedited box can be tested.
    if (!text.isEmpty()) {
      // The selection makes the first key replace the old text. Real key presses are used so that
      // the box sees an edit by the user.
      box->selectAll();
      QTest::keyClicks(box, text);
    }
    leave(box);
    QApplication::processEvents();
    // If the focus had stayed in the box, the checks that follow would say nothing about leaving
    // it.
    ASSERT_FALSE(box->hasFocus());
  }
  // The middle of the object's box on the design canvas, in canvas pixels.
  QPoint ObjectCentre() { return CanvasPixel(0.5, 0); }
  // A point of the object's box on the design canvas, in pixels: at the part
  // along the box (0 first corner, 1 second corner), moved out by canvas units.
  QPoint CanvasPixel(double along, double out) {
    const ViewMapping m = View_Mapping(TestDoc());
    const LabelObject& o = *TestDoc().labelObjects.At(1);
    const LabelPoint a = LabelEditor::LabelToCanvas(*o.body.points.At(1), m),
                     b = LabelEditor::LabelToCanvas(*o.body.points.At(2), m);
    const double perPixel = 2540.0 / 96.0;
    // out moves the point by the same amount on both axes: along 1 and out 240 give a point about
    // 9 pixels right of and below the second corner.
    return QPoint(int(std::lround((a.x + (b.x - a.x) * along + out) / perPixel)),
                  int(std::lround((a.y + (b.y - a.y) * along + out) / perPixel)));
  }
  // Drags the second corner's handle (240 canvas units outside the box) by pixels.
  void DragCornerHandle(QPoint by) {
    QTest::mouseClick(canvas_, Qt::LeftButton, {}, ObjectCentre());  // handles show on a selected object
    // Waits until the double-click time is over, or the press below could count as the second half
    // of a double click.
    QTest::qWait(QApplication::doubleClickInterval() + 20);
    const QPoint from = CanvasPixel(1, 240);
    QTest::mouseMove(canvas_, from);
    QTest::mousePress(canvas_, Qt::LeftButton, {}, from);
    // The drag is sent in five equal parts, as a moving hand would: for (60, 60) the moves end at
    // 12, 24, 36, 48 and 60 pixels.
    for (int k = 1; k <= 5; ++k) QTest::mouseMove(canvas_, from + by * k / 5);
    QTest::mouseRelease(canvas_, Qt::LeftButton, {}, from + by);
    QApplication::processEvents();
  }
  std::array<float, 4> Box() {
    const LabelObject& o = *TestDoc().labelObjects.At(1);
    return {o.body.points.At(1)->x, o.body.points.At(1)->y, o.body.points.At(2)->x, o.body.points.At(2)->y};
  }
  // Picks a colour in the picker's colour dialog.
  void PickColour(const char* picker, Colour colour) {
    // The timer is set before the click because the click opens a modal dialog and returns only
    // when that is closed. The timer fires in the dialog's own event loop and finds it as the
    // active modal widget.
    QTimer::singleShot(0, [colour] {
      auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      dialog->setCurrentColor(Colour_ToQColor(colour));
      dialog->accept();
    });
    QTest::mouseClick(W<QToolButton>(picker), Qt::LeftButton);
  }

  QWidget* canvas_ = nullptr;
};

// Two bodies hold the same 2-D barcode as the label file stores it: the box,
// the settings and the option record of the symbology (the others are not
// saved), and the module rows drawn from them.
bool SameAsSaved(const LabelObjectBody& a, const LabelObjectBody& b) {
  const Barcode2DSettings& x = a.barcode2D();
  const Barcode2DSettings& y = b.barcode2D();
  bool options = false;
  // Only the option record of x's symbology is compared; that y has the same symbology is checked
  // in the return below. MicroPDF417 is the default branch. Added characters are not compared
  // here, since their own test checks them after undo.
  switch (x.symbology) {
    case kSymbologyPdf417: options = x.pdf417 == y.pdf417; break;
    case kSymbologyQrCode: options = x.qrCode == y.qrCode; break;
    case kSymbologyDataMatrix: options = x.dataMatrix == y.dataMatrix; break;
    case kSymbologyMaxiCode: options = x.maxiCode == y.maxiCode; break;
    default: options = x.microPdf417 == y.microPdf417; break;
  }
  return options && a.points == b.points && x.symbology == y.symbology && x.data == y.data &&
         x.rotation == y.rotation && x.moduleColour == y.moduleColour && x.backgroundColour == y.backgroundColour &&
         x.moduleWidth == y.moduleWidth && x.dataKind == y.dataKind && x.barWidthAdjustment == y.barWidthAdjustment &&
         x.moduleRows == y.moduleRows;
}

// The QR mask in the symbol's format information (first copy, beside the
// top-left finder), and its error correction level bits.
std::pair<int, int> QrFormat(const test::ModuleGrid& g) {
  int bits = 0;
  const auto put = [&](int i, int x, int y) { bits |= g.At(x, y) << i; };
  // The 15 format bits run down column 8 and then left along row 8. Bit 6 sits in row 7 and bit 9
  // in column 5, because row 6 and column 6 belong to the timing patterns.
  for (int i = 0; i <= 5; ++i) put(i, 8, i);
  put(6, 8, 7);
  put(7, 8, 8);
  put(8, 7, 8);
  for (int i = 9; i < 15; ++i) put(i, 14 - i, 8);
  // The QR standard stores the format bits combined with this fixed mask, so the same XOR brings
  // them back.
  bits ^= 0x5412;
  // Of the 15 bits the top two are the level and the next three the mask; the ten below are check
  // bits. Top bits 11 011 give mask 3 and level 3, which is Q.
  return {bits >> 10 & 7, bits >> 13 & 3};
}

TEST_F(Barcode2DPageTest, ChosenOptionsGiveTheChosenShapeAndTheTypedDataReadsBack) {
  using F = ZXing::BarcodeFormat;
  struct Case {
    const char* what;
    const char* type;  // item text of 二维_条码类型组合框
    std::function<void()> options;
    QString data;
    F format;
    std::function<void(const Read&)> check;
  };
  const QString lot = QStringLiteral("Lot 2026-12-15 line 3, 48 cartons");
  const std::vector<Case> cases = {
      {"PDF417 10 rows, 4 columns, level 3", "PDF 417",
       [&] {
         // The row list starts with the automatic item, followed by 3 rows at item 1, so n rows
         // are at item n - 2. Columns stand at their own number, and level n at item n + 1.
         Choose("PDF_行组合框", 10 - 2);
         Choose("PDF_列组合框", 4);
         Choose("PDF_纠错组合框", 3 + 1);
       },
       lot, F::PDF417,
       [&](const Read& r) {
         // Start pattern, left indicator, four data columns, right indicator and stop pattern: 17
         // + 17 + 68 + 17 + 18 = 137 modules across.
         EXPECT_EQ(Shape(), std::make_pair(17 + 17 + 4 * 17 + 17 + 18, 10));
         EXPECT_EQ(Record().pdf417.level, 3);
         EXPECT_EQ(r.level, "3");
       }},
      {"PDF417 automatic rows, 2 columns, level 5, truncated", "PDF 417",
       [&] {
         Choose("PDF_行组合框", 0);
         Choose("PDF_列组合框", 2);
         Choose("PDF_纠错组合框", 5 + 1);
         // The click goes near the left edge, where the tick box is; the middle of a wide check
         // box can lie beyond its text and would not toggle it.
         QTest::mouseClick(W<QCheckBox>("PDF_截短选择框"), Qt::LeftButton, {}, QPoint(8, 8));
       },
       lot, F::PDF417,
       [&](const Read& r) {
         // 69 modules. The rows are automatic in this case, so only the width can be foretold.
         EXPECT_EQ(Shape().first, 17 + 17 + 2 * 17 + 1);  // start, left indicator, data, closing bar
         EXPECT_TRUE(Record().pdf417.truncated);
         EXPECT_EQ(r.level, "5");
       }},
      {"QR version 5, level Q, mask 3", "QR Code",
       [&] {
         Choose("QR_型号组合框", 5);
         Choose("QR_纠错组合框", 2);
         Choose("QR_掩码组合框", 3 + 1);
       },
       lot, F::QRCode,
       [&](const Read& r) {
         // A QR symbol has 17 + 4 * version modules a side: 37 for version 5, and 25 for version 2
         // in the next case.
         EXPECT_EQ(Shape(), std::make_pair(37, 37));
         const auto grid = test::Grid_FromRuns(Rows());
         ASSERT_TRUE(grid);
         EXPECT_EQ(QrFormat(*grid), std::make_pair(3, 3));  // mask 3, level bits of Q
         EXPECT_EQ(r.level, "Q");
       }},
      {"QR version 2, level H, mask 6", "QR Code",
       [&] {
         Choose("QR_型号组合框", 2);
         Choose("QR_纠错组合框", 3);
         Choose("QR_掩码组合框", 6 + 1);
       },
       QStringLiteral("Korvant 2-D"), F::QRCode,
       [&](const Read& r) {
         EXPECT_EQ(Shape(), std::make_pair(25, 25));
         const auto grid = test::Grid_FromRuns(Rows());
         ASSERT_TRUE(grid);
         // Level H is item 3 in the list but has the bits 2 in the symbol, because the standard
         // does not number the levels by strength.
         EXPECT_EQ(QrFormat(*grid), std::make_pair(6, 2));
         EXPECT_EQ(r.level, "H");
       }},
      {"Data Matrix 144x144", "Data Matrix", [&] { ChooseText("DataMatrix_大小", "144×144"); }, lot, F::DataMatrix,
       [&](const Read&) { EXPECT_EQ(Shape(), std::make_pair(144, 144)); }},
      {"Data Matrix 16x48", "Data Matrix", [&] { ChooseText("DataMatrix_大小", "16×48"); }, lot, F::DataMatrix,
       [&](const Read&) { EXPECT_EQ(Shape(), std::make_pair(48, 16)); }},
      {"Data Matrix 24x24", "Data Matrix", [&] { ChooseText("DataMatrix_大小", "24×24"); }, lot, F::DataMatrix,
       [&](const Read&) { EXPECT_EQ(Shape(), std::make_pair(24, 24)); }},
      {"Data Matrix automatic rectangle", "Data Matrix", [&] { Choose("DataMatrix_大小", 0); },
       QStringLiteral("Korvant"), F::DataMatrix,
       [&](const Read&) {
         const auto [w, h] = Shape();
         // The size is left to the encoder, so the check asks only for a symbol wider than it is
         // high.
         EXPECT_GT(w, h);
       }},
      // Upper-case text in C40 takes two thirds of the codewords of ASCII.
      {"Data Matrix ASCII", "Data Matrix",
       [&] {
         // Item 1 is the automatic square. In ASCII the 24 letters take 24 codewords, too many for
         // 20 by 20 with its 22, so 22 by 22 is chosen. C40 packs three letters into two
         // codewords, 16 and a latch, which fit 18 by 18.
         Choose("DataMatrix_大小", 1);
         Choose("DataMatrix_字符集", 0);
       },
       QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWX"), F::DataMatrix,
       [&](const Read&) { EXPECT_EQ(Shape(), std::make_pair(22, 22)); }},
      {"Data Matrix C40", "Data Matrix", [&] { Choose("DataMatrix_字符集", 1); },
       QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWX"), F::DataMatrix,
       [&](const Read&) { EXPECT_EQ(Shape(), std::make_pair(18, 18)); }},
  };
  // The cases build on each other: the C40 case does not choose a size and keeps the automatic
  // square of the ASCII case before it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChooseText("二维_条码类型组合框", c.type);
    // Large modules read well from the screen picture.
    auto* module = W<QLineEdit>("二维条码窄单元值");
    module->setFocus();
    // 40 thousandths of an inch are about 3.8 screen pixels a module.
    module->setText(QStringLiteral("40"));
    QTest::keyClick(module, Qt::Key_Return);
    c.options();
    // Read after the options, whose own edits would otherwise be counted with that of the data.
    const int step = Step();
    // Neighbouring cases of one type can share their text, as the first two PDF417 cases do. The
    // record then already holds it, and typing it must add no step.
    const bool changed = Record().data != Text_Utf8ToGbk(c.data.toStdString());
    TypeData(c.data);
    EXPECT_EQ(Record().data, Text_Utf8ToGbk(c.data.toStdString()));
    EXPECT_EQ(Step(), step + (changed ? 1 : 0));  // the same data again is no edit
    const Read r = Decode(c.format);
    EXPECT_EQ(r.text, c.data.toStdString());
    c.check(r);
  }
}

TEST_F(Barcode2DPageTest, MicroPdf417VariantsHoldTheTypedDataInTheirShape) {
  struct Case {
    int columns;
    int rowsItem;  // item of mPDF_行组合框 after the columns were chosen
    int rows;      // 0: automatic
    QString data;
    int width, height;
  } cases[] = {
      {1, 2, 14, QStringLiteral("Mi 4 rows"), 38, 14},
      {2, 1, 8, QStringLiteral("ABAA"), 55, 8},
      {3, 0, 0, QStringLiteral("Lot 2026-12-15 line 3, 48 cartons"), 82, 0},
      {4, 11, 44, QStringLiteral("Korvant"), 99, 44},
  };
  ChooseText("二维_条码类型组合框", "MicroPDF 417");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.columns);
    Choose("mPDF_列组合框", c.columns);
    EXPECT_EQ(Combo("mPDF_行组合框")->currentIndex(), 0);  // a new column count offers its rows from "Auto"
    // Rows are chosen after the columns, because a new column count refills this list and sets it
    // back to its first item.
    if (c.rowsItem) Choose("mPDF_行组合框", c.rowsItem);
    TypeData(c.data);
    EXPECT_EQ(Record().microPdf417.size.columns, c.columns);
    EXPECT_EQ(Record().microPdf417.size.rows, c.rows);
    const auto grid = test::Grid_FromRuns(Rows());
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->width, c.width);
    // With automatic rows the encoder picks the height, so only the width is compared.
    if (c.height) {
      EXPECT_EQ(grid->height, c.height);
    }
    const std::string text = Text_Utf8ToGbk(c.data.toStdString());
    // The encoder is run again with the same text and size, and its codewords are compared with
    // those read from the drawn rows. A difference therefore points at the drawing or at what the
    // page stored.
    const auto shape = MicroPdf417_Build(text, c.columns, c.rows);
    ASSERT_TRUE(shape);
    const auto read = test::MicroPdf417_Read(*grid);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, shape->codewords);
    // The box follows the symbol: its modules across, its rows of two modules down.
    const LabelObject& o = *TestDoc().labelObjects.At(1);
    // Thousandths of an inch to hundredths of a millimetre: 38 modules of 10 mil would be 38 *
    // 25.4 = 965.2 units wide.
    const double module = Record().moduleWidth * 2.54;
    EXPECT_NEAR(o.body.points.At(2)->x - o.body.points.At(1)->x, c.width * module, 1.0);
    EXPECT_NEAR(o.body.points.At(2)->y - o.body.points.At(1)->y, grid->height * module * Record().microPdf417.rowHeight,
                1.0);
  }
}

// The MaxiCode message window fills its form from the object and composes
// the message; a typed message of mode 4 is one text without postal data.
TEST_F(Barcode2DPageTest, MaxiCodeModesTwoThreeAndFourReadBack) {
  ChooseText("二维_条码类型组合框", "MaxiCode");
  // The control symbol list is switched off for this symbology.
  EXPECT_FALSE(W<QComboBox>("二维码_控制符号组合框")->isEnabled());
  EXPECT_FLOAT_EQ(Record().moduleWidth, 29.742f);  // the fixed size
  EXPECT_EQ(Record().maxiCode.postalCode, "450000");
  EXPECT_EQ(Record().maxiCode.mode, "2");
  // A larger symbol reads better from the screen: the fixed size is turned off.
  QTest::mouseClick(W<QCheckBox>("Maxicode固定尺寸选择框"), Qt::LeftButton, {}, QPoint(8, 8));
  ASSERT_FALSE(Record().maxiCode.fixedSize);
  auto* module = W<QLineEdit>("二维条码窄单元值");
  module->setFocus();
  module->setText(QStringLiteral("60"));
  QTest::keyClick(module, Qt::Key_Return);
  // The reads below need the larger module, so the test stops here if the typed width was not
  // taken.
  ASSERT_FLOAT_EQ(Record().moduleWidth, 60.0f);

  struct Case {
    int modeItem;
    const char* postal;
    const char* country;
    const char* tracking;
    // The literals are split because a hexadecimal escape takes in all hexadecimal digits that
    // follow: written as one piece, 0x1E and the 01 behind it would run together.
    std::string decoded;
  } cases[] = {
      {0, "152382802", "840", "1Z123",
       "[)>\x1E" "01\x1D" "96152382802\x1D" "840\x1D" "012\x1D" "1Z123\x1D" "UPSN\x1D" "06X688\x1D" "097\x1D\x1D" "100/2\x1D"
       "6.5\x1D" "Y\x1D\x1D\x1D\x1E\x04"},
      {1, "AB12CD", "826", "1Z456",
       "[)>\x1E" "01\x1D" "96AB12CD\x1D" "826\x1D" "012\x1D" "1Z456\x1D" "UPSN\x1D" "06X688\x1D" "097\x1D\x1D" "100/2\x1D"
       "6.5\x1D" "Y\x1D\x1D\x1D\x1E\x04"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.postal);
    const int step = Step();
    // Set before the click that opens the modal window. Capturing by reference works because that
    // click returns only after the window was closed.
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      auto* mode = dialog->findChild<QComboBox*>(QStringLiteral("MaxiCode_模式"));
      mode->setCurrentIndex(c.modeItem);
      dialog->findChild<QLineEdit*>(QStringLiteral("邮政编码编辑框"))->setText(QString::fromUtf8(c.postal));
      dialog->findChild<QLineEdit*>(QStringLiteral("国家码编辑框"))->setText(QString::fromUtf8(c.country));
      dialog->findChild<QLineEdit*>(QStringLiteral("索引号编辑框"))->setText(QString::fromUtf8(c.tracking));
      // Emptied to fit the expected text, which has nothing between the separators near its end.
      dialog->findChild<QLineEdit*>(QStringLiteral("收货街道地址编辑框"))->clear();
      QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("确认")), Qt::LeftButton);
    });
    QTest::mouseClick(W<QPushButton>("二维条码_MaxiCode向导按钮"), Qt::LeftButton);
    // The window changes several fields of the record, and together they are one undo step.
    EXPECT_EQ(Step(), step + 1);
    // Item 0 of the list is mode 2 and item 1 is mode 3.
    EXPECT_EQ(Record().maxiCode.mode, std::to_string(c.modeItem + 2));
    EXPECT_EQ(Record().maxiCode.postalCode, c.postal);
    // The record keeps line ends as CR LF in GBK, while the text box gives a single LF, so the
    // record is converted before comparing.
    EXPECT_EQ(W<QPlainTextEdit>("二维_条码数字编辑框")->toPlainText().toStdString(),
              QString::fromStdString(Text_GbkToUtf8(Record().data)).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).toStdString());
    EXPECT_EQ(Decode(ZXing::BarcodeFormat::MaxiCode).text, c.decoded);
  }
  // Mode 4: the first line of the typed message sets it.
  TypeData(QStringLiteral("4\n[)>\\RS01\n\\GS\n96\n450000\n\\GS\n156\n\\GS\n012\n\\GS\nParcel 7 of 9, rack B-4\\RS\\EOT"));
  EXPECT_EQ(Record().maxiCode.mode, "4");
  EXPECT_EQ(Decode(ZXing::BarcodeFormat::MaxiCode).text,
            "[)>\x1E" "01\x1D" "96Parcel 7 of 9, rack B-4\x1E\x04");
}

// Each page edit changes the object once and one undo step puts it back.
TEST_F(Barcode2DPageTest, PageEditsChangeTheObjectOnceAndUndoRestoresIt) {
  // PDF417: a box that is not square, so that a quarter turn shows.
  ChooseText("二维_条码类型组合框", "PDF 417");
  const auto box = [&] {
    const LabelObject& o = *TestDoc().labelObjects.At(1);
    return std::array<float, 4>{o.body.points.At(1)->x, o.body.points.At(1)->y, o.body.points.At(2)->x,
                                o.body.points.At(2)->y};
  };
  const auto click = [&](const char* name) {
    QApplication::processEvents();
    QAbstractButton* b = W<QAbstractButton>(name);
    // Check boxes and radio buttons are clicked at their indicator on the left, plain buttons in
    // the middle.
    const bool boxed = qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b);
    QTest::mouseClick(b, Qt::LeftButton, {}, boxed ? QPoint(8, b->height() / 2) : b->rect().center());
  };
  const auto enter = [&](const char* name, const QString& text) {
    auto* e = W<QLineEdit>(name);
    e->setFocus();
    e->setText(text);
    QTest::keyClick(e, Qt::Key_Return);
  };
  struct Case {
    const char* what;
    // Runs before the box and the undo position are noted, so its own steps do not count for the
    // case.
    std::function<void()> prepare;  // an edit of its own before the one tested, or nothing
    std::function<void()> act;
    std::function<bool(const std::array<float, 4>& before)> holds;
    bool edits = true;  // false: nothing is stored and no step recorded
  };
  const std::function<void()> none;
  // The order matters: a case starts from the record that the one before it left after its redo.
  // The control symbol, for example, goes into the ABCDE typed by the first case.
  const std::vector<Case> cases = {
      {"data", none, [&] { TypeData(QStringLiteral("ABCDE")); }, [&](auto&) { return Record().data == "ABCDE"; }},
      {"control symbol at the caret", none,
       [&] {
         auto* data = W<QPlainTextEdit>("二维_条码数字编辑框");
         QTextCursor cursor = data->textCursor();
         // Position 3 is between C and D, where the symbol has to appear.
         cursor.setPosition(3);
         data->setTextCursor(cursor);
         Choose("二维码_控制符号组合框", 21);  // DC1
         click("二维条码_插入控制符号按钮");
       },
       [&](auto&) { return Record().data == "ABC<DC1>DE"; }},
      {"a separator inserts nothing", none,
       [&] {
         // The separator is set directly, without the activated signal of a user's choice. The
         // button then finds it as the current item and has to insert nothing.
         Combo("二维码_控制符号组合框")->setCurrentIndex(6);
         click("二维条码_插入控制符号按钮");
       },
       [&](auto&) { return Record().data == "ABC<DC1>DE"; }, false},
      // Leaving the data box applies its text as Enter does.
      {"data left with Tab", none, [&] { LeaveData(QStringLiteral("TABBED"), [&](QWidget* box) {
         QTest::keyClick(box, Qt::Key_Tab);
       }); },
       [&](auto&) { return Record().data == "TABBED" && DataBoxText() == "TABBED"; }},
      {"data left by a click on the barcode", none, [&] { LeaveData(QStringLiteral("CLICKED"), [&](QWidget*) {
         // The box text is compared as well as the record, so a page refilled with the old data
         // after the click would be noticed.
         QTest::mouseClick(canvas_, Qt::LeftButton, {}, ObjectCentre());
       }); },
       [&](auto&) { return Record().data == "CLICKED" && DataBoxText() == "CLICKED"; }},
      {"leaving the data box unedited is no edit", none,
       [&] { LeaveData(QString(), [&](QWidget* box) { QTest::keyClick(box, Qt::Key_Tab); }); },
       [&](auto&) { return Record().data == "CLICKED"; }, false},
      {"0 to 90 degrees turns the box about its centre", none,
       [&] {
         click("二维_条码90单选框");
         // After a quarter turn the symbol's length runs down the label, so the height can be
         // typed and the width follows from it.
         EXPECT_FALSE(W<QLineEdit>("属性_总宽框")->isEnabled());
         EXPECT_TRUE(W<QLineEdit>("属性_总高框")->isEnabled());
       },
       [&](const std::array<float, 4>& b) {
         const std::array<float, 4> a = box();
         // The new width must be the old height. The centre is compared by the sum of left and
         // right, so a tolerance of 1 on the sum allows the centre to move by 0.5.
         return Record().rotation == 90 && std::fabs((a[2] - a[0]) - (b[3] - b[1])) < 0.5f &&
                std::fabs((a[0] + a[2]) - (b[0] + b[2])) < 1.0f;
       }},
      {"90 to 270 keeps the box", none, [&] { click("二维_条码270单选框"); },
       [&](const std::array<float, 4>& b) { return Record().rotation == 270 && box() == b; }},
      {"the module spinner stops at 5 mil", [&] { enter("二维条码窄单元值", QStringLiteral("5.6")); },
       [&] { click("二维条码窄单元值_下"); },
       [&](auto&) { return Record().moduleWidth == 5.0f && W<QLineEdit>("二维条码窄单元值")->text() == "5"; }},
      {"7.6 spun up becomes 8", [&] { enter("二维条码窄单元值", QStringLiteral("7.6")); },
       [&] { click("二维条码窄单元值_上"); }, [&](auto&) { return Record().moduleWidth == 8.0f; }},
      {"a module width of 0 keeps the stored one", none, [&] { enter("二维条码窄单元值", QStringLiteral("0")); },
       [&](auto&) { return Record().moduleWidth == 8.0f && W<QLineEdit>("二维条码窄单元值")->text() == "8"; }, false},
      {"a module width below the bound is raised to it", none,
       [&] { enter("二维条码窄单元值", QStringLiteral("0.5")); }, [&](auto&) { return Record().moduleWidth == 5.0f; }},
      {"the bar width spinner stops at 25",
       [&] {
         // 24 is only written into the box; the click on the up arrow then takes it to 25. The two
         // clicks of the case itself must stay at 25 and record no step.
         W<QLineEdit>("二维条码条空值")->setText(QStringLiteral("24"));
         click("二维条码条空值_上");
       },
       [&] {
         click("二维条码条空值_上");
         click("二维条码条空值_上");
       },
       [&](auto&) { return Record().barWidthAdjustment == 25 && W<QLineEdit>("二维条码条空值")->text() == "25"; },
       false},
      {"the bar width spinner steps down", none, [&] { click("二维条码条空值_下"); },
       [&](auto&) { return Record().barWidthAdjustment == 24; }},
      // At 270 degrees the rows run down the label: the height is the symbol's length.
      {"a typed height sets the module width from whole modules", none,
       [&] { enter("属性_总高框", QStringLiteral("30")); },
       [&](auto&) {
         const std::array<float, 4> a = box();
         const auto grid = test::Grid_FromRuns(Rows());
         // 30 mm are 3000 units, shared among the modules along the symbol and rounded to three
         // decimals. A symbol 103 modules long would give 3000 / 103 / 2.54 = 11.467 mil.
         const float expected = float(std::round(3000.0 / grid->width / 2.54 * 1000) / 1000);
         // The size across follows from the same module width: number of rows times row height
         // times module.
         const float across = float(grid->height) * float(Record().pdf417.rowHeight) * expected * 2.54f;
         return Record().moduleWidth == expected && std::fabs((a[3] - a[1]) - grid->width * expected * 2.54f) < 0.5f &&
                std::fabs((a[2] - a[0]) - across) < 0.5f;
       }},
      {"a typed size of 0 is refused", none, [&] { enter("属性_总高框", QStringLiteral("0")); },
       [&](const std::array<float, 4>& b) { return box() == b; }, false},
      {"a type change to QR Code", none, [&] { ChooseText("二维_条码类型组合框", "QR Code"); },
       [&](auto&) { return Record().symbology == kSymbologyQrCode && Record().data == "Korvant"; }},
      {"QR version 7 enables enlarging", none,
       [&] {
         Choose("QR_型号组合框", 7);
         EXPECT_TRUE(W<QCheckBox>("QR_自动变大")->isEnabled());
       },
       [&](auto&) { return Record().qrCode.version == 7; }},
      {"a type change puts in the sample data and its options", none,
       [&] { ChooseText("二维_条码类型组合框", "PDF 417"); },
       [&](auto&) {
         // Rows of -1 mean automatic. The options start afresh with the new type, and the text is
         // the sample and not the data typed earlier.
         return Record().symbology == kSymbologyPdf417 && Record().data == "Korvant" && Record().pdf417.rows == -1 &&
                Record().dataKind == 0;
       }},
      {"the shown type again changes nothing", none, [&] { ChooseText("二维_条码类型组合框", "PDF 417"); },
       [&](auto&) { return Record().symbology == kSymbologyPdf417; }, false},
      {"PDF417 rows 3 store 3", none, [&] { Choose("PDF_行组合框", 1); },
       [&](auto&) { return Record().pdf417.rows == 3; }},
      {"the same colour again is no edit", none, [&] { PickColour("二维_条码颜色器1", Record().moduleColour); },
       [&](auto&) { return true; }, false},
      {"another colour", none, [&] { PickColour("二维_条码颜色器1", 0x800000); },
       [&](auto&) { return Record().moduleColour == 0x800000; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.prepare) c.prepare();
    // A copy of the whole object, since the one in the document is about to change.
    const LabelObject before = *TestDoc().labelObjects.At(1);
    const std::array<float, 4> b = box();
    const int step = Step();
    c.act();
    EXPECT_TRUE(c.holds(b));
    if (!c.edits) {
      EXPECT_EQ(Step(), step);
      // No step was recorded, so an undo here would take back the edit of an earlier case.
      continue;
    }
    EXPECT_EQ(Step(), step + 1);
    // Undo puts the record back as the label file holds it.
    window_->findChild<QAction*>(QStringLiteral("工具条_撤消"))->trigger();
    EXPECT_TRUE(SameAsSaved(TestDoc().labelObjects.At(1)->body, before.body));
    window_->findChild<QAction*>(QStringLiteral("工具条_重做"))->trigger();
    // Redo has to bring back the same result, measured against the box from before the edit. It
    // also leaves the edited record in place for the next case.
    EXPECT_TRUE(c.holds(b));
    // The page follows the object after undo and redo.
    Select1();
  }
}

// A symbol whose data no longer encodes shows the failure frame; a typed size
// or a mouse resize has no symbol to fit and is refused with no undo step,
// where the same gestures on a symbol that encodes fit it.
TEST_F(Barcode2DPageTest, ASymbolWhoseDataDoesNotEncodeTakesNoSize) {
  ChooseText("二维_条码类型组合框", "QR Code");
  // Version 1 with enlarging off cannot grow. It holds at most 25 characters of this kind, and the
  // second text has 41.
  Choose("QR_型号组合框", 1);
  auto* enlarge = W<QCheckBox>("QR_自动变大");
  // A click toggles the box, so it is made only when the box is ticked.
  if (enlarge->isChecked()) QTest::mouseClick(enlarge, Qt::LeftButton, {}, QPoint(8, enlarge->height() / 2));
  ASSERT_FALSE(Record().qrCode.autoEnlarge);
  auto* width = W<QLineEdit>("属性_总宽框");
  const auto typeWidth = [&](const QString& text) {
    width->setFocus();
    width->setText(text);
    QTest::keyClick(width, Qt::Key_Return);
    QApplication::processEvents();
  };
  struct Case {
    const char* data;
    bool encodes;
  };
  for (const Case& c : {Case{"QR-1", true}, Case{"MORE THAN A VERSION 1 SYMBOL HOLDS AT ALL", false}}) {
    SCOPED_TRACE(c.data);
    TypeData(QString::fromUtf8(c.data));
    // The record takes the data even when it cannot be encoded; only the symbol is missing.
    ASSERT_EQ(Record().data, c.data);
    ASSERT_EQ(Decode(ZXing::BarcodeFormat::QRCode).text, c.encodes ? c.data : "<not decoded>");
    for (const bool typed : {true, false}) {
      SCOPED_TRACE(typed ? "typed width" : "mouse resize");
      const std::array<float, 4> before = Box();
      const QString shown = width->text();
      const int step = Step();
      // The width box works in millimetres and the object in hundredths of them, so this asks for
      // 12 mm more than now. The drag of 60 pixels asks for about 15.9 mm more.
      if (typed) typeWidth(QString::number((before[2] - before[0]) / 100 + 12));
      else DragCornerHandle(QPoint(60, 60));
      if (c.encodes) {
        // Asks for 5 mm of growth, well below what was typed or dragged, because the size is
        // fitted to the symbol.
        EXPECT_GT(Box()[2] - Box()[0], before[2] - before[0] + 500);
        EXPECT_EQ(Step(), step + 1);
        continue;
      }
      EXPECT_EQ(Box(), before);
      EXPECT_EQ(Step(), step);
      // After a refused width the box shows the former value again and not the one typed.
      EXPECT_EQ(width->text(), shown);
    }
  }
}

// Added characters on the 2-D page: the box and the window each store one
// step, the symbol encodes prefix + data + suffix while the box is ticked,
// and undo gives every step back.
TEST_F(Barcode2DPageTest, AddedCharactersAreEncodedAroundTheDataOneStepEach) {
  ChooseText("二维_条码类型组合框", "QR Code");
  TypeData(QStringLiteral("LOT-42"));
  ASSERT_EQ(Decode(ZXing::BarcodeFormat::QRCode).text, "LOT-42");
  const auto click = [&](const char* name) {
    QApplication::processEvents();
    QAbstractButton* b = W<QAbstractButton>(name);
    ASSERT_TRUE(b->isVisible() && b->isEnabled()) << name;
    const bool boxed = qobject_cast<QCheckBox*>(b) != nullptr;
    QTest::mouseClick(b, Qt::LeftButton, {}, boxed ? QPoint(8, b->height() / 2) : b->rect().center());
  };
  // Opens the window with its button, types head and tail, presses OK.
  const auto window = [&](const QString& head, const QString& tail) {
    bool seen = false;
    QApplication::processEvents();  // before the window's timer is set
    // The click that opens the window has to follow without running events in between, or the
    // timer would fire with no window open.
    QTimer::singleShot(0, [&] {
      auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(d, nullptr);
      seen = d->objectName() == QStringLiteral("附加字符设置");
      d->findChild<QLineEdit*>(QStringLiteral("首部文字框"))->setText(head);
      d->findChild<QLineEdit*>(QStringLiteral("尾部文字框"))->setText(tail);
      QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("确认")), Qt::LeftButton);
    });
    QAbstractButton* open = W<QAbstractButton>("二维条码_是否附加字符按钮");
    ASSERT_TRUE(open->isVisible() && open->isEnabled());
    QTest::mouseClick(open, Qt::LeftButton);
    // Fails when another window opened, or when none did and the timer never ran in time.
    EXPECT_TRUE(seen);
  };
  struct Case {
    const char* what;
    std::function<void()> act;
    bool on;
    const char* prefix;
    const char* suffix;
    const char* read;
    int steps;
  };
  // Each case works on the state left by the one before, and steps says whether it is an edit.
  // Entering the same head and tail again gives 0.
  const Case cases[] = {
      {"ticked", [&] { click("二维条码_是否附加字符选择框"); }, true, "", "", "LOT-42", 1},
      {"head and tail", [&] { window(QStringLiteral("KV-"), QStringLiteral("-Z")); }, true, "KV-", "-Z", "KV-LOT-42-Z", 1},
      {"the same again", [&] { window(QStringLiteral("KV-"), QStringLiteral("-Z")); }, true, "KV-", "-Z", "KV-LOT-42-Z", 0},
      {"tail only", [&] { window(QString(), QStringLiteral("/9")); }, true, "", "/9", "LOT-42/9", 1},
      {"unticked", [&] { click("二维条码_是否附加字符选择框"); }, false, "", "/9", "LOT-42", 1},
  };
  std::vector<Barcode2DSettings> before;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Copies the record before the act; the loop at the end compares each undo with it.
    before.push_back(Record());
    const int step = Step();
    c.act();
    EXPECT_EQ(Record().addCharacters, c.on);
    EXPECT_EQ(Record().prefix, c.prefix);
    // Unticking keeps the stored suffix: the last case still has /9 in the record while the symbol
    // reads LOT-42.
    EXPECT_EQ(Record().suffix, c.suffix);
    EXPECT_EQ(Record().data, "LOT-42");
    EXPECT_EQ(W<QPushButton>("二维条码_是否附加字符按钮")->isEnabled(), c.on);
    EXPECT_EQ(Step(), step + c.steps);
    EXPECT_EQ(Decode(ZXing::BarcodeFormat::QRCode).text, c.read);
  }
  // Undo goes backwards through the cases. One without a step is skipped, or its undo would take
  // back the case before it and every later comparison would be one off.
  for (int i = int(std::size(cases)) - 1; i >= 0; --i) {
    SCOPED_TRACE(cases[i].what);
    if (cases[i].steps == 0) continue;
    window_->findChild<QAction*>(QStringLiteral("工具条_撤消"))->trigger();
    EXPECT_EQ(Record().addCharacters, before[std::size_t(i)].addCharacters);
    EXPECT_EQ(Record().prefix, before[std::size_t(i)].prefix);
    EXPECT_EQ(Record().suffix, before[std::size_t(i)].suffix);
    // After undoing a case the symbol reads as it did after the case before; in front of the first
    // stands the plain data.
    EXPECT_EQ(Decode(ZXing::BarcodeFormat::QRCode).text, i > 0 ? cases[i - 1].read : "LOT-42");
  }
}

// Showing an object fills the page by the index maps.
TEST_F(Barcode2DPageTest, ShowingAnObjectFillsThePageFromItsRecord) {
  const int step = Step();
  LabelObject& o = *TestDoc().labelObjects.At(1);
  // The record is changed directly and not through the page, so no undo step is made and the page
  // learns of it only when Select1 shows the object again.
  Barcode2DSettings& b = o.body.barcode2D();
  b.symbology = kSymbologyPdf417;
  // In this order: level 5, 3 rows, 7 columns, row height 4, truncated. The lists show them at
  // items 6, 1, 7 and 3, since each list starts at a different value.
  b.pdf417 = {5, 3, 7, 4, true};
  b.rotation = 180;
  Select1();
  EXPECT_EQ(Combo("二维_条码类型组合框")->currentText(), QStringLiteral("PDF 417"));
  EXPECT_EQ(Combo("PDF_行组合框")->currentIndex(), 1);
  EXPECT_EQ(Combo("PDF_列组合框")->currentIndex(), 7);
  EXPECT_EQ(Combo("PDF_纠错组合框")->currentIndex(), 6);
  EXPECT_EQ(Combo("PDF_高宽比组合框")->currentIndex(), 3);
  EXPECT_TRUE(W<QCheckBox>("PDF_截短选择框")->isChecked());
  EXPECT_TRUE(W<QRadioButton>("二维_条码180单选框")->isChecked());
  b.symbology = kSymbologyQrCode;
  // Level 3 is the item of the same number, version 0 is automatic, and mask -1 is the automatic
  // item 0.
  b.qrCode = {3, 0, true, -1};
  Select1();
  EXPECT_EQ(W<QTabWidget>("二维_高级选择夹1")->currentIndex(), 1);
  EXPECT_EQ(Combo("QR_纠错组合框")->currentIndex(), 3);
  // The record has enlarging on, yet the box is disabled: with an automatic version there is no
  // fixed size to enlarge.
  EXPECT_FALSE(W<QCheckBox>("QR_自动变大")->isEnabled());  // automatic version
  EXPECT_EQ(Combo("QR_掩码组合框")->currentIndex(), 0);
  b.symbology = kSymbologyDataMatrix;
  b.dataMatrix = {29, 4};
  Select1();
  EXPECT_EQ(Combo("DataMatrix_大小")->currentText(), QString::fromUtf8("16×48"));
  EXPECT_EQ(Combo("DataMatrix_字符集")->currentIndex(), 4);
  b.symbology = kSymbologyMicroPdf417;
  // Two columns, 23 rows and a row height of 3, which is item 2 of its list.
  b.microPdf417 = {{"", 2, 23}, 3};
  Select1();
  EXPECT_EQ(Combo("mPDF_列组合框")->currentIndex(), 2);
  EXPECT_EQ(Combo("mPDF_行组合框")->currentText(), QStringLiteral("23"));
  // The automatic item and the seven row counts that MicroPDF417 has for two columns.
  EXPECT_EQ(Combo("mPDF_行组合框")->count(), 8);
  EXPECT_EQ(Combo("mPDF_高宽比组合框")->currentIndex(), 2);
  EXPECT_EQ(Step(), step);  // showing records nothing
}

// Under the pixel driver module widths are whole printer dots: the size
// boxes' spinners step the module by one dot, a typed width is snapped.
TEST_F(Barcode2DPageTest, UnderThePixelDriverModuleWidthsAreWholeDots) {
  ChooseText("二维_条码类型组合框", "QR Code");
  TestDoc().printSettings.pixelDriver = true;
  TestDoc().printSettings.designResolution = 300;  // 12 dots a millimetre: 3.28 mil a dot
  auto* module = W<QLineEdit>("二维条码窄单元值");
  module->setFocus();
  module->setText(QStringLiteral("20"));
  QTest::keyClick(module, Qt::Key_Return);
  // 20 / 3.28 is about 6.1, so the typed width is snapped to 6 dots, and 6 * 3.28 = 19.68.
  EXPECT_EQ(module->text(), QStringLiteral("19.68"));  // six dots
  EXPECT_FLOAT_EQ(Record().moduleWidth, 19.68f);
  const int step = Step();
  QApplication::processEvents();
  // The arrow belongs to the total width but works on the module: one dot more for each module,
  // from 6 to 7, and the box follows from that.
  QTest::mouseClick(W<QToolButton>("属性_总宽框_上"), Qt::LeftButton);
  EXPECT_FLOAT_EQ(Record().moduleWidth, 22.96f);  // seven dots
  EXPECT_EQ(Step(), step + 1);
}

}  // namespace
}  // namespace kv
