// Random texts through every linear symbology: the encoder ends, the pattern
// uses only the pattern alphabet, and the element counts follow the symbology.
#include <gtest/gtest.h>

#include <random>

#include "barcode/encode/encode_state.h"
#include "barcode/encode/gs1.h"
#include "barcode/encode/linear_encode.h"
#include "barcode/encode/symbology_tables.h"
#include "symbol_image.h"

namespace kv {
namespace {

// The switches in ExpectedElements and CheckPattern use these numbers. A code with a case in
// neither, such as 22, gets just the alphabet, alternation and short-bar checks.
const int kLinearCodes[] = {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26,
                            27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 43, 44, 45,
                            46, 47, 48};

// Random texts from three sources: any byte, ASCII without NUL, and the
// characters that drive Code 128 set changes (digits, controls, DEL, lower case).
std::string RandomText(std::mt19937& rng, int kind) {
  // The literal is split after \x7F because the a and b that follow are hex digits and would be
  // read as part of the escape.
  static const std::string kSetChangers = "0123456789\x01\x1F\x7F" "abAB~`";
  std::uniform_int_distribution<int> length(0, 40);
  std::string text(length(rng), ' ');
  for (char& c : text) {
    if (kind == 0) c = static_cast<char>(std::uniform_int_distribution<int>(0, 255)(rng));
    else if (kind == 1) c = static_cast<char>(std::uniform_int_distribution<int>(1, 127)(rng));
    else c = kSetChangers[std::uniform_int_distribution<std::size_t>(0, kSetChangers.size() - 1)(rng)];
  }
  return text;
}

bool IsBar(char c) { return (c >= '5' && c <= '8') || (c >= 'A' && c <= 'D'); }
bool IsSpace(char c) { return c >= '0' && c <= '3'; }

// Modules of a module-defined pattern (class n = n modules).
int Modules(const std::string& pattern) {
  int n = 0;
  // 'A' has to be tested first, since letters also compare above '5'. "5261" counts 1 + 3 + 2 + 2
  // = 8.
  for (char c : pattern) n += c >= 'A' ? c - 'A' + 1 : (c >= '5' ? c - '5' + 1 : c - '0' + 1);
  return n;
}

int CountIn(const std::string& text, bool (*member)(int)) {
  int n = 0;
  for (std::size_t i = 0; i < text.size(); ++i) n += member(Barcode_CharCode(text, i));
  return n;
}

// The guard keeps NUL out of the lookup, and a lookup result of 0 or below counts as not
// encodable, so such characters add nothing to the expected length.
bool InCode39(int c) { return c > 0 && Code39_IndexOf(std::string(1, char(c))) > 0; }
bool InCode93(int c) { return c > 0 && Code93_IndexOf(std::string(1, char(c))) > 0; }
bool InAscii(int c) { return c >= 1 && c <= 127; }

int MappedLength(const std::string& text, const std::array<std::string, 128>& table) {
  int n = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int c = Barcode_CharCode(text, i);
    // The table has 128 entries, so the range test also guards the index; NUL and bytes above 127
    // add nothing.
    if (InAscii(c)) n += static_cast<int>(table[c].size());
  }
  return n;
}

// Element count (or -1 when only the modules are fixed) the structure demands.
int ExpectedElements(int code, const std::string& text) {
  const int n = static_cast<int>(text.size());
  const SymbologyTables& t = Symbology_Tables();
  // Codes 10, 36 and 39 draw characters in pairs of ten elements, and n / 2 drops an odd last one:
  // n = 5 gives 4 + 20 + 3 = 27. The - 1 for code 13 removes the gap after the last character: two
  // characters give 10 * 4 - 1 = 39. Constants, such as 43 for code 23, hold whatever the text.
  switch (code) {
    case 10: case 36: case 39: return 4 + 10 * (n / 2) + 3;
    case 11: return 6 + 10 * n + 6;
    case 12: return 6 + 6 * n + 5;
    case 13: case 48: return 10 * (CountIn(text, InCode39) + 2) - 1;
    case 14: return 10 * (MappedLength(text, t.code39Extended) + 2) - 1;
    case 18: return 6 * (CountIn(text, InCode93) + 3) + 7;
    case 19: return 6 * (MappedLength(text, t.code93Extended) + 3) + 7;
    case 20: return 2 + 8 * n + 8 + 3;
    case 21: return 2 + 10 * n + 1;
    case 23: return 43;
    case 24: case 25: return 59;
    case 26: case 27: return 33;
    case 28: return 13;
    case 29: return 31;
    // An empty text adds one character where a longer one adds two: 6 + 6 + 5 = 17 for n = 0, and
    // 6 + 30 + 5 = 41 for n = 3.
    case 46: return 6 + 6 * (n + (n == 0 ? 1 : 2)) + 5;
    default: return -1;
  }
}

void CheckPattern(int code, const std::string& text, bool autoA, const Gs1Text& gs1) {
  const std::string where = "code " + std::to_string(code) + " text " + ::testing::PrintToString(text);
  std::string pattern = "unset";
  EncodeState work;
  const bool ok = Barcode_Encode(text, code, code % 2 == 0, pattern, autoA, gs1, &work);
  if (!ok) {
    // Only Codabar may have nothing to draw, and then the pattern is left alone.
    EXPECT_EQ(code, 22) << where;
    EXPECT_EQ(pattern, "unset") << where;
    return;
  }
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    ASSERT_TRUE(IsBar(c) || IsSpace(c)) << where << " at " << i;
    ASSERT_EQ(IsBar(c), i % 2 == 0) << where << ": bars and spaces alternate, bar first, at " << i;
    ASSERT_TRUE(code == 21 || c < 'A') << where;  // short bars are PostNet's alone
  }
  const int elements = ExpectedElements(code, text);
  if (elements >= 0) {
    EXPECT_EQ(static_cast<int>(pattern.size()), elements) << where;
  }
  const std::vector<int>& values = work.code128Values;
  switch (code) {
    case 23: EXPECT_EQ(Modules(pattern), 67) << where; break;
    case 24: case 25: EXPECT_EQ(Modules(pattern), 95) << where; break;
    case 26: case 27: EXPECT_EQ(Modules(pattern), 51) << where; break;
    case 28: EXPECT_EQ(Modules(pattern), 20) << where; break;
    case 29: EXPECT_EQ(Modules(pattern), 47) << where; break;
    case 18: case 19: EXPECT_EQ(Modules(pattern) % 9, 1) << where; break;
    case 47: EXPECT_EQ(Modules(pattern) % 16, 0) << where; break;
    case 15: case 16: case 17: case 30: case 31: case 32: case 33: case 34: case 35: case 37:
    case 38: case 40: case 43: case 44: case 45:
      // Each value draws six elements over 11 modules, and the stop adds 7 elements over 13: three
      // values give 25 elements and 46 modules. Values end at 105 because the stop, 106, is drawn
      // without being listed.
      EXPECT_EQ(pattern.size(), 6 * values.size() + 7) << where;
      EXPECT_EQ(Modules(pattern), static_cast<int>(11 * values.size() + 13)) << where;
      for (int v : values) EXPECT_TRUE(v >= 0 && v <= 105) << where;
      break;
    default: break;
  }
}

TEST(EncodeProperties, RandomTextsInEverySymbology) {
  // The fixed seed repeats the same texts from run to run. round % 3 and round % 2 together pass
  // through all six pairs of text kind and autoA every six rounds.
  std::mt19937 rng(20261215);
  const Gs1Text gs1{"2-14,2-6,3-4,2-6"};
  for (int round = 0; round < 150; ++round) {
    const std::string text = RandomText(rng, round % 3);
    for (int code : kLinearCodes) CheckPattern(code, text, round % 2 == 0, gs1);
  }
}

// Automatic Code 128 reads back as the text for any ASCII text without NUL.
TEST(EncodeProperties, AutomaticCode128ReadsBack) {
  std::mt19937 rng(7);
  for (int round = 0; round < 120; ++round) {
    const std::string text = RandomText(rng, 1 + round % 2);
    if (text.empty()) continue;
    // Using round % 4 gives each text kind both autoA values; with round % 2, kind 1 would run
    // with one value and kind 2 with the other.
    const bool autoA = round % 4 < 2;
    std::string pattern;
    ASSERT_TRUE(Barcode_Encode(text, 33, false, pattern, autoA));
    EXPECT_EQ(test::ReadSymbol(test::DrawSymbols({pattern}, 2, 4), ZXing::BarcodeFormat::Code128),
              text)
        << ::testing::PrintToString(text) << " autoA " << autoA;
  }
}

}  // namespace
}  // namespace kv
