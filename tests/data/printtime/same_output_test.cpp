// The printed PDF and the preview pictures of a label bound to a CSV file and
// an SQLite table, with an object of every kind beside the bound ones, are
// the pictures kept in same_output/: a change inside the output engine that
// moves one pixel of a job shows here. KV_WRITE_REFERENCE=1 writes the
// pictures anew (after a change that means to alter the output).
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>


#include <algorithm>

#include <string>
#include <vector>

#include "../../printjob/job_recorder.h"
#include "data/printtime/field_values.h"
#include "data/printtime/job_data.h"
#include "printjob/preview_page.h"
#include "printjob/print_launch.h"
#include "printjob/printer_job.h"
#include "printjob/printer_services.h"
#include "decoded_symbols.h"
#include "print_time_fixture.h"
#include "build_paths.h"

namespace kv {
namespace {

using test::Gbk;

// The kept pictures this test compares with.
QString SameOutputDir() { return QString::fromStdString(test::Source("tests/data/printtime/same_output")); }

// The returned reference is to the copy held by the list, not to the local object: the list counts
// from 1, so At(Count()) is the one just appended. The caption takes its number before the append,
// so the first object on an empty label is "obj1". BuildLabel finishes with each reference before
// it calls Add again, so nothing rests on elements staying in place while the list grows.
LabelObject& Add(int kind, float x1, float y1, float x2, float y2) {
  LabelObject o;
  o.body.kind = kind;
  o.caption = Gbk("obj" + std::to_string(TestDoc().labelObjects.Count() + 1));
  *o.body.points.At(1) = {x1, y1};
  *o.body.points.At(2) = {x2, y2};
  TestDoc().labelObjects.Append(o);
  return *TestDoc().labelObjects.At(TestDoc().labelObjects.Count());
}

class SameOutputTest : public test::PrintTimeTest {
 protected:
  PrintRun run_;
  void SetUp() override {
    PrintTimeTest::SetUp();
    // These hooks are reached through a function and not held by the fixture, and the test's
    // preview hook captures its own locals by reference. Each test therefore starts with empty
    // hooks.
    PrintLaunch_Windows() = {};
  }

  // An 80 x 50 mm label two across on a 170 x 55 mm strip: shapes, a
  // paragraph, texts, a serial Code 128, and a text, a Code 128, a QR Code
  // and a paragraph bound to six CSV records and four SQLite rows.
  void BuildLabel() {
    LabelPage& page = TestDoc().labelPage;
    page.width = 80;
    page.height = 50;
    page.shape = kShapeRoundedRectangle;
    page.cornerAngle = 10;
    page.backgroundColour = 0xFFFFFF;
    page.hatchStyle = 1;
    PrintSettings& p = TestDoc().printSettings;
    p.paperWidth = 170;
    p.paperHeight = 55;
    p.autoRowsColumns = 0;
    // The grid fits the strip: 2 margin + 80 label + 4 gap + 80 label = 166 of 170 mm across, and
    // 2 + 50 = 52 of 55 mm down.
    p.columns = 2;
    p.rows = 1;
    p.horizontalGap = 4;
    p.leftMargin = 2;
    p.topMargin = 2;
    p.quantity = 1;
    p.startPosition = 1;
    // One copy for each of the six CSV records gives six labels, and two cells a page make the
    // three pages the test asserts. Changing the copies, the columns or the number of records
    // changes that count.
    p.copies.copiesPerRecord = 1;
    p.printBorder = true;

    std::vector<std::string> lines;
    // The first field is plain ASCII because the bound Code 128 carries it and the test decodes
    // it; the second, with Chinese, goes to the bound paragraph.
    for (int i = 1; i <= 6; ++i) lines.push_back("CSV-" + std::to_string(i) + ",第" + std::to_string(i) + "行");
    AddSource("csv", Csv("list.csv", lines, "", 0));
    // Two rows fewer than the CSV has records, on purpose for the checks: records 5 and 6 have no
    // row here, so page 3 is expected to show no QR Code. The codes are expected to read a to d,
    // the second value of each row.
    AddSource("db", Sqlite(MakeSqlite("g.db", {{"SQ-1", "a", 1}, {"SQ-2", "b", 2}, {"SQ-3", "c", 3},
                                               {"SQ-4", "d", 4}}),
                           "", 0));

    LabelObject& line = Add(kKindLine, 200, 200, 3000, 200);
    line.body.line() = LineStyle{.penType = 1, .width = 2, .colour = 0, .startArrow = true, .arrowSize = 1};
    LabelObject& ellipse = Add(kKindEllipse, 200, 400, 1200, 1000);
    ellipse.body.ellipse() = ShapeStyle{.penType = 1, .borderWidth = 1, .fillColour = 0xC0C0C0, .hatchStyle = 1};
    LabelObject& rect = Add(kKindRectangle, 1400, 400, 2400, 1000);
    rect.body.rectangle().penType = 1;
    rect.body.rectangle().borderWidth = 1;
    rect.body.rectangle().fillColour = kNoColour;
    rect.body.rectangle().hatchStyle = 3;
    rect.body.rectangle().rounded = true;
    rect.body.rectangle().cornerSize = 200;
    LabelObject& gradient = Add(kKindGradient, 2600, 400, 3600, 1000);
    gradient.body.gradient().colours = {0xFFFFFF, 0x404040};
    gradient.body.gradient().direction = 2;
    LabelObject& diamond = Add(kKindDiamond, 3800, 400, 4800, 1000);
    diamond.body.diamond() = ShapeStyle{.penType = 1, .borderWidth = 1, .fillColour = kNoColour, .hatchStyle = 1};
    LabelObject& curve = Add(kKindCurve, 5000, 300, 7800, 1200);
    curve.body.curve() = CurveShape{.penType = 1, .width = 1, .points = {{5000, 1200}, {6400, 300}, {7800, 1200}},
                                  .roughness = 2};
    LabelObject& polygon = Add(kKindPolygon, 6000, 3600, 7000, 4800);
    polygon.body.polygon().vertices = {{6000, 4800}, {6500, 3600}, {7000, 4800}};
    polygon.body.polygon().penType = 1;
    polygon.body.polygon().fillColour = 0x808080;
    polygon.body.polygon().hatchStyle = 1;
    LabelObject& para = Add(kKindParagraph, 200, 1200, 2800, 2000);
    para.body.paragraph().lines = {Gbk("段落第一行"), "Second line"};
    para.body.paragraph().font.size = 9;
    para.body.paragraph().backColour = kNoColour;
    LabelObject& text = Add(kKindText, 3000, 1200, 4800, 1700);
    text.body.text().content = Gbk("标签 Text");
    text.body.text().charHeight = 400;
    text.body.text().backColour = kNoColour;
    text.body.text().fontDetails.faceBytes = Gbk("宋体");
    LabelObject& serial = Add(kKindBarcode, 200, 3600, 3000, 4800);
    serial.body.barcode().symbology = 33;
    serial.body.barcode().dataKind = kBarcodeSerial;
    // With a step of 1 the serial number runs along with the records: record 1 prints S0001 and
    // record 6 prints S0006, which is what the decoding check expects.
    serial.body.barcode().data = "S0001";
    serial.body.barcode().serial.step = 1;
    serial.body.barcode().showText = true;
    serial.body.barcode().font.face = "Arial";
    serial.body.barcode().font.size = 7;
    serial.body.barcode().options.narrowModule = 10;
    serial.body.barcode().backgroundColour = kNoColour;

    // AddBound hands back a position in the list and not a reference, so the object is looked up
    // again for each setting.
    const int boundText = AddBound(kKindText, "csv", 1);
    *TestDoc().labelObjects.At(boundText)->body.points.At(1) = {5000, 1400};
    *TestDoc().labelObjects.At(boundText)->body.points.At(2) = {7800, 1900};
    TestDoc().labelObjects.At(boundText)->body.text().charHeight = 350;
    TestDoc().labelObjects.At(boundText)->body.text().backColour = kNoColour;
    const int boundCode = AddBound(kKindBarcode, "csv", 1);
    BarcodeSettings& code = TestDoc().labelObjects.At(boundCode)->body.barcode();
    code.symbology = 33;
    code.showText = true;
    code.font.face = "Arial";
    code.font.size = 7;
    code.options.narrowModule = 10;
    code.backgroundColour = kNoColour;
    *TestDoc().labelObjects.At(boundCode)->body.points.At(1) = {200, 2200};
    *TestDoc().labelObjects.At(boundCode)->body.points.At(2) = {3800, 3400};
    const int boundQr = AddBound(kKindBarcode2D, "db", 1);
    Barcode2DSettings& qr = TestDoc().labelObjects.At(boundQr)->body.barcode2D();
    qr.symbology = kSymbologyQrCode;
    qr.moduleWidth = 20;
    qr.qrCode.mask = -1;
    qr.qrCode.level = 1;
    qr.backgroundColour = kNoColour;
    *TestDoc().labelObjects.At(boundQr)->body.points.At(1) = {4200, 2200};
    *TestDoc().labelObjects.At(boundQr)->body.points.At(2) = {5600, 3600};
    const int boundPara = AddBound(kKindParagraph, "csv", 2);
    ParagraphSettings& bp = TestDoc().labelObjects.At(boundPara)->body.paragraph();
    bp.font.size = 9;
    bp.backColour = kNoColour;
    *TestDoc().labelObjects.At(boundPara)->body.points.At(1) = {3200, 3800};
    *TestDoc().labelObjects.At(boundPara)->body.points.At(2) = {5800, 4600};
  }

  // Compares a picture with the kept one of that name (or keeps it).
  void Compare(const QImage& picture, const std::string& name) {
    const QString path = SameOutputDir() + "/" + QString::fromStdString(name) + ".png";
    // One byte a pixel lets the loop below compare plain bytes. The kept picture goes through the
    // same conversion, since a loaded PNG may come in another format.
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    // Being set is enough, whatever the value, even an empty one. Such a run compares no pixels,
    // but the test's barcode checks still take place.
    if (qEnvironmentVariableIsSet("KV_WRITE_REFERENCE")) {
      QDir().mkpath(SameOutputDir());
      ASSERT_TRUE(grey.save(path)) << path.toStdString();
      return;
    }
    // A missing or unreadable file loads as a null image and stays null through the conversion, so
    // the check after it catches both.
    const QImage kept = QImage(path).convertToFormat(QImage::Format_Grayscale8);
    ASSERT_FALSE(kept.isNull()) << "no kept picture " << path.toStdString();
    // Must hold before the loop, which indexes the kept rows with the new picture's width and
    // height. A failed ASSERT leaves only this method, so the test goes on to its other pictures.
    ASSERT_EQ(grey.size(), kept.size()) << name;
    long long differing = 0;
    for (int y = 0; y < grey.height(); ++y) {
      const uchar* a = grey.constScanLine(y);
      const uchar* b = kept.constScanLine(y);
      // Each comparison adds 0 or 1, so the sum is the number of differing pixels. Only width()
      // bytes of a row are read, because scan lines may be padded at the end.
      for (int x = 0; x < grey.width(); ++x) differing += a[x] != b[x];
    }
    EXPECT_EQ(differing, 0) << name << ": pixels differ from " << path.toStdString() << " (picture kept in "
                            << dir_.path() << ")";
    if (differing) grey.save(QString::fromStdString(dir_.File(name + ".png")));
  }
};

// One job goes down both paths, first to the preview hook and then to the PDF printer. The PDF is
// turned into pictures by pdftoppm, and each page is both compared with its kept picture and
// decoded, so rewritten reference pictures still have to carry readable, correct barcodes.
TEST_F(SameOutputTest, PrintedAndPreviewedPagesAreTheKeptOnes) {
  if (QStandardPaths::findExecutable("pdftoppm").isEmpty()) GTEST_FAIL() << "pdftoppm (poppler-utils) is missing";
  BuildLabel();

  // The preview, every page as the preview window draws it.
  std::vector<QImage> previewed;
  PreviewSurface surface;
  PrintLaunch_Windows().preview = [&](PrintRun& run, const PrintJob& job) {
    int total = 0;
    const int pages = PrintEngine::ComputeLayout(run, TestDoc(), total, job.data);
    for (int page = 1; page <= pages; ++page) {
      PrintEngine::DrawPreviewPage(run, TestDoc(), surface, job, page);
      // The surface is drawn on again for the next page, so each page needs a deep copy of its
      // own.
      previewed.push_back(surface.Image().copy());
    }
  };
  // Built once and used for the preview and the print, so a difference between the two cannot come
  // from different job data.
  const PrintJob job = test::LabelJob(PrintTime_JobData(TestDoc()));
  ASSERT_EQ(Print_Launch(run_, TestDoc(), job, PrintMode::kPreview), PrintJobOutcome::kCompleted);
  // Also shows that the hook ran at all, and guards the indexing of previewed in the page loop.
  ASSERT_EQ(previewed.size(), 3u);

  // The print, on the PDF-file printer.
  const std::string pdf = dir_.File("label.pdf");
  {
    // The inner block ends the life of the output and then of the device it draws on before
    // pdftoppm opens the PDF.
    QtPrintJobDevice device(TestDoc(), kPdfFilePrinterName, pdf, "label.kvz");
    LabelOutput output(TestDoc(), device);
    run_.device = &device;
    run_.output = &output;
    const PrintJobOutcome outcome = Print_Launch(run_, TestDoc(), job, PrintMode::kPrint);
    // Cleared before the ASSERT, which returns at once on failure: run_ belongs to the fixture and
    // would otherwise keep pointers to the two locals of this block.
    run_.device = nullptr;
    run_.output = nullptr;
    ASSERT_EQ(outcome, PrintJobOutcome::kCompleted);
  }
  QProcess raster;
  // With fewer than ten pages pdftoppm numbers its files without padding: p-1.pgm, p-2.pgm,
  // p-3.pgm.
  raster.start("pdftoppm", {"-r", "150", "-gray", QString::fromStdString(pdf), QString::fromStdString(dir_.File("p"))});
  // waitForFinished is false when the program does not start or runs past a minute; the exit code
  // is looked at only after it has finished.
  ASSERT_TRUE(raster.waitForFinished(60000) && raster.exitCode() == 0);
  for (int page = 1; page <= 3; ++page) {
    SCOPED_TRACE(page);
    const QImage printed(QString::fromStdString(dir_.File("p-" + std::to_string(page) + ".pgm")));
    ASSERT_FALSE(printed.isNull());
    Compare(printed, "printed-" + std::to_string(page));
    Compare(previewed[std::size_t(page - 1)], "previewed-" + std::to_string(page));
    // Both cells of the page carry their record's barcodes in print; the
    // preview's QR Codes (its Code 128s are too fine at 96 dpi) decode too.
    std::vector<std::string> printedSymbols, previewedSymbols;
    // Two records to a page: page 2 covers records 3 and 4, page 3 covers 5 and 6.
    for (int record = 2 * page - 1; record <= 2 * page; ++record) {
      printedSymbols.push_back("CSV-" + std::to_string(record));
      printedSymbols.push_back("S000" + std::to_string(record));
      if (record <= 4) {
        printedSymbols.push_back(std::string(1, char('a' + record - 1)));
        previewedSymbols.push_back(std::string(1, char('a' + record - 1)));
      }
    }
    // The vectors are compared element by element, so order matters. Page 1 is collected as CSV-1,
    // S0001, a, CSV-2, S0002, b and sorts to CSV-1, CSV-2, S0001, S0002, a, b. The preview's list
    // is already in ascending order.
    std::sort(printedSymbols.begin(), printedSymbols.end());
    EXPECT_EQ(test::DecodedSymbols(printed), printedSymbols);
    // Enlarged three times so that a QR module covers more pixels for the decoder. On page 3 the
    // expected list is empty, so a stray symbol would fail too.
    EXPECT_EQ(test::DecodedSymbols(previewed[std::size_t(page - 1)].scaled(previewed[0].size() * 3)),
              previewedSymbols);
  }
  // An absent file loads as an image of width 0, so this fails only if pdftoppm wrote a fourth
  // page.
  EXPECT_FALSE(QImage(QString::fromStdString(dir_.File("p-4.pgm"))).width() > 0) << "three pages, not more";
}

}  // namespace
}  // namespace kv
