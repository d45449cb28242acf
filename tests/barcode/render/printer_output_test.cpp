// The printer's renderer on real devices: a 203-dpi image under the pixel
// driver, dot for dot, and the PDF-file printer under the standard driver,
// rasterised by pdftoppm and read back with a real decoder.
#include <gtest/gtest.h>

#include <QImage>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <ZXing/ReadBarcode.h>

#include <set>
#include <string>
#include <vector>

#include "barcode/encode/barcode_base.h"
#include "barcode/encode/linear_encode.h"
#include "barcode/render/printer_barcode.h"
#include "platform/gdi/printer_device.h"
#include "test_support.h"

namespace kv {
namespace {

// Appends one character, '0' plus the computed value, so the result only ends in a digit for
// values 0 to 9. For EAN-13, 690123456789 weighs 26 + 3 x 34 = 128 and gets a 2.
std::string WithCheck(int code, const std::string& body) {
  return body + static_cast<char>('0' + BarcodeBase().CheckDigitForType(code, body));
}

// The defaulted comparison lets whole vectors of runs be compared with one EXPECT_EQ.
struct BarRun {
  bool dark;
  int width;
  bool operator==(const BarRun&) const = default;
};

// Runs of one image row from x, up to the last dark pixel.
std::vector<BarRun> RowRuns(const QImage& image, int y, int x) {
  std::vector<BarRun> runs;
  // A first pass finds where the ink ends, so the paper right of the symbol makes no run and the
  // list ends on a bar, as the pattern does. A row without ink leaves -1 and returns no runs.
  int lastDark = -1;
  for (int k = x; k < image.width(); ++k)
    if (qGray(image.pixel(k, y)) < 128) lastDark = k;
  for (int k = x; k <= lastDark; ++k) {
    const bool dark = qGray(image.pixel(k, y)) < 128;
    // A change of colour opens a run of width 0, and the increment below then counts this pixel
    // like any other of the run.
    if (runs.empty() || runs.back().dark != dark) runs.push_back({dark, 0});
    ++runs.back().width;
  }
  return runs;
}

TEST(PrinterBarcodeImage, PixelDriverBarsAreWholeDots) {
  QImage image(400, 160, QImage::Format_RGB32);
  image.fill(Qt::white);
  const std::string ean = WithCheck(24, "690123456789");
  {
    // The block ends the device's life before the image's pixels are read.
    gdi::PrinterDevice device(image, 203, gdi::kPrinterDots);
    ASSERT_TRUE(device.IsOpen());
    PrinterBarcodeTarget target(device);
    PrinterBarcode printer(true, 203);
    BarcodeSettings s;
    s.symbology = 24;
    s.barColour = 0x000000;
    s.backgroundColour = 0xFFFFFF;
    // EAN modules are drawn at ratio 2 whatever is asked for here, so the widths come out as 2, 4,
    // 6 and 8 dots, not the 2, 5, 8 and 10 of ratio 2.5.
    s.options.ratio = 2.5f;
    s.options.narrowModule = 10;
    s.textAlignment = kBarcodeTextCentre;
    printer.Draw(target, s, ean, 10, 10, 300, 110);
  }
  std::string pattern;
  ASSERT_TRUE(Barcode_Encode(ean, 24, false, pattern, false));
  // Bars start after the 11-module quiet zone, every module 2 dots.
  std::vector<BarRun> expected;
  for (char c : pattern) {
    // Characters from '5' up are bars and those below are spaces, each counting up from one
    // module: '7' is a bar of 3 modules or 6 dots, '1' a space of 2 modules or 4 dots.
    const int cls = c >= '5' ? c - '5' + 1 : c - '0' + 1;
    expected.push_back({c >= '5', 2 * cls});
  }
  // The quiet zone of 11 modules is 22 dots, so reading starts at x 32 on the first bar. A symbol
  // shifted to the right would open with a light run and fail the comparison.
  const std::vector<BarRun> runs = RowRuns(image, 60, 10 + 22);
  EXPECT_EQ(runs, expected);
  std::set<int> barWidths;
  for (const BarRun& r : runs)
    if (r.dark) barWidths.insert(r.width);
  EXPECT_EQ(barWidths, (std::set<int>{2, 4, 6, 8}));
  // Half-open rows: the bars cover exactly the 100 rows of the box.
  EXPECT_EQ(qGray(image.pixel(32, 10)), 0);
  EXPECT_EQ(qGray(image.pixel(32, 109)), 0);
  EXPECT_EQ(qGray(image.pixel(32, 110)), 255);
  EXPECT_EQ(qGray(image.pixel(32, 9)), 255);
}

// The name becomes the file stem, so it must differ between cases sharing a folder. The expected
// text is kept apart from the input because add-ons and check digits change what is read back.
struct PdfCase {
  const char* name;
  int code;
  std::string text;
  ZXing::BarcodeFormat format;
  std::string decoded;
  bool checkDigit = false;
  bool addOn = false;
  BearerBarSettings bearer;
};

// Prints the object to a PDF file, rasterises it at 600 dpi and decodes it.
std::string PrintAndRead(const PdfCase& c, const std::string& folder) {
  const QString pdf = QString::fromStdString(folder + "/" + c.name + ".pdf");
  {
    QPrinter qprinter(QPrinter::HighResolution);
    qprinter.setOutputFormat(QPrinter::PdfFormat);
    qprinter.setOutputFileName(pdf);
    qprinter.setPageSize(QPageSize(QSizeF(110, 50), QPageSize::Millimeter));
    gdi::PrinterDevice device(qprinter, gdi::kPrinterHundredthMm);
    // Each failing step returns a bracketed text that matches no expected content, so the failed
    // comparison names the step.
    if (!device.IsOpen()) return "<no printer>";
    PrinterBarcodeTarget target(device);
    PrinterBarcode printer(false, device.Dpi());
    FontSpec font;
    font.face = "Arial";
    font.size = 10;
    BarcodeSettings s;
    s.symbology = c.code;
    s.barColour = 0x000000;
    s.backgroundColour = 0xFFFFFF;
    s.showText = true;
    s.font = font;
    s.characterSpacing = 0.5f;
    s.options.ratio = 2.5f;
    s.options.checkDigit = c.checkDigit;
    s.options.narrowModule = 13;
    s.textAlignment = kBarcodeTextCentre;
    s.bearerBar = c.bearer;
    s.options.sizeOptions.addOn = c.addOn;
    s.options.sizeOptions.addOnGap = 2;  // after the 7-module quiet zone: 9 modules, as readers expect
    printer.Draw(target, s, c.text, 1000, 800, 9000, 3300);
    // The file has to be finished here, before pdftoppm opens it.
    if (!device.End()) return "<not written>";
  }
  const QString base = QString::fromStdString(folder + "/" + c.name);
  QProcess pdftoppm;
  // With -singlefile the output name gets no page number, and -gray makes it a PGM, which gives
  // the name loaded below.
  pdftoppm.start("pdftoppm", {"-r", "600", "-gray", "-singlefile", pdf, base});
  if (!pdftoppm.waitForFinished(30000) || pdftoppm.exitCode() != 0) return "<not rasterised>";
  QImage page(base + ".pgm");
  if (page.isNull()) return "<no page>";
  // The decoder's Lum format takes one byte per pixel. Rows of a QImage may be padded, hence the
  // explicit row stride, and the view only points into the page, which must stay alive while it is
  // read.
  page = page.convertToFormat(QImage::Format_Grayscale8);
  ZXing::DecodeHints hints;
  hints.setFormats(c.format);
  hints.setTryRotate(false);
  // Require rejects an EAN symbol whose add-on is not found, so a badly printed add-on cannot pass
  // as a plain EAN-13.
  hints.setEanAddOnSymbol(c.addOn ? ZXing::EanAddOnSymbol::Require : ZXing::EanAddOnSymbol::Ignore);
  const ZXing::Result result = ZXing::ReadBarcode(
      ZXing::ImageView(page.constBits(), page.width(), page.height(), ZXing::ImageFormat::Lum,
                       int(page.bytesPerLine())),
      hints);
  return result.isValid() ? result.text() : "<not decoded>";
}

TEST(PrinterBarcodePdf, PrintedSymbolsDecode) {
  if (QStandardPaths::findExecutable("pdftoppm").isEmpty()) GTEST_FAIL() << "pdftoppm (poppler-utils) is missing";
  using F = ZXing::BarcodeFormat;
  const std::string ean = WithCheck(24, "690123456789");
  BearerBarSettings bearer;
  bearer.shown = true;
  bearer.type = 0;            // a frame round the bars
  bearer.quietZoneWidth = 11;  // 12 modules of quiet zone inside the frame
  bearer.barWidth = 2;         // 3 modules thick
  // The reader puts a space between EAN and add-on. ITF codes digits in pairs, so the 13 digits
  // cannot print as they stand, and the expected text is the one prepared with the check digit on.
  const PdfCase cases[] = {
      {"ean13", 24, ean + "12", F::EAN13, ean + " 12", false, true, {}},
      {"code128", 33, "KV-2026/abc", F::Code128, "KV-2026/abc", false, false, {}},
      {"itf14", 36, "1540014128876", F::ITF, Barcode_PrepareText("1540014128876", 36, true), true, false, bearer},
      {"code39", 13, "ABC-123", F::Code39, "ABC-123", false, false, {}},
  };
  test::TempDir dir;
  for (const PdfCase& c : cases) EXPECT_EQ(PrintAndRead(c, dir.path()), c.decoded) << c.name;
}

}  // namespace
}  // namespace kv
