/*
 * Writes labels to bytes in memory, reads them back and compares both the bytes and the fields. A
 * large sample label, put together by the helpers at the top, carries the object kinds, their data
 * modes and the data sources through one write, read and second write. Smaller labels then pin
 * down the fixed header and trailer, the password field, the page header variants and the clearing
 * of stray indices. Which fields are stored depends on an object's kind, mode or code, so writer
 * and reader have to make the same choice or the fields that follow are misread.
 */
#include <gtest/gtest.h>

#include "storage/stored_label.h"
#include "storage/label_password.h"
#include "test_support.h"

namespace kv {
namespace {

using test::Gbk;

// Sets what the sample's objects have in common; the caller then fills the record of the kind. The
// caption is given as UTF-8 and converted to GBK, the encoding the label holds its texts in.
LabelObject Make(int kind, const char* caption) {
  LabelObject o;
  o.caption = Gbk(caption);
  o.body.kind = kind;
  o.body.points = {LabelPoint{100.5f, 200}, LabelPoint{3000, 4000.25f}};
  return o;
}

// Fills the common fields and the one record that belongs to the kind. Numbers without a case, at
// least two of the 13 the sample tries, come back with the common fields alone.
DataSourceSettings SourceOf(int kind) {
  DataSourceSettings d;
  d.kind = kind;
  d.fieldNames = {"a", "b"};
  d.recordCount = 16;
  const List<std::int32_t> pos{1, 3};
  switch (kind) {
    case kSourceText: d.text = {"data.txt", "\t", "5-20", 6, 1}; break;
    case kSourceExcel:
      d.excel = {"b.xls", "1", "Sheet1", {2, 4}, "AKorvant2008BKorvant2008C", "sql|select 1", 99};
      break;
    case kSourceAccess: d.access = {"c.mdb", "pw", {"t1", "t2"}, 2, {"f1", "f2"}, pos, ""}; break;
    case kSourceMySql: d.mysql = {"host", "root", "pw", "db", 3306, "t", pos, "1-2"}; break;
    case kSourceSqlServer: d.sqlServer = {"srv", "db", "sa", "pw", "t", pos, ""}; break;
    case kSourceEdb: d.edb = {"e.edb", "pw", {"x"}, pos, "3-4"}; break;
    case kSourceDbf: d.dbf = {"d.dbf", "", {"x", "y"}, pos, "", 4}; break;
    case kSourceOracle: d.oracle = {3, "srv", "db", "u", "pw", "t", pos, "", 7}; break;
    case kSourceSqlite: d.sqlite = {"s.db", "", "t", pos, "sql|select * from t"}; break;
    case kSourceDb2: d.db2 = {"srv", "db", "u", "pw", "50000", "TCPIP", "t", pos, ""}; break;
    case kSourceCustom: d.custom = {"Provider=x", "t", pos, ""}; break;
    default: break;
  }
  return d;
}

// A label holding every object kind, every data source kind and print
// settings with page numbers, a page header and copies.
StoredLabel EveryKindLabel() {
  // A field that writer and reader both forget still compares equal while it holds its default. A
  // newly stored field therefore needs some other value in this sample to be tested at all.
  StoredLabel doc;
  doc.info.workName = Gbk("工作");
  doc.info.showTipOnOpen = 1;
  doc.info.createdTime = Gbk("2024年1月2日3时");
  doc.currentObjectIndex = 2;
  doc.selectedObjects = {1, 3};
  doc.viewZoom = 1.5f;
  doc.labelFilePath = "/tmp/a.kvz";
  // The length is passed because the bytes contain a zero, at which a plain C string would end
  // after "BM".
  doc.page = {60, 40, 2, 0xFFFFFF, 1, 0x123456, Bytes("BM\0\1", 4), 20, 7, "x"};

  auto& objs = doc.objects;
  LabelObject line = Make(kKindLine, "Ｌ直线1");
  line.body.line() = {1, 2, 0xFF, true, false, 3};
  line.locked = true;
  // Each hash has a new salt, so it is made once here and the same text is expected back.
  line.lockPassword = Password_Hash("lock");
  objs.Append(line);

  LabelObject curve = Make(kKindCurve, "曲线1");
  curve.body.curve() = {2, 1, 0x10, {{1, 2}, {3, 4}, {5, 6}}, 4};
  objs.Append(curve);

  for (int kind : {kKindEllipse, kKindDiamond}) {
    LabelObject o = Make(kind, "形状");
    // One style serves both kinds. The conditional evaluates only the chosen side, so the other
    // kind's record is not touched.
    ShapeStyle s{3, 2, 0x1, kNoColour, 40, 0x2};
    (kind == kKindEllipse ? o.body.ellipse() : o.body.diamond()) = s;
    objs.Append(o);
  }
  LabelObject rect = Make(kKindRectangle, "矩形1");
  rect.body.rectangle().penType = 6;
  rect.body.rectangle().rounded = true;
  rect.body.rectangle().cornerSize = rect.body.rectangle().cornerSizeAgain = 150;
  objs.Append(rect);

  LabelObject grad = Make(kKindGradient, "渐变1");
  grad.body.gradient() = {{0xFF0000, 0x00FF00}, 3};
  objs.Append(grad);

  LabelObject poly = Make(kKindPolygon, "多边形1");
  // Covers a polygon without any vertices.
  poly.body.polygon().vertices = {};
  poly.body.polygon().hatchStyle = 55;
  objs.Append(poly);

  for (int mode : {0, 1, 2}) {
    LabelObject o = Make(kKindParagraph, "Ｔ段落1");
    auto& p = o.body.paragraph();
    p.lines = {Gbk("第一行"), "second"};
    p.typedText = Gbk("第一行second");
    p.alignment = 1;
    p.font.bold = true;
    p.font.escapement = 900;
    p.dataMode = mode;
    p.link = {"DB1", "name", 2, true, "-", "3,4"};
    p.printInput = {"prompt", 12, ""};
    // Both records were filled above and are now emptied again unless the mode uses them: mode 1
    // keeps the link, mode 2 the input prompt, mode 0 neither.
    if (mode != 1) p.link = {};
    if (mode != 2) p.printInput = {};
    p.format = {1, 2, true, true, 0};
    p.rightToLeft = true;
    o.body.alias = "alias";
    o.body.interfaceVariable = true;
    objs.Append(o);
  }

  // Modes 1 to 5 each fill a record of their own below; 0 and 6 have none and cover a text with
  // just its common fields.
  for (int mode = 0; mode <= 6; ++mode) {
    LabelObject o = Make(kKindText, "Ａ文本1");
    auto& t = o.body.text();
    t.content = "000001";
    t.head = "H";
    t.tail = "T";
    t.spacing = 2;
    t.charWidth = 120;
    t.charHeight = 300;
    t.remainder = 5;
    t.font.strikeout = true;
    t.font.face = "Arial";
    t.size = 12;
    t.backColour = kNoColour;
    t.rotation = 270;
    t.sourceMode = mode;
    if (mode == 1) t.link = {"DB1", "f", 0, false, "", ""};
    if (mode == 2) t.serial = {3, 1, 5, true, " ", "2,2", true, 9, 0};
    if (mode == 3) t.date = {12, -3};
    if (mode == 4) t.time = {4, 90};
    if (mode == 5) t.printInput = {"p", 3, ""};
    // The explicit length keeps the two zero bytes after the name, which have to come back too.
    t.fontDetails = {134, 3, 2, 1, 49, Bytes("Face\0\0", 6)};
    t.asPicture = true;
    objs.Append(o);
  }

  // Sources 0 and 1 carry only the path, 2 adds embedded bytes and 3 names a database field. The
  // path is set for all four.
  for (int source : {0, 1, 2, 3}) {
    LabelObject o = Make(kKindPicture, "图片1");
    auto& p = o.body.picture();
    p.source = source;
    p.path = "D:\\pics\\a.bmp";
    if (source == 2) p.pictureBytes = Bytes("\x89PNG\0\0", 6);
    if (source == 3) {
      p.sourceName = "DB1";
      p.fieldName = "pic";
      p.fieldIndex = 4;
    }
    p.transparentColour = kNoColour;
    p.mirrorHorizontal = p.mirrorVertical = true;
    p.rotation = -90;
    objs.Append(o);
  }

  for (int mode : {0, 1, 2, 3}) {
    LabelObject o = Make(kKindBarcode, "条码1");
    auto& b = o.body.barcode();
    b.symbology = 43;
    b.data = "(01)123";
    b.rotation = 90;
    b.showText = true;
    b.dataKind = mode;
    b.font.face = "Arial";
    if (mode == 1) b.link = {"DB1", "code", 1, false, "", ""};
    if (mode == 2) b.serial = {1, 0, 1, false, "", "", false, 0, 0};
    if (mode == 3) b.printInput = {"scan", 13, ""};
    b.options = {true, 2.5f, true, 13.5f, 0.25f, true, {4.0f, true, true, true, 1, 2, 7.0f}, true};
    b.textAlignment = 3;
    // With the added characters below, the four modes meet each combination of the two switches
    // once: 0 has groups only, 1 neither, 2 both and 3 added characters only.
    b.segmented = mode % 2 == 0;
    if (b.segmented) {
      b.groupSeparator = " ";
      b.groupRule = "4,4";
    }
    b.addCharacters = mode >= 2;
    if (b.addCharacters) {
      b.prefix = "<";
      b.suffix = ">";
    }
    b.characterSpacing = 0.2f;
    b.bearerBar = {true, 3, 9, 2};
    b.gs1Layout = "2-14";
    b.hideAiBrackets = true;
    b.barWidthAdjustment = -25;
    objs.Append(o);
  }

  // Codes 50 to 54 each own one of the five records below. Code 99 owns none, so all five are
  // emptied and only the shared fields are left to compare.
  for (int code : {50, 51, 52, 53, 54, 99}) {
    LabelObject o = Make(kKindBarcode2D, "二维码1");
    auto& b = o.body.barcode2D();
    b.symbology = code;
    b.data = "data";
    b.moduleWidth = 13.3f;
    b.pdf417 = {2, 10, 4, 3, true};
    b.qrCode = {1, 5, true, -1};
    b.dataMatrix = {kDataMatrixAutoSquare, 2};
    b.maxiCode = {"123456789", "156", "012", "2", "", "rest", "", true};
    b.microPdf417 = {{"", 2, 8}, 2};
    // Spreads the data kinds over the codes: 51 gets a serial number, 52 a link, 53 an input
    // prompt, and 50, 54 and 99 plain data.
    b.dataKind = code == 51 ? 2 : code == 52 ? 1 : code == 53 ? 3 : 0;
    if (b.dataKind == 1) b.link = {"DB1", "f", 0, true, "-", "1"};
    if (b.dataKind == 2) b.serial = {0, 0, 1, false, "", "", true, 2, 0};
    if (b.dataKind == 3) b.printInput = {"in", 0, ""};
    b.addCharacters = code == 50;
    if (b.addCharacters) b.prefix = "p";
    b.barWidthAdjustment = 7;
    // Only the record of the object's own symbology is stored.
    if (code != 50) b.pdf417 = {};
    if (code != 51) b.qrCode = {};
    if (code != 52) b.dataMatrix = {};
    if (code != 53) b.maxiCode = {};
    if (code != 54) b.microPdf417 = {};
    objs.Append(o);
  }

  for (int kind = 0; kind <= 12; ++kind) {
    LabelObject o = Make(kKindDataSource, "数据源1");
    o.body.dataSource() = SourceOf(kind);
    objs.Append(o);
  }
  // A table has no record of its own, so the object is complete as made.
  objs.Append(Make(kKindTable, "表格1"));

  PrintSettings& p = doc.printSettings;
  p.printerKind = 1;
  p.paperIndex = 9;
  p.paperWidth = 210;
  p.startPosition = 2;
  p.autoRowsColumns = 1;
  p.pageNumbersOn = 1;
  p.pageNumbers = {1, 3, 5, 7, {}, 0xFF, "P", "/", 5.5f, 2.25f, true, 2, "~", true, -2};
  p.pageNumbers.font.underline = true;
  p.quantity = 100;
  p.printCutPoints = true;
  p.mirror = true;
  p.labelPrinterColumns = 2;
  p.columns = 3;
  p.rows = 4;
  p.pageHeaderOn = 1;
  // A label has one page header and so one source; the others are covered by
  // PageHeaderSourcesStoreOnlyTheirOwnFields.
  p.pageHeader.source = kHeaderFromText;
  p.pageHeader.headerText = Gbk("页眉");
  p.pageHeader.verticalMargin = 1.5f;
  p.horizontalCorrection = 0.1f;
  p.verticalGapCorrection = -0.2f;
  p.designResolution = 300;
  p.pixelDriver = true;
  p.copies = {1, 3, "DB1", "qty", 2};
  doc.guideLines = {{1, 1500.5f}, {0, 20}};
  return doc;
}

// A refused read is reported here but does not end the test: the caller goes on with whatever the
// document then holds.
StoredLabel Read(const Bytes& bytes) {
  StoredLabel doc;
  EXPECT_TRUE(LabelFile_ReadDocument(bytes, doc, {}));
  return doc;
}

TEST(LabelRoundTrip, EveryKindWritesReadsAndWritesIdentically) {
  const StoredLabel doc = EveryKindLabel();
  const Bytes first = LabelFile_WriteDocument(doc, "m");
  ASSERT_FALSE(first.empty());
  StoredLabel back = Read(first);
  // Equal bytes show that the read kept what the writer needs. They cannot show a field that both
  // sides leave out, which is why the fields are compared below as well.
  EXPECT_EQ(LabelFile_WriteDocument(back, "m"), first);

  // Every stored word comes back; the read fills in what the file does not hold.
  StoredLabel expected = doc;
  expected.info.magic = "Korvant";
  expected.info.version = 6.5f;
  expected.info.trailer = 1586898;
  // The modified time is the second argument of the write, not a value taken from the label.
  expected.info.modifiedTime = "m";
  ASSERT_EQ(back.objects.Count(), expected.objects.Count());
  // The list counts from 1. Comparing object by object before the whole label lets a failure name
  // the object that differs.
  for (int i = 1; i <= back.objects.Count(); ++i) {
    EXPECT_EQ(*back.objects.At(i), *expected.objects.At(i)) << "object " << i;
  }
  EXPECT_EQ(back.printSettings, expected.printSettings);
  EXPECT_EQ(back, expected);
}

TEST(LabelRoundTrip, PageHeaderSourcesStoreOnlyTheirOwnFields) {
  // Source 1 uses an object name and the print flag, 2 a file path and 5 none of these. The fields
  // of the other sources stay empty, because the settings have to compare equal after the read.
  for (int source : {1, 2, 5}) {
    StoredLabel doc;
    doc.printSettings.pageHeaderOn = 1;
    auto& h = doc.printSettings.pageHeader;
    h.source = source;
    h.objectName = source == 1 ? "Ｔ段落1" : "";
    h.printOnLabel = source == 1 ? 1 : 0;
    h.headerFilePath = source == 2 ? "head.kvz" : "";
    doc.printSettings.copies.copiesPerRecord = 1;
    const Bytes bytes = LabelFile_WriteDocument(doc, "");
    StoredLabel back = Read(bytes);
    EXPECT_EQ(back.printSettings, doc.printSettings) << source;
    EXPECT_EQ(LabelFile_WriteDocument(back, ""), bytes);
  }
}

TEST(LabelRoundTrip, EmptyLabelHasTheFixedHeaderAndTrailer) {
  StoredLabel doc;
  doc.printSettings.copies.copiesPerRecord = 1;
  const Bytes bytes = LabelFile_WriteDocument(doc, "");
  // The fixed start is 59 bytes: 11 for name and version, 36 for nine empty texts of 4 bytes each,
  // then two 4-byte numbers and the empty password.
  ASSERT_GT(bytes.size(), 11u + 36 + 12);
  // Seven letters, then 6.5 as a little-endian float (0x40D00000).
  EXPECT_EQ(bytes.substr(0, 11), Bytes("Korvant\x00\x00\xD0\x40", 11));
  EXPECT_EQ(bytes.substr(11, 36), Bytes(36, '\0'));          // nine empty texts
  EXPECT_EQ(bytes.substr(11 + 36 + 8, 4), Bytes(4, '\0'));  // no password
  // The trailer 1586898 is 0x001836D2, stored with its lowest byte first.
  EXPECT_EQ(bytes.substr(bytes.size() - 4), Bytes("\xD2\x36\x18\x00", 4));
  StoredLabel back = Read(bytes);
  EXPECT_TRUE(back.objects.Empty());
  EXPECT_TRUE(back.guideLines.Empty());
}

TEST(LabelRoundTrip, PasswordFieldHoldsTheEncodedForm) {
  StoredLabel doc;
  doc.info.password = "pw";
  const Bytes bytes = LabelFile_WriteDocument(doc, "");
  EXPECT_EQ(bytes.find("pw"), Bytes::npos);
  // At this level the password is encoded but not hashed, so the read gives the plain text back.
  // The hash is added when a label is saved through LabelStore.
  EXPECT_EQ(Read(bytes).info.password, "pw");
}

TEST(LabelRoundTrip, IndicesOutsideTheObjectListAreCleared) {
  StoredLabel doc = EveryKindLabel();
  const int n = doc.objects.Count();
  doc.currentObjectIndex = n + 1;
  // Indices count from 1, so 0, -4 and n + 1 point at no object and are dropped, while 1 and n,
  // the two ends of the range, stay.
  doc.selectedObjects = {0, 1, n, n + 1, -4};
  StoredLabel back = Read(LabelFile_WriteDocument(doc, ""));
  // Zero stands for no current object.
  EXPECT_EQ(back.currentObjectIndex, 0);
  EXPECT_EQ(back.selectedObjects, (List<std::int32_t>{1, n}));
}

TEST(LabelRoundTrip, BarcodesOfUnknownCodesStayInStep) {
  // Codes below 10 have no options block in the reader; the writer must not
  // write one either, or every field after it would be misread.
  for (int code : {-1, 5, 7, 9}) {
    StoredLabel doc;
    LabelObject o = Make(kKindBarcode, "b");
    o.body.barcode().symbology = code;
    o.body.barcode().options.narrowModule = 7.5f;
    o.body.barcode().barWidthAdjustment = 11;
    // The line behind the barcode is the probe: if writer and reader disagree on the barcode's
    // length, its caption comes out wrong or it is missing.
    doc.objects = {o, Make(kKindLine, "after")};
    const StoredLabel back = Read(LabelFile_WriteDocument(doc, ""));
    ASSERT_EQ(back.objects.Count(), 2) << code;
    EXPECT_EQ(back.objects.At(1)->body.barcode().barWidthAdjustment, 11) << code;
    EXPECT_EQ(back.objects.At(2)->caption, "after") << code;
    // Of these codes only 5 brings the narrow module back; -1, 7 and 9 return 0 although the label
    // held 7.5.
    EXPECT_EQ(back.objects.At(1)->body.barcode().options.narrowModule, code == 5 ? 7.5f : 0.0f) << code;
  }
}

TEST(LabelRoundTrip, DateTimeTextDropsZeroTimeParts) {
  std::tm t{};
  // std::tm counts years from 1900 and months from 0, so this is January 2024.
  t.tm_year = 124;
  t.tm_mon = 0;
  t.tm_mday = 5;
  struct Case {
    int h, m, s;
    const char* text;
  };
  // Zero parts fall away only from the end. At 0:05:00 the hour stays because minutes follow it,
  // at 9:00:03 the minutes stay because of the seconds, and midnight leaves the date alone.
  for (const Case& c : {Case{0, 0, 0, "2024年1月5日"}, Case{7, 0, 0, "2024年1月5日7时"},
                        Case{0, 5, 0, "2024年1月5日0时5分"}, Case{9, 0, 3, "2024年1月5日9时0分3秒"}}) {
    t.tm_hour = c.h;
    t.tm_min = c.m;
    t.tm_sec = c.s;
    EXPECT_EQ(LabelFile_DateTimeText(t), Gbk(c.text));
  }
}

}  // namespace
}  // namespace kv
