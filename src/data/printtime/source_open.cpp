/*
 * Turns stored data source settings into something that can be read: an open connection or
 * backend, plus the SQL text that lists or counts the records. SourceOpen_Connect serves the kinds
 * reached through AdoConnection, while MySQL and SQLite have openers of their own that return a
 * DataBackend. The two query builders share TableOf, so both name the same table for the same
 * settings. An empty text or a false result means the settings cannot be used, and callers have to
 * test for it.
 */
#include "data/printtime/source_open.h"

#include <cctype>

#include "data/access/backend.h"
#include "data/access/connection_text.h"
#include "data/access/text_table.h"
#include "data/printtime/record_source.h"
#include "platform/text.h"

namespace kv {

namespace {

// Works on its own copy of the argument. The cast to unsigned char is needed because std::toupper
// is undefined for negative values, which GBK bytes above 127 become where char is signed.
Text Upper(Text s) {
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The table the kind reads, in statement form; "" when unusable.
Text TableOf(const std::string& folder, const DataSourceSettings& d) {
  switch (d.kind) {
    case kSourceExcel: return DataSource_TableSql(DataSource_ExcelSheet(d.excel.sheetName), d.kind);
    case kSourceAccess: {
      Text table;
      // The failure leaves as an empty text, which both query builders pass on instead of
      // producing a select without a table name.
      if (!DataSource_AccessTable(d.access, table)) return {};
      return DataSource_TableSql(table, d.kind);
    }
    case kSourceMySql: return DataSource_TableSql(d.mysql.table, d.kind);
    case kSourceSqlServer: return DataSource_TableSql(d.sqlServer.table, d.kind);
    // For DBF and EDB the file itself is the table, so a path ending in goods.dbf hands goods.dbf
    // to DataSource_TableSql, extension included.
    case kSourceDbf: return DataSource_TableSql(TextPath_FileName(DataPath_Resolve(folder, d.dbf.filePath)), d.kind);
    case kSourceEdb: return DataSource_TableSql(TextPath_FileName(DataPath_Resolve(folder, d.edb.filePath)), d.kind);
    case kSourceOracle: return DataSource_TableSql(d.oracle.table, d.kind);
    case kSourceSqlite: return DataSource_TableSql(d.sqlite.table, d.kind);
    case kSourceDb2: return DataSource_TableSql(d.db2.table, d.kind);
    case kSourceCustom: return DataSource_TableSql(d.custom.table, d.kind);
    default: return {};
  }
}

// Kinds whose count query puts an alias behind the bracketed subquery. SQL Server, for one,
// rejects a derived table that has no name.
bool NamesDerivedTable(int kind) {
  return kind == kSourceSqlServer || kind == kSourceOracle || kind == kSourceDb2 || kind == kSourceCustom;
}

}  // namespace

bool SourceOpen_Connect(const std::string& folder, AdoConnection& connection, const DataSourceSettings& settings) {
  Text text;
  switch (settings.kind) {
    case kSourceExcel:
      // The path is resolved against the folder first and quoted last, because the resolver
      // expects a plain path.
      text = AdoConnection::ExcelText(ConnectionText_Quote(DataPath_Resolve(folder, settings.excel.filePath)));
      break;
    case kSourceAccess:
      text = AdoConnection::AccessText(ConnectionText_Quote(DataPath_Resolve(folder, settings.access.filePath)),
                                       ConnectionText_Quote(settings.access.password));
      break;
    case kSourceSqlServer: {
      const SqlServerSourceSettings& s = settings.sqlServer;
      text = AdoConnection::SqlServerOdbcText(ConnectionText_Quote(s.server), ConnectionText_Quote(s.database),
                                              ConnectionText_Quote(s.user), ConnectionText_Quote(s.password));
      break;
    }
    case kSourceDbf:
      text = DataSource_DbfConnectionText(DataPath_Resolve(folder, settings.dbf.filePath), settings.dbf.driver);
      break;
    case kSourceEdb:
      text = AdoConnection::EdbText(ConnectionText_Quote(DataPath_Resolve(folder, settings.edb.filePath)),
                                    ConnectionText_Quote(settings.edb.password));
      break;
    case kSourceOracle: text = DataSource_OracleConnectionText(settings.oracle); break;
    case kSourceDb2: text = DataSource_Db2ConnectionText(settings.db2); break;
    // A custom text is already a whole connection text, so it is used as stored, with no path
    // resolved and nothing quoted.
    case kSourceCustom: text = settings.custom.connectionText; break;
    // MySQL and SQLite end here, since the functions below open them without ADO.
    default: return false;
  }
  if (text.empty()) return false;
  return connection.OpenWithMode(text, kAdoModeRead);
}

std::unique_ptr<DataBackend> SourceOpen_Mysql(const MysqlSourceSettings& s, std::string* failure, BackendFailure* why) {
  MysqlLogin login;
  login.host = s.server;
  login.user = s.user;
  login.password = s.password;
  login.database = s.database;
  // A port outside 1 to 65535 becomes 0: 3306 passes unchanged, while -1 and 70000 both give 0.
  login.port = s.port > 0 && s.port < 65536 ? unsigned(s.port) : 0;
  BackendOptions options;
  options.readOnly = true;
  // Collected locally because failure may be null. The copy below is made on success too, so an
  // old text in *failure does not survive the call.
  std::string error;
  auto db = Backend_OpenMysql(login, options, &error, why);
  if (failure) *failure = error;
  return db;
}

std::unique_ptr<DataBackend> SourceOpen_Sqlite(const std::string& folder, const SqliteSourceSettings& s, std::string* failure,
                                               BackendFailure* why) {
  BackendOptions options;
  options.readOnly = true;
  std::string error;
  auto db = Backend_OpenSqliteFile(DataPath_Local(DataPath_Resolve(folder, s.filePath)), options, &error, why);
  if (failure) *failure = error;
  return db;
}

bool SourceOpen_RunsDb2Catalog(const DataSourceSettings& settings) {
  if (settings.kind == kSourceDb2) return true;
  // The search runs on an upper-case copy, so the letter case of the text does not matter, but the
  // braces around the driver name do.
  return settings.kind == kSourceCustom &&
         Upper(settings.custom.connectionText).find("{IBM DB2 ODBC DRIVER}") != Text::npos;
}

Text SourceOpen_RecordQuery(const std::string& folder, const DataSourceSettings& settings, const Text& statement) {
  if (!statement.empty() && DataSource_TakesStatement(settings.kind)) return statement;
  const Text table = TableOf(folder, settings);
  return table.empty() ? Text() : "select * from " + table;
}

Text SourceOpen_CountQuery(const std::string& folder, const DataSourceSettings& settings, const Text& statement) {
  if (settings.kind == kSourceMySql) return {};
  // The statement becomes a subquery: on SQL Server, select a from t gives select count(*) from
  // (select a from t) VORPA.
  if (!statement.empty() && DataSource_TakesStatement(settings.kind))
    return "select count(*) from (" + statement + ")" + (NamesDerivedTable(settings.kind) ? " VORPA" : "");
  const Text table = TableOf(folder, settings);
  return table.empty() ? Text() : "select count(*) from " + table;
}

}  // namespace kv
