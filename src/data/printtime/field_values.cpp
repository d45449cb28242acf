#include "data/printtime/field_values.h"

#include "data/binding/binding_lists.h"
#include "data/printtime/connection_table.h"
#include "data/printtime/launch_checks.h"
#include "data/printtime/print_lookups.h"
#include "data/printtime/quantity_sum.h"
#include "data/printtime/record_count.h"
#include "data/printtime/record_source.h"
#include "model/global_state.h"
#include "model/translation.h"
#include "model/ui_service.h"
#include "output/print_data.h"
#include "platform/text.h"
#include "printjob/job_engine.h"

namespace kv {

namespace {

void ShowError(const Text& text) { Ui_MessageBox(text, state().appTitle, kMbOk | kMbIconError); }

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

int FirstSourceNamed(const Text& name) { return DataSource_Named(name, SourceMatch::kFirst); }

}  // namespace

PrintValue PrintData_ReadField(int objectIndex, int record, int mode) {
  GlobalState& s = state();
  Text sourceName;
  int fieldIndex = 0;
  if (mode == 1) {
    sourceName = s.printSettings.copies.sourceName;
    fieldIndex = s.printSettings.copies.fieldIndex;
  } else if (const LabelObject* o = Objects_At(objectIndex)) {
    sourceName = DataBind_SourceNameOf(*o);
    fieldIndex = DataBind_FieldIndexOf(*o);
  }
  const int source = sourceName.empty() ? 0 : FirstSourceNamed(sourceName);
  if (source == 0) {
    ShowError(Tr("没有正确连接数据库！") + "\r\n" + Tr("请选择数据源并指定连接字段名！"));
    return PrintValue::AbortMarker();
  }
  const DataSourceSettings settings = Objects_At(source)->body.dataSource;
  const int index = PrintData_FindConnection(sourceName);
  SourceConnection* entry = PrintData_Connection(index);
  if (!entry) {
    // A source added or renamed since the table was built has no entry yet.
    return PrintValue::NoRecordMarker();
  }
  if (entry->cachedRecord != record) {
    entry->values.Clear();
    entry->cachedRecord = record;
  }
  const int kind = settings.kind;
  if (kind < kSourceText || kind > kSourceCustom) return PrintValue::NoRecordMarker();
  const RecordSource range = RecordSource_Of(settings);
  if (record < 1 || settings.recordCount < record) return PrintValue::NoRecordMarker();
  if (range.form == RecordSource::kRange && record > range.RangeCount()) return PrintValue::NoRecordMarker();
  if (kind == kSourceExcel && fieldIndex == 0) {
    ShowError(Tr(AbortMessage(kind)));
    return PrintValue::AbortMarker();
  }
  if (entry->values.Empty()) {
    const ReaderResult r = PrintData_ReadRecord(*entry, settings, range.Position(record), range.statement);
    if (r == ReaderResult::kAbort) {
      const Text cause = SourceFailure_Message({entry->failure, sourceName, {}, {}});
      if (entry->failure != BackendFailure::kStopped) ShowError(cause.empty() ? Tr(AbortMessage(kind)) : cause);
      return PrintValue::AbortMarker();
    }
    if (r == ReaderResult::kNoRecord || entry->values.Empty()) return PrintValue::NoRecordMarker();
  }
  Text value;
  if (!PrintData_PickField(entry->values, kind, fieldIndex, value)) return PrintValue::NoRecordMarker();
  if (value.size() > kMaxFieldValueBytes) {
    // No label shows a value this long, and laying it out would take minutes.
    ShowError(Tr("数据源“") + sourceName + Tr("”第") + std::to_string(record) + Tr("条记录的字段值过长（超过1MB），无法打印！"));
    return PrintValue::AbortMarker();
  }
  return PrintValue::Of(std::move(value));
}

void PrintTime_Install() {
  PrintJobData& data = PrintJob_Hooks().data;
  data.readField = [](int objectIndex, int record, const CopiesSettings* copies) {
    return PrintData_ReadField(objectIndex, record, copies ? 1 : 0);
  };
  data.closeAll = [] { PrintData_CloseAll(); };
  data.sumCopiesField = [] { return PrintData_SumField(); };
  data.countRecords = [] { return Print_CountJobRecords(); };
  PrintLaunch_Install();
}

}  // namespace kv
