// The one backend interface under AdoConnection and AdoRecordset. Each data
// engine (SQLite files, MySQL, ODBC, and the file sources carried in an
// in-memory SQLite database) implements it; the router picks one from the
// connection text. Results arrive whole (a client-side cursor), so that
// moving, counting and reading never go back to the database; or, for the
// print, handed to a sink one row at a time as the engine reads them and
// kept by the reader on disk (Spool), so that what is held does not grow
// with the number of rows. Texts are GBK.
// Nothing throws: failures are false / nullptr with LastError() set.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/access/ado_value.h"

namespace kv {

struct AdoFieldInfo {
  std::string name;      // GBK
  int type = kAdoVarWChar;  // ADO type number
  long definedSize = 0;  // characters or bytes as the engine declares it
  int attributes = 0;    // ADO field attributes (0x20 nullable, 0x10 fixed length)
};

// Why the last call failed, so that a caller can say so: a statement the
// connection refuses (it would write, or calls what a stored statement may
// not), one that ran past its time, one whose result or values outgrew what
// may be held, one ended by a stop request, or any other failure.
// kChanged: the data file changed under a reader that had counted its rows.
// kDamaged: the data file is not a database of its kind, or damaged (the
// engine said so; a statement that fails as it runs on a sound file is
// kFailed). kCut: the server cut or emptied a value at one of its limits,
// which LastError() names; the value would print as if whole. kReader:
// the data source reader itself failed (not there, not runnable, ended by
// a signal, or its replies damaged): no fault of the data or the statement.
enum class BackendFailure { kNone, kFailed, kRefused, kTimedOut, kTooLarge, kStopped, kChanged, kDamaged, kCut, kReader };

// What the rows of one held result may take; past it the statement fails
// as too large. A value larger than kValueMemoryLimit, or a row larger than
// kRowMemoryLimit, fails alike, also when the rows are not held.
constexpr std::size_t kResultMemoryBudget = std::size_t(256) << 20;
constexpr std::size_t kValueMemoryLimit = std::size_t(16) << 20;
constexpr std::size_t kRowMemoryLimit = std::size_t(20) << 20;

// A result held on the client: fields, then rows of values (one per field).
struct AdoResult {
  std::vector<AdoFieldInfo> fields;
  std::vector<std::vector<AdoValue>> rows;
};

// The bytes a held row takes, as charged against kResultMemoryBudget: its
// values, the allocator's share and its place in the list of rows.
std::size_t AdoRow_Bytes(const std::vector<AdoValue>& row);

// Takes one row of a statement as the engine reads it (the row may be
// moved from); false ends the statement, with the sink's failure.
class RowSink {
 public:
  virtual ~RowSink() = default;
  virtual bool Row(std::vector<AdoValue>& row) = 0;
  // Why the sink ended the statement.
  std::string error = "the rows cannot be kept";
  BackendFailure failure = BackendFailure::kTooLarge;
};

struct AdoTableEntry {
  std::string name;  // GBK
  std::string type;  // "TABLE", "SYSTEM TABLE" or "VIEW"
};

// How a connection was asked to open.
struct BackendOptions {
  bool readOnly = false;  // ADO mode adModeRead (1): no statement may change data
  int connectTimeout = 15;
  int commandTimeout = 30;  // seconds a statement may run (0: no bound); a stop request ends it too
  // Told true while a file source reads its files (as it opens, and as a
  // statement first loads a table) and false after: the reader child
  // reports its progress then, so that time bounds that part by progress.
  std::function<void(bool)> readingFiles;
};

class DataBackend {
 public:
  virtual ~DataBackend() = default;

  // A statement that returns rows; nullptr on failure. Values for "?"
  // placeholders are bound, never pasted into the text. With a sink the
  // rows go to it as they are read and the result holds only the fields.
  virtual std::unique_ptr<AdoResult> RunBound(const std::string& sql, const std::vector<AdoValue>& params,
                                              RowSink* sink) = 0;
  std::unique_ptr<AdoResult> QueryBound(const std::string& sql, const std::vector<AdoValue>& params) {
    return RunBound(sql, params, nullptr);
  }
  std::unique_ptr<AdoResult> Query(const std::string& sql) { return QueryBound(sql, {}); }
  // Runs the statement once and keeps its rows where the reader can give
  // them back a window at a time (SpooledRows), replacing what an earlier
  // spool kept: the fields and the number of rows. Here, the rows are held;
  // the data source reader keeps them in a file.
  virtual bool Spool(const std::string& sql, const std::vector<AdoValue>& params, std::vector<AdoFieldInfo>& fields,
                     std::int64_t& rows);
  // Rows first.. (1-based) of the last spool, at most maxRows of them and
  // fewer when they take more than kSpoolWindowBytes (never none while any
  // are left); none past the end.
  virtual bool SpooledRows(std::int64_t first, std::size_t maxRows, std::vector<std::vector<AdoValue>>& out);
  // Whether the connection would run the statement (it may not write, call
  // what is not allowed or be more than one), found without running it;
  // LastFailure() says why not. Engines that cannot tell say yes.
  virtual bool CheckStatement(const std::string& /*sql*/) {
    ClearError();
    return true;
  }
  // How many rows a statement returns; an engine that can counts them
  // without holding them.
  virtual bool CountRows(const std::string& sql, std::int64_t& rows) {
    auto result = Query(sql);
    rows = result ? static_cast<std::int64_t>(result->rows.size()) : 0;
    return result != nullptr;
  }
  // Tables, system tables and views of the database, in the engine's order.
  virtual bool ListTables(std::vector<AdoTableEntry>& out) = 0;

  // How the engine quotes identifiers ("[..]" for the file sources).
  virtual int IdentifierQuote() const { return '"'; }

  // Ends what a server still runs for this connection, once its caller has
  // given up on the call; called from another thread while a call may run.
  // Engines that run in this process have nothing to end.
  virtual void EndServerStatement() const {}
  // Whether EndServerStatement has a server's statement to end: its
  // reader, given up on, is given a moment to end it before it is ended.
  virtual bool EndsServerStatements() const { return false; }

  const std::string& LastError() const { return lastError_; }
  BackendFailure LastFailure() const { return failure_; }

 protected:
  bool Fail(std::string message, BackendFailure why = BackendFailure::kFailed) {
    lastError_ = std::move(message);
    failure_ = why;
    return false;
  }
  void ClearError() {
    lastError_.clear();
    failure_ = BackendFailure::kNone;
  }
  std::string lastError_;
  BackendFailure failure_ = BackendFailure::kNone;

 private:
  std::vector<std::vector<AdoValue>> spooled_;
};

// What one window of spooled rows may take, besides its first row.
constexpr std::size_t kSpoolWindowBytes = std::size_t(4) << 20;

// A row's cost against kRowMemoryLimit as the engines charge it.
bool AdoRow_TooLarge(const std::vector<AdoValue>& row);

struct MysqlLogin {
  std::string host, user, password, database, socket;  // "" passes no value
  unsigned port = 0;                                   // 0: the library's default
};

// What a backend is opened from: a connection text (connection_text.h for
// the forms), a MySQL login, or an SQLite database file.
struct BackendRequest {
  enum Kind : char { kText = 't', kMysql = 'm', kSqliteFile = 's' } kind = kText;
  std::string text;  // the connection text, or the file's path (UTF-8)
  MysqlLogin login;
};

// Opens the backend in the data source reader, a child process of its own
// (backend_child.h): every call runs there under an address-space limit,
// ends at the statement's time bound and at a stop request, whatever the
// engine or its client library does meanwhile; errors, their causes and
// the rows come back unchanged. nullptr with *error set when it cannot.
// *failure (when given) says why an open failed.
std::unique_ptr<DataBackend> Backend_Open(const std::string& connectionText, const BackendOptions& options,
                                          std::string* error, BackendFailure* failure = nullptr);
std::unique_ptr<DataBackend> Backend_OpenMysql(const MysqlLogin& login, const BackendOptions& options,
                                               std::string* error, BackendFailure* failure = nullptr);
std::unique_ptr<DataBackend> Backend_OpenSqliteFile(const std::string& pathUtf8, const BackendOptions& options,
                                                    std::string* error, BackendFailure* failure = nullptr);

}  // namespace kv
