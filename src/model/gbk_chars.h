// Character-wise helpers on GBK texts and the arrow head of line objects.
//
// Characters follow the one GBK rule of platform/text: a byte 0x81..0xFE
// with a byte after it starts a two-byte character; a lead byte at the very
// end of a text is a character of its own. Every routine leaves its argument
// alone and returns a new text.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "model/common_records.h"

namespace kv {

// Reverses the characters of every CR LF separated line. A final CR LF is
// dropped; empty lines between separators stay.
Text Text_ReverseLines(std::string_view text);

struct ArrowPoint {
  int x = 0;
  int y = 0;
  bool operator==(const ArrowPoint&) const = default;
};

// The filled triangle of an arrow head with its tip at (x2, y2), pointing
// away from (x1, y1): size long along the line and size wide at its base.
// nullopt when the two points coincide (nothing is drawn then).
std::optional<std::array<ArrowPoint, 3>> ArrowHead_Points(int x1, int y1, int x2, int y2, int size);

}  // namespace kv
