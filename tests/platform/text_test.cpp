#include <gtest/gtest.h>

#include "platform/text.h"

namespace kv {
namespace {

// "宋体" in GBK and UTF-8.
const std::string kSongGbk = "\xCB\xCE\xCC\xE5";
const std::string kSongUtf8 = "宋体";

TEST(GbkCharacters, LeadByteRange) {
  struct Case {
    unsigned byte;
    bool lead;
  } cases[] = {{0x7F, false}, {0x80, false}, {0x81, true}, {0xA1, true}, {0xFE, true}, {0xFF, false}};
  for (auto c : cases) EXPECT_EQ(Gbk_IsLeadByte(static_cast<std::uint8_t>(c.byte)), c.lead) << c.byte;
}

TEST(GbkCharacters, LengthsAndCounts) {
  struct Case {
    std::string text;
    std::size_t count;
  } cases[] = {
      {"", 0},
      {"abc", 3},
      {kSongGbk, 2},
      {"a" + kSongGbk + "b", 4},
      {"ab\xCB", 3},          // lone lead byte at the end is one character
      {"\xCB", 1},
      {std::string("\x80\xFF", 2), 2},
  };
  for (const auto& c : cases) EXPECT_EQ(Gbk_CharCount(c.text), c.count) << c.text;
  EXPECT_EQ(Gbk_CharLength("ab\xCB", 2), 1u);
  EXPECT_EQ(Gbk_CharLength("ab", 5), 0u);
  EXPECT_EQ(Gbk_ByteAt("ab", 2), 0);
  EXPECT_EQ(Gbk_ByteAt("\xCB", 0), 0xCB);
}

TEST(GbkConversion, RoundTrips) {
  const std::string samples[] = {"", "Korvant 6.5", kSongUtf8, "＼直线1", "条码 ABC-123", "文件打开失败！"};
  for (const auto& utf8 : samples) {
    bool lossy = true;
    std::string gbk = Text_Utf8ToGbk(utf8, &lossy);
    EXPECT_FALSE(lossy) << utf8;
    EXPECT_EQ(Text_GbkToUtf8(gbk), utf8);
  }
  EXPECT_EQ(Text_Utf8ToGbk(kSongUtf8), kSongGbk);
}

TEST(GbkConversion, InvalidBytesNeverFail) {
  struct Case {
    std::string gbk;
    std::string utf8;
  } cases[] = {
      {"ab\xCB", "ab?"},                          // lone lead byte at the end
      {std::string("\xCB\x20", 2), "? "},         // lead byte followed by a byte that cannot trail
      {std::string("\xFF" "a", 2), "?a"},
      {kSongGbk + "\xCB", kSongUtf8 + "?"},
  };
  for (const auto& c : cases) EXPECT_EQ(Text_GbkToUtf8(c.gbk), c.utf8);
}

TEST(GbkConversion, CharactersGbkLacksBecomeQuestionMarks) {
  bool lossy = false;
  // An emoji and a Hangul syllable are not in GBK.
  EXPECT_EQ(Text_Utf8ToGbk("a\xF0\x9F\x98\x80" "b", &lossy), "a?b");
  EXPECT_TRUE(lossy);
  // Truncated UTF-8 sequence at the end.
  EXPECT_EQ(Text_Utf8ToGbk("x\xE5\xAE", &lossy), "x?");
  EXPECT_TRUE(lossy);
}

TEST(GbkConversion, OtherEncodings) {
  std::string out;
  ASSERT_TRUE(Text_Convert("\xB9\xFA", "GBK", "UTF-8", out));  // 国
  EXPECT_EQ(out, "国");
  // 国 (simplified) has no CP950 code: a "?" stands in for it, the rest is kept.
  ASSERT_TRUE(Text_Convert("A\xB9\xFA" "B", "GBK", "CP950", out));
  EXPECT_EQ(out, "A?B");
  EXPECT_FALSE(Text_Convert("x", "NO-SUCH-ENCODING", "UTF-8", out));
}

TEST(AsciiCase, TouchesOnlyAsciiLetters) {
  EXPECT_EQ(Text_AsciiLower("AbC" + kSongGbk), "abc" + kSongGbk);
  EXPECT_TRUE(Text_EqualsNoCase("Recent File List", "recent file list"));
  EXPECT_FALSE(Text_EqualsNoCase("\xC1", "\xE1"));
}

}  // namespace
}  // namespace kv
