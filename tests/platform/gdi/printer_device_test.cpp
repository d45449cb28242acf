// The printer device context on an image standing in for a printer: unit
// conversion under both logical units, half-open rectangles and rotated text.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QImage>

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

}  // namespace
}  // namespace kv::gdi
