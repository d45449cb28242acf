#include <gtest/gtest.h>

#include "barcode/encode/qr/qr_code.h"
#include "barcode/encode/two_d.h"
#include "symbol_reader.h"

namespace kv {
namespace {

using test::Grid_Decode;
using test::Grid_FromRuns;
using test::Symbology;

std::vector<std::string> Encode(const std::string& text, int level, int version = 0,
                                int enlarge = 1, int mask = -1) {
  std::vector<std::string> rows;
  Barcode2D_EncodeQrCode(text, level, version, enlarge, mask, rows);
  return rows;
}

TEST(QrCode, HelloWorldAtLevelMIsVersion1) {
  const auto rows = Encode("HELLO WORLD", 1);
  ASSERT_EQ(rows.size(), 21u);
  const auto grid = Grid_FromRuns(rows);
  ASSERT_TRUE(grid);
  EXPECT_EQ(grid->width, 21);
  // Top and bottom seven rows start dark (finders); rows 7 and 13 start light.
  for (int r : {0, 6, 14, 20}) EXPECT_NE(rows[static_cast<std::size_t>(r)][0], '-') << r;
  for (int r : {7, 13}) EXPECT_EQ(rows[static_cast<std::size_t>(r)][0], '-') << r;
  EXPECT_EQ(Grid_Decode(*grid, Symbology::Qr), "HELLO WORLD");
}

TEST(QrCode, DecoderReadsEveryLevelAndMode) {
  const std::string kanji = "\x88\x9F\x93\xFA\x96\x7B";  // three double-byte characters in Kanji range
  struct Case {
    std::string text;
    int version;  // 0 automatic
  } cases[] = {
      {"01234567890123456789", 0},
      {"HTTP://EXAMPLE.COM/A-B", 0},
      {"https://example.com/label?id=42&lot=x", 0},
      {kanji, 0},
      {"ABC123" + kanji + "xyz 0123456789012", 0},
      {std::string(300, 'q') + "12345", 0},         // version 10 and up
      {std::string(1200, 'Z') + "0123456789", 0},   // version 27 and up
      {"short", 30},                               // a large requested version
      {"\xD6\xD0\xCE\xC4 GBK text", 7},              // version information present
  };
  for (const auto& c : cases)
    for (int level = 0; level < 4; ++level) {
      const auto rows = Encode(c.text, level, c.version);
      const auto grid = Grid_FromRuns(rows);
      ASSERT_TRUE(grid) << c.text.substr(0, 20) << " level " << level;
      EXPECT_EQ(grid->width, grid->height);
      EXPECT_EQ(Grid_Decode(*grid, Symbology::Qr, 3), c.text) << c.text.substr(0, 20) << " level " << level;
    }
}

TEST(QrCode, EveryFixedMaskDecodes) {
  for (int mask = 0; mask < 8; ++mask) {
    const auto symbol = QrCode_Build(2, 0, true, mask, "MASK TEST 12345");
    ASSERT_TRUE(symbol);
    EXPECT_EQ(symbol->mask, mask);
    const auto grid = Grid_FromRuns(Encode("MASK TEST 12345", 2, 0, 1, mask));
    ASSERT_TRUE(grid);
    EXPECT_EQ(Grid_Decode(*grid, Symbology::Qr), "MASK TEST 12345") << mask;
  }
}

TEST(QrCode, AutomaticMaskHasTheLowestScore) {
  const std::string text = "automatic mask choice";
  const auto chosen = QrCode_Build(1, 0, true, -1, text);
  ASSERT_TRUE(chosen);
  for (int mask = 0; mask < 8; ++mask) {
    const auto other = QrCode_Build(1, 0, true, mask, text);
    const int a = QrCode_Penalty(chosen->modules, chosen->size);
    const int b = QrCode_Penalty(other->modules, other->size);
    if (mask < chosen->mask) { EXPECT_LT(a, b) << mask; }  // a tie keeps the lower mask
    else EXPECT_LE(a, b) << mask;
  }
}

TEST(QrCode, Segments) {
  using M = QrMode;
  struct Case {
    std::string text;
    std::vector<QrSegment> want;
  } cases[] = {
      {"123456789012a", {{M::Numeric, 12}, {M::Byte, 1}}},
      {"ab1cd", {{M::Byte, 5}}},            // a lone digit between bytes joins them
      {"\x88\x9F", {{M::Kanji, 2}}},        // one Kanji character
      {"\xD6\xD0", {{M::Byte, 2}}},         // GBK outside the Kanji range: bytes
      {"HELLO WORLD", {{M::Alphanumeric, 11}}},
      {"A1", {{M::Alphanumeric, 2}}},
      {"\x88", {{M::Byte, 1}}},             // a lead byte at the end stays one byte
  };
  for (const auto& c : cases) {
    const auto got = QrCode_Segments(c.text, 0);
    ASSERT_EQ(got.size(), c.want.size()) << c.text;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].mode, c.want[i].mode) << c.text << " #" << i;
      EXPECT_EQ(got[i].length, c.want[i].length) << c.text << " #" << i;
    }
  }
}

TEST(QrCode, RequestedVersionAndEnlargement) {
  const std::string text(140, 'a');  // needs version 7 at level L
  const auto natural = QrCode_Build(0, 0, false, -1, text);
  ASSERT_TRUE(natural);
  EXPECT_EQ(natural->version, 7);
  const auto enlarged = QrCode_Build(0, 5, true, -1, text);
  ASSERT_TRUE(enlarged);
  EXPECT_EQ(enlarged->version, 7);
  EXPECT_FALSE(QrCode_Build(0, 5, false, -1, text));
  const auto larger = QrCode_Build(0, 9, false, -1, text);
  ASSERT_TRUE(larger);
  EXPECT_EQ(larger->version, 9);
}

TEST(QrCode, RefusedInput) {
  std::vector<std::string> rows{"kept"};
  const std::vector<std::string> before = rows;
  struct Case {
    std::string text;
    int level, version, mask;
  } cases[] = {
      {"", 1, 0, -1},
      {"x", 4, 0, -1},
      {"x", -1, 0, -1},
      {"x", 1, 41, -1},
      {"x", 1, 0, 8},
      {"x", 1, 0, -2},
      {std::string(3000, 'z'), 0, 0, -1},  // beyond version 40 in bytes
      {std::string(7090, '7'), 0, 0, -1},  // beyond version 40 in digits
      {std::string(400000, 'a'), 0, 0, -1},  // refused before it is segmented
      {std::string(5597, '7'), 1, 0, -1},  // beyond version 40 at level M
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Barcode2D_EncodeQrCode(c.text, c.level, c.version, 1, c.mask, rows), 0) << c.text.size();
    EXPECT_EQ(rows, before);
  }
  // The largest numeric text fits version 40.
  const auto full = QrCode_Build(0, 0, false, -1, std::string(7089, '7'));
  ASSERT_TRUE(full);
  EXPECT_EQ(full->version, 40);
  const auto fullM = QrCode_Build(1, 0, false, -1, std::string(5596, '7'));
  ASSERT_TRUE(fullM);
  EXPECT_EQ(fullM->version, 40);
}

// Long alternations of kinds, merged in either walk: the segments still
// cover the text and stay in the order of its bytes.
TEST(QrCode, SegmentsCoverLongMixedText) {
  std::string text;
  for (int i = 0; i < 3000; ++i) text += i % 3 == 0 ? "12A" : i % 3 == 1 ? "b1" : "\x88\x9F" "AB";
  for (int group = 0; group < 3; ++group) {
    int covered = 0;
    QrMode last = QrMode::Kanji;
    bool first = true;
    for (const QrSegment& s : QrCode_Segments(text, group)) {
      EXPECT_GT(s.length, 0);
      if (!first) { EXPECT_NE(s.mode, last) << "neighbouring segments of one kind at " << covered; }
      first = false;
      last = s.mode;
      covered += s.length;
    }
    EXPECT_EQ(covered, static_cast<int>(text.size())) << group;
  }
}

TEST(QrCode, LargestSymbolIsWholeAndReadable) {
  const std::string text(2953, '\x7F');  // version 40-L byte capacity
  const auto rows = Encode(text, 0);
  ASSERT_EQ(rows.size(), 177u);
  const auto grid = Grid_FromRuns(rows);
  ASSERT_TRUE(grid);
  EXPECT_TRUE(Grid_Decode(*grid, Symbology::Qr, 3) == text);
}

}  // namespace
}  // namespace kv
