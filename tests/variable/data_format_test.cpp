#include <gtest/gtest.h>

#include "test_support.h"
#include "variable/data_format.h"

namespace kv {
namespace {

using test::Gbk;

DataFormat Fixed(int decimals, bool rounding, bool thousands = false) {
  DataFormat format;
  format.code = 1;
  format.decimals = decimals;
  format.rounding = rounding;
  format.thousands = thousands;
  return format;
}

DataFormat Code(int code, int keepLength = 0) {
  DataFormat format;
  format.code = code;
  format.keepLength = keepLength;
  return format;
}

TEST(DataFormat, FixedDecimals) {
  struct Case {
    const char* text;
    DataFormat format;
    const char* expected;
  } cases[] = {
      {"2.996", Fixed(2, true), "3.00"},
      {"2.996", Fixed(2, false), "2.99"},
      {"2.999", Fixed(2, false), "2.99"},
      {"12", Fixed(2, false), "12.00"},
      {"12", Fixed(0, true), "12"},
      {"1234567.8", Fixed(0, true, true), "1,234,568"},
      {"1234567.8", Fixed(0, false, true), "1,234,567"},
      {"-1234.5", Fixed(2, true, true), "-1,234.50"},
      {"123", Fixed(1, true, true), "123.0"},
      {"2.5", Fixed(0, true), "3"},
      {"-2.5", Fixed(0, true), "-3"},
      {"-0.001", Fixed(2, true), "0.00"},
      {"  +7.25kg", Fixed(1, true), "7.3"},
      {"1.5e3", Fixed(1, true), "1500.0"},
      {".5", Fixed(2, true), "0.50"},
      {"5.", Fixed(1, true), "5.0"},
      {"-.5", Fixed(1, true), "-0.5"},
      {"3e", Fixed(0, true), "3"},   // an exponent without digits is not part of the number
      {"3e+x", Fixed(0, true), "3"},
      {"1e-400", Fixed(2, true), "0.00"},
      {"- 5", Fixed(0, true), "0"},
      {"１２.５", Fixed(2, true), "12.50"},  // full-width digits read as digits
      {"abc", Fixed(2, true), "0.00"},
      {"中文", Fixed(2, true), "0.00"},  // a text object always reads a number
      {"", Fixed(2, false), "0.00"},
      {"5", Fixed(-3, true), "5"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DataFormat_ApplyFormat(Gbk(c.text), c.format, false), c.expected) << c.text;
}

TEST(DataFormat, ParagraphKeepsDoubleByteTextUnderFixedDecimals) {
  EXPECT_EQ(DataFormat_ApplyFormat(Gbk("中文"), Fixed(2, true), true), Gbk("中文"));
  EXPECT_EQ(DataFormat_ApplyFormat("2.996", Fixed(2, true), true), "3.00");
}

TEST(DataFormat, HugeDecimalCountsStayBounded) {
  const Text written = DataFormat_ApplyFormat("1", Fixed(2000000000, true), false);
  EXPECT_LT(written.size(), 300u);
  EXPECT_EQ(written.substr(0, 4), "1.00");
}

TEST(DataFormat, KeepLengthNeverHalvesADoubleByteCharacter) {
  struct Case {
    const char* text;
    int length;
    const char* expected;
  } cases[] = {
      {"abcdef", 3, "abc"}, {"abc", 10, "abc"}, {"abc", 0, ""},   {"abc", -2, ""},
      {"中文", 3, "中"},    {"中文", 4, "中文"}, {"a中文", 2, "a"}, {"a中文", 3, "a中"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DataFormat_ApplyFormat(Gbk(c.text), Code(2, c.length), false), Gbk(c.expected))
        << c.text << " " << c.length;
}

TEST(DataFormat, CaseCodesTouchOnlySingleByteLetters) {
  EXPECT_EQ(DataFormat_ApplyFormat(Gbk("中a文Bz"), Code(3), false), Gbk("中A文BZ"));
  EXPECT_EQ(DataFormat_ApplyFormat(Gbk("中a文Bz"), Code(4), false), Gbk("中a文bz"));
  // Second bytes of double-byte characters that look like letters stay as they are.
  const Text pairs = "\x81\x61\x81\x41";
  EXPECT_EQ(DataFormat_ApplyFormat(pairs + "q", Code(3), false), pairs + "Q");
  EXPECT_EQ(DataFormat_ApplyFormat(pairs + "Q", Code(4), false), pairs + "q");
}

TEST(DataFormat, ChineseCodesLeaveDoubleByteTextAlone) {
  for (int code = 5; code <= 8; ++code) {
    EXPECT_EQ(DataFormat_ApplyFormat(Gbk("12元"), Code(code), false), Gbk("12元")) << code;
    EXPECT_EQ(DataFormat_ApplyFormat("abc", Code(code), false), Gbk("零")) << code;
  }
}

TEST(DataFormat, UnknownCodesGiveNothing) {
  EXPECT_EQ(DataFormat_ApplyFormat("12", Code(9), false), "");
  EXPECT_EQ(DataFormat_ApplyFormat("12", Code(-1), false), "");
  EXPECT_EQ(DataFormat_ApplyFormat("12", Code(0), false), "12");
}

TEST(ChineseNumerals, SimpleAndCapitalForms) {
  struct Case {
    double value;
    bool capital;
    const char* expected;
  } cases[] = {
      {10, false, "一十"},
      {1001, false, "一千零一"},
      {100000, false, "一十万"},
      {100010, false, "一十万零一十"},
      {12345.67, true, "壹万贰仟叁佰肆拾伍点陆柒"},
      {0.5, false, "零点五"},
      {0.05, false, "零点零五"},
      {0, false, "零"},
      {-5, false, "负五"},
      {1.999, false, "二"},
      {100000000, false, "一亿"},
      {1200000000, false, "一十二亿"},
      {100010000, false, "一亿零一万"},
      {1000000000000, false, "一万亿"},
      {1000100000000, false, "一万零一亿"},
      {1000010000000, false, "一万亿零一千万"},
      {9999999999999, false, "九万九千九百九十九亿九千九百九十九万九千九百九十九"},
      {10000000000000, false, "溢出"},
      {-10000000000000, true, "溢出"},
  };
  for (const auto& c : cases) EXPECT_EQ(Number_ToChineseNumerals(c.value, c.capital), Gbk(c.expected)) << c.value;
}

TEST(ChineseMoney, SimpleAndCapitalForms) {
  struct Case {
    double value;
    bool capital;
    const char* expected;
  } cases[] = {
      {12345.67, true, "壹万贰仟叁佰肆拾伍元陆角柒分"},
      {10.5, true, "壹拾元零伍角整"},
      {100, true, "壹佰元整"},
      {0.5, true, "伍角整"},
      {1.05, true, "壹元零伍分"},
      {0.05, false, "五分"},
      {10.05, false, "一十元零五分"},
      {100000, false, "一十万元整"},
      {0, true, "零"},
      {-3, true, "负叁元整"},
      {100000000, false, "一亿元整"},
      {9999999999999.99, false, "九万九千九百九十九亿九千九百九十九万九千九百九十九元九角九分"},
      {10000000000000, false, "溢出"},
      {-1e300, false, "溢出"},
  };
  for (const auto& c : cases) EXPECT_EQ(Number_ToChineseMoney(c.value, c.capital), Gbk(c.expected)) << c.value;
}

TEST(DataFormat, ChineseCodesReadTheNumber) {
  EXPECT_EQ(DataFormat_ApplyFormat("12345.67", Code(5), false), Gbk("壹万贰仟叁佰肆拾伍点陆柒"));
  EXPECT_EQ(DataFormat_ApplyFormat("1001", Code(6), false), Gbk("一千零一"));
  EXPECT_EQ(DataFormat_ApplyFormat("-10.5", Code(7), false), Gbk("负壹拾元零伍角整"));
  EXPECT_EQ(DataFormat_ApplyFormat("-10.5", Code(8), false), Gbk("负一十元零五角整"));
  EXPECT_EQ(DataFormat_ApplyFormat("1e999", Code(5), false), Gbk("溢出"));
}

class DataFormatOnObjects : public test::StateTest {};

TEST_F(DataFormatOnObjects, ParagraphsUseTheirOwnFormat) {
  LabelObject paragraph;
  paragraph.body.kind = kKindParagraph;
  paragraph.body.paragraph().format = Fixed(2, true);
  paragraph.body.text().format = Code(9);
  LabelObject text;
  text.body.kind = kKindText;
  text.body.text().format = Fixed(2, true);
  text.body.paragraph().format = Code(9);
  TestDoc().labelObjects.Append(paragraph);
  TestDoc().labelObjects.Append(text);
  EXPECT_EQ(DataFormat_Apply(TestDoc(), Gbk("中文"), 1), Gbk("中文"));
  EXPECT_EQ(DataFormat_Apply(TestDoc(), Gbk("中文"), 2), "0.00");
  EXPECT_EQ(DataFormat_Apply(TestDoc(), "1.234", 1), "1.23");
  EXPECT_EQ(DataFormat_Apply(TestDoc(), "1.234", 2), "1.23");
  // No such object: the text as it is.
  EXPECT_EQ(DataFormat_Apply(TestDoc(), "1.234", 0), "1.234");
  EXPECT_EQ(DataFormat_Apply(TestDoc(), "1.234", 3), "1.234");
}

TEST(DataFormat, DoubleByteTest) {
  EXPECT_FALSE(Text_HasDoubleByte("abc~"));
  EXPECT_TRUE(Text_HasDoubleByte("ab\x80"));
  EXPECT_TRUE(Text_HasDoubleByte(Gbk("中")));
}

}  // namespace
}  // namespace kv
