// The printer device context on an image standing in for a printer: unit
// conversion under both logical units, half-open rectangles and rotated text;
// rectangle fills on a PDF page.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QImage>
#include <QPageSize>
#include <QFile>
#include <QPdfWriter>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <zlib.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>

#include "platform/gdi/pdf_deflate.h"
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

// A rectangle whose bottom edge is another's top gets a bridge over the part
// they share, half the lower height into each; nothing else does.
TEST(PrinterDevice, RectanglesThatMeetAreBridged) {
  struct Case {
    const char* what;
    std::vector<QRectF> in, out;
  };
  const Case cases[] = {
      {"a run on a run", {{0, 0, 9, 4.5}, {4.5, 4.5, 9, 4.5}}, {{4.5, 2.25, 4.5, 4.5}}},
      {"a taller one above", {{0, 0, 9, 9}, {0, 9, 9, 4.5}}, {{0, 6.75, 9, 4.5}}},
      {"one below two", {{0, 0, 4.5, 4.5}, {9, 0, 4.5, 4.5}, {0, 4.5, 13.5, 4.5}},
       {{0, 2.25, 4.5, 4.5}, {9, 2.25, 4.5, 4.5}}},
      {"side by side", {{0, 0, 4.5, 4.5}, {4.5, 0, 4.5, 4.5}}, {}},
      {"a gap", {{0, 0, 9, 4.5}, {0, 5, 9, 4.5}}, {}},
      {"corners that meet", {{0, 0, 4.5, 4.5}, {4.5, 4.5, 4.5, 4.5}}, {}},
      {"corners that meet by a rounding", {{0, 0, 4.5001, 4.5}, {4.5, 4.5, 4.5, 4.5}}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Rects_BridgeMeetings(c.in), c.out) << c.what;
}

// zlib's one-call compression at a level.
QByteArray Deflated(const QByteArray& data, int level) {
  uLongf size = compressBound(uLong(data.size()));
  QByteArray out(qsizetype(size), '\0');
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.constData()),
                uLong(data.size()), level) != Z_OK)
    return {};
  out.resize(qsizetype(size));
  return out;
}

QByteArray Inflated(const QByteArray& data) {
  QByteArray out(qsizetype(data.size()) * 64 + 1024, '\0');
  uLongf size = uLongf(out.size());
  if (uncompress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.constData()),
                 uLong(data.size())) != Z_OK)
    return {};
  out.resize(qsizetype(size));
  return out;
}

// The rectangles of a PDF page's content, as written ("x y w h re").
std::vector<QRectF> PageRectangles(const QString& path) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray pdf = file.readAll();
  std::vector<QRectF> out;
  for (qsizetype at = pdf.indexOf("stream\n"); at >= 0; at = pdf.indexOf("stream\n", at + 1)) {
    const qsizetype begin = at + 7, end = pdf.indexOf("endstream", begin);
    if (end < 0) break;
    QByteArray raw = pdf.mid(begin, end - begin);
    while (raw.endsWith('\n') || raw.endsWith('\r')) raw.chop(1);
    const QList<QByteArray> words = Inflated(raw).simplified().split(' ');
    for (qsizetype i = 4; i < words.size(); ++i)
      if (words[i] == "re")
        out.emplace_back(words[i - 4].toDouble(), words[i - 3].toDouble(), words[i - 2].toDouble(),
                         words[i - 1].toDouble());
  }
  return out;
}

// A 2-D symbol's runs of 4.5-dot modules on a 300 dpi page, after a later
// step that writes each rectangle's height and width 1/256 dot short (a
// queue's PostScript, "4.5 8.99609 re") and a rasteriser that puts each edge
// on the nearest pixel: the rows of modules still meet without a light row
// between them. Without the bridges every second row edge, half a pixel
// from the grid, opened such a seam.
TEST(PrinterDevice, ModulesMeetWithoutASeamAfterALaterStepRoundsTheirHeights) {
  constexpr int kSide = 40;
  constexpr double kModule = 4.5, kShort = 1.0 / 256;
  std::vector<QRectF> runs;
  std::uint32_t bits = 12345;
  std::vector<std::vector<bool>> dark(kSide, std::vector<bool>(kSide));
  for (auto& row : dark)
    for (std::size_t c = 0; c < row.size(); ++c) row[c] = ((bits = bits * 1103515245u + 12345u) >> 16) & 1;
  for (int r = 0; r < kSide; ++r)
    for (int c = 0; c < kSide;) {
      if (!dark[r][c]) {
        ++c;
        continue;
      }
      const int from = c;
      while (c < kSide && dark[r][c]) ++c;
      runs.emplace_back(100 + from * kModule, 100 + r * kModule, (c - from) * kModule, kModule);
    }
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath("symbol.pdf");
  {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setResolution(300);
    PrinterDevice device(printer, kPrinterDots);
    ASSERT_TRUE(device.IsOpen());
    Painter_FillRects(device.Painter(), QBrush(Qt::black), runs);
    ASSERT_TRUE(device.End());
  }
  const std::vector<QRectF> written = PageRectangles(path);
  ASSERT_FALSE(written.empty());
  // The page rasterised as such a step leaves it, in the written units.
  QImage page(2000, 2000, QImage::Format_Grayscale8);
  page.fill(255);
  const auto snap = [](double v) { return int(std::floor(v + 0.5)); };
  for (const QRectF& r : written) {
    const double w = r.width() - kShort, h = r.height() - kShort;
    const int x1 = snap(r.x()), x2 = snap(r.x() + w), y1 = snap(r.y()), y2 = snap(r.y() + h);
    for (int y = std::max(0, std::min(y1, y2)); y < std::min(page.height(), std::max(y1, y2)); ++y)
      for (int x = std::max(0, std::min(x1, x2)); x < std::min(page.width(), std::max(x1, x2)); ++x)
        page.scanLine(y)[x] = 0;
  }
  int seams = 0, inked = 0;
  for (int y = 1; y + 1 < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x) {
      inked += page.constScanLine(y)[x] == 0;
      seams += page.constScanLine(y)[x] != 0 && page.constScanLine(y - 1)[x] == 0 && page.constScanLine(y + 1)[x] == 0;
    }
  EXPECT_GT(inked, 0);
  EXPECT_EQ(seams, 0);
}

// Streams started at the default level take the fastest one while a scope
// lives and the default again after it; a level asked for is kept.
TEST(PdfDeflate, DefaultLevelIsTheFastestOnlyInsideTheScope) {
  QByteArray text;
  for (int i = 0; i < 400; ++i) text += QByteArray::number(i * 37 % 1000) + " 614 18 18 re\nf\n";
  struct Case {
    const char* what;
    bool inScope;
    int asked, expected;
  };
  const Case cases[] = {
      {"outside, default", false, Z_DEFAULT_COMPRESSION, 6},
      {"inside, default", true, Z_DEFAULT_COMPRESSION, Z_BEST_SPEED},
      {"inside, asked 9", true, 9, 9},
  };
  ASSERT_NE(Deflated(text, 6), Deflated(text, Z_BEST_SPEED));
  for (const Case& c : cases) {
    std::optional<PdfFastDeflate> scope;
    if (c.inScope) scope.emplace();
    const QByteArray got = Deflated(text, c.asked);
    scope.reset();
    EXPECT_EQ(got, Deflated(text, c.expected)) << c.what;
  }
}

// A page a printer device drew on a PDF printer is deflated at the fastest
// level; the same page from a PDF writer without the device at the default.
TEST(PdfDeflate, APrinterDevicesPagesAreDeflatedFast) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::vector<QRectF> rects{{100, 100, 18, 18}, {136, 100, 36, 18}, {100, 136, 54, 18}};
  // The deflated streams of a PDF file and what each holds.
  const auto streams = [](const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    std::vector<std::pair<QByteArray, QByteArray>> out;
    for (qsizetype at = pdf.indexOf("stream\n"); at >= 0; at = pdf.indexOf("stream\n", at + 1)) {
      if (at >= 3 && pdf.mid(at - 3, 3) == "end") continue;
      const qsizetype begin = at + 7, end = pdf.indexOf("endstream", begin);
      if (end < 0) break;
      QByteArray raw = pdf.mid(begin, end - begin);
      while (raw.endsWith('\n') || raw.endsWith('\r')) raw.chop(1);
      const QByteArray plain = Inflated(raw);
      if (!plain.isEmpty()) out.emplace_back(raw, plain);
    }
    return out;
  };
  const auto pageOf = [&](const QString& path) -> std::pair<QByteArray, QByteArray> {
    for (const auto& s : streams(path))
      if (s.second.contains(" re")) return s;
    return {};
  };
  const QString printed = dir.filePath("printed.pdf");
  {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(printed);
    PrinterDevice device(printer, kPrinterDots);
    ASSERT_TRUE(device.IsOpen());
    Painter_FillRects(device.Painter(), QBrush(Qt::black), rects);
    ASSERT_TRUE(device.End());
  }
  const auto [fast, fastPlain] = pageOf(printed);
  ASSERT_FALSE(fastPlain.isEmpty());
  EXPECT_EQ(fast, Deflated(fastPlain, Z_BEST_SPEED));
  EXPECT_NE(fast, Deflated(fastPlain, 6));

  const QString written = dir.filePath("written.pdf");
  {
    QPdfWriter writer(written);
    QPainter painter(&writer);
    Painter_FillRects(painter, QBrush(Qt::black), rects);
  }
  const auto [standard, standardPlain] = pageOf(written);
  ASSERT_FALSE(standardPlain.isEmpty());
  EXPECT_EQ(standard, Deflated(standardPlain, 6));
}

}  // namespace
}  // namespace kv::gdi
