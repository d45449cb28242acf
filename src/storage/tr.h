// The one place where storage passes its user-visible texts through the
// translation service, so switching to it is a one-line change.
#pragma once

#include "model/common_records.h"

namespace kv {

inline Text Tr(const Text& text) { return text; }

}  // namespace kv
