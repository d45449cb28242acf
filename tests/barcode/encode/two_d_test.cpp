#include <gtest/gtest.h>

#include <random>

#include "barcode/encode/two_d.h"
#include "symbol_reader.h"

namespace kv {
namespace {

TEST(ModuleRows, SplitAndRuns) {
  EXPECT_EQ(ModuleRows_Split("a#b#"), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(ModuleRows_Split(""), std::vector<std::string>{});
  const std::uint8_t row[] = {1, 1, 0, 1, 0, 0, 0};
  std::string text;
  ModuleRows_AppendRuns(text, row, 7);
  EXPECT_EQ(text, "2,-1,1,-3#");
  const std::uint8_t light[] = {0, 1};
  ModuleRows_AppendRuns(text, light, 2);
  EXPECT_EQ(text, "2,-1,1,-3#-1,1#");
}

TEST(ModuleRows, ControlNamesAreReplacedAndLatestRowsKept) {
  std::vector<std::string> a, b;
  ASSERT_EQ(Barcode2D_EncodeQrCode("<CR>", 0, 0, 0, -1, a), 1);
  ASSERT_EQ(Barcode2D_EncodeQrCode("\r", 0, 0, 0, -1, b), 1);
  EXPECT_EQ(a, b);
  EXPECT_EQ(Barcode2D_LastModuleRows(), b);
  // Encoding the same data twice gives equal rows, replaced not appended.
  ASSERT_EQ(Barcode2D_EncodeDataMatrix("same", -1, 0, a), 1);
  ASSERT_EQ(Barcode2D_EncodeDataMatrix("same", -1, 0, b), 1);
  EXPECT_EQ(a, b);
  EXPECT_EQ(Barcode2D_LastModuleRows(), a);
  // A failure leaves the latest rows alone.
  std::vector<std::string> c{"x"};
  EXPECT_EQ(Barcode2D_EncodeQrCode("", 0, 0, 0, -1, c), 0);
  EXPECT_EQ(Barcode2D_LastModuleRows(), a);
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
  }
}

}  // namespace
}  // namespace kv
