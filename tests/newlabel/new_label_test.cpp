// The new label logic without windows: the password trim, the names a user
// may type for templates and folders, and the templates the build ships.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <cstdlib>

#include "designer_core/document_commands.h"
#include "newlabel/new_label.h"
#include "newlabel/template_library.h"
#include "newlabel/template_preview.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "printjob/job_engine.h"
#include "label_draw/label_redraw.h"
#include "label_draw/object_drawers.h"
#include "storage/stored_label.h"
#include "storage/label_store.h"
#include "test_support.h"
#include "build_paths.h"

namespace kv {
namespace {

using test::Gbk;

TEST(PasswordTrim, RemovesHalfAndFullWidthBlanksAtTheEndsOnly) {
  const Text full = "\xA1\xA1";
  struct Case {
    Text typed;
    Text trimmed;
  } cases[] = {
      {"", ""},
      {"abc", "abc"},
      {" abc", "abc"},
      {"abc" + full, "abc"},
      {full + " " + full + "abc " + full + " ", "abc"},
      {"a b" + full + "c", "a b" + full + "c"},  // inside stays
      {"   ", ""},
      {full + full, ""},
      // A lone trailing byte A1 is half a character: not a blank.
      {"abc\xA1", "abc\xA1"},
      {Gbk("中") + " ", Gbk("中")},
      // 啊 (B0 A1) and a lone A1: the last two bytes are no full-width blank.
      {"\xB0\xA1\xA1", "\xB0\xA1\xA1"},
      {"\xB0\xA1" + full, "\xB0\xA1"},
  };
  for (const Case& c : cases) EXPECT_EQ(Password_TrimBlanks(c.typed), c.trimmed) << Text_GbkToUtf8(c.typed);
}

TEST(TemplateNames, ANameNeverLeavesItsFolder) {
  struct Case {
    std::string name;
    bool allowed;
  } cases[] = {
      {"货架标签", true}, {" 前后有空格 ", true}, {"a.kvz", true}, {"..a", true}, {"", false}, {"   ", false},
      {"\u3000", false},  {".", false},          {"..", false},   {"a/b", false}, {"../x", false}, {"a\\b", false},
      {std::string("a\0b", 3), false},
  };
  for (const Case& c : cases) EXPECT_EQ(Template_NameAllowed(c.name), c.allowed) << c.name;
}

TEST(TemplateNames, KvzIsAddedUnlessTheNameHoldsItExactly) {
  EXPECT_EQ(Template_FileName("abc"), "abc.kvz");
  EXPECT_EQ(Template_FileName("abc.kvz"), "abc.kvz");
  EXPECT_EQ(Template_FileName("abc.kvz.old"), "abc.kvz.old");
  EXPECT_EQ(Template_FileName("abc.KVZ"), "abc.KVZ.kvz");
}

class ShippedTemplatesTest : public test::StateTest {};

// The generator writes templates that the label store reads back:
// the product label carries an EAN-13 barcode, and the A4 address sheet
// holds 3 x 7 labels per page.
TEST_F(ShippedTemplatesTest, GeneratorWritesTemplatesThatLoad) {
  const std::string out = dir_.File("Template");
  const std::string command = std::string("\"") + kv::test::MakeTemplatesProgram() + "\" \"" + out + "\"";
  ASSERT_EQ(std::system(command.c_str()), 0);
  struct Expect {
    const char* file;
    float width, height;
    int barcodeSymbology;  // 0: none
  } expected[] = {
      {"物流标签/快递面单.kvz", 100, 100, 33},
      {"商品标签/商品价格标签.kvz", 60, 40, 24},
      {"地址标签/A4地址标签3x7.kvz", 70, 42.3f, 0},
      {"其他类/固定资产标签.kvz", 70, 40, 33},
      {"_画基本图形/基本图形.kvz", 100, 60, 0},
      {"_画基本图形/文字与段落.kvz", 100, 60, 0},
      {"_画条码图形/常用条码.kvz", 100, 70, 13},
  };
  for (const Expect& e : expected) {
    std::string path = out + "/" + e.file;
    StoredLabel doc;
    std::int32_t locked = 0;
    ASSERT_EQ(LabelStore().ReadDocument(TestDoc(), path, doc, locked, 0), 1) << e.file;
    EXPECT_EQ(locked, 0);
    EXPECT_FLOAT_EQ(doc.page.width, e.width) << e.file;
    EXPECT_FLOAT_EQ(doc.page.height, e.height) << e.file;
    EXPECT_GT(doc.objects.Count(), 3) << e.file;
    int symbology = 0;
    for (const LabelObject& o : doc.objects.Items())
      if (o.body.kind == kKindBarcode) symbology = o.body.barcode().symbology;
    EXPECT_EQ(symbology, e.barcodeSymbology) << e.file;
  }
  // The sheet's layout as the print engine computes it.
  std::string sheet = out + "/地址标签/A4地址标签3x7.kvz";
  std::int32_t locked = 0;
  ASSERT_EQ(LabelStore().Load(TestDoc(), sheet, locked, 0), 1);
  const PrintSettings& p = TestDoc().printSettings;
  PrintRun run;
  PrintEngine::SetParams(run, TestDoc(), false, false, p.orientation, 1, p.paperWidth * 10, p.paperHeight * 10,
                         p.horizontalGap, p.verticalGap, p.topMargin, p.leftMargin, 1, 0, false, 0, 0, 0, 0);
  int total = 0;
  EXPECT_EQ(PrintEngine::ComputeLayout(run, TestDoc(), total, PrintJobData{}), 1);
  EXPECT_EQ(PrintEngine::GetColumns(run), 3);
  EXPECT_EQ(PrintEngine::GetRows(run), 7);
}

class TemplatePreviewTest : public test::StateTest {};

// The preview of a template is the label as it prints, scaled to the canvas
// (its linked picture found beside it), drawn while the open label, its
// selection and the designer's zoom stay as they are.
TEST_F(TemplatePreviewTest, DrawsTheTemplateAsOpenedWithoutTouchingTheOpenLabel) {
  const std::string folder = dir_.File("Template/货架");
  Paths_MakeFolders(folder);
  QImage red(40, 40, QImage::Format_RGB32);
  red.fill(QColor(255, 0, 0));
  ASSERT_TRUE(red.save(QString::fromStdString(folder + "/red.bmp"), "BMP"));
  TestDoc().labelPage.width = 40;
  TestDoc().labelPage.height = 25;
  TestDoc().labelPage.backgroundColour = 0xFFFFFF;
  const auto add = [](std::int32_t kind, float x1, float y1, float x2, float y2) -> LabelObject& {
    LabelObject o;
    o.body.kind = kind;
    o.body.points = {LabelPoint{x1, y1}, LabelPoint{x2, y2}};
    TestDoc().labelObjects.Append(o);
    return *TestDoc().labelObjects.At(TestDoc().labelObjects.Count());
  };
  add(kKindRectangle, 100, 100, 3900, 2400);
  LabelObject& picture = add(kKindPicture, 300, 300, 1500, 1500);
  picture.body.picture().source = kPictureLinked;
  picture.body.picture().path = "red.bmp";
  picture.body.picture().transparentColour = kNoColour;
  add(kKindBarcode, 2000, 300, 3700, 1500).body.barcode().data = "123456";
  TestDoc().selectedObjects = {1, 2};
  TestDoc().currentObjectIndex = 2;
  std::string path = folder + "/价签.kvz";
  ASSERT_EQ(LabelStore().Save(TestDoc(), path), 1);

  // Another label is open elsewhere, zoomed and with a selection.
  TestDoc().labelObjects.Clear();
  add(kKindEllipse, 500, 500, 900, 900);
  TestDoc().labelFilePath = dir_.File("elsewhere/open.kvz");
  TestDoc().selectedObjects = {1};
  TestDoc().currentObjectIndex = 1;
  TestDoc().viewZoom = 2.5;
  const StoredLabel before = StoredLabel_Of(TestDoc());
  const std::string pathBefore = TestDoc().labelFilePath;

  const TemplatePreview preview = Template_Preview(TestDoc(), path, 400, 300);
  ASSERT_TRUE(preview.loaded);
  EXPECT_FALSE(preview.isProtected);
  // The whole label, scaled to the canvas's width: 40 x 25 mm at 254 dpi.
  EXPECT_EQ(preview.picture.size(), QSize(400, 250));
  int redPixels = 0;
  for (int y = 0; y < preview.picture.height(); ++y)
    for (int x = 0; x < preview.picture.width(); ++x) redPixels += preview.picture.pixel(x, y) == qRgb(255, 0, 0);
  // The linked picture, 12 x 12 mm beside the template: about 120 x 120 pixels.
  EXPECT_GT(redPixels, 110 * 110) << "the linked picture is not drawn";
  EXPECT_FLOAT_EQ(preview.page.width, 40);
  EXPECT_EQ(TestDoc().viewZoom, 2.5);
  EXPECT_EQ(TestDoc().labelFilePath, pathBefore);
  EXPECT_TRUE(StoredLabel_Of(TestDoc()) == before);
}

}  // namespace
}  // namespace kv
