#include "data/access/backend_child.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "data/access/backend.h"
#include "data/access/backend_here.h"
#include "data/access/reader_wire.h"

namespace kv {

namespace {
namespace serve {

// The largest request taken: a statement and its values.
constexpr std::size_t kMaxRequest = std::size_t(64) << 20;
constexpr std::size_t kFlushBytes = std::size_t(256) << 10;

std::string out;

void Flush() {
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

void SendResult(AdoResult& result) {
  for (const AdoFieldInfo& f : result.fields) {
    const std::size_t at = Begin('G');
    Wire_PutU32(out, static_cast<std::uint32_t>(f.type));
    Wire_PutU32(out, static_cast<std::uint32_t>(f.definedSize));
    Wire_PutU32(out, static_cast<std::uint32_t>(f.attributes));
    Wire_PutText(out, f.name);
    End(at);
  }
  for (std::vector<AdoValue>& row : result.rows) {
    const std::size_t at = Begin('W');
    for (const AdoValue& v : row) Wire_PutSizedValue(out, v);
    End(at);
    std::vector<AdoValue>().swap(row);
  }
}

// Ends the reader when the program closes its end of the socket, also
// while a call runs: nothing is left running for a program that is gone.
void WatchTheProgram() {
  std::thread([] {
    pollfd p{STDIN_FILENO, POLLRDHUP, 0};
    while (true) {
      const int ready = ::poll(&p, 1, -1);
      if (ready < 0 && errno == EINTR) continue;
      if (ready < 0 || (p.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL))) std::_Exit(0);
    }
  }).detach();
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

// One call on the open backend; false when the request is damaged.
bool Serve(DataBackend& backend, char tag, std::string_view payload) {
  WireCursor c(payload);
  switch (tag) {
    case 'Q': {
      const std::string sql(c.Text());
      const std::uint32_t count = c.U32();
      std::vector<AdoValue> params;
      for (std::uint32_t i = 0; i < count && c.ok(); ++i) {
        AdoValue v;
        if (c.SizedValue(v)) params.push_back(std::move(v));
      }
      if (!c.ok() || !c.AtEnd()) return false;
      std::unique_ptr<AdoResult> result = backend.QueryBound(sql, params);
      const bool ok = result != nullptr;
      if (result) SendResult(*result);
      result.reset();
      Reply(ok, &backend, {}, {});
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
  WireStream in(serve::kMaxRequest);
  std::unique_ptr<DataBackend> backend;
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
          std::string error;
          backend = Backend_OpenHere(request, options, &error);
          if (!backend) {
            Reply(false, nullptr, error.empty() ? std::string("the data source cannot be opened") : error,
                  BackendFailure::kFailed);
            return 1;
          }
          Reply(true, backend.get(), {}, {}, std::string(1, static_cast<char>(backend->IdentifierQuote())));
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
