#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/number_read.h"

namespace kv {
namespace {

constexpr double kBig = std::numeric_limits<double>::max();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(NumberRead, DefaultRules) {
  struct Case {
    const char* text;
    double value;
    bool found;
    std::size_t end;
  } cases[] = {
      {"12.5", 12.5, true, 4},
      {" \t-3kg", -3, true, 4},
      {"+4", 4, true, 2},
      {".5", 0.5, true, 2},
      {"5.", 5, true, 2},
      {".", 0, false, 0},
      {"-", 0, false, 0},
      {"+-3", 0, false, 0},
      {"", 0, false, 0},
      {"abc", 0, false, 0},
      {"\n3", 0, false, 0},  // only spaces and tabs before the number
      {"1e2", 100, true, 3},
      {"1E-2x", 0.01, true, 4},
      {"2e", 2, true, 1},      // an exponent without digits is not read
      {"2e+", 2, true, 1},
      {"0x10", 0, true, 1},    // no hexadecimal form: the leading 0
      {"inf", 0, false, 0},
      {"nan", 0, false, 0},
      {"1.5.5", 1.5, true, 3},
      {"007", 7, true, 3},
      {"9007199254740993", 9007199254740992.0, true, 16},  // rounded to the nearest double
      {"12345678901234567890123", 1.2345678901234568e22, true, 23},
      {"1e999", kBig, true, 5},
      {"-1e999", -kBig, true, 6},
      {"1e-999", 0, true, 6},
      {"0.000001e-320", 0, true, 13},
      {"0.001e310", 1e307, true, 9},
      {"1e99999999999999999999", kBig, true, 22},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const LeadingNumber r = Number_Leading(c.text);
    EXPECT_DOUBLE_EQ(r.value, c.value);
    EXPECT_EQ(r.found, c.found);
    EXPECT_EQ(r.end, c.end);
  }
}

TEST(NumberRead, EachRule) {
  struct Case {
    const char* text;
    NumberRules rules;
    double value;
    bool found;
  } cases[] = {
      {"\r\n 7", NumberRules{}.Blanks(NumberBlanks::kWhitespace), 7, true},
      {"\t7", NumberRules{}.Blanks(NumberBlanks::kSpace), 0, false},
      {" 7", NumberRules{}.Blanks(NumberBlanks::kNone), 0, false},
      {"-7", NumberRules{}.NoSign(), 0, false},
      {"2.75", NumberRules{}.NoDecimals(), 2, true},
      {".75", NumberRules{}.NoDecimals(), 0, false},
      {"3e2", NumberRules{}.NoExponent(), 3, true},
      {"0x10", NumberRules{}.Hex(), 16, true},
      {"-0XfF", NumberRules{}.Hex(), -255, true},
      {"0x", NumberRules{}.Hex(), 0, true},
      {"0xg", NumberRules{}.Hex(), 0, true},
      {"1e999", NumberRules{}.Overflow(NumberOverflow::kZero), 0, false},
      {"1e-999", NumberRules{}.Overflow(NumberOverflow::kZero), 0, true},
      {"-1e999", NumberRules{}.Overflow(NumberOverflow::kInfinite), -kInf, true},
      {"0x10", kNumberRulesLikeAtof, 16, true},
      // What a box's text or a data field reads as.
      {"0x10", kNumberRulesTyped, 0, true},
      {"\v 2.5e1", kNumberRulesTyped, 25, true},
      {"  -3", kNumberRulesTyped, -3, true},
      {"2.9abc", kNumberRulesTyped, 2.9, true},
      {"abc", kNumberRulesTyped, 0, false},
      {"", kNumberRulesTyped, 0, false},
      {".5", kNumberRulesTyped, 0.5, true},
      {"+4", kNumberRulesTyped, 4, true},
      {"inf", kNumberRulesTyped, 0, false},
      {"-", kNumberRulesTyped, 0, false},
      {"1e999", kNumberRulesTyped, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const LeadingNumber r = Number_Leading(c.text, c.rules);
    EXPECT_EQ(r.value, c.value);
    EXPECT_EQ(r.found, c.found);
  }
}

TEST(NumberRead, LeadingWhole) {
  struct Case {
    const char* text;
    NumberBlanks blanks;
    bool sign;
    std::int64_t value;
    bool found;
    std::size_t end;
  } cases[] = {
      {"42abc", NumberBlanks::kSpaceTab, true, 42, true, 2},
      {" \t-17.9", NumberBlanks::kSpaceTab, true, -17, true, 5},
      {"+5", NumberBlanks::kNone, true, 5, true, 2},
      {"-5", NumberBlanks::kNone, false, 0, false, 0},
      {"\t5", NumberBlanks::kSpace, true, 0, false, 0},
      {".5", NumberBlanks::kSpaceTab, true, 0, false, 0},
      {"99999999999999999999999", NumberBlanks::kSpaceTab, true, std::numeric_limits<std::int64_t>::max(), true, 23},
      {"-99999999999999999999999", NumberBlanks::kSpaceTab, true, -std::numeric_limits<std::int64_t>::max(), true,
       24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const LeadingWhole r = Number_LeadingWhole(c.text, c.blanks, c.sign);
    EXPECT_EQ(r.value, c.value);
    EXPECT_EQ(r.found, c.found);
    EXPECT_EQ(r.end, c.end);
  }
  EXPECT_EQ(Number_Clamp32(5'000'000'000), 2147483647);
  EXPECT_EQ(Number_Clamp32(-5'000'000'000), -2147483647 - 1);
  EXPECT_EQ(Number_Clamp32(-12), -12);
}

}  // namespace
}  // namespace kv
