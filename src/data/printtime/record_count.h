// Record counting: how many records every data source object of the label
// can print, stored in its recordCount and, source after source, in the
// print quantity (the last source decides). Each count opens and closes its
// own connection; failures count 0 without a message. The result names the
// first data file that exists but could not be read (too large or damaged),
// "" when there is none, so that the caller can say what failed.
#pragma once

#include "model/common_records.h"
#include "model/data_source_settings.h"

namespace kv {

Text DataSources_CountRecords();
// The count of one source's records: a range from its two numbers (never
// below 0, the source not opened), a statement or the whole source by the
// kind's count query.
// *unreadable (when given) is set when the source is a data file that
// exists but could not be opened or counted.
int DataSource_CountRecords(const DataSourceSettings& settings, bool* unreadable = nullptr);

}  // namespace kv
