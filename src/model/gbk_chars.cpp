#include "model/gbk_chars.h"

#include <cmath>

#include "platform/saturate.h"
#include "platform/text.h"

namespace kv {

Text Text_ReverseLines(std::string_view text) {
  Text out;
  std::size_t begin = 0;
  bool first = true;
  while (begin < text.size()) {
    std::size_t end = text.find("\r\n", begin);
    std::string_view line = text.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin);
    if (!first) out += "\r\n";
    first = false;
    // Walk forward to find character starts, then emit them from the last.
    std::string reversed;
    reversed.reserve(line.size());
    for (std::size_t pos = 0; pos < line.size();) {
      std::size_t len = Gbk_CharLength(line, pos);
      reversed.insert(0, line.substr(pos, len));
      pos += len;
    }
    out += reversed;
    if (end == std::string_view::npos) break;
    begin = end + 2;
  }
  return out;
}

std::optional<std::array<ArrowPoint, 3>> ArrowHead_Points(int x1, int y1, int x2, int y2, int size) {
  const double ddx = static_cast<double>(x2) - x1;
  const double ddy = static_cast<double>(y2) - y1;
  const float length = static_cast<float>(std::sqrt(ddy * ddy + ddx * ddx));
  if (length - 1e-10 <= 1e-7) return std::nullopt;
  const double dx = static_cast<double>(x1) - x2;
  const double dy = static_cast<double>(y1) - y2;
  const double s = size / static_cast<double>(length);
  auto corner = [&](double ox, double oy) {
    return ArrowPoint{Saturate32(x2 + s * ox), Saturate32(y2 + s * oy)};
  };
  return std::array<ArrowPoint, 3>{ArrowPoint{x2, y2}, corner(dx + dy / 2, dy - dx / 2), corner(dx - dy / 2, dy + dx / 2)};
}

}  // namespace kv
