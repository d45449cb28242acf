#include "data/access/sqlite_functions.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/stop_request.h"

namespace kv {

namespace {

thread_local StatementBudget* tBudget = nullptr;

bool IsContinuation(unsigned char c) { return (c & 0xc0) == 0x80; }

std::string_view TextOf(sqlite3_value* v) {
  const unsigned char* t = sqlite3_value_text(v);
  return t ? std::string_view(reinterpret_cast<const char*>(t), std::size_t(sqlite3_value_bytes(v)))
           : std::string_view();
}

// Ends the call, and with it the statement, for the reason the budget gives.
void EndCall(sqlite3_context* ctx, BackendFailure why, const char* message) {
  if (tBudget && tBudget->ended == BackendFailure::kNone) tBudget->ended = why;
  sqlite3_result_error(ctx, message, -1);
}

// Whether the statement's budget is spent (its time, a stop request, its
// memory), checked by every call: the engine's own check runs only every
// so many steps, and a few steps a row of costly calls would pass it by
// for seconds. True when the call has ended with the error.
bool Spent(sqlite3_context* ctx) {
  if (!tBudget || !tBudget->Exceeded()) return false;
  sqlite3_result_error(ctx,
                       tBudget->ended == BackendFailure::kTooLarge ? "the statement takes more memory than may be held"
                                                                    : "the statement was ended by its bound",
                       -1);
  return true;
}

std::size_t LengthLimit(sqlite3_context* ctx) {
  return std::size_t(sqlite3_limit(sqlite3_context_db_handle(ctx), SQLITE_LIMIT_LENGTH, -1));
}

// instr(X, Y): the first position of Y in X (characters, or bytes when both
// are blobs), 0 when absent, found in time linear in the lengths.
void Instr(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (Spent(ctx)) return;
  const int tx = sqlite3_value_type(argv[0]), ty = sqlite3_value_type(argv[1]);
  if (tx == SQLITE_NULL || ty == SQLITE_NULL) return;
  const bool text = !(tx == SQLITE_BLOB && ty == SQLITE_BLOB);
  std::string_view hay, needle;
  if (text) {
    hay = TextOf(argv[0]);
    needle = TextOf(argv[1]);
  } else {
    hay = std::string_view(static_cast<const char*>(sqlite3_value_blob(argv[0])), std::size_t(sqlite3_value_bytes(argv[0])));
    needle = std::string_view(static_cast<const char*>(sqlite3_value_blob(argv[1])), std::size_t(sqlite3_value_bytes(argv[1])));
  }
  if (needle.empty()) {
    sqlite3_result_int(ctx, 1);
    return;
  }
  // One search: texts match only at the start of a character (the text's
  // first byte, or one that is not a continuation byte). A match elsewhere
  // begins with a continuation byte, and so does the needle: it can then
  // match only at the text's first byte, where the search looked first.
  const void* at = memmem(hay.data(), hay.size(), needle.data(), needle.size());
  const std::size_t pos = at ? std::size_t(static_cast<const char*>(at) - hay.data()) : 0;
  if (!at || (text && pos > 0 && IsContinuation(static_cast<unsigned char>(hay[pos])))) {
    sqlite3_result_int(ctx, 0);
    return;
  }
  std::int64_t n = 1;
  for (std::size_t i = 0; i < pos; ++i) n += text ? !IsContinuation(static_cast<unsigned char>(hay[i])) : 1;
  // The engine counts its first byte as a character of its own.
  if (text && pos > 0 && IsContinuation(static_cast<unsigned char>(hay[0]))) ++n;
  sqlite3_result_int64(ctx, n);
}

// replace(X, Y, Z): every Y in X replaced by Z, left to right, in time
// linear in the lengths.
void Replace(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (Spent(ctx)) return;
  const unsigned char* str = sqlite3_value_text(argv[0]);
  if (!str) return;
  const std::string_view x = TextOf(argv[0]);
  const unsigned char* pattern = sqlite3_value_text(argv[1]);
  if (!pattern) return;
  if (pattern[0] == 0) {
    sqlite3_result_value(ctx, argv[0]);
    return;
  }
  const std::string_view y = TextOf(argv[1]);
  if (!sqlite3_value_text(argv[2])) return;
  const std::string_view z = TextOf(argv[2]);
  const std::size_t limit = LengthLimit(ctx);
  std::string out;
  std::size_t at = 0;
  while (at < x.size()) {
    const void* hit = memmem(x.data() + at, x.size() - at, y.data(), y.size());
    const std::size_t next = hit ? std::size_t(static_cast<const char*>(hit) - x.data()) : x.size();
    if (out.size() + (next - at) + (hit ? z.size() : 0) > limit) {
      sqlite3_result_error_toobig(ctx);
      return;
    }
    out.append(x.substr(at, next - at));
    if (!hit) break;
    out.append(z);
    at = next + y.size();
  }
  sqlite3_result_text64(ctx, out.data(), out.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  Spent(ctx);
}

// trim(X[, Y]), ltrim, rtrim: the characters of Y (a space without it)
// taken off the start (user data 1), the end (2) or both (3). Y's
// characters are looked up, not compared one by one.
void Trim(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (Spent(ctx)) return;
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return;
  if (!sqlite3_value_text(argv[0])) return;
  std::string_view in = TextOf(argv[0]);
  // Each character of the set by its bytes, with its place: the first of
  // two that match at one place is taken, as the characters' order says.
  std::unordered_map<std::string_view, int> set;
  std::vector<std::size_t> lengths;
  auto add = [&](std::string_view c, int place) {
    set.emplace(c, place);
    bool known = false;
    for (std::size_t l : lengths) known = known || l == c.size();
    if (!known) lengths.push_back(c.size());
  };
  if (argc == 1) {
    add(" ", 0);
  } else {
    const unsigned char* chars = sqlite3_value_text(argv[1]);
    if (!chars) return;
    int place = 0;
    for (const unsigned char* p = chars; *p;) {
      const unsigned char* start = p;
      if (*p++ >= 0xc0) {
        while (IsContinuation(*p)) ++p;
      }
      add(std::string_view(reinterpret_cast<const char*>(start), std::size_t(p - start)), place++);
    }
  }
  const auto flags = reinterpret_cast<std::intptr_t>(sqlite3_user_data(ctx));
  // The length of the set's character at the start (or end) of in; 0: none.
  auto match = [&](bool atEnd) {
    std::size_t best = 0;
    int bestPlace = -1;
    for (std::size_t l : lengths) {
      if (l > in.size()) continue;
      auto it = set.find(atEnd ? in.substr(in.size() - l) : in.substr(0, l));
      if (it != set.end() && (bestPlace < 0 || it->second < bestPlace)) {
        best = l;
        bestPlace = it->second;
      }
    }
    return best;
  };
  if (flags & 1) {
    while (!in.empty()) {
      const std::size_t l = match(false);
      if (!l) break;
      in.remove_prefix(l);
    }
  }
  if (flags & 2) {
    while (!in.empty()) {
      const std::size_t l = match(true);
      if (!l) break;
      in.remove_suffix(l);
    }
  }
  sqlite3_result_text64(ctx, in.data(), in.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

int CharCount(const unsigned char* s) {
  int n = 0;
  for (; *s; ++s) n += !IsContinuation(*s);
  return n;
}

unsigned Utf8Char(const unsigned char* s) {
  unsigned c = *s++;
  if (c < 0xc0) return c;
  c = c >= 0xf0 ? c & 0x07 : c >= 0xe0 ? c & 0x0f : c & 0x1f;
  while (IsContinuation(*s)) c = (c << 6) | (*s++ & 0x3f);
  return c;
}

// What the engine's matching of a pattern against a text of textBytes may
// cost: without a "%" ("*") one pass over both; after one, each place of
// the text may start a comparison of the literal run that follows it (a
// later wildcard that finds nothing ends the whole match, so the runs do
// not multiply): the text's length times the longest such run. An escaped
// wildcard is counted as one, which can only overstate the cost.
long long MatchCost(const unsigned char* pattern, long long patternBytes, long long textBytes, bool glob) {
  const unsigned char many = glob ? '*' : '%';
  long long run = 0, longest = -1;  // -1: no wildcard yet
  for (const unsigned char* p = pattern; *p; ++p) {
    if (*p == many) {
      longest = std::max(longest, run);
      run = 0;
      longest = std::max<long long>(longest, 0);
    } else if (longest >= 0) {
      ++run;
    }
  }
  if (longest < 0) return patternBytes + textBytes;
  longest = std::max(longest, run);
  return patternBytes + textBytes * (longest + 1);
}

// like(P, X[, E]) and glob(P, X) (user data 1): the engine's own matching,
// for arguments whose cost is within kCallCostBound.
void Match(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (Spent(ctx)) return;
  const bool glob = sqlite3_user_data(ctx) != nullptr;
  sqlite3* db = sqlite3_context_db_handle(ctx);
  const long long patternBytes = sqlite3_value_bytes(argv[0]);
  if (patternBytes > sqlite3_limit(db, SQLITE_LIMIT_LIKE_PATTERN_LENGTH, -1)) {
    sqlite3_result_error(ctx, "LIKE or GLOB pattern too complex", -1);
    return;
  }
  unsigned escape = 0;
  if (argc == 3) {
    const unsigned char* e = sqlite3_value_text(argv[2]);
    if (!e) return;
    if (CharCount(e) != 1) {
      sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
      return;
    }
    escape = Utf8Char(e);
  }
  const unsigned char* pattern = sqlite3_value_text(argv[0]);
  const unsigned char* text = sqlite3_value_text(argv[1]);
  if (!pattern || !text) return;
  if (MatchCost(pattern, patternBytes, sqlite3_value_bytes(argv[1]), glob) > kCallCostBound) {
    EndCall(ctx, BackendFailure::kTimedOut, "a LIKE or GLOB over values this long would outrun the statement's bound");
    return;
  }
  const char* p = reinterpret_cast<const char*>(pattern);
  const char* x = reinterpret_cast<const char*>(text);
  sqlite3_result_int(ctx, (glob ? sqlite3_strglob(p, x) : sqlite3_strlike(p, x, escape)) == 0);
}

// The engine's own printf, on a connection of this thread's that runs
// nothing else: it gives NULL where a value passes the length limit, which
// is turned into the error it is.
class Printer {
 public:
  ~Printer() {
    for (sqlite3_stmt* s : statements_) sqlite3_finalize(s);
    sqlite3_close(db_);
  }
  sqlite3_stmt* For(int argc, int lengthLimit) {
    if (!db_ && sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
      return nullptr;
    }
    sqlite3_limit(db_, SQLITE_LIMIT_LENGTH, lengthLimit);
    if (statements_.size() <= std::size_t(argc)) statements_.resize(std::size_t(argc) + 1, nullptr);
    sqlite3_stmt*& st = statements_[std::size_t(argc)];
    if (!st) {
      std::string sql = "SELECT printf(";
      for (int i = 1; i <= argc; ++i) sql += (i > 1 ? ",?" : "?") + std::to_string(i);
      sql += ")";
      if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) st = nullptr;
    }
    return st;
  }

 private:
  sqlite3* db_ = nullptr;
  std::vector<sqlite3_stmt*> statements_;
};

// Whether the widths and precisions of a printf format (with the values
// its "*" take) stay within limit: the engine loops over each of them one
// character at a time, even past the point where the value overflowed.
bool FormatWithin(const unsigned char* f, int argc, sqlite3_value** argv, long long limit) {
  int next = 1;
  auto number = [&](const unsigned char*& p) {
    if (*p == '*') {
      ++p;
      const long long v = next < argc ? sqlite3_value_int64(argv[next++]) : 0;
      return v < 0 ? (v == LLONG_MIN ? LLONG_MAX : -v) : v;
    }
    long long v = 0;
    while (*p >= '0' && *p <= '9') v = std::min(v * 10 + (*p++ - '0'), limit + 1);
    return v;
  };
  long long total = 0;
  for (const unsigned char* p = f; *p;) {
    if (*p++ != '%') continue;
    while (*p && std::strchr("-+ #!0,", *p)) ++p;
    const long long width = number(p);
    long long precision = 0;
    if (*p == '.') precision = number(++p);
    while (*p == 'l') ++p;
    const unsigned char c = *p;
    if (!c) break;
    ++p;
    if (c == '%') continue;
    ++next;
    // A text's precision only cuts it short.
    if (std::strchr("sSzqQw", c)) precision = 0;
    if (width > limit || precision > limit) return false;
    total += width + precision;
    if (total > limit) return false;
  }
  return true;
}

void Printf(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (Spent(ctx) || argc < 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) return;
  const unsigned char* format = sqlite3_value_text(argv[0]);
  if (!format || !FormatWithin(format, argc, argv, static_cast<long long>(LengthLimit(ctx)))) {
    sqlite3_result_error_toobig(ctx);
    return;
  }
  thread_local Printer printer;
  sqlite3_stmt* st = printer.For(argc, int(LengthLimit(ctx)));
  if (!st) {
    sqlite3_result_error_nomem(ctx);
    return;
  }
  for (int i = 0; i < argc; ++i) sqlite3_bind_value(st, i + 1, argv[i]);
  const int rc = sqlite3_step(st);
  if (rc != SQLITE_ROW) sqlite3_result_error_code(ctx, rc);
  else if (sqlite3_column_type(st, 0) == SQLITE_NULL) sqlite3_result_error_toobig(ctx);
  else sqlite3_result_value(ctx, sqlite3_column_value(st, 0));
  sqlite3_reset(st);
  sqlite3_clear_bindings(st);
  Spent(ctx);
}

}  // namespace

bool StatementBudget::Exceeded() {
  if (ended != BackendFailure::kNone) return true;
  if (StopRequest_Pending()) ended = BackendFailure::kStopped;
  else if (bounded && std::chrono::steady_clock::now() >= deadline) ended = BackendFailure::kTimedOut;
  else if (sqlite3_memory_used() - heapAtStart > static_cast<long long>(kResultMemoryBudget)) {
    ended = BackendFailure::kTooLarge;
  }
  return ended != BackendFailure::kNone;
}

StatementScope::StatementScope(StatementBudget& budget) : outer_(tBudget) { tBudget = &budget; }
StatementScope::~StatementScope() { tBudget = outer_; }

void Sqlite_BoundFunctions(sqlite3* db) {
  constexpr int kFlags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
  auto add = [&](const char* name, int args, void (*f)(sqlite3_context*, int, sqlite3_value**), std::intptr_t data) {
    sqlite3_create_function_v2(db, name, args, kFlags, reinterpret_cast<void*>(data), f, nullptr, nullptr, nullptr);
  };
  add("instr", 2, Instr, 0);
  add("replace", 3, Replace, 0);
  for (int args : {1, 2}) {
    add("ltrim", args, Trim, 1);
    add("rtrim", args, Trim, 2);
    add("trim", args, Trim, 3);
  }
  add("like", 2, Match, 0);
  add("like", 3, Match, 0);
  add("glob", 2, Match, 1);
  add("printf", -1, Printf, 0);
  add("format", -1, Printf, 0);
}

}  // namespace kv
