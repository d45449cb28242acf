// Files of older versions, built with the version's own gates, read back
// with their conversions.
#include <gtest/gtest.h>

#include "legacy_writer.h"
#include "model/global_state.h"
#include "model/installed_fonts.h"
#include "storage/stored_label.h"
#include "storage/label_store.h"
#include "test_support.h"

namespace kv {
namespace {

using test::Gbk;
using test::LegacyFile;

StoredLabel ReadBack(const Bytes& bytes) {
  StoredLabel doc;
  LabelReadOptions options;
  options.printerResolution = 600;
  EXPECT_TRUE(LabelFile_ReadDocument(bytes, doc, options));
  return doc;
}

// A file of one object whose block the callback writes.
StoredLabel OneObject(float version, int kind, const std::function<void(LabelWriter&)>& block,
                        float x1 = 0, float y1 = 0, float x2 = 0, float y2 = 0) {
  LegacyFile f(version);
  f.Objects(1);
  f.ObjectHeader("obj", "", kind, x1, y1, x2, y2);
  block(f.w());
  f.ObjectEnd(true);
  f.PrintSettings();
  StoredLabel doc = ReadBack(f.Finish());
  EXPECT_EQ(doc.objects.Count(), 1);
  if (doc.objects.Empty()) doc.objects.Append(LabelObject{});
  return doc;
}

void BarcodeStart(LabelWriter& w, float v, int code, int mode, bool earlyBound = false) {
  w.Int(code);
  w.Text("123");
  w.Int(0);
  w.Int(0);
  w.Int(0);
  w.Bool(true);
  if (v >= 1.5f) w.Int(mode);
  else w.Bool(earlyBound);
  if (v >= 1.1f) {
    w.Int(0);
    w.Bool(true);
    w.Bool(false);
    w.Bool(false);
    w.Int(12);
    w.Text("Arial");
  }
}
void BarcodeFlags(LabelWriter& w, float v) {
  if (v >= 2.2f) w.Bool(false);
  if (v >= 3.0f) w.Bool(false);
}
void BarcodeTail(LabelWriter& w, float v) {
  if (v >= 1.92f) w.Int(1);
  if (v >= 3.01f) w.Float(0.5f);
  if (v >= 3.1f) {
    w.Bool(true);
    w.Int(2);
    w.Int(1);
    w.Int(1);
  }
  if (v >= 3.5f) w.Text("2-14");
  if (v >= 4.2f) w.Bool(true);
  if (v >= 6.5f) w.Int(-3);
}

TEST(LabelLegacy, EarlyBarcodeCodesConvert) {
  struct Case {
    float version;
    int code;
    std::function<void(LabelWriter&)> items;
    int symbology;
    float narrow;
    float ratio;
  };
  const Case cases[] = {
      {1.0f, 0, [](LabelWriter& w) { w.Float(4.0f); w.Bool(true); }, 24, 12.992f, 2.0f},
      {1.0f, 3, [](LabelWriter& w) { w.Float(14.0f); w.Bool(false); }, 26, 25.984f, 2.0f},
      {1.0f, 1, [](LabelWriter& w) { w.Float(99.0f); w.Bool(false); }, 23, 0.0f, 2.0f},
      {1.0f, 4, [](LabelWriter& w) { w.Float(3.0f); w.Bool(true); }, 22, 10.0f, 2.6f},
      {1.0f, 5, [](LabelWriter& w) { w.Bool(true); w.Float(1); w.Bool(true); }, 13, 0.0f, 0.0f},
      {1.1f, 5, [](LabelWriter& w) { w.Bool(true); w.Float(1); w.Bool(true); w.Float(7.5f); w.Float(1); w.Bool(true); },
       13, 7.5f, 0.0f},
      {1.0f, 7, [](LabelWriter&) {}, 7, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    const StoredLabel doc = OneObject(c.version, kKindBarcode, [&](LabelWriter& w) {
      BarcodeStart(w, c.version, c.code, 0);
      BarcodeFlags(w, c.version);
      c.items(w);
      BarcodeTail(w, c.version);
    });
    const BarcodeSettings& b = doc.objects.At(1)->body.barcode();
    EXPECT_EQ(b.symbology, c.symbology) << c.code;
    EXPECT_FLOAT_EQ(b.options.narrowModule, c.narrow) << c.code;
    EXPECT_FLOAT_EQ(b.options.ratio, c.ratio) << c.code;
    EXPECT_EQ(b.data, "123");
    if (c.version < 1.1f) {
      EXPECT_EQ(b.font, FontSpec{});  // 9-point "宋体"
    }
    if (c.code == 0) {
      EXPECT_EQ(b.options.sizeOptions.magnificationStep, 4.0f);
      EXPECT_TRUE(b.options.sizeOptions.quietZoneMarks);
    }
    // Nothing of a later version leaks in, and the object ends where it should.
    EXPECT_EQ(b.textAlignment, 0);
    EXPECT_FALSE(doc.objects.At(1)->body.interfaceVariable);
  }
}

TEST(LabelLegacy, BarcodeGatesAndConversions) {
  // 1.4: the early binding flag reads three binding fields, mode 1, no segmentation.
  StoredLabel doc = OneObject(1.4f, kKindBarcode, [](LabelWriter& w) {
    BarcodeStart(w, 1.4f, 20, 0, true);
    w.Text("DB1");
    w.Text("code");
    w.Int(2);
    w.Bool(false);  // check digit
    w.Float(0);     // ratio 0 becomes 2.0
    w.Bool(false);
    w.Int(13);      // integer narrow module before 3.01
    w.Float(0);
    w.Bool(false);
  });
  const BarcodeSettings& b = doc.objects.At(1)->body.barcode();
  EXPECT_EQ(b.dataKind, kBarcodeField);
  EXPECT_EQ(b.link, (DataLink{"DB1", "code", 2, false, "", ""}));
  EXPECT_EQ(b.options.ratio, 2.0f);
  EXPECT_EQ(b.options.narrowModule, 13.0f);
  EXPECT_EQ(b.font.face, "Arial");

  // 3.0 with code 24: integer module, no add-on; 4.1: brackets shown; 6.5 fields absent.
  for (float v : {3.0f, 4.1f}) {
    doc = OneObject(v, kKindBarcode, [v](LabelWriter& w) {
      BarcodeStart(w, v, 24, 2);
      w.Int(1);  // serial: style, direction, step, segmentation off
      w.Int(0);
      w.Int(1);
      w.Bool(false);
      BarcodeFlags(w, v);
      w.Bool(true);
      w.Float(2.5f);
      w.Bool(false);
      if (v >= 3.01f) w.Float(13.0f);
      else w.Int(13);
      w.Float(0);
      w.Bool(false);
      if (v >= 3.2f) {
        w.Float(4);
        w.Bool(false);
        w.Bool(false);
        w.Bool(true);
        w.Int(1);
        w.Int(0);
        w.Float(7);
      }
      BarcodeTail(w, v);
    });
    const BarcodeSettings& c = doc.objects.At(1)->body.barcode();
    EXPECT_EQ(c.options.narrowModule, 13.0f) << v;
    EXPECT_EQ(c.options.ratio, 2.5f) << v;
    EXPECT_EQ(c.options.sizeOptions.addOn, v >= 3.2f) << v;
    EXPECT_FALSE(c.serial.thresholdOn);
    EXPECT_FALSE(c.hideAiBrackets) << v;
    EXPECT_EQ(c.gs1Layout, v >= 3.5f ? "2-14" : "") << v;
    EXPECT_EQ(c.bearerBar.shown, v >= 3.1f) << v;
    EXPECT_EQ(c.barWidthAdjustment, 0);
    EXPECT_FALSE(c.options.code128PreferA);
    EXPECT_TRUE(doc.objects.At(1)->body.interfaceVariable) << v;
  }
}

TEST(LabelLegacy, CaptionRenameBefore115AndGuideLines) {
  struct Case {
    float version;
    const char* caption;
    bool guides;
  };
  for (const Case& c : {Case{1.1f, "Ｔ段落12", false}, Case{1.15f, "Ｔ文字12", false}, Case{1.5f, "Ｔ文字12", false},
                        Case{1.92f, "Ｔ文字12", true}}) {
    LegacyFile f(c.version);
    f.Objects(1);
    f.ObjectHeader(Gbk("Ｔ文字12"), Gbk("文字文字"), kKindTable);
    f.ObjectEnd(true);
    f.PrintSettings();
    const StoredLabel doc = ReadBack(f.Finish(1, 250.5f));
    ASSERT_EQ(doc.objects.Count(), 1);
    EXPECT_EQ(doc.objects.At(1)->caption, Gbk(c.caption)) << c.version;
    EXPECT_EQ(doc.objects.At(1)->body.alias, c.version < 1.15f ? Gbk("段落段落") : Gbk("文字文字"));
    EXPECT_EQ(doc.objects.At(1)->body.interfaceVariable, c.version >= 1.5f);
    EXPECT_EQ(doc.guideLines.Count(), c.guides ? 1 : 0);
    EXPECT_EQ(doc.info.createdTime, "");
  }
}

TEST(LabelLegacy, RenameMatchesWholeGbkCharactersOnly) {
  // "\xCE\xC4\xD7\xD6" is 文字; preceded by the lead byte 0xB0 it is split
  // across characters and must stay.
  LegacyFile f(1.0f);
  f.Objects(1);
  f.ObjectHeader("\xB0\xCE\xC4\xD7\xD6", "", kKindTable);
  f.PrintSettings();
  const StoredLabel doc = ReadBack(f.Finish());
  EXPECT_EQ(doc.objects.At(1)->caption, "\xB0\xCE\xC4\xD7\xD6");
}

using LabelLegacyLoad = test::StateTest;

TEST_F(LabelLegacyLoad, FileOlderThan192EmptiesThePreviousGuideLines) {
  TestDoc().guideLines = {{1, 10}, {0, 20}};
  LegacyFile f(1.5f);
  f.Objects(0);
  f.PrintSettings();
  const std::string path = dir_.Write("old.kvz", f.Finish());
  std::string p = path;
  std::int32_t flag = 0;
  ASSERT_EQ(LabelStore().Load(TestDoc(), p, flag, 0), 1);
  EXPECT_TRUE(TestDoc().guideLines.Empty());
}

TEST_F(LabelLegacyLoad, OldFileSavesAsCurrentVersionAndReadsBackTheSame) {
  LegacyFile f(1.1f);
  f.Objects(2);
  f.ObjectHeader(Gbk("Ｔ文字1"), "", kKindLine, 1, 2, 3, 4);
  for (int i = 0; i < 3; ++i) f.w().Int(i + 1);
  f.w().Bool(true);
  f.w().Bool(false);
  f.ObjectHeader("b", "", kKindBarcode);
  BarcodeStart(f.w(), 1.1f, 0, 0);
  f.w().Float(4.0f);
  f.w().Bool(false);
  f.PrintSettings(1);
  const std::string path = dir_.Write("v11.kvz", f.Finish());
  std::string p = path;
  std::int32_t flag = 0;
  ASSERT_EQ(LabelStore().Load(TestDoc(), p, flag, 0), 1);
  EXPECT_EQ(TestDoc().labelFileInfo.version, 1.1f);
  const List<LabelObject> read = TestDoc().labelObjects;
  const PrintSettings settings = TestDoc().printSettings;
  ASSERT_EQ(LabelStore().Save(TestDoc(), path), 1);
  EXPECT_EQ(TestDoc().labelFileInfo.version, 6.5f);
  TestDoc().labelObjects.Clear();
  ASSERT_EQ(LabelStore().Load(TestDoc(), p, flag, 0), 1);
  EXPECT_EQ(TestDoc().labelFileInfo.version, 6.5f);
  EXPECT_EQ(TestDoc().labelObjects.Count(), 2);
  for (int i = 1; i <= 2; ++i) {
    LabelObject expected = *read.At(i);
    // Values only the early reader passes through are not stored.
    expected.body.barcode().earlyEanUpc = {};
    EXPECT_EQ(*TestDoc().labelObjects.At(i), expected) << i;
  }
  EXPECT_EQ(TestDoc().printSettings, settings);
  EXPECT_EQ(TestDoc().labelObjects.At(1)->caption, Gbk("Ｔ段落1"));
}

TEST(LabelLegacy, DocumentReaderRefusesWhatIsNoLabel) {
  LegacyFile newer(7.0f);
  Bytes nan = LegacyFile(1.0f).Finish();
  nan.replace(7, 4, Bytes("\x00\x00\x80\x7F", 4));  // +infinity
  StoredLabel doc;
  for (const Bytes& b : {newer.Finish(), nan, Bytes("Korvant"), Bytes("Nothing at all here")}) {
    EXPECT_FALSE(LabelFile_ReadDocument(b, doc, {}));
  }
}

TEST(LabelLegacy, LineArrowSizeFrom13) {
  for (float v : {1.2f, 1.3f}) {
    const StoredLabel doc = OneObject(v, kKindLine, [v](LabelWriter& w) {
      w.Int(1);
      w.Int(2);
      w.Int(0xFF);
      w.Bool(true);
      w.Bool(true);
      if (v >= 1.3f) w.Int(4);
    });
    EXPECT_EQ(doc.objects.At(1)->body.line(), (LineStyle{1, 2, 0xFF, true, true, v >= 1.3f ? 4 : 0}));
  }
}

void TextBlock(LabelWriter& w, float v, int rotation, int mode, const std::function<void(LabelWriter&)>& modeBlock) {
  test::LegacyTextBlock(w, v, rotation, mode, modeBlock);
}

TEST(LabelLegacy, TextBlockGatesAndDerivedSizes) {
  const auto none = [](LabelWriter&) {};
  // 1.2 has no fill spacing, 1.21 has it.
  for (float v : {1.2f, 1.21f}) {
    const TextSettings t = OneObject(v, kKindText, [&](LabelWriter& w) { TextBlock(w, v, 0, 0, none); })
                               .objects.At(1)->body.text();
    EXPECT_EQ(t.remainder, v > 1.2f ? 5 : 0) << v;
    EXPECT_EQ(t.content, "content");
  }
  // 3.5, rotation 90 in (1000, 2000)-(5000, 2600): height is the x extent.
  TextSettings t = OneObject(3.5f, kKindText, [&](LabelWriter& w) { TextBlock(w, 3.5f, 90, 0, none); },
                             1000, 2000, 5000, 2600)
                       .objects.At(1)->body.text();
  EXPECT_EQ(t.charHeight, 4000);
  EXPECT_EQ(t.size, 14.0f);
  EXPECT_EQ(t.charWidth, 2540);  // 96 design pixels are one inch
  EXPECT_EQ(t.fontDetails.charSet, 1);
  EXPECT_TRUE(t.asPicture);
  // 3.0: no font-device block; zero values and no face bytes, not the machine's fonts.
  t = OneObject(3.0f, kKindText, [&](LabelWriter& w) { TextBlock(w, 3.0f, 0, 0, none); }, 0, 100, 50, 700)
          .objects.At(1)->body.text();
  EXPECT_EQ(t.charHeight, 600);
  EXPECT_EQ(t.fontDetails.charSet, 0);
  EXPECT_TRUE(t.fontDetails.faceBytes.empty());
  EXPECT_FALSE(t.asPicture);
  EXPECT_TRUE(t.rightToLeft);
  // 3.6 keeps the stored sizes.
  t = OneObject(3.6f, kKindText, [&](LabelWriter& w) { TextBlock(w, 3.6f, 0, 0, none); }).objects.At(1)->body.text();
  EXPECT_EQ(t.charHeight, 333);
  EXPECT_EQ(t.charWidth, 96);
}

class LabelLegacyFonts : public test::StateTest {};

TEST_F(LabelLegacyFonts, TextsBefore301TakeTheInstalledFontOfTheirFace) {
  const auto none = [](LabelWriter&) {};
  MatchedFont arial;
  arial.values[kLfOutPrecision] = 3;
  arial.values[kLfClipPrecision] = 2;
  arial.values[kLfQuality] = 1;
  arial.values[kLfPitchAndFamily] = 34;
  arial.face.replace(0, 5, "Arial");
  state().installedFonts.Append(arial);
  for (float v : {3.0f, 1.5f}) {
    const FontDetails d = OneObject(v, kKindText, [&](LabelWriter& w) { TextBlock(w, v, 0, 0, none); })
                              .objects.At(1)->body.text().fontDetails;
    EXPECT_EQ(d, Font_DeviceDetails(arial)) << v;
    EXPECT_EQ(d.pitchAndFamily, 34) << v;
    EXPECT_EQ(Text(d.faceBytes.c_str()), "Arial") << v;
  }
}

TEST(LabelLegacy, DateOffsetAboveFiveAndSerialThresholdFromFive) {
  for (float v : {5.0f, 5.01f}) {
    const TextSettings t = OneObject(v, kKindText, [v](LabelWriter& w) {
                             TextBlock(w, v, 0, kTextDate, [v](LabelWriter& w2) {
                               w2.Int(7);
                               if (v > 5.0f) w2.Int(-2);
                             });
                           }).objects.At(1)->body.text();
    EXPECT_EQ(t.date, (DateSpec{7, v > 5.0f ? -2 : 0})) << v;
    EXPECT_TRUE(t.asPicture) << v;  // aligned to the end of the block
  }
  for (float v : {4.5f, 5.0f}) {
    const TextSettings t = OneObject(v, kKindText, [v](LabelWriter& w) {
                             TextBlock(w, v, 0, kTextSerial, [v](LabelWriter& w2) {
                               w2.Int(1);
                               w2.Int(0);
                               w2.Int(2);
                               w2.Bool(true);
                               w2.Text("-");
                               w2.Text("3");
                               if (v >= 5.0f) {
                                 w2.Bool(true);
                                 w2.Int(9);
                               }
                             });
                           }).objects.At(1)->body.text();
    EXPECT_EQ(t.serial, (SerialSpec{1, 0, 2, true, "-", "3", v >= 5.0f, v >= 5.0f ? 9 : 0, 0})) << v;
    EXPECT_TRUE(t.asPicture) << v;
  }
}

TEST(LabelLegacy, ParagraphEarlyBindingFlag) {
  const ParagraphSettings p = OneObject(1.2f, kKindParagraph, [](LabelWriter& w) {
                                w.Int(1);
                                w.Text("line");
                                w.Text("line");
                                w.Int(0);
                                w.Int(0);
                                w.Int(0);
                                w.Int(0);  // short font
                                w.Bool(false);
                                w.Bool(false);
                                w.Bool(false);
                                w.Int(9);
                                w.Text("x");
                                w.Bool(true);  // bound
                                w.Text("DB");
                                w.Text("f");
                                w.Int(3);
                              }).objects.At(1)->body.paragraph();
  EXPECT_EQ(p.dataMode, kParagraphField);
  EXPECT_EQ(p.link, (DataLink{"DB", "f", 3, false, "", ""}));
  EXPECT_EQ(p.format, DataFormat{});
  EXPECT_EQ(p.lines, List<Text>{"line"});
}

TEST(LabelLegacy, TwoDimensionalModuleWidthBefore35) {
  struct Case {
    float version;
    int code;
    std::function<void(LabelWriter&)> options;
    float module;
  };
  const Case cases[] = {
      {3.0f, 50, [](LabelWriter& w) { w.Int(2); w.Int(10); w.Int(4); w.Float(11.5f); w.Int(3); }, 11.5f},
      {3.4f, 51, [](LabelWriter& w) { w.Int(1); w.Int(5); w.Bool(true); w.Int(-1); w.Float(9.5f); }, 9.5f},
      {3.0f, 52, [](LabelWriter& w) { w.Int(3); w.Int(1); }, 0.0f},
  };
  for (const Case& c : cases) {
    const Barcode2DSettings b = OneObject(c.version, kKindBarcode2D, [&](LabelWriter& w) {
                                  w.Int(c.code);
                                  w.Text("d");
                                  w.Int(0);
                                  w.Int(0);
                                  w.Int(0);
                                  c.options(w);
                                  w.Int(2);  // serial: segmentation always stored here
                                  w.Int(0);
                                  w.Int(0);
                                  w.Int(1);
                                  w.Bool(false);
                                }).objects.At(1)->body.barcode2D();
    EXPECT_EQ(b.moduleWidth, c.module) << c.code;
    EXPECT_EQ(b.dataKind, 2);
    EXPECT_FALSE(b.serial.thresholdOn);
    EXPECT_FALSE(b.addCharacters);
    EXPECT_FALSE(b.pdf417.truncated);
    if (c.code == 50) {
      EXPECT_EQ(b.pdf417, (Pdf417Options{2, 10, 4, 3, false}));
    }
    if (c.code == 51) {
      EXPECT_EQ(b.qrCode, (QrCodeOptions{1, 5, true, -1}));
    }
  }
}

TEST(LabelLegacy, DataSourceGates) {
  // Text source of 2.5: no delimiter kind; DBF of 3.7: driver 0; Excel of 1.1: no range and rows.
  DataSourceSettings d = OneObject(2.5f, kKindDataSource, [](LabelWriter& w) {
                           w.Int(kSourceText);
                           w.Text("a.txt");
                           w.Text(",");
                           w.Text("");
                           w.Int(1);
                           w.Text("f1");
                           w.Int(42);
                         }).objects.At(1)->body.dataSource();
  EXPECT_EQ(d.text.delimiterKind, 0);
  EXPECT_EQ(d.text.separator, ",");
  EXPECT_EQ(d.recordCount, 42);
  d = OneObject(3.7f, kKindDataSource, [](LabelWriter& w) {
        w.Int(kSourceDbf);
        w.Text("a.dbf");
        w.Text("");
        w.Int(0);
        w.Int(0);
        w.Text("");
        w.Int(0);
        w.Int(8);
      }).objects.At(1)->body.dataSource();
  EXPECT_EQ(d.dbf.driver, 0);
  EXPECT_EQ(d.recordCount, 8);
  d = OneObject(1.1f, kKindDataSource, [](LabelWriter& w) {
        w.Int(kSourceExcel);
        w.Text("a.xls");
        w.Text("1");
        w.Text("S");
        w.Int(1);
        w.Int(2);
        w.Text("AKorvant2008B");
        w.Int(0);
        w.Int(5);
      }).objects.At(1)->body.dataSource();
  EXPECT_EQ(d.excel.rangeOrStatement, "");
  EXPECT_EQ(d.excel.totalRecords, 0);
  EXPECT_EQ(d.excel.fieldPositions, List<std::int32_t>{2});
  EXPECT_EQ(d.recordCount, 5);
}

TEST(LabelLegacy, PrintSettingsConversions) {
  struct Case {
    float version;
    int autoRowsColumns, resolution, copies;
    int expectAuto, expectResolution, expectCopies;
  };
  for (const Case& c : {Case{3.4f, 1, 0, 0, 0, 0, 1}, Case{3.4f, 0, 0, 0, 1, 0, 1}, Case{3.5f, 1, 2, 0, 1, 203, 1},
                        Case{3.5f, 1, 0, 0, 1, 600, 1}, Case{3.5f, 1, 14, 0, 1, 600, 1},
                        Case{3.6f, 1, 2, 0, 1, 2, 1}, Case{3.8f, 1, 300, 0, 1, 300, 1},
                        Case{3.9f, 1, 300, 0, 1, 300, 1}, Case{3.9f, 1, 300, -4, 1, 300, -4}}) {
    LegacyFile f(c.version);
    f.Objects(0);
    f.PrintSettings(c.autoRowsColumns, c.resolution, c.copies);
    const PrintSettings p = ReadBack(f.Finish()).printSettings;
    EXPECT_EQ(p.autoRowsColumns, c.expectAuto) << c.version;
    EXPECT_EQ(p.designResolution, c.expectResolution) << c.version << " " << c.resolution;
    EXPECT_EQ(p.copies.copiesPerRecord, c.expectCopies) << c.version;
    EXPECT_EQ(p.copies.fromField, 0);
  }
  // 1.3: no cut point, no column, row or header items, page header off.
  LegacyFile f(1.3f);
  f.Objects(0);
  f.PrintSettings();
  const PrintSettings p = ReadBack(f.Finish()).printSettings;
  EXPECT_EQ(p.columns, 0);
  EXPECT_EQ(p.pageHeaderOn, 0);
  EXPECT_FALSE(p.printCutPoints);
  EXPECT_EQ(p.labelPrinterColumns, 1);
}

TEST(LabelLegacy, PageNumberDistanceAsIntegerBefore30) {
  LegacyFile f(2.9f);
  f.Objects(0);
  f.PrintSettings(0, 0, 0, [](LabelWriter& w) {
    w.Int(0);
    w.Int(1);
    w.Int(2);
    w.Int(3);
    for (int i = 0; i < 4; ++i) w.Bool(false);
    w.Int(10);
    w.Text("Arial");
    w.Int(0xFF);
    w.Text("[");
    w.Text("]");
    w.Int(5);  // distance from the edge
    w.Bool(true);  // 2.7: marker
    w.Int(1);
    w.Text("~");
    w.Bool(true);
    w.Int(-1);
  });
  const PrintSettings p = ReadBack(f.Finish()).printSettings;
  EXPECT_EQ(p.pageNumbersOn, 1);
  EXPECT_EQ(p.pageNumbers.edgeMargin, 5.0f);
  EXPECT_EQ(p.pageNumbers.sideMargin, 0.0f);
  EXPECT_TRUE(p.pageNumbers.markOn);
  EXPECT_EQ(p.pageNumbers.pageFilter, -1);
  EXPECT_EQ(p.pageNumbers.font.face, "Arial");
  EXPECT_EQ(p.labelPrinterColumns, 1);  // the block after the table is still aligned
  EXPECT_EQ(p.columns, 2);
}

TEST(LabelLegacy, LockPasswordFrom45) {
  for (float v : {4.2f, 4.5f}) {
    LegacyFile f(v);
    f.Objects(1);
    f.w().Text("c");
    f.w().Bool(true);
    f.w().Bool(false);
    f.w().Bool(false);
    f.w().Int(0);
    f.w().Int(0);
    if (v >= 4.5f) f.w().Text("pw");
    f.w().Text("alias");
    for (int i = 0; i < 4; ++i) f.w().Float(1);
    f.w().Int(kKindTable);
    f.ObjectEnd();
    f.PrintSettings();
    const StoredLabel doc = ReadBack(f.Finish());
    EXPECT_EQ(doc.objects.At(1)->lockPassword, v >= 4.5f ? "pw" : "");
    EXPECT_EQ(doc.objects.At(1)->body.alias, "alias");
  }
}

}  // namespace
}  // namespace kv
