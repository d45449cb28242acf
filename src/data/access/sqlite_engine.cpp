#include "data/access/sqlite_engine.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <new>

#include "data/access/sql_text.h"
#include "data/access/sqlite_functions.h"
#include "platform/stop_request.h"
#include "platform/text.h"

namespace kv {

namespace {

std::string Upper(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

bool Has(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

// ADO type of a declared SQLite column type; 0 when it says nothing.
int TypeOfDecl(const char* decl) {
  if (!decl || !*decl) return 0;
  std::string d = Upper(decl);
  std::size_t ado = d.find("_ADO");
  if (ado != std::string::npos) return std::atoi(d.c_str() + ado + 4);
  if (Has(d, "BOOL") || d == "BIT") return kAdoBoolean;
  if (Has(d, "INT")) return kAdoBigInt;
  if (Has(d, "CHAR") || Has(d, "CLOB") || Has(d, "TEXT")) return kAdoVarWChar;
  if (Has(d, "BLOB")) return kAdoLongVarBinary;
  if (Has(d, "REAL") || Has(d, "FLOA") || Has(d, "DOUB")) return kAdoDouble;
  if (Has(d, "DATE") || Has(d, "TIME")) return kAdoDate;
  if (Has(d, "DEC") || Has(d, "NUM") || Has(d, "MONEY") || Has(d, "CURRENCY")) return kAdoNumeric;
  return 0;
}

int TypeOfStorage(int storage) {
  switch (storage) {
    case SQLITE_INTEGER: return kAdoBigInt;
    case SQLITE_FLOAT: return kAdoDouble;
    case SQLITE_BLOB: return kAdoLongVarBinary;
    default: return kAdoVarWChar;
  }
}

std::string ColumnUtf8(sqlite3_stmt* st, int col) {
  const unsigned char* t = sqlite3_column_text(st, col);
  int n = sqlite3_column_bytes(st, col);
  return t ? std::string(reinterpret_cast<const char*>(t), static_cast<std::size_t>(n)) : std::string();
}

AdoValue ReadValue(sqlite3_stmt* st, int col, int type) {
  int storage = sqlite3_column_type(st, col);
  if (storage == SQLITE_NULL) return AdoValue::Null();
  switch (type) {
    case kAdoLongVarBinary:
    case kAdoVarBinary:
    case kAdoBinary: {
      const void* b = sqlite3_column_blob(st, col);
      int n = sqlite3_column_bytes(st, col);
      return AdoValue::Bytes(b ? std::string(static_cast<const char*>(b), static_cast<std::size_t>(n)) : std::string());
    }
    case kAdoBoolean: return AdoValue::Boolean(sqlite3_column_double(st, col) != 0);
    case kAdoDate:
    case kAdoDBDate:
    case kAdoDBTimeStamp: {
      AdoDateTime d;
      if (storage == SQLITE_TEXT && AdoDate_FromIso(ColumnUtf8(st, col), d)) return AdoValue::Date(d);
      break;
    }
    case kAdoDecimal:
    case kAdoNumeric:
    case kAdoCurrency:
      if (storage == SQLITE_TEXT || storage == SQLITE_INTEGER) {
        std::string t = ColumnUtf8(st, col);
        double v = 0;
        if (AdoValue::Decimal(t).ToDouble(v)) return type == kAdoCurrency ? AdoValue::Double(v) : AdoValue::Decimal(t);
      }
      break;
    case kAdoSingle:
      if (storage != SQLITE_TEXT) return AdoValue::Single(static_cast<float>(sqlite3_column_double(st, col)));
      break;
    default: break;
  }
  switch (storage) {
    case SQLITE_INTEGER: return AdoValue::Integer(sqlite3_column_int64(st, col));
    case SQLITE_FLOAT: return AdoValue::Double(sqlite3_column_double(st, col));
    case SQLITE_BLOB: {
      const void* b = sqlite3_column_blob(st, col);
      int n = sqlite3_column_bytes(st, col);
      std::string bytes = b ? std::string(static_cast<const char*>(b), static_cast<std::size_t>(n)) : std::string();
      // Text columns may hold GBK bytes stored as blobs; they read as text.
      if (type == kAdoVarWChar || type == kAdoLongVarWChar || type == kAdoVarChar || type == kAdoWChar) {
        return AdoValue::Text(std::move(bytes));
      }
      return AdoValue::Bytes(std::move(bytes));
    }
    default: return AdoValue::Text(Text_Utf8ToGbk(ColumnUtf8(st, col)));
  }
}

bool Bind(sqlite3_stmt* st, int index, const AdoValue& v) {
  switch (v.kind) {
    case AdoValue::kEmpty:
    case AdoValue::kNull: return sqlite3_bind_null(st, index) == SQLITE_OK;
    case AdoValue::kInteger: return sqlite3_bind_int64(st, index, v.integer) == SQLITE_OK;
    case AdoValue::kDouble:
    case AdoValue::kSingle: return sqlite3_bind_double(st, index, v.real) == SQLITE_OK;
    case AdoValue::kBoolean: return sqlite3_bind_int(st, index, v.boolean ? 1 : 0) == SQLITE_OK;
    case AdoValue::kDecimal: return sqlite3_bind_text(st, index, v.text.c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK;
    case AdoValue::kDate: {
      std::string iso = AdoDate_ToIso(v.date);
      return sqlite3_bind_text(st, index, iso.c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK;
    }
    case AdoValue::kText: {
      std::string u = Text_GbkToUtf8(v.text);
      return sqlite3_bind_text(st, index, u.c_str(), static_cast<int>(u.size()), SQLITE_TRANSIENT) == SQLITE_OK;
    }
    case AdoValue::kBytes:
      return sqlite3_bind_blob(st, index, v.text.data(), static_cast<int>(v.text.size()), SQLITE_TRANSIENT) == SQLITE_OK;
  }
  return false;
}

std::string DbError(sqlite3* db) { return Text_Utf8ToGbk(sqlite3_errmsg(db)); }

bool Exec(sqlite3* db, const std::string& sql) { return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK; }

// Functions a stored statement may call: ordinary scalar, aggregate and
// window functions that compute from their arguments. Everything that
// reaches outside the statement (load_extension, fts3_tokenizer, readfile)
// or makes values of a size the statement chooses (zeroblob, randomblob) is
// left out.
bool IsOrdinaryFunction(const char* name) {
  static const char* const kNames[] = {
      "abs", "avg", "cast", "char", "coalesce", "concat", "concat_ws", "count", "date", "datetime",
      "dense_rank", "first_value", "format", "glob", "group_concat", "hex", "ifnull", "iif", "instr",
      "julianday", "lag", "last_value", "lead", "length", "like", "likely", "lower", "ltrim", "max", "min",
      "nth_value", "ntile", "nullif", "percent_rank", "cume_dist", "printf", "quote", "rank", "replace",
      "round", "row_number", "rtrim", "sign", "strftime", "string_agg", "substr", "substring", "sum", "time",
      "total", "trim", "typeof", "unhex", "unicode", "unixepoch", "unlikely", "upper", "octet_length"};
  if (!name) return false;
  for (const char* n : kNames) {
    if (Text_EqualsNoCase(name, n)) return true;
  }
  return false;
}

// Statements only read: what the engine itself runs while loading a file
// source's tables is allowed while *internal is set.
int ReadOnlyAuthorizer(void* internal, int action, const char* arg1, const char* arg2, const char*, const char*) {
  if (internal && *static_cast<const bool*>(internal)) return SQLITE_OK;
  switch (action) {
    case SQLITE_SELECT:
    case SQLITE_READ:
    case SQLITE_RECURSIVE:
    case SQLITE_TRANSACTION: return SQLITE_OK;
    case SQLITE_FUNCTION: return IsOrdinaryFunction(arg2) ? SQLITE_OK : SQLITE_DENY;
    default: (void)arg1; return SQLITE_DENY;
  }
}

}  // namespace

void Sqlite_AllowOnlyReading(sqlite3* db, const bool* internal) {
  int off = 0;
  sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, 0, &off);
  sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, &off);
  // Sorts and temporary tables are held in memory, where the statement's
  // budget counts them, instead of growing files in the temporary folder.
  Exec(db, "PRAGMA temp_store=MEMORY");
  sqlite3_set_authorizer(db, ReadOnlyAuthorizer, const_cast<bool*>(internal));
  sqlite3_limit(db, SQLITE_LIMIT_LENGTH, int(kValueMemoryLimit));
  Sqlite_BoundFunctions(db);
}

const char* Sqlite_AffinityOf(int adoType) {
  switch (adoType) {
    case kAdoSmallInt: case kAdoInteger: case kAdoTinyInt: case kAdoUnsignedTinyInt: case kAdoUnsignedSmallInt:
    case kAdoUnsignedInt: case kAdoBigInt: case kAdoBoolean:
      return "INT";
    case kAdoSingle: case kAdoDouble: case kAdoCurrency: return "REAL";
    case kAdoBinary: case kAdoVarBinary: case kAdoLongVarBinary: return "BLOB";
    default: return "TEXT";  // texts, dates (ISO text), exact decimals
  }
}

namespace {

int CheckBudget(void* context) { return static_cast<StatementBudget*>(context)->Exceeded(); }

BackendFailure FailureOf(int code) {
  switch (code & 0xff) {
    case SQLITE_AUTH: return BackendFailure::kRefused;
    case SQLITE_TOOBIG:
    case SQLITE_NOMEM: return BackendFailure::kTooLarge;
    // The file, not the statement: its pages do not hold a database, or
    // cannot be read.
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_IOERR: return BackendFailure::kDamaged;
    default: return BackendFailure::kFailed;
  }
}

}  // namespace

sqlite3_stmt* Sqlite_Prepare(sqlite3* db, const std::string& sqlGbk, bool readOnly, std::string& error,
                             BackendFailure& failure) {
  failure = BackendFailure::kFailed;
  std::string sql = Sql_BracketsToQuotes(Sql_RewriteTop(Text_GbkToUtf8(sqlGbk)));
  sqlite3_stmt* st = nullptr;
  const char* tail = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &st, &tail) != SQLITE_OK || !st) {
    error = st ? DbError(db) : (sqlite3_errcode(db) != SQLITE_OK ? DbError(db) : std::string("empty statement"));
    // A function the authorizer denies fails as an ordinary error; its
    // message tells it from a mistake in the statement.
    const bool denied = std::string(sqlite3_errmsg(db)).rfind("not authorized", 0) == 0;
    failure = denied ? BackendFailure::kRefused : FailureOf(sqlite3_errcode(db));
    sqlite3_finalize(st);
    return nullptr;
  }
  for (const char* p = tail; p && *p; ++p) {
    if (*p != ' ' && *p != ';' && *p != '\n' && *p != '\r' && *p != '\t') {
      error = "only one statement may be run at a time";
      failure = BackendFailure::kRefused;
      sqlite3_finalize(st);
      return nullptr;
    }
  }
  if (readOnly && !sqlite3_stmt_readonly(st)) {
    error = "the connection is read-only";
    failure = BackendFailure::kRefused;
    sqlite3_finalize(st);
    return nullptr;
  }
  failure = BackendFailure::kNone;
  return st;
}

std::unique_ptr<AdoResult> Sqlite_Run(sqlite3* db, const std::string& sqlGbk, const std::vector<AdoValue>& params,
                                      bool readOnly, int timeoutSeconds, std::string& error, BackendFailure& failure,
                                      RowSink* sink) {
  sqlite3_stmt* st = Sqlite_Prepare(db, sqlGbk, readOnly, error, failure);
  if (!st) return nullptr;
  failure = BackendFailure::kFailed;
  struct Finalise {
    sqlite3_stmt* s;
    ~Finalise() { sqlite3_finalize(s); }
  } finalise{st};
  StatementBudget clock;
  clock.bounded = timeoutSeconds > 0;
  clock.deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  clock.heapAtStart = sqlite3_memory_used();
  StatementScope scope(clock);
  // Every thousand steps: a step may be a call that takes a millisecond.
  sqlite3_progress_handler(db, 1000, CheckBudget, &clock);
  struct Unbound {
    sqlite3* db;
    ~Unbound() { sqlite3_progress_handler(db, 0, nullptr, nullptr); }
  } unbound{db};
  if (static_cast<int>(params.size()) > sqlite3_bind_parameter_count(st)) {
    error = "more values than placeholders";
    return nullptr;
  }
  for (std::size_t i = 0; i < params.size(); ++i) {
    if (!Bind(st, static_cast<int>(i + 1), params[i])) {
      error = DbError(db);
      return nullptr;
    }
  }
  try {
    auto result = std::make_unique<AdoResult>();
    int columns = sqlite3_column_count(st);
    std::vector<int> declared(static_cast<std::size_t>(columns));
    for (int c = 0; c < columns; ++c) {
      AdoFieldInfo f;
      const char* name = sqlite3_column_name(st, c);
      f.name = Text_Utf8ToGbk(name ? name : "");
      declared[static_cast<std::size_t>(c)] = TypeOfDecl(sqlite3_column_decltype(st, c));
      f.type = declared[static_cast<std::size_t>(c)];
      f.attributes = 0x20;
      result->fields.push_back(std::move(f));
    }
    int rc;
    std::size_t held = 0;
    auto tooLarge = [&] {
      error = "the result is larger than may be held";
      failure = BackendFailure::kTooLarge;
      return nullptr;
    };
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      std::vector<AdoValue> row;
      row.reserve(static_cast<std::size_t>(columns));
      const std::size_t before = held;
      for (int c = 0; c < columns; ++c) {
        AdoFieldInfo& f = result->fields[static_cast<std::size_t>(c)];
        if (f.type == 0 && sqlite3_column_type(st, c) != SQLITE_NULL) f.type = TypeOfStorage(sqlite3_column_type(st, c));
        // Each value is charged before it is copied: one wide row may not
        // pass the budget either.
        held += static_cast<std::size_t>(sqlite3_column_bytes(st, c));
        if (held > kResultMemoryBudget) return tooLarge();
        row.push_back(ReadValue(st, c, f.type));
      }
      if (sink) {
        held = 0;
        if (AdoRow_TooLarge(row)) {
          error = "a row is larger than may be held";
          failure = BackendFailure::kTooLarge;
          return nullptr;
        }
        if (!sink->Row(row)) {
          error = sink->error;
          failure = sink->failure;
          return nullptr;
        }
        continue;
      }
      held = before + AdoRow_Bytes(row);
      if (held > kResultMemoryBudget) return tooLarge();
      result->rows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE) {
      error = clock.ended == BackendFailure::kTimedOut ? std::string("the statement ran out of time")
              : clock.ended == BackendFailure::kStopped ? std::string("the statement was stopped")
              : clock.ended == BackendFailure::kTooLarge ? std::string("the statement takes more memory than may be held")
                                                        : DbError(db);
      failure = clock.ended != BackendFailure::kNone ? clock.ended : FailureOf(rc);
      return nullptr;
    }
    for (AdoFieldInfo& f : result->fields) {
      if (f.type == 0) f.type = kAdoVarWChar;
    }
    return result;
  } catch (const std::bad_alloc&) {
    error = "out of memory";
    failure = BackendFailure::kTooLarge;
    return nullptr;
  }
}

SqliteTableWriter::~SqliteTableWriter() {
  sqlite3_finalize(insert_);
  if (open_) Exec(db_, "ROLLBACK");
}

bool SqliteTableWriter::Fields(const std::vector<AdoFieldInfo>& fields) {
  const std::string table = Sql_QuoteIdentifier(Text_GbkToUtf8(name_), SqlDialect::kAnsi);
  std::string create = "CREATE TABLE " + table + " (";
  std::vector<std::string> used;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    std::string name = Text_GbkToUtf8(fields[i].name);
    if (name.empty()) name = "F" + std::to_string(i + 1);
    std::string unique = name;
    for (int n = 1;; ++n) {
      bool clash = false;
      for (const std::string& u : used) clash = clash || Text_EqualsNoCase(u, unique);
      if (!clash) break;
      unique = name + std::to_string(n);
    }
    used.push_back(unique);
    // The declared type keeps the ADO type and gives SQLite the affinity
    // that stores each value unchanged (a text "00123" stays text).
    create += (i ? ", " : "") + Sql_QuoteIdentifier(unique, SqlDialect::kAnsi) + " " +
              Sqlite_AffinityOf(fields[i].type) + "_ADO" + std::to_string(fields[i].type);
  }
  create += ")";
  if (fields.empty() || !Exec(db_, "BEGIN")) {
    error = fields.empty() ? "the table has no columns" : DbError(db_);
    return false;
  }
  open_ = true;
  if (!Exec(db_, create)) {
    error = DbError(db_);
    return false;
  }
  std::string insert = "INSERT INTO " + table + " VALUES (";
  for (std::size_t i = 0; i < fields.size(); ++i) insert += i ? ",?" : "?";
  insert += ")";
  if (sqlite3_prepare_v2(db_, insert.c_str(), -1, &insert_, nullptr) != SQLITE_OK) {
    error = DbError(db_);
    return false;
  }
  width_ = fields.size();
  return true;
}

bool SqliteTableWriter::Row(std::vector<AdoValue>& row) {
  if (!insert_) return false;
  sqlite3_reset(insert_);
  bool ok = true;
  for (std::size_t i = 0; i < width_ && ok; ++i)
    ok = Bind(insert_, static_cast<int>(i + 1), i < row.size() ? row[i] : AdoValue::Null());
  if (ok && sqlite3_step(insert_) == SQLITE_DONE) return true;
  error = DbError(db_);
  return false;
}

bool SqliteTableWriter::Finish() {
  if (!open_ || !insert_) return false;
  open_ = false;
  if (Exec(db_, "COMMIT")) return true;
  error = DbError(db_);
  Exec(db_, "ROLLBACK");
  return false;
}

// ---- file sources ----

std::unique_ptr<FileSourceBackend> FileSourceBackend::Make(std::unique_ptr<TableSource> source,
                                                           const BackendOptions& options, std::string* error) {
  std::unique_ptr<FileSourceBackend> b(new FileSourceBackend());
  b->timeoutSeconds_ = options.commandTimeout;
  b->readingFiles_ = options.readingFiles;
  b->source_ = std::move(source);
  if (sqlite3_open_v2("", &b->db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK ||
      !Exec(b->db_, "PRAGMA cache_size=-8192") || !Exec(b->db_, "PRAGMA journal_mode=OFF") ||
      !Exec(b->db_, "PRAGMA synchronous=OFF")) {
    if (error) *error = "cannot make the working database";
    return nullptr;
  }
  try {
    b->tables_ = b->source_->Tables();
  } catch (const std::bad_alloc&) {
    if (error) *error = "out of memory";
    return nullptr;
  }
  b->loaded_.assign(b->tables_.size(), false);
  Exec(b->db_, "PRAGMA query_only=1");
  Sqlite_AllowOnlyReading(b->db_, &b->loading_);
  return b;
}

FileSourceBackend::~FileSourceBackend() { sqlite3_close(db_); }

bool FileSourceBackend::LoadNamed(const std::string& sql) {
  for (const std::string& candidate : Sql_NameCandidates(sql)) {
    for (std::size_t t = 0; t < tables_.size(); ++t) {
      if (loaded_[t]) continue;
      const std::string& table = tables_[t].name;
      bool match = Text_EqualsNoCase(candidate, table);
      std::vector<std::string> others = source_->OtherNames(table);
      for (const std::string& o : others) match = match || Text_EqualsNoCase(candidate, o);
      if (!match) continue;
      std::string err;
      bool ok = false;
      BackendFailure why = BackendFailure::kDamaged;
      loading_ = true;
      Exec(db_, "PRAGMA query_only=0");
      if (readingFiles_) readingFiles_(true);
      {
        SqliteTableWriter writer(db_, table);
        try {
          ok = source_->Load(table, writer, err) && writer.Finish();
          if (!ok && err.empty()) err = writer.error;
        } catch (const std::bad_alloc&) {
          err = "out of memory";
          why = BackendFailure::kTooLarge;
        }
      }
      if (readingFiles_) readingFiles_(false);
      if (!ok) {
        Exec(db_, "PRAGMA query_only=1");
        loading_ = false;
        // A file the reader of its kind cannot read is damaged or too large
        // for it (the reader's words say which), whatever statement asked.
        return Fail(err.empty() ? "cannot read the table " + table : err, why);
      }
      for (const std::string& o : others) {
        bool taken = false;
        for (const AdoTableEntry& e : tables_) taken = taken || Text_EqualsNoCase(e.name, o);
        if (ok && !taken) {
          Exec(db_, "CREATE VIEW " + Sql_QuoteIdentifier(Text_GbkToUtf8(o), SqlDialect::kAnsi) + " AS SELECT * FROM " +
                        Sql_QuoteIdentifier(Text_GbkToUtf8(table), SqlDialect::kAnsi));
        }
      }
      Exec(db_, "PRAGMA query_only=1");
      loading_ = false;
      if (!ok) return Fail(err);
      loaded_[t] = true;
    }
  }
  return true;
}

std::unique_ptr<AdoResult> FileSourceBackend::RunBound(const std::string& sql, const std::vector<AdoValue>& params,
                                                       RowSink* sink) {
  ClearError();
  if (!LoadNamed(sql)) return nullptr;
  std::string err;
  BackendFailure why = BackendFailure::kNone;
  auto result = Sqlite_Run(db_, sql, params, true, timeoutSeconds_, err, why, sink);
  if (!result) Fail(err.find("attempt to write") != std::string::npos || err.find("read-only") != std::string::npos
                        ? "file data sources are read-only"
                        : err,
                    why);
  return result;
}

bool FileSourceBackend::CheckStatement(const std::string& sql) {
  ClearError();
  if (!LoadNamed(sql)) return false;
  std::string err;
  BackendFailure why = BackendFailure::kNone;
  sqlite3_stmt* st = Sqlite_Prepare(db_, sql, true, err, why);
  sqlite3_finalize(st);
  return st ? true : Fail(err, why);
}

bool FileSourceBackend::ListTables(std::vector<AdoTableEntry>& out) {
  out = tables_;
  return true;
}

// ---- SQLite files ----

namespace {

class SqliteBackend : public DataBackend {
 public:
  SqliteBackend(sqlite3* db, bool readOnly, int timeoutSeconds)
      : db_(db), readOnly_(readOnly), timeoutSeconds_(timeoutSeconds) {}
  ~SqliteBackend() override { sqlite3_close(db_); }

  std::unique_ptr<AdoResult> RunBound(const std::string& sql, const std::vector<AdoValue>& params,
                                      RowSink* sink) override {
    ClearError();
    std::string err;
    BackendFailure why = BackendFailure::kNone;
    auto r = Sqlite_Run(db_, sql, params, readOnly_, timeoutSeconds_, err, why, sink);
    if (!r) Fail(err, why);
    return r;
  }
  bool CheckStatement(const std::string& sql) override {
    ClearError();
    std::string err;
    BackendFailure why = BackendFailure::kNone;
    sqlite3_stmt* st = Sqlite_Prepare(db_, sql, readOnly_, err, why);
    sqlite3_finalize(st);
    return st ? true : Fail(err, why);
  }
  bool ListTables(std::vector<AdoTableEntry>& out) override {
    out.clear();
    std::string err;
    BackendFailure why = BackendFailure::kNone;
    auto r = Sqlite_Run(db_, "SELECT name, type FROM sqlite_master WHERE type IN ('table','view') ORDER BY name", {},
                        true, timeoutSeconds_, err, why);
    if (!r) return Fail(err, why);
    for (const auto& row : r->rows) {
      std::string name = row[0].ToText();
      std::string type = row[1].ToText() == "view" ? "VIEW" : name.rfind("sqlite_", 0) == 0 ? "SYSTEM TABLE" : "TABLE";
      out.push_back({name, type});
    }
    return true;
  }

 private:
  sqlite3* db_;
  bool readOnly_;
  int timeoutSeconds_;
};

}  // namespace

std::unique_ptr<DataBackend> SqliteBackend_Open(const std::string& pathUtf8, const BackendOptions& options,
                                                std::string* error) {
  struct stat st {};
  if (pathUtf8.empty() || ::stat(pathUtf8.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    if (error) {
      *error = pathUtf8.empty() || ::stat(pathUtf8.c_str(), &st) != 0
                   ? "the database file does not exist"
                   : "the database file is no regular file (a folder, a pipe or a device)";
    }
    return nullptr;
  }
  sqlite3* db = nullptr;
  // SQLite sources are read, never written: the file is opened read-only
  // whatever mode the connection asks for.
  if (sqlite3_open_v2(pathUtf8.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    if (error) *error = db ? DbError(db) : "cannot open the database";
    sqlite3_close(db);
    return nullptr;
  }
  sqlite3_busy_timeout(db, 5000);
  // A file that is not a database fails here rather than at the first statement.
  if (sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK) {
    if (error) *error = DbError(db);
    sqlite3_close(db);
    return nullptr;
  }
  Exec(db, "PRAGMA query_only=1");
  Sqlite_AllowOnlyReading(db, nullptr);
  return std::make_unique<SqliteBackend>(db, true, options.commandTimeout);
}

}  // namespace kv
