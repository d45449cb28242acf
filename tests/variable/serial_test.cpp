#include <gtest/gtest.h>

#include <climits>

#include "variable/serial.h"

namespace kv {
namespace {

struct AddCase {
  const char* text;
  std::int32_t radix;
  std::int64_t step;
  const char* expected;
};

void ExpectAdds(const std::vector<AddCase>& cases) {
  for (const auto& c : cases)
    EXPECT_EQ(Serial_Add(c.text, c.radix, c.step), c.expected)
        << c.text << " radix " << c.radix << " step " << c.step;
}

TEST(SerialAdd, Decimal) {
  ExpectAdds({
      {"0099", 10, 1, "0100"},   {"99", 10, 1, "100"},      {"AB0099", 10, 1, "AB0100"},
      {"AB99", 10, 1, "AB100"},  {"0AB99", 10, 1, "0AB100"}, {"00A99", 10, 1, "00A100"},
      {"12-34", 10, 1, "12-35"}, {"12A", 10, 1, "12A"},      {"0100", 10, -1, "0099"},
      {"100", 10, -1, "099"},    {"1000", 10, -995, "05"},   {"0000", 10, 1, "0001"},
      {"0000", 10, -1, "-1"},    {"AB0000", 10, -1, "-1"},   {"07", 10, -7, "00"},
      {"9", 10, 1, "10"},        {"000", 10, 0, "000"},      {"", 10, 5, "5"},
      {"0999", 10, 1, "1000"},   {"0001", 10, 10, "0011"},   {"-5", 10, 1, "-1"},
      {"SN-0009", 10, 1, "SN-0010"},
  });
}

TEST(SerialAdd, OtherRadixes) {
  ExpectAdds({
      // 16
      {"00FF", 16, 1, "0100"}, {"FF", 16, 1, "00"}, {"0100", 16, -1, "0FF"}, {"0ff", 16, 1, "100"},
      {"00", 16, 16, "10"}, {"0", 16, 16, "0"}, {"", 16, 5, ""}, {"00", 16, -1, "-1"},
      // 26
      {"AZ", 26, 1, "BA"}, {"AB", 26, 1, "AC"}, {"ZZ", 26, 1, "AA"}, {"Z", 26, 1, "A"}, {"AAA", 26, 1, "AAB"},
      {"B", 26, -1, "A"}, {"A", 26, -1, "-1"}, {"az", 26, 1, "BA"}, {"", 26, 3, ""},
      // 36
      {"0Z", 36, 1, "10"}, {"ZZ", 36, 1, "00"}, {"10", 36, -1, "Z"},
      // 32 without I, L, O, Q
      {"09", 32, 1, "0A"}, {"0H", 32, 1, "0J"}, {"0K", 32, 1, "0M"}, {"0N", 32, 1, "0P"}, {"0P", 32, 1, "0R"},
      {"0Z", 32, 1, "10"},
      // 32 without I, O, Q, U
      {"0H", 320, 1, "0J"}, {"0N", 320, 1, "0P"}, {"0P", 320, 1, "0R"}, {"0T", 320, 1, "0V"},
      {"0Z", 320, 1, "10"}, {"00", 320, -1, "-1"}, {"0K", 320, 1, "0L"},
      // unknown radix: the leading zeros alone
      {"0012", 7, 1, "00"}, {"12", 7, 1, ""},
  });
}

TEST(SerialAdd, LongSerialsCountExactly) {
  ExpectAdds({
      {"9999999999999999999999999", 10, 1, "10000000000000000000000000"},
      {"0999999999999999999999999", 10, 1, "1000000000000000000000000"},
      {"1000000000000000000000000", 10, -1, "0999999999999999999999999"},
      {"LOT1234567890123456789012345", 10, 2147483647, "LOT1234567890123458936495992"},
      {"FFFFFFFFFFFFFFFFFFFFFFFFF", 16, 1, "0000000000000000000000000"},
      {"0FFFFFFFFFFFFFFFFFFFFFFFF", 16, 1, "1000000000000000000000000"},
  });
}

TEST(SerialAdd, TheLongestSerialCountsAndLongerOnesAreRefused) {
  const std::string nines(kSerialMaxLength - 1, 'Z');
  const struct {
    std::string text;
    std::int32_t radix;
    std::int64_t step;
    std::string expected;
  } cases[] = {
      {"0" + nines, 36, 1, "1" + std::string(kSerialMaxLength - 1, '0')},
      {"1" + std::string(kSerialMaxLength - 1, '0'), 36, -1, nines},  // as "10" - 1 gives "Z"
      {"A" + std::string(kSerialMaxLength - 1, 'Z'), 26, 1, "B" + std::string(kSerialMaxLength - 1, 'A')},
      {std::string(kSerialMaxLength, '9'), 10, 1, "1" + std::string(kSerialMaxLength, '0')},
      {std::string(kSerialMaxLength + 1, '0'), 10, 1, "-1"},
      {std::string(100000, 'Z'), 36, 1, "-1"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Serial_Add(c.text, c.radix, c.step), c.expected) << c.text.size() << " radix " << c.radix;
}

TEST(SerialRadix, StylesMapToRadixCodes) {
  const std::int32_t expected[] = {10, 16, 26, 36, 32, 320, 10};
  for (int style = 0; style <= 6; ++style) EXPECT_EQ(Serial_RadixOfStyle(style), expected[style]) << style;
  EXPECT_EQ(Serial_RadixOfStyle(-1), 10);
}

}  // namespace
}  // namespace kv
