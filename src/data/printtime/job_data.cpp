#include "data/printtime/launch_checks.h"

#include <memory>

#include "data/binding/binding_lists.h"
#include "data/printtime/connection_table.h"
#include "data/printtime/field_values.h"
#include "data/printtime/quantity_sum.h"
#include "data/printtime/print_lookups.h"
#include "data/printtime/record_count.h"
#include "data/printtime/record_source.h"
#include "headers/header_reader.h"
#include "model/translation.h"
#include "model/ui_service.h"
#include "output/label_engine.h"
#include "platform/hook_tables.h"
#include "platform/text.h"
#include "printjob/print_launch.h"
#include "printjob/printer_job.h"
#include "printjob/printer_services.h"

namespace kv {

namespace {

void Say(const Text& text, std::int32_t icon) { Ui_MessageBox(text, kMbOk | icon); }

void ResetJob(PrintRun& run, LabelDocument& doc) {
  PrintEngine::ResetJobState(run, doc);
  PrintData_CloseAll();
}

// The header object shares its data source with another object (checked
// only for a header that is on, comes from an object and is bound).
bool HeaderSourceShared(LabelDocument& doc) {
  const PrintSettings& p = doc.printSettings;
  if (p.pageHeaderOn != 1 || p.pageHeader.source != kHeaderFromObject) return false;
  const LabelObject* header = doc.labelObjects.At(ObjectList_FindByName(doc, p.pageHeader.objectName));
  return header && DataBind_IsBound(*header) && !DataBind_IsSourceExclusive(doc, p.pageHeader.objectName);
}

// Printing from the designer: the page range window or the job itself, on
// the default printer through the print dialog unless a printer is installed.
PrintJobOutcome RunJob(PrintRun& run, LabelDocument& doc, const PrintJob& job, int askPageRange) {
  return PrintJob_RunOnDefaultPrinter(run, doc, [&run, &job, askPageRange, &doc] {
    if (askPageRange == 1 && PrintLaunch_Windows().pageRange) {
      PrintLaunch_Windows().pageRange(run, job);
      return PrintJobOutcome::kCompleted;
    }
    return PrintEngine::Run(run, doc, job, nullptr, false);
  });
}

// The missing file of the first source the job reads (a bound object's or
// the copies'), empty when every such file is there; *notAFile when it is
// there but no file.
Text MissingSourceFile(LabelDocument& doc, bool* notAFile) {
  const List<LabelObject>& objects = doc.labelObjects;
  auto used = [&](const Text& caption) {
    if (doc.printSettings.copies.fromField == 1 && doc.printSettings.copies.sourceName == caption) return true;
    for (int i = 1; i <= objects.Count(); ++i) {
      const LabelObject& o = *objects.At(i);
      if (DataBind_IsBound(o) && DataBind_SourceNameOf(o) == caption) return true;
    }
    return false;
  };
  for (int i = 1; i <= objects.Count(); ++i) {
    const LabelObject& o = *objects.At(i);
    if (o.body.kind != kKindDataSource || !used(o.caption)) continue;
    const Text missing = DataSource_MissingFile(doc, o.body.dataSource(), notAFile);
    if (!missing.empty()) return missing;
  }
  return Text();
}

}  // namespace

int Print_CountJobRecords(LabelDocument& doc, CountFailure& failure, bool intoJob) {
  failure = CountFailure();
  if (!Print_CountVariableObjects(doc, nullptr, false)) return 0;
  failure = DataSources_CountRecords(doc, intoJob);
  const int records = Print_MaxSourceRecordCount(doc);
  return records == 0 ? -2 : records;
}

int Print_CountJobRecords(LabelDocument& doc) {
  CountFailure failure;
  return Print_CountJobRecords(doc, failure);
}

Text Print_FailedCountMessage(int records, const CountFailure& failure, std::int32_t& icon) {
  // A statement refused, timed out or too large is named even when other
  // sources have records; an unreadable file when nothing could be counted.
  const Text message = SourceFailure_Message(failure);
  icon = kMbIconError;
  if (!message.empty() && (records == -1 || failure.why != BackendFailure::kFailed)) return message;
  icon = kMbIconWarning;
  if (records == -1) return Tr("连接的数据源可打印记录数为0，请检查数据源是否连接正常！");
  return Text();
}

bool Print_RefuseFailedCount(int records, const CountFailure& failure) {
  std::int32_t icon = 0;
  const Text message = Print_FailedCountMessage(records, failure, icon);
  if (message.empty()) return false;
  Say(message, icon);
  return true;
}

PrintLaunchWindows& PrintLaunch_Windows() { return HookTable<PrintLaunchWindows>(); }
// Listed at start-up, so the registry knows the table before its first use.
[[maybe_unused]] const bool kPrintLaunchWindowsListed = (PrintLaunch_Windows(), true);

PrintJobOutcome Print_Launch(PrintRun& run, LabelDocument& doc, const PrintJob& job, int mode, int askPageRange) {
  PrintSettings& p = doc.printSettings;
  if (HeaderSourceShared(doc)) {
    Say(Tr("页眉图形") + Tr("“") + p.pageHeader.objectName + Tr("”") +
            Tr("连接的数据源不能被其他图形连接，请设置为独享！"),
        kMbIconWarning);
    return PrintJobOutcome::kRefused;
  }
  // A data file that is not there is named, not reported as no records.
  bool notAFile = false;
  if (const Text missing = MissingSourceFile(doc, &notAFile); !missing.empty()) {
    Say((notAFile ? Tr("数据源的文件不是普通文件（是文件夹、管道或设备），无法读取：") : Tr("数据源的文件不存在，无法打开："))
            + missing, kMbIconWarning);
    return PrintJobOutcome::kRefused;
  }
  // The sources are counted into the job's connection table: each runs its
  // statement once, in one reader, which the print then reads. Whatever
  // ends the launch before the job closes them.
  PrintData_ResetConnections(doc);
  struct CloseUnlessKept {
    bool kept = false;
    ~CloseUnlessKept() {
      if (!kept) PrintData_CloseAll();
    }
  } opened;
  CountFailure failure;
  const int records = Print_CountJobRecords(doc, failure, true);
  if (failure.why == BackendFailure::kStopped) return PrintJobOutcome::kStopped;
  if (Print_RefuseFailedCount(records, failure)) return PrintJobOutcome::kRefused;
  // An ordinary printer always prints one column; an implausible stored
  // count is stored back as 1.
  if (p.labelPrinterColumns >= 1586898 || p.printerKind == 0) p.labelPrinterColumns = 1;
  // No label to print is refused, whatever the quantity came from.
  PrintEngine::SetParamsFromSettings(run, doc, PrintJob_Quantity(doc, records));
  int total = 0;
  const int layout = PrintEngine::ComputeLayout(run, doc, total, job.data);
  if (layout <= 0) {
    PrintJob_SayRefusal(layout);
    if (layout == 0 && PrintLaunch_Windows().printSettings) PrintLaunch_Windows().printSettings(run, job);
    return PrintJobOutcome::kRefused;
  }

  PrintEngine::ResetJobState(run, doc);
  if (PrintLaunch_Windows().mergePageHeader) PrintLaunch_Windows().mergePageHeader();
  PrintData_ResetConnections(doc, true);
  if (mode == 0) {
    // The preview reads on after the launch returns.
    opened.kept = true;
    if (PrintLaunch_Windows().preview) PrintLaunch_Windows().preview(run, job);
    return PrintJobOutcome::kCompleted;
  }
  PrintJobOutcome outcome = PrintJobOutcome::kRefused;
  if (Printer_Enumerate() == 0) {
    Say(Tr("没有发现安装打印机，无法打印！"), kMbIconError);
  } else {
    outcome = RunJob(run, doc, job, askPageRange);
  }
  ResetJob(run, doc);
  return outcome;
}

void PrintLaunch_Install(LabelDocument& doc) {
  PrintJob_Hooks().launch = [&doc](PrintRun& run, const JobLabel& label) {
    return Print_Launch(run, doc, PrintJob{label, PrintTime_JobData(doc)}, 1, 0);
  };
  PrintLaunch_Windows().mergePageHeader = [&doc] { PageHeader_LoadFromFile(doc); };
}

PrintJobData PrintTime_JobData(LabelDocument& doc) {
  PrintJobData data;
  data.readField = [](const JobLabel& job, int objectIndex, int record, const CopiesSettings* copies) {
    return PrintData_ReadField(job, objectIndex, record, copies ? 1 : 0);
  };
  data.bindFields = [](JobLabel& job) { PrintData_BindFields(job); };
  data.closeAll = [] { PrintData_CloseAll(); };
  data.sumCopiesField = [&doc] { return PrintData_SumField(doc); };
  data.countRecords = [&doc] { return Print_CountJobRecords(doc); };
  data.countRecordsWhy = [&doc](Text& refusal, std::int32_t& icon, bool& stopped) {
    CountFailure failure;
    const int records = Print_CountJobRecords(doc, failure);
    stopped = failure.why == BackendFailure::kStopped;
    refusal = stopped ? Text() : Print_FailedCountMessage(records, failure, icon);
    return records;
  };
  return data;
}

}  // namespace kv
