// The picture export run over real SQLite sources and real files: names,
// headers of every depth and resolution, refusals, write failures, the stop,
// and a bound label over a long run of records whose symbols read back.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <sys/stat.h>

#include <filesystem>
#include <set>

#include "../data/printtime/print_time_fixture.h"
#include "../printjob/job_recorder.h"
#include "data/printtime/field_values.h"
#include "data/printtime/job_data.h"
#include "output/drawing_surface.h"
#include "output/label_engine.h"
#include "picture_bmp.h"
#include "picture_export/picture_export_run.h"
#include "printjob/job_engine.h"
#include "printjob/print_launch.h"
#include "printjob/printer_job.h"
#include "printjob/printer_services.h"

namespace kv {
namespace {

using test::FilesIn;
using test::Gbk;

LabelObject& At(int index) { return *TestDoc().labelObjects.At(index); }

// The label's page: w x h mm, white.
void Page(float w, float h) {
  LabelPage& page = TestDoc().labelPage;
  page = LabelPage{};
  page.width = w;
  page.height = h;
  page.backgroundColour = 0xFFFFFF;
  page.hatchStyle = 1;
}

void Box(LabelObject& o, float x1, float y1, float x2, float y2) {
  *o.body.points.At(1) = {x1, y1};
  *o.body.points.At(2) = {x2, y2};
}

class PictureExportTest : public test::PrintTimeTest {
 protected:
  PrintRun run_;
  void SetUp() override {
    PrintTimeTest::SetUp();
    PrintTime_InstallJobData();
    Page(30, 20);
    TestDoc().printSettings.copies.copiesPerRecord = 1;
    out_ = dir_.File("out");
    std::filesystem::create_directory(out_);
  }
  PictureExportJob Job(int bits = 24, int h = 300, int v = 300) {
    PictureExportJob job;
    job.folder = out_;
    job.startName = "box";
    job.bits = bits;
    job.horizontalDpi = h;
    job.verticalDpi = v;
    return job;
  }
  // A plain rectangle, so the pictures have ink.
  void AddFrame() {
    LabelObject o;
    o.body.kind = kKindRectangle;
    Box(o, 100, 100, 2900, 1900);
    o.body.rectangle().penType = 1;
    o.body.rectangle().borderWidth = 2;
    o.body.rectangle().fillColour = kNoColour;
    o.body.rectangle().hatchStyle = 1;
    TestDoc().labelObjects.Append(o);
  }
  test::ScriptedUi ui_;
  std::string out_;
};

TEST_F(PictureExportTest, QuantityGivesNumberedFilesWhoseHeadersMatchDepthAndResolution) {
  AddFrame();
  TestDoc().printSettings.quantity = 3;
  struct Case {
    int bits, h, v;
  } cases[] = {{1, 300, 300}, {4, 200, 200}, {8, 300, 300}, {24, 300, 300}, {32, 96, 96}, {24, 300, 600},
               {8, 600, 300}};
  for (const Case& c : cases) {
    std::filesystem::remove_all(out_);
    std::filesystem::create_directory(out_);
    const PictureExportResult r = PictureExport_Run(TestDoc(), Job(c.bits, c.h, c.v));
    ASSERT_EQ(r.end, PictureExportEnd::kCompleted) << c.bits;
    EXPECT_EQ(r.written, 3);
    EXPECT_EQ(FilesIn(out_), (std::vector<std::string>{"box_1.bmp", "box_2.bmp", "box_3.bmp"}));
    const test::BmpHeader h = test::ReadBmpHeader(out_ + "/box_2.bmp");
    ASSERT_TRUE(h.valid);
    const int entries = c.bits <= 8 ? 1 << c.bits : 0;
    const std::int64_t width = Picture_MmToDots(3000, c.h), height = Picture_MmToDots(2000, c.v);
    const std::int64_t row = (width * c.bits + 31) / 32 * 4;
    EXPECT_EQ(h.width, width) << c.bits << " " << c.h << "x" << c.v;
    EXPECT_EQ(h.height, height);
    EXPECT_EQ(h.planes, 1);
    EXPECT_EQ(h.bits, c.bits);
    EXPECT_EQ(h.xPpm, std::lround(c.h * 39.3700787));
    EXPECT_EQ(h.yPpm, std::lround(c.v * 39.3700787));
    EXPECT_EQ(h.coloursUsed, std::uint32_t(entries));
    EXPECT_EQ(h.offset, 54u + 4u * entries);
    EXPECT_EQ(h.fileSize, h.bytes);
    EXPECT_EQ(h.bytes, std::size_t(54 + 4 * entries + row * height));
    // The frame is in the picture, black on white, whatever the depth.
    const QImage picture(QString::fromStdString(out_ + "/box_2.bmp"));
    ASSERT_FALSE(picture.isNull()) << c.bits;
    const int mx = Picture_MmToDots(2000, c.h), my = Picture_MmToDots(100, c.v);
    int darkest = 255;
    for (int y = my - 2; y <= my + 2; ++y) darkest = std::min(darkest, qGray(picture.pixel(mx, y)));
    EXPECT_LT(darkest, 64) << c.bits << " " << c.h << "x" << c.v;
    EXPECT_GT(qGray(picture.pixel(mx, my + Picture_MmToDots(500, c.v))), 192);
  }
}

TEST_F(PictureExportTest, QuantityZeroWritesOneLabelAndAnExistingFileIsReplaced) {
  TestDoc().printSettings.quantity = 0;
  const std::string old = out_ + "/box_1.bmp";
  ASSERT_TRUE(File_WriteAtomically(old, "old"));
  const PictureExportResult r = PictureExport_Run(TestDoc(), Job());
  EXPECT_EQ(r.end, PictureExportEnd::kCompleted);
  EXPECT_EQ(FilesIn(out_), std::vector<std::string>{"box_1.bmp"});
  EXPECT_TRUE(test::ReadBmpHeader(old).valid);
}

TEST_F(PictureExportTest, RefusalsComeBeforeAnythingIsWritten) {
  struct Case {
    const char* name;
    float width, height;
    int h, v, bits;
    bool missingFolder;
    std::string message;
  } cases[] = {
      {"missing folder", 30, 20, 300, 300, 24, true, "保存目录不存在："},
      {"zero size", 0.01f, 20, 300, 300, 24, false, "标签尺寸太小，图片的宽度或高度为 0 像素！"},
      {"side above 20,000", 30, 20, 30000, 300, 24, false, "分辨率无效！"},
      {"above 400 Mpx", 600, 600, 1000, 1000, 24, false, "分辨率无效！"},
      {"no resolution", 30, 20, 0, 300, 24, false, "分辨率无效！"},
      {"bit depth", 30, 20, 300, 300, 16, false, "位图类型无效！"},
  };
  TestDoc().printSettings.quantity = 2;
  for (const Case& c : cases) {
    Page(c.width, c.height);
    PictureExportJob job = Job(c.bits, c.h, c.v);
    if (c.missingFolder) job.folder = out_ + "/not-there";
    const std::size_t before = ui_.asked().size();
    const PictureExportResult r = PictureExport_Run(TestDoc(), job);
    EXPECT_EQ(r.end, PictureExportEnd::kRefused) << c.name;
    EXPECT_TRUE(FilesIn(out_).empty()) << c.name;
    ASSERT_EQ(ui_.asked().size(), before + 1) << c.name;
    EXPECT_EQ(ui_.MessagesUtf8().back().rfind(c.message, 0), 0u) << c.name << ": " << ui_.MessagesUtf8().back();
  }
}

TEST_F(PictureExportTest, WriteFailuresAreCountedAndTheFirstFailedFileNamed) {
  TestDoc().printSettings.quantity = 4;
  // A folder under the name of the second and third file: they cannot be replaced.
  std::filesystem::create_directory(out_ + "/box_2.bmp");
  std::filesystem::create_directory(out_ + "/box_3.bmp");
  const PictureExportResult r = PictureExport_Run(TestDoc(), Job());
  EXPECT_EQ(r.end, PictureExportEnd::kWriteFailed);
  EXPECT_EQ(r.written, 2);
  EXPECT_EQ(r.failed, 2);
  EXPECT_EQ(r.firstFailed, out_ + "/box_2.bmp");
  ASSERT_EQ(ui_.asked().size(), 1u);
  const std::string said = ui_.MessagesUtf8()[0];
  EXPECT_NE(said.find(out_ + "/box_2.bmp"), std::string::npos) << said;
  EXPECT_NE(said.find("2个文件"), std::string::npos) << said;
  EXPECT_EQ(said.find("图片保存完成"), std::string::npos);
  // No temporary is left behind.
  EXPECT_EQ(FilesIn(out_), (std::vector<std::string>{"box_1.bmp", "box_2.bmp", "box_3.bmp", "box_4.bmp"}));
}

// A barcode whose content gives no symbol is said as a print job says it
// (label, record, object), the rest of each label is written, and the run
// ends as a failure, not as completed.
TEST_F(PictureExportTest, ABarcodeThatCannotBeDrawnIsSaidAndTheRunFails) {
  TestDoc().printSettings.quantity = 2;
  TestDoc().labelFilePath = dir_.File("bad.kvz");
  AddFrame();
  LabelObject o;
  o.body.kind = kKindBarcode;
  o.caption = "codabar-letters";
  Box(o, 300, 300, 2700, 1500);
  o.body.barcode().symbology = 22;  // Codabar: letters other than its start and stop have no bars
  o.body.barcode().data = "xyz";
  o.body.barcode().options.narrowModule = 10;
  TestDoc().labelObjects.Append(o);
  const PictureExportResult r = PictureExport_Run(TestDoc(), Job());
  EXPECT_EQ(r.end, PictureExportEnd::kUndrawn);
  EXPECT_EQ(r.written, 2);
  EXPECT_EQ(ui_.MessagesUtf8(), (std::vector<std::string>{"条码无法绘制：标签“bad.kvz”第1条记录的图形“codabar-letters”",
                                                           "条码无法绘制：标签“bad.kvz”第2条记录的图形“codabar-letters”"}));
  EXPECT_EQ(FilesIn(out_), (std::vector<std::string>{"box_1.bmp", "box_2.bmp"}));
}

// The page number at the bottom and a text header at the top land on each
// label's picture, numbered by label.
TEST_F(PictureExportTest, EachLabelCarriesItsPageNumberAndHeader) {
  Page(40, 30);
  PrintSettings& p = TestDoc().printSettings;
  p.quantity = 12;
  p.pageNumbersOn = 1;
  p.pageNumbers.position = 0;
  p.pageNumbers.alignment = 1;
  p.pageNumbers.startNumber = 1;
  p.pageNumbers.font.size = 20;
  p.pageNumbers.edgeMargin = 1;
  p.pageHeaderOn = 1;
  p.pageHeader.source = kHeaderFromText;
  p.pageHeader.headerText = "HEADER";
  p.pageHeader.font.size = 20;
  p.pageHeader.verticalMargin = 1;
  p.pageHeader.horizontalMargin = 1;
  ASSERT_EQ(PictureExport_Run(TestDoc(), Job(8)).end, PictureExportEnd::kCompleted);
  const QRect top(0, 0, 472, 150), bottom(0, 204, 472, 150);
  auto ink = [](const QImage& picture, const QRect& area) {
    QRect drawn;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x)
        if (qGray(picture.pixel(x, y)) < 128) drawn |= QRect(x, y, 1, 1);
    return drawn;
  };
  const QImage first(QString::fromStdString(PictureExport_FileName(out_, "box", 1)));
  const QImage twelfth(QString::fromStdString(PictureExport_FileName(out_, "box", 12)));
  ASSERT_FALSE(first.isNull() || twelfth.isNull());
  EXPECT_FALSE(ink(first, top).isEmpty());
  EXPECT_EQ(ink(first, top), ink(twelfth, top));  // the same header on both
  const QRect one = ink(first, bottom), twelve = ink(twelfth, bottom);
  ASSERT_FALSE(one.isEmpty());
  EXPECT_GT(twelve.width(), one.width());  // "12" is wider than "1"
  EXPECT_NEAR(one.center().x(), 236, 12);  // centred
}

// Stops when the given label is about to be drawn.
class StopAt : public PictureExportProgress {
 public:
  explicit StopAt(int label) : label_(label) {}
  void Show(int label, int count) override {
    shown = label;
    this->count = count;
  }
  bool StopRequested() override { return shown + 1 >= label_; }
  int shown = 0, count = 0;

 private:
  int label_;
};

TEST_F(PictureExportTest, TheStopKeepsTheWrittenLabelsAndLeavesNoHalfFile) {
  AddFrame();
  TestDoc().printSettings.quantity = 10;
  StopAt stop(4);
  const PictureExportResult r = PictureExport_Run(TestDoc(), Job(), &stop);
  EXPECT_EQ(r.end, PictureExportEnd::kStopped);
  EXPECT_EQ(stop.count, 10);
  EXPECT_EQ(FilesIn(out_), (std::vector<std::string>{"box_1.bmp", "box_2.bmp", "box_3.bmp"}));
  EXPECT_TRUE(ui_.asked().empty());
}

TEST_F(PictureExportTest, CopiesGiveAFilePerPrintedLabel) {
  AddFrame();
  TestDoc().printSettings.quantity = 2;
  TestDoc().printSettings.copies.copiesPerRecord = 3;
  const PictureExportResult r = PictureExport_Run(TestDoc(), Job(1));
  EXPECT_EQ(r.end, PictureExportEnd::kCompleted);
  EXPECT_EQ(r.labels, 6);
  EXPECT_EQ(FilesIn(out_).size(), 6u);
}

// Bands of rows with ink in the columns of an area.
int InkBands(const QImage& picture, const QRect& area) {
  int bands = 0;
  bool inBand = false;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    bool ink = false;
    for (int x = area.left(); x <= area.right() && !ink; ++x) ink = qGray(picture.pixel(x, y)) < 128;
    if (ink && !inBand) ++bands;
    inBand = ink;
  }
  return bands;
}

TEST_F(PictureExportTest, ParagraphsWrapByTheirFontOnThePictureAndControlNamesAreReplaced) {
  Page(60, 40);
  LabelObject para;
  para.body.kind = kKindParagraph;
  Box(para, 200, 200, 2200, 2000);
  para.body.paragraph().dataMode = 3;
  para.body.paragraph().lines = {"bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb"};
  para.body.paragraph().font.size = 12;
  para.body.paragraph().backColour = kNoColour;
  TestDoc().labelObjects.Append(para);
  LabelObject qr;
  qr.body.kind = kKindBarcode2D;
  Box(qr, 3500, 500, 4500, 1500);
  qr.body.barcode2D().symbology = kSymbologyQrCode;
  qr.body.barcode2D().data = "A<CR>B<GS>C";
  qr.body.barcode2D().moduleWidth = 15;
  qr.body.barcode2D().qrCode.mask = -1;
  qr.body.barcode2D().backgroundColour = kNoColour;
  TestDoc().labelObjects.Append(qr);
  TestDoc().printSettings.quantity = 1;
  ASSERT_EQ(PictureExport_Run(TestDoc(), Job(8)).end, PictureExportEnd::kCompleted);
  const QImage picture(QString::fromStdString(PictureExport_FileName(out_, "box", 1)));
  ASSERT_FALSE(picture.isNull());
  // 40 letters of 12 points do not fit 20 mm: several lines, none beyond the box.
  EXPECT_GE(InkBands(picture, QRect(0, 0, Picture_MmToDots(2600, 300), Picture_MmToDots(4000, 300))), 3);
  int right = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < Picture_MmToDots(3400, 300); ++x)
      if (qGray(picture.pixel(x, y)) < 128) right = std::max(right, x);
  EXPECT_LE(right, Picture_MmToDots(2200, 300) + 2);
  EXPECT_EQ(test::ReadSymbol(picture, QRect(Picture_MmToDots(3400, 300), 0, 300, 300), ZXing::BarcodeFormat::QRCode),
            "A\rB\x1D" "C");
}

// The add-on digits of style 2 stand on the symbol's top side at every
// rotation (its top faces up at 0, right at 90, down at 180, left at 270):
// the corner the digits are written from lies beyond the add-on's bars on
// that side. Drawn on the picture target by the label drawer the run uses.
TEST_F(PictureExportTest, AddOnDigitsOfStyleTwoStandOnTheTopSide) {
  Page(60, 60);
  for (int rotation : {0, 90, 180, 270}) {
    TestDoc().labelObjects.Clear();
    LabelObject ean;
    ean.body.kind = kKindBarcode;
    Box(ean, 500, 500, 2500, 2500);
    BarcodeSettings& bc = ean.body.barcode();
    bc.symbology = 24;
    bc.data = "690123456789212";
    bc.rotation = rotation;
    bc.showText = true;
    bc.font.face = "Arial";
    bc.options.narrowModule = 13;
    bc.options.ratio = 2;
    bc.options.sizeOptions.addOn = true;
    bc.options.sizeOptions.addOnLength = 0;
    bc.options.sizeOptions.addOnTextStyle = 1;
    bc.backgroundColour = kNoColour;
    TestDoc().labelObjects.Append(ean);
    DrawingSurface picture(709, 709, 300, false);
    RecordingTarget recorder(picture);
    TestDoc().printerDpi = 300;
    const JobLabel job = test::PassLabel();
    ASSERT_EQ(PrintEngine::PrintLabel(LabelContext{.job = &job, .target = &recorder}), 1);
    const auto fills = test::Records_Of(recorder.Records(), "BarFill");
    const auto texts = test::Records_Of(recorder.Records(), "BarText");
    auto digits = std::find_if(texts.begin(), texts.end(), [](const OutputRecord& r) { return r.text == "12"; });
    ASSERT_NE(digits, texts.end()) << rotation;
    ASSERT_GE(fills.size(), 6u);
    // The add-on's six bars are drawn last.
    std::int64_t minX = INT64_MAX, minY = INT64_MAX, maxX = INT64_MIN, maxY = INT64_MIN;
    for (std::size_t i = fills.size() - 6; i < fills.size(); ++i) {
      const auto& a = fills[i].args;
      minX = std::min({minX, a[1], a[3]});
      maxX = std::max({maxX, a[1], a[3]});
      minY = std::min({minY, a[2], a[4]});
      maxY = std::max({maxY, a[2], a[4]});
    }
    const std::int64_t x = digits->args[0], y = digits->args[1];
    switch (rotation) {
      case 0: EXPECT_LT(y, minY); break;
      case 90: EXPECT_GT(x, maxX); break;
      case 180: EXPECT_GT(y, maxY); break;
      default: EXPECT_LT(x, minX); break;
    }
  }
}

// Each symbol is measured from nothing: a short Code 128 after a long one
// and a large QR Code draws exactly as it does alone.
// The job keeps its symbols by their data from label to label: two of the
// same data under other options each draw their own on every label.
TEST_F(PictureExportTest, SymbolsOfOneDataAndOtherOptionsDrawAlikeOnEveryLabel) {
  Page(80, 60);
  for (int level : {0, 3}) {
    LabelObject qr;
    qr.body.kind = kKindBarcode2D;
    Box(qr, 300 + 4000 * level / 3, 300, 3300 + 4000 * level / 3, 3300);
    qr.body.barcode2D().symbology = kSymbologyQrCode;
    qr.body.barcode2D().data = "KORVANT-0001";
    qr.body.barcode2D().moduleWidth = 10;
    qr.body.barcode2D().qrCode.mask = -1;
    qr.body.barcode2D().qrCode.level = level;
    qr.body.barcode2D().backgroundColour = kNoColour;
    TestDoc().labelObjects.Append(qr);
  }
  TestDoc().printSettings.quantity = 3;
  const PictureExportResult r = PictureExport_Run(TestDoc(), Job());
  ASSERT_EQ(r.end, PictureExportEnd::kCompleted);
  ASSERT_EQ(r.written, 3);
  const QImage first(QString::fromStdString(PictureExport_FileName(out_, "box", 1)));
  ASSERT_FALSE(first.isNull());
  for (int n : {2, 3}) EXPECT_EQ(QImage(QString::fromStdString(PictureExport_FileName(out_, "box", n))), first) << n;
}

TEST_F(PictureExportTest, EachSymbolIsMeasuredFromZero) {
  Page(80, 60);
  auto code128 = [](const char* data, float y) {
    LabelObject o;
    o.body.kind = kKindBarcode;
    Box(o, 300, y, 2000, y + 1000);
    o.body.barcode().symbology = 33;
    o.body.barcode().data = data;
    o.body.barcode().showText = true;
    o.body.barcode().font.face = "Arial";
    o.body.barcode().options.narrowModule = 10;
    o.body.barcode().options.ratio = 2;
    o.body.barcode().backgroundColour = kNoColour;
    return o;
  };
  LabelObject qr;
  qr.body.kind = kKindBarcode2D;
  Box(qr, 4000, 300, 7000, 3300);
  qr.body.barcode2D().symbology = kSymbologyQrCode;
  qr.body.barcode2D().data = std::string(300, 'Q');
  qr.body.barcode2D().moduleWidth = 10;
  qr.body.barcode2D().qrCode.mask = -1;
  qr.body.barcode2D().backgroundColour = kNoColour;
  const LabelObject shortCode = code128("7", 4000);
  auto shortCodeFills = [&](std::initializer_list<LabelObject> before) {
    TestDoc().labelObjects.Clear();
    for (const LabelObject& o : before) TestDoc().labelObjects.Append(o);
    TestDoc().labelObjects.Append(shortCode);
    DrawingSurface picture(945, 709, 300, false);
    RecordingTarget recorder(picture);
    TestDoc().printerDpi = 300;
    const JobLabel job = test::PassLabel();
    EXPECT_EQ(PrintEngine::PrintLabel(LabelContext{.job = &job, .target = &recorder}), 1);
    std::vector<OutputRecord> fills = test::Records_Of(recorder.Records(), "BarFill");
    std::vector<OutputRecord> last;
    for (const OutputRecord& r : fills)
      if (r.args[2] >= Picture_MmToDots(4000, 300)) last.push_back(r);
    return last;
  };
  const auto alone = shortCodeFills({});
  ASSERT_FALSE(alone.empty());
  EXPECT_EQ(shortCodeFills({code128("KORVANT-0123456789-LONG", 300), qr}), alone);
}

constexpr const char* kMaxiText = "152382802\x1D" "840\x1D" "001\x1D" "Hello world";

std::string CodeOf(int record) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "KV-%06d", record);
  return buffer;
}

// Areas of the symbols in 300-dpi pixels.
const QRect kCodeArea(0, 90, 468, 240), kUprightCodeArea(0, 90, 240, 500), kQrArea(520, 0, 300, 320),
    kMaxiArea(508, 326, 430, 383);

class BoundPictureTest : public PictureExportTest {
 protected:
  // goods.db with n records: code KV-00000n, name "Item n".
  std::string Goods(int records) {
    std::vector<Row> rows;
    for (int i = 1; i <= records; ++i) rows.push_back({CodeOf(i), "Item " + std::to_string(i), double(i)});
    return MakeSqlite("goods.db", rows);
  }
  // A label bound to an SQLite table of n records: a text of the name, a
  // Code 128 and a QR Code of the code, a text of the name turned by 90 and
  // a MaxiCode of a fixed message; the symbols turned by rotation.
  void BoundLabel(int records, int rotation, const std::string& db) {
    Page(80, 60);
    AddSource("goods", Sqlite(db, "", records));
    auto bound = [&](int kind, int field) -> LabelObject& { return At(AddBound(kind, "goods", field)); };
    LabelObject& text = bound(kKindText, 1);
    Box(text, 300, 200, 3000, 600);
    text.body.text().charHeight = 400;
    text.body.text().backColour = kNoColour;
    LabelObject& code = bound(kKindBarcode, 0);
    Box(code, 300, 900, 1800, 2400);
    BarcodeSettings& bc = code.body.barcode();
    bc.symbology = 33;
    bc.rotation = rotation;
    bc.showText = true;
    bc.font.face = "Arial";
    bc.font.size = 8;
    bc.options.narrowModule = 10;
    bc.options.ratio = 2.5f;
    bc.backgroundColour = kNoColour;
    LabelObject& qr = bound(kKindBarcode2D, 0);
    Box(qr, 4600, 200, 5400, 1000);
    qr.body.barcode2D().symbology = kSymbologyQrCode;
    qr.body.barcode2D().rotation = rotation;
    // Modules of whole dots at 300 and at 1200 dpi, the picture's and the
    // printed page's: each prints its symbols in its own whole dots.
    qr.body.barcode2D().moduleWidth = 10;
    qr.body.barcode2D().qrCode.mask = -1;
    qr.body.barcode2D().qrCode.level = 1;
    qr.body.barcode2D().backgroundColour = kNoColour;
    LabelObject& turned = bound(kKindText, 1);
    Box(turned, 4000, 900, 4350, 2700);
    turned.body.text().rotation = 90;
    turned.body.text().charHeight = 350;
    turned.body.text().backColour = kNoColour;
    LabelObject mc;
    mc.caption = Gbk("maxi");
    mc.body.kind = kKindBarcode2D;
    Box(mc, 4400, 2900, 7400, 5900);
    Barcode2DSettings& m = mc.body.barcode2D();
    m.symbology = kSymbologyMaxiCode;
    m.rotation = rotation;
    m.moduleWidth = 29.742f;
    m.maxiCode.mode = "2";
    m.maxiCode.postalCode = "152382802";
    m.maxiCode.countryCode = "840";
    m.maxiCode.serviceClass = "001";
    m.maxiCode.secondaryMessage = "Hello world";
    m.data = "Hello world";
    m.backgroundColour = kNoColour;
    TestDoc().labelObjects.Append(mc);
  }
};

// A long run: every record in its own file, in every depth, with its header
// and its symbols. The length only makes the run long (no count of files or
// handles is bounded), so a sanitized build, where the thousand labels took
// nine tenths of the program's time, walks the same path over fewer records.
TEST_F(BoundPictureTest, ALongRunInEveryDepthDecodesToItsRecords) {
  constexpr int kRecords = test::kSanitized ? 120 : 1000;
  const std::string db = Goods(kRecords);
  BoundLabel(kRecords, 0, db);
  for (int bits : {1, 8, 24}) {
    std::filesystem::remove_all(out_);
    std::filesystem::create_directory(out_);
    const PictureExportResult r = PictureExport_Run(TestDoc(), Job(bits));
    ASSERT_EQ(r.end, PictureExportEnd::kCompleted) << bits;
    ASSERT_EQ(r.written, kRecords);
    EXPECT_EQ(FilesIn(out_).size(), std::size_t(kRecords));
    for (int n = 1; n <= kRecords; ++n) {
      const test::BmpHeader h = test::ReadBmpHeader(PictureExport_FileName(out_, "box", n));
      ASSERT_TRUE(h.valid && h.bits == bits && h.width == 945 && h.height == 709 && h.xPpm == 11811 &&
                  h.yPpm == 11811)
          << n;
    }
    // Every 37th label is read back (and the last).
    for (int n = 1; n <= kRecords; n += 37) {
      const QImage picture(QString::fromStdString(PictureExport_FileName(out_, "box", n)));
      ASSERT_FALSE(picture.isNull());
      EXPECT_EQ(test::ReadSymbol(picture, kCodeArea, ZXing::BarcodeFormat::Code128), CodeOf(n)) << bits << " " << n;
      EXPECT_EQ(test::ReadSymbol(picture, kQrArea, ZXing::BarcodeFormat::QRCode), CodeOf(n)) << bits << " " << n;
    }
    const QImage last(QString::fromStdString(PictureExport_FileName(out_, "box", kRecords)));
    EXPECT_EQ(test::ReadSymbol(last, kCodeArea, ZXing::BarcodeFormat::Code128), CodeOf(kRecords));
    EXPECT_EQ(test::ReadSymbol(last, kMaxiArea, ZXing::BarcodeFormat::MaxiCode), kMaxiText) << bits;
  }
}

TEST_F(BoundPictureTest, EveryFileDecodesAtEveryRotation) {
  const std::string db = Goods(6);
  for (int rotation : {0, 90, 180, 270}) {
    TestDoc().labelObjects.Clear();
    BoundLabel(6, rotation, db);
    std::filesystem::remove_all(out_);
    std::filesystem::create_directory(out_);
    ASSERT_EQ(PictureExport_Run(TestDoc(), Job(8)).end, PictureExportEnd::kCompleted);
    for (int n = 1; n <= 6; ++n) {
      const QImage picture(QString::fromStdString(PictureExport_FileName(out_, "box", n)));
      ASSERT_FALSE(picture.isNull());
      if (n == 1 && qEnvironmentVariableIsSet("KV_KEEP_OUTPUT"))
        picture.save(qEnvironmentVariable("KV_KEEP_OUTPUT") + QStringLiteral("/turned_%1.png").arg(rotation));
      const QRect code = rotation % 180 == 0 ? kCodeArea : kUprightCodeArea;
      EXPECT_EQ(test::ReadSymbol(picture, code, ZXing::BarcodeFormat::Code128), CodeOf(n)) << rotation << " " << n;
      EXPECT_EQ(test::ReadSymbol(picture, kQrArea, ZXing::BarcodeFormat::QRCode), CodeOf(n)) << rotation << " " << n;
      EXPECT_EQ(test::ReadSymbol(picture, kMaxiArea, ZXing::BarcodeFormat::MaxiCode, rotation), kMaxiText)
          << rotation << " " << n;
    }
  }
}

// Pixels of two grey pictures that differ by more than half the grey scale,
// a shift of one pixel allowed for the rasteriser's rounding; and the inked
// pixels of the first.
std::pair<int, int> Differing(const QImage& a, const QImage& b) {
  int differing = 0, inked = 0;
  for (int y = 1; y + 1 < a.height() && y + 1 < b.height(); ++y)
    for (int x = 1; x + 1 < a.width() && x + 1 < b.width(); ++x) {
      const int v = qGray(a.pixel(x, y));
      if (v < 128) ++inked;
      bool matched = false;
      for (int dy = -1; dy <= 1 && !matched; ++dy)
        for (int dx = -1; dx <= 1 && !matched; ++dx) matched = std::abs(v - qGray(b.pixel(x + dx, y + dy))) <= 128;
      differing += !matched;
    }
  return {differing, inked};
}

// The bounding box of a grey picture's ink within an area.
QRect InkBox(const QImage& picture, const QRect& area) {
  QRect box;
  for (int y = std::max(0, area.top()); y <= std::min(area.bottom(), picture.height() - 1); ++y)
    for (int x = std::max(0, area.left()); x <= std::min(area.right(), picture.width() - 1); ++x)
      if (qGray(picture.pixel(x, y)) < 128) box |= QRect(x, y, 1, 1);
  return box;
}

// The inked pixels of a grey picture within an area.
int InkIn(const QImage& picture, const QRect& area) {
  int inked = 0;
  for (int y = std::max(0, area.top()); y <= std::min(area.bottom(), picture.height() - 1); ++y)
    for (int x = std::max(0, area.left()); x <= std::min(area.right(), picture.width() - 1); ++x)
      inked += qGray(picture.pixel(x, y)) < 128;
  return inked;
}

// The label printed through the print launch to the PDF-file printer.
PrintJobOutcome PrintToPdf(const std::string& pdf) {
  QtPrintJobDevice device(TestDoc(), kPdfFilePrinterName, pdf);
  LabelOutput output(TestDoc(), device);
  PrintRun run;
  run.device = &device;
  run.output = &output;
  return Print_Launch(run, TestDoc(), test::LabelJob(PrintTime_JobData(TestDoc())), PrintMode::kPrint);
}

// Each edge of a text's pictured ink box within a pixel of the printed one.
void ExpectBoxWithinAPixel(const QRect& printedBox, const QRect& pictureBox, const std::string& what) {
  const int edges[][2] = {{printedBox.left(), pictureBox.left()},
                          {printedBox.right(), pictureBox.right()},
                          {printedBox.top(), pictureBox.top()},
                          {printedBox.bottom(), pictureBox.bottom()}};
  for (const auto& edge : edges)
    EXPECT_LE(std::abs(edge[0] - edge[1]), 1) << what << ": printed edge " << edge[0] << ", pictured " << edge[1];
}

// The level label's texts in 300-dpi pixels: the text object, the Code 128's
// digits below its bars, the turned text.
const QRect kTextAreas[] = {{30, 15, 370, 65}, {0, 250, 480, 80}, {465, 100, 65, 230}};

TEST_F(BoundPictureTest, EachPictureEqualsItsPrintedPdfPage) {
  if (QStandardPaths::findExecutable("pdftoppm").isEmpty()) GTEST_FAIL() << "pdftoppm (poppler-utils) is missing";
  const std::string db = Goods(3);
  PrintSettings& p = TestDoc().printSettings;
  p.printerKind = 1;  // a label printer: one label a page, the page the label
  p.labelPrinterColumns = 1;
  p.topMargin = p.leftMargin = 0;
  for (int rotation : {0, 90, 180, 270}) {
    TestDoc().labelObjects.Clear();
    BoundLabel(3, rotation, db);
    std::filesystem::remove_all(out_);
    std::filesystem::create_directory(out_);
    ASSERT_EQ(PictureExport_Run(TestDoc(), Job(24)).end, PictureExportEnd::kCompleted);

    const std::string pdf = dir_.File("printed.pdf");
    ASSERT_EQ(PrintToPdf(pdf), PrintJobOutcome::kCompleted) << rotation;
    QProcess raster;
    raster.start("pdftoppm", {"-r", "300", "-gray", QString::fromStdString(pdf), QString::fromStdString(dir_.File("page"))});
    ASSERT_TRUE(raster.waitForFinished(60000) && raster.exitCode() == 0);
    for (int n = 1; n <= 3; ++n) {
      const QImage page = QImage(QString::fromStdString(dir_.File("page-" + std::to_string(n) + ".pgm")))
                              .convertToFormat(QImage::Format_Grayscale8);
      const QImage picture = QImage(QString::fromStdString(PictureExport_FileName(out_, "box", n)))
                                 .convertToFormat(QImage::Format_Grayscale8);
      ASSERT_FALSE(page.isNull() || picture.isNull()) << rotation << " " << n;
      EXPECT_LE(std::abs(page.width() - picture.width()), 1);
      EXPECT_LE(std::abs(page.height() - picture.height()), 1);
      if (qEnvironmentVariableIsSet("KV_KEEP_OUTPUT") && n == 1) {
        page.save(qEnvironmentVariable("KV_KEEP_OUTPUT") + QStringLiteral("/printed_%1.png").arg(rotation));
        picture.save(qEnvironmentVariable("KV_KEEP_OUTPUT") + QStringLiteral("/picture_%1.png").arg(rotation));
      }
      // Both ways round: nothing printed is missing from the picture, nothing
      // in the picture was not printed; within 1 % of the ink.
      // Each text's ink has the printed box, within a pixel on every side.
      if (rotation == 0)
        for (const QRect& area : kTextAreas) {
          const QRect printedBox = InkBox(page, area);
          ASSERT_FALSE(printedBox.isEmpty()) << n;
          ExpectBoxWithinAPixel(printedBox, InkBox(picture, area),
                                "label " + std::to_string(n) + ", text at " + std::to_string(area.x()) + "," +
                                    std::to_string(area.y()));
        }
      const auto [missing, inkedPage] = Differing(page, picture);
      const auto [extra, inkedPicture] = Differing(picture, page);
      EXPECT_GT(inkedPage, 20000);
      EXPECT_LT(missing, inkedPage / 100) << "rotation " << rotation << " label " << n;
      EXPECT_LT(extra, inkedPicture / 100) << "rotation " << rotation << " label " << n;
    }
  }
}

// The level label's texts, each with its area in hundredths of a millimetre
// on a 60 x 40 mm label: a Latin text, a Chinese text in a narrowed cell, a
// Code 128's digits below its bars and an EAN-13's digits between and beside
// its guard bars.
struct PrintedText {
  const char* what;
  float x1, y1, x2, y2;
};
constexpr PrintedText kPrintedTexts[] = {{"latin text", 150, 100, 3300, 750},
                                          {"chinese text", 150, 3400, 4400, 3990},
                                          {"code 128 digits", 150, 2250, 3300, 2650},
                                          {"ean-13 digits", 3400, 2250, 5950, 2650}};

class PrintedTextTest : public PictureExportTest {
 protected:
  void TextLabel() {
    Page(60, 40);
    LabelObject latin;
    latin.body.kind = kKindText;
    Box(latin, 300, 200, 3200, 600);
    latin.body.text().content = "Item 4711 WAgy";
    latin.body.text().font.face = "Arial";
    latin.body.text().charHeight = 400;
    latin.body.text().backColour = kNoColour;
    TestDoc().labelObjects.Append(latin);
    LabelObject chinese;
    chinese.body.kind = kKindText;
    Box(chinese, 300, 3550, 4200, 3950);
    chinese.body.text().content = Gbk("名称 12345");
    chinese.body.text().charHeight = 300;
    chinese.body.text().charWidth = 150;
    chinese.body.text().backColour = kNoColour;
    TestDoc().labelObjects.Append(chinese);
    LabelObject code;
    code.body.kind = kKindBarcode;
    Box(code, 300, 900, 3200, 2600);
    code.body.barcode().symbology = 33;
    code.body.barcode().data = "CSV-98765";
    code.body.barcode().showText = true;
    code.body.barcode().options.narrowModule = 10;
    code.body.barcode().options.ratio = 2;
    code.body.barcode().backgroundColour = kNoColour;
    TestDoc().labelObjects.Append(code);
    LabelObject ean = code;
    Box(ean, 3700, 900, 5800, 2600);
    ean.body.barcode().symbology = 24;
    ean.body.barcode().data = "690123456789";
    TestDoc().labelObjects.Append(ean);
  }
};

TEST_F(PrintedTextTest, EachTextOfThePictureHasThePrintedBoxAndInk) {
  if (QStandardPaths::findExecutable("pdftoppm").isEmpty()) GTEST_FAIL() << "pdftoppm (poppler-utils) is missing";
  PrintSettings& p = TestDoc().printSettings;
  p.printerKind = 1;  // a label printer: one label a page, the page the label
  p.labelPrinterColumns = 1;
  p.topMargin = p.leftMargin = 0;
  p.quantity = 1;
  TextLabel();
  const std::string pdf = dir_.File("printed.pdf");
  ASSERT_EQ(PrintToPdf(pdf), PrintJobOutcome::kCompleted);
  for (int dpi : {300, 600}) {
    std::filesystem::remove_all(out_);
    std::filesystem::create_directory(out_);
    ASSERT_EQ(PictureExport_Run(TestDoc(), Job(24, dpi, dpi)).end, PictureExportEnd::kCompleted);
    const QString raster = QString::fromStdString(dir_.File("page" + std::to_string(dpi)));
    QProcess rasterise;
    rasterise.start("pdftoppm", {"-r", QString::number(dpi), "-gray", "-singlefile", QString::fromStdString(pdf), raster});
    ASSERT_TRUE(rasterise.waitForFinished(60000) && rasterise.exitCode() == 0);
    const QImage page = QImage(raster + ".pgm").convertToFormat(QImage::Format_Grayscale8);
    const QImage picture = QImage(QString::fromStdString(PictureExport_FileName(out_, "box", 1)))
                               .convertToFormat(QImage::Format_Grayscale8);
    ASSERT_FALSE(page.isNull() || picture.isNull()) << dpi;
    if (qEnvironmentVariableIsSet("KV_KEEP_OUTPUT")) {
      page.save(qEnvironmentVariable("KV_KEEP_OUTPUT") + QStringLiteral("/text_printed_%1.png").arg(dpi));
      picture.save(qEnvironmentVariable("KV_KEEP_OUTPUT") + QStringLiteral("/text_picture_%1.png").arg(dpi));
    }
    for (const PrintedText& text : kPrintedTexts) {
      const QRect area(QPoint(Picture_MmToDots(text.x1, dpi), Picture_MmToDots(text.y1, dpi)),
                       QPoint(Picture_MmToDots(text.x2, dpi), Picture_MmToDots(text.y2, dpi)));
      const QRect printedBox = InkBox(page, area);
      ASSERT_FALSE(printedBox.isEmpty()) << text.what << " at " << dpi << " dpi";
      ExpectBoxWithinAPixel(printedBox, InkBox(picture, area), text.what + (" at " + std::to_string(dpi) + " dpi"));
      const int printedInk = InkIn(page, area), picturedInk = InkIn(picture, area);
      EXPECT_LE(std::abs(picturedInk - printedInk), printedInk / 20)
          << text.what << " at " << dpi << " dpi: printed ink " << printedInk << ", pictured " << picturedInk;
    }
  }
}

}  // namespace
}  // namespace kv
