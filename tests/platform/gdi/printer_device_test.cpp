// The printer device context on an image standing in for a printer: unit
// conversion under both logical units, half-open rectangles and rotated text;
// rectangle fills on a PDF page.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QImage>
#include <QPageSize>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <functional>

#include "platform/gdi/printer_device.h"
#include "platform/text.h"

namespace kv::gdi {
namespace {

int DarkPixels(const QImage& image) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += qGray(image.pixel(x, y)) < 128;
  return n;
}

TEST(PrinterDevice, ConvertsBetweenUnitsAndDots) {
  QImage image(10, 10, QImage::Format_RGB32);
  PrinterDevice mm(image, 600, kPrinterHundredthMm);
  EXPECT_EQ(mm.ConvertUnits(2540, 1), 600);
  EXPECT_EQ(mm.ConvertUnits(600, 4), 2540);
  mm.End();
  PrinterDevice dots(image, 203, kPrinterDots);
  EXPECT_EQ(dots.ConvertUnits(17, 2), 17);
  dots.End();
  QImage none;
  EXPECT_EQ(PrinterDevice(none, 600, kPrinterDots).ConvertUnits(100, 1), 0);  // no device open
}

// CTest runs this in a process of its own, so the device's font is the
// process's first match: a Windows face name must already find the stand-in
// that every later font of the job gets.
TEST(PrinterDevice, TheFirstFontFindsTheFaceStandIn) {
  QImage image(10, 10, QImage::Format_RGB32);
  PrinterDevice printer(image, 600, kPrinterHundredthMm);
  printer.SetFont(Text_Utf8ToGbk("宋体"), 9, false, false);
  EXPECT_FALSE(QFont::substitutes(QStringLiteral("宋体")).isEmpty());
  const QString first = QFontInfo(printer.Painter().font()).family();
  LogFont lf;
  lf.faceName = Text_Utf8ToGbk("宋体");
  lf.height = -12;
  const Font later = Font_Create(lf);
  ASSERT_TRUE(later);
  EXPECT_EQ(first, QFontInfo(later->qfont).family());
  printer.End();
}

TEST(PrinterDevice, RectanglesAreHalfOpen) {
  struct Case {
    int x1, y1, x2, y2;
    int dark;
  };
  const Case cases[] = {{2, 3, 4, 8, 10}, {4, 8, 2, 3, 10}, {5, 5, 5, 9, 0}, {0, 0, 1, 1, 1}};
  for (const Case& c : cases) {
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
      PrinterDevice device(image, 203, kPrinterDots);
      device.SetFillColour(0);
      device.FillRect(c.x1, c.y1, c.x2, c.y2);
    }
    EXPECT_EQ(DarkPixels(image), c.dark) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
  }
}

TEST(PrinterDevice, TextIsWrittenInItsRotatedFrame) {
  // Written at angle 900 (reading upwards), a text whose cell starts at
  // (20, 100) lies right of x = 20 and above y = 100.
  QImage image(200, 200, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    PrinterDevice device(image, 300, kPrinterDots);
    device.SetFont("Arial", 10, false, false);
    EXPECT_GT(device.TextWidth("1234"), device.TextWidth("1"));
    EXPECT_GT(device.TextHeight("1"), 0);
    device.SetTextAngle(900);
    device.TextOut(20, 100, "1234");
  }
  int minX = 200, maxY = -1;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x)
      if (qGray(image.pixel(x, y)) < 128) {
        minX = std::min(minX, x);
        maxY = std::max(maxY, y);
      }
  ASSERT_GE(maxY, 0);
  EXPECT_GE(minX, 20);
  EXPECT_LE(maxY, 100);
}

// A 20 x 10 mm PDF page at 1200 dpi drawn by draw, rasterised at 150 dpi
// (8 page dots a pixel, as the job's PDFs are checked).
QImage PdfPage(const QString& pdf, const std::function<void(QPainter&)>& draw) {
  {
    QPdfWriter writer(pdf);
    writer.setResolution(1200);
    writer.setPageSize(QPageSize(QSizeF(20, 10), QPageSize::Millimeter));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    painter.setPen(QPen(Qt::black, 3));
    draw(painter);
  }
  QProcess raster;
  raster.start("pdftoppm", {"-r", "150", "-gray", "-singlefile", pdf, pdf});
  if (!raster.waitForFinished(30000) || raster.exitCode() != 0) return {};
  return QImage(pdf + ".pgm");
}

// Runs of modules whose edges meet between pixels: each rectangle stays a
// fill of its own (filled together, the meeting edges would be darker), a
// hatch brush keeps its pattern, and the pen comes back for the outline drawn
// after them.
TEST(PrinterDevice, RectanglesFilledTogetherOnAPdfLookFilledOneByOne) {
  if (QStandardPaths::findExecutable("pdftoppm").isEmpty()) GTEST_FAIL() << "pdftoppm (poppler-utils) is missing";
  std::vector<QRectF> rects;
  for (int row = 0; row < 6; ++row)
    for (int run = 0; run < 4; ++run) rects.emplace_back(30 + 45 * run + 9 * (row % 2), 30 + 18 * row, 27, 18);
  const QBrush brushes[] = {QBrush(Qt::black), QBrush(QColor(90, 90, 90), Qt::DiagCrossPattern)};
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  for (const QBrush& brush : brushes) {
    const auto outline = [](QPainter& p) { p.drawRect(QRectF(20, 20, 400, 150)); };
    const QImage batched = PdfPage(dir.filePath("batched.pdf"), [&](QPainter& p) {
      Painter_FillRects(p, brush, rects);
      outline(p);
    });
    const QImage single = PdfPage(dir.filePath("single.pdf"), [&](QPainter& p) {
      for (const QRectF& r : rects) p.fillRect(r, brush);
      outline(p);
    });
    ASSERT_FALSE(batched.isNull());
    ASSERT_EQ(batched.size(), single.size());
    EXPECT_EQ(batched, single) << brush.style();
    EXPECT_GT(DarkPixels(batched), 0);
  }
}

// Rectangles that continue one another straight down are one; a gap, another
// left edge or another width keeps them apart, whatever their order.
TEST(PrinterDevice, RectanglesThatContinueDownwardsJoin) {
  struct Case {
    const char* what;
    std::vector<QRectF> in, out;
  };
  const Case cases[] = {
      {"a column of three", {{10, 0, 5, 2}, {10, 2, 5, 2}, {10, 4, 5, 3}}, {{10, 0, 5, 7}}},
      {"out of order", {{10, 4, 5, 3}, {0, 0, 2, 2}, {10, 0, 5, 4}}, {{0, 0, 2, 2}, {10, 0, 5, 7}}},
      {"a gap", {{10, 0, 5, 2}, {10, 3, 5, 2}}, {{10, 0, 5, 2}, {10, 3, 5, 2}}},
      {"another width", {{10, 0, 5, 2}, {10, 2, 6, 2}}, {{10, 0, 5, 2}, {10, 2, 6, 2}}},
      {"side by side", {{10, 0, 5, 2}, {15, 0, 5, 2}}, {{10, 0, 5, 2}, {15, 0, 5, 2}}},
      {"rows of runs",
       {{0, 0, 2, 1}, {4, 0, 1, 1}, {0, 1, 2, 1}, {3, 1, 2, 1}, {0, 2, 1, 1}, {3, 2, 2, 1}, {0, 4, 1, 1}},
       {{0, 0, 2, 2}, {4, 0, 1, 1}, {3, 1, 2, 2}, {0, 2, 1, 1}, {0, 4, 1, 1}}},
      {"rows of runs, one run wider", {{0, 0, 3, 1}, {0, 1, 2, 1}, {5, 1, 1, 1}, {5, 2, 1, 1}},
       {{0, 0, 3, 1}, {0, 1, 2, 1}, {5, 1, 1, 2}}},
      {"nothing", {}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Rects_JoinColumns(c.in), c.out) << c.what;
}

}  // namespace
}  // namespace kv::gdi
