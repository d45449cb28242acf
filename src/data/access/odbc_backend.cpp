/*
 * Runs SQL through ODBC and turns the answers into AdoResult rows. OdbcBackend_Open connects and
 * hands both handles to an OdbcBackend, which frees them when it ends. RunBound puts the read-only
 * rules around Run, which prepares, binds and executes one statement and leaves the reading to
 * Fetch. Fetch gets each column as bytes from GetData, converts it with ValueOf and either keeps
 * the rows or passes them to a RowSink. Statements, text parameters, column names and text values
 * change between GBK here and UTF-8 at the driver. The Odbc_ look-ups need no connection and read
 * the driver manager's registry.
 */
#include <sql.h>
#include <sqlext.h>
#include <odbcinst.h>

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

#include "data/access/connection_text.h"
#include "data/access/server_backends.h"
#include "data/access/sql_text.h"
#include "platform/files.h"
#include "platform/number_read.h"
#include "platform/paths.h"
#include "platform/stop_request.h"
#include "platform/text.h"

namespace kv {

namespace {

// Takes the first diagnostic record of the handle; type must match the handle's kind. ODBC drops
// the records at the next call on the same handle, so this has to come straight after the failed
// call and before the handle is freed. A message over 1023 bytes arrives cut, which SQL_SUCCEEDED
// still accepts.
std::string Diagnostic(SQLSMALLINT type, SQLHANDLE handle) {
  SQLCHAR state[8] = {}, message[1024] = {};
  SQLINTEGER native = 0;
  SQLSMALLINT length = 0;
  if (SQL_SUCCEEDED(SQLGetDiagRec(type, handle, 1, state, &native, message, sizeof message, &length))) {
    return Text_Utf8ToGbk(reinterpret_cast<const char*>(message));
  }
  return "the ODBC call failed";
}

// Both the ODBC 3 date codes (SQL_TYPE_DATE) and the older ones (SQL_DATE) are listed, since
// drivers report either. An unlisted type is announced as variable text, which is also what
// ValueOf makes of its value.
int AdoTypeOf(SQLSMALLINT sqlType) {
  switch (sqlType) {
    case SQL_TINYINT: return kAdoTinyInt;
    case SQL_SMALLINT: return kAdoSmallInt;
    case SQL_INTEGER: return kAdoInteger;
    case SQL_BIGINT: return kAdoBigInt;
    case SQL_DECIMAL:
    case SQL_NUMERIC: return kAdoNumeric;
    case SQL_REAL: return kAdoSingle;
    case SQL_FLOAT:
    case SQL_DOUBLE: return kAdoDouble;
    case SQL_BIT: return kAdoBoolean;
    case SQL_TYPE_DATE:
    case SQL_DATE: return kAdoDBDate;
    case SQL_TYPE_TIME:
    case SQL_TIME: return kAdoDBTime;
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP: return kAdoDBTimeStamp;
    case SQL_BINARY: return kAdoBinary;
    case SQL_VARBINARY: return kAdoVarBinary;
    case SQL_LONGVARBINARY: return kAdoLongVarBinary;
    case SQL_CHAR: return kAdoChar;
    case SQL_WCHAR: return kAdoWChar;
    case SQL_LONGVARCHAR: return kAdoLongVarChar;
    case SQL_WLONGVARCHAR: return kAdoLongVarWChar;
    case SQL_GUID: return kAdoGuid;
    case SQL_WVARCHAR: return kAdoVarWChar;
    default: return kAdoVarChar;
  }
}

bool IsBinaryType(SQLSMALLINT t) { return t == SQL_BINARY || t == SQL_VARBINARY || t == SQL_LONGVARBINARY; }

// Reads a whole column as bytes (text arrives as UTF-8 from the drivers).
bool GetData(SQLHSTMT stmt, SQLUSMALLINT col, bool binary, std::string& out, bool& isNull) {
  out.clear();
  isNull = false;
  char buffer[8192];
  SQLSMALLINT ctype = binary ? SQL_C_BINARY : SQL_C_CHAR;
  // Each SQLGetData call on the same column gives the next piece, and the indicator tells what was
  // left before that call. A text of 20000 bytes comes as 8191, 8191 and 3618: the indicators are
  // 20000, 11809 and 3618, and only the last fits and returns SQL_SUCCESS.
  while (true) {
    SQLLEN indicator = 0;
    SQLRETURN rc = SQLGetData(stmt, col, ctype, buffer, sizeof buffer, &indicator);
    // The value had already been handed over in full by the call before.
    if (rc == SQL_NO_DATA) return true;
    if (!SQL_SUCCEEDED(rc)) return false;
    if (indicator == SQL_NULL_DATA) {
      isNull = true;
      return true;
    }
    // The driver ends every text piece with a NUL, which takes one byte of the buffer; binary
    // pieces have none. Counting that byte would put a NUL inside long texts.
    std::size_t room = binary ? sizeof buffer : sizeof buffer - 1;
    // SQL_NO_TOTAL means the driver cannot tell the length; like a length beyond the room, it is
    // taken to mean a full buffer.
    std::size_t got = (indicator == SQL_NO_TOTAL || indicator > static_cast<SQLLEN>(room)) ? room
                                                                                          : static_cast<std::size_t>(indicator);
    out.append(buffer, got);
    if (rc == SQL_SUCCESS) return true;  // SQL_SUCCESS_WITH_INFO: more to come
    if (out.size() > kValueMemoryLimit) return true;  // the caller refuses it as too large
  }
}

// Converts a column's characters by its SQL type. Whatever does not parse is kept in a form that
// loses nothing: an integer beyond 64 bits stays a decimal text, an unreadable date stays text.
AdoValue ValueOf(SQLSMALLINT sqlType, std::string bytes) {
  switch (sqlType) {
    case SQL_TINYINT:
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_BIGINT: {
      errno = 0;
      char* end = nullptr;
      long long v = std::strtoll(bytes.c_str(), &end, 10);
      // The whole text must be a number within range. "18446744073709551615" sets errno to ERANGE
      // and falls through to Decimal, as do an empty text (end has not moved) and one with
      // trailing characters.
      if (errno == 0 && end && *end == '\0' && end != bytes.c_str()) return AdoValue::Integer(v);
      return AdoValue::Decimal(bytes);
    }
    case SQL_DECIMAL:
    case SQL_NUMERIC: return AdoValue::Decimal(bytes);
    case SQL_REAL: return AdoValue::Single(static_cast<float>(Number_ReadLeading(bytes, kNumberRulesLikeAtof)));
    case SQL_FLOAT:
    case SQL_DOUBLE: return AdoValue::Double(Number_ReadLeading(bytes, kNumberRulesLikeAtof));
    // ODBC delivers a bit read as characters as "0" or "1".
    case SQL_BIT: return AdoValue::Boolean(bytes == "1");
    case SQL_TYPE_DATE:
    case SQL_DATE:
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP: {
      AdoDateTime d;
      if (AdoDate_FromIso(bytes, d)) return AdoValue::Date(d);
      return AdoValue::Text(Text_Utf8ToGbk(bytes));
    }
    // Time columns land here too, so their values are text although AdoTypeOf announces a time
    // type.
    default:
      if (IsBinaryType(sqlType)) return AdoValue::Bytes(std::move(bytes));
      return AdoValue::Text(Text_Utf8ToGbk(bytes));
  }
}

class OdbcBackend : public DataBackend {
 public:
  OdbcBackend(SQLHENV env, SQLHDBC dbc, int commandTimeout, bool readOnly)
      : env_(env), dbc_(dbc), timeout_(commandTimeout), readOnly_(readOnly) {}
  // The order is fixed by ODBC: a connection must be disconnected before it is freed, and an
  // environment cannot be freed while it still has a connection. No statement is left by then, as
  // each one is a local of Run or ListTables.
  ~OdbcBackend() override {
    SQLDisconnect(dbc_);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
    SQLFreeHandle(SQL_HANDLE_ENV, env_);
  }

  std::unique_ptr<AdoResult> RunBound(const std::string& sql, const std::vector<AdoValue>& params,
                                      RowSink* sink) override {
    ClearError();
    // Refused before anything reaches the driver; the rollback further down is the second barrier,
    // for what this test or the driver lets through.
    if (readOnly_ && !Sql_IsReadingStatement(sql)) {
      Fail("the connection is read-only", BackendFailure::kRefused);
      return nullptr;
    }
    // Fetch has copied the values out and the statement handle is freed when Run returns, so the
    // rollback takes nothing away from the result. It runs after a failed statement as well.
    auto result = Run(sql, params, sink);
    // Read-only sessions never commit: whatever a driver let through is undone.
    if (readOnly_) SQLEndTran(SQL_HANDLE_DBC, dbc_, SQL_ROLLBACK);
    return result;
  }

  // The same test as in RunBound without running anything, so a caller can learn of a refusal
  // beforehand.
  bool CheckStatement(const std::string& sql) override {
    ClearError();
    if (readOnly_ && !Sql_IsReadingStatement(sql)) return Fail("the connection is read-only", BackendFailure::kRefused);
    return true;
  }

  // A statement that runs on after its caller gave up on it (a server's
  // own bound may be far off): SQLCancel on it, which the drivers answer by
  // ending it in the server (MariaDB's sends KILL QUERY, SQLite's
  // interrupts). Called from another thread while the statement runs.
  bool EndsServerStatements() const override { return true; }
  void EndServerStatement() const override {
    // The lock is held across SQLCancel: the destructor of Statement needs it before it frees the
    // handle, so the handle cannot vanish during the cancel. With nothing running the call does
    // nothing.
    std::lock_guard<std::mutex> hold(runningLock_);
    if (running_) SQLCancel(running_);
  }

  std::unique_ptr<AdoResult> Run(const std::string& sql, const std::vector<AdoValue>& params, RowSink* sink) {
    // Passing this makes the handle the one EndServerStatement cancels, from here until Run
    // returns, the fetching included.
    Statement st(dbc_, this);
    if (!st.h) {
      Fail(Diagnostic(SQL_HANDLE_DBC, dbc_));
      return nullptr;
    }
    // ODBC takes integer attributes in the pointer argument itself, hence the casts. The outcome
    // is not checked, so a driver without query timeouts still runs the statement.
    if (timeout_ > 0) SQLSetStmtAttr(st.h, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(timeout_)), 0);
    std::string text = Text_GbkToUtf8(sql);
    if (!SQL_SUCCEEDED(SQLPrepare(st.h, reinterpret_cast<SQLCHAR*>(text.data()), static_cast<SQLINTEGER>(text.size())))) {
      Fail(Diagnostic(SQL_HANDLE_STMT, st.h));
      return nullptr;
    }
    // Bound values must live until SQLExecute.
    std::vector<std::string> texts(params.size());
    // The four vectors get their full size before the loop and are not resized in it. ODBC keeps
    // the addresses given to SQLBindParameter and reads them at SQLExecute, so a vector that grew
    // would leave it with dangling pointers.
    std::vector<SQLLEN> lengths(params.size());
    std::vector<std::int64_t> ints(params.size());
    std::vector<double> reals(params.size());
    for (std::size_t i = 0; i < params.size(); ++i) {
      const AdoValue& v = params[i];
      // ODBC counts parameters from 1.
      SQLUSMALLINT n = static_cast<SQLUSMALLINT>(i + 1);
      SQLRETURN rc;
      if (v.IsNullOrEmpty()) {
        // The indicator alone says NULL, so no value pointer is given; the VARCHAR type of size 1
        // merely fills the required arguments.
        lengths[i] = SQL_NULL_DATA;
        rc = SQLBindParameter(st.h, n, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 1, 0, nullptr, 0, &lengths[i]);
      } else if (v.kind == AdoValue::kInteger || v.kind == AdoValue::kBoolean) {
        ints[i] = v.kind == AdoValue::kInteger ? v.integer : (v.boolean ? 1 : 0);
        rc = SQLBindParameter(st.h, n, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0, &ints[i], 0, nullptr);
      } else if (v.kind == AdoValue::kDouble || v.kind == AdoValue::kSingle) {
        reals[i] = v.real;
        rc = SQLBindParameter(st.h, n, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 0, 0, &reals[i], 0, nullptr);
      } else {
        // Dates travel as ISO text for the server to convert, and decimals as their own digits,
        // which avoids rounding through a double. Only kText is recoded: bytes must reach the
        // server unchanged.
        texts[i] = v.kind == AdoValue::kDate ? AdoDate_ToIso(v.date)
                   : v.kind == AdoValue::kText ? Text_GbkToUtf8(v.text)
                                               : v.text;
        lengths[i] = static_cast<SQLLEN>(texts[i].size());
        SQLSMALLINT ctype = v.kind == AdoValue::kBytes ? SQL_C_BINARY : SQL_C_CHAR;
        SQLSMALLINT stype = v.kind == AdoValue::kBytes ? SQL_VARBINARY : SQL_VARCHAR;
        // The column size is at least 1 even for an empty text, as drivers may refuse a size of
        // zero. The length stays 0, so the server gets an empty value and not NULL.
        rc = SQLBindParameter(st.h, n, SQL_PARAM_INPUT, ctype, stype, texts[i].size() ? texts[i].size() : 1, 0,
                              texts[i].data(), lengths[i], &lengths[i]);
      }
      if (!SQL_SUCCEEDED(rc)) {
        Fail(Diagnostic(SQL_HANDLE_STMT, st.h));
        return nullptr;
      }
    }
    SQLRETURN rc = SQLExecute(st.h);
    // In ODBC 3 an UPDATE or DELETE that matches no row returns SQL_NO_DATA, which counts as
    // success here.
    if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) {
      // FailFrom is used because a query timeout shows up at this point and callers get a failure
      // kind of its own for it.
      FailFrom(SQL_HANDLE_STMT, st.h);
      return nullptr;
    }
    return Fetch(st.h, sink);
  }

  bool ListTables(std::vector<AdoTableEntry>& out) override {
    out.clear();
    // Without an owner the handle is not registered, so EndServerStatement does not touch a
    // catalog query.
    Statement st(dbc_);
    if (!st.h || !SQL_SUCCEEDED(SQLTables(st.h, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0))) {
      return Fail(Diagnostic(SQL_HANDLE_DBC, dbc_));
    }
    auto r = Fetch(st.h);
    if (!r) return false;
    for (const auto& row : r->rows) {
      // SQLTables answers with catalog, schema, name, type and remarks in that order; indexes 2
      // and 3 are the name and the type.
      if (row.size() < 4) continue;
      out.push_back({row[2].ToText(), row[3].ToText()});
    }
    return true;
  }


 private:
  // A statement handle; one of Run is the running statement while it lives.
  struct Statement {
    explicit Statement(SQLHDBC dbc, const OdbcBackend* owner = nullptr) : owner(owner) {
      // A failed allocation leaves h null, which callers must test before use.
      if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &h))) h = nullptr;
      if (owner && h) {
        std::lock_guard<std::mutex> hold(owner->runningLock_);
        owner->running_ = h;
      }
    }
    ~Statement() {
      if (owner && h) {
        // Taken off the record before the handle is freed. Once the lock is released no other
        // thread can find the handle to cancel it.
        std::lock_guard<std::mutex> hold(owner->runningLock_);
        owner->running_ = nullptr;
      }
      if (h) SQLFreeHandle(SQL_HANDLE_STMT, h);
    }
    const OdbcBackend* owner;
    SQLHSTMT h = nullptr;
  };

  // A failure with the driver's message; SQLSTATE HYT00 / HYT01 is a time bound.
  bool FailFrom(SQLSMALLINT type, SQLHANDLE handle) {
    // Only the state is wanted from this read, so a cut message does no harm. Reading a record
    // does not remove it, and Diagnostic can fetch the full message afterwards.
    SQLCHAR state[8] = {}, message[8] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    SQLGetDiagRec(type, handle, 1, state, &native, message, sizeof message, &length);
    const std::string code(reinterpret_cast<const char*>(state));
    return Fail(Diagnostic(type, handle),
                code == "HYT00" || code == "HYT01" ? BackendFailure::kTimedOut : BackendFailure::kFailed);
  }

  // Describes the columns first, since their types decide how GetData asks for each value, then
  // reads row by row. Null means failure with the reason already set; a result without rows is a
  // success.
  std::unique_ptr<AdoResult> Fetch(SQLHSTMT st, RowSink* sink = nullptr) {
    auto result = std::make_unique<AdoResult>();
    SQLSMALLINT columns = 0;
    SQLNumResultCols(st, &columns);
    std::vector<SQLSMALLINT> types(static_cast<std::size_t>(columns));
    try {
      for (SQLSMALLINT c = 1; c <= columns; ++c) {
        SQLCHAR name[512] = {};
        SQLSMALLINT nameLength = 0, type = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        SQLDescribeCol(st, static_cast<SQLUSMALLINT>(c), name, sizeof name, &nameLength, &type, &size, &digits, &nullable);
        types[static_cast<std::size_t>(c - 1)] = type;
        // Only a definite SQL_NO_NULLS gives 0; a column whose nullability the driver does not
        // know counts as nullable.
        result->fields.push_back({Text_Utf8ToGbk(reinterpret_cast<const char*>(name)), AdoTypeOf(type),
                                  static_cast<long>(size), nullable == SQL_NO_NULLS ? 0 : 0x20});
      }
      // A statement without a result set, such as an UPDATE, has no cursor, and SQLFetch on it
      // would be an error.
      if (columns == 0) return result;
      std::string bytes;
      std::size_t held = 0;
      while (true) {
        SQLRETURN rc = SQLFetch(st);
        if (rc == SQL_NO_DATA) break;
        if (!SQL_SUCCEEDED(rc)) {
          FailFrom(SQL_HANDLE_STMT, st);
          return nullptr;
        }
        // Asked once per row, so a long result can be given up between two rows.
        if (StopRequest_Pending()) {
          Fail("the statement was stopped", BackendFailure::kStopped);
          return nullptr;
        }
        std::vector<AdoValue> row;
        row.reserve(static_cast<std::size_t>(columns));
        // Columns are read once and from left to right, because many drivers allow SQLGetData in
        // ascending order only.
        for (SQLSMALLINT c = 1; c <= columns; ++c) {
          bool isNull = false;
          SQLSMALLINT t = types[static_cast<std::size_t>(c - 1)];
          if (!GetData(st, static_cast<SQLUSMALLINT>(c), IsBinaryType(t), bytes, isNull)) {
            Fail(Diagnostic(SQL_HANDLE_STMT, st));
            return nullptr;
          }
          // GetData stops soon after passing the limit and still reports success, so the size has
          // to be tested here before the value is used.
          if (bytes.size() > kValueMemoryLimit) {
            Fail("a value is larger than may be held", BackendFailure::kTooLarge);
            return nullptr;
          }
          row.push_back(isNull ? AdoValue::Null() : ValueOf(t, bytes));
        }
        // With a sink the rows are handed on and not kept: the returned result holds just the
        // fields, and the bound applies to each row instead of the total.
        if (sink) {
          if (AdoRow_TooLarge(row)) {
            Fail("a row is larger than may be held", BackendFailure::kTooLarge);
            return nullptr;
          }
          if (!sink->Row(row)) {
            // The sink's own reason and failure kind are passed on, so its caller sees why it
            // refused.
            Fail(sink->error, sink->failure);
            return nullptr;
          }
          continue;
        }
        // The running total covers all rows kept so far and is tested before the new one is
        // stored.
        held += AdoRow_Bytes(row);
        if (held > kResultMemoryBudget) {
          Fail("the result is larger than may be held", BackendFailure::kTooLarge);
          return nullptr;
        }
        result->rows.push_back(std::move(row));
      }
    } catch (const std::bad_alloc&) {
      Fail("out of memory", BackendFailure::kTooLarge);
      return nullptr;
    }
    return result;
  }

  SQLHENV env_;
  SQLHDBC dbc_;
  int timeout_;
  // Guards running_. Both are mutable because EndServerStatement is const and Statement reaches
  // them through a const pointer.
  mutable std::mutex runningLock_;
  // The handle inside Run at this moment, or null; it belongs to its Statement and is not freed
  // through this field.
  mutable SQLHSTMT running_ = nullptr;
  bool readOnly_;
};

// unixODBC reads the user's data source names from $ODBCINI, else from
// .odbc.ini in the account's home (the password database's, whatever
// $HOME says), and creates that file when it is missing. It is pointed at
// the account's file only when there is one, else at a file of the
// program's own folder, so that a look-up writes nothing outside it.
void UseOwnOdbcFiles() {
  static std::once_flag once;
  // Once per process, since changing the environment while other threads read it is not
  // thread-safe in C. A value of ODBCINI that is already set is left alone.
  std::call_once(once, [] {
    if (std::getenv("ODBCINI")) return;
    const passwd* account = getpwuid(getuid());
    const std::string user = account && account->pw_dir ? std::string(account->pw_dir) + "/.odbc.ini" : std::string();
    const std::string own = Paths_StateDir() + "/odbc.ini";
    setenv("ODBCINI", !user.empty() && File_IsRegular(user) ? user.c_str() : own.c_str(), 1);
  });
}

// An environment handle for the registry look-ups.
struct Environment {
  Environment() {
    // Must come before the driver manager is used, which finds the data source file through
    // ODBCINI.
    UseOwnOdbcFiles();
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &h))) h = nullptr;
    // The version has to be declared before SQLDrivers or SQLDataSources, which otherwise fail
    // with a sequence error.
    if (h) SQLSetEnvAttr(h, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  }
  ~Environment() {
    if (h) SQLFreeHandle(SQL_HANDLE_ENV, h);
  }
  SQLHENV h = nullptr;
};

}  // namespace

// Walks the installed drivers and compares names without regard to case. library may be null when
// only the existence matters; a driver listed without a "driver=" attribute still counts as found.
bool Odbc_FindDriver(const std::string& name, std::string* library) {
  Environment env;
  if (!env.h || name.empty()) return false;
  SQLCHAR description[512], attributes[4096];
  SQLSMALLINT descriptionLength = 0, attributesLength = 0;
  SQLUSMALLINT direction = SQL_FETCH_FIRST;
  while (SQL_SUCCEEDED(SQLDrivers(env.h, direction, description, sizeof description, &descriptionLength, attributes,
                                  sizeof attributes, &attributesLength))) {
    direction = SQL_FETCH_NEXT;
    if (!Text_EqualsNoCase(reinterpret_cast<const char*>(description), name)) continue;
    // Attributes: "key=value" texts, each ended by a NUL.
    std::string found;
    // An empty text ends the list. From "Driver=/a.so", "Setup=/b.so" and the closing NUL the loop
    // takes "/a.so", the part after the 7 characters of "driver=".
    for (const char* a = reinterpret_cast<const char*>(attributes); *a; a += std::strlen(a) + 1) {
      if (Text_EqualsNoCase(std::string(a).substr(0, 7), "driver=")) found = a + 7;
    }
    if (library) *library = found;
    return true;
  }
  return false;
}

bool Odbc_FindDsn(const std::string& dsn, std::string* driver) {
  Environment env;
  if (!env.h || dsn.empty()) return false;
  SQLCHAR name[SQL_MAX_DSN_LENGTH + 1], description[512];
  SQLSMALLINT nameLength = 0, descriptionLength = 0;
  SQLUSMALLINT direction = SQL_FETCH_FIRST;
  while (SQL_SUCCEEDED(SQLDataSources(env.h, direction, name, sizeof name, &nameLength, description,
                                      sizeof description, &descriptionLength))) {
    direction = SQL_FETCH_NEXT;
    if (!Text_EqualsNoCase(reinterpret_cast<const char*>(name), dsn)) continue;
    // For a data source the description is that of its driver, not the path of a library.
    if (driver) *driver = reinterpret_cast<const char*>(description);
    return true;
  }
  return false;
}

std::string Odbc_DsnValue(const std::string& dsn, const std::string& key) {
  UseOwnOdbcFiles();
  char value[4096] = {};
  // A missing key yields the default argument and not an error, and a value over 4095 bytes is
  // cut.
  SQLGetPrivateProfileString(dsn.c_str(), key.c_str(), "", value, sizeof value, "odbc.ini");
  return value;
}

std::unique_ptr<DataBackend> OdbcBackend_Open(const std::string& odbcTextGbk, const BackendOptions& options,
                                              std::string* error) {
  UseOwnOdbcFiles();
  SQLHENV env = nullptr;
  SQLHDBC dbc = nullptr;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env))) {
    if (error) *error = "the ODBC driver manager is not available";
    return nullptr;
  }
  SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc))) {
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    if (error) *error = "the ODBC driver manager is not available";
    return nullptr;
  }
  // The login timeout acts on the connecting itself, so it has to be set before SQLDriverConnect.
  if (options.connectTimeout > 0) {
    SQLSetConnectAttr(dbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(options.connectTimeout)), 0);
  }
  // Asked for before connecting too, as some drivers heed the access mode only then.
  if (options.readOnly) {
    SQLSetConnectAttr(dbc, SQL_ATTR_ACCESS_MODE, reinterpret_cast<SQLPOINTER>(SQL_MODE_READ_ONLY), 0);
  }
  std::string text = Text_GbkToUtf8(odbcTextGbk);
  SQLCHAR out[1024];
  SQLSMALLINT outLength = 0;
  // SQL_DRIVER_NOPROMPT keeps the driver from opening a dialog: the connection text must hold
  // everything needed, or the call fails.
  SQLRETURN rc = SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR*>(text.data()), static_cast<SQLSMALLINT>(text.size()),
                                  out, sizeof out, &outLength, SQL_DRIVER_NOPROMPT);
  if (!SQL_SUCCEEDED(rc)) {
    // The message is read before the handle that holds it is freed.
    if (error) *error = Diagnostic(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    return nullptr;
  }
  if (options.readOnly) {
    // Drivers may take the access mode as a hint only; a read-only session
    // also runs without autocommit and rolls back after every statement.
    SQLSetConnectAttr(dbc, SQL_ATTR_ACCESS_MODE, reinterpret_cast<SQLPOINTER>(SQL_MODE_READ_ONLY), 0);
    SQLSetConnectAttr(dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0);
  }
  return std::make_unique<OdbcBackend>(env, dbc, options.commandTimeout, options.readOnly);
}

}  // namespace kv
