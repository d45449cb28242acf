// Walking label texts character by character for the spaced-text drawing,
// by the one GBK rule (Gbk_CharLength): a lead byte with a byte after it
// starts a two-byte character, a lead byte at the very end stands alone.
#pragma once

#include <string>
#include <vector>

#include "model/common_records.h"

namespace kv {

std::vector<Text> Chars_Split(const Text& text);

}  // namespace kv
