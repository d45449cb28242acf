/*
 * Checks a PDF417 encoder in stages: text to codewords, the choice of level, rows and columns, the
 * error correction, and last the drawn rows. Pdf417_Build supplies the codewords and shape against
 * which the rows of Barcode2D_EncodePdf417 are compared, so both calls need the same text and
 * shape arguments. Drawn rows are strings of signed runs; Grid_FromRuns turns them into a module
 * grid, which is decoded back to text or read into codewords and row indicators. An entry added to
 * kShapes runs through the structure, read-back and rotation tests.
 */
#include <gtest/gtest.h>

#include "barcode/encode/pdf417/pdf417.h"
#include "barcode/encode/two_d.h"
#include "gf929.h"
#include "read_back.h"
#include "symbol_reader.h"
#include "zint_symbol.h"

#include <zint.h>

namespace kv {
namespace {

TEST(Pdf417, Compaction) {
  // Text values are packed in pairs, high * 30 + low: "Ab" gives A = 0, latch 27, b = 1 and pad
  // 29, hence {27, 59}. In "ab\xB0cd" the pad after b lets shift 913 start on a codeword boundary,
  // and c and d need no new latch because the lower-case state survives the shift. Six bytes
  // become five base-900 codewords after 924; a seventh changes the latch to 901 and follows as
  // its own value.
  struct Case {
    std::string text;
    std::vector<int> want;
  } cases[] = {
      // 13 digits: numeric, "1" + digits in base 900.
      {"1234567890123", {902, 17, 110, 836, 811, 223}},
      // 12 digits alone: numeric as well.
      {"123456789012", {902, 1, 641, 83, 621, 112}},
      // 7 digits stay text: latch to mixed, digit pairs, pad.
      {"1234567", {28 * 30 + 1, 2 * 30 + 3, 4 * 30 + 5, 6 * 30 + 7}},
      // A single high byte inside text is shifted after a pad value.
      {"ab\xB0" "cd", {27 * 30 + 0, 1 * 30 + 29, 913, 0xB0, 2 * 30 + 3}},
      {"\x80\x81\x82\x83\x84\x85", {924, 215, 318, 502, 193, 33}},
      {"\x80\x81\x82\x83\x84\x85\x86", {901, 215, 318, 502, 193, 33, 0x86}},
      {"AB", {1}},
      {"Ab", {0 * 30 + 27, 1 * 30 + 29}},   // latch to lower, pad
      {"a;;;", {27 * 30 + 0, 28 * 30 + 25, 0 * 30 + 0, 0 * 30 + 29}},  // latch to punctuation for a run
  };
  for (const auto& c : cases) {
    const auto got = Pdf417_Compact(c.text);
    ASSERT_TRUE(got) << c.text;
    EXPECT_EQ(*got, c.want) << c.text;
  }
}

TEST(Pdf417, Segments) {
  // Each letter in kinds is one segment: T text, N numeric, B bytes. A high byte with two letters
  // on each side stays inside text, but with one letter on each side the whole run becomes bytes.
  struct Case {
    std::string text;
    std::string kinds;
  } cases[] = {
      {"ABC1234567890123XYZ", "TNT"},
      {"ab\xB0" "cd", "T"},
      {"\x80\x81\x82\x83\x84\x85", "B"},
      {"a\x80" "b", "B"},          // short text joins the bytes
      {"\xD6\xD0\xCE\xC4", "B"},  // GBK double-byte characters are bytes
  };
  for (const auto& c : cases) {
    std::string kinds;
    for (const auto& s : Pdf417_Segments(c.text)) kinds.push_back(s.kind);
    EXPECT_EQ(kinds, c.kinds) << c.text;
  }
}

TEST(Pdf417, Shapes) {
  // A level, rows or columns of -1 leaves that choice to the encoder. In the first case 98 bytes
  // give a latch, 16 groups of five codewords and 2 single bytes, 83 in all; the length descriptor
  // and 16 level-3 correction codewords make 100 = 25 * 4. "ABC" in 90 rows has 3 codewords, so
  // level 5 with 64 more fits while level 6 with 128 does not.
  struct Case {
    std::string text;
    int level, rows, columns;
    int wantLevel, wantRows, wantColumns;
  } cases[] = {
      {std::string(98, '\x80'), -1, -1, -1, 3, 25, 4},    // e = 100
      {std::string(400, '\x80'), -1, -1, -1, 5, 40, 10},  // e = 400
      {"ABC", -1, 3, 30, 2, 3, 4},                       // columns follow the requested rows
      {"ABC", 8, -1, -1, 8, 43, 12},                     // room for level 8 is there
      {"ABC", -1, 90, -1, 5, 90, 1},                     // spare room raises the level
      {std::string(1000, '\x80'), 8, -1, -1, 0, 0, 0},   // level 8 lowered (checked below)
  };
  for (const auto& c : cases) {
    const auto symbol = Pdf417_Build(c.text, c.level, c.rows, c.columns);
    ASSERT_TRUE(symbol) << c.text.size();
    // Padding must fill the rectangle exactly: "ABC" in 3 rows of 4 needs 3 + 8 = 11 codewords and
    // gets one pad.
    EXPECT_EQ(static_cast<int>(symbol->codewords.size()), symbol->rows * symbol->columns);
    // wantRows of 0 marks the lowered case. Its 836 codewords plus 512 for level 8 would be 1348,
    // above the limit of 928.
    if (c.wantRows == 0) {
      EXPECT_LT(symbol->level, 8);
      continue;
    }
    EXPECT_EQ(symbol->level, c.wantLevel) << c.text.size();
    EXPECT_EQ(symbol->rows, c.wantRows) << c.text.size();
    EXPECT_EQ(symbol->columns, c.wantColumns) << c.text.size();
  }
  // A requested shape beyond 928 codewords is replaced by 16 x 58.
  const auto big = Pdf417_Build(std::string(1077, '\x80'), 2, 90, 20);
  ASSERT_TRUE(big);
  EXPECT_EQ(big->columns * big->rows, 928);
  EXPECT_EQ(big->columns, 16);
}

TEST(Pdf417, ErrorCorrectionHasZeroSyndromes) {
  for (const std::string& text : std::vector<std::string>{"A", "PDF417 error correction", std::string(300, 'z')})
    for (int level : {0, 2, 5, 8}) {
      const auto symbol = Pdf417_Build(text, level, -1, -1);
      ASSERT_TRUE(symbol);
      // Taken from the level the encoder settled on, which may differ from the requested one:
      // level 0 gives 2 codewords, level 8 gives 512. The length descriptor counts itself, data
      // and padding, but not these.
      const int ecc = 2 << symbol->level;
      EXPECT_EQ(symbol->codewords[0], static_cast<int>(symbol->codewords.size()) - ecc);
      for (int s : test::Gf929_Syndromes(symbol->codewords, ecc)) EXPECT_EQ(s, 0) << text.size() << " " << level;
    }
}

TEST(Pdf417, RefusedInput) {
  EXPECT_FALSE(Pdf417_Build(std::string(5421, 'a'), -1, -1, -1));
  EXPECT_FALSE(Pdf417_Build(std::string(1200, '\x80'), -1, -1, -1));  // over 926 codewords
  // The most data that still leaves two error-correction codewords.
  EXPECT_TRUE(Pdf417_Build(std::string(1108, '\x80'), -1, -1, -1));  // 925 data codewords
  // 1108 bytes are 184 groups of six plus 4: 920 + 4 + 1 latch = 925, and the descriptor and two
  // correction codewords reach exactly 928. One more byte makes 929.
  EXPECT_FALSE(Pdf417_Build(std::string(1109, '\x80'), -1, -1, -1));
}

// Runs are module counts, positive for bars and negative for spaces. The start pattern adds up to
// 17 modules and the stop pattern to 18.
constexpr char kStart[] = "8,-1,1,-1,1,-1,1,-3,";
constexpr char kStop[] = ",7,-1,1,-3,1,-1,1,-2,1";

bool StartsWith(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }
bool EndsWith(const std::string& s, const std::string& suffix) {
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

struct ShapeCase {
  std::string text;
  int level, rows, columns, truncate;
};

const ShapeCase kShapes[] = {
    {"PDF417", -1, -1, -1, 0},
    {"PDF417", -1, -1, -1, 1},
    {"Lot 2026-12-15 line 3, 48 cartons", 0, -1, 3, 0},
    {"Lot 2026-12-15 line 3, 48 cartons", 5, 12, -1, 1},
    {"https://example.com/item?id=4711&lang=zh", 8, -1, -1, 0},
    {std::string("\xD6\xD0\xCE\xC4 label \x01\x02 binary \xFF"), 3, -1, 6, 0},
    {"12345678901234567890123456789012345678901234567890", 2, 3, -1, 1},
    {std::string(300, 'z') + "0123456789012345", -1, -1, 30, 0},
};

TEST(Pdf417, ModuleRowsStructure) {
  for (const auto& c : kShapes) {
    const auto shape = Pdf417_Build(c.text, c.level, c.rows, c.columns);
    ASSERT_TRUE(shape) << c.text;
    std::vector<std::string> rows;
    ASSERT_EQ(Barcode2D_EncodePdf417(c.text, c.level, c.rows, c.columns, c.truncate, rows), 1) << c.text;
    ASSERT_EQ(static_cast<int>(rows.size()), shape->rows) << c.text;
    const auto grid = test::Grid_FromRuns(rows);
    ASSERT_TRUE(grid) << c.text;
    // Start, left indicator, data columns, right indicator and stop take 17 modules each, plus one
    // for the longer stop: 3 columns give 17 * 7 + 1 = 120. Truncation drops the right indicator
    // and shrinks the stop to a single bar, so 3 columns give 17 * 5 + 1 = 86.
    EXPECT_EQ(grid->width, 17 * (shape->columns + (c.truncate ? 2 : 4)) + 1) << c.text;
    for (const std::string& row : rows) {
      EXPECT_TRUE(StartsWith(row, kStart)) << row;
      if (c.truncate) {
        // The search starts left of the comma in the final ",1", so it finds the comma before the
        // preceding run; the character after it must be the minus sign of a space, as in
        // "...,-3,1".
        EXPECT_TRUE(EndsWith(row, ",1") && row[row.rfind(',', row.size() - 3) + 1] == '-') << row;
      } else {
        EXPECT_TRUE(EndsWith(row, kStop)) << row;
      }
    }
  }
}

TEST(Pdf417, ModuleRowsReadBack) {
  for (const auto& c : kShapes) {
    std::vector<std::string> rows;
    ASSERT_EQ(Barcode2D_EncodePdf417(c.text, c.level, c.rows, c.columns, c.truncate, rows), 1) << c.text;
    const auto grid = test::Grid_FromRuns(rows);
    ASSERT_TRUE(grid);
    const auto text = test::Grid_Decode(*grid, test::Symbology::Pdf417, 2, 3);
    ASSERT_TRUE(text) << c.text << " truncate " << c.truncate;
    EXPECT_EQ(*text, c.text);
  }
}


// The drawn rows hold exactly the codewords and shape the encoder chose:
// read back with the pattern table, with their row indicators, and sound
// by their error correction.
TEST(Pdf417, DrawnRowsHoldTheChosenCodewords) {
  struct Case {
    std::string text;
    int level, rows, columns, truncate;
    std::vector<int> data;  // expected data codewords after the length descriptor (empty: not checked)
    int wantEcc;            // 0: not checked
  } cases[] = {
      {"1234567", -1, -1, -1, 0, {28 * 30 + 1, 2 * 30 + 3, 4 * 30 + 5, 6 * 30 + 7}, 8},  // stays text
      {"1234567890123", -1, -1, -1, 0, {902, 17, 110, 836, 811, 223}, 8},
      {"123456789012", -1, -1, -1, 1, {902, 1, 641, 83, 621, 112}, 8},
      {"ab\xB0" "cd", -1, -1, -1, 0, {27 * 30 + 0, 1 * 30 + 29, 913, 0xB0, 2 * 30 + 3}, 8},
      // A byte inside text at the chosen level keeps that level's error correction.
      {"Lot \x80 of 48 cartons", 3, -1, -1, 0, {}, 16},
      {"\x80\x81\x82\x83\x84\x85", -1, -1, -1, 0, {924, 215, 318, 502, 193, 33}, 8},
      {"\x80\x81\x82\x83\x84\x85\x86", -1, -1, -1, 1, {901, 215, 318, 502, 193, 33, 0x86}, 8},
      {"ABC", -1, 3, 30, 0, {1, 2 * 30 + 29}, 0},       // columns follow the requested rows
      {"ABC", 8, -1, -1, 0, {1, 2 * 30 + 29}, 512},
      {"ABC", -1, 90, -1, 1, {1, 2 * 30 + 29}, 0},      // spare room raises the level
      {std::string(1077, '\x80'), 2, 90, 20, 0, {}, 0},  // beyond 928 codewords: 16 x 58
  };
  for (const auto& c : cases) {
    const auto shape = Pdf417_Build(c.text, c.level, c.rows, c.columns);
    ASSERT_TRUE(shape) << c.text;
    std::vector<std::string> rows;
    ASSERT_EQ(Barcode2D_EncodePdf417(c.text, c.level, c.rows, c.columns, c.truncate, rows), 1) << c.text;
    const auto grid = test::Grid_FromRuns(rows);
    ASSERT_TRUE(grid);
    ASSERT_EQ(grid->height, shape->rows) << c.text;
    const auto read = test::Pdf417_Read(*grid, c.truncate != 0);
    ASSERT_TRUE(read) << c.text;
    EXPECT_EQ(read->codewords, shape->codewords) << c.text;
    const int ecc = static_cast<int>(read->codewords.size()) - read->codewords[0];
    EXPECT_EQ(ecc, 2 << shape->level) << c.text;
    if (c.wantEcc) {
      EXPECT_EQ(ecc, c.wantEcc) << c.text;
    }
    for (int s : test::Gf929_Syndromes(read->codewords, ecc)) EXPECT_EQ(s, 0) << c.text;
    if (!c.data.empty()) {
      // Index 0 is the descriptor, so data starts at 1. Just the expected length is compared,
      // because padding and error correction follow it.
      EXPECT_EQ(std::vector<int>(read->codewords.begin() + 1, read->codewords.begin() + 1 + static_cast<long>(c.data.size())),
                c.data)
          << c.text;
    }
    for (int r = 0; r < shape->rows; ++r) {
      // Indicators are stored row by row, left then right, so row r starts at 2 * r; a truncated
      // symbol has no right one and row r is at r.
      const std::size_t at = static_cast<std::size_t>(r * (c.truncate ? 1 : 2));
      EXPECT_EQ(read->indicators[at], Pdf417_LeftIndicator(r, shape->rows, shape->columns, shape->level));
      if (!c.truncate) {
        EXPECT_EQ(read->indicators[at + 1], Pdf417_RightIndicator(r, shape->rows, shape->columns, shape->level));
      }
    }
  }
}

TEST(Pdf417, DecodesAtEveryRotation) {
  for (const auto& c : kShapes) {
    std::vector<std::string> rows;
    ASSERT_EQ(Barcode2D_EncodePdf417(c.text, c.level, c.rows, c.columns, c.truncate, rows), 1) << c.text;
    const auto grid = test::Grid_FromRuns(rows);
    ASSERT_TRUE(grid);
    for (int turns = 1; turns < 4; ++turns)
      EXPECT_EQ(test::Grid_Decode(*grid, test::Symbology::Pdf417, 2, 3, turns), c.text) << c.text << " turned " << turns;
  }
}

// libzint as an outside oracle: where its codewords for a text and shape
// are ours, its modules are ours to the last one.
TEST(Pdf417, ModulesEqualLibzintsForTheSameCodewords) {
  const std::string texts[] = {"PDF417", "HELLO WORLD", "1234567890123456789012345", "\x80\x81\x82\x83\x84\x85",
                               "abcdefghij", "MIXED Case 42 text"};
  int same = 0;
  for (const std::string& text : texts)
    for (int level : {0, 2, 5})
      for (int columns : {1, 4, 9})
        for (int truncate : {0, 1}) {
          const auto shape = Pdf417_Build(text, level, -1, columns);
          ASSERT_TRUE(shape);
          test::ZintSymbol z(truncate ? BARCODE_PDF417COMP : BARCODE_PDF417);
          // libzint gets the level, columns and rows that Pdf417_Build chose, not the requested
          // ones, so that both sides aim at the same shape.
          z.Get()->option_1 = shape->level;
          z.Get()->option_2 = shape->columns;
          z.Get()->option_3 = shape->rows;
          if (!z.Encode(text)) continue;
          const auto theirs = test::Grid_FromRuns(test::Rows_Split(z.RunRows()));
          ASSERT_TRUE(theirs);
          const auto read = test::Pdf417_Read(*theirs, truncate != 0);
          ASSERT_TRUE(read) << "libzint symbol unreadable with our table: " << text;
          // One text can have several valid compactions, so differing codewords are skipped and
          // are not a failure.
          if (read->codewords != shape->codewords) continue;
          std::vector<std::string> rows;
          ASSERT_EQ(Barcode2D_EncodePdf417(text, level, -1, columns, truncate, rows), 1);
          EXPECT_EQ(rows, test::Rows_Split(z.RunRows())) << text << " level " << level << " columns " << columns;
          ++same;
        }
  // The loops make 6 * 3 * 3 * 2 = 108 combinations, and both continue statements skip silently;
  // this floor keeps the test from passing with little or nothing compared.
  EXPECT_GE(same, 40);
}

TEST(Pdf417, LargeSymbolIsComplete) {
  // 90 rows of 10 columns, the most modules a symbol has: every row is there whole.
  std::string text;
  for (int i = 0; i < 1700; ++i) text += static_cast<char>('a' + i * 7 % 26);
  std::vector<std::string> rows;
  // 1700 letters and one latch pair up into 851 codewords; with the descriptor that is 852,
  // leaving 48 of the 900 places for error correction and padding.
  ASSERT_EQ(Barcode2D_EncodePdf417(text, -1, 90, 10, 0, rows), 1);
  const auto shape = Pdf417_Build(text, -1, 90, 10);
  ASSERT_TRUE(shape);
  EXPECT_EQ(static_cast<int>(rows.size()), shape->rows);
  const auto grid = test::Grid_FromRuns(rows);
  ASSERT_TRUE(grid);
  EXPECT_EQ(grid->width, 17 * (shape->columns + 4) + 1);
  const auto read = test::Grid_Decode(*grid, test::Symbology::Pdf417, 2, 3);
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, text);
}

TEST(Pdf417, EntryRefusalsLeaveRowsAlone) {
  std::vector<std::string> rows;
  // A successful call fills rows first, so a refusal that cleared or partly rewrote them would
  // show against the copy.
  ASSERT_EQ(Barcode2D_EncodePdf417("kept", -1, -1, -1, 0, rows), 1);
  const std::vector<std::string> kept = rows;
  for (const std::string& text : {std::string(), std::string(5421, 'a'), std::string(1200, '\x80')}) {
    EXPECT_EQ(Barcode2D_EncodePdf417(text, -1, -1, -1, 0, rows), 0) << text.size();
    EXPECT_EQ(rows, kept);
  }
}

}  // namespace
}  // namespace kv
