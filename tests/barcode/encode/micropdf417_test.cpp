#include <gtest/gtest.h>

#include "barcode/encode/micropdf417/micropdf417.h"
#include "barcode/encode/two_d.h"
#include "gf929.h"
#include "symbol_reader.h"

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

TEST(MicroPdf417, DataAtAColumnCountsFullCapacityStillGivesASymbol) {
  // 20, 37 and 82 data codewords fill one, two and three columns exactly;
  // the symbol is laid out whole, if need be one column wider.
  const int kWidths[4] = {38, 55, 82, 99};
  struct Case {
    int letters, columns;
  } cases[] = {{40, 1}, {74, 2}, {164, 3}};
  for (const auto& c : cases) {
    const std::string text(static_cast<std::size_t>(c.letters), 'A');
    const auto shape = MicroPdf417_Build(text, c.columns, 0);
    ASSERT_TRUE(shape) << c.letters;
    EXPECT_EQ(shape->variant.Capacity(), c.letters / 2);
    std::vector<std::string> rows;
    ASSERT_EQ(Barcode2D_EncodeMicroPdf417(text, 0, c.columns, rows), 1) << c.letters;
    const auto grid = test::Grid_FromRuns(rows);
    ASSERT_TRUE(grid);
    EXPECT_TRUE(grid->width == kWidths[c.columns - 1] || grid->width == kWidths[c.columns]) << grid->width;
  }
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
    EXPECT_EQ(Barcode2D_LastModuleRows(), kept);
  }
}

}  // namespace
}  // namespace kv
