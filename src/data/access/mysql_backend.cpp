#include <errmsg.h>
#include <mysql.h>
#include <mysqld_error.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <new>

#include "data/access/server_backends.h"
#include "data/access/sql_text.h"
#include "platform/number_read.h"
#include "platform/stop_request.h"
#include "platform/text.h"

namespace kv {

namespace {

bool IsBinary(const MYSQL_FIELD& f) { return f.charsetnr == 63; }

// A login's part as the client library takes it: empty is its default.
const char* OrNull(const std::string& s) { return s.empty() ? nullptr : s.c_str(); }

int AdoTypeOf(const MYSQL_FIELD& f) {
  switch (f.type) {
    case MYSQL_TYPE_TINY: return (f.flags & UNSIGNED_FLAG) ? kAdoUnsignedTinyInt : kAdoTinyInt;
    case MYSQL_TYPE_SHORT: return (f.flags & UNSIGNED_FLAG) ? kAdoUnsignedSmallInt : kAdoSmallInt;
    case MYSQL_TYPE_INT24:
    case MYSQL_TYPE_LONG: return (f.flags & UNSIGNED_FLAG) ? kAdoUnsignedInt : kAdoInteger;
    case MYSQL_TYPE_LONGLONG: return (f.flags & UNSIGNED_FLAG) ? kAdoUnsignedBigInt : kAdoBigInt;
    case MYSQL_TYPE_YEAR: return kAdoSmallInt;
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL: return kAdoNumeric;
    case MYSQL_TYPE_FLOAT: return kAdoSingle;
    case MYSQL_TYPE_DOUBLE: return kAdoDouble;
    case MYSQL_TYPE_DATE: return kAdoDBDate;
    case MYSQL_TYPE_TIME: return kAdoDBTime;
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_TIMESTAMP: return kAdoDBTimeStamp;
    case MYSQL_TYPE_BIT: return kAdoBinary;
    case MYSQL_TYPE_TINY_BLOB:
    case MYSQL_TYPE_MEDIUM_BLOB:
    case MYSQL_TYPE_LONG_BLOB:
    case MYSQL_TYPE_BLOB: return IsBinary(f) ? kAdoLongVarBinary : kAdoLongVarChar;
    case MYSQL_TYPE_STRING: return IsBinary(f) ? kAdoBinary : kAdoChar;
    default: return IsBinary(f) ? kAdoVarBinary : kAdoVarChar;
  }
}

// Whole numbers arrive as their full text: 64-bit values stay exact, and an
// unsigned value beyond the signed range is kept as a decimal text.
AdoValue ValueOf(const MYSQL_FIELD& f, const char* data, unsigned long length) {
  if (!data) return AdoValue::Null();
  std::string t(data, length);
  switch (f.type) {
    case MYSQL_TYPE_TINY:
    case MYSQL_TYPE_SHORT:
    case MYSQL_TYPE_INT24:
    case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_LONGLONG:
    case MYSQL_TYPE_YEAR: {
      errno = 0;
      char* end = nullptr;
      long long v = std::strtoll(t.c_str(), &end, 10);
      if (errno == 0 && end && *end == '\0') return AdoValue::Integer(v);
      return AdoValue::Decimal(t);
    }
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL: return AdoValue::Decimal(t);
    case MYSQL_TYPE_FLOAT: return AdoValue::Single(static_cast<float>(Number_ReadLeading(t, kNumberRulesLikeAtof)));
    case MYSQL_TYPE_DOUBLE: return AdoValue::Double(Number_ReadLeading(t, kNumberRulesLikeAtof));
    case MYSQL_TYPE_DATE:
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_TIMESTAMP: {
      AdoDateTime d;
      if (AdoDate_FromIso(t, d)) return AdoValue::Date(d);
      return AdoValue::Null();  // the zero date 0000-00-00 is no date
    }
    default: return IsBinary(f) && f.type != MYSQL_TYPE_VAR_STRING && f.type != MYSQL_TYPE_VARCHAR
                        ? AdoValue::Bytes(t)
                        : AdoValue::Text(t);
  }
}

// The server's own errors for a statement that ran past its time.
// The client's packet limit: a row past two of the largest values a value
// may take ends as too large, before the library asks for its memory.
constexpr unsigned long kClientPacketLimit = static_cast<unsigned long>(2 * kValueMemoryLimit);

// Whether a row of these columns, at their declared widths, may pass it.
bool RowMayPassPacketLimit(const MYSQL_FIELD* fields, unsigned count) {
  unsigned long long width = 0;
  for (unsigned i = 0; i < count; ++i) width += fields[i].length;
  return width > kClientPacketLimit;
}

bool IsTimeout(unsigned error) { return error == ER_STATEMENT_TIMEOUT || error == 3024 || error == ER_QUERY_INTERRUPTED; }

// The server's warnings for a value it cut or emptied at a limit, with the
// variable that sets the limit; nullptr for any other warning.
const char* CutAtLimit(unsigned warning) {
  switch (warning) {
    case ER_WARN_ALLOWED_PACKET_OVERFLOWED: return "max_allowed_packet";  // 1301: the value is NULL
    case ER_CUT_VALUE_GROUP_CONCAT: return "group_concat_max_len";        // 1260: the text is cut
    case ER_TOO_BIG_FOR_UNCOMPRESS: return "max_allowed_packet";          // 1256: UNCOMPRESS() gives NULL
    default: return nullptr;
  }
}

class MysqlBackend : public DataBackend {
 public:
  MysqlBackend(MYSQL* db, const MysqlLogin& login, bool readOnly, int timeoutSeconds)
      : db_(db), login_(login), threadId_(mysql_thread_id(db)), readOnly_(readOnly), timeoutSeconds_(timeoutSeconds) {}
  ~MysqlBackend() override { mysql_close(db_); }

  std::unique_ptr<AdoResult> RunBound(const std::string& sql, const std::vector<AdoValue>& params,
                                      RowSink* sink) override {
    return Run(sql, params, nullptr, sink);
  }

  bool CountRows(const std::string& sql, std::int64_t& rows) override {
    rows = 0;
    return Run(sql, {}, &rows) != nullptr;
  }

  bool ListTables(std::vector<AdoTableEntry>& out) override {
    out.clear();
    auto r = QueryBound("SHOW FULL TABLES", {});
    if (!r) return false;
    for (const auto& row : r->rows) {
      std::string type = row.size() > 1 ? row[1].ToText() : "BASE TABLE";
      out.push_back({row[0].ToText(), type == "VIEW" ? "VIEW" : type == "SYSTEM VIEW" ? "SYSTEM TABLE" : "TABLE"});
    }
    return true;
  }

  int IdentifierQuote() const override { return '`'; }

  // The server runs a statement on after its client is gone, up to its own
  // bound: a second, short connection asks it to end the statement (KILL
  // QUERY; the session itself ends as its socket closes). Uses only what is
  // fixed at open, so it is safe beside a running call.
  bool EndsServerStatements() const override { return true; }
  void EndServerStatement() const override {
    MYSQL* other = mysql_init(nullptr);
    if (!other) return;
    unsigned seconds = kKillSeconds;
    mysql_options(other, MYSQL_OPT_CONNECT_TIMEOUT, &seconds);
    mysql_options(other, MYSQL_OPT_READ_TIMEOUT, &seconds);
    mysql_options(other, MYSQL_OPT_WRITE_TIMEOUT, &seconds);
    unsigned noInfile = 0;
    mysql_options(other, MYSQL_OPT_LOCAL_INFILE, &noInfile);
    if (mysql_real_connect(other, OrNull(login_.host), OrNull(login_.user), OrNull(login_.password), nullptr,
                           login_.port, OrNull(login_.socket), 0)) {
      const std::string kill = "KILL QUERY " + std::to_string(threadId_);
      mysql_query(other, kill.c_str());
    }
    mysql_close(other);
  }

 private:
  // The bound of each step of EndServerStatement's connection.
  static constexpr unsigned kKillSeconds = 1;

  // Leaves a statement whose rows are not all read: the server ends it and
  // the connection is not used again.
  void Abandon() {
    cancelled_ = true;
    EndServerStatement();
    mariadb_cancel(db_);
  }

  // Runs a statement; its rows are held, handed to the sink, or only
  // counted into *counted.
  std::unique_ptr<AdoResult> Run(const std::string& sql, const std::vector<AdoValue>& params, std::int64_t* counted,
                                 RowSink* sink = nullptr) {
    ClearError();
    std::string text;
    if (!Substitute(sql, params, text)) return nullptr;
    if (readOnly_) {
      // The session is read-only already; statements that no transaction
      // covers (DDL, LOAD, SET ...) are refused here as well.
      if (!Sql_IsReadingStatement(text) || !ServerSaysQuery(text)) {
        if (lastError_.empty()) Fail("the connection is read-only", BackendFailure::kRefused);
        return nullptr;
      }
    }
    if (cancelled_) {
      Fail("the connection was ended by a stop or a time bound");
      return nullptr;
    }
    const auto started = std::chrono::steady_clock::now();
    if (mysql_real_query(db_, text.data(), text.size()) != 0) {
      FailFromServer();
      return nullptr;
    }
    // Rows are taken as they arrive and charged against the budget, so
    // that a large result ends with a refusal instead of taking memory.
    MYSQL_RES* res = mysql_use_result(db_);
    auto result = std::make_unique<AdoResult>();
    if (!res) {
      if (mysql_field_count(db_) != 0) {
        FailFromServer();
        return nullptr;
      }
      return result;  // a statement without rows
    }
    struct Free {
      MYSQL_RES* r;
      ~Free() { mysql_free_result(r); }
    } freeRes{res};
    const bool bounded = timeoutSeconds_ > 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds_);
    unsigned count = mysql_num_fields(res);
    MYSQL_FIELD* fields = mysql_fetch_fields(res);
    try {
      for (unsigned i = 0; i < count; ++i) {
        AdoFieldInfo f;
        f.name = std::string(fields[i].name, fields[i].name_length);
        f.type = AdoTypeOf(fields[i]);
        f.definedSize = static_cast<long>(fields[i].length);
        f.attributes = (fields[i].flags & NOT_NULL_FLAG) ? 0 : 0x20;
        result->fields.push_back(std::move(f));
      }
      std::size_t held = 0;
      std::int64_t seen = 0;
      while (MYSQL_ROW row = mysql_fetch_row(res)) {
        ++seen;
        std::vector<AdoValue> values;
        if (!counted) {
          unsigned long* lengths = mysql_fetch_lengths(res);
          values.reserve(count);
          for (unsigned i = 0; i < count; ++i) values.push_back(ValueOf(fields[i], row[i], lengths[i]));
          held = sink ? AdoRow_Bytes(values) : held + AdoRow_Bytes(values);
        }
        const std::size_t limit = sink ? kRowMemoryLimit : kResultMemoryBudget;
        BackendFailure end = held > limit ? BackendFailure::kTooLarge
                             : StopRequest_Pending()     ? BackendFailure::kStopped
                             : bounded && (seen & 1023) == 0 && std::chrono::steady_clock::now() >= deadline
                                 ? BackendFailure::kTimedOut
                                 : BackendFailure::kNone;
        if (end != BackendFailure::kNone) {
          // The rest of the rows is not read: the connection ends here.
          Abandon();
          Fail(end == BackendFailure::kTooLarge ? (sink ? "a row is larger than may be held" : "the result is larger than may be held")
               : end == BackendFailure::kStopped ? "the statement was stopped"
                                                 : "the statement ran out of time",
               end);
          return nullptr;
        }
        if (sink && !counted && !sink->Row(values)) {
          Abandon();
          Fail(sink->error, sink->failure);
          return nullptr;
        }
        if (!counted && !sink) result->rows.push_back(std::move(values));
      }
      if (counted) *counted = seen;
      if (mysql_errno(db_) != 0) {
        // The client library drops the connection on a row past its packet
        // limit and says only that it was lost: a row whose columns may be
        // that large is taken to be why.
        if (mysql_errno(db_) == CR_SERVER_LOST && RowMayPassPacketLimit(fields, count)) {
          Fail("a row is larger than may be held", BackendFailure::kTooLarge);
          return nullptr;
        }
        FailFromServer();
        return nullptr;
      }
      if (!ReadWarnings(started)) return nullptr;
    } catch (const std::bad_alloc&) {
      Fail("out of memory", BackendFailure::kTooLarge);
      return nullptr;
    }
    return result;
  }

  // The server itself parses the statement (prepared, not run): only a
  // statement that returns rows is a query. SELECT ... INTO OUTFILE,
  // DUMPFILE or variables returns none, whatever our own tokenizer read.
  bool ServerSaysQuery(const std::string& sql) {
    MYSQL_STMT* stmt = mysql_stmt_init(db_);
    if (!stmt) return Fail("out of memory");
    bool query = mysql_stmt_prepare(stmt, sql.data(), sql.size()) == 0;
    if (!query) Fail(mysql_stmt_error(stmt));
    else if (mysql_stmt_field_count(stmt) == 0)
      query = Fail("the statement returns no rows: only queries are run", BackendFailure::kRefused);
    mysql_stmt_close(stmt);
    return query;
  }

  // What the server said beside a result that arrived whole; false with
  // the failure set when the result does not hold what the statement asked.
  // The server may end a statement at its time bound without an error:
  // MariaDB's BENCHMARK() then gives 0 and no warning, MySQL may warn. A
  // statement that took its whole bound was ended by it. A value cut or
  // emptied at one of the server's limits is only a warning: the rows
  // would print it as if whole.
  bool ReadWarnings(std::chrono::steady_clock::time_point started) {
    if (timeoutSeconds_ > 0 && std::chrono::steady_clock::now() - started >= std::chrono::seconds(timeoutSeconds_))
      return Fail("the statement ran out of time", BackendFailure::kTimedOut);
    if (mysql_warning_count(db_) == 0 || mysql_query(db_, "SHOW WARNINGS") != 0) return true;
    MYSQL_RES* warnings = mysql_store_result(db_);
    bool ended = false;
    std::string cut;
    if (warnings && mysql_num_fields(warnings) >= 3) {
      while (MYSQL_ROW w = mysql_fetch_row(warnings)) {
        const unsigned code = w[1] ? unsigned(std::atoi(w[1])) : 0;
        ended = ended || IsTimeout(code);
        if (const char* limit = CutAtLimit(code); limit && cut.empty())
          cut = std::string("the server cut or emptied a value at its limit ") + limit + ": " + (w[2] ? w[2] : "");
      }
    }
    mysql_free_result(warnings);
    if (ended) return Fail("the statement ran out of time", BackendFailure::kTimedOut);
    if (!cut.empty()) return Fail(cut, BackendFailure::kCut);
    return true;
  }

  bool FailFromServer() {
    const unsigned error = mysql_errno(db_);
    return Fail(mysql_error(db_), IsTimeout(error)                    ? BackendFailure::kTimedOut
                                  : error == CR_NET_PACKET_TOO_LARGE ? BackendFailure::kTooLarge
                                                                     : BackendFailure::kFailed);
  }

  // "?" outside quotes becomes the escaped literal of the next value.
  bool Substitute(const std::string& sql, const std::vector<AdoValue>& params, std::string& out) {
    if (params.empty()) {
      out = sql;
      return true;
    }
    std::size_t next = 0;
    char quote = 0;
    for (std::size_t i = 0; i < sql.size(); ++i) {
      char c = sql[i];
      if (quote) {
        // The session reads no backslash escapes: a quote ends at the next
        // quote ('' is a quote closed and opened again).
        out.push_back(c);
        if (c == quote) quote = 0;
        continue;
      }
      if (c == '\'' || c == '"' || c == '`') {
        quote = c;
        out.push_back(c);
        continue;
      }
      if (c != '?') {
        out.push_back(c);
        continue;
      }
      if (next >= params.size()) return Fail("fewer values than placeholders");
      const AdoValue& v = params[next++];
      switch (v.kind) {
        case AdoValue::kEmpty:
        case AdoValue::kNull: out += "NULL"; break;
        case AdoValue::kInteger: out += std::to_string(v.integer); break;
        case AdoValue::kBoolean: out += v.boolean ? "1" : "0"; break;
        case AdoValue::kDouble:
        case AdoValue::kSingle:
        case AdoValue::kDecimal: {
          double d = 0;
          if (!v.ToDouble(d)) return Fail("a value is not a number");
          out += v.kind == AdoValue::kDecimal ? v.text : AdoValue_FormatG(v.real, 17);
          break;
        }
        default: {
          std::string raw = v.kind == AdoValue::kDate ? AdoDate_ToIso(v.date) : v.text;
          std::string escaped(raw.size() * 2 + 1, '\0');
          unsigned long n = mysql_real_escape_string(db_, escaped.data(), raw.data(), raw.size());
          escaped.resize(n);
          out += "'" + escaped + "'";
        }
      }
    }
    if (next != params.size()) return Fail("more values than placeholders");
    return true;
  }

  MYSQL* db_;
  const MysqlLogin login_;
  const unsigned long threadId_;
  bool readOnly_;
  int timeoutSeconds_;
  bool cancelled_ = false;  // a result was left unread: the connection is ended
};

}  // namespace

std::unique_ptr<DataBackend> MysqlBackend_Open(const MysqlLogin& login, const BackendOptions& options, std::string* error) {
  MYSQL* db = mysql_init(nullptr);
  if (!db) {
    if (error) *error = "out of memory";
    return nullptr;
  }
  unsigned timeout = options.connectTimeout > 0 ? static_cast<unsigned>(options.connectTimeout) : 0;
  unsigned rwTimeout = options.commandTimeout > 0 ? static_cast<unsigned>(options.commandTimeout) : 0;
  // Label texts are GBK: the server converts to and from it.
  mysql_options(db, MYSQL_SET_CHARSET_NAME, "gbk");
  unsigned noInfile = 0;
  mysql_options(db, MYSQL_OPT_LOCAL_INFILE, &noInfile);
  // The client library holds a whole row before handing it over.
  unsigned long packet = kClientPacketLimit;
  mysql_options(db, MYSQL_OPT_MAX_ALLOWED_PACKET, &packet);
  if (timeout) mysql_options(db, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
  if (rwTimeout) {
    // The socket waits past the statement time, so that the server's own
    // bound ends a long statement with its error, not a lost connection.
    unsigned socketTimeout = rwTimeout + 10;
    mysql_options(db, MYSQL_OPT_READ_TIMEOUT, &socketTimeout);
    mysql_options(db, MYSQL_OPT_WRITE_TIMEOUT, &socketTimeout);
  }
  if (!mysql_real_connect(db, OrNull(login.host), OrNull(login.user), OrNull(login.password), OrNull(login.database),
                          login.port, OrNull(login.socket), 0)) {
    if (error) *error = mysql_error(db);
    mysql_close(db);
    return nullptr;
  }
  // Backslashes are ordinary characters in texts, so that a quote ends a
  // text where our tokenizer and the escaping of bound values say it does.
  if (mysql_query(db, "SET SESSION sql_mode = CONCAT(@@SESSION.sql_mode, ',NO_BACKSLASH_ESCAPES')") != 0 ||
      (options.readOnly && mysql_query(db, "SET SESSION TRANSACTION READ ONLY") != 0)) {
    if (error) *error = mysql_error(db);
    mysql_close(db);
    return nullptr;
  }
  // The server ends a statement that runs too long (MariaDB in seconds,
  // MySQL in milliseconds for reading statements); a server with neither
  // is bounded by the fetch's own clock and the read timeout.
  if (rwTimeout) {
    const std::string mariadb = "SET SESSION max_statement_time = " + std::to_string(rwTimeout);
    const std::string mysql = "SET SESSION max_execution_time = " + std::to_string(rwTimeout * 1000);
    if (mysql_query(db, mariadb.c_str()) != 0) mysql_query(db, mysql.c_str());
  }
  return std::make_unique<MysqlBackend>(db, login, options.readOnly, options.commandTimeout);
}

}  // namespace kv
