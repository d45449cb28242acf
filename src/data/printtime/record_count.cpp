#include "data/printtime/record_count.h"

#include "data/access/ado_recordset.h"
#include "data/access/text_table.h"
#include "data/printtime/print_lookups.h"
#include "data/printtime/record_source.h"
#include "data/printtime/source_open.h"
#include "model/global_state.h"
#include "platform/edb/edb.h"
#include "platform/files.h"

namespace kv {

namespace {

int Low32(std::int64_t n) {
  if (n < 0) return 0;
  return n > 2147483647 ? 2147483647 : int(n);
}

int CountAdo(const DataSourceSettings& d, const Text& statement, bool& failed) {
  AdoConnection connection;
  failed = true;
  if (!SourceOpen_Connect(connection, d)) return 0;
  const Text query = SourceOpen_CountQuery(d, statement);
  int count = 0;
  if (!query.empty()) {
    AdoRecordset rs;
    rs.SetConnection(connection);
    failed = !rs.Open(query);
    if (!failed) count = Low32(rs.GetFieldInteger(0));
    rs.Close();
  }
  connection.Close();
  return count;
}

int CountText(const DataSourceSettings& d, bool& failed) {
  TextTable table;
  // The folder may open while its file is refused (too large, a field
  // beyond what a label uses): that file is unreadable, not empty.
  failed = !table.Open(DataPath_Resolve(d.text.filePath));
  const int n = failed ? 0 : table.CountRows();
  table.Close();
  return n;
}

// The data file of a file kind ("" for servers, record files and custom texts).
Text DataFileOf(const DataSourceSettings& d) {
  switch (d.kind) {
    case kSourceText: return d.text.filePath;
    case kSourceExcel: return d.excel.filePath;
    case kSourceAccess: return d.access.filePath;
    case kSourceDbf: return d.dbf.filePath;
    case kSourceSqlite: return d.sqlite.filePath;
    default: return {};
  }
}

int CountMysql(const DataSourceSettings& d, const Text& statement) {
  auto db = SourceOpen_Mysql(d.mysql);
  if (!db) return 0;
  auto result = db->Query(SourceOpen_RecordQuery(d, statement));
  return result ? Low32(std::int64_t(result->rows.size())) : 0;
}

int CountSqlite(const DataSourceSettings& d, const Text& statement, bool& failed) {
  failed = true;
  auto db = SourceOpen_Sqlite(d.sqlite);
  if (!db) return 0;
  auto result = db->Query(SourceOpen_CountQuery(d, statement));
  failed = !result;
  if (!result || result->rows.empty() || result->rows[0].empty()) return 0;
  double n = 0;
  return result->rows[0][0].ToDouble(n) ? Low32(std::int64_t(n)) : 0;
}

int CountEdb(const DataSourceSettings& d) {
  EdbEngine& engine = Edb_Engine();
  // An alias of its own, so that a file the windows hold open stays theirs.
  const char* alias = "kvz";
  if (engine.IsOpen(alias)) engine.Close(alias);
  if (!engine.Open(DataPath_Local(DataPath_Resolve(d.edb.filePath)), alias, d.edb.password)) return 0;
  engine.Select(alias);
  const int n = engine.RecordCount();
  engine.Close(alias);
  return n;
}

}  // namespace

int DataSource_CountRecords(const DataSourceSettings& d, bool* unreadable) {
  if (unreadable) *unreadable = false;
  const RecordSource source = RecordSource_Of(d);
  if (source.form == RecordSource::kRange) return source.RangeCount();
  const Text& statement = source.statement;
  bool failed = false;
  int count = 0;
  switch (d.kind) {
    case kSourceText: count = CountText(d, failed); break;
    case kSourceMySql: return CountMysql(d, statement);
    case kSourceEdb: return CountEdb(d);
    case kSourceSqlite: count = CountSqlite(d, statement, failed); break;
    case kSourceExcel: case kSourceAccess: case kSourceSqlServer: case kSourceDbf:
    case kSourceOracle: case kSourceDb2: case kSourceCustom:
      count = CountAdo(d, statement, failed);
      break;
    default: return 0;
  }
  const Text file = DataFileOf(d);
  if (failed && unreadable && !file.empty()) *unreadable = File_IsRegular(DataPath_Local(DataPath_Resolve(file)));
  return count;
}

Text DataSources_CountRecords() {
  if (!Print_CountVariableObjects(nullptr, false)) return {};
  GlobalState& s = state();
  Text unreadableFile;
  for (int i = 1; i <= s.labelObjects.Count(); ++i) {
    LabelObject& o = *s.labelObjects.At(i);
    if (o.body.kind != kKindDataSource) continue;
    bool unreadable = false;
    const int count = DataSource_CountRecords(o.body.dataSource, &unreadable);
    o.body.dataSource.recordCount = count;
    s.printSettings.quantity = count;
    if (unreadable && unreadableFile.empty()) unreadableFile = TextPath_FileName(DataPath_Resolve(DataFileOf(o.body.dataSource)));
  }
  return unreadableFile;
}

}  // namespace kv
