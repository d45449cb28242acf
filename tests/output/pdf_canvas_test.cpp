// A label holding every object kind, printed to the PDF-file printer and
// drawn on a 300-dpi canvas: the two pictures agree, and every barcode on
// both decodes.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>

#include <ZXing/ReadBarcode.h>

#include <set>

#include "output/label_engine.h"
#include "output_test_support.h"

namespace kv {
namespace {

using test::Add;

// The same label is printed to a PDF and drawn on a canvas, and the two pictures are compared
// pixel by pixel and by reading their barcodes. EveryKindLabel fills the shared document, the main
// test rasterises the PDF with pdftoppm and draws the preview at the same size, and Decoded reads
// three fixed areas of each picture. Positions are hundredths of a millimetre, at 300 dpi about
// 0.118 pixel each. The areas in Decoded follow the barcode positions set here, so the two must
// change together. A target must be ended before its file or picture is read.
void EveryKindLabel() {
  test::PlainLabel(100, 70);
  LabelObject& line = Add(kKindLine, 300, 300, 4000, 300);
  line.body.line() = LineStyle{.penType = 1, .width = 2, .colour = 0, .startArrow = true, .arrowSize = 1};
  LabelObject& ellipse = Add(kKindEllipse, 300, 500, 1500, 1300);
  ellipse.body.ellipse() = ShapeStyle{.penType = 1, .borderWidth = 1, .fillColour = 0xC0C0C0, .hatchStyle = 1};
  LabelObject& rect = Add(kKindRectangle, 1700, 500, 3000, 1300);
  rect.body.rectangle().penType = 1;
  rect.body.rectangle().borderWidth = 1;
  rect.body.rectangle().fillColour = kNoColour;
  rect.body.rectangle().hatchStyle = 3;
  rect.body.rectangle().rounded = true;
  rect.body.rectangle().cornerSize = 300;
  LabelObject& gradient = Add(kKindGradient, 3200, 500, 4500, 1300);
  gradient.body.gradient().colours = {0xFFFFFF, 0x404040};
  gradient.body.gradient().direction = 2;
  LabelObject& diamond = Add(kKindDiamond, 4700, 500, 6000, 1300);
  diamond.body.diamond() = ShapeStyle{.penType = 1, .borderWidth = 1, .fillColour = kNoColour, .hatchStyle = 1};
  LabelObject& para = Add(kKindParagraph, 300, 1500, 3000, 2500);
  para.body.paragraph().lines = {test::Gbk("段落第一行"), "Second line"};
  para.body.paragraph().font.size = 10;
  para.body.paragraph().backColour = kNoColour;
  LabelObject& picture = Add(kKindPicture, 6200, 500, 7200, 1300);
  {
    // The picture is made in memory, so the test needs no image file. One even grey stays the same
    // however it is scaled, and at 60 it is dark enough to count as ink in the comparison.
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(qRgb(60, 60, 60));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    picture.body.picture().source = kPictureEmbedded;
    picture.body.picture().pictureBytes = bytes.toStdString();
    picture.body.picture().transparentColour = kNoColour;
  }
  LabelObject& code = Add(kKindBarcode, 300, 2800, 5000, 4300);
  code.body.barcode().symbology = 33;
  code.body.barcode().data = "KORVANT-128";
  code.body.barcode().showText = true;
  code.body.barcode().font.face = "Arial";
  code.body.barcode().font.size = 8;
  // Modules of whole dots at the 300 dpi the label prints at (10, 20 mil):
  // a printer draws every module in whole dots, the preview at its width.
  code.body.barcode().options.narrowModule = 10;
  code.body.barcode().options.ratio = 2.5f;
  code.body.barcode().backgroundColour = kNoColour;
  // A data source has nothing to draw, but it must not make the label fail.
  Add(kKindDataSource, 0, 0, 100, 100);
  LabelObject& text = Add(kKindText, 300, 4600, 2000, 5100);
  text.body.text().content = test::Gbk("标签 Text");
  text.body.text().charHeight = 400;
  text.body.text().backColour = kNoColour;
  text.body.text().fontDetails.faceBytes = test::Gbk("宋体");
  LabelObject& upright = Add(kKindText, 9500, 300, 9900, 2000);
  upright.body.text().content = "UP90";
  upright.body.text().rotation = 90;
  upright.body.text().charHeight = 350;
  upright.body.text().backColour = kNoColour;
  Add(kKindTable, 0, 0, 100, 100);
  LabelObject& curve = Add(kKindCurve, 300, 5300, 3000, 6500);
  // The points are label coordinates, not offsets from the object's box; they span the same 300 to
  // 3000 by 5300 to 6500 as the box given to Add. The polygon's vertices below follow the same
  // rule.
  curve.body.curve() = CurveShape{.penType = 1, .width = 1, .points = {{300, 6500}, {1600, 5300}, {3000, 6500}},
                                .roughness = 2};
  LabelObject& polygon = Add(kKindPolygon, 3200, 5300, 4500, 6500);
  polygon.body.polygon().vertices = {{3200, 6500}, {3850, 5300}, {4500, 6500}};
  polygon.body.polygon().penType = 1;
  polygon.body.polygon().fillColour = 0x808080;
  polygon.body.polygon().hatchStyle = 1;
  LabelObject& qr = Add(kKindBarcode2D, 6000, 4600, 8000, 6600);
  qr.body.barcode2D().symbology = kSymbologyQrCode;
  qr.body.barcode2D().data = "https://korvant.example/qr";
  // 20 mil at 300 dpi is 6 whole dots. A width such as 15 mil would be 4.5 dots, which the printer
  // rounds and the preview does not, so the pictures would drift apart.
  qr.body.barcode2D().moduleWidth = 20;
  qr.body.barcode2D().qrCode.mask = -1;
  qr.body.barcode2D().qrCode.level = 1;
  qr.body.barcode2D().backgroundColour = kNoColour;
  LabelObject& dm = Add(kKindBarcode2D, 8400, 4600, 9600, 5800);
  dm.body.barcode2D().symbology = kSymbologyDataMatrix;
  dm.body.barcode2D().data = "DM-0042";
  dm.body.barcode2D().moduleWidth = 20;
  dm.body.barcode2D().rotation = 90;
  dm.body.barcode2D().dataMatrix.size = kDataMatrixAutoSquare;
  dm.body.barcode2D().backgroundColour = kNoColour;
}

// The symbols read back from the part of the picture around each barcode
// object (hundredths of a millimetre at 300 dpi).
std::set<std::string> Decoded(const QImage& picture) {
  // One byte per pixel is the layout that ImageFormat::Lum expects below.
  const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
  // One area per symbol, because ReadBarcode returns a single result. Each leaves blank space
  // round its object and keeps the neighbour out: the QR area ends at 5800 + 2600 = 8400, where
  // the Data Matrix box begins.
  const QRectF areas[] = {{0, 2600, 6500, 1900}, {5800, 4400, 2600, 2400}, {8200, 4400, 1800, 1600}};
  std::set<std::string> texts;
  for (const QRectF& area : areas) {
    const double s = 300 / 2540.0;
    const QImage part = grey.copy(QRectF(area.x() * s, area.y() * s, area.width() * s, area.height() * s).toRect());
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::Code128 | ZXing::BarcodeFormat::QRCode |
                     ZXing::BarcodeFormat::DataMatrix);
    // The Data Matrix object is turned by 90 degrees.
    hints.setTryRotate(true);
    hints.setTryHarder(true);
    // The view points into the picture without copying it, so part must live until the read is
    // done. The line length is passed because QImage pads its rows to a multiple of 4 bytes, which
    // can be more than the width.
    const ZXing::Result r = ZXing::ReadBarcode(
        ZXing::ImageView(part.constBits(), part.width(), part.height(), ZXing::ImageFormat::Lum,
                         int(part.bytesPerLine())),
        hints);
    // A symbol that cannot be read is simply missing from the set, and the comparison with the
    // three expected texts then fails.
    if (r.isValid()) texts.insert(std::string(r.bytes().begin(), r.bytes().end()));
  }
  return texts;
}

// There is no SetUp for the page or the cell, so each test builds its own page and sets the cell
// offset it relies on; test::Label() keeps its values from one test to the next.
class PdfCanvasTest : public test::StateTest {};

TEST_F(PdfCanvasTest, PrintedAndPreviewedLabelsAgreeAndDecode) {
  // A missing tool fails the test rather than skipping it, so the comparison cannot drop out
  // unnoticed.
  if (QStandardPaths::findExecutable("pdftoppm").isEmpty()) GTEST_FAIL() << "pdftoppm (poppler-utils) is missing";
  EveryKindLabel();
  TestDoc().printSettings.pixelDriver = false;
  test::Label().cellX = test::Label().cellY = 0;
  const test::TempDir dir;
  const QString pdf = QString::fromStdString(dir.File("label.pdf"));
  {
    // The printer and its target live only in this block, so both are gone before pdftoppm opens
    // the file.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setResolution(300);
    printer.setPageSize(QPageSize(QSizeF(100, 70), QPageSize::Millimeter));
    // Without margins the label's corner is the paper's corner, as on the canvas; a margin would
    // shift the whole printed picture.
    printer.setPageMargins(QMarginsF(0, 0, 0, 0));
    DeviceTarget target(printer, false);
    ASSERT_TRUE(target.IsOpen());
    // RecordedTarget is not used here, so the document has to be told the device's dpi by hand,
    // and before On takes the job.
    TestDoc().printerDpi = target.Dpi();
    ASSERT_EQ(PrintEngine::PrintLabel(test::Label().On(target)), 1);
    ASSERT_TRUE(target.End());
  }
  QProcess raster;
  // At 300 dpi one pixel stands for one printed dot. With -singlefile no page number is added to
  // the name, so the result is printed.pgm.
  raster.start("pdftoppm", {"-r", "300", "-gray", "-singlefile", pdf, QString::fromStdString(dir.File("printed"))});
  // The wait also returns false when the program could not be started.
  ASSERT_TRUE(raster.waitForFinished(30000) && raster.exitCode() == 0);
  const QImage printed = QImage(QString::fromStdString(dir.File("printed.pgm"))).convertToFormat(QImage::Format_Grayscale8);
  ASSERT_FALSE(printed.isNull());

  // Taking the size from the printed picture lets one pair of coordinates index both pictures.
  QImage canvas(printed.width(), printed.height(), QImage::Format_RGB32);
  canvas.fill(Qt::white);
  {
    const auto target = DeviceTarget::Canvas(canvas, 300);
    ASSERT_EQ(PrintEngine::DrawLabelOnCanvas(test::Label().On(*target)), 1);
    target->End();
  }
  const QImage previewed = canvas.convertToFormat(QImage::Format_Grayscale8);
  // Any value of the variable keeps both pictures in the working directory for a look by eye.
  if (qEnvironmentVariableIsSet("KV_KEEP_OUTPUT")) {
    printed.save("printed.png");
    previewed.save("previewed.png");
  }

  // Pixels that differ by more than half the grey scale, allowing one pixel
  // of shift for the rasteriser's rounding.
  int differing = 0, inked = 0;
  // The outermost pixels are left out so that the neighbour search of one pixel each way stays
  // inside the picture.
  for (int y = 1; y + 1 < printed.height(); ++y)
    for (int x = 1; x + 1 < printed.width(); ++x) {
      const int a = qGray(printed.pixel(x, y));
      if (a < 128) ++inked;
      bool matched = false;
      // A pixel matches when any of the nine preview pixels around it is within 128. Black against
      // white is 255 apart and fails; the polygon's grey of 128 against white is 127 apart and
      // passes.
      for (int dy = -1; dy <= 1 && !matched; ++dy)
        for (int dx = -1; dx <= 1 && !matched; ++dx)
          matched = std::abs(a - qGray(previewed.pixel(x + dx, y + dy))) <= 128;
      differing += !matched;
    }
  // Two blank pictures would agree perfectly, so a minimum of ink is required first. It also gives
  // the next limit a base: 20000 inked pixels allow fewer than 400 differing ones.
  EXPECT_GT(inked, 20000);
  EXPECT_LT(differing, inked / 50) << "pictures kept in " << dir.path();

  const std::set<std::string> expected = {"KORVANT-128", "https://korvant.example/qr", "DM-0042"};
  EXPECT_EQ(Decoded(printed), expected);
  EXPECT_EQ(Decoded(previewed), expected);
}

// A canvas label drawn label-relative in a cell away from the paper's corner
// gets its linear barcode in that cell, as every other object: nothing is
// drawn before the cell, and the symbol decodes from the cell.
TEST_F(PdfCanvasTest, ACanvasCellGetsItsOwnLinearBarcode) {
  test::PlainLabel(50, 30);
  LabelObject& code = Add(kKindBarcode, 200, 200, 4800, 2000);
  code.body.barcode().symbology = 33;
  code.body.barcode().data = "CELL-2";
  // 12 mil is 3.6 pixels at 300 dpi. Whole dots are not needed, as nothing is compared with a
  // printed picture here.
  code.body.barcode().options.narrowModule = 12;
  code.body.barcode().options.ratio = 2.5f;
  code.body.barcode().backgroundColour = kNoColour;
  const double s = 300 / 2540.0;
  // The paper is 110 x 30 mm, so the 50 mm label in the cell at 5500 ends at 10500, inside the
  // right edge.
  QImage paper(int(11000 * s), int(3000 * s), QImage::Format_RGB32);
  paper.fill(Qt::white);
  {
    const auto target = DeviceTarget::Canvas(paper, 300);
    test::Label().cellX = 5500;  // the second cell of a row
    ASSERT_EQ(PrintEngine::DrawLabelOnCanvas(test::Label().On(*target)), 1);
    target->End();
  }
  const QImage grey = paper.convertToFormat(QImage::Format_Grayscale8);
  int inkBefore = 0;
  for (int y = 0; y < grey.height(); ++y)
    for (int x = 0; x < int(5500 * s) - 2; ++x) inkBefore += qGray(grey.pixel(x, y)) < 128;
  EXPECT_EQ(inkBefore, 0) << "drawn outside its cell";
  // Only the cell's own 590 pixel columns go to the reader, so a symbol drawn elsewhere on the
  // paper could not pass.
  const QImage cell = grey.copy(QRect(int(5500 * s), 0, int(5000 * s), grey.height()));
  ZXing::DecodeHints hints;
  hints.setFormats(ZXing::BarcodeFormat::Code128);
  const ZXing::Result r = ZXing::ReadBarcode(
      ZXing::ImageView(cell.constBits(), cell.width(), cell.height(), ZXing::ImageFormat::Lum, int(cell.bytesPerLine())),
      hints);
  EXPECT_EQ(std::string(r.bytes().begin(), r.bytes().end()), "CELL-2");
}

}  // namespace
}  // namespace kv
