#include <gtest/gtest.h>

#include "barcode/encode/barcode_base.h"

namespace kv {
namespace {

TEST(BarcodeBase, CheckDigitForType) {
  const BarcodeBase base;
  struct Case {
    int code;
    std::string text;
    int digit;
  } cases[] = {
      {23, "1234567", 0}, {24, "400638133393", 1}, {25, "03600029145", 2}, {26, "123456", 5},
      {27, "123456", 2},  // number system 1 is part of the UPC-A form it covers
      {10, "12345", 7},   {11, "12345", 7},        {36, "12345", 7},       {39, "0123456", 5},
      {13, "12345", -1},  {33, "", -1},            {50, "123", -1},
      {24, "", 0},        // missing digits count 0
      {24, "4006381333x3", 0},  // a non-digit counts 0: the digit of 400638133303
  };
  for (const auto& c : cases)
    EXPECT_EQ(base.CheckDigitForType(c.code, c.text), c.digit) << c.code << " " << c.text;
}

TEST(BarcodeBase, DigitRules) {
  const BarcodeBase base;
  EXPECT_EQ(base.Ean13CheckDigit("400638133393"), 1);
  struct Conv {
    std::string in, out;
  } upce[] = {{"123451", "1210000345"}, {"123453", "1230000045"}, {"123454", "1234000005"},
              {"123456", "1234500006"}, {"123450", "1200000345"}, {"12", "1200000000"}};
  for (const auto& c : upce) EXPECT_EQ(base.UpcEToUpcA(c.in), c.out) << c.in;
  EXPECT_EQ(base.Mod10CheckDigit("0123456"), "5");
  EXPECT_EQ(base.Mod10CheckDigit("1234567"), "0");
  EXPECT_EQ(base.Code39CheckChar("CODE39"), "W");
  EXPECT_EQ(base.Code39CheckChar("code39"), "C");
  EXPECT_EQ(base.Code39CheckChar(""), "0");
  EXPECT_EQ(base.UpuS10CheckDigit("00000000"), "5");
  EXPECT_EQ(base.UpuS10CheckDigit("00000008"), "0");
  EXPECT_EQ(base.UpuS10CheckDigit("47312482"), "9");
}

TEST(BarcodeBase, SwapBoxAboutCentre) {
  const BarcodeBase base;
  float left = 0, top = 0, right = 100, bottom = 40;
  base.SwapBoxAboutCentre(left, top, right, bottom);
  EXPECT_FLOAT_EQ(left, 30);
  EXPECT_FLOAT_EQ(top, -30);
  EXPECT_FLOAT_EQ(right, 70);
  EXPECT_FLOAT_EQ(bottom, 70);
}

}  // namespace
}  // namespace kv
