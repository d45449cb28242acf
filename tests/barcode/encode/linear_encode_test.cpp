#include <gtest/gtest.h>

#include "barcode/encode/encode_state.h"
#include "barcode/encode/linear_encode.h"
#include "barcode/encode/symbology_tables.h"
#include "encode_test_util.h"

namespace kv {
namespace {

using test::Encode;
using test::Code128Values;
using test::EncodeWork;

// Expected pattern of a text in a symbology.
struct PatternCase {
  int code;
  std::string text, pattern;
};

template <std::size_t N>
void ExpectPatterns(const PatternCase (&cases)[N]) {
  for (const PatternCase& c : cases)
    EXPECT_EQ(Encode(c.text, c.code), c.pattern) << c.code << " " << ::testing::PrintToString(c.text);
}

TEST(LinearEncode, WidthsToPattern) {
  EXPECT_EQ(Barcode_WidthsToPattern("2112"), "6051");
  EXPECT_EQ(Barcode_WidthsToPattern("1234"), "5173");
  EXPECT_EQ(Barcode_WidthsToPattern(""), "");
}

TEST(LinearEncode, AliasCodesEncodeAlike) {
  struct Case {
    int code, same;
    std::string text;
    bool addCheck;
  } cases[] = {
      {35, 32, "0112345678901", true}, {35, 32, "12", false}, {44, 17, "0123456789012", false},
      {36, 10, "1234", false},         {39, 10, "123456", false}, {48, 13, "ABC-1", false},
      {45, 33, "AB1234cd", false},     {37, 34, "0112345678901", true},
      {38, 34, "10ABC", false},        {40, 34, "0112345678901", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Encode(c.text, c.code, c.addCheck), Encode(c.text, c.same, c.addCheck))
        << c.code << " " << c.text;
}

TEST(LinearEncode, UnknownCodeLeavesPatternUntouched) {
  for (int code : {0, 9, 41, 42, 49, 50, 51, 52, 53, 54, -1, 1000}) {
    std::string pattern = "keep";
    EXPECT_FALSE(Barcode_Encode("123", code, false, pattern, false)) << code;
    EXPECT_EQ(pattern, "keep");
  }
}

TEST(LinearEncode, CallerTextUnchangedAndStateCleared) {
  const std::string text = "0112345678901";
  std::string pattern;
  ASSERT_TRUE(Barcode_Encode(text, 32, true, pattern, false));  // the encoder appends a digit
  EXPECT_EQ(text, "0112345678901");
  ASSERT_TRUE(Barcode_Encode("123", 17, false, pattern, false));  // and a leading "0" here
}

// Each encoding starts from a fresh state: what one leaves (the Code 128 set
// a code moved to, the values, the Telepen sum) does not reach the next.
TEST(LinearEncode, EncodingsAreIndependent) {
  const std::string fresh15 = Encode("AB12", 15), fresh47 = Encode("AB12", 47), fresh34 = Encode("12AB", 34);
  const std::vector<int> freshValues = Code128Values("AB12", 15);
  struct Case {
    const char* text;
    int code;
  } before[] = {{"1234", 35}, {"abc", 44}, {"\x01" "a", 33}, {"12345678", 47}, {"(01)12345678901231(10)AB", 43}};
  for (const Case& c : before) {
    Encode(c.text, c.code, true, true);
    EXPECT_EQ(Encode("AB12", 15), fresh15) << c.code;
    EXPECT_EQ(Code128Values("AB12", 15), freshValues) << c.code;
    Encode(c.text, c.code, true, true);
    EXPECT_EQ(Encode("AB12", 47), fresh47) << c.code;
    Encode(c.text, c.code, true, true);
    EXPECT_EQ(Encode("12AB", 34), fresh34) << c.code;
  }
}

TEST(LinearEncode, TwoOfFive) {
  const PatternCase cases[] = {
      {10, "12", "50506051505061605"},
      {10, "", "5050605"},
      {10, "1A", Encode("10", 10)},  // a letter encodes like "0"
      {11, "1", "6060506050505060605060"},
      {12, "0", "70505050615070505"},
  };
  ExpectPatterns(cases);
}

TEST(LinearEncode, TwoOfFivePreparation) {
  struct Case {
    std::string text;
    bool addCheck;
    std::string prepared;
  } cases[] = {
      {"123", false, "0123"},  {"1234", false, "1234"}, {"123", true, "1236"},
      {"12345", true, "123457"}, {"1234", true, "012348"}, {"", false, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Barcode_PrepareTwoOfFiveText(c.text, c.addCheck), c.prepared) << c.text;
}

TEST(LinearEncode, Code39Code93Codabar) {
  const PatternCase cases[] = {
      {13, "A", "51506060506050515060515060605"},
      {13, "a", "5150606050" "515060605"},  // not in the table: start, gap, stop
      {14, "a", Encode("+A", 13)},
      {14, "\x80" "a", Encode("+A", 13)},  // bytes of 128 and above are dropped
      {18, "", "5050805250515250515050805"},
      {18, "TE st", Encode("TE ", 18)},
      {19, "a", Encode("}A", 18)},
      {22, "A12B", "5061515050506150505150605151506"},
      {22, "A", "506151505061515"},
      {22, "", "<fail>"},
      {22, "xyz", "<fail>"},
  };
  ExpectPatterns(cases);
}

TEST(LinearEncode, Code93CheckCharacters) {
  // TEST93 carries "+" then "6": compare the last three symbols before the stop.
  const std::string pattern = Encode("TEST93", 18);
  const std::string tail = pattern.substr(pattern.size() - 7 - 12);
  EXPECT_EQ(tail, Barcode_WidthsToPattern("113121" "121311" "1111411"));
}

TEST(LinearEncode, Code11MsiPostnet) {
  const PatternCase cases[] = {
      {46, "", "50615050506050615"},
      // "123-45" is extended to "123-4552".
      {46, "123-45", Barcode_WidthsToPattern("11221" "1" "21112" "1" "12112" "1" "22111" "1"
                                             "11211" "1" "11212" "1" "21211" "1" "21211" "1"
                                             "12112" "1" "11221")},
      {20, "1234", "60" "51515160" "51516051" "51516060" "51605151" "51605151" "515"},
      {20, "123", "60" "51515160" "51516051" "51516060" "51515151" "515"},
      {21, "12", "51A1A1A15151A1A151A1515"},
      {21, "1x", "51A1A1A15151" "5151A1A1A1" "5"},  // a non-digit reads as 0
  };
  ExpectPatterns(cases);
}

TEST(LinearEncode, Code11TenOnes) {
  // Ten "1": first check "0", second "3"; the widths of "1111111111" + "03".
  std::string widths = "11221" "1";
  for (int i = 0; i < 10; ++i) widths += "21112" "1";
  widths += "11112" "1" "22111" "1" "11221";
  EXPECT_EQ(Encode("1111111111", 46), Barcode_WidthsToPattern(widths));
}

// Pattern of a Telepen symbol from its chosen start, characters and stop.
std::string TelepenOf(const std::string& start, const std::vector<int>& codes,
                      const std::string& stop) {
  std::string modules = start;
  for (int c : codes) modules += Symbology_Tables().telepen[c].modules;
  return Barcode_WidthsToPattern(Telepen_BitsToWidths(modules + stop));
}

TEST(LinearEncode, Telepen) {
  const std::string asciiStart = "1010101010111000", asciiStop = "1110001010101010";
  const std::string numStart = "1010101011101000", numStop = "1110100010101010";
  const std::string lastStart = "1010101110101000", lastStop = "1110101000101010";
  struct Case {
    std::string text, start, stop;
    int split;
    std::vector<int> codes;  // characters and the check character
  } cases[] = {
      {"ABC", asciiStart, asciiStop, 3, {65, 66, 67, 127 - (65 + 66 + 67) % 127}},
      {"1234", numStart, numStop, 4, {39, 61, 27}},
      {"12345", numStart, numStop, 4, {39, 61, 16, 53, 127 - (39 + 61 + 16 + 53) % 127}},
      {"AB1234", lastStart, lastStop, 2, {65, 66, 16, 39, 61, 127 - (65 + 66 + 16 + 100) % 127}},
      {"123AB", asciiStart, asciiStop, 5, {49, 50, 51, 65, 66, 127 - (49 + 50 + 51 + 65 + 66) % 127}},
      {"12345AB", numStart, numStop, 4,
       {39, 61, 16, 53, 65, 66, 127 - (39 + 61 + 16 + 53 + 65 + 66) % 127}},
      {"1234AB5678", lastStart, lastStop, 6,
       {49, 50, 51, 52, 65, 66, 16, 83, 105,
        127 - (49 + 50 + 51 + 52 + 65 + 66 + 16 + 83 + 105) % 127}},
      {"", numStart, numStop, 0, {127}},
      {"ab", asciiStart, asciiStop, 2, {97, 98, 59}},
      {"a\xB0" "b", asciiStart, asciiStop, 3, {97, 98, 59}},  // a byte of 128 and above is dropped
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Encode(c.text, 47), TelepenOf(c.start, c.codes, c.stop)) << c.text;
    const EncodeState work = EncodeWork(c.text, 47);
    EXPECT_EQ(work.telepenSplit, c.split) << c.text;
    EXPECT_EQ(work.telepenStart, c.start) << c.text;
  }
}

TEST(LinearEncode, TelepenTable) {
  const SymbologyTables& t = Symbology_Tables();
  EXPECT_EQ(t.telepen['_'].modules, "1010101010111000");
  EXPECT_EQ(t.telepen['z'].modules, "1110001010101010");
  EXPECT_EQ(t.telepen['0'].modules, "1110111010101110");
  EXPECT_EQ(t.telepen[16].modules, "1110111010111010");
  for (const TelepenRow& row : t.telepen) EXPECT_EQ(row.modules.size(), 16u) << row.character;
  EXPECT_EQ(Telepen_CheckChar(127), std::string(1, '\x7F'));
}

TEST(LinearEncode, EanUpc) {
  const PatternCase cases[] = {
      {23, "12345670", "5051615151608050526050505170505352517150505"},
      {24, "4006381333931", "50526050517050808052515061605050535053505350705153506160505"},
      {24, "123", Encode("0000000000123", 24)},
      {24, "40063813339310000", Encode("4006381333931", 24)},  // extra digits are not encoded
      {25, "036000291452", "50526050805050826052605260505050606170516160507151706061505"},
      {26, "1234565", "505061615160805170507150508050505"},
      {27, "1234565", "505161516060535052606253505050505"},
      {28, "12", "5061615051516"},
      {28, "7", "5060517051525"},
      {29, "52495", "5060715051516051705052506050625"},
      // "00123" has checksum 0: parities "EEooo".
      {29, "123", "506" "0517" "05" "0517" "05" "1615" "05" "1516" "05" "0805"},
  };
  ExpectPatterns(cases);
}

TEST(LinearEncode, AddOnHelpers) {
  EXPECT_EQ(Barcode_AppendAddOn5Check("524950"), "524951");
  EXPECT_EQ(Barcode_AppendAddOn5Check("001230"), "001230");
  EXPECT_EQ(Msi_SumOfDigits("14"), 5);
  EXPECT_EQ(Msi_SumOfDigits("7"), 7);
}

}  // namespace
}  // namespace kv
