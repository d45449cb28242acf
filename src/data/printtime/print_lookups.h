// Lookups over the object list that printing asks before and during a job:
// does any object take variable data, how many labels do the data sources
// give, and where do the merged page-header objects begin.
#pragma once

#include "model/label_document.h"

namespace kv {

// 1 when an object is bound to a data source or the copies come from a
// field (page-header objects not counted); with wantCount the number found
// goes into *count.
int Print_CountVariableObjects(LabelDocument& doc, int* count, bool wantCount);
// The largest record count of the data sources that take part; 0 when none
// takes part, -1 when all of them have 0 records.
int Print_MaxSourceRecordCount(LabelDocument& doc);

}  // namespace kv
