// A per-thread store of worked-out results found again by their inputs.
#pragma once

#include <cstddef>
#include <unordered_map>
#include <utility>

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
    auto found = kept_.find(key);
    if (found != kept_.end() && same(found->second)) return found->second.result;
    if (found != kept_.end()) {
      bytes_ -= found->second.Bytes();
      kept_.erase(found);
    }
    Result result = make();
    if (!admission_.Admit(key)) {
      unkept_ = std::move(result);
      return unkept_;
    }
    Entry made = keep(std::move(result));
    if (bytes_ + made.Bytes() > budget_) {
      kept_.clear();
      bytes_ = 0;
    }
    bytes_ += made.Bytes();
    return kept_.insert_or_assign(key, std::move(made)).first->second.result;
  }

 private:
  std::unordered_map<std::size_t, Entry> kept_;
  std::size_t bytes_ = 0;
  const std::size_t budget_;
  Result unkept_;
  SecondSight admission_;
};

}  // namespace kv
