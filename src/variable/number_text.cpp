#include "variable/number_text.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "platform/text.h"

namespace kv {

Text Text_ToHalfWidth(std::string_view text) {
  Text out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t len = Gbk_CharLength(text, pos);
    const std::uint8_t lead = Gbk_ByteAt(text, pos);
    const std::uint8_t trail = Gbk_ByteAt(text, pos + 1);
    // A3A4 is the yuan sign in GBK, not a full-width dollar: kept.
    if (len == 2 && lead == 0xA3 && trail >= 0xA1 && trail <= 0xFD && trail != 0xA4) {
      out.push_back(static_cast<char>(trail - 0x80));
    } else if (len == 2 && lead == 0xA1 && trail == 0xA1) {
      out.push_back(' ');
    } else {
      out.append(text.substr(pos, len));
    }
    pos += len;
  }
  return out;
}

double Number_RoundHalfAway(double value, int decimals) {
  if (decimals < 0) decimals = 0;
  const double scale = std::pow(10.0, decimals);
  const double scaled = std::fabs(value) * scale;
  // Beyond 2^53 a double holds no fraction at this scale: nothing to round.
  if (!std::isfinite(scaled) || scaled >= 9007199254740992.0) return value;
  double whole = std::floor(scaled);
  if (scaled - whole + 1e-12 >= 0.5) whole += 1.0;
  const double rounded = whole / scale;
  return value < 0 ? -rounded : rounded;
}

Text Number_Write13g(double value) {
  if (value == 0.0) value = 0.0;  // no "-0"
  char buffer[64];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 13);
  if (ec != std::errc()) return "0";
  return Text(buffer, end);
}

}  // namespace kv
