// What one SQLite statement may take, and the built-in functions replaced so
// that no single call can outrun it. The engine checks its progress handler
// only between steps, so a call whose cost is the product of its arguments'
// lengths (instr, replace, trim, like, glob on values of up to 16 MiB) would
// run for minutes and let no stop request in: instr, replace and the trims
// are replaced by linear versions, like and glob refuse arguments whose
// cost (the text's length times the longest literal run after a wildcard)
// is beyond kCallCostBound, and printf refuses a value
// past the length limit instead of giving NULL.
#pragma once

#include <sqlite3.h>

#include <chrono>

#include "data/access/backend.h"

namespace kv {

// The largest cost of a like or glob call, in bytes compared: at some
// 5 x 10^8 a second a call takes a tenth of a second at most.
constexpr long long kCallCostBound = 50'000'000;

// The bound of one running statement: its time, a stop request, and the
// memory the engine itself takes on for it (its temporary storage lives in
// memory and counts here).
struct StatementBudget {
  std::chrono::steady_clock::time_point deadline;
  bool bounded = false;
  long long heapAtStart = 0;
  BackendFailure ended = BackendFailure::kNone;
  // Whether the statement must end now; ended says why.
  bool Exceeded();
};

// Makes budget the one that calls on this thread are charged to while the
// scope lives.
class StatementScope {
 public:
  explicit StatementScope(StatementBudget& budget);
  ~StatementScope();
  StatementScope(const StatementScope&) = delete;
  StatementScope& operator=(const StatementScope&) = delete;

 private:
  StatementBudget* outer_;
};

// Replaces instr, replace, trim, ltrim, rtrim, like, glob, printf and
// format on db with the bounded versions.
void Sqlite_BoundFunctions(sqlite3* db);

}  // namespace kv
