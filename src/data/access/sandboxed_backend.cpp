// The program's side of the data source reader (backend_child.h): a
// DataBackend whose calls run in the reader child. Each call waits for its
// reply at most the statement's bound and a second more (counted from the
// reader's last progress while a file source reads its files), and ends at a stop
// request; either ends the child (a MariaDB/MySQL one given a second to end
// the server's statement, as one of ODBC is), which is started again (and the source opened again) for the
// next call.
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <new>
#include <signal.h>

#include "data/access/backend.h"
#include "data/access/backend_child.h"
#include "data/access/reader_wire.h"
#include "data/access/sandbox.h"
#include "platform/paths.h"
#include "platform/stop_request.h"

namespace kv {

namespace {

// How long past its bound a call may take before its reader is ended: the
// engines' own bounds fire first and name their cause.
constexpr double kGraceSeconds = 1.0;
constexpr int kPollMilliseconds = 20;

// KORVANT_STATEMENT_SECONDS, when set, replaces the time bounds of every
// connection (1 to 3600 s).
int BoundSeconds(int configured) {
  const char* set = std::getenv("KORVANT_STATEMENT_SECONDS");
  if (!set || !*set) return configured;
  char* end = nullptr;
  const long v = std::strtol(set, &end, 10);
  return *end == '\0' && v >= 1 && v <= 3600 ? static_cast<int>(v) : configured;
}

}  // namespace

std::size_t Reader_MemoryBytes() {
  const char* set = std::getenv("KORVANT_READER_MEMORY_MB");
  if (!set || !*set) return kDataReaderMemoryBytes;
  char* end = nullptr;
  const long v = std::strtol(set, &end, 10);
  return *end == '\0' && v >= 16 && v <= 4096 ? std::size_t(v) << 20 : kDataReaderMemoryBytes;
}

namespace {

class ReaderBackend : public DataBackend {
 public:
  ReaderBackend(BackendRequest request, const BackendOptions& options) : request_(std::move(request)), options_(options) {
    options_.connectTimeout = BoundSeconds(options_.connectTimeout);
    options_.commandTimeout = BoundSeconds(options_.commandTimeout);
  }
  ~ReaderBackend() override { Sandbox_Close(child_); }

  bool Open(std::string* error) {
    if (Start()) return true;
    if (error) *error = lastError_;
    return false;
  }

  std::unique_ptr<AdoResult> RunBound(const std::string& sql, const std::vector<AdoValue>& params,
                                      RowSink* sink) override {
    auto result = std::make_unique<AdoResult>();
    std::size_t held = 0;
    auto take = [&](char tag, std::string_view payload) {
      if (tag == 'G' && result->rows.empty()) return TakeField(payload, result->fields);
      std::vector<AdoValue> row;
      if (tag != 'W' || !TakeRow(payload, result->fields.size(), row)) return false;
      if (sink) {
        if (sink->Row(row)) return true;
        return Fail(sink->error, sink->failure);
      }
      held += AdoRow_Bytes(row);
      if (held > kReceivedResultBudget) return Fail("the result is larger than may be held", BackendFailure::kTooLarge);
      result->rows.push_back(std::move(row));
      return true;
    };
    if (!Call('Q', StatementRequest(sql, params), take)) return nullptr;
    return result;
  }

  // The reader keeps the rows in a file of its own: only the fields and
  // the count come back, the rows a window at a time (SpooledRows).
  bool Spool(const std::string& sql, const std::vector<AdoValue>& params, std::vector<AdoFieldInfo>& fields,
             std::int64_t& rows) override {
    fields.clear();
    rows = 0;
    auto take = [&](char tag, std::string_view payload) { return tag == 'G' && TakeField(payload, fields); };
    std::string_view extra;
    if (!Call('P', StatementRequest(sql, params), take, &extra)) return false;
    WireCursor c(extra);
    rows = c.I64();
    spooledFields_ = fields.size();
    return c.ok() ? true : Fail("the data source reader sent a damaged reply", BackendFailure::kReader);
  }

  bool SpooledRows(std::int64_t first, std::size_t maxRows, std::vector<std::vector<AdoValue>>& out) override {
    out.clear();
    std::string request;
    Wire_PutI64(request, first);
    Wire_PutU32(request, static_cast<std::uint32_t>(std::min<std::size_t>(maxRows, 0xFFFFFFFFu)));
    auto take = [&](char tag, std::string_view payload) {
      std::vector<AdoValue> row;
      if (tag != 'W' || !TakeRow(payload, spooledFields_, row) || out.size() >= maxRows) return false;
      out.push_back(std::move(row));
      return true;
    };
    // A reader started again holds no spool: its rows are gone.
    if (child_.pid < 0) return Fail("the data source reader ended", BackendFailure::kReader);
    return Exchange('H', request, take, nullptr);
  }

  bool CheckStatement(const std::string& sql) override {
    std::string request;
    Wire_PutText(request, sql);
    return Call('K', request, nullptr);
  }

  bool CountRows(const std::string& sql, std::int64_t& rows) override {
    rows = 0;
    std::string request;
    Wire_PutText(request, sql);
    std::string_view extra;
    if (!Call('N', request, nullptr, &extra)) return false;
    WireCursor c(extra);
    rows = c.I64();
    return c.ok() ? true : Fail("the data source reader sent a damaged reply", BackendFailure::kReader);
  }

  bool ListTables(std::vector<AdoTableEntry>& out) override {
    out.clear();
    auto take = [&](char tag, std::string_view payload) {
      WireCursor c(payload);
      AdoTableEntry e;
      e.type = std::string(c.Text());
      e.name = std::string(c.Text());
      if (tag != 'U' || !c.ok() || !c.AtEnd()) return false;
      out.push_back(std::move(e));
      return true;
    };
    if (Call('L', {}, take)) return true;
    out.clear();
    return false;
  }

  int IdentifierQuote() const override { return quote_; }

 private:
  using Take = std::function<bool(char, std::string_view)>;

  static std::string StatementRequest(const std::string& sql, const std::vector<AdoValue>& params) {
    std::string request;
    Wire_PutText(request, sql);
    Wire_PutU32(request, static_cast<std::uint32_t>(params.size()));
    for (const AdoValue& v : params) Wire_PutSizedValue(request, v);
    return request;
  }

  static bool TakeField(std::string_view payload, std::vector<AdoFieldInfo>& fields) {
    WireCursor c(payload);
    AdoFieldInfo f;
    f.type = static_cast<int>(c.U32());
    f.definedSize = static_cast<std::int32_t>(c.U32());
    f.attributes = static_cast<int>(c.U32());
    f.name = std::string(c.Text());
    if (!c.ok() || !c.AtEnd()) return false;
    fields.push_back(std::move(f));
    return true;
  }

  // A row of as many values as there are fields.
  static bool TakeRow(std::string_view payload, std::size_t fields, std::vector<AdoValue>& row) {
    WireCursor c(payload);
    row.reserve(fields);
    while (c.ok() && !c.AtEnd() && row.size() < fields) {
      AdoValue v;
      if (c.SizedValue(v)) row.push_back(std::move(v));
    }
    return c.ok() && c.AtEnd() && row.size() == fields;
  }

  // The call's bound in seconds; 0: none.
  double Bound(char tag) const {
    int seconds = options_.commandTimeout;
    if (tag == 'O') {
      // A file source reads its file as it opens; a server answers first.
      seconds = request_.kind == BackendRequest::kMysql ? options_.connectTimeout
                : request_.kind == BackendRequest::kSqliteFile
                    ? options_.commandTimeout
                    : std::max(options_.connectTimeout, options_.commandTimeout);
      if (options_.connectTimeout <= 0 || options_.commandTimeout <= 0) seconds = 0;
    }
    return seconds > 0 ? seconds + kGraceSeconds : 0;
  }

  // Starts the reader and opens the source in it.
  bool Start() {
    std::string error;
    stream_ = WireStream(kResultMemoryBudget);
    // The reader finds the settings and the driver map where the program does.
    if (!Sandbox_StartServer({"backend", Paths_ResourceDir(), Paths_StateDir()}, Reader_MemoryBytes(), child_, error))
      return Fail(error, BackendFailure::kReader);
    std::string request(1, static_cast<char>(request_.kind));
    request.push_back(options_.readOnly ? 1 : 0);
    Wire_PutU32(request, static_cast<std::uint32_t>(options_.connectTimeout));
    Wire_PutU32(request, static_cast<std::uint32_t>(options_.commandTimeout));
    if (request_.kind == BackendRequest::kMysql) {
      const MysqlLogin& l = request_.login;
      for (const std::string* part : {&l.host, &l.user, &l.password, &l.database, &l.socket}) Wire_PutText(request, *part);
      Wire_PutU32(request, l.port);
    } else {
      Wire_PutText(request, request_.text);
    }
    std::string_view extra;
    if (!Exchange('O', request, nullptr, &extra)) {
      Sandbox_End(child_, true);
      return false;
    }
    quote_ = extra.empty() ? '"' : static_cast<unsigned char>(extra[0]);
    endsStatements_ = extra.size() > 1 && extra[1] != 0;
    return true;
  }

  // One call: the child (started again when an earlier call ended it) runs
  // it and replies; false with the error set when it fails.
  bool Call(char tag, const std::string& payload, const Take& take, std::string_view* extra = nullptr) {
    ClearError();
    if (child_.pid < 0 && !Start()) return false;
    return Exchange(tag, payload, take, extra);
  }

  // A reader of a server (MariaDB/MySQL, ODBC) given up on at a stop or a
  // time bound sees its socket close and has a second to end the server's
  // statement; others, and one garbling its replies, are ended at once.
  bool Ended(std::string message, BackendFailure why) {
    if ((endsStatements_ || request_.kind == BackendRequest::kMysql) &&
        (why == BackendFailure::kStopped || why == BackendFailure::kTimedOut))
      Sandbox_Close(child_);
    else
      Sandbox_End(child_, true);
    return Fail(std::move(message), why);
  }

  bool Exchange(char tag, const std::string& payload, const Take& take, std::string_view* extra) {
    ClearError();
    std::string request;
    Wire_Put(request, tag, payload);
    for (std::size_t at = 0; at < request.size();) {
      const ssize_t n = ::send(child_.fd, request.data() + at, request.size() - at, MSG_NOSIGNAL);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return Gone();
      at += static_cast<std::size_t>(n);
    }
    const double bound = Bound(tag);
    // While a file source reads its files the reader reports progress
    // ('+'): the bound counts from the last of it.
    auto start = std::chrono::steady_clock::now();
    try {
      if (buffer_.empty()) buffer_.resize(1 << 18);
      while (true) {
        if (StopRequest_Pending())
          return Ended(tag == 'O' ? "opening the data source was stopped" : "the statement was stopped",
                       BackendFailure::kStopped);
        if (bound > 0 && std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > bound)
          return Ended(tag == 'O' ? "the data source did not answer within " + std::to_string(int(bound)) + " s"
                                  : std::string("the statement ran out of time"),
                       BackendFailure::kTimedOut);
        StopRequest_Waiting();
        pollfd p{child_.fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, kPollMilliseconds);
        if (ready < 0 && errno != EINTR) return Gone();
        if (ready <= 0) continue;
        const ssize_t n = ::recv(child_.fd, buffer_.data(), buffer_.size(), 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) return Gone();
        stream_.Append(buffer_.data(), static_cast<std::size_t>(n));
        char t = 0;
        std::string_view record;
        while (stream_.Next(t, record)) {
          if (t == 'Z') return Finish(record, extra);
          if (t == '+') {
            start = std::chrono::steady_clock::now();
            continue;
          }
          if (!take || !take(t, record)) {
            if (lastError_.empty()) return Ended("the data source reader sent a damaged reply", BackendFailure::kReader);
            return Ended(lastError_, failure_);
          }
        }
        if (stream_.Damaged()) return Ended("the data source reader sent a damaged reply", BackendFailure::kReader);
      }
    } catch (const std::bad_alloc&) {
      return Ended("out of memory", BackendFailure::kTooLarge);
    }
  }

  // The closing record: the engine's verdict, its error and failure as it
  // set them.
  bool Finish(std::string_view record, std::string_view* extra) {
    WireCursor c(record);
    const bool ok = c.Byte() != 0;
    const auto why = static_cast<BackendFailure>(c.Byte());
    std::string error(c.Text());
    if (!c.ok()) return Ended("the data source reader sent a damaged reply", BackendFailure::kReader);
    if (extra) {
      // What follows the error text, kept until the next call.
      extra_ = std::string(record.substr(6 + error.size()));
      *extra = extra_;
    }
    lastError_ = std::move(error);
    failure_ = why;
    if (!stream_.Empty()) return Ended("the data source reader sent more than its reply", BackendFailure::kReader);
    // A reader that ran out of memory is not used again.
    if (!ok && why == BackendFailure::kTooLarge) Sandbox_End(child_, true);
    return ok;
  }

  // The child ended or closed its end: its wait status says why.
  bool Gone() {
    const int status = Sandbox_End(child_, true);
    if (WIFSIGNALED(status))
      return Fail("the data source reader stopped with signal " + std::to_string(WTERMSIG(status)),
                  WTERMSIG(status) == SIGXCPU ? BackendFailure::kTimedOut : BackendFailure::kReader);
    return Fail("the data source reader ended", BackendFailure::kReader);
  }

  BackendRequest request_;
  BackendOptions options_;
  SandboxChild child_;
  WireStream stream_{kResultMemoryBudget};
  std::vector<char> buffer_;  // what one receive takes
  std::string extra_;
  std::size_t spooledFields_ = 0;
  int quote_ = '"';
  bool endsStatements_ = false;  // the open said so (EndsServerStatements)
};

std::unique_ptr<DataBackend> OpenInReader(BackendRequest request, const BackendOptions& options, std::string* error,
                                          BackendFailure* failure) {
  if (failure) *failure = BackendFailure::kNone;
  try {
    auto backend = std::make_unique<ReaderBackend>(std::move(request), options);
    if (!backend->Open(error)) {
      if (failure) *failure = backend->LastFailure();
      return nullptr;
    }
    return backend;
  } catch (const std::bad_alloc&) {
    if (error) *error = "out of memory";
    if (failure) *failure = BackendFailure::kTooLarge;
    return nullptr;
  }
}

}  // namespace

std::unique_ptr<DataBackend> Backend_Open(const std::string& connectionText, const BackendOptions& options,
                                          std::string* error, BackendFailure* failure) {
  return OpenInReader({BackendRequest::kText, connectionText, {}}, options, error, failure);
}

std::unique_ptr<DataBackend> Backend_OpenMysql(const MysqlLogin& login, const BackendOptions& options,
                                               std::string* error, BackendFailure* failure) {
  return OpenInReader({BackendRequest::kMysql, {}, login}, options, error, failure);
}

std::unique_ptr<DataBackend> Backend_OpenSqliteFile(const std::string& pathUtf8, const BackendOptions& options,
                                                    std::string* error, BackendFailure* failure) {
  return OpenInReader({BackendRequest::kSqliteFile, pathUtf8, {}}, options, error, failure);
}

}  // namespace kv
