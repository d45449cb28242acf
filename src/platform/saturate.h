// Number conversions that saturate instead of overflowing. Sizes, angles and
// positions read from a label can be anything; a float-to-int conversion out
// of range or an int overflow is undefined, so arithmetic on them goes
// through these.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace kv {

// Truncated toward zero, clamped to the int32 range; NaN gives 0.
inline std::int32_t Saturate32(double v) {
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  if (v <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  return std::int32_t(v);
}

// Rounded to nearest (halves away from zero), clamped to the int32 range.
inline std::int32_t Round32(double v) { return Saturate32(std::round(v)); }

// A float coordinate as an integer canvas argument: truncated toward zero,
// held inside a range no canvas arithmetic overflows. Inline: the marks
// alone truncate some thirty thousand coordinates a redraw.
inline std::int32_t Coord_Truncate(double value) {
  constexpr double kLimit = 1 << 30;
  if (!(value == value)) return 0;  // NaN
  if (value > kLimit) return std::int32_t(kLimit);
  if (value < -kLimit) return -std::int32_t(kLimit);
  return std::int32_t(value);  // the conversion truncates toward zero
}

// a * b clamped to the int32 range.
inline std::int32_t Mul32(std::int32_t a, std::int32_t b) { return Saturate32(double(std::int64_t(a) * b)); }

}  // namespace kv
