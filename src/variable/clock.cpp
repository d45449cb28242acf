#include "variable/clock.h"

#include <ctime>

namespace kv {

namespace {

const SystemClock g_systemClock;
const Clock* g_clock = &g_systemClock;

// Days since 1970-01-01 of a proleptic Gregorian date, and back; exact for
// every 64-bit year that keeps the day count in range.
std::int64_t DaysFromCivil(std::int64_t y, std::int32_t m, std::int32_t d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(std::int64_t z, std::int64_t& y, std::int32_t& m, std::int32_t& d) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<std::int32_t>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<std::int32_t>(mp < 10 ? mp + 3 : mp - 9);
  y = yoe + era * 400 + (m <= 2);
}

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

}  // namespace

LocalDateTime SystemClock::Now() const {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  localtime_r(&now, &parts);
  LocalDateTime moment;
  moment.year = parts.tm_year + 1900;
  moment.month = parts.tm_mon + 1;
  moment.day = parts.tm_mday;
  moment.hour = parts.tm_hour;
  moment.minute = parts.tm_min;
  moment.second = parts.tm_sec > 59 ? 59 : parts.tm_sec;  // a leap second shows as :59
  return moment;
}

const Clock& Clock_Current() { return *g_clock; }

void Clock_Install(const Clock* clock) { g_clock = clock ? clock : &g_systemClock; }

LocalDateTime DateTime_AddDays(const LocalDateTime& moment, std::int64_t days) {
  LocalDateTime result = moment;
  CivilFromDays(DaysFromCivil(moment.year, moment.month, moment.day) + days, result.year, result.month,
                result.day);
  return result;
}

LocalDateTime DateTime_AddMinutes(const LocalDateTime& moment, std::int64_t minutes) {
  const std::int64_t total = moment.hour * 60 + moment.minute + minutes;
  const std::int64_t days = FloorDiv(total, 1440);
  const std::int64_t inDay = total - days * 1440;
  LocalDateTime result = DateTime_AddDays(moment, days);
  result.hour = static_cast<std::int32_t>(inDay / 60);
  result.minute = static_cast<std::int32_t>(inDay % 60);
  return result;
}

int DateTime_Weekday(const LocalDateTime& moment) {
  // 1970-01-01 was a Thursday (5).
  const std::int64_t days = DaysFromCivil(moment.year, moment.month, moment.day);
  return static_cast<int>(days - FloorDiv(days + 4, 7) * 7 + 4) % 7 + 1;
}

}  // namespace kv
