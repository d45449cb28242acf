// The field texts the recordset gives the print run and the windows.
#include <gtest/gtest.h>

#include "data/access/ado_value.h"
#include "test_support.h"

namespace kv {
namespace {

// The expected text depends on the column type as well as the value, so each row gives both. The
// same 1.0 / 3 shows 13 significant digits as kAdoDouble and 6 as kAdoSingle. Exponents have at
// least three digits (1e+016, 1.5e-007), and Chinese texts are compared as GBK bytes.
TEST(FieldText, FormatsEveryClass) {
  struct Case {
    AdoValue value;
    int type;
    std::string expected;
  };
  const Case cases[] = {
      {AdoValue::Double(12.5), kAdoDouble, "12.5"},
      {AdoValue::Double(3), kAdoDouble, "3"},
      {AdoValue::Double(1.0 / 3), kAdoDouble, "0.3333333333333"},
      // a double without fraction below 2^53 in whole digits (an Excel GTIN)
      {AdoValue::Double(10614141000420), kAdoDouble, "10614141000420"},
      {AdoValue::Double(-1e15), kAdoDouble, "-1000000000000000"},
      {AdoValue::Double(9007199254740991), kAdoDouble, "9007199254740991"},
      {AdoValue::Double(9007199254740992), kAdoDouble, "9.007199254741e+015"},
      {AdoValue::Double(1e16), kAdoDouble, "1e+016"},
      {AdoValue::Double(10614141000420.5), kAdoDouble, "1.061414100042e+013"},
      {AdoValue::Double(1.5e-7), kAdoDouble, "1.5e-007"},
      {AdoValue::Double(1e300), kAdoDouble, "1e+300"},
      {AdoValue::Single(1.0f / 3), kAdoSingle, "0.333333"},
      {AdoValue::Double(1.0 / 3), kAdoSingle, "0.333333"},
      // whole numbers and exact decimals keep every digit
      {AdoValue::Integer(12345678901234567), kAdoBigInt, "12345678901234567"},
      {AdoValue::Integer(-4294967297), kAdoBigInt, "-4294967297"},
      {AdoValue::Decimal("12345678901234567.25"), kAdoNumeric, "12345678901234567.25"},
      {AdoValue::Decimal("12.50"), kAdoNumeric, "12.5"},
      {AdoValue::Decimal("3.00"), kAdoNumeric, "3"},
      {AdoValue::Boolean(true), kAdoBoolean, test::Gbk("真")},
      {AdoValue::Boolean(false), kAdoBoolean, test::Gbk("假")},
      {AdoValue::Date({2011, 10, 20, 8, 5, 0}), kAdoDate, test::Gbk("2011年10月20日8时5分")},
      {AdoValue::Date({2011, 10, 20, 0, 0, 0}), kAdoDate, test::Gbk("2011年10月20日")},
      {AdoValue::Date({2011, 10, 20, 8, 0, 30}), kAdoDate, test::Gbk("2011年10月20日8时0分30秒")},
      {AdoValue::Date({2011, 10, 20, 8, 0, 0}), kAdoDate, test::Gbk("2011年10月20日8时")},
      {AdoValue::Null(), kAdoVarChar, ""},
      {AdoValue::Null(), kAdoDouble, ""},
      {AdoValue::Text("00123"), kAdoVarWChar, "00123"},
      // a text field shows its value as text, whatever it holds
      {AdoValue::Double(2.5), kAdoVarChar, "2.5"},
  };
  // The rows have no names, so a failure prints the expected text to tell which one broke.
  for (const Case& c : cases) EXPECT_EQ(AdoValue_FieldText(c.value, c.type), c.expected) << c.expected;
}

// The number counts days from 1899-12-30 and its fraction is the time of day. The fraction counts
// forward even before that day: -1.25 is one day back, then a quarter day on, giving 6:00 on the
// 29th, not 18:00 on the 28th.
TEST(AutomationDates, RoundTripAndRejectOutOfRange) {
  const std::pair<double, AdoDateTime> cases[] = {
      {0, {1899, 12, 30, 0, 0, 0}},
      {40836.3368055556, {2011, 10, 20, 8, 5, 0}},
      {-1.25, {1899, 12, 29, 6, 0, 0}},
      {-657434, {100, 1, 1, 0, 0, 0}},
      {2958465.5, {9999, 12, 31, 12, 0, 0}},
  };
  for (const auto& [ole, date] : cases) {
    EXPECT_EQ(AdoDate_FromOle(ole), date) << ole;
    // 1e-5 of a day is about 0.86 s, so the rounded input 40836.3368055556 passes while an error
    // of a whole second fails.
    EXPECT_NEAR(AdoDate_ToOle(date), ole, 1e-5) << ole;
  }
  // A number out of range gives a default AdoDateTime, which callers must tell from a real date
  // themselves.
  EXPECT_EQ(AdoDate_FromOle(1e12), AdoDateTime{});
  AdoDateTime d;
  EXPECT_TRUE(AdoDate_FromIso("2024-02-29 23:59:58", d));
  EXPECT_EQ(d, (AdoDateTime{2024, 2, 29, 23, 59, 58}));
  // The text parser reports failure through its result; what it leaves in d after a refusal is not
  // part of the check.
  EXPECT_FALSE(AdoDate_FromIso("2024-13-01", d));
  EXPECT_FALSE(AdoDate_FromIso("0000-00-00 00:00:00", d));
}

// A text or decimal value is a number only when the whole text is one.
TEST(ValueNumber, TheWholeTextIsTheNumber) {
  struct Case {
    const char* text;
    bool number;
    double value;
  } cases[] = {
      {"12.5", true, 12.5},  {"  -3 ", true, -3},   {"1e3", true, 1000}, {".5", true, 0.5},
      {"12abc", false, 0},   {"", false, 0},        {"  ", false, 0},    {"inf", false, 0},
      {"1e999", false, 0},   {"0x10", false, 0},  // no hexadecimal form
  };
  // Blanks around the number are accepted, a trailing letter is not, and 1e999 is refused because
  // it overflows a double.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    double v = -1;
    EXPECT_EQ(AdoValue::Text(c.text).ToDouble(v), c.number);
    if (c.number) { EXPECT_DOUBLE_EQ(v, c.value); }
    // A decimal is held as text too, so it must accept and refuse exactly the same strings.
    EXPECT_EQ(AdoValue::Decimal(c.text).ToDouble(v), c.number);
  }
}

}  // namespace
}  // namespace kv
