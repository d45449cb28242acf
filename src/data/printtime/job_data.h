// A job's data reader as the print-time data layer makes it: what the launch
// (Print_Launch) and the job ask of the label's sources. It refuses a page
// header whose data source another object shares and a missing data file,
// counts the records of every source, readies the job's connections, reads
// and binds the fields.
#pragma once

#include <cstdint>

#include "data/printtime/record_count.h"
#include "model/label_document.h"
#include "printjob/job_values.h"

namespace kv {

// Counts the sources of the open label: what they give the job, as
// PrintJobData's countRecords tells it. failure tells the first source whose
// count failed and why.
int Print_CountJobRecords(LabelDocument& doc);
// intoJob: counted into the job's connection table, whose entries keep
// their records for the print (DataSources_CountRecords).
int Print_CountJobRecords(LabelDocument& doc, CountFailure& failure, bool intoJob = false);
// After Print_CountJobRecords: says why the job cannot go on (a failed count
// or no records, -1) and returns true, or returns false when it can.
bool Print_RefuseFailedCount(int records, const CountFailure& failure);
// What it says ("" when the job can go on), and the message's icon.
Text Print_FailedCountMessage(int records, const CountFailure& failure, std::int32_t& icon);

// Makes the silent "-Print" run launch its job with the data layer's
// reader (PrintJobHooks' jobData).
void PrintTime_InstallJobData();

// The print-time data layer as a job's data reader: the field reader
// (PrintData_ReadField), the binding of a job's fields, the job's
// connections readied and closed, the sources' refusal, and the record
// count and copies sum of the open label.
PrintJobData PrintTime_JobData(LabelDocument& doc);

}  // namespace kv
