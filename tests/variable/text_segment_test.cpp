#include <gtest/gtest.h>

#include "test_support.h"
#include "variable/text_segment.h"

namespace kv {
namespace {

using test::Gbk;

TEST(TextSegment, GroupsAndSeparators) {
  struct Case {
    const char* text;
    const char* groups;
    const char* separator;
    const char* expected;
  } cases[] = {
      {"12345678", "2,3", "-", "12-345-678"},
      {"12345", "2,3", "-", "12-345"},
      {"123", "2,2,2", "", "12 3 "},
      {"中文AB", "1,2", "", "中 文A B"},
      {"12345678", "２，２", "-", "12-34-5678"},  // full-width list
      {"12345678", " 2 ,　2 ", "-", "12-34-5678"},  // blanks of both widths
      {"12345678", "", "-", "12345678"},
      {"12345678", "0", "-", "12345678"},
      {"12345678", ",", "-", "--12345678"},
      {"12345678", "2,,3", "-", "12--345-678"},
      {"12345678", ",2", "-", "-12-345678"},
      {"12345678", "2,3,", "-", "12-345-678"},
      {"", "2,2", "-", "-"},
      {"12345678", "a,b", "-", "--12345678"},  // junk items take nothing
      {"12345678", "-2,3", "-", "-123-45678"},  // negative sizes take nothing
      {"12345678", "99999999999999999999", "-", "12345678"},
      {"12345678", "2,3", "||", "12||345||678"},
  };
  for (const auto& c : cases) {
    Text separator = Gbk(c.separator);
    EXPECT_EQ(Text_Segment(Gbk(c.text), Gbk(c.groups), separator), Gbk(c.expected))
        << c.text << " / " << c.groups;
  }
}

TEST(TextSegment, EmptySeparatorIsWrittenBackAsOneBlank) {
  Text separator;
  EXPECT_EQ(Text_Segment("1234", "2", separator), "12 34");
  EXPECT_EQ(separator, " ");
  Text kept = "-";
  Text_Segment("1234", "", kept);
  EXPECT_EQ(kept, "-");
}

TEST(TextSegment, LoneLeadByteAtTheEndIsOneCharacter) {
  Text separator = "-";
  EXPECT_EQ(Text_Segment("ab\xCB", "2,5", separator), "ab-\xCB");
}

}  // namespace
}  // namespace kv
