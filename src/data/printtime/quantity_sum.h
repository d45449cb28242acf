// The number of labels when the copies of each record come from a numeric
// field: the sum of that field over the records the job prints, by the
// job's own rule for one record (the value truncated toward zero, a value
// not above 0 giving 0), so the planned page count is the printed one.
#pragma once

#include "model/label_document.h"

namespace kv {

// 1..2147483647 the total; -1 no data source object has the copies source
// name (the copies then become one fixed copy per record); -2 no usable
// total (not above 0, beyond 32 bits, the source cannot be opened).
int PrintData_SumField(LabelDocument& doc);

}  // namespace kv
