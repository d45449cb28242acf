#include <gtest/gtest.h>

#include "barcode/encode/encode_state.h"
#include "barcode/encode/gs1.h"
#include "barcode/encode/linear_encode.h"
#include "barcode/encode/symbology_tables.h"
#include "encode_test_util.h"

namespace kv {
namespace {

using test::Code128Values;
using test::Encode;
using V = std::vector<int>;

constexpr int StA = 103, StB = 104, StC = 105, Shift = 98, CodeC = 99, CodeB = 100, CodeA = 101,
              Fnc1 = 102;

// Values of the last symbols emitted, start and check included.
struct Case {
  int code;
  std::string text;
  bool autoA;
  V values;
};

void ExpectValues(const Case& c, bool addCheck = false) {
  EXPECT_EQ(Code128Values(c.text, c.code, addCheck, c.autoA), c.values)
      << "code " << c.code << " text " << ::testing::PrintToString(c.text) << " autoA " << c.autoA;
}

TEST(Code128, FixedSets) {
  const Case cases[] = {
      {15, "ABC", false, {StA, 33, 34, 35, 0}},
      {17, "0123456789012", false, {StC, 0, 12, 34, 56, 78, 90, 12, 27}},
      {32, "12", false, {StC, Fnc1, 12, 25}},
      {16, "\xB0\xA1", false, {StB, 0, 0, 1}},  // GBK bytes become blanks
      {16, "\x7F", false, {StB, 95, 96}},  // DEL is set-B value 95
      {15, "a", false, {StA, 0, 0}},  // not in set A: blank
      {17, "1a", false, {StC, 0, 2}},  // "1a" is not a pair: "00"
      {17, "", false, {StC, 2}},
  };
  for (const Case& c : cases) ExpectValues(c);
}

TEST(Code128, PatternIsWidthsOfValues) {
  const SymbologyTables& t = Symbology_Tables();
  const std::string pattern = Encode("ABC", 15);
  EXPECT_EQ(pattern, Barcode_WidthsToPattern("211412" + t.code128[33].widths + t.code128[34].widths +
                                             t.code128[35].widths + t.code128[0].widths + "2331112"));
}

TEST(Code128, AutomaticSets) {
  const std::string soh = "\x01";
  const Case cases[] = {
      {33, "ABC123", false, {StB, 33, 34, 35, 17, 18, 19, 67}},
      {33, "1234", false, {StC, 12, 34, 82}},
      {33, "12345", false, {StC, 12, 34, CodeB, 21, 54}},
      {33, "AB1234CD", false, {StB, 33, 34, CodeC, 12, 34, CodeB, 35, 36, 102}},
      {33, "AB12345CD", false, {StB, 33, 34, 17, CodeC, 23, 45, CodeB, 35, 36, 75}},
      {33, "123A", false, {StC, 12, CodeB, 19, 33, 94}},
      {33, "A123", false, {StB, 33, 17, 18, 19, 95}},
      {33, "a" + soh + "b", false, {StA, Shift, 65, 65, Shift, 66, 12}},
      {33, soh + "ABC", false, {StB, CodeA, 65, 33, 34, 35, 24}},
      {33, "AB", false, {StB, 33, 34, 102}},
      {33, "AB", true, {StA, 33, 34, 101}},
      {33, "12AB", false, {StC, 12, CodeB, 33, 34, 37}},
      {33, "12AB", true, {StC, 12, CodeA, 33, 34, 39}},
      {33, "ab" + soh + "c", true, {StB, 65, 66, Shift, 65, 67, 57}},
      {33, "ab" + soh + "c", false, {StA, CodeB, 65, 66, Shift, 65, 67, 2}},
      {33, "", false, {StB, 1}},
      {33, "\xB0", false, {StB, 0, 1}},
      // Leaving set C looks at the rest of the text: a control character
      // before a set-B character further on means set A.
      {33, "1234x" + soh + "b", false, {StC, 12, 34, CodeA, Shift, 88, 65, Shift, 66, 40}},
      {33, "1234x1234y", false, {StC, 12, 34, CodeB, 88, CodeC, 12, 34, CodeB, 89, 50}},
      {33, "1234X1234y", true, {StC, 12, 34, CodeB, 56, CodeC, 12, 34, CodeB, 89, 25}},
  };
  for (const Case& c : cases) ExpectValues(c);
}

// DEL is an ordinary set-B character: every walk ends and DEL is encoded.
TEST(Code128, DelEndsTheWalk) {
  const std::string del = "\x7F", soh = "\x01";
  const Case cases[] = {
      {33, del + "A", false, {StB, 95, 33, 59}},
      {33, del, false, {StB, 95, 96}},
      {33, soh + del, false, {StA, 65, Shift, 95, 31}},
      {33, del + soh + "A", true, {StB, 95, CodeA, 65, 33, 7}},
      {33, "12" + del + "A", false, {StC, 12, CodeB, 95, 33, 13}},
  };
  for (const Case& c : cases) ExpectValues(c);
}

TEST(Gs1, CheckDigit) {
  EXPECT_EQ(Barcode_AppendGs1CheckDigit("1234567890123"), "12345678901231");
  EXPECT_EQ(Barcode_AppendGs1CheckDigit("0000000000000"), "00000000000000");
  // Single-AI texts: a key AI followed by digits gets the check digit of its data.
  struct Case {
    std::string text, checked;
  } cases[] = {
      {"011234567890123", "0112345678901231"},
      {"0212345678901", "02123456789012"},
      {"00" "00000000000000001", "00" "000000000000000017"},
      {"10ABC", "10ABC" + std::string(1, Barcode_AppendGs1CheckDigit("10ABC").back())},
      {"01ABC", Barcode_AppendGs1CheckDigit("01ABC")},
      {"01", Barcode_AppendGs1CheckDigit("01")},
  };
  for (const auto& c : cases) EXPECT_EQ(Gs1_WithDataCheckDigit(c.text), c.checked) << c.text;
}

TEST(Gs1, Gs1_128Single) {
  const V gtin = {StC, Fnc1, 1, 12, 34, 56, 78, 90, 12, 31, 74};
  struct Check {
    Case c;
    bool addCheck;
  } cases[] = {
      {{34, "0112345678901231", false, gtin}, false},
      {{34, "011234567890123", false, gtin}, true},  // the GTIN's own check digit 1
      {{32, "011234567890123", false, gtin}, true},  // fixed set C: the same symbols
      {{34, "10ABC", false, {StC, Fnc1, 10, CodeB, 33, 34, 35, 9}}, false},
  };
  for (const auto& k : cases) ExpectValues(k.c, k.addCheck);
}

TEST(Gs1, FormatTextAndMultiAi) {
  const std::string text = "0112345678901231" "10ABC123" "17250101";
  const Gs1Text three{"2-14,2-6,2-6"};
  std::string t = text;
  EXPECT_EQ(Gs1_FormatText(t, false, three), "(01)12345678901231(10)ABC123(17)250101");
  t = text;
  EXPECT_EQ(Gs1_FormatText(t, true, three), "011234567890123110ABC123\x1D" "17250101");
  EXPECT_EQ(Code128Values(text, 43, false, false, three),
            (V{StC, Fnc1, 1, 12, 34, 56, 78, 90, 12, 31, 10, CodeB, 33, 34, 35, 17, 18, 19, CodeC,
               Fnc1, 17, 25, 1, 1, 64}));
  t = text;
  EXPECT_EQ(Gs1_FormatText(t, false, {three.aiRules, true}), text);

  t = "10AB10AB";
  EXPECT_EQ(Gs1_FormatText(t, false, {"2-2,2-2"}), "(10)AB(10)AB");
  t = "10AB10AB";
  EXPECT_EQ(Gs1_FormatText(t, true, {"2-2,2-2"}), "10AB\x1D" "10AB");
  // An AI the table lacks is taken as variable-length and followed by GS.
  t = "05AB11123456";
  EXPECT_EQ(Gs1_FormatText(t, true, {"2-2,2-2,2-2"}), "05AB\x1D" "1112" "3456");
  // The list runs short: the rest is dropped; it runs long: empty groups.
  t = "12345";
  EXPECT_EQ(Gs1_FormatText(t, false, {"3"}), "123");
  t = "10AB";
  EXPECT_EQ(Gs1_FormatText(t, false, {"2-2,2-2"}), "(10)AB()");
  t = "10AB";
  EXPECT_EQ(Gs1_FormatText(t, false, {}), "10AB");
}

TEST(Gs1, HumanText) {
  struct Case {
    std::string text, human;
  } cases[] = {
      {"01123456789012311012345", "(01)12345678901231(10)12345"},
      {"3103000123", "(3103)000123"},
      {"123", "(12)3"},
      {"ABC", "ABC"},
      {"", ""},
      {"011234567890123110", "(01)1234567890123110"},
  };
  for (const auto& c : cases) EXPECT_EQ(Gs1_HumanText(c.text, false), c.human) << c.text;
  EXPECT_EQ(Gs1_HumanText("011234567890123110", true), "011234567890123110");
}

TEST(Gs1, LookupAi) {
  struct Case {
    std::string ai;
    int length;
    bool variable;
  } cases[] = {
      {"7039", 30, true}, {"3150", 6, false}, {"00", 18, false}, {"8003", 30, true},
      {"3170", -1, false}, {"05", -1, false}, {"8019", -1, false}, {"", -1, false},
  };
  for (const auto& c : cases) {
    bool variable = false;
    int row = -7;
    EXPECT_EQ(Gs1_LookupAi(c.ai, variable, row), c.length) << c.ai;
    EXPECT_EQ(variable, c.variable) << c.ai;
    if (c.length < 0) {
      EXPECT_EQ(row, -7);
    }
  }
  EXPECT_EQ(Symbology_Tables().gs1Ai.size(), 612u);
  // Rows are in identifier order (shorter identifiers first): a row's
  // position is the identifier's line in the character input helper.
  const std::vector<Gs1AiRow>& table = Symbology_Tables().gs1Ai;
  for (std::size_t i = 1; i < table.size(); ++i) {
    const std::string& a = table[i - 1].ai;
    const std::string& b = table[i].ai;
    EXPECT_TRUE(a.size() < b.size() || (a.size() == b.size() && a < b)) << a << " before " << b;
  }
}

}  // namespace
}  // namespace kv
