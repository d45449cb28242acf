/*
 * Turns a bound object's field, or the copies field, into the value printed for one record.
 * Binding resolves a source name to two positions, one in the job's objects and one in the
 * connection table. Reading then takes the value from that shared connection entry and calls the
 * record reader only when the entry holds no values for the record. A failure stored in the entry
 * makes later reads of the same source abort without another message. Because bindings are
 * positions, the connection table has to be built before binding, and a change to the table or the
 * object order calls for binding again.
 */
#include "data/printtime/field_values.h"

#include <sys/stat.h>

#include "data/access/text_table.h"
#include "data/binding/binding_lists.h"
#include "data/printtime/connection_table.h"
#include "data/printtime/print_lookups.h"
#include "data/printtime/quantity_sum.h"
#include "data/printtime/record_count.h"
#include "data/printtime/record_source.h"
#include "model/translation.h"
#include "model/ui_service.h"
#include "output/print_data.h"
#include "platform/text.h"
#include "printjob/job_engine.h"

namespace kv {

namespace {

void ShowError(const Text& text) { Ui_MessageBox(text, kMbOk | kMbIconError); }

// Gives the untranslated text, which the caller passes through Tr. Kinds without a case of their
// own, such as kSourceCustom, get the general database message.
const char* AbortMessage(int kind) {
  switch (kind) {
    case kSourceText: return "连接TXT文件失败！";
    case kSourceExcel: return "连接EXCEL数据表失败！";
    case kSourceAccess: return "连接Access数据库失败！";
    case kSourceMySql: return "连接MYSQL服务器失败！";
    case kSourceSqlServer: return "连接SQLServer服务器失败！";
    case kSourceEdb: return "连接EDB数据库(*.edb)失败！";
    case kSourceDbf: return "连接DBF数据库(*.dbf)失败！请联系我们获取技术支持！";
    case kSourceOracle: return "连接Oracle服务器失败！";
    case kSourceSqlite: return "连接Sqlite数据库失败！";
    case kSourceDb2: return "连接DB2服务器失败！";
    default: return "连接数据库失败！";
  }
}

}  // namespace

FieldBinding PrintData_BindField(const JobLabel& job, int objectIndex, int mode) {
  FieldBinding binding;
  if (mode == 1) {
    binding.sourceName = job.settings.copies.sourceName;
    binding.fieldIndex = job.settings.copies.fieldIndex;
  } else if (const LabelObject* o = job.Object(objectIndex)) {
    binding.sourceName = DataBind_SourceNameOf(*o);
    binding.fieldIndex = DataBind_FieldIndexOf(*o);
  }
  if (binding.sourceName.empty()) return binding;
  // Names may repeat: this takes the first source of the name, as PrintData_FindConnection takes
  // the first entry, so settings and connection belong together.
  binding.source = DataSource_Named(job.objects, binding.sourceName, SourceMatch::kFirst);
  binding.connection = PrintData_FindConnection(binding.sourceName);
  return binding;
}

void PrintData_BindFields(JobLabel& job) {
  job.fields.clear();
  job.fields.reserve(std::size_t(job.objects.Count()));
  for (int i = 1; i <= job.objects.Count(); ++i) {
    const LabelObject& o = *job.objects.At(i);
    // Unbound objects get an empty binding to hold their place, because object i is later looked
    // up at fields[i - 1].
    job.fields.push_back(DataBind_IsBound(o) ? PrintData_BindField(job, i, 0) : FieldBinding{});
  }
  job.copiesField = PrintData_BindField(job, 0, 1);
  job.fieldsBound = true;
}

namespace {

PrintValue ReadBound(const JobLabel& job, const FieldBinding& binding, int record) {
  const Text& sourceName = binding.sourceName;
  const int fieldIndex = binding.fieldIndex;
  const LabelObject* sourceObject = binding.source > 0 ? job.Object(binding.source) : nullptr;
  if (!sourceObject) {
    ShowError(Tr("没有正确连接数据库！") + "\r\n" + Tr("请选择数据源并指定连接字段名！"));
    return PrintValue::AbortMarker();
  }
  const DataSourceSettings& settings = sourceObject->body.dataSource();
  SourceConnection* entry = PrintData_Connection(binding.connection);
  if (!entry) {
    // A source added or renamed since the table was built has no entry yet.
    return PrintValue::NoRecordMarker();
  }
  // The cache is keyed by the job's record number. If three objects share a source, the first read
  // of record 7 fills the values and the other two reuse them; asking for record 8 empties the
  // list, which triggers the next read below.
  if (entry->cachedRecord != record) {
    entry->values.Clear();
    entry->cachedRecord = record;
  }
  const int kind = settings.kind;
  if (kind < kSourceText || kind > kSourceCustom) return PrintValue::NoRecordMarker();
  const RecordSource range = RecordSource_Of(settings);
  if (record < 1 || settings.recordCount < record) return PrintValue::NoRecordMarker();
  // The record number counts from 1 within the chosen range, so it is checked against the range's
  // length here and turned into a source position only for the reader.
  if (range.form == RecordSource::kRange && record > range.RangeCount()) return PrintValue::NoRecordMarker();
  if (kind == kSourceExcel && fieldIndex == 0) {
    ShowError(Tr(AbortMessage(kind)));
    return PrintValue::AbortMarker();
  }
  // A failure ends the source for the job and is said once: the other
  // objects of the label would meet it again.
  if (entry->failure != BackendFailure::kNone) return PrintValue::AbortMarker();
  if (entry->values.Empty()) {
    const ReaderResult r = PrintData_ReadRecord(job.folder, *entry, settings, range.Position(record), range.statement);
    if (r == ReaderResult::kAbort) {
      if (entry->failure == BackendFailure::kChanged) {
        ShowError(Tr("数据文件“") + DataPath_Resolve(job.folder, settings.text.filePath) + Tr("”在打印中被改动，第") +
                  std::to_string(record) + Tr("条记录已无法读取，打印已停止！"));
        return PrintValue::AbortMarker();
      }
      // Without a statement of the user's the query is the kind's own: its
      // failure is the data file's (or the connection's).
      const bool stated = !range.statement.empty() && DataSource_TakesStatement(kind);
      const Text file = DataSource_FileOf(settings);
      const Text cause = SourceFailure_Message(
          {entry->failure, sourceName, file.empty() ? Text() : TextPath_FileName(DataPath_Resolve(job.folder, file)),
           entry->failureDetail,
           stated         ? CountFailure::Part::kStatement
           : file.empty() ? CountFailure::Part::kConnection
                          : CountFailure::Part::kFile});
      // A text file gone since the count (or never there) is named.
      const Text textFile = kind == kSourceText ? DataPath_Resolve(job.folder, settings.text.filePath) : Text();
      struct stat st {};
      if (kind == kSourceText && entry->failure == BackendFailure::kNone && ::stat(textFile.c_str(), &st) != 0) {
        ShowError(Tr("数据源的文件不存在，无法打开：") + textFile);
        // The reader left no failure for a missing file, so one is set here; otherwise the next
        // object on this source would show the message again.
        entry->failure = BackendFailure::kFailed;
      } else if (entry->failure == BackendFailure::kStopped) {
        // A stop while the records load ends the job as a stop between
        // labels does, and says so.
        Ui_MessageBox(Tr("打印被中止，标签没有全部打印。"), kMbOk | kMbIconWarning);
      } else {
        ShowError(cause.empty() ? Tr(AbortMessage(kind)) : cause);
      }
      return PrintValue::AbortMarker();
    }
    if (r == ReaderResult::kNoRecord || entry->values.Empty()) return PrintValue::NoRecordMarker();
  }
  Text value;
  // With field index 2, a text or Excel source gives its second value and the other kinds their
  // third.
  if (!PrintData_PickField(entry->values, kind, fieldIndex, value)) return PrintValue::NoRecordMarker();
  if (value.size() > kMaxFieldValueBytes) {
    // No label shows a value this long, and laying it out would take minutes.
    ShowError(Tr("数据源“") + sourceName + Tr("”第") + std::to_string(record) + Tr("条记录的字段值过长（超过1MB），无法打印！"));
    // Ends the source for the job, including objects bound to its shorter fields.
    entry->failure = BackendFailure::kTooLarge;
    return PrintValue::AbortMarker();
  }
  return PrintValue::Of(std::move(value));
}

}  // namespace

PrintValue PrintData_ReadField(const JobLabel& job, int objectIndex, int record, int mode) {
  if (!job.fieldsBound) return ReadBound(job, PrintData_BindField(job, objectIndex, mode), record);
  if (mode == 1) return ReadBound(job, job.copiesField, record);
  // An index outside the bound list, such as an object added after binding, gets an empty binding.
  if (objectIndex < 1 || std::size_t(objectIndex) > job.fields.size()) return ReadBound(job, FieldBinding{}, record);
  return ReadBound(job, job.fields[std::size_t(objectIndex) - 1], record);
}

}  // namespace kv
