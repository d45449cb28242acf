// Numbers in label texts: writing numbers independent of the C locale (the
// UI sets it at start-up), rounding, and the full-width to half-width
// folding applied before a text's leading number is read
// (platform/number_read.h).
#pragma once

#include <cstdint>
#include <string_view>

#include "model/common_records.h"

namespace kv {

// Full-width GBK forms (A3A1..A3FE, the ideographic blank A1A1) folded to
// their ASCII forms; every other character is kept as it is.
Text Text_ToHalfWidth(std::string_view text);

// Half away from zero to a number of decimals (0 or more), with 1e-12 added
// to the fraction before it is compared with 0.5.
double Number_RoundHalfAway(double value, int decimals);

// The number with at most 13 significant digits, as printf's "%.13g" writes
// it in the C locale; negative zero is written "0".
Text Number_Write13g(double value);

}  // namespace kv
