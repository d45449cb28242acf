// Walking label texts character by character for the spaced-text drawing:
// a byte above 126 starts a two-byte character (a lead byte at the very end
// stands alone), any other byte is a character of its own.
#pragma once

#include <string>
#include <vector>

#include "model/common_records.h"

namespace kv {

std::vector<Text> Chars_Split(const Text& text);

// The lines of a text cut at every CR LF; a CR LF at the very end adds no
// line and an empty text has none. The search never starts inside a
// double-byte character (a byte of 0x80 or more takes the next one along).
std::vector<Text> Text_SplitCrLf(const Text& text);

}  // namespace kv
