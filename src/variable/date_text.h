// Date and time texts: the current moment, moved by whole days or minutes,
// written in one of 41 date styles (codes 0..40) or 10 time styles (codes
// 0..9). Each call reads the installed clock once; nothing is cached.
#pragma once

#include <cstdint>

#include "model/common_records.h"
#include "variable/clock.h"

namespace kv {

inline constexpr std::int32_t kDateCodeCount = 41;
inline constexpr std::int32_t kTimeCodeCount = 10;
// The item the style combo boxes select after filling: a new date object gets
// code 0, a new time object code 1.
inline constexpr std::int32_t kDateComboDefault = 0;
inline constexpr std::int32_t kTimeComboDefault = 1;

// The date of (now + dayOffset) in the style of the code; "" for a code
// outside 0..40.
Text DateText_Format(std::int32_t code, std::int32_t dayOffset);
// The time of day of (now + minuteOffset) in the style of the code; "" for a
// code outside 0..9.
Text TimeText_Format(std::int32_t code, std::int32_t minuteOffset);

// The same texts for a given moment (no offset applied).
Text DateText_FormatMoment(std::int32_t code, const LocalDateTime& moment);
Text TimeText_FormatMoment(std::int32_t code, const LocalDateTime& moment);

// One sample per code, in code order, for the current moment: the items of
// the date and time style combo boxes (item index = stored code).
List<Text> DateFormat_Samples();
List<Text> TimeFormat_Samples();

// The Chinese date-time text of a moment: year年month月day日 followed by
// hour时, minute分 and second秒 as far as the time of day needs them.
Text DateTime_ChineseText(const LocalDateTime& moment);

// The interface-language translation applied to the Chinese words of these
// texts (GBK in, GBK out).
Text VariableText_Translate(const Text& text);

}  // namespace kv
