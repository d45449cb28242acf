#include <gtest/gtest.h>

#include "barcode/encode/micropdf417/micropdf417.h"
#include "barcode/encode/two_d.h"
#include "gf929.h"
#include "read_back.h"
#include "symbol_reader.h"
#include "zint_symbol.h"

#include <zint.h>

namespace kv {
namespace {

std::string Modes(const std::string& text) {
  std::string out;
  for (const auto& r : MicroPdf417_Runs(text))
    out += (r.mode == 900 ? "T" : r.mode == 901 ? "B" : "N") + std::to_string(r.length);
  return out;
}

// The bar widths of the 17-module symbol character at x in row y, or an
// empty list when the modules there are not four bars and four spaces of
// one to six modules each, starting with a bar.
std::vector<int> CharacterBars(const test::ModuleGrid& grid, int x, int y) {
  std::vector<int> runs;
  for (int i = 0; i < 17; ++i) {
    if (i == 0 || grid.At(x + i, y) != grid.At(x + i - 1, y))
      runs.push_back(1);
    else
      ++runs.back();
  }
  if (runs.size() != 8 || grid.At(x, y) == 0) return {};
  for (int r : runs)
    if (r > 6) return {};
  return {runs[0], runs[2], runs[4], runs[6]};
}

// Where the symbol characters of a row start: after the 10-module left row
// address pattern, with the centre one after the first (3 columns) or the
// second (4 columns) character.
std::vector<int> CharacterStarts(int columns) {
  std::vector<int> starts;
  int x = 10;
  for (int c = 0; c < columns; ++c) {
    starts.push_back(x);
    x += 17;
    if ((columns == 3 && c == 0) || (columns == 4 && c == 1)) x += 10;
  }
  return starts;
}

TEST(MicroPdf417, Smoothing) {
  struct Case {
    std::string text, modes;
  } cases[] = {
      {"abc1234567def", "T13"},             // seven digits inside text become text
      {"abc1234567890123def", "T3N13T3"},   // thirteen stay numeric
      {"1\x80\x81", "B3"},                  // a single leading digit before bytes
      {"\x80", "B1"},
      {"AB1", "T3"},
      {"\x80\x81" "ab\x82\x83", "B6"},      // short text between bytes
      {"12345678ab", "N8T2"},
  };
  for (const auto& c : cases) EXPECT_EQ(Modes(c.text), c.modes) << c.text;
}

TEST(MicroPdf417, Compaction) {
  struct Case {
    std::string text;
    std::vector<int> want;
  } cases[] = {
      {"ABAA", {1, 0}},
      {"\x80", {913, 0x80}},
      {"AB1", {1, 28 * 30 + 1}},  // the digit fits no shift: latched, not lost
      {"a", {27 * 30 + 0}},
      {"aB", {27 * 30 + 0, 27 * 30 + 1}},  // shift for a single capital
      {"A.", {0 * 30 + 29, 17 * 30 + 29}},  // shift to punctuation at the end
  };
  for (const auto& c : cases) {
    const auto got = MicroPdf417_Compact(c.text);
    ASSERT_TRUE(got) << c.text;
    EXPECT_EQ(*got, c.want) << c.text;
  }
}

TEST(MicroPdf417, Variants) {
  const std::string twenty(40, 'A'), twentyOne(42, 'A');  // 20 and 21 data codewords
  struct Case {
    std::string text;
    int columns, rows;
    int wantColumns, wantRows;  // 0: refused
  } cases[] = {
      {twenty, 1, 0, 1, 28},
      {twentyOne, 1, 0, 0, 0},
      {twenty, 0, 0, 1, 28},
      {twentyOne, 0, 0, 2, 17},
      {"AB", 0, 0, 1, 11},
      {"AB", 4, 0, 4, 4},
      {"AB", 3, 15, 3, 15},
      {"AB", 3, 16, 3, 44},   // rows the columns do not offer: the largest
      {"AB", 9, 0, 1, 11},    // columns out of range count as automatic
      {"AB", 0, 11, 0, 0},    // rows without columns
      {twentyOne, 2, 8, 0, 0},  // the requested rows cannot hold the data
      {std::string(252, 'A'), 0, 0, 4, 44},
      {std::string(254, 'A'), 0, 0, 0, 0},  // 127 data codewords
      {"", 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    const auto symbol = MicroPdf417_Build(c.text, c.columns, c.rows);
    if (c.wantColumns == 0) {
      EXPECT_FALSE(symbol) << c.text.size() << " " << c.columns << "x" << c.rows;
      continue;
    }
    ASSERT_TRUE(symbol) << c.text.size() << " " << c.columns << "x" << c.rows;
    EXPECT_EQ(symbol->variant.columns, c.wantColumns) << c.text.size();
    EXPECT_EQ(symbol->variant.rows, c.wantRows) << c.text.size();
    EXPECT_EQ(static_cast<int>(symbol->codewords.size()), c.wantColumns * c.wantRows);
  }
}

TEST(MicroPdf417, ErrorCorrectionHasZeroSyndromes) {
  for (int v = 1; v <= 34; ++v) {
    const MicroPdf417Variant* variant = MicroPdf417_Variant(v);
    ASSERT_TRUE(variant);
    const auto symbol = MicroPdf417_Build("Mi 4", variant->columns, variant->rows);
    ASSERT_TRUE(symbol) << v;
    EXPECT_EQ(symbol->variant.rows, variant->rows);
    for (int s : test::Gf929_Syndromes(symbol->codewords, variant->errorCodewords)) EXPECT_EQ(s, 0) << v;
  }
  EXPECT_FALSE(MicroPdf417_Variant(0));
  EXPECT_FALSE(MicroPdf417_Variant(35));
}

TEST(MicroPdf417, ModuleRowsStructure) {
  const int kWidths[4] = {38, 55, 82, 99};
  struct Case {
    std::string text;
    int columns;
  } cases[] = {
      {"AB1", 0},
      {"ABAA", 2},
      {"\x80", 0},
      {"MicroPDF417 " + std::string(20, '7'), 1},
      {"Lot 2026-12-15, line 3: 48 cartons", 3},
      {"\xD6\xD0\xCE\xC4 label 0123456789012345 end", 4},
      {std::string(200, 'q'), 4},
  };
  for (const auto& c : cases) {
    const auto shape = MicroPdf417_Build(c.text, c.columns, 0);
    ASSERT_TRUE(shape) << c.text;
    const int columns = shape->variant.columns;
    std::vector<std::string> rows;
    ASSERT_EQ(Barcode2D_EncodeMicroPdf417(c.text, 0, c.columns, rows), 1) << c.text;
    const auto grid = test::Grid_FromRuns(rows);
    ASSERT_TRUE(grid) << c.text;
    EXPECT_EQ(grid->width, kWidths[columns - 1]) << c.text;
    bool variantRows = false;
    for (int v = 1; v <= 34; ++v)
      variantRows = variantRows || (MicroPdf417_Variant(v)->columns == columns &&
                                    MicroPdf417_Variant(v)->rows == static_cast<int>(rows.size()));
    EXPECT_TRUE(variantRows) << c.text << " " << rows.size();
    // Every character of a row is of the row's cluster, and the clusters
    // cycle 0, 3, 6 from row to row.
    int previous = -1;
    for (int y = 0; y < grid->height; ++y) {
      int cluster = -1;
      for (int x : CharacterStarts(columns)) {
        const std::vector<int> b = CharacterBars(*grid, x, y);
        ASSERT_EQ(b.size(), 4u) << c.text << " row " << y << " x " << x;
        const int k = (b[0] - b[1] + b[2] - b[3] + 9) % 9;
        EXPECT_TRUE(k == 0 || k == 3 || k == 6) << k;
        if (cluster < 0) cluster = k;
        EXPECT_EQ(k, cluster) << c.text << " row " << y;
      }
      if (previous >= 0) {
        EXPECT_EQ(cluster, (previous + 3) % 9) << c.text << " row " << y;
      }
      previous = cluster;
    }
    for (const std::string& row : rows) {
      EXPECT_NE(row[0], '-') << row;  // the left row address pattern begins with a bar
      EXPECT_TRUE(row.size() > 3 && row.compare(row.size() - 2, 2, ",1") == 0 &&
                  row[row.rfind(',', row.size() - 3) + 1] == '-')
          << row;  // a light run, then the closing one-module bar
    }
  }
}

// Every variant drawn in its own columns and rows, holding the chosen
// codewords, sound by their error correction.
TEST(MicroPdf417, EveryVariantIsDrawnAsChosen) {
  const int kWidths[4] = {38, 55, 82, 99};
  for (int v = 1; v <= 34; ++v) {
    const MicroPdf417Variant* variant = MicroPdf417_Variant(v);
    for (const std::string& text : {std::string("Mi 4"), std::string(static_cast<std::size_t>(2 * variant->Capacity()), 'K')}) {
      const auto shape = MicroPdf417_Build(text, variant->columns, variant->rows);
      ASSERT_TRUE(shape) << v;
      std::vector<std::string> rows;
      ASSERT_EQ(Barcode2D_EncodeMicroPdf417(text, variant->rows, variant->columns, rows), 1) << v;
      const auto grid = test::Grid_FromRuns(rows);
      ASSERT_TRUE(grid) << v;
      EXPECT_EQ(grid->width, kWidths[variant->columns - 1]) << v;
      EXPECT_EQ(grid->height, variant->rows) << v;
      const auto read = test::MicroPdf417_Read(*grid);
      ASSERT_TRUE(read) << v;
      EXPECT_EQ(*read, shape->codewords) << v;
      for (int s : test::Gf929_Syndromes(*read, variant->errorCodewords)) EXPECT_EQ(s, 0) << v;
    }
  }
}

// The compaction and variant examples, read back from the drawn rows.
TEST(MicroPdf417, DrawnRowsHoldTheChosenCodewords) {
  const std::string twenty(40, 'A'), twentyOne(42, 'A');
  struct Case {
    std::string text;
    int columns, rows;
    int wantColumns, wantRows;
    std::vector<int> data;  // leading data codewords (empty: not checked)
  } cases[] = {
      {"ABAA", 2, 0, 2, 8, {1, 0}},              // the second column of the first row holds 0
      {"\x80", 0, 0, 1, 11, {913, 0x80}},        // a single byte is shifted, no latch before it
      {"ab\x80" "cd", 0, 0, 0, 0, {}},
      {"AB1", 0, 0, 1, 11, {1, 28 * 30 + 1}},
      {twenty, 1, 0, 1, 28, {}},                  // a column count's full capacity
      {twenty, 0, 0, 1, 28, {}},
      {twentyOne, 0, 0, 2, 17, {}},
      {std::string(74, 'A'), 2, 0, 2, 26, {}},
      {std::string(164, 'A'), 3, 0, 3, 44, {}},
      {"AB", 4, 44, 4, 44, {}},                   // rows asked beyond the need are kept
      {"AB", 1, 11, 1, 11, {}},
      {"AB", 2, 8, 2, 8, {}},
      {"12345678901234", 0, 0, 0, 0, {902}},
  };
  for (const auto& c : cases) {
    const auto shape = MicroPdf417_Build(c.text, c.columns, c.rows);
    ASSERT_TRUE(shape) << c.text;
    if (c.wantColumns) {
      EXPECT_EQ(shape->variant.columns, c.wantColumns) << c.text;
      EXPECT_EQ(shape->variant.rows, c.wantRows) << c.text;
    }
    std::vector<std::string> rows;
    ASSERT_EQ(Barcode2D_EncodeMicroPdf417(c.text, c.rows, c.columns, rows), 1) << c.text;
    const auto grid = test::Grid_FromRuns(rows);
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->height, shape->variant.rows) << c.text;
    const auto read = test::MicroPdf417_Read(*grid);
    ASSERT_TRUE(read) << c.text;
    EXPECT_EQ(*read, shape->codewords) << c.text;
    if (!c.data.empty()) {
      EXPECT_EQ(std::vector<int>(read->begin(), read->begin() + static_cast<long>(c.data.size())), c.data) << c.text;
    }
    EXPECT_NE((*read)[0], 900) << c.text;  // a symbol starts in text compaction without a latch
  }
}

// libzint as an outside oracle: for data it compacts as we do (digits,
// bytes) and the variant it picks, its modules are ours.
TEST(MicroPdf417, ModulesEqualLibzintsForTheSameCodewords) {
  int same = 0;
  for (int columns = 1; columns <= 4; ++columns)
    for (int length : {1, 5, 13, 20, 31, 44, 60, 90}) {
      std::string digits, bytes;
      for (int i = 0; i < length; ++i) {
        digits.push_back(static_cast<char>('0' + (i * 7 + length) % 10));
        bytes.push_back(static_cast<char>(0x80 + (i * 13 + columns) % 100));
      }
      for (const std::string& text : {digits, bytes}) {
        const auto shape = MicroPdf417_Build(text, columns, 0);
        if (!shape) continue;
        test::ZintSymbol z(BARCODE_MICROPDF417);
        z.Get()->option_2 = columns;
        if (!z.Encode(text) || z.Rows() != shape->variant.rows) continue;
        const auto theirs = test::Grid_FromRuns(test::Rows_Split(z.RunRows()));
        ASSERT_TRUE(theirs);
        const auto read = test::MicroPdf417_Read(*theirs);
        ASSERT_TRUE(read) << "libzint symbol unreadable with our table";
        if (*read != shape->codewords) continue;
        std::vector<std::string> rows;
        ASSERT_EQ(Barcode2D_EncodeMicroPdf417(text, 0, columns, rows), 1);
        EXPECT_EQ(rows, test::Rows_Split(z.RunRows())) << columns << " columns, " << length;
        ++same;
      }
    }
  EXPECT_GE(same, 20);
}

TEST(MicroPdf417, EntryRefusalsLeaveRowsAlone) {
  std::vector<std::string> rows;
  ASSERT_EQ(Barcode2D_EncodeMicroPdf417("kept", 0, 0, rows), 1);
  const std::vector<std::string> kept = rows;
  struct Case {
    std::string text;
    int rows, columns;
  } cases[] = {
      {"", 0, 0},
      {"AB", 11, 0},                   // rows without columns
      {std::string(254, 'A'), 0, 0},   // 127 data codewords
      {std::string(42, 'A'), 0, 1},    // 21 codewords in one column
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Barcode2D_EncodeMicroPdf417(c.text, c.rows, c.columns, rows), 0) << c.text.size();
    EXPECT_EQ(rows, kept);
  }
}

}  // namespace
}  // namespace kv
