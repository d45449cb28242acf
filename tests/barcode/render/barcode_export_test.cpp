// The barcode picture export: metafiles read back record by record, raster
// files by their headers, and the command's messages.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "barcode/render/barcode_export.h"
#include "model/global_state.h"
#include "platform/files.h"
#include "metafile_reader.h"
#include "test_support.h"

namespace kv {
namespace {

using test::S32;
using test::U32;

// Exports barcodes into a temporary directory and reads the files back: metafiles by their
// records, raster files by their first bytes and the sizes in the header. Records cuts an enhanced
// metafile into these pairs of type and parameter bytes, and the tests pick out rectangles,
// brushes, pens, polygons and ellipses by type. Offsets into params start after the 8-byte record
// header, so they are 8 less than those in the record. Objects go into the test document and are
// reached through currentObjectIndex, which counts from 1. The save command gets its file names
// from a scripted dialog, and its messages are compared as a list.
struct Emr {
  std::uint32_t type;
  std::string params;
};
// Each record starts with its type and its size in bytes, the size counting this 8-byte head as
// well. What was read before a damaged record is still returned.
std::vector<Emr> Records(const std::string& b) {
  std::vector<Emr> out;
  for (std::size_t at = 0; at + 8 <= b.size();) {
    const std::uint32_t size = U32(b, at + 4);
    // A size below 8 would stop the loop from advancing, and one past the end would read beyond
    // the file.
    if (size < 8 || at + size > b.size()) break;
    out.push_back({U32(b, at), b.substr(at + 8, size - 8)});
    at += size;
  }
  return out;
}

class BarcodeExportTest : public test::StateTest {
 protected:
  void SetUp() override {
    StateTest::SetUp();
    // An export must leave the document's zoom alone. With 1.5 instead of 1, a value not put back
    // shows up in the tests that check it afterwards.
    TestDoc().viewZoom = 1.5;
  }
  void AddLinear(int code, const std::string& data, float width = 4000, float height = 2000) {
    LabelObject o;
    o.body.kind = kKindBarcode;
    BarcodeSettings& b = o.body.barcode();
    b.symbology = code;
    b.data = data;
    b.backgroundColour = kNoColour;
    b.options.ratio = 2;
    b.options.narrowModule = 13;
    b.font.face = "Arial";
    o.body.points.At(1)->x = 1000;
    o.body.points.At(1)->y = 500;
    o.body.points.At(2)->x = 1000 + width;
    o.body.points.At(2)->y = 500 + height;
    TestDoc().labelObjects.Append(o);
    // Indexes count from 1, so the new count is the index of the object just appended.
    TestDoc().currentObjectIndex = TestDoc().labelObjects.Count();
  }
  LabelObject& Current() { return *Objects_At(TestDoc(), TestDoc().currentObjectIndex); }
  test::TempDir dir_;
};

TEST_F(BarcodeExportTest, Ean13AsEmf) {
  // The width is 113 modules of 33: 11 of quiet zone, 95 of pattern and 7 of quiet zone.
  AddLinear(24, "690123456789", 3729, 2000);
  const std::string path = dir_.File("a.emf");
  // The second argument selects the format: 1 writes an enhanced metafile, 0 the older WMF. The
  // result is 1 on success.
  ASSERT_EQ(BarcodeExport_WriteMetafile(path, 1, Current()), 1);
  const auto bytes = File_ReadAll(path);
  ASSERT_TRUE(bytes);
  const auto records = Records(*bytes);
  ASSERT_FALSE(records.empty());
  // Frame from (0, 0) to the object's size.
  EXPECT_EQ(S32(records[0].params, 16), 0);
  EXPECT_EQ(S32(records[0].params, 20), 0);
  EXPECT_EQ(S32(records[0].params, 24), 3729);
  EXPECT_EQ(S32(records[0].params, 28), 2000);
  // The background brush is white, then the bars: 33 wide (13 mil, truncated), from 11 modules in.
  std::vector<std::string> rectangles;
  std::vector<std::uint32_t> brushColours;
  for (const Emr& r : records) {
    // Type 43 is a rectangle and 39 a brush creation; the brush's colour follows its handle and
    // style, hence offset 8.
    if (r.type == 43) rectangles.push_back(r.params);
    if (r.type == 39) brushColours.push_back(U32(r.params, 8));
  }
  ASSERT_GE(rectangles.size(), 2u);
  EXPECT_EQ(S32(rectangles[0], 8), 3729);
  // The height is negative because y runs upwards in the metafile, while the label's y runs down.
  EXPECT_EQ(S32(rectangles[0], 12), -2000);
  ASSERT_GE(brushColours.size(), 2u);
  EXPECT_EQ(brushColours[1], 0xFFFFFFu);
  EXPECT_EQ(S32(rectangles[1], 0), 11 * 33);
  EXPECT_EQ(S32(rectangles[1], 8) - S32(rectangles[1], 0), 33);
  EXPECT_DOUBLE_EQ(TestDoc().viewZoom, 1.5);
}

TEST_F(BarcodeExportTest, FontHeightAndAngleFromTheRotation) {
  AddLinear(33, "ABC");
  Current().body.barcode().rotation = 90;
  BarcodeExportState drawn;
  ASSERT_EQ(BarcodeExport_WriteMetafile(dir_.File("a.wmf"), 0, Current(), &drawn), 1);
  EXPECT_EQ(drawn.font.escapement, 2700);
  const auto bytes = File_ReadAll(dir_.File("a.wmf"));
  ASSERT_TRUE(bytes);
  // The WMF header gives the file's size in 16-bit words at offset 6. Doubling it must give the
  // byte count, so the field has to be filled in after the last record is known.
  EXPECT_EQ(U32(*bytes, 6) * 2, bytes->size());
  // The font record: cell height 317 for 9 points, escapement 2700.
  const std::size_t font = bytes->find(std::string("\xFB\x02", 2));
  ASSERT_NE(font, std::string::npos);
  // The height is a signed 16-bit value, low byte first, right after the record's function number.
  // 9 points are 9 / 72 x 2540 = 317.5, truncated to 317.
  EXPECT_EQ(std::int16_t(std::uint8_t((*bytes)[font + 2]) | std::uint8_t((*bytes)[font + 3]) << 8), 317);
}

TEST_F(BarcodeExportTest, StaleAddOnFlagDrawsNoAddOn) {
  AddLinear(33, "12345");
  // The flag means nothing for code 33, so the state after drawing must still name that symbology.
  Current().body.barcode().options.sizeOptions.addOn = true;
  BarcodeExportState drawn;
  ASSERT_EQ(BarcodeExport_WriteMetafile(dir_.File("a.emf"), 1, Current(), &drawn), 1);
  EXPECT_EQ(drawn.symbology, 33);
}

TEST_F(BarcodeExportTest, QrRowsAsMetafileRectangles) {
  LabelObject o;
  o.body.kind = kKindBarcode2D;
  o.body.barcode2D().symbology = 51;
  o.body.barcode2D().moduleWidth = 10;
  o.body.barcode2D().backgroundColour = kNoColour;
  o.body.barcode2D().moduleRows = List<Text>();
  // A positive number is a dark run and a negative one a light run, in modules. The second dark
  // run spans modules 2 to 4, so at 25.4 a module it goes from 50.8 to 101.6, truncated to 50 and
  // 101.
  o.body.barcode2D().moduleRows.Append("1,-1,2");
  o.body.points.At(2)->x = 100;
  o.body.points.At(2)->y = 100;
  TestDoc().labelObjects.Append(o);
  TestDoc().currentObjectIndex = 1;
  ASSERT_EQ(BarcodeExport_WriteMetafile(dir_.File("q.emf"), 1, Current()), 1);
  std::vector<std::string> rectangles;
  for (const Emr& r : Records(*File_ReadAll(dir_.File("q.emf"))))
    if (r.type == 43) rectangles.push_back(r.params);
  ASSERT_EQ(rectangles.size(), 3u);  // white background and two runs
  EXPECT_EQ(S32(rectangles[2], 0), 50);
  EXPECT_EQ(S32(rectangles[2], 8), 101);
}

// A QR code whose data was changed after its rows were made: rows of data
// that no longer encodes are never exported; data that encodes is exported
// from a fresh encoding, not from the old rows.
TEST_F(BarcodeExportTest, ChangedQrDataIsEncodedAgainOrNotExported) {
  LabelObject o;
  o.body.kind = kKindBarcode2D;
  Barcode2DSettings& b = o.body.barcode2D();
  b.symbology = 51;
  b.moduleWidth = 10;
  b.backgroundColour = kNoColour;
  b.qrCode.version = 1;
  // Without automatic enlargement the symbol has to stay at version 1, so long data cannot be
  // saved by a larger version.
  b.qrCode.autoEnlarge = false;
  b.data = "OLD";
  // The cached data and options match the current ones, so the stored row counts as up to date
  // until data changes below.
  b.cachedData = "OLD";
  b.cachedQrCode = b.qrCode;
  b.moduleRows = List<Text>();
  b.moduleRows.Append("1,-1,2");  // the stored rows of "OLD"
  o.body.points.At(2)->x = 1000;
  o.body.points.At(2)->y = 1000;
  TestDoc().labelObjects.Append(o);
  TestDoc().currentObjectIndex = 1;

  Current().body.barcode2D().data = std::string(120, 'A');  // more than version 1 holds
  for (const std::string name : {"a.bmp", "b.emf", "c.wmf", "d.jpg"}) {
    // An empty result means success; otherwise it is the cause as text. A failed export must not
    // leave a file behind either.
    EXPECT_FALSE(BarcodeExport_WriteFile(dir_.File(name), Current()).empty()) << name;
    EXPECT_FALSE(File_IsRegular(dir_.File(name))) << name;
  }
  EXPECT_TRUE(Barcode_RenderForExport(Current()).empty());
  test::ScriptedUi ui;
  ui.AnswerFile(dir_.File("e.bmp"));
  BarcodeExport_Save(Objects_At(TestDoc(), TestDoc().currentObjectIndex), state().appTitle);
  EXPECT_EQ(ui.MessagesUtf8(), (std::vector<std::string>{"条码图片导出失败！（条码的数据无法编码）"}));

  // Data that encodes: 21 rows of version 1, not the one stored row.
  Current().body.barcode2D().data = "NEW";
  ASSERT_EQ(BarcodeExport_WriteMetafile(dir_.File("f.emf"), 1, Current()), 1);
  int rectangles = 0;
  for (const Emr& r : Records(*File_ReadAll(dir_.File("f.emf")))) rectangles += r.type == 43;
  // The background is one rectangle and each of the 21 rows holds at least one dark run. The old
  // single row would give only three.
  EXPECT_GT(rectangles, 21);
  EXPECT_FALSE(Barcode_RenderForExport(Current()).empty());
}

TEST_F(BarcodeExportTest, MaxiCodeHexagonsAndRingsInTheMetafile) {
  LabelObject o;
  o.body.kind = kKindBarcode2D;
  o.body.barcode2D().symbology = 53;
  o.body.barcode2D().moduleWidth = 29.52f;
  o.body.barcode2D().moduleRows = List<Text>();
  // Of these three cells only the two with 1 are drawn, so two polygons are expected.
  o.body.barcode2D().moduleRows.Append("1,0,1");
  o.body.points.At(2)->x = 2800;
  o.body.points.At(2)->y = 2700;
  TestDoc().labelObjects.Append(o);
  TestDoc().currentObjectIndex = 1;
  ASSERT_EQ(BarcodeExport_WriteMetafile(dir_.File("m.emf"), 1, Current()), 1);
  std::vector<std::string> polygons, ellipses, pens;
  for (const Emr& r : Records(*File_ReadAll(dir_.File("m.emf")))) {
    if (r.type == 3) polygons.push_back(r.params);
    if (r.type == 42) ellipses.push_back(r.params);
    if (r.type == 38) pens.push_back(r.params);
  }
  ASSERT_EQ(polygons.size(), 2u);
  // A polygon record holds its bounds in 16 bytes, then the number of points, then the points.
  // Offset 24 is therefore the y of the first one.
  EXPECT_EQ(U32(polygons[0], 16), 6u);
  EXPECT_LT(S32(polygons[0], 24), 0);  // y negated by the caller
  EXPECT_EQ(ellipses.size(), 3u);
  ASSERT_FALSE(pens.empty());
  // The pen's width lies after its handle and style. One hexagon is 29.52 x 2.54 = 74.98,
  // truncated to 74.
  EXPECT_EQ(S32(pens.back(), 8), 74);  // the ring pen, one hexagon wide
}

TEST_F(BarcodeExportTest, RasterFilesByExtensionInAnyCase) {
  AddLinear(33, "AB", 2540, 1270);  // 96 x 48 design pixels
  struct Case {
    std::string name;
    std::string magic;
  } cases[] = {{"a.bmp", "BM"}, {"b.BMP", "BM"}, {"c.jpg", "\xFF\xD8"}, {"d.Tif", "II*"}, {"e.emf", "\x01\0\0\0"}};
  for (const Case& c : cases) {
    ASSERT_TRUE(BarcodeExport_WriteFile(dir_.File(c.name), Current()).empty()) << c.name;
    const auto bytes = File_ReadAll(dir_.File(c.name));
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->substr(0, c.magic.size()), c.magic) << c.name;
  }
  // The BMP is the object's size in pixels plus the margin.
  const std::string bmp = *File_ReadAll(dir_.File("a.bmp"));
  // A BMP has its width at offset 18 and its height at 22. Both are 4 pixels larger than the
  // object, so bars at the edge keep a margin.
  EXPECT_EQ(S32(bmp, 18), 96 + 4);
  EXPECT_EQ(S32(bmp, 22), 48 + 4);
  EXPECT_FALSE(BarcodeExport_WriteFile(dir_.File("f.png"), Current()).empty());
  EXPECT_FALSE(BarcodeExport_WriteFile(dir_.File("noext"), Current()).empty());
  EXPECT_FALSE(File_IsRegular(dir_.File("f.png")));
}

TEST_F(BarcodeExportTest, OversizedBoxIsClampedBeforeThePicture) {
  // A size of 1e30 cannot be converted to an int pixel count, so the box has to be limited before
  // the conversion.
  AddLinear(33, "AB", 1e30f, 1e30f);
  const std::string bmp = Barcode_RenderForExport(Current());
  ASSERT_FALSE(bmp.empty());
  EXPECT_LE(S32(bmp, 18), 4000);
}

TEST_F(BarcodeExportTest, CommandReportsWhatHappened) {
  test::ScriptedUi ui;
  AddLinear(33, "AB");
  ui.AnswerFile(dir_.File("ok.bmp"));
  BarcodeExport_Save(Objects_At(TestDoc(), TestDoc().currentObjectIndex), state().appTitle);
  ui.AnswerFile(dir_.File("missing/no.bmp"));
  BarcodeExport_Save(Objects_At(TestDoc(), TestDoc().currentObjectIndex), state().appTitle);
  ui.AnswerFile(dir_.File("x.gif"));
  BarcodeExport_Save(Objects_At(TestDoc(), TestDoc().currentObjectIndex), state().appTitle);
  // With the extension the name is 304 characters long, over the usual limit of 255, so the system
  // refuses it and the message falls back to the error's own text.
  ui.AnswerFile(dir_.File(std::string(300, 'x') + ".bmp"));  // a cause none of the known ones names
  BarcodeExport_Save(Objects_At(TestDoc(), TestDoc().currentObjectIndex), state().appTitle);
  BarcodeExport_Save(Objects_At(TestDoc(), TestDoc().currentObjectIndex), state().appTitle);  // cancelled: nothing shown
  EXPECT_EQ(ui.MessagesUtf8(),
            (std::vector<std::string>{"条码图片导出成功！", "条码图片导出失败！（文件夹不存在）",
                                      "条码图片导出失败！（不支持的图片类型：文件名须以 .bmp、.jpg、.tif、.wmf 或 .emf 结尾）",
                                      std::string("条码图片导出失败！（") + std::strerror(ENAMETOOLONG) + "）"}));
  EXPECT_TRUE(File_IsRegular(dir_.File("ok.bmp")));
  EXPECT_DOUBLE_EQ(TestDoc().viewZoom, 1.5);

  // A hidden barcode or no barcode: no question, no message.
  Current().hidden = true;
  BarcodeExport_Save(Objects_At(TestDoc(), TestDoc().currentObjectIndex), state().appTitle);
  // Index 0 selects no object, and the command must return before asking for a file name.
  TestDoc().currentObjectIndex = 0;
  BarcodeExport_Save(Objects_At(TestDoc(), TestDoc().currentObjectIndex), state().appTitle);
  EXPECT_EQ(ui.MessagesUtf8().size(), 4u);
}

}  // namespace
}  // namespace kv
