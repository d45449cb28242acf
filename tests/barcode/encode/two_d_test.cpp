#include <gtest/gtest.h>

#include <random>

#include "barcode/encode/maxicode/maxicode.h"
#include "barcode/encode/module_rows.h"
#include "barcode/encode/micropdf417/micropdf417.h"
#include "barcode/encode/pdf417/pdf417.h"
#include "barcode/encode/two_d.h"
#include "read_back.h"
#include "symbol_reader.h"

namespace kv {
namespace {

TEST(ModuleRows, Runs) {
  const std::uint8_t row[] = {1, 1, 0, 1, 0, 0, 0};
  std::string text;
  ModuleRows_AppendRuns(text, row, 7);
  EXPECT_EQ(text, "2,-1,1,-3#");
  const std::uint8_t light[] = {0, 1};
  ModuleRows_AppendRuns(text, light, 2);
  EXPECT_EQ(text, "2,-1,1,-3#-1,1#");
}

TEST(ModuleRows, ControlNamesAreReplacedAndAFailureKeepsTheRows) {
  std::vector<std::string> a, b;
  ASSERT_EQ(Barcode2D_EncodeQrCode("<CR>", 0, 0, 0, -1, a), 1);
  ASSERT_EQ(Barcode2D_EncodeQrCode("\r", 0, 0, 0, -1, b), 1);
  EXPECT_EQ(a, b);
  // Encoding the same data twice gives equal rows, replaced not appended.
  ASSERT_EQ(Barcode2D_EncodeDataMatrix("same", -1, 0, a), 1);
  ASSERT_EQ(Barcode2D_EncodeDataMatrix("same", -1, 0, b), 1);
  EXPECT_EQ(a, b);
  // A failure leaves the given rows alone.
  std::vector<std::string> c{"x"};
  EXPECT_EQ(Barcode2D_EncodeQrCode("", 0, 0, 0, -1, c), 0);
  EXPECT_EQ(c, std::vector<std::string>{"x"});
}

TEST(ModuleRows, RandomBytesNeverBreakTheEncoders) {
  std::mt19937 rng(6);
  for (int round = 0; round < 150; ++round) {
    std::string text(static_cast<std::size_t>(rng() % 120), '\0');
    for (char& ch : text) ch = static_cast<char>(1 + rng() % 255);
    std::vector<std::string> rows;
    if (Barcode2D_EncodeQrCode(text, static_cast<int>(rng() % 4), 0, 1, -1, rows)) {
      EXPECT_TRUE(test::Grid_FromRuns(rows));
    }
    if (Barcode2D_EncodeDataMatrix(text, static_cast<int>(rng() % 32) - 2, static_cast<int>(rng() % 6), rows)) {
      EXPECT_TRUE(test::Grid_FromRuns(rows));
    }
    const int level = static_cast<int>(rng() % 11) - 2;
    const int wantRows = static_cast<int>(rng() % 100) - 5, wantColumns = static_cast<int>(rng() % 36) - 3;
    if (const auto pdf = Pdf417_Build(text, level, wantRows, wantColumns)) {
      EXPECT_EQ(static_cast<int>(pdf->codewords.size()), pdf->rows * pdf->columns);
      EXPECT_GE(pdf->rows, 3);
      EXPECT_LE(pdf->rows, 90);
      EXPECT_GE(pdf->columns, 1);
      EXPECT_LE(pdf->columns, 30);
      for (int cw : pdf->codewords) ASSERT_TRUE(cw >= 0 && cw < 929);
    }
    if (const auto micro = MicroPdf417_Build(text, static_cast<int>(rng() % 6), static_cast<int>(rng() % 48))) {
      EXPECT_EQ(static_cast<int>(micro->codewords.size()), micro->variant.columns * micro->variant.rows);
      for (int cw : micro->codewords) ASSERT_TRUE(cw >= 0 && cw < 929);
    }
    if (Barcode2D_EncodePdf417(text, level, wantRows, wantColumns, static_cast<int>(rng() % 2), rows)) {
      EXPECT_TRUE(test::Grid_FromRuns(rows));
    }
    if (Barcode2D_EncodeMicroPdf417(text, static_cast<int>(rng() % 48), static_cast<int>(rng() % 6), rows)) {
      EXPECT_TRUE(test::Grid_FromRuns(rows));
    }
    MaxiCodeFields fields{text.substr(0, 9), text.substr(0, 3), "1", text.substr(0, 1), "", text, text.substr(0, 20)};
    if (Barcode2D_EncodeMaxiCode("", fields, rows)) {
      EXPECT_TRUE(test::Cells_WellFormed(rows));
    }
    if (const auto maxi = MaxiCode_Codewords(fields)) {
      EXPECT_EQ(maxi->size(), 144u);
      for (int cw : *maxi) ASSERT_TRUE(cw >= 0 && cw < 64);
    }
    fields.mode = "2";
    fields.postalCode = "12345";
    fields.country = "840";
    fields.special.clear();
    if (const auto maxi = MaxiCode_Codewords(fields)) {
      for (int cw : *maxi) ASSERT_TRUE(cw >= 0 && cw < 64);
    }
    if (Barcode2D_EncodeMaxiCode("", fields, rows)) {
      EXPECT_TRUE(test::Cells_WellFormed(rows));
    }
  }
}

// Mixed text in random shapes: the symbol has the rows and columns chosen
// here, its codewords are ours, and it reads back.
TEST(ModuleRows, Pdf417KeepsTheChosenShape) {
  std::mt19937 rng(417);
  const std::string alphabets[] = {"ABCDEFGHIJ abc", "0123456789", "abcdefghijklmnop", "\x80\x91\xA0\xFF",
                                   "!@#$%^&*()"};
  for (int round = 0; round < 120; ++round) {
    std::string text;
    const int length = 1 + static_cast<int>(rng() % 200);
    for (int i = 0; i < length; ++i) {
      const std::string& a = alphabets[rng() % 3 ? round % 5 : rng() % 5];
      text.push_back(a[rng() % a.size()]);
    }
    const int level = static_cast<int>(rng() % 10) - 1, wantRows = static_cast<int>(rng() % 95) - 2;
    const int wantColumns = static_cast<int>(rng() % 33) - 2, truncate = static_cast<int>(rng() % 2);
    const auto shape = Pdf417_Build(text, level, wantRows, wantColumns);
    ASSERT_TRUE(shape);
    std::vector<std::string> rows;
    ASSERT_EQ(Barcode2D_EncodePdf417(text, level, wantRows, wantColumns, truncate, rows), 1) << round;
    const auto grid = test::Grid_FromRuns(rows);
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->height, shape->rows) << round;
    EXPECT_EQ(grid->width, 17 * (shape->columns + (truncate ? 2 : 4)) + 1) << round;
    const auto read = test::Pdf417_Read(*grid, truncate != 0);
    ASSERT_TRUE(read) << round;
    EXPECT_EQ(read->codewords, shape->codewords) << round;
    if (round % 10 == 0) {
      EXPECT_EQ(test::Grid_Decode(*grid, test::Symbology::Pdf417, 2, 3), text) << round;
    }
  }
}

TEST(ModuleRows, MaxiCodeRefusalsLeaveRowsAlone) {
  MaxiCodeFields good{"152382802", "840", "001", "2", "", "kept", ""};
  std::vector<std::string> rows;
  ASSERT_EQ(Barcode2D_EncodeMaxiCode("", good, rows), 1);
  const std::vector<std::string> kept = rows;
  MaxiCodeFields digitsOnly = good, mode7 = good, mode5TooLong = good;
  digitsOnly.postalCode = "1234 ABC";
  mode7.mode = "7";
  // A secondary message that does not fit is left out; a primary message of
  // mode 5 that does not fit on its own leaves nothing to draw.
  mode5TooLong.mode = "5";
  mode5TooLong.extra = std::string(100, '7');  // 100 codewords where 77 fit
  mode5TooLong.secondary.clear();
  for (const auto& bad : {digitsOnly, mode7, mode5TooLong}) {
    EXPECT_EQ(Barcode2D_EncodeMaxiCode("", bad, rows), 0);
    EXPECT_EQ(rows, kept);
  }
}

}  // namespace
}  // namespace kv
