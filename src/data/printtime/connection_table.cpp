#include "data/printtime/connection_table.h"

#include "data/access/ado_value.h"
#include "data/access/server_backends.h"
#include "data/access/sqlite_engine.h"
#include "data/printtime/record_source.h"
#include "data/printtime/source_open.h"
#include "model/global_state.h"
#include "model/translation.h"
#include "model/ui_service.h"
#include "platform/text.h"
#include "variable/text_segment.h"

namespace kv {

namespace {

std::vector<std::unique_ptr<SourceConnection>>& Table() {
  static std::vector<std::unique_ptr<SourceConnection>> table;
  return table;
}

bool IsNumberType(int type) {
  switch (type) {
    case kAdoSmallInt: case kAdoInteger: case kAdoSingle: case kAdoDouble: case kAdoDecimal:
    case kAdoTinyInt: case kAdoUnsignedTinyInt: case kAdoUnsignedSmallInt: case kAdoUnsignedInt:
    case kAdoBigInt: case kAdoUnsignedBigInt: case kAdoNumeric: case kAdoCurrency:
      return true;
    default: return false;
  }
}

// A record query refused, timed out, too large or stopped ends the job
// with its cause, and so does a stored statement that fails as it runs (a
// value past one of the engine's limits): its labels would print empty.
// Other failures leave the records empty as before.
bool StatementFailed(SourceConnection& e, BackendFailure why, const std::string& detail, const Text& statement) {
  if (why == BackendFailure::kNone || (why == BackendFailure::kFailed && statement.empty())) return false;
  e.failure = why;
  e.failureDetail = detail;
  return true;
}

ReaderResult ReadAdo(const std::string& folder, SourceConnection& e, const DataSourceSettings& d, int p, const Text& statement) {
  const int kind = d.kind;
  if (!e.connection.IsOpen()) {
    if (!SourceOpen_Connect(folder, e.connection, d)) {
      if (kind == kSourceDbf && !e.quiet) {
        const Text cause = e.connection.LastError().empty() ? Text() : "\r\n(" + e.connection.LastError() + ")";
        Ui_MessageBox(Lang_Translate(Text_Utf8ToGbk("DBF数据库打开失败！请联系我们获取技术支持！")) + cause,
                      kMbOk | kMbIconError);
      }
      return ReaderResult::kAbort;
    }
    e.recordset.SetConnection(e.connection);
  }
  if (!e.recordset.IsOpen()) {
    if (SourceOpen_RunsDb2Catalog(d)) {
      AdoRecordset catalog;
      catalog.SetConnection(e.connection);
      catalog.Open("select tabname,tabschema,type from syscat.tables");
      catalog.Close();
    }
    const bool opened = e.recordset.Open(SourceOpen_RecordQuery(folder, d, statement));
    if (!opened && kind == kSourceDbf) {
      // A DBF table that does not read ends the job with the reader's words.
      const BackendFailure why = e.recordset.LastFailure();
      e.failure = why == BackendFailure::kNone || why == BackendFailure::kFailed ? BackendFailure::kDamaged : why;
      e.failureDetail = e.recordset.LastError();
      return ReaderResult::kAbort;
    }
    if (!opened && StatementFailed(e, e.recordset.LastFailure(), e.recordset.LastError(), statement)) return ReaderResult::kAbort;
    e.fieldCount = e.recordset.FieldCount();
  }
  if (!e.recordset.IsOpen() || !e.recordset.Move(p - 1, 1) || e.recordset.Eof() || e.recordset.Bof())
    return ReaderResult::kNoRecord;
  int n = e.fieldCount;
  if (kind == kSourceExcel) n = DataSource_ExcelFieldCount(d.excel.allFieldNames);
  if (kind == kSourceAccess) n = d.access.allFieldNames.Count();
  if (kind == kSourceOracle) n = d.oracle.tableFieldCount;
  e.values.Clear();
  for (int i = 1; i <= n; ++i) e.values.Append(e.recordset.GetFieldText(i - 1));
  return ReaderResult::kOk;
}

// A file cut, rewritten or grown since its rows were counted stops the job:
// its rows would print blank or as other records.
ReaderResult ReadText(const std::string& folder, SourceConnection& e, const DataSourceSettings& d, int p) {
  if (!e.textTable.IsOpen() && !e.textTable.Open(DataPath_Resolve(folder, d.text.filePath), TextSource_LineCheck(d)))
    return ReaderResult::kAbort;
  const bool counted = RecordSource_Of(d).form != RecordSource::kRange;
  const Text row = e.textTable.ReadRow(p);
  if (e.textTable.Changed() || (counted && p > e.textTable.CountRows())) {
    e.failure = BackendFailure::kChanged;
    return ReaderResult::kAbort;
  }
  e.values = TextSource_SplitLine(row, d.text.separator, d.text.delimiterKind);
  return ReaderResult::kOk;
}

ReaderResult ReadMysql(const std::string& folder, SourceConnection& e, const DataSourceSettings& d, int p, const Text& statement) {
  if (!e.mysqlConnection) {
    e.mysqlConnection = SourceOpen_Mysql(d.mysql);
    if (!e.mysqlConnection) return ReaderResult::kAbort;
  }
  if (!e.mysqlResult) {
    e.mysqlResult = e.mysqlConnection->Query(SourceOpen_RecordQuery(folder, d, statement));
    if (e.mysqlResult) e.fieldCount = int(e.mysqlResult->fields.size());
    if (!e.mysqlResult && StatementFailed(e, e.mysqlConnection->LastFailure(), e.mysqlConnection->LastError(), statement))
      return ReaderResult::kAbort;
  }
  if (!e.mysqlResult || p < 1 || std::size_t(p) > e.mysqlResult->rows.size()) return ReaderResult::kNoRecord;
  const auto& row = e.mysqlResult->rows[std::size_t(p) - 1];
  e.values.Clear();
  for (std::size_t i = 0; i < row.size() && i < e.mysqlResult->fields.size(); ++i)
    e.values.Append(PrintData_MysqlValueText(row[i], e.mysqlResult->fields[i].type));
  return ReaderResult::kOk;
}

ReaderResult ReadSqlite(const std::string& folder, SourceConnection& e, const DataSourceSettings& d, int p, const Text& statement) {
  if (!e.sqliteDatabase) {
    e.sqliteDatabase = SourceOpen_Sqlite(folder, d.sqlite);
    if (!e.sqliteDatabase) return ReaderResult::kAbort;
  }
  // The result is loaded once for the job and serves every record.
  if (!e.sqliteResult) {
    e.sqliteResult = e.sqliteDatabase->Query(SourceOpen_RecordQuery(folder, d, statement));
    if (!e.sqliteResult && StatementFailed(e, e.sqliteDatabase->LastFailure(), e.sqliteDatabase->LastError(), statement))
      return ReaderResult::kAbort;
  }
  if (!e.sqliteResult || e.sqliteResult->rows.empty()) return ReaderResult::kNoRecord;
  if (p < 1 || std::size_t(p) > e.sqliteResult->rows.size()) return ReaderResult::kNoRecord;
  const auto& row = e.sqliteResult->rows[std::size_t(p) - 1];
  e.values.Clear();
  for (std::size_t i = 0; i < row.size(); ++i)
    e.values.Append(PrintData_ValueText(row[i], i < e.sqliteResult->fields.size() ? e.sqliteResult->fields[i].type
                                                                                  : kAdoVarChar));
  return ReaderResult::kOk;
}

}  // namespace

int SourceEngine_Of(int kind) {
  switch (kind) {
    case kSourceText: return kEngineText;
    case kSourceMySql: return kEngineMysql;
    case kSourceSqlite: return kEngineSqlite;
    default: return kEngineAdo;
  }
}

Text PrintData_ValueText(const AdoValue& value, int fieldType) { return AdoValue_FieldText(value, fieldType); }

Text PrintData_MysqlValueText(const AdoValue& value, int fieldType) {
  if (value.IsNullOrEmpty()) return IsNumberType(fieldType) ? "0" : "";
  switch (value.kind) {
    case AdoValue::kInteger: return std::to_string(value.integer);
    case AdoValue::kDecimal: return value.text;  // as the server sent it: a price keeps its cents
    default: return AdoValue_FieldText(value, fieldType);
  }
}

int PrintData_ConnectionCount() { return int(Table().size()); }

SourceConnection* PrintData_Connection(int index) {
  if (index < 1 || index > PrintData_ConnectionCount()) return nullptr;
  return Table()[std::size_t(index) - 1].get();
}

void SourceConnection_Close(SourceConnection& e) {
  switch (e.engine) {
    case kEngineAdo:
      e.recordset.Close();
      e.connection.Close();
      break;
    case kEngineMysql:
      e.mysqlResult.reset();
      e.mysqlConnection.reset();
      break;
    case kEngineText: e.textTable.Close(); break;
    case kEngineSqlite:
      e.sqliteResult.reset();
      e.sqliteDatabase.reset();
      break;
    default: break;
  }
}

void PrintData_CloseAll() {
  for (auto& e : Table()) SourceConnection_Close(*e);
  Table().clear();
}

void PrintData_ResetConnections(LabelDocument& doc) {
  PrintData_CloseAll();
  const List<LabelObject>& objects = doc.labelObjects;
  for (int i = 1; i <= objects.Count(); ++i) {
    const LabelObject& o = *objects.At(i);
    if (o.body.kind != kKindDataSource) continue;
    auto entry = std::make_unique<SourceConnection>();
    entry->name = o.caption;
    entry->engine = SourceEngine_Of(o.body.dataSource().kind);
    Table().push_back(std::move(entry));
  }
}

int PrintData_FindConnection(const Text& name) {
  for (std::size_t i = 0; i < Table().size(); ++i) {
    if (Table()[i]->name == name) return int(i) + 1;
  }
  return 0;
}

ReaderResult PrintData_ReadRecord(const std::string& folder, SourceConnection& e, const DataSourceSettings& d, int p, const Text& statement) {
  ++e.readerCalls;
  switch (d.kind) {
    case kSourceText: return ReadText(folder, e, d, p);
    case kSourceMySql: return ReadMysql(folder, e, d, p, statement);
    case kSourceSqlite: return ReadSqlite(folder, e, d, p, statement);
    case kSourceExcel: case kSourceAccess: case kSourceSqlServer: case kSourceDbf: case kSourceEdb:
    case kSourceOracle: case kSourceDb2: case kSourceCustom:
      return ReadAdo(folder, e, d, p, statement);
    default: return ReaderResult::kNoRecord;
  }
}

}  // namespace kv

namespace kv {

bool PrintData_PickField(const List<Text>& values, int kind, int fieldIndex, Text& out) {
  const int place = kind == kSourceText || kind == kSourceExcel ? fieldIndex : fieldIndex + 1;
  const Text* value = values.At(place);
  if (!value || (kind != kSourceText && value->empty())) return false;
  out = *value;
  return true;
}

}  // namespace kv
