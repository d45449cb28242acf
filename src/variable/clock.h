// The current local date and time, behind an interface so that tests and
// previews can fix the moment, and the calendar arithmetic the date and time
// texts need (whole days, whole minutes, weekday).
#pragma once

#include <cstdint>

namespace kv {

// A local calendar moment to the second. Years are not limited to four
// digits, so any 32-bit day or minute offset gives a moment.
struct LocalDateTime {
  std::int64_t year = 2000;
  std::int32_t month = 1;   // 1..12
  std::int32_t day = 1;     // 1..31
  std::int32_t hour = 0;    // 0..23
  std::int32_t minute = 0;  // 0..59
  std::int32_t second = 0;  // 0..59
  bool operator==(const LocalDateTime&) const = default;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalDateTime Now() const = 0;
};

// The system's local time.
class SystemClock : public Clock {
 public:
  LocalDateTime Now() const override;
};

// The clock every date and time text reads. Clock_Install replaces it (the
// caller keeps the clock alive while installed); nullptr restores the system
// clock.
const Clock& Clock_Current();
void Clock_Install(const Clock* clock);

// Calendar arithmetic with carry across months, leap years and years.
LocalDateTime DateTime_AddDays(const LocalDateTime& moment, std::int64_t days);
LocalDateTime DateTime_AddMinutes(const LocalDateTime& moment, std::int64_t minutes);
// 1 = Sunday .. 7 = Saturday.
int DateTime_Weekday(const LocalDateTime& moment);

}  // namespace kv
