// The new label logic without windows: the password trim, the names a user
// may type for templates and folders, and the templates the build ships.
#include <gtest/gtest.h>

#include <cstdlib>

#include "model/global_state.h"
#include "newlabel/new_label.h"
#include "newlabel/template_library.h"
#include "platform/text.h"
#include "printjob/job_engine.h"
#include "storage/label_document.h"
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

// The generator writes three templates that the label store reads back:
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
  };
  for (const Expect& e : expected) {
    std::string path = out + "/" + e.file;
    LabelDocument doc;
    std::int32_t locked = 0;
    ASSERT_EQ(LabelStore().ReadDocument(path, doc, locked, 0), 1) << e.file;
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
  ASSERT_EQ(LabelStore().Load(sheet, locked, 0), 1);
  const PrintSettings& p = state().printSettings;
  PrintEngine::SetParams(false, false, p.orientation, 1, p.paperWidth * 10, p.paperHeight * 10, p.horizontalGap,
                         p.verticalGap, p.topMargin, p.leftMargin, 1, 0, false, 0, 0, 0, 0);
  int total = 0;
  EXPECT_EQ(PrintEngine::ComputeLayout(total), 1);
  EXPECT_EQ(PrintEngine::GetColumns(), 3);
  EXPECT_EQ(PrintEngine::GetRows(), 7);
}

}  // namespace
}  // namespace kv
