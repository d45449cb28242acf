// The texts the panel reads and writes: the millimetre text, the number
// text of the spinners, and what a typed position reads as.
#include <gtest/gtest.h>

#include "interaction/arrange.h"
#include "properties/property_form.h"
#include "properties/shape_pages.h"

namespace kv {
namespace {

TEST(PropertyTextTest, MillimetreAndNumberTexts) {
  EXPECT_EQ(Mm_Text(12), "12.00");
  EXPECT_EQ(Mm_Text(12.5), "12.50");
  EXPECT_EQ(Mm_Text(3.14159), "3.14");
  EXPECT_EQ(Mm_Text(12.347), "12.35");
  EXPECT_EQ(Mm_Text(-0.001), "0.00");
  EXPECT_EQ(Mm_Text(-1.235), "-1.24");  // away from zero
  EXPECT_EQ(Number_Text(3), "3");
  EXPECT_EQ(Number_Text(2.5), "2.5");
  EXPECT_EQ(Number_Text(-1), "-1");
}

TEST(PropertyTextTest, TypedPositionTexts) {
  struct Case {
    const char* text;
    double mm;
    bool ok;
  } cases[] = {
      {"12.5", 12.5, true},
      {"12.50 mm", 12.5, true},
      {"12.5MM", 12.5, true},             // upper-case MM is trailing text
      {"1 5 mm", 15, true},               // blanks go first
      {"1\xE3\x80\x80" "2.5", 12.5, true},  // a full-width blank (UTF-8)
      {"1\xA1\xA1" "2.5", 12.5, true},      // the same in GBK
      {"abc", 0, false},
      {"mm", 0, false},
      {"-3", -3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    double mm = -1;
    EXPECT_EQ(PositionText_Read(c.text, mm), c.ok);
    EXPECT_DOUBLE_EQ(mm, c.mm);
  }
}

TEST(PropertyTextTest, HatchCodesOutsideTheListShowNoHatch) {
  EXPECT_EQ(HatchStyle_ToComboItem(1), 0);
  EXPECT_EQ(HatchStyle_ToComboItem(10), 7);
  EXPECT_EQ(HatchStyle_ToComboItem(55), 20);
  EXPECT_EQ(HatchStyle_ToComboItem(8), 0);
  EXPECT_EQ(HatchStyle_ToComboItem(0), 0);
}

}  // namespace
}  // namespace kv
