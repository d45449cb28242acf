// Printer services, the resolution mode and the QPrinter job device on the
// PDF-file printer (pages counted in the written file).
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "job_recorder.h"
#include "output/print_data.h"
#include "platform/gdi/printer_device.h"
#include "printjob/job_engine.h"
#include "printjob/printer_job.h"
#include "printjob/printer_services.h"
#include "test_support.h"

namespace kv {
namespace {

// Checks the printer services by plain calls and tables, then the QPrinter job device by writing
// real PDF files and counting or reading their pages. A device goes through Start, drawing and new
// pages, and End; the job tests instead hand device, output and windows to run_ and let
// PrintEngine drive them. There the parameters are set first, the layout is computed next and the
// job is run last. run_ keeps bare pointers to locals, so they are cleared straight after the run.
TEST(PrinterNominalDpi, Table) {
  // A measured value that is itself in use stays as it is (203), a near one is pulled to its
  // neighbour, and one near nothing gives 0. The pull is wider at 200 than at 150: 191 and 209
  // still become 200 and 210 gives 0, while 146 becomes 150 but 155 already gives 0.
  const std::pair<int, int> cases[] = {
      {203, 203}, {202, 200}, {204, 200}, {191, 200}, {209, 200}, {210, 0},   {300, 300},  {291, 300},
      {600, 600}, {1200, 1200}, {150, 150}, {155, 0},  {146, 150}, {1445, 0}, {1440, 1440}, {-3, 0},
      {0, 0},     {120, 120},  {720, 720}, {360, 360}, {240, 240}, {180, 180}, {400, 400},
  };
  for (const auto& [measured, nominal] : cases) EXPECT_EQ(Printer_NominalDpi(measured), nominal) << measured;
}

// How long a job waits on a scheduler that takes nothing: 30 s unless the
// variable gives a positive number of seconds; anything else it holds
// leaves the 30 s.
TEST(PrinterAnswer, TheBoundIsThirtySecondsUnlessSetToAPositiveNumber) {
  const char* saved = std::getenv("KORVANT_PRINTER_ANSWER_SECONDS");
  // Copied, because the pointer from getenv may no longer hold after the setenv calls below; saved
  // itself is later only tested for null.
  const std::string kept = saved ? saved : "";
  struct Case {
    const char* value;  // nullptr: not set
    double seconds;
  };
  // The words inf and nan can be parsed as floating-point numbers and must still fall back to 30.
  // A fraction such as 2.5 is kept.
  const Case cases[] = {{nullptr, 30}, {"", 30}, {"soon", 30}, {"0", 30}, {"-5", 30},
                        {"inf", 30},   {"nan", 30}, {"2.5", 2.5}, {"300", 300}};
  for (const Case& c : cases) {
    if (c.value) setenv("KORVANT_PRINTER_ANSWER_SECONDS", c.value, 1);
    else unsetenv("KORVANT_PRINTER_ANSWER_SECONDS");
    EXPECT_EQ(Printer_AnswerSeconds(), c.seconds) << (c.value ? c.value : "(not set)");
  }
  if (saved) setenv("KORVANT_PRINTER_ANSWER_SECONDS", kept.c_str(), 1);
  else unsetenv("KORVANT_PRINTER_ANSWER_SECONDS");
}

TEST(PrinterList, ThePdfFilePrinterIsAlwaysThere) {
  std::vector<std::string> names;
  const int n = Printer_Enumerate(&names);
  ASSERT_GE(n, 1);
  ASSERT_EQ(int(names.size()), n);
  EXPECT_EQ(names.back(), kPdfFilePrinterName);
  EXPECT_GT(Printer_QueryProperties(kPdfFilePrinterName), 0);
  EXPECT_EQ(Printer_QueryProperties("no such printer here"), -1);
  EXPECT_EQ(Printer_QueryProperties(""), -1);
}

class PrintResTest : public test::StateTest {
 protected:
  PrintRun run_;
};

TEST_F(PrintResTest, DriverFollowsTheDesignResolution) {
  test::ScriptedUi ui;
  PrintSettings& p = TestDoc().printSettings;
  p.pixelDriver = true;
  p.designResolution = 0;  // no resolution: the standard driver
  EXPECT_EQ(PrintRes_ApplyPrinter(TestDoc(), 3), 0);
  EXPECT_FALSE(p.pixelDriver);
  EXPECT_EQ(TestDoc().printerDpi, 0);

  // A changed resolution on a label without barcodes: taken, nothing said.
  p.pixelDriver = true;
  p.designResolution = 203;
  EXPECT_EQ(PrintRes_ApplyPrinter(TestDoc(), 3), 0);
  EXPECT_EQ(TestDoc().printerDpi, 203);
  p.designResolution = 300;
  EXPECT_EQ(PrintRes_ApplyPrinter(TestDoc(), 1), 0);
  EXPECT_EQ(TestDoc().printerDpi, 300);
  EXPECT_TRUE(ui.asked().empty());
}

TEST_F(PrintResTest, StartUpTakesTheDefaultPrinter) {
  const std::string name = Printer_DefaultName();
  // The machine's printers are not known here, so the expected value is built from the same
  // services; without a default printer it is 0.
  EXPECT_EQ(PrintRes_FindAtStartUp(), name.empty() ? 0 : Printer_NominalDpi(Printer_QueryProperties(name)));
}

int PdfPages(const std::string& path) {
  QFile f(QString::fromStdString(path));
  // -1 stands for a file that cannot be opened, which the job table below expects when nothing was
  // drawn.
  if (!f.open(QIODevice::ReadOnly)) return -1;
  const QByteArray bytes = f.readAll();
  // [^s] leaves out the /Pages tree node, which has the same prefix. Latin-1 maps one byte to one
  // character, so binary streams in the file do not upset the search.
  return int(QString::fromLatin1(bytes).count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))));
}

class PdfDeviceTest : public test::StateTest {
 protected:
  PrintRun run_;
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
    // Tenths of a millimetre: A4 is 210 by 297 mm.
    a.paperWidth = 2100;
    a.paperHeight = 2970;
    return a;
  }
  // A4 with two cells a page, one below the other, and a label of one text
  // bound to a field.
  static void TwoBoundTextsAPage(int quantity) {
    test::UseA4Sheet();
    PrintSettings& p = TestDoc().printSettings;
    p.autoRowsColumns = 0;
    p.columns = 1;
    // Two cells a sheet: 5 labels fill sheets 1 and 2 and half of sheet 3.
    p.rows = 2;
    p.quantity = quantity;
    LabelObject text;
    text.body.kind = kKindText;
    text.body.text().sourceMode = kTextField;
    text.body.text().link.sourceName = "src";
    text.body.text().charHeight = 400;
    *text.body.points.At(2) = {3000, 600};
    TestDoc().labelObjects.Append(text);
  }
};

TEST_F(PdfDeviceTest, PagesFollowThePrinterComponentRules) {
  struct Case {
    const char* name;
    const char* script;  // d draw, n new page
    int pages;
  };
  // A new page ends the current sheet, drawn or not, but the sheet after it counts only once it is
  // drawn on or ended as well. So dn gives 1 sheet, and ndnd gives an empty one and two drawn
  // ones.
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
    QtPrintJobDevice device(TestDoc(), kPdfFilePrinterName, path);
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

// A data layer whose record `abortAt` cannot be read (the abort marker).
class AbortingSource : public test::FieldValueSource {
 public:
  // Records count from 1, so an abortAt of 0 matches none of them.
  AbortingSource(PrintJobData& data, int abortAt)
      : FieldValueSource(data, [abortAt](int, int record, bool) {
          return record == abortAt ? PrintValue::AbortMarker() : PrintValue::Of("R" + std::to_string(record));
        }) {}
};

// The job loop on the PDF-file printer: a job that stops or aborts keeps
// the pages it drew; one that draws nothing leaves no file at all.
TEST_F(PdfDeviceTest, CancelKeepsDrawnPagesAndDiscardsAnEmptyJob) {
  struct Case {
    const char* name;
    int abortAt;    // record whose value is the abort marker, 0 none
    int stopAfter;  // labels drawn before the stop button, 0 never
    int pageNumbers;
    PrintJobOutcome outcome;
    int pages;      // -1: no file
  };
  // Labels 1 and 2 are on page 1, labels 3 and 4 on page 2. An abort at 3 leaves page 2 without a
  // drawing, hence 1 page; an abort at 4, or a stop after 3, comes when label 3 is already on page
  // 2, hence 2.
  const Case cases[] = {
      {"every label", 0, 0, 0, PrintJobOutcome::kCompleted, 3},
      {"an abort at the first label draws nothing", 1, 0, 0, PrintJobOutcome::kAborted, -1},
      {"an abort at the first label with page numbers on", 1, 0, 1, PrintJobOutcome::kAborted, -1},
      {"an abort on page 2 keeps page 1", 3, 0, 0, PrintJobOutcome::kAborted, 1},
      {"an abort in the middle of page 2 keeps both", 4, 0, 0, PrintJobOutcome::kAborted, 2},
      {"a stop keeps what was drawn", 0, 3, 0, PrintJobOutcome::kStopped, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // SetUp and TearDown are called by hand to give each case a new document, so they have to work
    // inside the pair that gtest runs itself.
    SetUp();
    run_ = PrintRun{};
    TwoBoundTextsAPage(5);
    PrintSettings& p = TestDoc().printSettings;
    p.pageNumbersOn = c.pageNumbers;
    PrintJobData data;
    AbortingSource source(data, c.abortAt);
    const std::string path = dir_.File("job.pdf");
    QtPrintJobDevice device(TestDoc(), kPdfFilePrinterName, path);
    LabelOutput output(TestDoc(), device);
    int labels = 0;
    struct StopWindows : PrintJobWindows {
      int stopAfter = 0;
      int* labels = nullptr;
      PrintRun* run = nullptr;
      void ShowInput(PrintRun& /*run*/, LabelDocument& /*doc*/) override {}
      void OpenProgress(PrintRun& on) override { run = &on; }
      void ShowProgress(int, int printed) override {
        if (printed > 0) *labels = printed;
      }
      void CloseProgress() override {}
      void ProcessEvents() override {
        // The request is set while events are processed, the moment at which a real click would
        // arrive. run is filled in by OpenProgress, which therefore has to come first.
        if (stopAfter > 0 && *labels >= stopAfter) run->printCancelRequested = true;
      }
    } windows;
    windows.stopAfter = c.stopAfter;
    windows.labels = &labels;
    run_.device = &device;
    run_.output = &output;
    run_.windows = &windows;
    PrintEngine::SetParamsFromSettings(run_, TestDoc(), p.quantity);
    int total = 0;
    ASSERT_EQ(PrintEngine::ComputeLayout(run_, TestDoc(), total, data), 3);
    EXPECT_EQ(PrintEngine::Run(run_, TestDoc(), test::LabelJob(data), nullptr, false), c.outcome);
    run_.device = nullptr;
    run_.output = nullptr;
    run_.windows = nullptr;
    EXPECT_EQ(PdfPages(path), c.pages);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path + ".part")));
    // A file left behind could be taken for the output of a following case that expects none.
    std::remove(path.c_str());
    TearDown();
  }
}

// Each printed page's number shows the production-line mark of its own
// labels: the bound text of its first and last label.
TEST_F(PdfDeviceTest, EachPrintedPageCarriesTheMarkOfItsOwnLabels) {
  TwoBoundTextsAPage(5);
  PageNumberSettings& n = TestDoc().printSettings.pageNumbers;
  TestDoc().printSettings.pageNumbersOn = 1;
  n.startNumber = 1;
  n.prefixText = "P";
  n.markOn = true;
  n.markConnector = "~";
  n.markObject = 1;
  PrintJobData data;
  AbortingSource source(data, 0);
  const std::string path = dir_.File("marks.pdf");
  QtPrintJobDevice device(TestDoc(), kPdfFilePrinterName, path);
  LabelOutput output(TestDoc(), device);
  run_.device = &device;
  run_.output = &output;
  PrintEngine::SetParamsFromSettings(run_, TestDoc(), 5);
  int total = 0;
  ASSERT_EQ(PrintEngine::ComputeLayout(run_, TestDoc(), total, data), 3);
  EXPECT_EQ(PrintEngine::Run(run_, TestDoc(), test::LabelJob(data), nullptr, false), PrintJobOutcome::kCompleted);
  run_.device = nullptr;
  run_.output = nullptr;
  // Sheet 3 holds label 5 alone, which is both its first and its last, so its mark reads R5~R5.
  const char* expected[] = {"R1~R2 P1", "R3~R4 P2", "R5~R5 P3"};
  for (int page = 1; page <= 3; ++page) {
    QProcess words;
    // Needs the pdftotext program on the machine; -f and -l with the same number limit it to one
    // page, and - sends the text to standard output.
    words.start(QStringLiteral("pdftotext"), {"-f", QString::number(page), "-l", QString::number(page),
                                              QString::fromStdString(path), QStringLiteral("-")});
    ASSERT_TRUE(words.waitForFinished(60000));
    // simplified() folds line breaks and runs of blanks, so the layout of the words does not
    // matter.
    EXPECT_TRUE(QString::fromUtf8(words.readAllStandardOutput()).simplified().contains(expected[page - 1]))
        << "page " << page;
  }
}

TEST_F(PdfDeviceTest, PixelDriverDrawsAtTheDesignResolution) {
  TestDoc().printSettings.pixelDriver = true;
  TestDoc().printSettings.designResolution = 203;
  QtPrintJobDevice device(TestDoc(), kPdfFilePrinterName, dir_.File("dots.pdf"));
  ASSERT_TRUE(device.Start(A4()));
  // With the pixel driver on, the device reports the design resolution as its own, and the painter
  // below has to work in dots of that same resolution.
  EXPECT_EQ(device.MeasuredDpi(), 203);
  device.BeginDrawing();
  ASSERT_NE(device.Painter(), nullptr);
  EXPECT_EQ(device.Painter()->Device().Unit(), gdi::kPrinterDots);
  EXPECT_EQ(device.Painter()->Dpi(), 203);
  EXPECT_TRUE(device.End());
}

}  // namespace
}  // namespace kv
