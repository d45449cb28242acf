// Admission to a kept-results cache on a key's second request.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace kv {

// A result asked for once (an object being dragged, every object of a label
// just moved or scrolled) is worked out and let go; only one asked for again
// is kept. The keys asked for are remembered in a fixed table of sets of
// slots (a set picked by the key's hash), the newest first, so keys that never
// come back cost a word each and no allocation. A key is admitted when it is
// still in its set, that is unless more keys than a set holds met it there
// since it was last asked for. With a single slot to a hash, two keys of a
// label sharing it pushed each other out at every redraw and neither was ever
// kept; a set of sixteen keeps every key of a label of tens of thousands of
// symbols. A store whose callers ask for a few keys at a time (a job's
// symbols of one label) takes fewer sets: the table is 128 bytes a set.
template <int SetBits = 13>
class BasicSecondSight {
 public:
  // True when `key` is among the keys last asked for in its set. An empty
  // slot reads as key 0, so that key alone may be admitted on its first ask.
  bool Admit(std::uint64_t key) {
    if (!seen_) seen_ = std::make_unique<std::array<Set, kSets>>();
    Set& set = (*seen_)[std::size_t((key * 0x9E3779B97F4A7C15ull) >> (64 - kSetBits))];
    if (std::find(set.begin(), set.end(), key) != set.end()) return true;
    // The oldest key of the set gives way.
    std::copy_backward(set.begin(), set.end() - 1, set.end());
    set[0] = key;
    return false;
  }

 private:
  static constexpr int kSetBits = SetBits;
  static constexpr std::size_t kSets = std::size_t(1) << kSetBits;
  using Set = std::array<std::uint64_t, 16>;  // two cache lines
  // Made on the first request: a store never asked costs nothing.
  std::unique_ptr<std::array<Set, kSets>> seen_;
};

using SecondSight = BasicSecondSight<>;

}  // namespace kv
