// SQLite under the backends: the SQLite-file backend, and the in-memory
// database into which the file engines load the tables a statement names.
#pragma once

#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

#include "data/access/backend.h"

namespace kv {

// Runs one statement (GBK text, "?" placeholders bound from params) on a
// database and keeps the whole result. ADO types come from the declared
// column types ("ADO<n>" as the in-memory tables declare them, or SQLite's
// own INTEGER, REAL, TEXT, DATE ...), else from the first value's storage
// class. readOnly refuses a statement that would write (the engine's own
// verdict on the prepared statement). The statement runs at most
// timeoutSeconds (0: no bound) and ends at a stop request; its rows may
// take kResultMemoryBudget; with a sink they go to it instead, one row of
// at most kRowMemoryLimit at a time. *failure says why it failed.
std::unique_ptr<AdoResult> Sqlite_Run(sqlite3* db, const std::string& sqlGbk, const std::vector<AdoValue>& params,
                                      bool readOnly, int timeoutSeconds, std::string& error, BackendFailure& failure,
                                      RowSink* sink = nullptr);

// Prepares one statement as Sqlite_Run does, with its refusals; nullptr with
// error and *failure set when it may not run.
sqlite3_stmt* Sqlite_Prepare(sqlite3* db, const std::string& sqlGbk, bool readOnly, std::string& error,
                             BackendFailure& failure);

// Lets statements on db only read: an authorizer that allows selecting,
// reading and ordinary functions (no ATTACH, PRAGMA, writes or extension
// functions), defensive mode, no fts3_tokenizer, no extension loading, and
// no value longer than kValueMemoryLimit.
// While *internal (when given) is true, everything is allowed: the file
// engines set it while they load their own tables.
void Sqlite_AllowOnlyReading(sqlite3* db, const bool* internal);

// The SQLite affinity word that stores values of an ADO type unchanged.
const char* Sqlite_AffinityOf(int adoType);

// A table as a reader of outside bytes hands it back whole (the .xls and
// Access readers' tables and catalogs).
struct LoadedTable {
  std::vector<AdoFieldInfo> fields;
  std::vector<std::vector<AdoValue>> rows;
};

// Where a file engine puts a table as it reads it: its fields once, then
// its rows one at a time, which the engine does not keep. false ends the
// reading (error says why).
class TableSink {
 public:
  virtual ~TableSink() = default;
  virtual bool Fields(const std::vector<AdoFieldInfo>& fields) = 0;
  virtual bool Row(std::vector<AdoValue>& row) = 0;
  std::string error;
};

// A sink that creates the table (GBK name and fields) in db and inserts
// each row as it comes, in one transaction that Finish commits.
class SqliteTableWriter : public TableSink {
 public:
  SqliteTableWriter(sqlite3* db, std::string nameGbk) : db_(db), name_(std::move(nameGbk)) {}
  ~SqliteTableWriter() override;
  bool Fields(const std::vector<AdoFieldInfo>& fields) override;
  bool Row(std::vector<AdoValue>& row) override;
  bool Finish();

 private:
  sqlite3* db_;
  std::string name_;
  sqlite3_stmt* insert_ = nullptr;
  std::size_t width_ = 0;
  bool open_ = false;
};

// The file engines: what a source offers and how a table of it is read.
class TableSource {
 public:
  virtual ~TableSource() = default;
  // Every table of the source (GBK names) with its schema type.
  virtual std::vector<AdoTableEntry> Tables() = 0;
  // Further names a table answers to (e.g. "goods" for "goods.dbf").
  virtual std::vector<std::string> OtherNames(const std::string& /*table*/) { return {}; }
  // Reads the table into out, a row at a time.
  virtual bool Load(const std::string& table, TableSink& out, std::string& error) = 0;
};

// A file source: statements run on a working SQLite database that holds
// the source's tables, each loaded when a statement first names it. The
// database is a private file of SQLite's own (deleted as it opens) with a
// page cache of a few MB, so that what the reader holds does not grow with
// the source's files. Nothing is written back: statements that would
// change data are refused.
class FileSourceBackend : public DataBackend {
 public:
  static std::unique_ptr<FileSourceBackend> Make(std::unique_ptr<TableSource> source, const BackendOptions& options,
                                                 std::string* error);
  ~FileSourceBackend() override;

  std::unique_ptr<AdoResult> RunBound(const std::string& sql, const std::vector<AdoValue>& params,
                                      RowSink* sink) override;
  bool CheckStatement(const std::string& sql) override;
  bool ListTables(std::vector<AdoTableEntry>& out) override;
  int IdentifierQuote() const override { return '['; }

 private:
  FileSourceBackend() = default;
  bool LoadNamed(const std::string& sql);

  std::unique_ptr<TableSource> source_;
  sqlite3* db_ = nullptr;
  std::vector<AdoTableEntry> tables_;
  std::vector<bool> loaded_;
  bool loading_ = false;  // the engine's own statements run while loading a table
  int timeoutSeconds_ = 0;
  std::function<void(bool)> readingFiles_;  // BackendOptions::readingFiles
};

// An SQLite database file, opened read-only (or read-write when asked);
// never created.
std::unique_ptr<DataBackend> SqliteBackend_Open(const std::string& pathUtf8, const BackendOptions& options,
                                                std::string* error);

}  // namespace kv
