// Cutting a text into groups of characters by a comma-separated size list
// and joining the groups with a separator.
#pragma once

#include "model/common_records.h"

namespace kv {

// Cuts text into consecutive groups of the listed sizes (in characters, a
// double-byte character counting once) and joins them with the separator;
// characters beyond the listed groups form one more group. An empty
// separator means one blank and is written back as such. The text comes back
// unchanged when the list yields nothing.
Text Text_Segment(const Text& text, const Text& groupSizes, Text& separator);

}  // namespace kv
