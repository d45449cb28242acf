// The page-header label: its file reader over every version and its
// refusals, and the merge into the object list for one job and the removal
// after it.
#include <gtest/gtest.h>

#include "../storage/legacy_writer.h"
#include "headers/header_merge.h"
#include "headers/header_reader.h"
#include "model/label_object.h"
#include "output/label_engine.h"
#include "storage/label_password.h"
#include "test_support.h"

namespace kv {
namespace {

using test::Gbk;
using test::LegacyFile;

LabelObject Object(const char* caption, int kind, float x1 = 0, float y1 = 0, float x2 = 0, float y2 = 0) {
  LabelObject o;
  o.caption = Gbk(caption);
  o.body.kind = kind;
  *o.body.points.At(1) = {x1, y1};
  *o.body.points.At(2) = {x2, y2};
  return o;
}

class HeaderTest : public test::StateTest {
 protected:
  void SetUp() override {
    test::StateTest::SetUp();
    PrintSettings& p = TestDoc().printSettings;
    p.pageHeaderOn = 1;
    p.pageHeader.source = kHeaderFromLabelFile;
    TestDoc().labelFilePath = dir_.File("label.kvz");
  }
  // A header file of version v: a table "≡表格2" whose alias equals its
  // caption, a table "文字2" and a text object.
  std::string WriteHeader(const std::string& name, float v, const Text& passwordField = Text()) {
    LegacyFile f(v, passwordField);
    f.Objects(3);
    f.ObjectHeader(Gbk("≡表格2"), Gbk("≡表格2"), kKindTable, 500, 800, 900, 1000);
    f.ObjectEnd();
    f.ObjectHeader(Gbk("文字2"), "", kKindTable, 200, 300, 400, 1200);
    f.ObjectEnd();
    f.ObjectHeader(Gbk("Ｔ文字1"), "", kKindText, 200, 300, 400, 400);
    test::LegacyTextBlock(f.w(), v, 0, 0, [](LabelWriter&) {});
    f.ObjectEnd();
    f.PrintSettings();
    return dir_.Write(name, f.Finish());
  }
};

TEST_F(HeaderTest, EveryVersionReadsItsObjectsAndLeavesTheLabelAlone) {
  TestDoc().labelObjects.Append(Object("□矩形1", kKindRectangle));
  TestDoc().labelPage.width = 77;
  const List<LabelObject> own = TestDoc().labelObjects;
  struct Case {
    float version;
    const char* secondCaption;
    std::uint8_t charSet;  // of the text's font details
  };
  const Case cases[] = {{1.1f, "段落2", 1},  {1.15f, "文字2", 1}, {1.5f, "文字2", 1}, {2.5f, "文字2", 1},
                        {3.0f, "文字2", 1},  {3.01f, "文字2", 1}, {3.5f, "文字2", 1}, {4.5f, "文字2", 1},
                        {6.5f, "文字2", 1},  {7.0f, "文字2", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    test::ScriptedUi ui;
    WriteHeader("h.kvz", c.version);
    ASSERT_EQ(PageHeader_ReadLabelFile(TestDoc(), "h"), 1);
    EXPECT_TRUE(ui.asked().empty());
    const List<LabelObject>& h = TestDoc().mergedHeader.objects;
    ASSERT_EQ(h.Count(), 3);
    EXPECT_EQ(h.At(1)->caption, Gbk("≡表格2"));
    EXPECT_EQ(h.At(1)->body.alias, "");  // an alias equal to the caption is dropped
    EXPECT_EQ(h.At(2)->caption, Gbk(c.secondCaption));
    const FontDetails& d = h.At(3)->body.text().fontDetails;
    if (c.version < 3.01f) {
      // Read as the label loader reads the block: no font of the face is
      // installed here, so zero values and no face.
      EXPECT_EQ((std::vector<int>{d.charSet, d.outPrecision, d.clipPrecision, d.quality, d.pitchAndFamily}),
                (std::vector<int>{0, 0, 0, 0, 0}));
      EXPECT_TRUE(d.faceBytes.empty());
    } else {
      EXPECT_EQ((std::vector<int>{d.charSet, d.outPrecision, d.clipPrecision, d.quality, d.pitchAndFamily}),
                (std::vector<int>{1, 2, 3, 4, 5}));
    }
    EXPECT_EQ(TestDoc().labelObjects, own);
    EXPECT_EQ(TestDoc().labelPage.width, 77);
  }
}

TEST_F(HeaderTest, UnreadableFilesAreRefusedAndKeepThePreviousObjects) {
  WriteHeader("good.kvz", 6.5f);
  ASSERT_EQ(PageHeader_ReadLabelFile(TestDoc(), "good.kvz"), 1);
  const List<LabelObject> before = TestDoc().mergedHeader.objects;

  Bytes wrongTrailer = LegacyFile(6.5f).Finish();
  wrongTrailer.back() ^= 1;
  struct Case {
    const char* name;
    Bytes bytes;  // empty: the file is missing
  };
  const Case cases[] = {{"missing", {}},
                        {"foreign", "PK\x03\x04 this is a zip, not a label file"},
                        {"empty", std::string("\0", 0)},
                        {"trailer", wrongTrailer},
                        {"short", "Korvant"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::ScriptedUi ui;
    if (!c.bytes.empty() || std::string(c.name) == "empty") dir_.Write(std::string(c.name) + ".kvz", c.bytes);
    EXPECT_EQ(PageHeader_ReadLabelFile(TestDoc(), Gbk(c.name)), 0);
    EXPECT_EQ(ui.MessagesUtf8(), std::vector<std::string>{"页眉文件打开失败！"});
    EXPECT_EQ(TestDoc().mergedHeader.objects, before);
  }
}

TEST_F(HeaderTest, CountsBeyondTheFileAreBounded) {
  LegacyFile f(6.5f);
  f.Objects(0x7FFFFFFF);
  dir_.Write("flood.kvz", f.Finish());
  test::ScriptedUi ui;
  // Whatever it decides, the read returns at once with at most what the bytes hold.
  PageHeader_ReadLabelFile(TestDoc(), "flood");
  EXPECT_LE(TestDoc().mergedHeader.objects.Count(), 1);
}

TEST_F(HeaderTest, ProtectedFilesAskThreeTimes) {
  const Text field = LabelFile_EncodePassword(Password_Hash(Gbk("abc"), PasswordUse::ObjectLock));  // the lighter hash keeps the test quick
  WriteHeader("p.kvz", 6.5f, field);
  struct Case {
    std::vector<const char*> answers;  // nullptr: the box is cancelled
    int result;
  };
  const Case cases[] = {{{nullptr}, 0}, {{"x", "y", "abc"}, 1}, {{"x", "y", "z"}, 0}, {{"abc"}, 1}};
  for (const Case& c : cases) {
    test::ScriptedUi ui;
    TestDoc().mergedHeader.objects.Clear();
    for (const char* a : c.answers) {
      if (a) ui.AnswerInput(a);
      else ui.CancelInput();
    }
    EXPECT_EQ(PageHeader_ReadLabelFile(TestDoc(), "p"), c.result);
    EXPECT_EQ(TestDoc().mergedHeader.objects.Count(), c.result ? 3 : 0);
    if (c.result == 0) { EXPECT_EQ(ui.MessagesUtf8(), std::vector<std::string>{"文件打开失败！"}); }
    ASSERT_GE(ui.asked().size(), 1u);
    EXPECT_EQ(ui.asked()[0].flags, kInputPassword);
  }
}

TEST_F(HeaderTest, APasswordFieldThatDoesNotDecodeIsRefusedUnasked) {
  WriteHeader("bad.kvz", 6.5f, "ABCDEFGH");
  test::ScriptedUi ui;
  EXPECT_EQ(PageHeader_ReadLabelFile(TestDoc(), "bad"), 0);
  EXPECT_EQ(ui.MessagesUtf8(), std::vector<std::string>{"文件打开失败！"});
  for (const auto& a : ui.asked()) EXPECT_NE(a.kind, "input");
}

TEST_F(HeaderTest, PathsTakeTheExtensionAndTheLabelsFolder) {
  const std::string folder = dir_.path();
  struct Case {
    const char* stored;
    std::string opened;
  };
  const Case cases[] = {{"top", folder + "/top.kvz"},
                        {"top.KVZ", folder + "/top.KVZ.kvz"},
                        {"aaa\\data.kvz", folder + "/aaa/data.kvz"},
                        {"/abs/h.kvz", "/abs/h.kvz"}};
  for (const Case& c : cases) EXPECT_EQ(PageHeader_FilePath(TestDoc(), Gbk(c.stored)), c.opened) << c.stored;
  TestDoc().labelFilePath.clear();
  EXPECT_EQ(PageHeader_FilePath(TestDoc(), "top"), "./top.kvz");
}

TEST_F(HeaderTest, NormaliseMovesTheBoxToTheOrigin) {
  List<LabelObject>& h = TestDoc().mergedHeader.objects;
  h.Append(Object("□矩形1", kKindRectangle, 500, 800, 900, 1000));
  h.Append(Object("□矩形2", kKindRectangle, 200, 300, 400, 1200));
  h.Append(Object("＠数据源1", kKindDataSource, 0, 0, 5000, 5000));  // stays out of the box
  LabelObject curve = Object("§曲线1", kKindCurve, 300, 400, 350, 450);
  curve.body.curve().points = List<LabelPoint>{{300, 400}, {320, 440}};
  h.Append(curve);
  PageHeader_NormaliseObjects(TestDoc());
  EXPECT_EQ(TestDoc().mergedHeader.labelWidth, 700);
  EXPECT_EQ(TestDoc().mergedHeader.labelHeight, 900);
  EXPECT_EQ(*h.At(1)->body.points.At(1), (LabelPoint{300, 500}));
  EXPECT_EQ(*h.At(2)->body.points.At(2), (LabelPoint{200, 900}));
  EXPECT_EQ(*h.At(3)->body.points.At(1), (LabelPoint{-200, -300}));
  // A curve moves by its point list; its defining points keep the file's values.
  EXPECT_EQ(*h.At(4)->body.points.At(1), (LabelPoint{300, 400}));
  EXPECT_EQ(*h.At(4)->body.curve().points.At(2), (LabelPoint{120, 140}));

  // Only data sources: no box, nothing moves, the size stays.
  h.Clear();
  h.Append(Object("＠数据源1", kKindDataSource, 10, 10, 20, 20));
  PageHeader_NormaliseObjects(TestDoc());
  EXPECT_EQ(TestDoc().mergedHeader.labelWidth, 700);
  EXPECT_EQ(*h.At(1)->body.points.At(1), (LabelPoint{10, 10}));
}

TEST_F(HeaderTest, RenumberGoesAboveTheLabelsOwnNumbers) {
  List<LabelObject>& label = TestDoc().labelObjects;
  label.Append(Object("□矩形1", kKindRectangle));
  label.Append(Object("□矩形5", kKindRectangle));
  label.Append(Object("＠数据源1", kKindDataSource));
  label.Append(Object("＠数据源2", kKindDataSource));
  List<LabelObject>& h = TestDoc().mergedHeader.objects;
  h.Append(Object("□矩形2", kKindRectangle));
  h.Append(Object("○圆形2", kKindEllipse));          // the label has no ellipse: kept
  h.Append(Object("＠数据源1", kKindDataSource));
  LabelObject bound = Object("Ｔ文字1", kKindText);
  bound.body.text().sourceMode = kTextField;
  bound.body.text().link.sourceName = Gbk("＠数据源1");
  h.Append(bound);
  h.Append(Object("□矩形", kKindRectangle));  // no number: the label's highest
  PageHeader_RenumberObjects(TestDoc());
  const char* expected[] = {"□矩形7", "○圆形2", "＠数据源3", "Ｔ文字1", "□矩形5"};
  for (int i = 1; i <= 5; ++i) {
    EXPECT_EQ(h.At(i)->caption, Gbk(expected[i - 1])) << i;
    EXPECT_EQ(h.At(i)->body.alias, h.At(i)->caption) << i;
  }
  EXPECT_EQ(h.At(4)->body.text().link.sourceName, Gbk("＠数据源3"));

  // Numbers at the 32-bit limit stay there rather than wrapping.
  EXPECT_EQ(PageHeader_CaptionNumber(Gbk("□矩形99999999999"), Gbk("□矩形")), 2147483647);
  EXPECT_EQ(PageHeader_CaptionNumber(Gbk("□矩形3a"), Gbk("□矩形")), 3);
  EXPECT_EQ(PageHeader_CaptionNumber("abc", Gbk("□矩形")), 0);
}

TEST_F(HeaderTest, MergeAndRemoveRestoreTheLabelExactly) {
  TestDoc().labelObjects.Append(Object("□矩形1", kKindRectangle, 1, 2, 3, 4));
  TestDoc().labelObjects.Append(Object("Ｔ文字1", kKindText));
  TestDoc().currentObjectIndex = 2;
  const List<LabelObject> own = TestDoc().labelObjects;
  WriteHeader("h.kvz", 6.5f);
  TestDoc().printSettings.pageHeader.headerFilePath = "h";
  test::ScriptedUi ui;
  PageHeader_LoadFromFile(TestDoc());
  EXPECT_EQ(TestDoc().mergedHeader.firstObject, 3);
  ASSERT_EQ(TestDoc().labelObjects.Count(), 5);
  EXPECT_EQ(TestDoc().labelObjects.At(5)->caption, Gbk("Ｔ文字2"));
  // Removal follows the merge, not the settings: switching the header off
  // in between must not leave header objects to be saved with the label.
  TestDoc().printSettings.pageHeaderOn = 0;
  Header_RemoveMergedObjects(TestDoc());
  EXPECT_EQ(TestDoc().labelObjects, own);
  EXPECT_EQ(TestDoc().mergedHeader.firstObject, 0);
  EXPECT_EQ(TestDoc().currentObjectIndex, 2);
  EXPECT_EQ(Header_RemoveMergedObjects(TestDoc()), 0);
}

TEST_F(HeaderTest, AFailedReadMergesNothing) {
  TestDoc().labelObjects.Append(Object("□矩形1", kKindRectangle));
  WriteHeader("h.kvz", 6.5f);
  TestDoc().printSettings.pageHeader.headerFilePath = "h";
  test::ScriptedUi ui;
  PageHeader_LoadFromFile(TestDoc());
  Header_RemoveMergedObjects(TestDoc());
  // The file is gone for the next job: the earlier header must not print.
  std::remove(dir_.File("h.kvz").c_str());
  PageHeader_LoadFromFile(TestDoc());
  EXPECT_EQ(TestDoc().labelObjects.Count(), 1);
  EXPECT_EQ(TestDoc().mergedHeader.firstObject, 2);
  Header_RemoveMergedObjects(TestDoc());
  EXPECT_EQ(TestDoc().labelObjects.Count(), 1);

  // Header off, or from text: nothing is read or merged.
  TestDoc().printSettings.pageHeader.source = kHeaderFromText;
  PageHeader_LoadFromFile(TestDoc());
  EXPECT_EQ(TestDoc().mergedHeader.firstObject, 0);
}

}  // namespace
}  // namespace kv
