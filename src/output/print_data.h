// The value rule of the drawers: what a bound object does with the value it
// was handed (the job reads the values; see label_context.h).
#pragma once

#include "model/print_value.h"

namespace kv {

// What a drawer does with a fetched value.
enum class ValueStep { kDraw, kSkip, kStop };
// Abort stops, NoRecord skips, an empty value skips when emptySkips (the
// barcodes); anything else draws.
ValueStep PrintValue_Step(const PrintValue& value, bool emptySkips);

}  // namespace kv
