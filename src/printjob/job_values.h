// A job as its owner hands it on (its label and the reader of the label's
// data) and what a pass reads from it: the label bound for the pass, each
// record's copies and values. The engine and the job walk both take it
// from here; the walk needs nothing else of the engine.
#pragma once

#include <functional>

#include "model/common_records.h"
#include "model/job_label.h"
#include "model/label_document.h"
#include "model/print_value.h"
#include "output/label_context.h"
#include "printjob/print_run.h"

namespace kv {

// Lengths and counts of the job within this of each other compare equal.
inline constexpr double kJobTolerance = 1e-7;

// What the job asks the data layer: made by the data layer
// (PrintTime_JobData) and handed to the job by its owner; the launch
// (Print_Launch) asks it through these alone. Empty functions mean a label
// without data sources.
struct PrintJobData {
  // The value of object index's bound field of the job's label for a record
  // number (1-based); copies is the copies record when the copies field is
  // asked for.
  std::function<PrintValue(const JobLabel& job, int objectIndex, int record, const CopiesSettings* copies)>
      readField;
  // Finds, once for a job, where each bound field of its label comes from.
  std::function<void(JobLabel& job)> bindFields;
  // Closes the connections the reads of the last job opened.
  std::function<void()> closeAll;
  // Sum of the copies field over the printable records; -1 the source is
  // gone, -2 the sum is not positive or cannot be made.
  std::function<int()> sumCopiesField;
  // Counts the label's sources and gives what they hold for the job: 0 when
  // no object takes data (the print settings' quantity counts), -1 when
  // every source that takes part is empty, -2 when objects take data but no
  // source takes part, else the largest source's record count.
  std::function<int()> countRecords;
  // countRecords as a window asks it: also what a print would say of the
  // result when it could not go on (message and its icon; "" when it
  // could), and whether a stop request ended the count.
  std::function<int(Text& refusal, std::int32_t& icon, bool& stopped)> countRecordsWhy;
  // countRecordsWhy as the launch asks it: counted into the job's
  // connection table, whose entries keep their records for the job (each
  // source runs its statement once, in one reader, which the print reads).
  std::function<int(Text& refusal, std::int32_t& icon, bool& stopped)> countRecordsForJob;
  // Why the label's sources cannot take part in a job, said before anything
  // is counted (a page header's source that another object shares, a data
  // file that is missing or no file); "" when they can.
  std::function<Text()> sourcesRefusal;
  // Readies the job's connection table: anew before the count, and with
  // keepCounted after it, the entries the count opened kept for the job.
  std::function<void(bool keepCounted)> resetConnections;
};

// A job as its owner hands it on: the label it prints (the records it was
// made from outlive the job, its preview and its windows) and the reader of
// the label's data. The engine sets the rest of the label for each pass
// (PrintJob_Bound).
struct PrintJob {
  JobLabel label;
  PrintJobData data;
};

// Copy count of a record (fixed, or from the copies field).
int PrintCopies_ForRecord(LabelDocument& doc, const PrintJob& job, int record);
// The data layer's value of an object's field for a record (PrintJobData's
// readField); the no-record marker when the job has no reader.
PrintValue PrintJob_ReadField(const PrintJob& job, int objectIndex, int record,
                              const CopiesSettings* copies = nullptr);
// The job as one pass draws it: its label with what the run set for the
// pass and its fields bound by its data reader.
PrintJob PrintJob_Bound(PrintRun& run, const LabelDocument& doc, const PrintJob& job);
// Reads the record's values: one entry per object, read for the visible,
// printing, bound ones, empty for the rest.
void PrintValues_GatherForRecord(const PrintJob& job, int record, GatheredValues& values);

// The values of the bound objects of the job's label for one record, read
// from the data layer when a drawer asks for them (the page header's).
class JobFieldValues : public RecordValues {
 public:
  explicit JobFieldValues(const PrintJob& job) : job_(job) {}
  PrintValue Value(int objectIndex) const override { return PrintJob_ReadField(job_, objectIndex, record); }
  int record = 0;

 private:
  const PrintJob& job_;
};

// Clamped truncation of a count or length worked out in floating point, so
// a huge or odd value cannot overflow: 0 for a value that is not finite.
int PrintJob_TruncCount(double value);

}  // namespace kv
