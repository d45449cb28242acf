/*
 * Abort is tested before the empty text, so an aborted value stops even when its text is empty.
 */
#include "output/print_data.h"

namespace kv {

ValueStep PrintValue_Step(const PrintValue& value, bool emptySkips) {
  if (value.IsAbort()) return ValueStep::kStop;
  if (value.IsNoRecord()) return ValueStep::kSkip;
  if (emptySkips && value.text.empty()) return ValueStep::kSkip;
  return ValueStep::kDraw;
}

}  // namespace kv
