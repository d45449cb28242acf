#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "barcode/encode/encode_state.h"
#include "barcode/encode/linear_encode.h"
#include "barcode/encode/symbology_tables.h"

namespace kv {
namespace {

int WidthSum(const std::string& widths) {
  return std::accumulate(widths.begin(), widths.end(), 0, [](int s, char c) { return s + c - '0'; });
}

int Wide(const std::string& pattern) {
  int n = 0;
  for (char c : pattern) n += c == '6' || c == '1';
  return n;
}

// Structural rules of each symbology catch a mistyped row.
TEST(SymbologyTables, RowsFollowTheirSymbology) {
  const SymbologyTables& t = Symbology_Tables();
  ASSERT_EQ(t.code128.size(), 103u);
  for (const Code128Row& row : t.code128) EXPECT_EQ(WidthSum(row.widths), 11) << row.widths;
  ASSERT_EQ(t.code93.size(), 47u);
  for (const WidthRow& row : t.code93) EXPECT_EQ(WidthSum(row.widths), 9) << row.character;
  ASSERT_EQ(t.code39.size(), 44u);
  for (const Code39Row& row : t.code39) EXPECT_EQ(Wide(row.pattern), 3) << row.character;
  ASSERT_EQ(t.codabar.size(), 20u);
  for (const PatternRow& row : t.codabar) {
    const int wide = Wide(row.pattern);
    EXPECT_TRUE(wide == 2 || wide == 3) << row.character;
  }
  for (int d = 0; d < 10; ++d) {
    EXPECT_EQ(std::count(t.twoOfFive[d].begin(), t.twoOfFive[d].end(), '1'), 2) << d;
    std::string reversed(t.eanSetC[d].rbegin(), t.eanSetC[d].rend());
    EXPECT_EQ(t.eanSetB[d], reversed) << d;  // set B is set C read backwards
  }
}

TEST(SymbologyTables, Lookups) {
  const SymbologyTables& codes = Symbology_Tables();
  EXPECT_EQ(codes.code128ByA['\''], 7);
  EXPECT_EQ(codes.code128ByA[';'], 27);
  EXPECT_EQ(codes.code128ByA[' '], 0);
  EXPECT_EQ(codes.code128ByA[0x1F], 95);
  EXPECT_EQ(codes.code128ByA[0], -1);  // NUL has no character
  EXPECT_EQ(codes.code128ByB['\''], 7);
  EXPECT_EQ(codes.code128ByB[' '], 0);
  EXPECT_EQ(codes.code128ByB[0x7F], 95);
  EXPECT_EQ(codes.code128ByB[0x1F], -1);
  EXPECT_EQ(Code39_IndexOf("*"), 40);
  EXPECT_EQ(Code39_IndexOf("a"), -1);
  EXPECT_EQ(Code93_IndexOf("}"), 47);
  EXPECT_EQ(Codabar_IndexOf("D"), 20);

  const SymbologyTables& t = Symbology_Tables();
  EXPECT_EQ(t.code93Extended[1], "[A");
  EXPECT_EQ(t.code39Extended[1], "$A");
  EXPECT_EQ(t.code93Extended[45], "{M");
  EXPECT_EQ(t.code39Extended[45], "/M");
  EXPECT_EQ(t.code39Extended[0], "%U");
  EXPECT_EQ(t.code39Extended[127], "%T");
  EXPECT_EQ(t.code93Extended[97], "}A");
}

TEST(SymbologyTables, Gs1Identifiers) { EXPECT_EQ(Symbology_Tables().gs1Ai[611].ai, "8102"); }

}  // namespace
}  // namespace kv
