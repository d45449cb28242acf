/*
 * Adds up the copies field over the records a job would print and returns the sum as the label
 * total. The source is found by name, its records are limited by the stored recordCount and the
 * range, and they are read in order over a local connection that is closed before the result is
 * judged. The recordCount must be current before the call.
 */
#include "data/printtime/quantity_sum.h"

#include <cmath>
#include <cstdint>

#include "data/binding/binding_lists.h"
#include "data/printtime/connection_table.h"
#include "data/printtime/record_source.h"
#include "platform/number_read.h"
#include "printjob/job_engine.h"

namespace kv {

int PrintData_SumField(LabelDocument& doc) {
  CopiesSettings& copies = doc.printSettings.copies;
  const int source = DataBind_FindSource(doc, copies.sourceName);
  if (source == -1) {
    copies.fromField = 0;
    copies.copiesPerRecord = 1;
    return -1;
  }
  const DataSourceSettings settings = Objects_At(doc, source)->body.dataSource();
  const int kind = settings.kind;
  if (kind < kSourceText || kind > kSourceCustom) return -2;
  if (kind == kSourceExcel && copies.fieldIndex == 0) return -2;
  const RecordSource range = RecordSource_Of(settings);
  int records = settings.recordCount;
  // Range 3-7 holds 5 records, so a recordCount of 10 drops to 5 and the loop reads positions 3 to
  // 7.
  if (range.form == RecordSource::kRange && records > range.RangeCount()) records = range.RangeCount();

  // A connection of its own, read record by record as the job reads them.
  SourceConnection entry;
  entry.engine = SourceEngine_Of(kind);
  entry.quiet = true;
  std::int64_t total = 0;
  bool failed = false;
  for (int record = 1; record <= records && !failed; ++record) {
    entry.values.Clear();
    const ReaderResult r = PrintData_ReadRecord(LabelDocument_Folder(doc), entry, settings, range.Position(record), range.statement);
    // kAbort ends the loop and makes the result -2; another failed read just adds nothing.
    if (r == ReaderResult::kAbort) failed = true;
    if (r != ReaderResult::kOk) continue;
    Text value;
    if (!PrintData_PickField(entry.values, kind, copies.fieldIndex, value)) continue;
    const double n = Number_ReadTyped(value);
    // Values are cut before adding, so 2.9, 0.5 and 3 give 5. The cap keeps the cast to an integer
    // in range.
    if (n > 0.0000001) total += n >= 2147483647.0 ? 2147483647LL : std::int64_t(n);
    if (total > 2147483647LL) break;
  }
  SourceConnection_Close(entry);
  if (failed || total < 1 || total > 2147483647LL) return -2;
  return int(total);
}

}  // namespace kv
