// Admission to a kept-results cache on a key's second request.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_set>

namespace kv {

// A result asked for once (an object being dragged, every object of a label
// just moved or scrolled) is worked out and let go; only one asked for again
// is kept. Keys that never come back then cost a remembered hash each, not a
// stored result that pushes out what the next redraw needs.
class SecondSight {
 public:
  // True when `key` was asked for before, since the last time the keys were
  // forgotten (past `most` of them, all at once).
  bool Admit(std::uint64_t key) {
    if (seen_.erase(key) != 0) return true;
    if (seen_.size() >= kMost) seen_.clear();
    seen_.insert(key);
    return false;
  }

 private:
  static constexpr std::size_t kMost = std::size_t(1) << 20;
  std::unordered_set<std::uint64_t> seen_;
};

}  // namespace kv
