// What the server data source windows (MySQL, SQL Server, Oracle, DB2 and
// a typed connection text) do with a server, without widgets: connect with
// the connection fields of the kind's settings record, list the catalog's
// tables, a table's fields, count, preview one column and run the user's
// statement. Every connection is read-only and is made as print time makes
// it (source_open.h). Only tables the catalog listed are queried, each
// quoted by the kind's rule. One call at a time; a call may run on a worker
// thread while the window waits.
#pragma once

#include <memory>
#include <vector>

#include "data/access/ado_connection.h"
#include "data/access/backend.h"
#include "data_windows/source_window_logic.h"
#include "model/common_records.h"
#include "model/data_source_settings.h"
#include "model/list.h"
#include "model/label_document.h"

namespace kv {

// Kinds with a server window: MySQL, SQL Server, Oracle, DB2, custom text.
bool ServerSource_IsServerKind(int kind);

class ServerSource {
 public:
  explicit ServerSource(LabelDocument& doc, int kind) : kind_(kind), doc_(doc) {}
  ~ServerSource() { Close(); }
  ServerSource(LabelDocument& doc, const ServerSource&) = delete;
  ServerSource& operator=(const ServerSource&) = delete;

  // Connects with the connection fields of settings' record of this kind
  // (the other fields are not read); closes an earlier connection first.
  bool Connect(const DataSourceSettings& settings);
  void Close();
  bool IsOpen() const;
  int kind() const { return kind_; }

  // The catalog. SQL Server: user tables, or every object when allObjects.
  // DB2 (and a custom text naming its driver): "schema.table". A custom
  // text otherwise: the provider's tables (not views or system tables).
  bool Tables(bool allObjects, std::vector<Text>& names);
  // Whether the catalog listed this table (the only tables queried).
  bool Listed(const Text& table) const;

  // The columns of a listed table, in the order "select *" gives them.
  bool Fields(const Text& table, List<Text>& names);
  // Rows of a listed table; -1 when the count cannot be read.
  long long Count(const Text& table);
  // One column of a listed table, by 0-based position: at most
  // kSourcePreviewRows rows, more set when further rows exist.
  bool PreviewColumn(const Text& table, int column, SourcePreview& out);
  // The user's statement, as typed: its own columns, at most
  // kSourcePreviewRows rows, and in rows the number of rows it gave.
  bool RunStatement(const Text& statement, SourcePreview& out, long long& rows);

  // Why the last call failed (engine text), for the status bar.
  const std::string& LastError() const { return error_; }
  // The engine's failure of the last call that failed.
  BackendFailure LastFailure() const { return failure_; }

 private:
  std::unique_ptr<AdoResult> Query(const Text& sql, const std::vector<AdoValue>& params = {});
  Text TableSql(const Text& table) const;
  bool ReadsDb2Catalog() const;

  int kind_;
  Text customText_;
  std::unique_ptr<DataBackend> mysql_;
  AdoConnection ado_;
  std::vector<Text> listed_;
  std::string error_;
  BackendFailure failure_ = BackendFailure::kNone;
  LabelDocument& doc_;
};

}  // namespace kv
