// The one place where storage passes its user-visible texts through the
// interface translation.
#pragma once

#include "model/common_records.h"
#include "model/translation.h"

namespace kv {

inline Text Tr(const Text& text) { return Lang_Translate(text); }

}  // namespace kv
