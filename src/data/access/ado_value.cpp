/*
 * Converts single database values to numbers and texts, and dates between calendar fields,
 * automation day numbers and ISO text. Both day number conversions go through a count of days from
 * 1970-01-01, shifted to the automation epoch. There are two text forms: ToText is the plain one,
 * while AdoValue_FieldText is the display form, which picks its format from the field type first
 * and the value's kind second, and falls back on ToText for several cases.
 */
#include "data/access/ado_value.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/number_read.h"
#include "platform/text.h"

namespace kv {

namespace {

constexpr std::int64_t kOleEpochDays = -25569;  // 1899-12-30 counted from 1970-01-01

// Days from 1970-01-01 to a Gregorian date. Years are counted from March, so the leap day comes
// last and January and February belong to the year before. An era is 400 years, or 146097 days.
// For 1970-01-01 the year becomes 1969, in era 4: 584388 + 135080 - 719468 = 0.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void CivilFromDays(std::int64_t z, int& y, int& m, int& d) {
  z += 719468;
  // Subtracting 146096 first makes the division round down for negative days, which keeps the day
  // of the era within 0 to 146096.
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Taking out the leap days leaves years of 365 days. The era's last day gives (146096 - 100 + 4
  // - 1) / 365 = 399, the last year, where a plain division would give 400.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2));
}

// Shortest text that reads back as the same double.
std::string ShortestDouble(double v) {
  // Whole numbers are printed as integers because to_chars picks the shorter form and would write
  // 100000 as 1e+05.
  if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 1e15) {
    return std::to_string(static_cast<long long>(v));
  }
  char buffer[64];
  auto res = std::to_chars(buffer, buffer + sizeof buffer, v);
  return std::string(buffer, res.ptr);
}

// A decimal text without trailing fraction zeros ("12.50" -> "12.5", "3.00" -> "3").
std::string TrimDecimal(std::string digits) {
  std::size_t dot = digits.find('.');
  if (dot == std::string::npos || digits.find_first_of("eE") != std::string::npos) return digits;
  std::size_t end = digits.size();
  while (end > dot + 1 && digits[end - 1] == '0') --end;
  if (end == dot + 1) end = dot;
  digits.resize(end);
  // A negative zero such as "-0.00" has been cut to "-0" by now and loses its sign.
  if (digits == "-0") digits = "0";
  return digits;
}

}  // namespace

AdoDateTime AdoDate_FromOle(double oleDate) {
  // Automation dates cover the years 100 to 9999.
  if (!std::isfinite(oleDate) || oleDate < -657434.0 || oleDate >= 2958466.0) return {};
  double whole = std::trunc(oleDate);
  // The time counts forward from midnight for negative numbers too: -1.25 is 1899-12-29 at 06:00,
  // not 18:00 on 1899-12-28.
  double fraction = std::fabs(oleDate - whole);
  auto seconds = static_cast<std::int64_t>(std::llround(fraction * 86400.0));
  std::int64_t days = static_cast<std::int64_t>(whole);
  if (seconds >= 86400) {
    seconds -= 86400;
    days += oleDate < 0 ? -1 : 1;
  }
  AdoDateTime out;
  CivilFromDays(days + kOleEpochDays, out.year, out.month, out.day);
  out.hour = static_cast<int>(seconds / 3600);
  out.minute = static_cast<int>(seconds / 60 % 60);
  out.second = static_cast<int>(seconds % 60);
  return out;
}

double AdoDate_ToOle(const AdoDateTime& date) {
  std::int64_t days =
      DaysFromCivil(date.year, static_cast<unsigned>(date.month), static_cast<unsigned>(date.day)) - kOleEpochDays;
  double time = (date.hour * 3600.0 + date.minute * 60.0 + date.second) / 86400.0;
  // Before the epoch the time is subtracted, to match AdoDate_FromOle: 1899-12-29 06:00 is day -1
  // and time 0.25, giving -1.25.
  return days >= 0 ? static_cast<double>(days) + time : static_cast<double>(days) - time;
}

std::string AdoDate_ToIso(const AdoDateTime& date) {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", date.year, date.month, date.day, date.hour,
                date.minute, date.second);
  return buffer;
}

bool AdoDate_FromIso(const std::string& text, AdoDateTime& out) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  char sep1 = 0, sep2 = 0;
  int consumed = 0;
  // %n is not counted among the five conversions; it stores where the date ended, and the time is
  // read from there.
  if (std::sscanf(text.c_str(), "%d%c%d%c%d%n", &y, &sep1, &mo, &sep2, &d, &consumed) != 5) return false;
  if (sep1 != sep2 || (sep1 != '-' && sep1 != '/')) return false;
  const char* rest = text.c_str() + consumed;
  if (*rest == 'T' || *rest == ' ') {
    int n = 0;
    int got = std::sscanf(rest + 1, "%d:%d%n", &h, &mi, &n);
    if (got != 2) return false;
    rest += 1 + n;
    if (*rest == ':') {
      if (std::sscanf(rest + 1, "%d%n", &s, &n) != 1) return false;
      rest += 1 + n;
      // Fraction digits are skipped, not rounded, so 8:05:30.999 keeps second 30.
      if (*rest == '.') {
        ++rest;
        while (*rest >= '0' && *rest <= '9') ++rest;
      }
    }
  }
  if (*rest != '\0') return false;
  if (y < 100 || y > 9999 || mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 ||
      s > 59) {
    return false;
  }
  // Written only once everything has passed, so a failed read leaves the caller's value untouched.
  out = {y, mo, d, h, mi, s};
  return true;
}

bool AdoValue::ToDouble(double& out) const {
  switch (kind) {
    case kInteger: out = static_cast<double>(integer); return true;
    case kDouble:
    case kSingle: out = real; return true;
    // True is -1, as in the automation variant, not 1.
    case kBoolean: out = boolean ? -1 : 0; return true;
    case kDate: out = AdoDate_ToOle(date); return true;
    case kDecimal:
    case kText: {
      // The whole text is the number, blanks around it allowed.
      const LeadingNumber n = Number_Leading(text, kNumberRulesTyped);
      if (!n.found) return false;
      std::size_t end = n.end;
      while (end < text.size() && text[end] == ' ') ++end;
      if (end != text.size()) return false;
      out = n.value;
      return true;
    }
    default: return false;
  }
}

std::string AdoValue::ToText() const {
  switch (kind) {
    case kInteger: return std::to_string(integer);
    case kDouble: return ShortestDouble(real);
    case kSingle: {
      char buffer[32];
      // Shortening as a float matters: 0.1f gives "0.1", while its double value would give
      // 0.10000000149011612.
      auto res = std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(real));
      return std::string(buffer, res.ptr);
    }
    case kDecimal: return TrimDecimal(text);
    case kText:
    case kBytes: return text;
    case kBoolean: return boolean ? "True" : "False";
    case kDate: {
      std::string iso = AdoDate_ToIso(date);
      if (date.hour == 0 && date.minute == 0 && date.second == 0) iso.resize(10);
      return iso;
    }
    default: return {};
  }
}

std::string AdoValue_FormatG(double value, int significant) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*g", significant, value);
  std::string out = buffer;
  // The design's runtime writes exponents with at least three digits.
  std::size_t e = out.find_first_of("eE");
  if (e != std::string::npos && e + 2 <= out.size()) {
    std::size_t digits = e + 2;  // after the sign
    std::size_t count = out.size() - digits;
    // Pads after the sign: "1e+20" has two exponent digits and becomes "1e+020".
    if (count < 3) out.insert(digits, 3 - count, '0');
  }
  return out;
}

std::string AdoValue_FieldText(const AdoValue& value, int fieldType) {
  // This test comes first, so a date or number in one of these string fields prints in its plain
  // ToText form, not the display form below.
  if (value.kind == AdoValue::kText || fieldType == kAdoBSTR || fieldType == kAdoWChar || fieldType == kAdoVarChar ||
      fieldType == kAdoVarWChar) {
    return value.IsNullOrEmpty() ? std::string() : value.ToText();
  }
  if (value.IsNullOrEmpty()) return {};
  if (fieldType == kAdoSingle && value.IsNumber()) {
    double d = 0;
    value.ToDouble(d);
    // The field type decides here, not the kind: even an integer 1234567 in a single-precision
    // field prints as 1.23457e+006.
    return AdoValue_FormatG(static_cast<float>(d), 6);
  }
  switch (value.kind) {
    // Whole numbers and exact decimals in full: a 64-bit key or a DECIMAL
    // code must print as stored, not rounded to thirteen digits.
    case AdoValue::kInteger: return std::to_string(value.integer);
    case AdoValue::kDecimal: return value.ToText();
    case AdoValue::kDouble: case AdoValue::kSingle:
      // A whole number below 2^53 is exact in a double: all its digits, so a
      // 14-digit article number stays a number a barcode can carry.
      if (std::isfinite(value.real) && value.real == std::trunc(value.real) &&
          std::fabs(value.real) < 9007199254740992.0)
        return std::to_string(static_cast<long long>(value.real));
      // Thirteen digits hide binary noise: 0.1 + 0.2 prints as 0.3. Whole numbers from 2^53 up
      // come here too, so 2^53 itself prints as 9.007199254741e+015.
      return AdoValue_FormatG(value.real, 13);
    case AdoValue::kBoolean: return Text_Utf8ToGbk(value.boolean ? "真" : "假");
    case AdoValue::kDate: {
      const AdoDateTime& d = value.date;
      char buffer[96];
      int n = std::snprintf(buffer, sizeof buffer, "%d年%d月%d日", d.year, d.month, d.day);
      // The smallest unit that is not zero decides how far the time is written, and larger units
      // are then kept even when zero: 8:00:30 gives 8时0分30秒, 0:05:00 gives 0时5分, and midnight adds
      // nothing.
      if (d.second != 0) {
        std::snprintf(buffer + n, sizeof buffer - static_cast<std::size_t>(n), "%d时%d分%d秒", d.hour, d.minute, d.second);
      } else if (d.minute != 0) {
        std::snprintf(buffer + n, sizeof buffer - static_cast<std::size_t>(n), "%d时%d分", d.hour, d.minute);
      } else if (d.hour != 0) {
        std::snprintf(buffer + n, sizeof buffer - static_cast<std::size_t>(n), "%d时", d.hour);
      }
      return Text_Utf8ToGbk(buffer);
    }
    default: return value.ToText();
  }
}

}  // namespace kv
