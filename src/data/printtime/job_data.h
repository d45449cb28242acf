// The print launch: what print, preview and "-Print" run. It refuses a page
// header whose data source another object shares, counts the records of
// every source, decides the number of labels, lays out the job, resets the
// print-time state and connections, then previews or prints.
#pragma once

#include <functional>

#include "data/printtime/record_count.h"
#include "printjob/job_engine.h"
#include "platform/hook_tables.h"
#include "model/label_document.h"

namespace kv {

// The windows the launch opens modally for its job; empty ones are skipped
// (headless).
struct PrintLaunchWindows {
  // Each on the launch's run.
  std::function<void(PrintRun&, const PrintJob&)> preview;        // 打印预览: shows and prints the pages itself
  std::function<void(PrintRun&, const PrintJob&)> pageRange;      // 打印页码设置: prints itself
  std::function<void(PrintRun&, const PrintJob&)> printSettings;  // 打印设置, after the paper was found too small
  std::function<void()> mergePageHeader;  // merges a page-header label file for the job

  std::vector<HookSeam> Seams() const {
    return {KV_SEAM(preview), KV_SEAM(pageRange), KV_SEAM(printSettings), KV_SEAM(mergePageHeader)};
  }
};
PrintLaunchWindows& PrintLaunch_Windows();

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

// Prints (mode 1) or previews (0) the job on the caller's run; askPageRange
// opens the page range window instead of printing every page. Without a
// printer component given to the run the job goes to the default printer
// (the PDF-file printer beside the label when there is none).
PrintJobOutcome Print_Launch(PrintRun& run, LabelDocument& doc, const PrintJob& job, int mode, int askPageRange);

// Makes the silent "-Print" run go through Print_Launch, its label read by
// the data layer's reader.
void PrintLaunch_Install(LabelDocument& doc);

// The print-time data layer as a job's data reader: the field reader
// (PrintData_ReadField), the binding of a job's fields, the closing of its
// connections, and the record count and copies sum of the open label.
PrintJobData PrintTime_JobData(LabelDocument& doc);

}  // namespace kv
