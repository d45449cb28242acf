// Admission to a kept-results cache on a key's second request.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace kv {

// A result asked for once (an object being dragged, every object of a label
// just moved or scrolled) is worked out and let go; only one asked for again
// is kept. A key asked for is remembered in one slot of a fixed table (picked
// by its hash), so keys that never come back cost a word each and no
// allocation; two keys meeting in a slot only delay each other's keeping.
class SecondSight {
 public:
  // True when `key` was the last key asked for in its slot.
  bool Admit(std::uint64_t key) {
    std::uint64_t& slot = (*seen_)[std::size_t((key * 0x9E3779B97F4A7C15ull) >> (64 - kSlotBits))];
    if (slot == key) return true;
    slot = key;
    return false;
  }

 private:
  static constexpr int kSlotBits = 16;
  static constexpr std::size_t kSlots = std::size_t(1) << kSlotBits;
  std::unique_ptr<std::array<std::uint64_t, kSlots>> seen_ = std::make_unique<std::array<std::uint64_t, kSlots>>();
};

}  // namespace kv
