#include <gtest/gtest.h>

#include <sys/stat.h>

#include <climits>
#include <map>

#include "fixed_clock.h"
#include "model/global_state.h"
#include "model/translation.h"
#include "platform/edb/edb.h"
#include "test_support.h"
#include "variable/date_text.h"

namespace kv {
namespace {

using test::FixedClock;
using test::Gbk;
using test::Moment;

TEST(DateText, EveryCodeOnThursdayFifthOfMarch2009) {
  FixedClock clock(Moment(2009, 3, 5, 9, 5, 7));
  const char* expected[kDateCodeCount] = {
      "2009-03-05", "2009.03.05", "03,05,2009", "20090305", "03-05-09", "05-03-09", "03/05/09",
      "05/03/09",   "03.05.09",   "05.03.09",   "030509",   "050309",   "2009-03",  "03-2009",
      "200903",     "032009",     "09-03",      "03-09",    "09/03",    "03/09",    "2009",
      "3",          "Thursday",   "Thursday, March 05, 2009", "March 5, 2009", "5-Mar-09",
      "Mar. 5, 09", "5 March 2009", "March 09", "Mar-09",  "03-05",    "05-03",    "03/05",
      "05/03",      "03.05",      "05.03",      "2009年3月5日", "星期四", "2009年3月", "2009年", "3月"};
  for (int code = 0; code < kDateCodeCount; ++code)
    EXPECT_EQ(DateText_Format(code, 0), Gbk(expected[code])) << "code " << code;
}

TEST(DateText, CodesOutsideTheTableGiveNothing) {
  FixedClock clock(Moment(2009, 3, 5));
  EXPECT_EQ(DateText_Format(41, 0), "");
  EXPECT_EQ(DateText_Format(-1, 0), "");
  EXPECT_EQ(TimeText_Format(10, 0), "");
  EXPECT_EQ(TimeText_Format(-1, 0), "");
}

TEST(DateText, DayOffsetsCarryAcrossMonthsLeapYearsAndYears) {
  struct Case {
    LocalDateTime now;
    int offset;
    int code;
    const char* expected;
  } cases[] = {
      {Moment(2009, 1, 31), 1, 0, "2009-02-01"},
      {Moment(2012, 2, 28), 1, 0, "2012-02-29"},
      {Moment(2013, 2, 28), 1, 0, "2013-03-01"},
      {Moment(2010, 1, 1), -1, 20, "2009"},
      {Moment(2009, 3, 5), 366, 0, "2010-03-06"},
      {Moment(2000, 2, 28), 1, 0, "2000-02-29"},
      {Moment(1900, 2, 28), 1, 0, "1900-03-01"},
      {Moment(2009, 3, 5), 4, 22, "Monday"},
      {Moment(2009, 3, 5), -4, 37, "星期日"},
  };
  for (const auto& c : cases) {
    FixedClock clock(c.now);
    EXPECT_EQ(DateText_Format(c.code, c.offset), Gbk(c.expected)) << c.expected;
  }
}

TEST(DateText, ExtremeOffsetsStillGiveADate) {
  FixedClock clock(Moment(2009, 3, 5));
  EXPECT_FALSE(DateText_Format(0, INT_MAX).empty());
  EXPECT_FALSE(DateText_Format(0, INT_MIN).empty());
  EXPECT_FALSE(TimeText_Format(0, INT_MIN).empty());
  // Years below 1000 are written without padding; {yy} takes the last two characters.
  EXPECT_EQ(DateText_FormatMoment(0, Moment(987, 10, 29)), "987-10-29");
  EXPECT_EQ(DateText_FormatMoment(4, Moment(987, 10, 29)), "10-29-87");
  EXPECT_EQ(DateText_FormatMoment(4, Moment(7, 10, 29)), "10-29-7");
}

TEST(DateText, ComboSamplesFollowTheCodes) {
  FixedClock clock(Moment(2009, 3, 5, 21, 5, 7));
  const List<Text> dates = DateFormat_Samples();
  const List<Text> times = TimeFormat_Samples();
  ASSERT_EQ(dates.Count(), kDateCodeCount);
  ASSERT_EQ(times.Count(), kTimeCodeCount);
  for (int code = 0; code < kDateCodeCount; ++code) EXPECT_EQ(*dates.At(code + 1), DateText_Format(code, 0));
  for (int code = 0; code < kTimeCodeCount; ++code) EXPECT_EQ(*times.At(code + 1), TimeText_Format(code, 0));
}

TEST(TimeText, EveryCodeMorningAndEvening) {
  const char* morning[kTimeCodeCount] = {"9:05:07", "9:05", "AM 9:05:07", "AM 9:05", "9时5分7秒",
                                         "9时05分", "上午 9:05:07", "上午 9:05", "上午 9:05:07", "上午 9:05"};
  const char* evening[kTimeCodeCount] = {"21:05:07", "21:05", "PM 9:05:07", "PM 9:05", "21时5分7秒",
                                         "21时05分", "下午 21:05:07", "下午 21:05", "下午 9:05:07", "下午 9:05"};
  for (int code = 0; code < kTimeCodeCount; ++code) {
    {
      FixedClock clock(Moment(2009, 3, 5, 9, 5, 7));
      EXPECT_EQ(TimeText_Format(code, 0), Gbk(morning[code])) << "code " << code;
    }
    FixedClock clock(Moment(2009, 3, 5, 21, 5, 7));
    EXPECT_EQ(TimeText_Format(code, 0), Gbk(evening[code])) << "code " << code;
  }
}

// Noon is afternoon and both noon and midnight are 12 on the 12-hour clock.
TEST(TimeText, TwelveHourClockAroundNoonAndMidnight) {
  struct Case {
    int hour;
    int code;
    const char* expected;
  } cases[] = {
      {12, 2, "PM 12:05:09"}, {12, 8, "下午 12:05:09"}, {12, 6, "下午 12:05:09"}, {0, 2, "AM 12:05:09"},
      {0, 8, "上午 12:05:09"}, {0, 6, "上午 0:05:09"},   {13, 2, "PM 1:05:09"},    {13, 6, "下午 13:05:09"},
      {11, 3, "AM 11:05"},     {23, 9, "下午 11:05"},
  };
  for (const auto& c : cases) {
    FixedClock clock(Moment(2009, 3, 5, c.hour, 5, 9));
    EXPECT_EQ(TimeText_Format(c.code, 0), Gbk(c.expected)) << c.hour << " code " << c.code;
  }
}

TEST(TimeText, MinuteOffsets) {
  {
    FixedClock clock(Moment(2009, 3, 5, 9, 5, 7));
    for (int code = 0; code < kTimeCodeCount; ++code) EXPECT_EQ(TimeText_Format(code, 1440), TimeText_Format(code, 0));
    EXPECT_EQ(TimeText_Format(0, 60 * 24 * 3 + 61), "10:06:07");
  }
  FixedClock clock(Moment(2009, 3, 1, 0, 10, 0));
  EXPECT_EQ(TimeText_Format(1, -30), "23:40");
  EXPECT_EQ(TimeText_Format(3, -30), "PM 11:40");
}

TEST(TimeText, ChineseTimeTextDropsZeroTail) {
  struct Case {
    int h, m, s;
    const char* expected;
  } cases[] = {{9, 0, 0, "9时"}, {9, 5, 0, "9时5分"}, {9, 0, 7, "9时0分7秒"}, {0, 0, 0, ""}, {0, 5, 0, "0时5分"}};
  for (const auto& c : cases) {
    FixedClock clock(Moment(2009, 3, 5, c.h, c.m, c.s));
    EXPECT_EQ(TimeText_Format(4, 0), Gbk(c.expected)) << c.expected;
  }
}

// The words come from a language table beside the resources, as the
// interface language of mode 2 reads them.
class TranslatedDateText : public test::StateTest {
 protected:
  void SetUp() override {
    test::StateTest::SetUp();
    ::mkdir(dir_.File("LANGUAGE").c_str(), 0755);
    ASSERT_TRUE(Edb_Create(Lang_TablePath(), {{"Source", false}, {"Translation", false}}));
    EdbEngine engine;
    ASSERT_TRUE(engine.Open(Lang_TablePath()));
    for (const auto& [from, to] : std::map<std::string, std::string>{
             {"年", "Y"}, {"月", "M"}, {"星期四", "Thu"}, {"上午 ", "am "}, {"9时5分7秒", "9h5m7s"}})
      ASSERT_TRUE(engine.Append({EdbValue::Text(Gbk(from)), EdbValue::Text(to)}));
    state().uiLanguageMode = 2;
  }
  void TearDown() override {
    Lang_CloseTable();
    test::StateTest::TearDown();
  }
};

TEST_F(TranslatedDateText, OnlyTheChineseWordsAreTranslated) {
  FixedClock clock(Moment(2009, 3, 5, 9, 5, 7));
  EXPECT_EQ(DateText_Format(38, 0), "2009Y3M");
  EXPECT_EQ(DateText_Format(39, 0), "2009Y");
  EXPECT_EQ(DateText_Format(40, 0), "3M");
  EXPECT_EQ(DateText_Format(37, 0), "Thu");
  // The whole date text is looked up, not its words.
  EXPECT_EQ(DateText_Format(36, 0), Gbk("2009年3月5日"));
  EXPECT_EQ(TimeText_Format(4, 0), "9h5m7s");
  EXPECT_EQ(TimeText_Format(9, 0), "am 9:05");
  EXPECT_EQ(TimeText_Format(3, 0), "AM 9:05");
  List<Text> translated;
  for (int code = 0; code <= 35; ++code) translated.Append(DateText_Format(code, 0));
  state().uiLanguageMode = 0;
  for (int code = 0; code <= 35; ++code) EXPECT_EQ(*translated.At(code + 1), DateText_Format(code, 0)) << code;
}

}  // namespace
}  // namespace kv
