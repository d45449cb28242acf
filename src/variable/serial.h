// Serial numbers: counting a serial text up or down in one of six radixes,
// keeping a decimal serial's prefix and the width its leading pad symbols
// give. Values are not bound to a machine word, so long serials count exactly.
#pragma once

#include <cstdint>

#include <boost/multiprecision/cpp_int.hpp>

#include "model/common_records.h"

namespace kv {

using BigInt = boost::multiprecision::cpp_int;

// Radix codes; 320 is the second 32-symbol alphabet (I, O, Q and U left out).
inline constexpr std::int32_t kRadix10 = 10;
inline constexpr std::int32_t kRadix16 = 16;
inline constexpr std::int32_t kRadix26 = 26;
inline constexpr std::int32_t kRadix32 = 32;
inline constexpr std::int32_t kRadix36 = 36;
inline constexpr std::int32_t kRadix32Alt = 320;

// The radix code of a SerialSpec style: 1 -> 16, 2 -> 26, 3 -> 36, 4 -> 32,
// 5 -> 320, any other style -> 10.
std::int32_t Serial_RadixOfStyle(std::int32_t style);

// Serials longer than this are not counted: a serial on a label is short.
inline constexpr std::size_t kSerialMaxLength = 1024;

// The next serial after adding step, or "-1" when the value would become
// negative or the text is longer than kSerialMaxLength. The work is linear
// in the length.
Text Serial_Add(const Text& text, std::int32_t radix, std::int64_t step);

}  // namespace kv
