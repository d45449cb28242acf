// Record counting: how many records every data source object of the label
// can print, stored in its recordCount and, source after source, in the
// print quantity (the last source decides). Each count opens and closes its
// own connection; failures count 0 without a message.
#pragma once

#include "model/data_source_settings.h"

namespace kv {

void DataSources_CountRecords();
// The count of one source's records: a range from its two numbers (never
// below 0, the source not opened), a statement or the whole source by the
// kind's count query.
int DataSource_CountRecords(const DataSourceSettings& settings);

}  // namespace kv
