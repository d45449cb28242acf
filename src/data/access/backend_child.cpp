#include "data/access/backend_child.h"

#include <poll.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "data/access/backend.h"
#include "data/access/backend_here.h"
#include "data/access/reader_wire.h"
#include "data/access/sqlite_engine.h"

namespace kv {

namespace {
namespace serve {

// The largest request taken: a statement and its values.
constexpr std::size_t kMaxRequest = std::size_t(64) << 20;
constexpr std::size_t kFlushBytes = std::size_t(256) << 10;

std::string out;
// Held while a record goes out: the progress reporter writes between
// the records of the call.
std::mutex writeLock;

void Flush() {
  std::lock_guard<std::mutex> hold(writeLock);
  std::size_t at = 0;
  while (at < out.size()) {
    const ssize_t n = ::write(STDOUT_FILENO, out.data() + at, out.size() - at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) std::_Exit(3);
    at += static_cast<std::size_t>(n);
  }
  out.clear();
}

// A record written straight into the output: its tag and a length patched
// when it ends.
std::size_t Begin(char tag) {
  out.push_back(tag);
  const std::size_t at = out.size();
  Wire_PutU32(out, 0);
  return at;
}

void End(std::size_t at) {
  const auto n = static_cast<std::uint32_t>(out.size() - at - 4);
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>((n >> (8 * i)) & 0xFF);
  if (out.size() >= kFlushBytes) Flush();
}

void Reply(bool ok, const DataBackend* backend, const std::string& error, BackendFailure failure,
           const std::string& extra = {}) {
  const std::size_t at = Begin('Z');
  out.push_back(ok ? 1 : 0);
  out.push_back(static_cast<char>(backend ? backend->LastFailure() : failure));
  Wire_PutText(out, backend ? backend->LastError() : error);
  out.append(extra);
  End(at);
  Flush();
}

void SendFields(const std::vector<AdoFieldInfo>& fields);

void SendResult(AdoResult& result) {
  SendFields(result.fields);
  for (std::vector<AdoValue>& row : result.rows) {
    const std::size_t at = Begin('W');
    for (const AdoValue& v : row) Wire_PutSizedValue(out, v);
    End(at);
    std::vector<AdoValue>().swap(row);
  }
}

// The open source, for the watcher: set and cleared under the lock.
std::mutex watchedLock;
const DataBackend* watched = nullptr;

void Watch(const DataBackend* backend) {
  std::lock_guard<std::mutex> hold(watchedLock);
  watched = backend;
}

// Ends the reader when the program closes its end of the socket (it gave
// up on a call at a stop or a time bound, or it is gone), also while a call
// runs: a server is asked to end the statement first, and nothing is left
// running for a program that is gone.
void WatchTheProgram() {
  std::thread([] {
    pollfd p{STDIN_FILENO, POLLRDHUP, 0};
    while (true) {
      const int ready = ::poll(&p, 1, -1);
      if (ready < 0 && errno == EINTR) continue;
      if (ready < 0 || (p.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL))) {
        std::lock_guard<std::mutex> hold(watchedLock);
        if (watched) watched->EndServerStatement();
        std::_Exit(0);
      }
    }
  }).detach();
}

// While a file source reads its files, every kProgressMilliseconds in
// which it read more bytes than it had (any read: its files, the
// readers of the fragile formats, its working files) and read at least
// kProgressBytesPerSecond of them per second of processor time, a
// progress record ('+') tells the program, which bounds that part of a
// call by the time without progress rather than by its whole time: a
// large file reads on a busy machine, a reader that spins or waits
// without reading is ended at the call's bound.
class ReadProgress {
 public:
  void Start() {
    std::thread([this] { Watch(); }).detach();
  }
  void Set(bool reading) {
    std::lock_guard<std::mutex> hold(writeLock);
    if (reading) Sample(bytes_, cpu_);
    reading_ = reading;
  }

 private:
  static constexpr int kProgressMilliseconds = 250;
  static constexpr double kProgressBytesPerSecond = 256.0 * 1024;

  // Bytes this process has read (any read) and its processor seconds.
  static bool Sample(long long& bytes, double& cpu) {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    cpu = double(t.tv_sec) + double(t.tv_nsec) / 1e9;
    std::FILE* f = std::fopen("/proc/self/io", "r");
    if (!f) return false;
    char line[128];
    bool found = false;
    while (!found && std::fgets(line, sizeof line, f)) found = std::sscanf(line, "rchar: %lld", &bytes) == 1;
    std::fclose(f);
    return found;
  }

  void Watch() {
    while (true) {
      std::this_thread::sleep_for(std::chrono::milliseconds(kProgressMilliseconds));
      std::lock_guard<std::mutex> hold(writeLock);
      long long bytes = 0;
      double cpu = 0;
      if (!reading_ || !Sample(bytes, cpu)) continue;
      const long long read = bytes - bytes_;
      const double spent = cpu - cpu_;
      if (read <= 0 || double(read) < kProgressBytesPerSecond * spent) continue;
      bytes_ = bytes;
      cpu_ = cpu;
      static const char record[5] = {'+', 0, 0, 0, 0};
      for (std::size_t at = 0; at < sizeof record;) {
        const ssize_t n = ::write(STDOUT_FILENO, record + at, sizeof record - at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) std::_Exit(3);
        at += static_cast<std::size_t>(n);
      }
    }
  }

  // Under writeLock: whether the files are being read, and what was read
  // and spent at the last progress.
  bool reading_ = false;
  long long bytes_ = 0;
  double cpu_ = 0;
};

ReadProgress progress;

// The rows of the last spool ('P'): a private database file of SQLite's
// own (deleted as it opens, so nothing is left behind whatever ends the
// reader), one row a record in its wire form, read back by position.
class SpoolFile : public RowSink {
 public:
  ~SpoolFile() override { Close(); }

  bool Reset() {
    Close();
    if (sqlite3_open_v2("", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) return false;
    // Its pages are cached up to a few MB; the rest stays in the file.
    for (const char* sql : {"PRAGMA cache_size=-2048", "PRAGMA journal_mode=OFF", "PRAGMA synchronous=OFF",
                            "PRAGMA temp_store=FILE", "CREATE TABLE kept(r BLOB)", "BEGIN"}) {
      if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) return false;
    }
    return sqlite3_prepare_v2(db_, "INSERT INTO kept(r) VALUES (?)", -1, &insert_, nullptr) == SQLITE_OK &&
           sqlite3_prepare_v2(db_, "SELECT r FROM kept WHERE rowid >= ? ORDER BY rowid", -1, &select_, nullptr) ==
               SQLITE_OK;
  }

  bool Row(std::vector<AdoValue>& row) override {
    payload_.clear();
    for (const AdoValue& v : row) Wire_PutSizedValue(payload_, v);
    written_ += payload_.size();
    if (written_ >= kDiskCheckBytes) {
      written_ = 0;
      if (!RoomLeft()) {
        error = "the disk has no room left for the rows";
        failure = BackendFailure::kTooLarge;
        return false;
      }
    }
    sqlite3_reset(insert_);
    sqlite3_bind_blob(insert_, 1, payload_.data(), static_cast<int>(payload_.size()), SQLITE_STATIC);
    if (sqlite3_step(insert_) != SQLITE_DONE) {
      error = "the rows cannot be kept: " + std::string(sqlite3_errmsg(db_));
      failure = BackendFailure::kFailed;
      return false;
    }
    ++rows_;
    return true;
  }

  bool Finish() { return sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK; }
  std::int64_t Rows() const { return rows_; }

  // Sends rows first.. as 'W' records: at most maxRows, and no more once
  // kSpoolWindowBytes are sent.
  bool Send(std::int64_t first, std::uint32_t maxRows) {
    if (!select_) return false;
    sqlite3_reset(select_);
    sqlite3_bind_int64(select_, 1, first);
    std::size_t bytes = 0;
    for (std::uint32_t n = 0; n < maxRows && bytes < kSpoolWindowBytes; ++n) {
      const int rc = sqlite3_step(select_);
      if (rc == SQLITE_DONE) break;
      if (rc != SQLITE_ROW) return false;
      const auto* data = static_cast<const char*>(sqlite3_column_blob(select_, 0));
      const auto size = static_cast<std::size_t>(sqlite3_column_bytes(select_, 0));
      const std::size_t at = Begin('W');
      out.append(data ? data : "", size);
      End(at);
      bytes += size;
    }
    sqlite3_reset(select_);
    return true;
  }

 private:
  void Close() {
    sqlite3_finalize(insert_);
    sqlite3_finalize(select_);
    sqlite3_close(db_);
    insert_ = select_ = nullptr;
    db_ = nullptr;
    rows_ = 0;
  }
  // The rows stop before they fill the disk of SQLite's temporary folder
  // (its first of SQLITE_TMPDIR, TMPDIR, /var/tmp, /usr/tmp, /tmp): a
  // statement that makes rows without end meets its time bound or this.
  static constexpr std::size_t kDiskCheckBytes = std::size_t(8) << 20;
  static constexpr unsigned long long kDiskReserveBytes = 1ull << 30;
  static bool RoomLeft() {
    const char* dirs[] = {std::getenv("SQLITE_TMPDIR"), std::getenv("TMPDIR"), "/var/tmp", "/usr/tmp", "/tmp"};
    for (const char* dir : dirs) {
      struct statvfs fs {};
      if (!dir || !*dir || ::access(dir, W_OK | X_OK) != 0 || ::statvfs(dir, &fs) != 0) continue;
      return static_cast<unsigned long long>(fs.f_bavail) * fs.f_frsize >= kDiskReserveBytes;
    }
    return true;
  }

  sqlite3* db_ = nullptr;
  sqlite3_stmt* insert_ = nullptr;
  sqlite3_stmt* select_ = nullptr;
  std::string payload_;
  std::int64_t rows_ = 0;
  std::size_t written_ = 0;
};

SpoolFile spool;

void SendFields(const std::vector<AdoFieldInfo>& fields) {
  for (const AdoFieldInfo& f : fields) {
    const std::size_t at = Begin('G');
    Wire_PutU32(out, static_cast<std::uint32_t>(f.type));
    Wire_PutU32(out, static_cast<std::uint32_t>(f.definedSize));
    Wire_PutU32(out, static_cast<std::uint32_t>(f.attributes));
    Wire_PutText(out, f.name);
    End(at);
  }
}

bool ReadOptions(WireCursor& c, BackendRequest& request, BackendOptions& options) {
  request.kind = static_cast<BackendRequest::Kind>(c.Byte());
  options.readOnly = c.Byte() != 0;
  options.connectTimeout = static_cast<int>(c.U32());
  options.commandTimeout = static_cast<int>(c.U32());
  if (request.kind == BackendRequest::kMysql) {
    MysqlLogin& l = request.login;
    for (std::string* part : {&l.host, &l.user, &l.password, &l.database, &l.socket}) *part = std::string(c.Text());
    l.port = c.U32();
  } else {
    request.text = std::string(c.Text());
  }
  return c.ok() && c.AtEnd();
}

// A statement and its values ('Q', 'P'); false when the request is damaged.
bool ReadStatement(WireCursor& c, std::string& sql, std::vector<AdoValue>& params) {
  sql = std::string(c.Text());
  const std::uint32_t count = c.U32();
  for (std::uint32_t i = 0; i < count && c.ok(); ++i) {
    AdoValue v;
    if (c.SizedValue(v)) params.push_back(std::move(v));
  }
  return c.ok() && c.AtEnd();
}

// One call on the open backend; false when the request is damaged.
bool Serve(DataBackend& backend, char tag, std::string_view payload) {
  WireCursor c(payload);
  switch (tag) {
    case 'Q': {
      std::string sql;
      std::vector<AdoValue> params;
      if (!ReadStatement(c, sql, params)) return false;
      std::unique_ptr<AdoResult> result = backend.QueryBound(sql, params);
      const bool ok = result != nullptr;
      if (result) SendResult(*result);
      result.reset();
      Reply(ok, &backend, {}, {});
      return true;
    }
    case 'P': {
      std::string sql;
      std::vector<AdoValue> params;
      if (!ReadStatement(c, sql, params)) return false;
      if (!spool.Reset()) {
        Reply(false, nullptr, "the rows cannot be kept", BackendFailure::kFailed);
        return true;
      }
      std::unique_ptr<AdoResult> result = backend.RunBound(sql, params, &spool);
      const bool ok = result != nullptr && spool.Finish();
      if (ok) SendFields(result->fields);
      std::string extra;
      Wire_PutI64(extra, ok ? spool.Rows() : 0);
      if (result && !ok) {
        Reply(false, nullptr, "the rows cannot be kept", BackendFailure::kFailed, extra);
        return true;
      }
      Reply(ok, &backend, {}, {}, extra);
      return true;
    }
    case 'H': {
      const std::int64_t first = c.I64();
      const std::uint32_t rows = c.U32();
      if (!c.ok() || !c.AtEnd()) return false;
      const bool ok = spool.Send(first, rows);
      Reply(ok, nullptr, ok ? std::string() : std::string("the kept rows cannot be read"),
            ok ? BackendFailure::kNone : BackendFailure::kFailed);
      return true;
    }
    case 'K':
    case 'N': {
      const std::string sql(c.Text());
      if (!c.ok() || !c.AtEnd()) return false;
      if (tag == 'K') {
        const bool ok = backend.CheckStatement(sql);
        Reply(ok, &backend, {}, {});
        return true;
      }
      std::int64_t rows = 0;
      const bool ok = backend.CountRows(sql, rows);
      std::string extra;
      Wire_PutI64(extra, rows);
      Reply(ok, &backend, {}, {}, extra);
      return true;
    }
    case 'L': {
      std::vector<AdoTableEntry> tables;
      const bool ok = backend.ListTables(tables);
      for (const AdoTableEntry& t : tables) {
        const std::size_t at = Begin('U');
        Wire_PutText(out, t.type);
        Wire_PutText(out, t.name);
        End(at);
      }
      Reply(ok, &backend, {}, {});
      return true;
    }
    default: return false;
  }
}

}  // namespace serve
}  // namespace

int BackendChild_Serve() {
  using serve::Reply;
  using serve::Serve;
  serve::WatchTheProgram();
  serve::progress.Start();
  WireStream in(serve::kMaxRequest);
  std::unique_ptr<DataBackend> backend;
  struct Unwatch {
    ~Unwatch() { serve::Watch(nullptr); }
  } unwatch;  // before the backend ends
  std::vector<char> buffer(1 << 16);
  while (true) {
    const ssize_t n = ::read(STDIN_FILENO, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return 0;
    in.Append(buffer.data(), static_cast<std::size_t>(n));
    char tag = 0;
    std::string_view payload;
    while (in.Next(tag, payload)) {
      try {
        if (!backend) {
          BackendRequest request;
          BackendOptions options;
          WireCursor c(payload);
          if (tag != 'O' || !serve::ReadOptions(c, request, options)) return 2;
          options.readingFiles = [](bool reading) { serve::progress.Set(reading); };
          std::string error;
          backend = Backend_OpenHere(request, options, &error);
          if (!backend) {
            Reply(false, nullptr, error.empty() ? std::string("the data source cannot be opened") : error,
                  BackendFailure::kFailed);
            return 1;
          }
          serve::Watch(backend.get());
          std::string extra(1, static_cast<char>(backend->IdentifierQuote()));
          extra.push_back(backend->EndsServerStatements() ? 1 : 0);
          Reply(true, backend.get(), {}, {}, extra);
          continue;
        }
        if (!Serve(*backend, tag, payload)) return 2;
      } catch (const std::bad_alloc&) {
        // What was sent of a result is dropped by the program; the reader
        // ends, as its engine's state is not known.
        serve::out.clear();
        Reply(false, nullptr, "out of memory", BackendFailure::kTooLarge);
        return 1;
      }
    }
    if (in.Damaged()) return 2;
  }
}

}  // namespace kv
