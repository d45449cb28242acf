#include "data/printtime/launch_checks.h"

#include <memory>

#include "data/binding/binding_lists.h"
#include "data/printtime/connection_table.h"
#include "data/printtime/field_values.h"
#include "data/printtime/print_lookups.h"
#include "data/printtime/record_count.h"
#include "data/printtime/record_source.h"
#include "headers/header_reader.h"
#include "model/global_state.h"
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

void Say(const Text& text, std::int32_t icon) { Ui_MessageBox(text, state().appTitle, kMbOk | icon); }

void ResetJob() {
  PrintEngine::ResetJobState();
  PrintData_CloseAll();
}

// The header object shares its data source with another object (checked
// only for a header that is on, comes from an object and is bound).
bool HeaderSourceShared() {
  const PrintSettings& p = state().document.printSettings;
  if (p.pageHeaderOn != 1 || p.pageHeader.source != kHeaderFromObject) return false;
  const LabelObject* header = state().document.labelObjects.At(ObjectList_FindByName(p.pageHeader.objectName));
  return header && DataBind_IsBound(*header) && !DataBind_IsSourceExclusive(p.pageHeader.objectName);
}

// Printing from the designer: the page range window or the job itself, on
// the default printer through the print dialog unless a printer is installed.
PrintJobOutcome RunJob(const PrintJob& job, int askPageRange) {
  return PrintJob_RunOnDefaultPrinter([&job, askPageRange] {
    if (askPageRange == 1 && PrintLaunch_Windows().pageRange) {
      PrintLaunch_Windows().pageRange(job);
      return PrintJobOutcome::kCompleted;
    }
    return PrintEngine::Run(job, nullptr, false);
  });
}

// The missing file of the first source the job reads (a bound object's or
// the copies'), empty when every such file is there.
Text MissingSourceFile() {
  const GlobalState& s = state();
  const List<LabelObject>& objects = s.document.labelObjects;
  auto used = [&](const Text& caption) {
    if (s.document.printSettings.copies.fromField == 1 && s.document.printSettings.copies.sourceName == caption) return true;
    for (int i = 1; i <= objects.Count(); ++i) {
      const LabelObject& o = *objects.At(i);
      if (DataBind_IsBound(o) && DataBind_SourceNameOf(o) == caption) return true;
    }
    return false;
  };
  for (int i = 1; i <= objects.Count(); ++i) {
    const LabelObject& o = *objects.At(i);
    if (o.body.kind != kKindDataSource || !used(o.caption)) continue;
    const Text missing = DataSource_MissingFile(o.body.dataSource());
    if (!missing.empty()) return missing;
  }
  return Text();
}

}  // namespace

int Print_CountJobRecords(CountFailure& failure) {
  failure = CountFailure();
  if (!Print_CountVariableObjects(nullptr, false)) return 0;
  failure = DataSources_CountRecords();
  const int records = Print_MaxSourceRecordCount();
  return records == 0 ? -2 : records;
}

int Print_CountJobRecords() {
  CountFailure failure;
  return Print_CountJobRecords(failure);
}

bool Print_RefuseFailedCount(int records, const CountFailure& failure) {
  // A statement refused, timed out or too large is named even when other
  // sources have records; an unreadable file when nothing could be counted.
  const Text message = SourceFailure_Message(failure);
  if (!message.empty() && (records == -1 || failure.why != BackendFailure::kFailed)) {
    Say(message, kMbIconError);
    return true;
  }
  if (records == -1) {
    Say(Tr("连接的数据源可打印记录数为0，请检查数据源是否连接正常！"), kMbIconWarning);
    return true;
  }
  return false;
}

PrintLaunchWindows& PrintLaunch_Windows() { return HookTable<PrintLaunchWindows>(); }
// Listed at start-up, so the registry knows the table before its first use.
[[maybe_unused]] const bool kPrintLaunchWindowsListed = (PrintLaunch_Windows(), true);

PrintJobOutcome Print_Launch(const PrintJob& job, int mode, int askPageRange) {
  GlobalState& s = state();
  PrintSettings& p = s.document.printSettings;
  if (HeaderSourceShared()) {
    Say(Tr("页眉图形") + Tr("“") + p.pageHeader.objectName + Tr("”") +
            Tr("连接的数据源不能被其他图形连接，请设置为独享！"),
        kMbIconWarning);
    return PrintJobOutcome::kRefused;
  }
  // A data file that is not there is named, not reported as no records.
  if (const Text missing = MissingSourceFile(); !missing.empty()) {
    Say(Tr("数据源的文件不存在，无法打开：") + missing, kMbIconWarning);
    return PrintJobOutcome::kRefused;
  }
  CountFailure failure;
  const int records = Print_CountJobRecords(failure);
  if (failure.why == BackendFailure::kStopped) return PrintJobOutcome::kStopped;
  if (Print_RefuseFailedCount(records, failure)) return PrintJobOutcome::kRefused;
  // An ordinary printer always prints one column; an implausible stored
  // count is stored back as 1.
  if (p.labelPrinterColumns >= 1586898 || p.printerKind == 0) p.labelPrinterColumns = 1;
  // No label to print is refused, whatever the quantity came from.
  PrintEngine::SetParamsFromSettings(PrintJob_Quantity(records));
  int total = 0;
  const int layout = PrintEngine::ComputeLayout(total, job.data);
  if (layout <= 0) {
    PrintJob_SayRefusal(layout);
    if (layout == 0 && PrintLaunch_Windows().printSettings) PrintLaunch_Windows().printSettings(job);
    return PrintJobOutcome::kRefused;
  }

  ResetJob();
  if (PrintLaunch_Windows().mergePageHeader) PrintLaunch_Windows().mergePageHeader();
  PrintData_ResetConnections();
  if (mode == 0) {
    if (PrintLaunch_Windows().preview) PrintLaunch_Windows().preview(job);
    return PrintJobOutcome::kCompleted;
  }
  PrintJobOutcome outcome = PrintJobOutcome::kRefused;
  if (Printer_Enumerate() == 0) {
    Say(Tr("没有发现安装打印机，无法打印！"), kMbIconError);
  } else {
    outcome = RunJob(job, askPageRange);
  }
  ResetJob();
  return outcome;
}

void PrintLaunch_Install() {
  PrintJob_Hooks().launch = [](const JobLabel& label) { return Print_Launch(PrintJob{label, PrintTime_JobData()}, 1, 0); };
  PrintLaunch_Windows().mergePageHeader = [] { PageHeader_LoadFromFile(); };
}

}  // namespace kv
