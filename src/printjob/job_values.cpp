/*
 * Answers what a pass asks of a job: the label bound for it, the copies of a record and the values
 * of its objects. Field reads go through PrintJob_ReadField, so a job without a reader gives the
 * no-record marker instead of calling an empty function. A walk binds the job first and then asks
 * the bound copy for copies and values.
 */
#include "printjob/job_values.h"

#include <cmath>

#include "model/data_links.h"
#include "model/global_state.h"
#include "model/label_object.h"
#include "model/ui_service.h"
#include "platform/number_read.h"

namespace kv {

namespace {

// The last data source of that caption decides.
int DataSourceByCaption(LabelDocument& doc, const Text& caption) { return DataSource_Named(doc, caption, SourceMatch::kLast); }

}  // namespace

int PrintCopies_ForRecord(LabelDocument& doc, const PrintJob& job, int record) {
  const CopiesSettings& copies = job.label.settings.copies;
  if (!copies.fromField) return copies.copiesPerRecord;
  const int source = DataSourceByCaption(doc, copies.sourceName);
  if (source == 0) return 0;
  const PrintValue value = PrintJob_ReadField(job, source, record, &copies);
  if (value.IsAbort() || value.IsNoRecord()) return 0;
  const double n = Number_ReadTyped(value.text);
  // A field of 2.7 gives 2 copies; 0.5 passes the test but truncates to 0, which means no copies.
  return n > kJobTolerance ? PrintJob_TruncCount(n) : 0;
}

int PrintJob_TruncCount(double value) {
  if (!std::isfinite(value)) return 0;
  if (value > 2e9) return 2000000000;
  if (value < -2e9) return -2000000000;
  return int(value);
}

PrintValue PrintJob_ReadField(const PrintJob& job, int objectIndex, int record, const CopiesSettings* copies) {
  const auto& read = job.data.readField;
  return read ? read(job.label, objectIndex, record, copies) : PrintValue::NoRecordMarker();
}

PrintJob PrintJob_Bound(PrintRun& run, const LabelDocument& doc, const PrintJob& job) {
  // The pass and the binding are set on a copy, so the caller's job can serve the next pass.
  PrintJob bound = job;
  JobLabel_SetPass(bound.label, run.pass, doc, Printer_StartUpResolution(), Ui_AppTitle());
  if (const auto& bind = bound.data.bindFields) bind(bound.label);
  return bound;
}

void PrintValues_GatherForRecord(const PrintJob& job, int record, GatheredValues& values) {
  if (record == 0) return;
  const List<LabelObject>& objects = job.label.objects;
  List<PrintValue>& entries = values.entries;
  entries.Clear();
  for (int i = 1; i <= objects.Count(); ++i) {
    const LabelObject& o = *objects.At(i);
    // Entry i belongs to object i, so an object that is not read still appends an empty value.
    entries.Append(!o.hidden && !o.noPrint && DataBind_IsBound(o) ? PrintJob_ReadField(job, i, record) : PrintValue{});
  }
}

}  // namespace kv
