// Print-time field values: the value of a bound object's field (or of the
// copies field) for a record of its source, or one of the two markers:
// AbortMarker (the source cannot be read; the output stops, its message
// already shown) or NoRecordMarker (no value in this record; the object is
// left out of this label). The markers are tags of PrintValue, so no field
// value can ever be mistaken for one.
#pragma once

#include "data/access/ado_value.h"
#include "model/job_label.h"
#include "model/print_value.h"
#include "printjob/job_engine.h"
#include "model/label_document.h"

namespace kv {

// A value longer than kMaxFieldValueBytes stops the job with a message
// naming the source and the record.

// mode 1 reads the copies field of the label's print settings (the object
// index is not looked at); any other mode the object's own link. The object,
// its source and the source's connection are the job's binding when the job
// bound its fields (PrintData_BindFields), else found for this read. A
// source's file resolves against the job label's folder.
PrintValue PrintData_ReadField(const JobLabel& job, int objectIndex, int record, int mode);

// Where object index's field (mode 1: the copies field) comes from in the
// job's label and connection table.
FieldBinding PrintData_BindField(const JobLabel& job, int objectIndex, int mode);
// Binds every bound object's field and the copies field of the job, once
// the job's connection table is built.
void PrintData_BindFields(JobLabel& job);


}  // namespace kv
