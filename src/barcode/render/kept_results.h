// A per-thread store of worked-out results found again by their inputs.
#pragma once

#include <cstddef>
#include <utility>

#include "platform/kept_table.h"
#include "platform/second_sight.h"

namespace kv {

// Results kept per thread by a hash of their inputs, each entry compared
// whole with the inputs when found, from the hash's second request on (a
// result asked for once is worked out and let go), and all dropped at once
// past the budget. A result returned is valid until the store's next call.
// An Entry holds its `result` and tells its `Bytes()`.
template <typename Entry, typename Result>
class KeptResults {
 public:
  explicit KeptResults(std::size_t budget) : budget_(budget) {}
  // `same(entry)`: the entry was made from these inputs; `make()` works the
  // result out; `keep(result)` makes the entry holding it and its inputs.
  template <typename Same, typename Make, typename Keep>
  const Result& Get(std::size_t key, Same&& same, Make&& make, Keep&& keep) {
    Entry* found = kept_.Find(key);
    if (found && same(*found)) return found->result;
    Result result = make();
    if (!admission_.Admit(key)) {
      unkept_ = std::move(result);
      return unkept_;
    }
    Entry made = keep(std::move(result));
    // An entry of other inputs under the same hash gives way.
    if (found) bytes_ -= found->Bytes();
    if (bytes_ + made.Bytes() > budget_) {
      kept_.Clear();
      bytes_ = 0;
    }
    bytes_ += made.Bytes();
    return kept_.Put(key, std::move(made)).result;
  }

 private:
  KeptTable<Entry> kept_;
  std::size_t bytes_ = 0;
  const std::size_t budget_;
  Result unkept_;
  SecondSight admission_;
};

}  // namespace kv
