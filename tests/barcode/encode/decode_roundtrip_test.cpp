// Encodes symbols, draws them as 1-bit images and reads them back with a
// real decoder (ZXing), comparing the decoded text with the input.
#include <gtest/gtest.h>

#include <vector>

#include "barcode/encode/barcode_base.h"
#include "barcode/encode/gs1.h"
#include "barcode/encode/linear_encode.h"
#include "symbol_image.h"

namespace kv {
namespace {

struct Case {
  int code;
  std::string text;
  ZXing::BarcodeFormat format;
  std::string decoded;
  bool addCheck = false;
  bool autoA = false;
  int addOnCode = 0;        // 28 or 29: the last two or five characters form an add-on
  bool narrowWide = false;  // draw with a wide-to-narrow ratio of 3
  Gs1Text gs1 = {};
};

std::string Decode(const Case& c) {
  std::string main = c.text;
  std::string addOn;
  if (c.addOnCode != 0) {
    const std::size_t n = c.addOnCode == 28 ? 2 : 5;
    addOn = c.text.substr(c.text.size() - n);
    main = c.text.substr(0, c.text.size() - n);
  }
  std::vector<std::string> patterns(1);
  if (!Barcode_Encode(main, c.code, c.addCheck, patterns[0], c.autoA, c.gs1)) return "<no pattern>";
  if (!addOn.empty()) {
    patterns.emplace_back();
    if (!Barcode_Encode(addOn, c.addOnCode, false, patterns[1], false)) return "<no add-on>";
  }
  const test::SymbolImage image =
      c.narrowWide ? test::DrawSymbols(patterns, 2, 6) : test::DrawSymbols(patterns, 3, 6);
  return test::ReadSymbol(image, c.format, c.code == 14, c.addOnCode != 0);
}

// body followed by its check digit for code.
std::string WithCheck(int code, const std::string& body) {
  return body + static_cast<char>('0' + BarcodeBase().CheckDigitForType(code, body));
}

TEST(DecodeRoundTrip, EanUpc) {
  using F = ZXing::BarcodeFormat;
  const std::string ean13 = WithCheck(24, "400638133393");
  const std::string upca = WithCheck(25, "03600029145");
  const std::string upce0 = WithCheck(26, "123456");
  const std::string upce1 = WithCheck(27, "123456");
  const Case cases[] = {
      {24, ean13, F::EAN13, ean13},
      {24, WithCheck(24, "978014300723"), F::EAN13, WithCheck(24, "978014300723")},
      {24, WithCheck(24, "000000000001"), F::EAN13, WithCheck(24, "000000000001")},
      {23, WithCheck(23, "1234567"), F::EAN8, WithCheck(23, "1234567")},
      {23, WithCheck(23, "9638507"), F::EAN8, WithCheck(23, "9638507")},
      {25, upca, F::UPCA, upca},
      {26, upce0, F::UPCE, "0" + upce0},
      {26, WithCheck(26, "654323"), F::UPCE, "0" + WithCheck(26, "654323")},
      {26, WithCheck(26, "042100"), F::UPCE, "0" + WithCheck(26, "042100")},
      {27, upce1, F::UPCE, "1" + upce1},  // the number-system-1 check digit
      {27, WithCheck(27, "654324"), F::UPCE, "1" + WithCheck(27, "654324")},
      // The number-system-0 check digit is wrong for number system 1; no decoder accepts it.
      {27, "1234565", F::UPCE, "<not decoded>"},
      {24, ean13 + "12", F::EAN13, ean13 + " 12", false, false, 28},
      {24, ean13 + "07", F::EAN13, ean13 + " 07", false, false, 28},
      {24, ean13 + "52495", F::EAN13, ean13 + " 52495", false, false, 29},
      {25, upca + "00123", F::UPCA, upca + " 00123", false, false, 29},
      {23, WithCheck(23, "1234567") + "99", F::EAN8, WithCheck(23, "1234567") + " 99", false, false, 28},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c), c.decoded) << c.code << " " << c.text;
}

TEST(DecodeRoundTrip, Code128) {
  using F = ZXing::BarcodeFormat;
  const std::string soh = "\x01", del = "\x7F", us = "\x1F";
  const Case cases[] = {
      {33, "ABC123", F::Code128, "ABC123"},
      {33, "1234", F::Code128, "1234"},
      {33, "12345", F::Code128, "12345"},
      {33, "AB1234CD", F::Code128, "AB1234CD"},
      {33, "AB12345CD", F::Code128, "AB12345CD"},
      {33, "123A", F::Code128, "123A"},
      {33, "Hello, World! ~`{|}", F::Code128, "Hello, World! ~`{|}"},
      {33, "a" + soh + "b", F::Code128, "a" + soh + "b"},
      {33, soh + "ABC", F::Code128, soh + "ABC"},
      {33, "ab" + soh + "c", F::Code128, "ab" + soh + "c"},
      {33, "ab" + soh + "c", F::Code128, "ab" + soh + "c", false, true},
      {33, "AB", F::Code128, "AB", false, true},
      {33, "12AB", F::Code128, "12AB", false, true},
      {33, "x\r\ny\tz" + us, F::Code128, "x\r\ny\tz" + us},
      {33, del + "A", F::Code128, del + "A"},
      {33, soh + del + "a" + del + soh, F::Code128, soh + del + "a" + del + soh},
      {33, "12" + del + "A123456", F::Code128, "12" + del + "A123456"},
      {33, "9876543210987", F::Code128, "9876543210987"},
      {45, "AB123456785CN", F::Code128, "AB123456785CN"},
      {15, "ABC" + us, F::Code128, "ABC" + us},
      {16, "abc~" + del, F::Code128, "abc~" + del},
      {17, "0123456789012", F::Code128, "00123456789012"},  // odd length: a "0" in front
      {44, "81234567890123456789", F::Code128, "81234567890123456789"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Decode(c), c.decoded) << c.code << " " << ::testing::PrintToString(c.text);
}

TEST(DecodeRoundTrip, Gs1_128) {
  using F = ZXing::BarcodeFormat;
  const std::string gtin = "0112345678901231";
  const Case cases[] = {
      {34, gtin, F::Code128, gtin},
      {34, "011234567890123", F::Code128, gtin, true},  // the check digit covers the GTIN
      {37, "00123456789012345675", F::Code128, "00123456789012345675"},
      {38, "10ABC", F::Code128, "10ABC"},
      {30, "10ABC", F::Code128, "10ABC"},
      {31, "10abc", F::Code128, "10abc"},
      {32, "011234567890123", F::Code128, gtin, true},
      {35, "011234567890123", F::Code128, gtin, true},
      {43, gtin + "10ABC123" "17250101", F::Code128, gtin + "10ABC123\x1D" "17250101", false, false, 0, false,
       {"2-14,2-6,2-6"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c), c.decoded) << c.code << " " << c.text;
}

TEST(DecodeRoundTrip, NarrowWideAndCode93) {
  using F = ZXing::BarcodeFormat;
  const Case cases[] = {
      {13, "CODE39", F::Code39, "CODE39", false, false, 0, true},
      {13, "A-1. $/+%Z", F::Code39, "A-1. $/+%Z", false, false, 0, true},
      {13, "aBc1", F::Code39, "B1", false, false, 0, true},  // lower case is dropped
      {48, "LOGMARS1", F::Code39, "LOGMARS1", false, false, 0, true},
      {14, "Hello-World: 1!", F::Code39, "Hello-World: 1!", false, false, 0, true},
      {18, "TEST93", F::Code93, "TEST93"},
      {18, "CODE 93-$/+%.", F::Code93, "CODE 93-$/+%."},
      {18, std::string(25, 'Z'), F::Code93, std::string(25, 'Z')},  // weights wrap
      {19, "Hello, world\x01", F::Code93, "Hello, world\x01"},
      {22, "A12345B", F::Codabar, "A12345B", false, false, 0, true},
      {22, "C-$:/.+D", F::Codabar, "C-$:/.+D", false, false, 0, true},
      {10, "12345670", F::ITF, "12345670", false, false, 0, true},
      {10, Barcode_PrepareTwoOfFiveText("1234567", true), F::ITF,
       Barcode_PrepareTwoOfFiveText("1234567", true), false, false, 0, true},
      {36, "00012345678905", F::ITF, "00012345678905", false, false, 0, true},
      {39, "1234567890", F::ITF, "1234567890", false, false, 0, true},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c), c.decoded) << c.code << " " << c.text;
}

}  // namespace
}  // namespace kv
