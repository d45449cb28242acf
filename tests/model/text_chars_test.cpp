#include <gtest/gtest.h>

#include "model/gbk_chars.h"
#include "test_support.h"

namespace kv {
namespace {

TEST(TextChars, ReverseLines) {
  struct Case {
    Text in, want;
  } cases[] = {
      {test::Gbk("AB中"), test::Gbk("中BA")},
      {"ab\r\ncd", "ba\r\ndc"},
      {"ab\r\n", "ba"},
      {"ab\r\n\r\ncd", "ba\r\n\r\ndc"},
      {"\r\nab", "\r\nba"},
      {"", ""},
      {"a\xD6", "\xD6" "a"},
  };
  for (const Case& c : cases) EXPECT_EQ(Text_ReverseLines(c.in), c.want) << c.in;
}

TEST(ArrowHead, TriangleAtTheSecondPoint) {
  using P = std::array<ArrowPoint, 3>;
  EXPECT_EQ(ArrowHead_Points(0, 0, 1000, 0, 100), (P{{{1000, 0}, {900, 50}, {900, -50}}}));
  EXPECT_EQ(ArrowHead_Points(1000, 0, 0, 0, 100), (P{{{0, 0}, {100, -50}, {100, 50}}}));
  EXPECT_EQ(ArrowHead_Points(0, 0, 0, 1000, 100), (P{{{0, 1000}, {-50, 900}, {50, 900}}}));
  EXPECT_FALSE(ArrowHead_Points(5, 5, 5, 5, 100).has_value());
  // A head far larger than its line, near the end of the range, saturates.
  auto far = ArrowHead_Points(2000000000, 0, 1999999999, 0, 2147483647);
  ASSERT_TRUE(far.has_value());
  EXPECT_EQ((*far)[1].x, 2147483647);
  // A diagonal: corners truncated toward zero.
  auto d = ArrowHead_Points(0, 0, 100, 100, 10);
  ASSERT_TRUE(d.has_value());
  EXPECT_EQ((*d)[1], (ArrowPoint{89, 96}));
  EXPECT_EQ((*d)[2], (ArrowPoint{96, 89}));
}

}  // namespace
}  // namespace kv
