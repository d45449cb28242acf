/*
 * Keeps one entry per data source object of the label for a print job and reads records through
 * it. Resetting the table creates the entries; the first read of a record connects the entry and
 * has the backend keep the query's result, and later reads fetch pages of it. Text sources go
 * through their row cursor instead. Results separate a missing record from a failure that ends the
 * job, and the entry holds the cause. Entries are numbered from 1, with 0 for none.
 */
#include "data/printtime/connection_table.h"

#include "data/access/ado_value.h"
#include "data/access/server_backends.h"
#include "data/access/sqlite_engine.h"
#include "data/printtime/record_source.h"
#include "data/printtime/source_open.h"
#include "model/translation.h"
#include "model/ui_service.h"
#include "platform/text.h"
#include "variable/text_segment.h"

namespace kv {

namespace {

// The entries are held by pointer, so one handed out by PrintData_Connection stays put when the
// table grows. It ends when the table is cleared or reset without keeping it.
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
  // A plain kFailed ends the job only when there is a stored statement; without one it returns
  // false and leaves the entry's failure as it was. Any other cause, such as a stop, ends the job
  // in both cases.
  if (why == BackendFailure::kNone || (why == BackendFailure::kFailed && statement.empty())) return false;
  e.failure = why;
  e.failureDetail = detail;
  return true;
}

// The open backend of an ADO, MySQL or SQLite entry; nullptr before it opens.
DataBackend* BackendOf(SourceConnection& e) {
  switch (e.engine) {
    case kEngineAdo: return e.connection.IsOpen() ? e.connection.GetObject()->backend.get() : nullptr;
    case kEngineMysql: return e.mysqlConnection.get();
    case kEngineSqlite: return e.sqliteDatabase.get();
    default: return nullptr;
  }
}

// Connects the entry; false (connectFailed and openDetail set) when it cannot.
bool Connect(const std::string& folder, SourceConnection& e, const DataSourceSettings& d) {
  std::string error;
  BackendFailure why = BackendFailure::kNone;
  bool ok = true;
  switch (e.engine) {
    case kEngineAdo:
      // An open connection is used again, so a second call connects nothing; the MySQL and SQLite
      // branches do the same by testing their pointers.
      ok = e.connection.IsOpen() || SourceOpen_Connect(folder, e.connection, d);
      if (!ok) error = e.connection.LastError();
      if (!ok) why = e.connection.OpenFailure();
      if (!ok && d.kind == kSourceDbf && !e.quiet) {
        const Text cause = error.empty() ? Text() : "\r\n(" + error + ")";
        Ui_MessageBox(Lang_Translate(Text_Utf8ToGbk("DBF数据库打开失败！请联系我们获取技术支持！")) + cause,
                      kMbOk | kMbIconError);
      }
      break;
    case kEngineMysql:
      if (!e.mysqlConnection) e.mysqlConnection = SourceOpen_Mysql(d.mysql, &error, &why);
      ok = e.mysqlConnection != nullptr;
      break;
    case kEngineSqlite:
      if (!e.sqliteDatabase) e.sqliteDatabase = SourceOpen_Sqlite(folder, d.sqlite, &error, &why);
      ok = e.sqliteDatabase != nullptr;
      break;
    default: return false;
  }
  if (!ok) {
    e.connectFailed = true;
    e.openDetail = error;
    e.openFailure = why;
  }
  return ok;
}

// The values of a record of the window as the engine's reader writes them.
void TakeValues(SourceConnection& e, const DataSourceSettings& d, const std::vector<AdoValue>& row) {
  const std::vector<AdoFieldInfo>& fields = e.window.fields;
  // A column past the field list is treated as plain text.
  auto type = [&](std::size_t i) { return i < fields.size() ? fields[i].type : kAdoVarChar; };
  e.values.Clear();
  if (e.engine == kEngineMysql) {
    // Stops at the shorter of the two lists, because the field's type is read directly by index.
    for (std::size_t i = 0; i < row.size() && i < fields.size(); ++i)
      e.values.Append(PrintData_MysqlValueText(row[i], fields[i].type));
    return;
  }
  if (e.engine == kEngineSqlite) {
    for (std::size_t i = 0; i < row.size(); ++i) e.values.Append(PrintData_ValueText(row[i], type(i)));
    return;
  }
  // ADO kinds read as many fields as the settings list (empty past the row).
  int n = e.fieldCount;
  if (d.kind == kSourceExcel) n = DataSource_ExcelFieldCount(d.excel.allFieldNames);
  if (d.kind == kSourceAccess) n = d.access.allFieldNames.Count();
  if (d.kind == kSourceOracle) n = d.oracle.tableFieldCount;
  for (int i = 0; i < n; ++i) {
    const std::size_t at = std::size_t(i);
    e.values.Append(at < row.size() ? AdoValue_FieldText(row[at], type(at)) : Text());
  }
}

ReaderResult ReadKept(const std::string& folder, SourceConnection& e, const DataSourceSettings& d, int p,
                      const Text& statement) {
  // Only the first read of an entry opens its records; while the window is kept, later reads go
  // straight to it and the statement is not looked at again.
  if (!e.window.Kept()) {
    const ReaderResult opened = PrintData_OpenRecords(folder, e, d, statement);
    if (opened != ReaderResult::kOk) return opened;
  }
  DataBackend* db = BackendOf(e);
  if (!db || p < 1) return ReaderResult::kNoRecord;
  bool failed = false;
  // A null row has two meanings: with failed set the backend could not deliver and the job ends,
  // otherwise p lies past the last record.
  const std::vector<AdoValue>* row = e.window.Row(*db, p, &failed);
  if (failed) {
    // The reader that keeps the records failed or was stopped: the job ends.
    e.failure = db->LastFailure() == BackendFailure::kNone ? BackendFailure::kFailed : db->LastFailure();
    e.failureDetail = db->LastError();
    return ReaderResult::kAbort;
  }
  if (!row) return ReaderResult::kNoRecord;
  TakeValues(e, d, *row);
  return ReaderResult::kOk;
}

// A file cut, rewritten or grown since its rows were counted stops the job:
// its rows would print blank or as other records.
ReaderResult ReadText(const std::string& folder, SourceConnection& e, const DataSourceSettings& d, int p) {
  // A refused file returns kAbort without setting the entry's failure; the table's own
  // LongLineRefused and Stopped flags tell those two causes.
  if (!e.textTable.IsOpen() && !e.textTable.Open(DataPath_Resolve(folder, d.text.filePath), TextSource_LineCheck(d)))
    return ReaderResult::kAbort;
  // A kRange source may ask for a row past the end and gets an empty line to split. For the other
  // forms the position comes from the counted rows, so one past the count means the file changed.
  const bool counted = RecordSource_Of(d).form != RecordSource::kRange;
  const Text row = e.textTable.ReadRow(p);
  // ReadRow gives an empty text for a changed file as for an empty line, so the change has to be
  // asked for separately, after the read.
  if (e.textTable.Changed() || (counted && p > e.textTable.CountRows())) {
    e.failure = BackendFailure::kChanged;
    return ReaderResult::kAbort;
  }
  e.values = TextSource_SplitLine(row, d.text.separator, d.text.delimiterKind);
  return ReaderResult::kOk;
}

}  // namespace

// Kinds without a case here, kind 0 among them, share the ADO engine; PrintData_ReadRecord still
// gives no record for kinds it does not list.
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
  // An empty or null value prints as 0 in a number column and as nothing in others.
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

// The kept records are dropped before the backend they were read from. The entry itself stays in
// the table and can connect again; its values and cachedRecord are not touched here.
void SourceConnection_Close(SourceConnection& entry) {
  switch (entry.engine) {
    case kEngineAdo:
      entry.window.Clear();
      entry.connection.Close();
      break;
    case kEngineMysql:
      entry.window.Clear();
      entry.mysqlConnection.reset();
      break;
    case kEngineText: entry.textTable.Close(); break;
    case kEngineSqlite:
      entry.window.Clear();
      entry.sqliteDatabase.reset();
      break;
    default: break;
  }
}

void PrintData_CloseAll() {
  for (auto& e : Table()) SourceConnection_Close(*e);
  Table().clear();
}

void PrintData_ResetConnections(LabelDocument& doc, bool keepOpened) {
  std::vector<std::unique_ptr<SourceConnection>> opened;
  // The swap takes the old entries out of the table, so PrintData_CloseAll finds it empty and
  // closes none of them. Without keepOpened they stay in and are closed.
  if (keepOpened) opened.swap(Table());
  PrintData_CloseAll();
  const List<LabelObject>& objects = doc.labelObjects;
  for (int i = 1; i <= objects.Count(); ++i) {
    const LabelObject& o = *objects.At(i);
    if (o.body.kind != kKindDataSource) continue;
    const int engine = SourceEngine_Of(o.body.dataSource().kind);
    std::unique_ptr<SourceConnection> entry;
    for (auto& kept : opened) {
      // An entry is kept only for the same caption and engine. Moving it out leaves a null behind,
      // so a second object with the same caption cannot take the same connection and gets a new
      // entry.
      if (kept && kept->name == o.caption && kept->engine == engine) {
        entry = std::move(kept);
        break;
      }
    }
    if (!entry) {
      entry = std::make_unique<SourceConnection>();
      entry->name = o.caption;
      entry->engine = engine;
    }
    // The counts of the job read no records: every entry starts at none.
    entry->values.Clear();
    // A kept entry still holds its connection and records, but no record counts as read yet.
    entry->cachedRecord = 0;
    entry->readerCalls = 0;
    Table().push_back(std::move(entry));
  }
  // What is left belongs to sources that were removed, renamed or moved to another engine.
  for (auto& left : opened) {
    if (left) SourceConnection_Close(*left);
  }
}

ReaderResult PrintData_OpenRecords(const std::string& folder, SourceConnection& entry,
                                   const DataSourceSettings& settings, const Text& statement) {
  // The results of an earlier try are cleared first, so the open fields describe this call alone.
  entry.connectFailed = false;
  entry.openFailure = BackendFailure::kNone;
  entry.openDetail.clear();
  if (entry.window.Kept()) return ReaderResult::kOk;
  if (!Connect(folder, entry, settings)) return ReaderResult::kAbort;
  DataBackend* db = BackendOf(entry);
  if (!db) return ReaderResult::kAbort;
  if (entry.engine == kEngineAdo && SourceOpen_RunsDb2Catalog(settings)) {
    AdoRecordset catalog;
    catalog.SetConnection(entry.connection);
    catalog.Open("select tabname,tabschema,type from syscat.tables");
    catalog.Close();
  }
  // A statement given for a kind that takes none is not checked here.
  const bool stated = !statement.empty() && DataSource_TakesStatement(settings.kind);
  // The statement itself first: one that may not run says so before it runs.
  if (stated && !db->CheckStatement(statement)) {
    entry.openFailure = db->LastFailure();
    entry.openDetail = db->LastError();
    StatementFailed(entry, entry.openFailure, entry.openDetail, statement);
    // Ends the job whatever the cause; StatementFailed is called only to record it in the entry.
    return ReaderResult::kAbort;
  }
  const Text query = SourceOpen_RecordQuery(folder, settings, statement);
  // An empty query counts as kFailed with no detail, and the backend is not asked, since its last
  // error would belong to something else.
  if (query.empty() || !entry.window.Keep(*db, query)) {
    entry.openFailure = query.empty() ? BackendFailure::kFailed : db->LastFailure();
    entry.openDetail = query.empty() ? Text() : Text(db->LastError());
    // A DBF table that does not read ends the job with the reader's words.
    if (settings.kind == kSourceDbf) {
      // A missing or general cause becomes kDamaged; a more exact one, such as a stop, is passed
      // on unchanged.
      entry.failure = entry.openFailure == BackendFailure::kNone || entry.openFailure == BackendFailure::kFailed
                      ? BackendFailure::kDamaged
                      : entry.openFailure;
      entry.failureDetail = entry.openDetail;
      return ReaderResult::kAbort;
    }
    if (StatementFailed(entry, entry.openFailure, entry.openDetail, statement)) return ReaderResult::kAbort;
    // The job goes on without records here, while openFailure and openDetail still tell why.
    return ReaderResult::kNoRecord;
  }
  entry.fieldCount = int(entry.window.fields.size());
  return ReaderResult::kOk;
}

bool RecordWindow::Keep(DataBackend& db, const std::string& sql) {
  // Clearing first leaves count at -1 if the query fails, so the old result is not taken for the
  // new one.
  Clear();
  std::int64_t kept = 0;
  if (!db.Spool(sql, {}, fields, kept)) return false;
  count = kept;
  return true;
}

const std::vector<AdoValue>* RecordWindow::Row(DataBackend& db, std::int64_t p, bool* failed) {
  *failed = false;
  if (p < 1 || p > count) return nullptr;
  // Holds one page of up to kRows records that starts at the record asked for. With first = 1 and
  // 100 rows held, p = 100 is found at place 99, while p = 101 drops the page and loads from 101.
  // Reading in order therefore costs one fetch per page; going back before first fetches again.
  if (p < first || p >= first + std::int64_t(rows.size())) {
    rows.clear();
    first = p;
    if (!db.SpooledRows(p, kRows, rows)) {
      // A half-filled page is dropped, so the next call fetches again instead of serving it.
      rows.clear();
      *failed = true;
      return nullptr;
    }
  }
  const std::size_t at = std::size_t(p - first);
  return at < rows.size() ? &rows[at] : nullptr;
}

void RecordWindow::Clear() {
  fields.clear();
  rows.clear();
  count = -1;
  first = 1;
}

// The first entry wins when captions repeat. The result fits PrintData_Connection, which gives
// nullptr for the 0 of no match.
int PrintData_FindConnection(const Text& name) {
  for (std::size_t i = 0; i < Table().size(); ++i) {
    if (Table()[i]->name == name) return int(i) + 1;
  }
  return 0;
}

ReaderResult PrintData_ReadRecord(const std::string& folder, SourceConnection& entry,
                                  const DataSourceSettings& settings, int position, const Text& statement) {
  // Counts each attempt, including those that fail or find no record.
  ++entry.readerCalls;
  switch (settings.kind) {
    case kSourceText: return ReadText(folder, entry, settings, position);
    case kSourceMySql: case kSourceSqlite:
    case kSourceExcel: case kSourceAccess: case kSourceSqlServer: case kSourceDbf: case kSourceEdb:
    case kSourceOracle: case kSourceDb2: case kSourceCustom:
      return ReadKept(folder, entry, settings, position, statement);
    default: return ReaderResult::kNoRecord;
  }
}

}  // namespace kv

namespace kv {

bool PrintData_PickField(const List<Text>& values, int kind, int fieldIndex, Text& out) {
  // The values are numbered from 1. Text and Excel bindings already count that way, while the
  // other kinds carry positions from 0: index 2 picks value 2 for a text source and value 3 for
  // MySQL.
  const int place = kind == kSourceText || kind == kSourceExcel ? fieldIndex : fieldIndex + 1;
  const Text* value = values.At(place);
  // An empty field is a valid result only for text sources; for the others it returns false like a
  // missing one, and out keeps what it held.
  if (!value || (kind != kSourceText && value->empty())) return false;
  out = *value;
  return true;
}

}  // namespace kv
