// The print path through the main window and its menus: a label bound to a
// CSV file and an SQLite table previewed (打印预览) and printed (打印) to the
// PDF-file printer, with the barcodes of every cell decoded from the
// preview's picture and from the PDF; the same label opened by its bare name
// in its own folder, as `korvant label.kvz` opens it; and a text's character
// width, which the canvas at every zoom, the preview and the print keep alike.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QPrintDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QToolButton>


#include <algorithm>
#include <functional>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/printtime/connection_table.h"
#include "data/printtime/field_values.h"
#include "designer_core/document_commands.h"
#include "designer_core/page_view.h"
#include "designer_core/start_up.h"
#include "model/app_services.h"
#include "model/printer_resolutions.h"
#include "platform/text.h"
#include "printjob/preview_page.h"
#include "printjob/printer_services.h"
#include "printjob/widgets/preview_window.h"
#include "storage/label_store.h"
#include "decoded_symbols.h"
#include "print_run.h"
#include "test_support.h"
#include "window_fixture.h"
#include "build_paths.h"
#include "model/design_view.h"

namespace kv {
namespace {

using test::Gbk;

constexpr double kPreviewZoom = 2.0;  // the preview shown at 200 %
constexpr double kPreviewPxPerMm = 96 / 25.4 * kPreviewZoom;
constexpr int kPrintDpi = 150;

// The part of a picture of pxPerMm pixels a millimetre between two x
// positions in millimetres.
QImage CellPart(const QImage& page, double pxPerMm, double fromMm, double toMm) {
  const int x = int(fromMm * pxPerMm), w = std::min(page.width(), int(toMm * pxPerMm)) - x;
  return page.copy(x, 0, w, page.height());
}

// The ink (darker than mid grey) inside an area, in the picture's pixels.
QRect Ink(const QImage& picture, const QRect& area) {
  const QRect a = area.intersected(picture.rect());
  int x0 = a.right() + 1, y0 = a.bottom() + 1, x1 = -1, y1 = -1;
  for (int y = a.top(); y <= a.bottom(); ++y)
    for (int x = a.left(); x <= a.right(); ++x)
      if (qGray(picture.pixel(x, y)) < 128) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
      }
  return x1 < 0 ? QRect() : QRect(QPoint(x0, y0), QPoint(x1, y1));
}

class PrintWindowTest : public test::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    if (QStandardPaths::findExecutable("pdftoppm").isEmpty()) GTEST_FAIL() << "pdftoppm (poppler-utils) is missing";
  }
  void TearDown() override {
    PrintData_CloseAll();
    WindowTest::TearDown();
  }
  QAction* Action(const char* name) { return window_->findChild<QAction*>(QString::fromUtf8(name)); }

  // A paper of one row of `columns` labels on a label printer strip, 2 mm
  // apart, no margins.
  static void UseStrip(float width, float height, int columns) {
    TestDoc().labelPage.width = width;
    TestDoc().labelPage.height = height;
    TestDoc().labelPage.backgroundColour = 0xFFFFFF;
    TestDoc().labelPage.hatchStyle = 1;
    PrintSettings& p = TestDoc().printSettings;
    p.printerKind = 1;
    p.labelPrinterColumns = columns;
    p.autoRowsColumns = 0;
    p.horizontalGap = 2;
    p.leftMargin = p.topMargin = 0;
    p.paperWidth = width * float(columns) + 2 * float(columns - 1);
    p.paperHeight = height;
    p.quantity = 1;
    p.startPosition = 1;
    p.copies.copiesPerRecord = 1;
  }
  static LabelObject& Add(int kind, float x1, float y1, float x2, float y2) {
    LabelObject o;
    o.body.kind = kind;
    o.caption = Gbk("obj" + std::to_string(TestDoc().labelObjects.Count() + 1));
    o.body.points = List<LabelPoint>{{x1, y1}, {x2, y2}};
    TestDoc().labelObjects.Append(o);
    return *Objects_At(TestDoc(), TestDoc().labelObjects.Count());
  }
  // The comma-separated text source "csv" of list.csv beside the label.
  static void AddCsvSource(const List<Text>& fieldNames) {
    LabelObject& csv = Add(kKindDataSource, 0, 0, 100, 100);
    csv.caption = "csv";
    csv.body.dataSource().kind = kSourceText;
    csv.body.dataSource().text.filePath = "list.csv";
    csv.body.dataSource().text.delimiterKind = 3;
    csv.body.dataSource().text.separator = ",";
    csv.body.dataSource().fieldNames = fieldNames;
  }
  static void Link(DataLink& link, const char* source, const char* field, int index) {
    link.sourceName = Gbk(source);
    link.fieldName = field;
    link.fieldIndex = index;
  }

  // dir/label.kvz, 80 x 30 mm two across: a text and a Code 128 of the CSV
  // file's ten records ("C-n", "名称n") and a QR Code of the SQLite table's
  // six ("Q-n"), the files named beside the label. The bars are two preview
  // pixels wide, so the preview's Code 128s decode too.
  std::string MakeBoundLabel(const std::string& dir) {
    Label_NewFromIniDefaults(TestDoc());
    TestDoc().labelObjects.Clear();
    UseStrip(80, 30, 2);
    {
      std::ofstream csv(dir + "/list.csv", std::ios::binary);
      for (int i = 1; i <= 10; ++i) csv << "C-" << i << "," << Gbk("名称" + std::to_string(i)) << "\r\n";
    }
    AddCsvSource(List<Text>{Text("code"), Text("name")});
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open((dir + "/goods.db").c_str(), &db), SQLITE_OK);
    std::string insert = "create table goods(code text, name text);";
    for (int i = 1; i <= 6; ++i) insert += "insert into goods values('Q-" + std::to_string(i) + "', 'n');";
    EXPECT_EQ(sqlite3_exec(db, insert.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    LabelObject& sql = Add(kKindDataSource, 0, 0, 100, 100);
    sql.caption = "sqlite";
    sql.body.dataSource().kind = kSourceSqlite;
    sql.body.dataSource().sqlite.filePath = "goods.db";
    sql.body.dataSource().sqlite.table = "goods";
    sql.body.dataSource().sqlite.fieldPositions = List<std::int32_t>{0, 1};
    sql.body.dataSource().fieldNames = List<Text>{Text("code"), Text("name")};

    LabelObject& text = Add(kKindText, 600, 300, 3000, 700);
    text.body.text().sourceMode = kTextField;
    Link(text.body.text().link, "csv", "name", 2);
    text.body.text().charHeight = 350;
    text.body.text().backColour = kNoColour;
    LabelObject& code = Add(kKindBarcode, 600, 1000, 4200, 2700);
    code.body.barcode().symbology = 33;
    code.body.barcode().dataKind = kBarcodeField;
    Link(code.body.barcode().link, "csv", "code", 1);
    code.body.barcode().options.narrowModule = 26;
    code.body.barcode().showText = false;
    code.body.barcode().backgroundColour = kNoColour;
    LabelObject& qr = Add(kKindBarcode2D, 6200, 900, 7600, 2400);
    qr.body.barcode2D().symbology = kSymbologyQrCode;
    qr.body.barcode2D().dataKind = kBarcodeField;
    Link(qr.body.barcode2D().link, "sqlite", "code", 0);
    qr.body.barcode2D().moduleWidth = 26;
    qr.body.barcode2D().backgroundColour = kNoColour;
    const std::string path = dir + "/label.kvz";
    EXPECT_TRUE(LabelStore().Save(TestDoc(), path));
    return path;
  }

  void Open(const std::string& path) {
    test::ScriptedUi ui;
    ui.AnswerFile(path);
    Action("打开(&O)")->trigger();
    ASSERT_TRUE(TestDoc().labelOpen);
    ASSERT_EQ(TestDoc().labelFilePath, path);
  }

  // 打印预览: every page's picture as the window shows it at 200 %, paged
  // with 下一页; the window's title is kept.
  std::vector<QImage> PreviewPages(QString* title = nullptr) {
    std::vector<QImage> pages;
    bool seen = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* preview = dynamic_cast<PreviewWindow*>(QApplication::activeModalWidget());
      if (seen || !preview) return;
      seen = true;
      if (title) *title = preview->windowTitle();
      auto* zoom = preview->findChild<QComboBox*>(QStringLiteral("缩放组合框"));
      zoom->setCurrentIndex(3);
      emit zoom->activated(3);
      auto* picture = preview->findChild<QWidget*>(QStringLiteral("图片框1"));
      for (int page = 1; page <= preview->PageCount(); ++page) {
        if (page > 1) QTest::mouseClick(preview->findChild<QPushButton*>(QStringLiteral("下一页按钮2")), Qt::LeftButton);
        pages.push_back(picture->grab().toImage());
      }
      preview->reject();
    });
    poll.start(10);
    Action("打印预览(&V)")->trigger();
    poll.stop();
    EXPECT_TRUE(seen) << "no preview opened";
    return pages;
  }

  // 打印, all pages in the page range window; with no printer installed the
  // job goes to the PDF beside the open label. Its pages at kPrintDpi.
  std::vector<QImage> PrintedPages() {
    const std::string& label = TestDoc().labelFilePath;
    const std::string dir = label.find('/') == std::string::npos ? "." : label.substr(0, label.rfind('/'));
    const std::string pdf = label.substr(0, label.size() - 4) + ".pdf";
    std::remove(pdf.c_str());
    bool asked = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      QWidget* range = QApplication::activeModalWidget();
      if (asked || !range || range->objectName() != QStringLiteral("打印页码设置")) return;
      asked = true;
      QTest::mouseClick(range->findChild<QRadioButton*>(QStringLiteral("单选框1")), Qt::LeftButton);
      QTest::mouseClick(range->findChild<QPushButton*>(QStringLiteral("确认")), Qt::LeftButton);
    });
    poll.start(10);
    Action("打印")->trigger();
    poll.stop();
    EXPECT_TRUE(asked) << "the page range window did not open";
    for (const auto& entry : std::filesystem::directory_iterator(dir))
      if (entry.path().filename().string().rfind("p-", 0) == 0) std::filesystem::remove(entry.path());
    QProcess raster;
    raster.start("pdftoppm", {"-r", QString::number(kPrintDpi), "-gray", QString::fromStdString(pdf),
                              QString::fromStdString(dir + "/p")});
    if (!raster.waitForFinished(60000) || raster.exitCode() != 0) {
      ADD_FAILURE() << "no printed PDF at " << pdf;
      return {};
    }
    std::vector<QImage> pages;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("p-", 0) == 0 && entry.path().extension() == ".pgm") pages.push_back(QImage());
    }
    for (std::size_t page = 1; page <= pages.size(); ++page)
      pages[page - 1] = QImage(QString::fromStdString(dir + "/p-" + std::to_string(page) + ".pgm"));
    return pages;
  }

  // Each cell's symbols of the five two-label pages: record 2p - 1 on the
  // left, 2p on the right; the QR Codes run out after record 6.
  static void ExpectEveryRecordInItsCell(const std::vector<QImage>& pages, double pxPerMm, const char* where) {
    ASSERT_EQ(pages.size(), 5u) << where;
    for (int page = 1; page <= 5; ++page)
      for (int cell = 0; cell < 2; ++cell) {
        const int record = 2 * page - 1 + cell;
        std::vector<std::string> expected{"C-" + std::to_string(record)};
        if (record <= 6) expected.push_back("Q-" + std::to_string(record));
        const QImage part = CellPart(pages[std::size_t(page - 1)], pxPerMm, cell * 82.0, cell * 82.0 + 80);
        EXPECT_EQ(test::DecodedSymbols(part), expected) << where << ", page " << page << ", cell " << cell + 1;
      }
  }
};

// The preview shows the job the print makes: the same pages, each cell with
// its record's Code 128 and QR Code, decoded from the preview window's
// picture and from the printed PDF.
TEST_F(PrintWindowTest, PreviewAndPrintShowTheSameRecordsInTheSameCells) {
  if (!Printer_DefaultName().empty()) GTEST_SKIP() << "a default printer is installed here";
  Open(MakeBoundLabel(dir_.path()));
  QString title;
  const std::vector<QImage> previewed = PreviewPages(&title);
  EXPECT_EQ(title, QStringLiteral("打印预览 - 共5页/ 第1页"));
  ExpectEveryRecordInItsCell(previewed, kPreviewPxPerMm, "preview");
  const std::vector<QImage> printed = PrintedPages();
  ExpectEveryRecordInItsCell(printed, kPrintDpi / 25.4, "print");
}

// `korvant label.kvz` typed in the label's folder: the path the start makes
// of the bare name finds the CSV and SQLite files beside the label.
TEST_F(PrintWindowTest, ALabelOpenedByItsNameInItsFolderFindsItsSources) {
  if (!Printer_DefaultName().empty()) GTEST_SKIP() << "a default printer is installed here";
  const std::string label = MakeBoundLabel(dir_.path());
  const std::string cwd = std::filesystem::current_path().string();
  ASSERT_EQ(chdir(dir_.path().c_str()), 0);
  std::vector<std::string> args{"label.kvz"};
  StartUp_MakeLabelPathAbsolute(args);
  Label_NewFromIniDefaults(TestDoc());
  test::ScriptedUi ui;
  Document_OpenFromCommandLine(TestDoc(), args[0]);
  ASSERT_EQ(chdir(cwd.c_str()), 0);  // the sources are found without it
  ASSERT_TRUE(TestDoc().labelOpen);
  EXPECT_EQ(TestDoc().labelFilePath, label);
  QString title;
  const std::vector<QImage> previewed = PreviewPages(&title);
  EXPECT_EQ(title, QStringLiteral("打印预览 - 共5页/ 第1页"));
  ExpectEveryRecordInItsCell(PrintedPages(), kPrintDpi / 25.4, "print");
  EXPECT_TRUE(ui.MessagesUtf8().empty()) << ui.MessagesUtf8().front();
}

// "NO.000001号" 1.5 mm a character in a 4 mm cell at each rotation, with the
// font record's face empty (the system's default font) and named: the canvas
// at 50, 100 and 200 %, the preview and the printed PDF each draw it along
// the length its box was given (the spaced width), inside that box; so does
// "NO.000001" in the font's own widths in a 5.82 mm cell, which the target's
// finer font once ran 1.5 mm past its box on paper.
TEST_F(PrintWindowTest, ACharacterWidthIsKeptOnTheCanvasInThePreviewAndInPrint) {
  if (!Printer_DefaultName().empty()) GTEST_SKIP() << "a default printer is installed here";
  struct Placed {
    int rotation;
    float x, y;
    const char* content;
    std::int32_t charWidth, charHeight;  // width 0: the font's own widths
  };
  const Placed placed[] = {{0, 300, 300, "NO.000001号", 150, 400},
                           {180, 300, 3000, "NO.000001号", 150, 400},
                           {90, 5000, 300, "NO.000001号", 150, 400},
                           {270, 6500, 300, "NO.000001号", 150, 400},
                           // a cell whose font the 96-dpi canvas rounds down by almost a pixel
                           {0, 300, 4600, "NO.000001", 0, 582}};
  for (const char* face : {"", "宋体"}) {
    SCOPED_TRACE(std::string("face \"") + face + "\"");
    Label_NewFromIniDefaults(TestDoc());
    TestDoc().labelObjects.Clear();
    UseStrip(80, 60, 1);
    for (const Placed& p : placed) {
      const bool upright = p.rotation == 90 || p.rotation == 270;
      const int h = p.charHeight;
      LabelObject& o = Add(kKindText, p.x, p.y, p.x + (upright ? h : 1870), p.y + (upright ? 1870 : h));
      o.body.text().content = Gbk(p.content);
      o.body.text().charWidth = p.charWidth;
      o.body.text().charHeight = h;
      o.body.text().rotation = p.rotation;
      o.body.text().backColour = kNoColour;
      o.body.text().fontDetails.faceBytes = Gbk(face);
      o.body.text().fontDetails.faceBytes.resize(33, '\0');
    }
    const std::string path = dir_.File(std::string("width") + (*face ? "-named" : "-default") + ".kvz");
    ASSERT_TRUE(LabelStore().Save(TestDoc(), path));
    Open(path);

    // Each text's ink along its length, in mm on the label, from a picture of
    // pxPerMm pixels a millimetre whose label corner is at `corner`.
    const auto check = [&](const QImage& picture, double pxPerMm, QPointF corner, const std::string& where) {
      for (int i = 1; i <= int(std::size(placed)); ++i) {
        const LabelObject& o = *Objects_At(TestDoc(), i);
        const bool upright = o.body.text().rotation == 90 || o.body.text().rotation == 270;
        const LabelPoint a = *o.body.points.At(1), b = *o.body.points.At(2);
        // The box the canvas gave the text (its spaced width), widened by
        // 4 mm along the text: ink beyond it is a text running past its box.
        const double along0 = (upright ? a.y : a.x) / 100.0, along1 = (upright ? b.y : b.x) / 100.0;
        QRectF area = upright ? QRectF(a.x / 100.0, along0 - 4, (b.x - a.x) / 100.0, along1 - along0 + 8)
                              : QRectF(along0 - 4, a.y / 100.0, along1 - along0 + 8, (b.y - a.y) / 100.0);
        area.adjust(-0.5, -0.5, 0.5, 0.5);
        const QRect px(QPoint(int(corner.x() + area.left() * pxPerMm), int(corner.y() + area.top() * pxPerMm)),
                       QPoint(int(corner.x() + area.right() * pxPerMm), int(corner.y() + area.bottom() * pxPerMm)));
        const QRect ink = Ink(picture, px);
        ASSERT_FALSE(ink.isNull()) << where << ": no ink of the text turned " << o.body.text().rotation;
        const double from = ((upright ? ink.top() - corner.y() : ink.left() - corner.x())) / pxPerMm;
        const double to = ((upright ? ink.bottom() - corner.y() : ink.right() - corner.x()) + 1) / pxPerMm;
        const double slack = std::max(0.6, 2.5 / pxPerMm);
        EXPECT_NEAR(to - from, along1 - along0, slack) << where << ", turned " << o.body.text().rotation;
        EXPECT_GE(from, along0 - slack) << where << ", turned " << o.body.text().rotation;
        EXPECT_LE(to, along1 + slack) << where << ", turned " << o.body.text().rotation;
      }
    };

    auto* zoomBox = window_->findChild<QComboBox*>(QStringLiteral("缩放组合框"));
    for (const char* zoom : {"100", "200", "50"}) {
      zoomBox->lineEdit()->setText(QString::fromUtf8(zoom));
      QTest::keyClick(zoomBox->lineEdit(), Qt::Key_Return);
      const QImage canvas = window_->findChild<QWidget*>(QStringLiteral("主画板组件"))->grab().toImage();
      const LabelOutline outline = Outline_Compute(TestDoc());
      const double canvasPx = 96.0 / 2540.0;
      check(canvas, 96 / 25.4 * TestDoc().viewZoom, QPointF(outline.box[0] * canvasPx, outline.box[1] * canvasPx),
            std::string("canvas at ") + zoom + " %");
    }
    const std::vector<QImage> previewed = PreviewPages();
    ASSERT_EQ(previewed.size(), 1u);
    check(previewed[0], kPreviewPxPerMm, QPointF(0, 0), "preview");
    const std::vector<QImage> printed = PrintedPages();
    ASSERT_EQ(printed.size(), 1u);
    check(printed[0], kPrintDpi / 25.4, QPointF(0, 0), "print");
  }
}

// The words of each page of a PDF as pdftotext -bbox gives them.
struct PdfWord {
  double xMin, yMin;
  std::string text;
};
std::vector<std::vector<PdfWord>> PdfPages(const std::string& pdf) {
  QProcess run;
  run.start("pdftotext", {"-bbox", QString::fromStdString(pdf), "-"});
  if (!run.waitForFinished(30000) || run.exitCode() != 0) return {};
  static const QRegularExpression word(
      R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="[0-9.]+"[^>]*>([^<]*)</word>)re");
  std::vector<std::vector<PdfWord>> pages;
  for (const QString& page : QString::fromUtf8(run.readAllStandardOutput()).split(QStringLiteral("<page")).mid(1)) {
    pages.emplace_back();
    for (auto it = word.globalMatch(page); it.hasNext();) {
      const auto m = it.next();
      pages.back().push_back({m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toStdString()});
    }
  }
  return pages;
}

// A paragraph 14.46 mm wide bound to a CSV field: the value that fits is
// one line, the one wider than the box is broken into lines (none lost), in
// the PDF of korvant -Print and in the preview.
TEST_F(PrintWindowTest, ABoundParagraphWiderThanItsBoxIsBrokenIntoLines) {
  if (!Printer_DefaultName().empty()) GTEST_SKIP() << "a default printer is installed here";
  if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_FAIL() << "pdftotext (poppler-utils) is missing";
  const std::string longValue = "LONGNAMEABCDEFGHIJKLMNOPQRSTUV2";
  Label_NewFromIniDefaults(TestDoc());
  TestDoc().labelObjects.Clear();
  UseStrip(40, 30, 1);
  {
    std::ofstream csv(dir_.File("list.csv"), std::ios::binary);
    csv << "AB1\r\n" << longValue << "\r\n";
  }
  AddCsvSource(List<Text>{Text("name")});
  LabelObject& para = Add(kKindParagraph, 300, 300, 300 + 1446, 2800);
  para.body.paragraph().dataMode = kParagraphField;
  Link(para.body.paragraph().link, "csv", "name", 1);
  para.body.paragraph().backColour = kNoColour;

  const std::string pdf = test::PrintOneLabelAPage(kv::test::KorvantProgram(), dir_.path(), 40, 30);
  const std::vector<std::vector<PdfWord>> pages = PdfPages(pdf);
  ASSERT_EQ(pages.size(), 2u);
  ASSERT_EQ(pages[0].size(), 1u);
  EXPECT_EQ(pages[0][0].text, "AB1");
  std::string printed;
  std::vector<double> lineTops;
  for (const PdfWord& w : pages[1]) {
    printed += w.text;
    if (lineTops.empty() || w.yMin > lineTops.back() + 1) lineTops.push_back(w.yMin);
    EXPECT_NEAR(w.xMin, 3 * 72 / 25.4, 1.0) << w.text << ": every line starts at the box's left edge";
  }
  EXPECT_EQ(printed, longValue);
  EXPECT_GE(lineTops.size(), 2u);

  // The preview of the same label: the long value's ink reaches more than
  // one line below the top of the box, where the short value's one line ends.
  Open(dir_.File("label.kvz"));
  const std::vector<QImage> previewed = PreviewPages();
  ASSERT_EQ(previewed.size(), 2u);
  const QRect box(int(3 * kPreviewPxPerMm), int(3 * kPreviewPxPerMm), int(14.46 * kPreviewPxPerMm),
                  int(25 * kPreviewPxPerMm));
  const QRect shortInk = Ink(previewed[0], box.adjusted(0, 0, int(10 * kPreviewPxPerMm), 0));
  const QRect longInk = Ink(previewed[1], box.adjusted(0, 0, int(10 * kPreviewPxPerMm), 0));
  ASSERT_FALSE(shortInk.isNull());
  ASSERT_FALSE(longInk.isNull()) << "the long value is not drawn";
  EXPECT_GT(longInk.bottom(), shortInk.bottom() + shortInk.height());
}

// The rows of a picture that hold ink inside an area, as bands of touching
// rows: each band's top and bottom and its ink's right edge, in millimetres
// from the area's corner at pxPerMm pixels a millimetre.
struct InkBand {
  double top, bottom, right;
};
std::vector<InkBand> InkBands(const QImage& picture, const QRect& area, double pxPerMm) {
  std::vector<InkBand> bands;
  bool inBand = false;
  for (int y = area.top(); y <= area.bottom() + 1; ++y) {
    int right = -1;
    if (y <= area.bottom() && y < picture.height())
      for (int x = area.left(); x <= area.right() && x < picture.width(); ++x)
        if (qGray(picture.pixel(x, y)) < 128) right = x;
    if (right >= 0) {
      const double r = (right + 1 - area.left()) / pxPerMm, at = (y - area.top()) / pxPerMm;
      if (!inBand) bands.push_back({at, at, r});
      bands.back().bottom = at;
      bands.back().right = std::max(bands.back().right, r);
    }
    inBand = right >= 0;
  }
  // A band thinner than a stroke's gap belongs to its neighbour (the dots
  // of a line's punctuation, the parts of a glyph).
  std::vector<InkBand> lines;
  for (const InkBand& b : bands) {
    if (!lines.empty() && b.top - lines.back().bottom < 0.6) {
      lines.back().bottom = b.bottom;
      lines.back().right = std::max(lines.back().right, b.right);
    } else {
      lines.push_back(b);
    }
  }
  return lines;
}

// A paragraph bound to a CSV field, 25 mm wide, for a table of values: the
// printed PDF breaks each value into lines that lose nothing and none of
// which starts with a closing mark, and the print, the preview and the
// picture export (打印到图片) show the same lines, each ending where the
// printed one ends.
TEST_F(PrintWindowTest, ABoundParagraphBreaksItsLinesAlikeInPrintPreviewAndPicture) {
  if (!Printer_DefaultName().empty()) GTEST_SKIP() << "a default printer is installed here";
  if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_FAIL() << "pdftotext (poppler-utils) is missing";
  const std::vector<std::string> values = {
      "第5号商品西瓜，产地山东烟台，每箱十公斤",
      "Apples and pears; plums: twelve kilograms a box.",
      "编号A-1024：红富士苹果（一级），产地陕西。",
      "短值",
  };
  Label_NewFromIniDefaults(TestDoc());
  TestDoc().labelObjects.Clear();
  UseStrip(40, 30, 1);
  {
    std::ofstream csv(dir_.File("list.csv"), std::ios::binary);
    for (const std::string& v : values) csv << Gbk(v) << "\r\n";
  }
  AddCsvSource(List<Text>{Text("name")});
  LabelObject& para = Add(kKindParagraph, 300, 300, 2800, 2900);
  para.body.paragraph().dataMode = kParagraphField;
  Link(para.body.paragraph().link, "csv", "name", 1);
  para.body.paragraph().backColour = kNoColour;
  para.body.paragraph().font.size = 9;
  const std::string path = dir_.File("label.kvz");
  ASSERT_TRUE(LabelStore().Save(TestDoc(), path));
  Open(path);

  const std::vector<QImage> printed = PrintedPages();
  const std::vector<std::vector<PdfWord>> words = PdfPages(dir_.File("label.pdf"));
  const std::vector<QImage> previewed = PreviewPages();
  ASSERT_EQ(printed.size(), values.size());
  ASSERT_EQ(words.size(), values.size());
  ASSERT_EQ(previewed.size(), values.size());
  test::ScriptedUi ui;
  {
    QAction* entry = window_->findChild<QAction*>(QStringLiteral("打印到图片"));
    ASSERT_NE(entry, nullptr);
    std::filesystem::create_directory(dir_.File("pictures"));
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      ASSERT_TRUE(dialog && dialog->objectName() == QStringLiteral("打印标签图片设置"));
      dialog->findChild<QLineEdit*>(QStringLiteral("目录编辑框"))->setText(QString::fromStdString(dir_.File("pictures")));
      dialog->findChild<QLineEdit*>(QStringLiteral("名称编辑框"))->setText(QStringLiteral("p"));
      QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("确认")), Qt::LeftButton);
      if (dialog->isVisible()) dialog->reject();
    });
    entry->trigger();
  }
  EXPECT_EQ(ui.MessagesUtf8(), std::vector<std::string>{"图片保存完成！"});

  const QRectF boxMm(3, 3, 25 + 5, 26);  // the box and 5 mm to its right, where an over-wide line would reach
  auto area = [&](double pxPerMm) {
    return QRect(int(boxMm.left() * pxPerMm), int(boxMm.top() * pxPerMm), int(boxMm.width() * pxPerMm),
                 int(boxMm.height() * pxPerMm));
  };
  for (std::size_t n = 0; n < values.size(); ++n) {
    SCOPED_TRACE("value " + values[n]);
    // The printed text, line by line.
    std::vector<std::string> lines;
    double lastTop = -100;
    for (const PdfWord& w : words[n]) {
      if (w.yMin > lastTop + 1) lines.emplace_back();
      else lines.back() += " ";
      lastTop = std::max(lastTop, w.yMin);
      lines.back() += w.text;
    }
    std::string joined;
    for (const std::string& line : lines) {
      joined += line;
      for (const char* mark : {"，", "。", "：", "；", ",", ".", ":", ";", "）"})
        EXPECT_NE(line.rfind(mark, 0), 0u) << "a printed line starts with " << mark << ": " << line;
    }
    auto withoutSpaces = [](std::string t) {
      t.erase(std::remove(t.begin(), t.end(), ' '), t.end());
      return t;
    };
    EXPECT_EQ(withoutSpaces(joined), withoutSpaces(values[n])) << "the printed lines lose or add text";
    if (qEnvironmentVariableIsSet("KV_KEEP_OUTPUT")) {
      const std::string keep = qEnvironmentVariable("KV_KEEP_OUTPUT").toStdString();
      for (const char* name : {"label.pdf", "label.kvz", "list.csv"})
        std::filesystem::copy_file(dir_.File(name), keep + "/" + name, std::filesystem::copy_options::overwrite_existing);
    }

    const std::vector<InkBand> print = InkBands(printed[n], area(kPrintDpi / 25.4), kPrintDpi / 25.4);
    const std::vector<InkBand> preview = InkBands(previewed[n], area(kPreviewPxPerMm), kPreviewPxPerMm);
    const QImage picture(QString::fromStdString(dir_.File("pictures/p_" + std::to_string(n + 1) + ".bmp")));
    ASSERT_FALSE(picture.isNull());
    const std::vector<InkBand> pictured = InkBands(picture, area(300 / 25.4), 300 / 25.4);
    ASSERT_EQ(print.size(), lines.size());
    for (const auto& [name, shown] : {std::pair{"preview", &preview}, std::pair{"picture", &pictured}}) {
      ASSERT_EQ(shown->size(), print.size()) << name;
      for (std::size_t l = 0; l < print.size(); ++l) {
        // The targets' fonts differ a little in their widths and line
        // heights; a line broken elsewhere ends a character away.
        EXPECT_NEAR((*shown)[l].right, print[l].right, std::max(0.8, print[l].right / 20))
            << name << ", line " << l + 1 << ": " << lines[l];
        EXPECT_NEAR((*shown)[l].top, print[l].top, 0.4 * double(l + 1)) << name << ", line " << l + 1;
      }
    }
  }
}

// Small texts keep their strokes in the preview: each text's ink there (at
// 200 %, counted per canvas pixel) is within a fifth of the ink the canvas
// at 100 % shows of it, for a table of small Chinese and Latin texts.
TEST_F(PrintWindowTest, ThePreviewKeepsTheStrokesOfSmallTextsThatTheCanvasShows) {
  if (!Printer_DefaultName().empty()) GTEST_SKIP() << "a default printer is installed here";
  struct Small {
    const char* content;
    std::int32_t charHeight;
    bool paragraph;
  } smalls[] = {{"规格: 500 g    产地: 中国", 300, false},
                {"国产优质大米 500", 250, false},
                {"净含量 500 克", 300, true}};
  Label_NewFromIniDefaults(TestDoc());
  TestDoc().labelObjects.Clear();
  UseStrip(60, 40, 1);
  float y = 300;
  for (const Small& t : smalls) {
    if (t.paragraph) {
      LabelObject& o = Add(kKindParagraph, 300, y, 5500, y + 500);
      o.body.paragraph().lines = {Gbk(t.content)};
      o.body.paragraph().font.size = 7;
      o.body.paragraph().backColour = kNoColour;
    } else {
      LabelObject& o = Add(kKindText, 300, y, 5500, y + float(t.charHeight));
      o.body.text().content = Gbk(t.content);
      o.body.text().charHeight = t.charHeight;
      o.body.text().backColour = kNoColour;
    }
    y += 1000;
  }
  const std::string path = dir_.File("small.kvz");
  ASSERT_TRUE(LabelStore().Save(TestDoc(), path));
  Open(path);
  const QImage canvas = window_->findChild<QWidget*>(QStringLiteral("主画板组件"))->grab().toImage();
  const LabelOutline outline = Outline_Compute(TestDoc());
  const QPointF corner(outline.box[0] * 96.0 / 2540.0, outline.box[1] * 96.0 / 2540.0);
  const std::vector<QImage> previewed = PreviewPages();
  ASSERT_EQ(previewed.size(), 1u);
  auto inkIn = [](const QImage& picture, const QRect& area) {
    int ink = 0;
    for (int py = std::max(0, area.top()); py <= area.bottom() && py < picture.height(); ++py)
      for (int px = std::max(0, area.left()); px <= area.right() && px < picture.width(); ++px)
        ink += qGray(picture.pixel(px, py)) < 128;
    return ink;
  };
  for (int i = 1; i <= int(std::size(smalls)); ++i) {
    const LabelObject& o = *Objects_At(TestDoc(), i);
    const LabelPoint a = *o.body.points.At(1), b = *o.body.points.At(2);
    auto area = [&](double pxPerMm, QPointF at) {
      return QRect(int(at.x() + a.x / 100.0 * pxPerMm), int(at.y() + (a.y / 100.0 - 0.3) * pxPerMm),
                   int((b.x - a.x) / 100.0 * pxPerMm), int(((b.y - a.y) / 100.0 + 0.6) * pxPerMm));
    };
    const int onCanvas = inkIn(canvas, area(96 / 25.4, corner));
    const double inPreview = inkIn(previewed[0], area(kPreviewPxPerMm, QPointF(0, 0))) / (kPreviewZoom * kPreviewZoom);
    ASSERT_GT(onCanvas, 20) << smalls[i - 1].content;
    EXPECT_GT(inPreview, 0.8 * onCanvas) << smalls[i - 1].content << ": the preview drops strokes";
  }
}

// On the canvas a bound paragraph, like a bound barcode, names its field in
// its box while the names of bound fields are not shown for the values.
TEST_F(PrintWindowTest, ABoundParagraphNamesItsFieldOnTheCanvas) {
  Label_NewFromIniDefaults(TestDoc());
  TestDoc().labelObjects.Clear();
  UseStrip(60, 30, 1);
  { std::ofstream(dir_.File("list.csv"), std::ios::binary) << "v\r\n"; }
  AddCsvSource(List<Text>{Text("name")});
  LabelObject& para = Add(kKindParagraph, 500, 500, 4000, 2000);
  para.body.paragraph().dataMode = kParagraphField;
  Link(para.body.paragraph().link, "csv", "name", 1);
  para.body.paragraph().backColour = kNoColour;
  const std::string path = dir_.File("named.kvz");
  ASSERT_TRUE(LabelStore().Save(TestDoc(), path));
  Open(path);
  ASSERT_FALSE(DesignView_Of(TestDoc()).showFieldNames);
  const QImage canvas = window_->findChild<QWidget*>(QStringLiteral("主画板组件"))->grab().toImage();
  const LabelOutline outline = Outline_Compute(TestDoc());
  const double px = 96.0 / 2540.0 * TestDoc().viewZoom;
  const QPointF corner(outline.box[0] * 96.0 / 2540.0, outline.box[1] * 96.0 / 2540.0);
  // Inside the box, clear of its dotted frame.
  const QRect inside(int(corner.x() + 500 * px) + 4, int(corner.y() + 500 * px) + 4, int(3500 * px) - 8,
                     int(1500 * px) - 8);
  EXPECT_FALSE(Ink(canvas, inside).isNull()) << "the bound paragraph's box is empty on the canvas";
}

// A paragraph drawn with the paragraph tool and typed in place (committed
// by the input method, as Chinese text is typed) at each zoom: its box grows
// to hold the typed lines, so the canvas shows every stored line and the
// print (打印, the PDF rasterised) puts every line inside the box, none cut
// by the box's bottom edge on the canvas or running below it on paper.
TEST_F(PrintWindowTest, AParagraphTypedInPlaceHoldsItsLinesOnTheCanvasAndInPrint) {
  if (!Printer_DefaultName().empty()) GTEST_SKIP() << "a default printer is installed here";
  const QString typed = QStringLiteral("第5号商品西瓜，产地山东烟台，每箱十公斤，保质期七天，冷藏保存。");
  auto* box = window_->findChild<QPlainTextEdit*>(QStringLiteral("文字编辑框"));
  auto* zoomBox = window_->findChild<QComboBox*>(QStringLiteral("缩放组合框"));
  QWidget* canvas = window_->findChild<QWidget*>(QStringLiteral("主画板组件"));
  ASSERT_TRUE(box && zoomBox && canvas);
  for (const char* zoom : {"50", "100", "150", "200"}) {
    SCOPED_TRACE(std::string("zoom ") + zoom + " %");
    Label_NewFromIniDefaults(TestDoc());
    TestDoc().labelObjects.Clear();
    UseStrip(60, 40, 1);
    const std::string path = dir_.File(std::string("typed-") + zoom + ".kvz");
    ASSERT_TRUE(LabelStore().Save(TestDoc(), path));
    Open(path);
    zoomBox->lineEdit()->setText(QString::fromUtf8(zoom));
    QTest::keyClick(zoomBox->lineEdit(), Qt::Key_Return);
    // A label point's pixel on the canvas.
    const auto at = [&](double x, double y) {
      const LabelOutline outline = Outline_Compute(TestDoc());
      const double px = 96.0 / 2540.0;
      return QPoint(int(std::lround((outline.box[0] + x * TestDoc().viewZoom) * px)),
                    int(std::lround((outline.box[1] + y * TestDoc().viewZoom) * px)));
    };
    Action("画图工具条_11")->trigger();
    const QPoint from = at(500, 500), to = at(4500, 900);
    QTest::mousePress(canvas, Qt::LeftButton, {}, from);
    for (int k = 1; k <= 5; ++k) QTest::mouseMove(canvas, from + (to - from) * k / 5);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, to);
    ASSERT_EQ(TestDoc().labelObjects.Count(), 1);
    ASSERT_TRUE(box->isVisible());
    for (QChar c : typed) {
      QInputMethodEvent commit;
      commit.setCommitString(QString(c));
      QApplication::sendEvent(box, &commit);
      QTest::qWait(5);
    }
    Action("画图工具条_0")->trigger();
    QTest::mouseClick(canvas, Qt::LeftButton, {}, at(5500, 3800));
    ASSERT_FALSE(box->isVisible());
    const LabelObject& para = *Objects_At(TestDoc(), 1);
    const std::size_t stored = para.body.paragraph().lines.Count();
    ASSERT_GE(stored, 2u);
    const LabelPoint p1 = *para.body.points.At(1), p2 = *para.body.points.At(2);

    // The canvas, from the box's top to 15 mm below its bottom.
    const QImage shown = canvas->grab().toImage();
    const double canvasPxPerMm = 96 / 25.4 * TestDoc().viewZoom;
    const QPoint c1 = at(p1.x, p1.y), c2 = at(p2.x, p2.y + 1500);
    EXPECT_EQ(InkBands(shown, QRect(c1, c2), canvasPxPerMm).size(), stored) << "lines shown on the canvas";

    const std::vector<QImage> printed = PrintedPages();
    ASSERT_EQ(printed.size(), 1u);
    const double px = kPrintDpi / 25.4;
    const QRect area(int(p1.x / 100.0 * px), int((p1.y / 100.0 - 0.5) * px), int((p2.x - p1.x) / 100.0 * px),
                     int((40 - p1.y / 100.0) * px));
    const std::vector<InkBand> lines = InkBands(printed[0], area, px);
    ASSERT_EQ(lines.size(), stored) << "printed lines";
    EXPECT_LE(lines.back().bottom - 0.5, (p2.y - p1.y) / 100.0 + 0.2) << "the last printed line runs below the box";
  }
}

// Storing a changed pixel-driver resolution (203 to 300 DPI) in 打印设置 refits
// the label's barcodes to whole dots of the new resolution, says so, shows
// the current barcode's new module width and is one undo step.
TEST_F(PrintWindowTest, AChangedPixelDriverResolutionRefitsTheBarcodes) {
  Label_NewFromIniDefaults(TestDoc());
  TestDoc().labelObjects.Clear();
  UseStrip(60, 30, 1);
  PrintSettings& p = TestDoc().printSettings;
  p.pixelDriver = true;
  p.designResolution = 203;
  LabelObject& code = Add(kKindBarcode, 300, 300, 3000, 1500);
  code.body.barcode().symbology = 33;
  code.body.barcode().data = "12345";
  code.body.barcode().options.narrowModule = 13;
  code.body.barcode().options.ratio = 2;
  LabelObject& qr = Add(kKindBarcode2D, 3500, 300, 5000, 1800);
  qr.body.barcode2D().symbology = kSymbologyQrCode;
  qr.body.barcode2D().data = "Q";
  qr.body.barcode2D().moduleWidth = 13;
  const std::string path = dir_.File("dots.kvz");
  ASSERT_TRUE(LabelStore().Save(TestDoc(), path));
  Open(path);  // opening applies the driver and refits nothing
  ASSERT_FLOAT_EQ(Objects_At(TestDoc(), 1)->body.barcode().options.narrowModule, 13);
  const float widthBefore = Objects_At(TestDoc(), 1)->body.points.At(2)->x;

  auto* layers = window_->findChild<QComboBox*>(QStringLiteral("图层组合框"));
  ASSERT_NE(layers, nullptr);
  const int entry = layers->findData(1);
  ASSERT_GE(entry, 0);
  layers->setCurrentIndex(entry);
  emit layers->activated(entry);
  ASSERT_EQ(TestDoc().currentObjectIndex, 1);
  auto* moduleBox = window_->findChild<QLineEdit*>(QStringLiteral("条码窄单元值"));
  ASSERT_NE(moduleBox, nullptr);
  EXPECT_EQ(moduleBox->text(), QStringLiteral("13"));

  test::ScriptedUi ui;
  const auto storeResolution = [&](int dpi) {
    bool stored = false;
    QTimer::singleShot(0, [&] {
      QWidget* settings = QApplication::activeModalWidget();
      ASSERT_TRUE(settings && settings->objectName() == QStringLiteral("打印设置"));
      auto* resolutions = settings->findChild<QComboBox*>(QStringLiteral("打印机分辨率组合框"));
      resolutions->setCurrentIndex(PrintRes_ComboIndex(dpi));
      QTest::mouseClick(settings->findChild<QPushButton*>(QStringLiteral("确认")), Qt::LeftButton);
      stored = !settings->isVisible();
    });
    Action("打印设置(&U)")->trigger();
    EXPECT_TRUE(stored);
  };
  storeResolution(203);  // unchanged: nothing refitted, nothing said
  EXPECT_TRUE(ui.MessagesUtf8().empty());
  EXPECT_FLOAT_EQ(Objects_At(TestDoc(), 1)->body.barcode().options.narrowModule, 13);
  const int steps = TestDoc().undo.snapshots.Count();

  storeResolution(300);
  ASSERT_EQ(ui.MessagesUtf8().size(), 1u);
  EXPECT_EQ(ui.MessagesUtf8()[0], "您改变了标签的驱动属性，条码图形做自动调整！");
  EXPECT_EQ(ui.asked()[0].flags, kMbOk | kMbIconInformation);
  EXPECT_NEAR(Objects_At(TestDoc(), 1)->body.barcode().options.narrowModule, 13.12, 1e-4);  // 4 dots of 3.28 mil
  EXPECT_NEAR(Objects_At(TestDoc(), 2)->body.barcode2D().moduleWidth, 13.12, 1e-4);
  EXPECT_LT(Objects_At(TestDoc(), 1)->body.points.At(2)->x, widthBefore) << "the linear barcode keeps its old width";
  EXPECT_EQ(moduleBox->text(), QStringLiteral("13.12"));
  EXPECT_EQ(TestDoc().undo.snapshots.Count(), steps + 1);

  Action("工具条_撤消")->trigger();
  EXPECT_FLOAT_EQ(Objects_At(TestDoc(), 1)->body.barcode().options.narrowModule, 13);
  EXPECT_FLOAT_EQ(Objects_At(TestDoc(), 2)->body.barcode2D().moduleWidth, 13);
}

// The preview opens large, and its first view (居中显示) shows the whole A4
// sheet with the labels at its top, not the blank middle of the sheet.
TEST_F(PrintWindowTest, PreviewOpensOnTheWholePage) {
  TestDoc().labelObjects.Clear();
  TestDoc().labelPage.width = 70;
  TestDoc().labelPage.height = 40;
  TestDoc().labelPage.backgroundColour = 0xFFFFFF;
  TestDoc().labelPage.hatchStyle = 1;
  PrintSettings& p = TestDoc().printSettings;
  p.printerKind = 0;
  p.paperIndex = 4;
  p.paperWidth = 210;
  p.paperHeight = 297;
  p.autoRowsColumns = 1;
  p.horizontalGap = p.verticalGap = 0;
  p.leftMargin = p.topMargin = 0;
  p.quantity = 1;
  p.startPosition = 1;
  p.copies.copiesPerRecord = 1;
  Add(kKindRectangle, 500, 500, 6500, 3500).body.rectangle() = RectangleStyle{{1, 1, 0, 0, 1, 0}, false, 0, 0};
  QSize opened, screen;
  QImage shown;
  bool seen = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* preview = dynamic_cast<PreviewWindow*>(QApplication::activeModalWidget());
    if (seen || !preview || !preview->isVisible()) return;
    seen = true;
    QTest::qWait(50);
    // Its own size, which a window manager that does not maximize dialogs shows.
    opened = preview->normalGeometry().size();
    screen = preview->screen()->availableSize();
    QWidget* picture = preview->findChild<QWidget*>(QStringLiteral("图片框1"));
    shown = picture->grab().toImage().convertToFormat(QImage::Format_RGB32);
    preview->reject();
  });
  poll.start(10);
  Action("打印预览(&V)")->trigger();
  poll.stop();
  ASSERT_TRUE(seen) << "no preview opened";
  EXPECT_GE(opened.width(), screen.width() * 8 / 10) << opened.width() << " x " << opened.height();
  EXPECT_GE(opened.height(), screen.height() * 8 / 10) << opened.width() << " x " << opened.height();
  // The sheet: the white area, wholly inside the picture box, A4's shape.
  const QRgb white = qRgb(255, 255, 255);
  int x0 = shown.width(), y0 = shown.height(), x1 = -1, y1 = -1;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x)
      if (shown.pixel(x, y) == white)
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
  ASSERT_GE(x1, 0) << "no sheet in view";
  EXPECT_GT(x0, 0);
  EXPECT_GT(y0, 0);
  EXPECT_LT(x1, shown.width() - 1);
  EXPECT_LT(y1, shown.height() - 1);
  EXPECT_NEAR(double(x1 - x0 + 1) / (y1 - y0 + 1), 210.0 / 297, 0.03);
  // The label's frame in the sheet's top-left part.
  const QRect ink = Ink(shown, QRect(x0, y0, x1 - x0 + 1, y1 - y0 + 1));
  ASSERT_FALSE(ink.isNull()) << "the label is not in view";
  EXPECT_LT(ink.bottom(), y0 + (y1 - y0) / 4);
}

// 打印设置's 打印 runs the job as the other print commands do: through the
// print dialog (printer, copies, a PDF file), not a list of its own; the
// dialog's PDF printer writes the PDF beside the label. Opened from its
// menu key and from its toolbar button.
TEST_F(PrintWindowTest, PrintSettingsPrintsThroughThePrintDialog) {
  UseStrip(40, 20, 1);
  Add(kKindRectangle, 200, 200, 3800, 1800);
  const std::string path = dir_.File("settings.kvz");
  ASSERT_TRUE(LabelStore().Save(TestDoc(), path));
  Open(path);
  const std::string pdf = dir_.File("settings.pdf");
  // Which windows show, seen as they show, before anything answers them.
  struct Shown : QObject {
    int printDialogs = 0;
    std::vector<std::string> others;
    bool eventFilter(QObject* o, QEvent* e) override {
      if (e->type() == QEvent::Show && o->isWidgetType() && static_cast<QWidget*>(o)->isWindow()) {
        if (qobject_cast<QPrintDialog*>(o)) ++printDialogs;
        else if (qobject_cast<QDialog*>(o)) others.push_back(o->objectName().toStdString() + " " + o->metaObject()->className());
      }
      return false;
    }
  };
  struct Route {
    const char* how;
    std::function<void()> open;
  };
  const std::vector<Route> routes = {
      {"Ctrl+U", [&] { QTest::keyClick(window_.get(), Qt::Key_U, Qt::ControlModifier); }},
      {"toolbar", [&] {
         QAction* a = Action("工具条_打印设置");
         ASSERT_NE(a, nullptr);
         QWidget* button = nullptr;
         for (QObject* o : a->associatedObjects())
           if (auto* w = qobject_cast<QToolButton*>(o)) button = w;
         ASSERT_NE(button, nullptr);
         QTest::mouseClick(button, Qt::LeftButton);
       }},
  };
  for (const Route& r : routes) {
    SCOPED_TRACE(r.how);
    std::remove(pdf.c_str());
    Shown shown;
    qApp->installEventFilter(&shown);
    bool clicked = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal || qobject_cast<QPrintDialog*>(modal)) return;
      if (modal->objectName() == QStringLiteral("打印设置") && !clicked) {
        clicked = true;
        auto* print = modal->findChild<QPushButton*>(QStringLiteral("打印"));
        QTimer::singleShot(0, print, [print] { QTest::mouseClick(print, Qt::LeftButton); });
      } else if (auto* d = qobject_cast<QDialog*>(modal); d && modal->objectName() != QStringLiteral("打印设置")) {
        d->reject();
      }
    });
    poll.start(10);
    r.open();
    poll.stop();
    qApp->removeEventFilter(&shown);
    EXPECT_TRUE(clicked) << "打印设置 did not open";
    EXPECT_EQ(shown.printDialogs, 1);
    for (const std::string& other : shown.others) {
      EXPECT_EQ(other.find("QInputDialog"), std::string::npos) << other;
      EXPECT_EQ(other.find("QFileDialog"), std::string::npos) << other;
    }
    std::ifstream in(pdf, std::ios::binary);
    char head[5] = {};
    in.read(head, 5);
    EXPECT_EQ(std::string(head, 5), "%PDF-") << pdf;
  }
}

}  // namespace
}  // namespace kv

namespace kv {
namespace {

// 打印设置 counts the records of a label whose statement never ends: the
// wait shows a window with a stop button, its button ends the count, and a
// count that runs out of time says so as a print does, by the menu and by
// Ctrl+U alike.
TEST_F(PrintWindowTest, ASlowRecordCountCanBeStoppedAndNamesItsCause) {
  const std::string dir = dir_.path();
  Label_NewFromIniDefaults(TestDoc());
  TestDoc().labelObjects.Clear();
  UseStrip(60, 30, 1);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dir + "/goods.db").c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "create table goods(code text, name text); insert into goods values('A', 'n');", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  LabelObject& sql = Add(kKindDataSource, 0, 0, 100, 100);
  sql.caption = "sqlite";
  DataSourceSettings& d = sql.body.dataSource();
  d.kind = kSourceSqlite;
  d.sqlite.filePath = "goods.db";
  d.sqlite.table = "goods";
  d.sqlite.rangeOrStatement =
      "sql|with recursive c(n) as (select 1 union all select n + 1 from c) select count(*) as code, 'x' as name from c";
  d.sqlite.fieldPositions = List<std::int32_t>{0, 1};
  d.fieldNames = List<Text>{Text("code"), Text("name")};
  LabelObject& text = Add(kKindText, 600, 300, 3000, 700);
  text.body.text().sourceMode = kTextField;
  Link(text.body.text().link, "sqlite", "code", 0);
  const std::string path = dir + "/label.kvz";
  ASSERT_TRUE(LabelStore().Save(TestDoc(), path));
  Open(path);

  struct Case {
    const char* name;
    const char* bound;  // seconds a statement may run
    bool stop;          // the wait window's stop button is pressed
    bool byKey;
  };
  const Case cases[] = {
      {"out of time, by the menu", "1", false, false},
      {"out of time, by Ctrl+U", "1", false, true},
      {"stopped, by the menu", "20", true, false},
      {"stopped, by Ctrl+U", "20", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setenv("KORVANT_STATEMENT_SECONDS", c.bound, 1);
    test::ScriptedUi ui;
    bool settingsShown = false;
    test::WaitWindowWatch wait(c.stop, [&] {
      if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->objectName() == QStringLiteral("打印设置")) {
        settingsShown = true;
        qobject_cast<QDialog*>(modal)->reject();
      }
    });
    if (c.byKey) {
      // The key reaches the main window's key filter through its canvas.
      window_->activateWindow();
      for (int wait = 0; wait < 200 && QApplication::activeWindow() != window_.get(); ++wait) QTest::qWait(10);
      auto* canvas = window_->findChild<QWidget*>(QStringLiteral("主画板组件"));
      ASSERT_NE(canvas, nullptr);
      canvas->setFocus();
      QTest::keyClick(canvas, Qt::Key_U, Qt::ControlModifier);
    } else {
      Action("打印设置(&U)")->trigger();
    }
    wait.Stop();
    unsetenv("KORVANT_STATEMENT_SECONDS");
    EXPECT_TRUE(wait.shown()) << "the wait shows no window";
    EXPECT_FALSE(settingsShown) << "the window opened on a count that failed";
    if (c.stop) {
      EXPECT_TRUE(ui.MessagesUtf8().empty()) << (ui.MessagesUtf8().empty() ? "" : ui.MessagesUtf8()[0]);
    } else {
      ASSERT_EQ(ui.MessagesUtf8().size(), 1u);
      EXPECT_EQ(ui.MessagesUtf8()[0], "数据源“sqlite”的查询语句运行超时，已停止！");
    }
  }
}

}  // namespace
}  // namespace kv
