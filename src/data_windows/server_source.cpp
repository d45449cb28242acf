/*
 * Runs catalog and user queries for one server kind over one of two backends: a MySQL backend held
 * directly, or an ADO connection for the other kinds. Connect picks the backend and Tables fills
 * listed_. Fields, Count and PreviewColumn refuse a table that is not in listed_, so they give
 * nothing until Tables has succeeded on the current connection. SQL text goes through Query, which
 * keeps the engine's error for the caller, and FillPreview cuts a result down to a bounded
 * preview.
 */
#include "data_windows/server_source.h"

#include <algorithm>

#include "data/printtime/record_source.h"
#include "data/printtime/source_open.h"
#include "model/data_source_settings.h"

namespace kv {

namespace {

// The rows of a result as a preview: the result's own columns, at most
// kSourcePreviewRows rows; column -1 keeps every column.
void FillPreview(const AdoResult& r, int column, SourcePreview& out) {
  out = SourcePreview{};
  if (column < 0) {
    for (const AdoFieldInfo& f : r.fields) out.columns.Append(f.name);
  } else if (column < int(r.fields.size())) {
    out.columns.Append(r.fields[std::size_t(column)].name);
  }
  // With a limit of N, a result of N + 1 rows shows N and sets more; a result of exactly N rows
  // leaves more false.
  const std::size_t shown = std::min<std::size_t>(r.rows.size(), kSourcePreviewRows);
  for (std::size_t i = 0; i < shown; ++i) {
    const std::vector<AdoValue>& row = r.rows[i];
    std::vector<Text> cells;
    for (std::size_t j = 0; j < row.size(); ++j) {
      if (column >= 0 && int(j) != column) continue;
      // The cell's position also selects its field type, so a row must not be wider than the field
      // list.
      cells.push_back(AdoValue_FieldText(row[j], r.fields[j].type));
    }
    out.rows.push_back(std::move(cells));
  }
  out.more = r.rows.size() > shown;
}

}  // namespace

bool ServerSource_IsServerKind(int kind) {
  return kind == kSourceMySql || kind == kSourceSqlServer || kind == kSourceOracle || kind == kSourceDb2 ||
         kind == kSourceCustom;
}

bool ServerSource::Connect(const DataSourceSettings& settings) {
  Close();
  DataSourceSettings d = settings;
  // This object's kind replaces whatever kind the caller's record carries, so the opener works for
  // the kind the window was made for.
  d.kind = kind_;
  if (kind_ == kSourceMySql) {
    mysql_ = SourceOpen_Mysql(d.mysql);
    if (!mysql_) error_ = "the MySQL server refused the connection";
    return mysql_ != nullptr;
  }
  // Kept because ReadsDb2Catalog needs the text again after the settings are gone.
  customText_ = d.custom.connectionText;
  if (SourceOpen_Connect(LabelDocument_Folder(doc_), ado_, d)) return true;
  // The reason is copied out before Close, so closing cannot disturb it.
  error_ = ado_.LastError();
  ado_.Close();
  return false;
}

void ServerSource::Close() {
  mysql_.reset();
  ado_.Close();
  // Names from an earlier connection must not pass Listed on the next one.
  listed_.clear();
}

bool ServerSource::IsOpen() const { return mysql_ != nullptr || ado_.IsOpen(); }

bool ServerSource::ReadsDb2Catalog() const {
  DataSourceSettings d;
  d.kind = kind_;
  d.custom.connectionText = customText_;
  return SourceOpen_RunsDb2Catalog(d);
}

std::unique_ptr<AdoResult> ServerSource::Query(const Text& sql, const std::vector<AdoValue>& params) {
  // At most one backend is open, since Connect closes both before opening either. The pointer is
  // only borrowed for this call.
  DataBackend* db = mysql_ ? mysql_.get() : (ado_.IsOpen() ? ado_.GetObject()->backend.get() : nullptr);
  if (!db) {
    error_ = "not connected";
    failure_ = BackendFailure::kFailed;
    return nullptr;
  }
  std::unique_ptr<AdoResult> r = db->QueryBound(sql, params);
  // Both values are written on failure only; after a success they still hold an earlier failure,
  // so read them only after a call that failed.
  if (!r) {
    error_ = db->LastError();
    failure_ = db->LastFailure();
  }
  return r;
}

Text ServerSource::TableSql(const Text& table) const { return DataSource_TableSql(table, kind_); }

bool ServerSource::Tables(bool allObjects, std::vector<Text>& names) {
  names.clear();
  // Emptied before anything can fail, so a failed listing leaves no table that may be queried.
  listed_.clear();
  if (!IsOpen()) return false;
  // A custom text naming the DB2 driver skips this branch and reaches the default query below,
  // like the DB2 kind.
  if (kind_ == kSourceCustom && !ReadsDb2Catalog()) {
    std::vector<AdoTableEntry> entries;
    DataBackend* db = ado_.GetObject()->backend.get();
    if (!db->ListTables(entries)) {
      error_ = db->LastError();
      return false;
    }
    for (const AdoTableEntry& e : entries)
      if (e.type == "TABLE") names.push_back(e.name);
    listed_ = names;
    return true;
  }
  Text sql;
  switch (kind_) {
    case kSourceMySql: sql = "show tables"; break;
    case kSourceSqlServer:
      sql = allObjects ? "SELECT name From sysobjects " : "SELECT name From sysobjects WHERE xtype = 'u'";
      break;
    case kSourceOracle: sql = "select table_name from user_tables"; break;
    default: sql = "select tabname,tabschema,type from syscat.tables"; break;
  }
  std::unique_ptr<AdoResult> r = Query(sql);
  if (!r || r->fields.empty()) return false;
  const bool db2 = ReadsDb2Catalog();
  // The schema in the second column is needed to build the qualified name.
  if (db2 && r->fields.size() < 2) return false;
  for (const std::vector<AdoValue>& row : r->rows) {
    const Text name = row[0].ToText();
    // A row of "ORDERS" and "APP  " becomes "APP.ORDERS".
    names.push_back(db2 ? SourceText_Trim(row[1].ToText()) + "." + name : name);
  }
  listed_ = names;
  return true;
}

bool ServerSource::Listed(const Text& table) const {
  return !table.empty() && std::find(listed_.begin(), listed_.end(), table) != listed_.end();
}

bool ServerSource::Fields(const Text& table, List<Text>& names) {
  names.Clear();
  if (!Listed(table)) return false;
  // Ordering by column_id keeps the positions equal to those of "select *", which PreviewColumn
  // indexes.
  if (kind_ == kSourceOracle) {
    // The dictionary's columns of the table, the name bound as a value.
    std::unique_ptr<AdoResult> r = Query(
        "select column_name from user_tab_columns where table_name = ? order by column_id", {AdoValue::Text(table)});
    if (!r || r->fields.empty()) return false;
    for (const std::vector<AdoValue>& row : r->rows) names.Append(row[0].ToText());
    return true;
  }
  // The condition is false for every row, so only the column descriptions come back.
  std::unique_ptr<AdoResult> r = Query("select * from " + TableSql(table) + " where 1 = 0");
  if (!r) return false;
  for (const AdoFieldInfo& f : r->fields) names.Append(f.name);
  return true;
}

long long ServerSource::Count(const Text& table) {
  if (!Listed(table)) return -1;
  std::unique_ptr<AdoResult> r = Query("select count(*) from " + TableSql(table));
  if (!r || r->rows.empty() || r->rows[0].empty()) return -1;
  double n = 0;
  if (!r->rows[0][0].ToDouble(n) || n < 0) return -1;
  return static_cast<long long>(n);
}

bool ServerSource::PreviewColumn(const Text& table, int column, SourcePreview& out) {
  out = SourcePreview{};
  if (!Listed(table) || column < 0) return false;
  Text sql = "select * from " + TableSql(table);
  // MySQL reads no more rows than the preview shows.
  if (kind_ == kSourceMySql) sql += " limit " + std::to_string(kSourcePreviewRows + 1);
  // The MySQL limit is one above the preview size, which lets FillPreview still notice further
  // rows. The other kinds send the query without a limit.
  std::unique_ptr<AdoResult> r = Query(sql);
  if (!r || column >= int(r->fields.size())) return false;
  FillPreview(*r, column, out);
  return true;
}

bool ServerSource::RunStatement(const Text& statement, SourcePreview& out, long long& rows) {
  out = SourcePreview{};
  rows = 0;
  std::unique_ptr<AdoResult> r = Query(statement);
  if (!r) return false;
  FillPreview(*r, -1, out);
  // Counts the whole result, not the rows kept in the preview.
  rows = static_cast<long long>(r->rows.size());
  return true;
}

}  // namespace kv
