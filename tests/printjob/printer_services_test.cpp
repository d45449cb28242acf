// Printer services, the resolution mode and the QPrinter job device on the
// PDF-file printer (pages counted in the written file).
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include "model/global_state.h"
#include "platform/gdi/printer_device.h"
#include "printjob/print_engine.h"
#include "printjob/printer_job.h"
#include "printjob/printer_services.h"
#include "test_support.h"

namespace kv {
namespace {

TEST(PrinterNominalDpi, Table) {
  const std::pair<int, int> cases[] = {
      {203, 203}, {202, 200}, {204, 200}, {191, 200}, {209, 200}, {210, 0},   {300, 300},  {291, 300},
      {600, 600}, {1200, 1200}, {150, 150}, {155, 0},  {146, 150}, {1445, 0}, {1440, 1440}, {-3, 0},
      {0, 0},     {120, 120},  {720, 720}, {360, 360}, {240, 240}, {180, 180}, {400, 400},
  };
  for (const auto& [measured, nominal] : cases) EXPECT_EQ(Printer_NominalDpi(measured), nominal) << measured;
}

TEST(PrinterList, ThePdfFilePrinterIsAlwaysThere) {
  std::vector<std::string> names;
  const int n = Printer_Enumerate(&names);
  ASSERT_GE(n, 1);
  ASSERT_EQ(int(names.size()), n);
  EXPECT_EQ(names.back(), kPdfFilePrinterName);
  EXPECT_EQ(n, Printer_CountInstalled() + 1);
  EXPECT_GT(Printer_QueryProperties(kPdfFilePrinterName), 0);
  EXPECT_EQ(Printer_QueryProperties("no such printer here"), -1);
  EXPECT_EQ(Printer_QueryProperties(""), -1);
}

class PrintResTest : public test::StateTest {};

TEST_F(PrintResTest, DriverFollowsTheDesignResolution) {
  PrintSettings& p = state().printSettings;
  std::vector<bool> units;
  int refits = 0;
  PrintRes_Hooks().applyUnits = [&](bool pixel) { units.push_back(pixel); };
  PrintRes_Hooks().refitBarcodes = [&] { ++refits; };

  p.pixelDriver = true;
  p.designResolution = 0;  // no resolution: the standard driver
  EXPECT_EQ(PrintRes_ApplyPrinter(3), 0);
  EXPECT_FALSE(p.pixelDriver);
  EXPECT_EQ(state().printEngine.printerDpi, 0);

  p.pixelDriver = true;
  p.designResolution = 203;
  EXPECT_EQ(PrintRes_ApplyPrinter(3), 0);
  EXPECT_EQ(state().printEngine.printerDpi, 203);
  EXPECT_EQ(refits, 0);  // opening a label refits nothing

  EXPECT_EQ(PrintRes_ApplyPrinter(1), 0);  // unchanged resolution: no refit
  EXPECT_EQ(refits, 0);
  p.designResolution = 300;
  EXPECT_EQ(PrintRes_ApplyPrinter(1), 0);
  EXPECT_EQ(refits, 1);
  EXPECT_EQ(state().printEngine.printerDpi, 300);
  EXPECT_EQ(units, (std::vector<bool>{false, true, true, true}));
  PrintRes_Hooks() = PrintResHooks{};
}

TEST_F(PrintResTest, StartUpTakesTheDefaultPrinter) {
  state().printerResolution = 77;
  PrintRes_FindAtStartUp();
  const std::string name = Printer_DefaultName();
  EXPECT_EQ(state().printerResolution, name.empty() ? 0 : Printer_NominalDpi(Printer_QueryProperties(name)));
}

int PdfPages(const std::string& path) {
  QFile f(QString::fromStdString(path));
  if (!f.open(QIODevice::ReadOnly)) return -1;
  const QByteArray bytes = f.readAll();
  return int(QString::fromLatin1(bytes).count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))));
}

class PdfDeviceTest : public test::StateTest {
 protected:
  // Draws a mark on the current page as a label would.
  void Draw(QtPrintJobDevice& device) {
    device.BeginDrawing();
    ASSERT_NE(device.Painter(), nullptr);
    device.Painter()->Device().SetFillColour(0);
    device.Painter()->Device().FillRect(1000, 1000, 3000, 2000);
  }
  PrintJobDevice::StartArgs A4() {
    PrintJobDevice::StartArgs a;
    a.paperType = kPaperA4;
    a.paperWidth = 2100;
    a.paperHeight = 2970;
    return a;
  }
};

TEST_F(PdfDeviceTest, PagesFollowThePrinterComponentRules) {
  struct Case {
    const char* name;
    const char* script;  // d draw, n new page
    int pages;
  };
  const Case cases[] = {
      {"one page", "d", 1},
      {"a new page after the last drawing adds no sheet", "dn", 1},
      {"two drawn pages", "dnd", 2},
      {"a new page with nothing drawn ejects an empty sheet", "ndnd", 3},
      {"two empty sheets before the first drawing", "nnd", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir_.File("pages.pdf");
    QtPrintJobDevice device(kPdfFilePrinterName, path);
    ASSERT_TRUE(device.Start(A4()));
    for (const char* s = c.script; *s; ++s) {
      if (*s == 'd') Draw(device);
      if (*s == 'n') device.NewPage();
    }
    ASSERT_TRUE(device.End());
    EXPECT_EQ(PdfPages(path), c.pages);
    EXPECT_EQ(device.Sheets(), c.pages);
  }
}

TEST_F(PdfDeviceTest, CancelKeepsDrawnPagesAndDiscardsAnEmptyJob) {
  const std::string drawn = dir_.File("drawn.pdf");
  {
    QtPrintJobDevice device(kPdfFilePrinterName, drawn);
    ASSERT_TRUE(device.Start(A4()));
    Draw(device);
    device.NewPage();
    Draw(device);
    device.Cancel();
  }
  EXPECT_EQ(PdfPages(drawn), 2);

  const std::string empty = dir_.File("empty.pdf");
  {
    QtPrintJobDevice device(kPdfFilePrinterName, empty);
    ASSERT_TRUE(device.Start(A4()));
    device.NewPage();  // an empty sheet is no drawing
    device.Cancel();
  }
  EXPECT_FALSE(QFile::exists(QString::fromStdString(empty)));
}

TEST_F(PdfDeviceTest, PixelDriverDrawsAtTheDesignResolution) {
  state().printSettings.pixelDriver = true;
  state().printSettings.designResolution = 203;
  QtPrintJobDevice device(kPdfFilePrinterName, dir_.File("dots.pdf"));
  ASSERT_TRUE(device.Start(A4()));
  EXPECT_EQ(device.MeasuredDpi(), 203);
  device.BeginDrawing();
  ASSERT_NE(device.Painter(), nullptr);
  EXPECT_EQ(device.Painter()->Device().Unit(), gdi::kPrinterDots);
  EXPECT_EQ(device.Painter()->Dpi(), 203);
  EXPECT_TRUE(device.End());
}

}  // namespace
}  // namespace kv
