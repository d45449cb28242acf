// A clock fixed at a moment, installed for the lifetime of the object.
#pragma once

#include "variable/clock.h"

namespace kv::test {

class FixedClock : public Clock {
 public:
  explicit FixedClock(LocalDateTime moment) : moment_(moment) { Clock_Install(this); }
  ~FixedClock() override { Clock_Install(nullptr); }
  FixedClock(const FixedClock&) = delete;
  FixedClock& operator=(const FixedClock&) = delete;
  LocalDateTime Now() const override { return moment_; }

 private:
  LocalDateTime moment_;
};

inline LocalDateTime Moment(std::int64_t y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  return LocalDateTime{y, mo, d, h, mi, s};
}

}  // namespace kv::test
