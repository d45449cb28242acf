#include "data/printtime/job_data.h"

#include "data/binding/binding_lists.h"
#include "data/printtime/connection_table.h"
#include "data/printtime/field_values.h"
#include "data/printtime/quantity_sum.h"
#include "data/printtime/print_lookups.h"
#include "data/printtime/record_count.h"
#include "data/printtime/record_source.h"
#include "printjob/job_engine.h"
#include "model/translation.h"
#include "model/ui_service.h"
#include "platform/hook_tables.h"
#include "platform/text.h"

namespace kv {

namespace {

void Say(const Text& text, std::int32_t icon) { Ui_MessageBox(text, kMbOk | icon); }

// The header object shares its data source with another object (checked
// only for a header that is on, comes from an object and is bound).
bool HeaderSourceShared(LabelDocument& doc) {
  const PrintSettings& p = doc.printSettings;
  if (p.pageHeaderOn != 1 || p.pageHeader.source != kHeaderFromObject) return false;
  const LabelObject* header = doc.labelObjects.At(ObjectList_FindByName(doc, p.pageHeader.objectName));
  return header && DataBind_IsBound(*header) && !DataBind_IsSourceExclusive(doc, p.pageHeader.objectName);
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

// Why the label's sources cannot take part in a job; "" when they can.
Text SourcesRefusal(LabelDocument& doc) {
  if (HeaderSourceShared(doc)) {
    return Tr("页眉图形") + Tr("“") + doc.printSettings.pageHeader.objectName + Tr("”") +
           Tr("连接的数据源不能被其他图形连接，请设置为独享！");
  }
  // A data file that is not there is named, not reported as no records.
  bool notAFile = false;
  if (const Text missing = MissingSourceFile(doc, &notAFile); !missing.empty()) {
    return (notAFile ? Tr("数据源的文件不是普通文件（是文件夹、管道或设备），无法读取：") : Tr("数据源的文件不存在，无法打开："))
           + missing;
  }
  return Text();
}

// A count as a window or the launch asks it: what the count failed on, said
// as a refusal, and whether a stop request ended it.
int CountWhy(LabelDocument& doc, bool intoJob, Text& refusal, std::int32_t& icon, bool& stopped) {
  CountFailure failure;
  const int records = Print_CountJobRecords(doc, failure, intoJob);
  stopped = failure.why == BackendFailure::kStopped;
  refusal = stopped ? Text() : Print_FailedCountMessage(records, failure, icon);
  return records;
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

void PrintTime_InstallJobData() {
  PrintJob_Hooks().jobData = [](LabelDocument& doc) { return PrintTime_JobData(doc); };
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
    return CountWhy(doc, false, refusal, icon, stopped);
  };
  data.countRecordsForJob = [&doc](Text& refusal, std::int32_t& icon, bool& stopped) {
    return CountWhy(doc, true, refusal, icon, stopped);
  };
  data.sourcesRefusal = [&doc] { return SourcesRefusal(doc); };
  data.resetConnections = [&doc](bool keepCounted) { PrintData_ResetConnections(doc, keepCounted); };
  return data;
}

}  // namespace kv
