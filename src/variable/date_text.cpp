#include "variable/date_text.h"

#include <array>
#include <string>

#include "model/translation.h"
#include "platform/text.h"

namespace kv {

namespace {

// GBK forms of the Chinese words, converted once.
struct ChineseWords {
  Text year = Text_Utf8ToGbk("年");
  Text month = Text_Utf8ToGbk("月");
  Text day = Text_Utf8ToGbk("日");
  Text hour = Text_Utf8ToGbk("时");
  Text minute = Text_Utf8ToGbk("分");
  Text second = Text_Utf8ToGbk("秒");
  Text weekPrefix = Text_Utf8ToGbk("星期");
  std::array<Text, 7> weekdays = {Text_Utf8ToGbk("日"), Text_Utf8ToGbk("一"), Text_Utf8ToGbk("二"),
                                  Text_Utf8ToGbk("三"), Text_Utf8ToGbk("四"), Text_Utf8ToGbk("五"),
                                  Text_Utf8ToGbk("六")};
  Text morning = Text_Utf8ToGbk("上午 ");
  Text afternoon = Text_Utf8ToGbk("下午 ");
  Text year2000 = Text_Utf8ToGbk("2000年1月1日");
};

const ChineseWords& Chinese() {
  static const ChineseWords words;
  return words;
}

constexpr std::array<const char*, 7> kWeekdayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                      "Thursday", "Friday", "Saturday"};
constexpr std::array<const char*, 12> kMonthNames = {"January", "February", "March",     "April",
                                                     "May",     "June",     "July",      "August",
                                                     "September", "October", "November", "December"};
constexpr std::array<const char*, 12> kMonthShort = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

Text Two(std::int32_t value) {
  Text text = std::to_string(value);
  return text.size() < 2 ? "0" + text : text;
}

Text Num(std::int64_t value) { return std::to_string(value); }

Text LastTwo(const Text& text) { return text.size() <= 2 ? text : text.substr(text.size() - 2); }

Text RemoveAll(Text text, const Text& part) {
  for (std::size_t at = text.find(part); at != Text::npos; at = text.find(part, at)) text.erase(at, part.size());
  return text;
}

}  // namespace

Text VariableText_Translate(const Text& text) { return Lang_Translate(text); }

Text DateTime_ChineseText(const LocalDateTime& moment) {
  const ChineseWords& c = Chinese();
  Text text = Num(moment.year) + c.year + Num(moment.month) + c.month + Num(moment.day) + c.day;
  if (moment.second != 0) {
    text += Num(moment.hour) + c.hour + Num(moment.minute) + c.minute + Num(moment.second) + c.second;
  } else if (moment.minute != 0) {
    text += Num(moment.hour) + c.hour + Num(moment.minute) + c.minute;
  } else if (moment.hour != 0) {
    text += Num(moment.hour) + c.hour;
  }
  return text;
}

Text DateText_FormatMoment(std::int32_t code, const LocalDateTime& moment) {
  if (code < 0 || code >= kDateCodeCount) return Text();
  const Text yyyy = Num(moment.year);
  const Text yy = LastTwo(yyyy);
  const Text MM = Two(moment.month);
  const Text dd = Two(moment.day);
  const Text M = Num(moment.month);
  const Text d = Num(moment.day);
  const int weekday = DateTime_Weekday(moment);
  const Text weekdayName = kWeekdayNames[static_cast<std::size_t>(weekday - 1)];
  const Text month = kMonthNames[static_cast<std::size_t>(moment.month - 1)];
  const Text mon = kMonthShort[static_cast<std::size_t>(moment.month - 1)];
  const ChineseWords& c = Chinese();
  switch (code) {
    case 0: return yyyy + "-" + MM + "-" + dd;
    case 1: return yyyy + "." + MM + "." + dd;
    case 2: return MM + "," + dd + "," + yyyy;
    case 3: return yyyy + MM + dd;
    case 4: return MM + "-" + dd + "-" + yy;
    case 5: return dd + "-" + MM + "-" + yy;
    case 6: return MM + "/" + dd + "/" + yy;
    case 7: return dd + "/" + MM + "/" + yy;
    case 8: return MM + "." + dd + "." + yy;
    case 9: return dd + "." + MM + "." + yy;
    case 10: return MM + dd + yy;
    case 11: return dd + MM + yy;
    case 12: return yyyy + "-" + MM;
    case 13: return MM + "-" + yyyy;
    case 14: return yyyy + MM;
    case 15: return MM + yyyy;
    case 16: return yy + "-" + MM;
    case 17: return MM + "-" + yy;
    case 18: return yy + "/" + MM;
    case 19: return MM + "/" + yy;
    case 20: return yyyy;
    case 21: return M;
    case 22: return weekdayName;
    case 23: return weekdayName + ", " + month + " " + dd + ", " + yyyy;
    case 24: return month + " " + d + ", " + yyyy;
    case 25: return d + "-" + mon + "-" + yy;
    case 26: return mon + ". " + d + ", " + yy;
    case 27: return d + " " + month + " " + yyyy;
    case 28: return month + " " + yy;
    case 29: return mon + "-" + yy;
    case 30: return MM + "-" + dd;
    case 31: return dd + "-" + MM;
    case 32: return MM + "/" + dd;
    case 33: return dd + "/" + MM;
    case 34: return MM + "." + dd;
    case 35: return dd + "." + MM;
    case 36: {
      LocalDateTime datePart = moment;
      datePart.hour = datePart.minute = datePart.second = 0;
      return VariableText_Translate(DateTime_ChineseText(datePart));
    }
    case 37: return VariableText_Translate(c.weekPrefix + c.weekdays[static_cast<std::size_t>(weekday - 1)]);
    case 38: return yyyy + VariableText_Translate(c.year) + M + VariableText_Translate(c.month);
    case 39: return yyyy + VariableText_Translate(c.year);
    default: return M + VariableText_Translate(c.month);  // 40
  }
}

Text TimeText_FormatMoment(std::int32_t code, const LocalDateTime& moment) {
  if (code < 0 || code >= kTimeCodeCount) return Text();
  // A 12-hour clock: noon and the hours after it are afternoon; midnight and
  // noon are both written 12.
  const bool afternoon = moment.hour >= 12;
  const std::int32_t h12 = moment.hour % 12 == 0 ? 12 : moment.hour % 12;
  const Text H = Num(moment.hour);
  const Text h = Num(h12);
  const Text mm = Two(moment.minute);
  const Text ss = Two(moment.second);
  const Text latin = afternoon ? "PM " : "AM ";
  const ChineseWords& c = Chinese();
  auto chinese = [&] { return VariableText_Translate(afternoon ? c.afternoon : c.morning); };
  switch (code) {
    case 0: return H + ":" + mm + ":" + ss;
    case 1: return H + ":" + mm;
    case 2: return latin + h + ":" + mm + ":" + ss;
    case 3: return latin + h + ":" + mm;
    case 4: {
      LocalDateTime timePart = moment;
      timePart.year = 2000;
      timePart.month = 1;
      timePart.day = 1;
      return VariableText_Translate(RemoveAll(DateTime_ChineseText(timePart), c.year2000));
    }
    case 5: return H + VariableText_Translate(c.hour) + mm + VariableText_Translate(c.minute);
    case 6: return chinese() + H + ":" + mm + ":" + ss;
    case 7: return chinese() + H + ":" + mm;
    case 8: return chinese() + h + ":" + mm + ":" + ss;
    default: return chinese() + h + ":" + mm;  // 9
  }
}

Text DateText_Format(std::int32_t code, std::int32_t dayOffset) {
  if (code < 0 || code >= kDateCodeCount) return Text();
  return DateText_FormatMoment(code, DateTime_AddDays(Clock_Current().Now(), dayOffset));
}

Text TimeText_Format(std::int32_t code, std::int32_t minuteOffset) {
  if (code < 0 || code >= kTimeCodeCount) return Text();
  return TimeText_FormatMoment(code, DateTime_AddMinutes(Clock_Current().Now(), minuteOffset));
}

List<Text> DateFormat_Samples() {
  const LocalDateTime now = Clock_Current().Now();
  List<Text> samples;
  for (std::int32_t code = 0; code < kDateCodeCount; ++code) samples.Append(DateText_FormatMoment(code, now));
  return samples;
}

List<Text> TimeFormat_Samples() {
  const LocalDateTime now = Clock_Current().Now();
  List<Text> samples;
  for (std::int32_t code = 0; code < kTimeCodeCount; ++code) samples.Append(TimeText_FormatMoment(code, now));
  return samples;
}

}  // namespace kv
