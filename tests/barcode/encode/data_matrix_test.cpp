#include <gtest/gtest.h>

#include "barcode/encode/datamatrix/data_matrix.h"
#include "barcode/encode/two_d.h"
#include "symbol_reader.h"

namespace kv {
namespace {

using test::Grid_Decode;
using test::Grid_FromRuns;
using test::Symbology;

TEST(DataMatrix, Sizes) {
  struct Case {
    std::string text;
    int size;
    int rows, columns;
  } cases[] = {
      {"A1", -1, 10, 10},  // automatic square: the smallest
      {"A1", 24, 8, 18},
      {"A1", 5, 20, 20},   // a fixed size is kept even for one character
      {"A1", 29, 16, 48},
      {"A1", 23, 144, 144},
      {"A1", 99, 10, 10},  // an unknown size means automatic square
  };
  for (const auto& c : cases) {
    std::vector<std::string> rows;
    ASSERT_EQ(Barcode2D_EncodeDataMatrix(c.text, c.size, 0, rows), 1) << c.size;
    const auto grid = Grid_FromRuns(rows);
    ASSERT_TRUE(grid) << c.size;
    EXPECT_EQ(grid->height, c.rows) << c.size;
    EXPECT_EQ(grid->width, c.columns) << c.size;
    for (const auto& row : rows) EXPECT_NE(row[0], '-');  // the solid left edge
    // The bottom row is solid (finder), the top row alternates starting dark.
    EXPECT_EQ(rows.back(), std::to_string(c.columns));
    EXPECT_EQ(rows.front().substr(0, 5), "1,-1,");
  }
  std::vector<std::string> rect;
  ASSERT_EQ(Barcode2D_EncodeDataMatrix("RECTANGLE", -2, 0, rect), 1);
  const auto grid = Grid_FromRuns(rect);
  ASSERT_TRUE(grid);
  EXPECT_LT(grid->height, grid->width);
}

TEST(DataMatrix, DecoderReadsEveryScheme) {
  struct Case {
    std::string text;
    int scheme;
    int size;
  } cases[] = {
      {"Hello, Data Matrix 123", 0, -1},
      {"UPPER CASE AND 0123456789", 1, -1},
      {"lower case and 0123456789", 2, -1},
      {"X12*DATA>0123 456", 3, -1},
      {"EDIFACT DATA: 12345=", 4, -1},
      {std::string("\x01\x80\xFF\xD6\xD0 binary", 11), 5, -1},
      {"RECT 123456", 0, -2},
      {"rectangular text", 2, -2},
      {"FIXED 26", 1, 26},
      {std::string(1300, 'w'), 0, -1},  // 132 x 132: far beyond a fixed result buffer
  };
  for (const auto& c : cases) {
    std::vector<std::string> rows;
    ASSERT_EQ(Barcode2D_EncodeDataMatrix(c.text, c.size, c.scheme, rows), 1) << c.text.substr(0, 20);
    const auto grid = Grid_FromRuns(rows);
    ASSERT_TRUE(grid) << c.text.substr(0, 20);
    EXPECT_TRUE(Grid_Decode(*grid, Symbology::DataMatrix, 3) == c.text) << c.text.substr(0, 20) << " scheme " << c.scheme;
  }
}

TEST(DataMatrix, LargestSymbolReadsBack) {
  // 144 x 144 has blocks of two lengths, whose error correction the standard
  // interleaves its own way; a reader that follows it reads the symbol.
  struct Case {
    std::string text;
    int size;
  } cases[] = {
      {std::string(1500, 'w'), -1},
      {"short text in the largest size", 23},
      {std::string(3000, '7') + "ab", -1},  // digit pairs: 1501 data codewords
  };
  for (const auto& c : cases) {
    std::vector<std::string> rows;
    ASSERT_EQ(Barcode2D_EncodeDataMatrix(c.text, c.size, 0, rows), 1) << c.text.substr(0, 20);
    const auto grid = Grid_FromRuns(rows);
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->height, 144);
    EXPECT_EQ(grid->width, 144);
    EXPECT_TRUE(Grid_Decode(*grid, Symbology::DataMatrix, 2) == c.text) << c.text.substr(0, 20);
  }
}

TEST(DataMatrix, RefusedInput) {
  std::vector<std::string> rows{"kept"};
  EXPECT_EQ(Barcode2D_EncodeDataMatrix("", -1, 0, rows), 0);
  EXPECT_EQ(Barcode2D_EncodeDataMatrix(std::string(4096, 'a'), -1, 0, rows), 0);
  EXPECT_EQ(Barcode2D_EncodeDataMatrix(std::string(40, 'a'), 0, 0, rows), 0);  // too long for 10 x 10
  EXPECT_EQ(rows, std::vector<std::string>{"kept"});
  EXPECT_FALSE(DataMatrix_Build(std::string(4095, '1'), 0, 0));
}

}  // namespace
}  // namespace kv
