#include <gtest/gtest.h>

#include "barcode/encode/maxicode/maxicode.h"
#include "barcode/encode/two_d.h"
#include "read_back.h"
#include "symbol_reader.h"
#include "zint_symbol.h"

#include <zint.h>

#include <cstdio>

namespace kv {
namespace {

MaxiCodeFields Message(std::string mode, std::string postal, std::string country = "840",
                       std::string serviceClass = "001", std::string secondary = "") {
  MaxiCodeFields m;
  m.mode = std::move(mode);
  m.postalCode = std::move(postal);
  m.country = std::move(country);
  m.serviceClass = std::move(serviceClass);
  m.secondary = std::move(secondary);
  return m;
}

// GF(64) evaluation at a^1 .. a^count; a sound block gives zeros.
std::vector<int> Syndromes(const std::vector<int>& block, int count) {
  int exp[63];
  for (int i = 0, x = 1; i < 63; ++i, x = (x << 1) & 0x40 ? ((x << 1) ^ 0x43) : x << 1) exp[i] = x;
  const auto mul = [&](int a, int b) {
    int r = 0;
    for (int i = 0; i < 6; ++i)
      if (b >> i & 1) r ^= a << i;
    for (int i = 11; i >= 6; --i)
      if (r >> i & 1) r ^= 0x43 << (i - 6);
    return r;
  };
  std::vector<int> out;
  for (int i = 1; i <= count; ++i) {
    int acc = 0;
    for (int c : block) acc = mul(acc, exp[i % 63]) ^ c;
    out.push_back(acc);
  }
  return out;
}

TEST(MaxiCode, PrimaryMessageOfMode2) {
  const auto cw = MaxiCode_Codewords(Message("2", "152382802", "840", "001"));
  ASSERT_TRUE(cw);
  ASSERT_EQ(cw->size(), 144u);
  EXPECT_EQ((*cw)[0], 152382802 % 4 * 16 + 2);
  EXPECT_EQ((*cw)[5] >> 4, 9 & 3);  // low bits of the digit count
  // Country 840 in bits 40-49, class 1 in bits 50-59.
  long bits = 0;
  for (int i = 9; i >= 0; --i) bits = bits << 6 | (*cw)[static_cast<std::size_t>(i)];
  EXPECT_EQ(bits >> 40 & 0x3FF, 840);
  EXPECT_EQ(bits >> 50 & 0x3FF, 1);
  EXPECT_EQ(bits >> 4 & 0x3FFFFFFF, 152382802);
  EXPECT_EQ(bits >> 34 & 0x3F, 9);
}

TEST(MaxiCode, ErrorCorrectionHasZeroSyndromes) {
  const auto cw = MaxiCode_Codewords(Message("3", "AB12CD", "United States", "12", "Hello \\GS world"));
  ASSERT_TRUE(cw);
  const std::vector<int> primary(cw->begin(), cw->begin() + 20);
  for (int s : Syndromes(primary, 10)) EXPECT_EQ(s, 0);
  for (int half = 0; half < 2; ++half) {
    std::vector<int> block;
    for (int i = half; i < 84; i += 2) block.push_back((*cw)[static_cast<std::size_t>(20 + i)]);
    for (int i = half; i < 40; i += 2) block.push_back((*cw)[static_cast<std::size_t>(104 + i)]);
    for (int s : Syndromes(block, 20)) EXPECT_EQ(s, 0) << half;
  }
}

TEST(MaxiCode, FieldChecks) {
  struct Case {
    MaxiCodeFields m;
    bool ok;
  } cases[] = {
      {Message("2", "152382802"), true},
      {Message("3", "AB12CD"), true},
      {Message("3", "AB12CDE"), false},            // 7 characters with a letter
      {Message("2", "1234 ABC"), false},           // mode 2 takes digits only
      {Message("2", "1234567890"), false},         // over 9 characters
      {Message("3", "ab12"), false},               // not postal characters
      {Message("2", "12345", "United States"), true},
      {Message("2", "12345", "united states"), false},
      {Message("2", "12345", "1234"), false},
      {Message("2", "12345", "84x"), false},
      {Message("2", "12345", "840", "1x"), false},
      {Message("2", "12345", "840", "1234"), false},
      {Message("2", "12345", "840", ""), false},
      {Message("", "12345"), false},
      {Message("22", "12345"), false},
      {Message("7", "12345"), false},
      {Message("4", "12345"), true},  // modes 4 to 6 carry one message without postal data
      {Message("5", "12345"), true},
      {Message("6", "12345"), true},
      {Message("2", ""), false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MaxiCode_Codewords(c.m).has_value(), c.ok)
        << c.m.mode << " " << c.m.postalCode << " " << c.m.country << " " << c.m.serviceClass;
  MaxiCodeFields longField = Message("2", "12345");
  longField.special = std::string(256, 'x');
  EXPECT_FALSE(MaxiCode_Codewords(longField));
}

TEST(MaxiCode, ExtraFieldReplacesThePostalCode) {
  long bits = 0;
  MaxiCodeFields m = Message("3", "AAAAAA");
  m.extra = std::string(200, 'B') + "CDEFG";  // only its first six characters count
  auto cw = MaxiCode_Codewords(m);
  ASSERT_TRUE(cw);
  for (int i = 9; i >= 0; --i) bits = bits << 6 | (*cw)[static_cast<std::size_t>(i)];
  EXPECT_EQ(bits >> 34 & 63, 2);  // first character B
  EXPECT_EQ(bits >> 4 & 63, 2);   // sixth character B
  m = Message("2", "11111");
  m.extra = "98765";
  cw = MaxiCode_Codewords(m);
  ASSERT_TRUE(cw);
  bits = 0;
  for (int i = 9; i >= 0; --i) bits = bits << 6 | (*cw)[static_cast<std::size_t>(i)];
  EXPECT_EQ(bits >> 4 & 0x3FFFFFFF, 98765);
  m.extra = "98A765";
  EXPECT_FALSE(MaxiCode_Codewords(m));  // mode 2 stays numeric
}

TEST(MaxiCode, ServiceClassAndCountryValues) {
  const auto cw = MaxiCode_Codewords(Message("2", "12345", "China", "42"));
  ASSERT_TRUE(cw);
  long bits = 0;
  for (int i = 9; i >= 0; --i) bits = bits << 6 | (*cw)[static_cast<std::size_t>(i)];
  EXPECT_EQ(bits >> 40 & 0x3FF, 156);
  EXPECT_EQ(bits >> 50 & 0x3FF, 42);
}

TEST(MaxiCode, SecondaryCodeSets) {
  struct Case {
    std::string text;
    std::vector<int> want;
  } cases[] = {
      {"AB 1", {1, 2, 32, 49}},
      {"\\RS\\GS", {30, 29}},
      {"\\FS", {28}},
      {"O'B-1", {15, 39, 2, 45, 49}},     // apostrophe and hyphen in set A
      {"Ab", {1, 59, 2}},                 // one lower-case letter: shift
      {"abc", {63, 1, 2, 3}},             // a run: latch to B
      {"ab C", {63, 1, 2, 47, 59, 3}},    // blank in B, shift back for one
      {"a\\CR\\LF", {59, 1, 0, 62, 10}},
      {"\\NS123456789", {31, 7, 22, 60, 52, 21}},
      {"a\\x", {63, 1, 43, 24}},          // a lone backslash stays one
      {"A\xB0" "B", {1, 2}},              // no code set: left out
  };
  for (const auto& c : cases)
    EXPECT_EQ(MaxiCode_EncodeSecondary(MaxiCode_Unescape(c.text)), c.want) << c.text;
  // The special message replaces postal code, class and secondary text.
  MaxiCodeFields m = Message("2", "99999", "840", "001", "ignored");
  m.special = "xx12345 840 007 WORD";
  const auto cw = MaxiCode_Codewords(m);
  ASSERT_TRUE(cw);
  EXPECT_EQ((*cw)[0], 12345 % 4 * 16 + 2);
  long bits = 0;
  for (int i = 9; i >= 0; --i) bits = bits << 6 | (*cw)[static_cast<std::size_t>(i)];
  EXPECT_EQ(bits >> 50 & 0x3FF, 7);
  m.special = "xx12345";
  EXPECT_FALSE(MaxiCode_Codewords(m));
}

TEST(MaxiCode, SecondaryLengthLimits) {
  const auto secondaryOf = [](const std::string& text) -> std::optional<std::vector<int>> {
    const auto cw = MaxiCode_Codewords(Message("2", "12345", "840", "001", text));
    if (!cw) return std::nullopt;
    return std::vector<int>(cw->begin() + 20, cw->begin() + 104);
  };
  const std::vector<int> pads(84, 33);
  std::string mixed;
  for (int i = 0; i < 34; ++i) mixed += "Aa";
  struct Case {
    std::string text;
    bool kept;   // the text is in the symbol
    bool refused;
  } cases[] = {
      {std::string(68, 'A'), true, false},
      // Over 68 characters the text is left out: a symbol of the primary message alone.
      {std::string(69, 'A'), false, false},
      {std::string(80, 'A'), false, false},
      {std::string(100, 'A'), false, false},
      {std::string(200, 'A'), false, false},
      // 68 characters whose shifts need 102 codewords do not fit the 84:
      // left out as well.
      {mixed, false, false},
  };
  for (const auto& c : cases) {
    const auto got = secondaryOf(c.text);
    ASSERT_EQ(!got, c.refused) << c.text.size();
    if (c.refused) continue;
    if (c.kept)
      EXPECT_EQ(std::vector<int>(got->begin(), got->begin() + static_cast<long>(c.text.size())),
                std::vector<int>(c.text.size(), 1));
    else
      EXPECT_EQ(*got, pads) << c.text.size();
  }
  // Unused room is padded.
  const auto cw = MaxiCode_Codewords(Message("2", "12345", "840", "001", "AB"));
  ASSERT_TRUE(cw);
  EXPECT_EQ((*cw)[20], 1);
  EXPECT_EQ((*cw)[22], 33);
  EXPECT_EQ((*cw)[103], 33);
}

TEST(MaxiCode, DiagnosticsStayOffStandardOutput) {
  MaxiCodeFields m = Message("3", "%s%n", "840", "001", "%s%n\\%x");
  m.special = "%s%n%s%n";
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_FALSE(MaxiCode_Codewords(m));  // the special message is malformed
  m.special.clear();
  MaxiCode_Codewords(m);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err.find("%n"), std::string::npos);  // user text is never echoed as a format
  EXPECT_NE(err.find("single backslash"), std::string::npos);
}

MaxiCodeFields WithSpecial(MaxiCodeFields m, std::string special) {
  m.special = std::move(special);
  return m;
}

std::string Repeat(const std::string& part, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += part;
  return out;
}

MaxiCodeFields WithExtra(MaxiCodeFields m, std::string extra) {
  m.extra = std::move(extra);
  return m;
}

TEST(MaxiCode, CellRowsReadBack) {
  struct Case {
    MaxiCodeFields m;
    std::string want;  // the decoder's text: postal code, country, class, then the secondary message
  } cases[] = {
      {Message("2", "152382802", "840", "001", "Hello world"), "152382802\x1D" "840\x1D" "001\x1D" "Hello world"},
      {Message("3", "AB12CD", "826", "012", "Parcel 7 of 9, rack b-4"),
       "AB12CD\x1D" "826\x1D" "012\x1D" "Parcel 7 of 9, rack b-4"},
      // The special message brings its own postal code and class; the decoder
      // puts the primary message after the header's two digits.
      {WithSpecial(Message("2", "99999", "840", "001", "ignored"), "xx12345 840 007 96WORD"),
       "[)>\x1E" "01\x1D" "9612345\x1D" "840\x1D" "007\x1D" "WORD"},
      // The grave accent belongs to no code set: it is left out.
      {Message("2", "152382802", "840", "001", "a`b"), "152382802\x1D" "840\x1D" "001\x1D" "ab"},
      // A secondary message longer than its codewords is left out: the
      // symbol carries the rest of the message.
      {Message("2", "152382802", "840", "001", Repeat("Aa", 34)), "152382802\x1D" "840\x1D" "001\x1D"},
      {WithExtra(Message("5", "12345", "840", "001", Repeat("Aa", 40)), "PRIMARY1"), "PRIMARY1"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> rows;
    if (Barcode2D_EncodeMaxiCode("", c.m, rows) != 1) {
      ADD_FAILURE() << "no symbol for " << c.want;
      continue;
    }
    EXPECT_TRUE(test::Cells_WellFormed(rows));
    const auto text = test::Cells_Decode(rows);
    ASSERT_TRUE(text) << c.want;
    EXPECT_EQ(*text, c.want);
  }
}

// The drawn cells hold exactly our codewords, sound by their checks, and the
// symbol reads back. (The reader takes MaxiCode upright only: it samples the
// cell field of a pure symbol without looking for its orientation, so a
// turned picture is no test of the symbol.)
TEST(MaxiCode, DrawnCellsHoldTheCodewords) {
  struct Case {
    MaxiCodeFields m;
    std::string want;  // the decoder's text
  } cases[] = {
      {Message("2", "152382802", "840", "001", "Hello world"), "152382802\x1D" "840\x1D" "001\x1D" "Hello world"},
      {Message("3", "AB12CD", "United States", "12", "\\RS and \\GS"),
       "AB12CD\x1D" "840\x1D" "012\x1D" "\x1E" " and \x1D"},
      {Message("2", "12345", "840", "001", "Order 123456789012 shipped"),
       "12345\x1D" "840\x1D" "001\x1D" "Order 123456789012 shipped"},
      // Over 68 characters the secondary text is left out, not refused.
      {Message("2", "12345", "840", "001", std::string(100, 'Z')), "12345\x1D" "840\x1D" "001\x1D"},
      {Message("3", "K1A0B1", "124", "7", std::string(200, 'Z')), "K1A0B1\x1D" "124\x1D" "007\x1D"},
  };
  for (const auto& c : cases) {
    const auto codewords = MaxiCode_Codewords(c.m);
    ASSERT_TRUE(codewords) << c.want;
    std::vector<std::string> rows;
    ASSERT_EQ(Barcode2D_EncodeMaxiCode("", c.m, rows), 1) << c.want;
    const auto read = test::MaxiCode_Read(rows);
    ASSERT_TRUE(read) << c.want;
    EXPECT_EQ(*read, *codewords) << c.want;
    EXPECT_TRUE(test::MaxiCode_Sound(*read)) << c.want;
    const auto text = test::Cells_Decode(rows);
    EXPECT_TRUE(text && text->rfind(c.want, 0) == 0) << c.want << ": " << text.value_or("<none>");
  }
}

// libzint as an outside oracle: where its codewords for a message are ours,
// its cells are ours to the last one.
TEST(MaxiCode, CellsEqualLibzintsForTheSameCodewords) {
  const char* secondaries[] = {"A", "HELLO WORLD", "Parcel 7 of 9", "abc DEF ghi", "0123 4567 89", "MIXED case, more: 42"};
  int same = 0;
  for (const char* secondary : secondaries)
    for (const MaxiCodeFields& m : {Message("2", "152382802", "840", "001", secondary),
                                    Message("2", "7", "276", "99", secondary),
                                    Message("3", "AB12CD", "826", "012", secondary),
                                    Message("3", "W1 2AB", "826", "3", secondary)}) {
      MaxiCodeEncoded resolved;
      const auto ours = MaxiCode_Codewords(m, &resolved);
      ASSERT_TRUE(ours);
      test::ZintSymbol z(BARCODE_MAXICODE);
      z.Get()->option_1 = resolved.mode;
      std::snprintf(z.Get()->primary, sizeof z.Get()->primary, "%s%03d%03d", resolved.postalCode.c_str(),
                    resolved.country, resolved.serviceClass);
      if (!z.Encode(secondary)) continue;
      const std::vector<std::string> theirs = test::Rows_Split(z.CellRows());
      const auto read = test::MaxiCode_Read(theirs);
      ASSERT_TRUE(read) << "libzint symbol unreadable with our grid: " << secondary;
      if (*read != *ours) continue;
      std::vector<std::string> rows;
      ASSERT_EQ(Barcode2D_EncodeMaxiCode("", m, rows), 1);
      EXPECT_EQ(rows, theirs) << secondary;
      ++same;
    }
  EXPECT_GE(same, 12);
}

}  // namespace
}  // namespace kv
