// Opening a data source by kind, shared by the record count, the print-time
// readers and the quantity sums: the connection of each kind and the
// statements that read and count its records. Every connection made here
// is read-only: printing never changes a data source, whatever a stored
// statement says.
#pragma once

#include <memory>

#include "data/access/ado_connection.h"
#include "data/access/backend.h"
#include "model/common_records.h"
#include "model/data_source_settings.h"
#include "model/label_document.h"

namespace kv {

// Connects an ADO kind (Excel, Access, SQL Server, DBF, Oracle, DB2, custom).
bool SourceOpen_Connect(const std::string& folder, AdoConnection& connection, const DataSourceSettings& settings);
// *failure (when given) holds the client library's words when it fails.
std::unique_ptr<DataBackend> SourceOpen_Mysql(const MysqlSourceSettings& s, std::string* failure = nullptr,
                                              BackendFailure* why = nullptr);
// The file must exist; it is never created.
std::unique_ptr<DataBackend> SourceOpen_Sqlite(const std::string& folder, const SqliteSourceSettings& s,
                                               std::string* failure = nullptr, BackendFailure* why = nullptr);
// DB2, and a custom text naming the IBM DB2 ODBC driver, read the catalog first.
bool SourceOpen_RunsDb2Catalog(const DataSourceSettings& settings);
// The table or sheet statement of the kind, or the statement when given;
// "" when the source names no usable table (an Access table index outside
// its list).
Text SourceOpen_RecordQuery(const std::string& folder, const DataSourceSettings& settings, const Text& statement);
// The count statement of the kind ("" for MySQL, which counts the rows of
// the record query, and where the table is unusable).
Text SourceOpen_CountQuery(const std::string& folder, const DataSourceSettings& settings, const Text& statement);

}  // namespace kv
